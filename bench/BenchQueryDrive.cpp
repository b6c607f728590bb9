// QueryDrive of one drive: what every bar of the chart costs on each paint.
#include "BenchDrives.h"

#include "report/DiscardedOutput.h"
#include "report/QueryDrive.h"

#include <benchmark/benchmark.h>

#include <memory>

#ifdef DRIVEUSAGE_BENCH_HOST
#include "platform/drives/BoundedProbe.h"
#include "platform/drives/linux/LinuxDriveServices.h"
#include "platform/drives/linux/LinuxVolumeProbe.h"
#endif

namespace {

void QueryDriveFixed(benchmark::State& state)
{
    auto previous = drives::UseDriveServices(std::make_unique<drives::FixedDriveServices>(bench::TwentySixDrives()));
    DiscardedOutput output;
    for (auto _ : state)
        QueryDrive("C:", output);
    drives::UseDriveServices(std::move(previous));
}
BENCHMARK(QueryDriveFixed);

#ifdef DRIVEUSAGE_BENCH_HOST
// "/" on this machine: statvfs, the mount check and the label and serial lookups, every time.
void QueryDriveHost(benchmark::State& state)
{
    auto previous = drives::UseDriveServices(std::make_unique<drives::LinuxDriveServices>());
    DiscardedOutput output;
    QueryDrive("C:", output);
    for (auto _ : state)
        QueryDrive("C:", output);
    drives::UseDriveServices(std::move(previous));
}
BENCHMARK(QueryDriveHost);

// Every drive the host provider lists, once each: the queries of one paint of the chart.
void QueryEveryDriveHost(benchmark::State& state)
{
    auto previous = drives::UseDriveServices(std::make_unique<drives::LinuxDriveServices>());
    DiscardedOutput output;
    const std::vector<std::string> names = drives::DriveNamesOf(drives::GetLogicalDrives());
    int count = 0;
    for (auto _ : state) {
        count = 0;
        for (const std::string& name : names) {
            QueryDrive(name, output);
            ++count;
        }
    }
    state.counters["drives"] = count;
    drives::UseDriveServices(std::move(previous));
}
BENCHMARK(QueryEveryDriveHost);

// Where a host query's time goes: the kernel's answers themselves, asked on the calling thread,
// against the same handed to a worker thread and waited for, as a mount that can hang is asked.
const drives::MountEntry& RootMount()
{
    static const drives::MountEntry root = [] {
        drives::LinuxDriveServices host;
        return host.Drives().front().Mount;
    }();
    return root;
}

void ProbeInline(benchmark::State& state, drives::ProbeDepth depth)
{
    drives::LinuxVolumeProbe probe;
    const drives::MountEntry& mount = RootMount();
    for (auto _ : state)
        benchmark::DoNotOptimize(probe.Probe(mount, std::nullopt, depth));
}
BENCHMARK_CAPTURE(ProbeInline, Space, drives::ProbeDepth::Space);
BENCHMARK_CAPTURE(ProbeInline, Volume, drives::ProbeDepth::Volume);

void ProbeBounded(benchmark::State& state, drives::ProbeDepth depth)
{
    drives::BoundedProbe bounded(std::chrono::milliseconds(2000));
    const auto probe = std::make_shared<drives::LinuxVolumeProbe>();
    const drives::MountEntry& mount = RootMount();
    for (auto _ : state)
        benchmark::DoNotOptimize(bounded.Run(drives::BoundedProbe::Question<drives::VolumeFacts>{
            mount.Id, [probe, mount, depth] { return probe->Probe(mount, std::nullopt, depth); }}));
}
BENCHMARK_CAPTURE(ProbeBounded, Space, drives::ProbeDepth::Space);
BENCHMARK_CAPTURE(ProbeBounded, Volume, drives::ProbeDepth::Volume);
#endif

} // namespace
