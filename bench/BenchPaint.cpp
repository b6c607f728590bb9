// A full paint of the chart and of the usage disc, driven through the form library as the
// platform drives it: the paint box's widget renders into an offscreen image, which sends it its
// paint event, and the chart queries every drive as it draws.
//   DRIVEUSAGE_BENCH_PROVIDER=host       the host's drives (default: 26 fixed drives, A: to Z:)
//   DRIVEUSAGE_BENCH_PROVIDER=host-copy  the host's drives as they answer now, from the fixed
//                                        provider: the same paint without asking the kernel
#include "BenchDrives.h"

#include "platform/drives/linux/LinuxDriveServices.h"
#include "platform/drives/linux/LinuxVolumeProbe.h"
#include "platform/linux/MountTable.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/qt/QtHandles.h"
#include "report/QueryDrive.h"
#include "ui/FormFonts.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

void RenderRepeatedly(benchmark::State& state, QWidget* widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        widget->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// A benchmark of a paint that draws nothing would measure nothing: count what one render draws.
std::size_t OperationsOfOneRender(TPaintBox* paintBox)
{
    QImage image(QtWidget(paintBox)->size(), QImage::Format_ARGB32_Premultiplied);
    paintBox->Canvas()->StartRecording();
    QtWidget(paintBox)->render(&image);
    return paintBox->Canvas()->TakeRecording().size();
}

// What the kernel alone costs one paint of the host's chart, as the provider asks it in a round:
// a look by path at each drive that allows one, a checked probe of the others (as deep as the
// chart's queries go, with what is settled per mount already kept), and one look at the mount
// table after them; nothing else. No provider that proves each answer's mount can paint faster than
// the copy's paint plus this.
void RegisterKernelFloor(drives::LinuxDriveServices& services)
{
    struct Proof {
        drives::MountEntry Mount;
        std::optional<drives::MountIdentity> Identity; // none where the mount cannot be reached
    };
    auto proofs = std::make_shared<std::vector<Proof>>();
    auto probe = std::make_shared<drives::LinuxVolumeProbe>();
    for (const drives::LinuxDrive& drive : services.Drives()) {
        const auto first = probe->Probe(drive.Mount, std::nullopt, drives::ProbeDepth::Volume);
        proofs->push_back({drive.Mount, first ? std::optional(first->Identity) : std::nullopt});
    }
    const std::string name = "KernelFloor/host/drives:" + std::to_string(proofs->size());
    benchmark::RegisterBenchmark(name.c_str(), [proofs, probe](benchmark::State& state) {
        const mounttable::MountTableWatch watch;
        for (auto _ : state) {
            for (const Proof& proof : *proofs) {
                auto answer = proof.Identity
                                  ? probe->ProbeByPath(proof.Mount, *proof.Identity, drives::ProbeDepth::Volume)
                                  : std::nullopt;
                if (!answer)
                    answer = probe->Probe(proof.Mount, proof.Identity, drives::ProbeDepth::Volume);
                benchmark::DoNotOptimize(answer);
            }
            pollfd mark{watch.Descriptor(), POLLPRI, 0};
            benchmark::DoNotOptimize(::poll(&mark, 1, 0));
        }
    });
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const char* providerName = std::getenv("DRIVEUSAGE_BENCH_PROVIDER");
    const std::string provider = providerName ? providerName : "fixed";
    const bool host = provider == "host" || provider == "host-copy";
    if (provider == "host") {
        auto services = std::make_unique<drives::LinuxDriveServices>();
        RegisterKernelFloor(*services);
        drives::UseDriveServices(std::move(services));
    } else if (provider == "host-copy") {
        drives::LinuxDriveServices services;
        drives::UseDriveServices(std::make_unique<drives::FixedDriveServices>(bench::CopyOfDrives(services)));
    } else
        drives::UseDriveServices(std::make_unique<drives::FixedDriveServices>(bench::TwentySixDrives()));

    UseFormFonts();

    Application->Initialize();
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Form1->Show();
    QCoreApplication::processEvents();
    // The disc is laid out and painted only in a dialog that is open, as after a click on a drive.
    QueryDrive("C:", *Form1);
    Form2->Show();
    QCoreApplication::processEvents();

    const std::size_t chartOperations = OperationsOfOneRender(Form1->PaintBox1);
    const std::size_t discOperations = OperationsOfOneRender(Form2->PaintBox1);
    std::fprintf(stderr, "one paint draws %zu operations on the chart (%d drives), %zu on the disc\n", chartOperations,
                 DriveCount, discOperations);
    if (chartOperations == 0 || discOperations == 0)
        return 1;

    const std::string suffix = "/" + (host ? provider : "fixed") + "/drives:" + std::to_string(DriveCount);
    benchmark::RegisterBenchmark(("ChartPaint" + suffix).c_str(),
                                 [](benchmark::State& state) { RenderRepeatedly(state, QtWidget(Form1->PaintBox1)); });
    benchmark::RegisterBenchmark(("MainWindowPaint" + suffix).c_str(),
                                 [](benchmark::State& state) { RenderRepeatedly(state, QtWidget(Form1)); });
    benchmark::RegisterBenchmark(("DiscPaint/" + (host ? provider : "fixed")).c_str(), [](benchmark::State& state) {
        // The disc shows the drive last queried, as after a click on C:.
        QueryDrive("C:", *Form1);
        RenderRepeatedly(state, QtWidget(Form2->PaintBox1));
    });
    benchmark::RegisterBenchmark(("DialogPaint/" + (host ? provider : "fixed")).c_str(), [](benchmark::State& state) {
        QueryDrive("C:", *Form1);
        RenderRepeatedly(state, QtWidget(Form2));
    });

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Application->ReleaseForms();
    return 0;
}
