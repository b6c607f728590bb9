/*
 * Checks which lines the debug log writes to standard error, and that it stays silent when no sink
 * is set. Each case writes its own mount table, builds a LinuxDriveServices over a probe and
 * brings about one event: mounts left out, an unreadable mount, a wait that runs out or a change
 * of provider. It runs twice, first with the sink in place and then without. The bounded wait
 * follows a manual clock, so the timeout case moves time only once the held probe is in place.
 */
#include "platform/drives/DebugLog.h"
#include "platform/drives/linux/LinuxDriveServices.h"
#include "platform/drives/linux/LinuxVolumeProbe.h"
#include "tests/platform/drives/ManualProbeClock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace drives {
namespace {

TEST(DebugWanted, SetAndNeitherEmptyNorZero)
{
    struct Case {
        const char* Value;
        bool Wanted;
    };
    // A null pointer stands for an unset variable. Of the non-empty values here only the exact
    // text "0" means no, so "00" is still a yes.
    const Case cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}, {"00", true}};
    for (const Case& c : cases)
        EXPECT_EQ(DebugWanted(c.Value), c.Wanted) << (c.Value ? c.Value : "(unset)");
}

// A kernel whose every mount answers at once with a small file system, but for the one it holds
// until released.
class HoldingProbe final : public VolumeProbe {
public:
    // An empty string holds nothing, since mount points in the tables start with a slash.
    explicit HoldingProbe(std::string held) : held_(std::move(held)) {}

    DeviceFacts Device(const MountEntry&) override { return {}; }

    // A held mount waits with the lock given up, so other mounts can answer meanwhile. After
    // Release the flag stays set, and a later probe of the held mount passes straight through.
    std::optional<VolumeFacts> Probe(const MountEntry& mount, const std::optional<MountIdentity>&, ProbeDepth) override
    {
        std::unique_lock lock(mutex_);
        ++running_;
        if (mount.Target == held_) {
            ++holding_;
            changed_.notify_all();
            changed_.wait(lock, [&] { return released_; });
            --holding_;
        }
        --running_;
        changed_.notify_all();
        VolumeFacts facts;
        facts.Identity.MountId = static_cast<std::uint64_t>(mount.Id);
        // 100 blocks of 4096 bytes with 50 free; a count of zero would make the mount no drive.
        facts.Space = SpaceFacts{4096, 100, 50, 50};
        return facts;
    }

    int Holding()
    {
        std::lock_guard lock(mutex_);
        return holding_;
    }

    void Release()
    {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

    // A held probe counts as running, so call Release first or this blocks.
    void WaitUntilIdle()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return running_ == 0; });
    }

private:
    const std::string held_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
    int holding_ = 0;
    int running_ = 0;
};

// A host provider over a mount table written for the case, asked as the case says, with the
// bounded wait on a clock that moves only when the case lets it run out.
class DebugLines {
public:
    DebugLines(const std::string& name, const std::string& table, std::shared_ptr<VolumeProbe> probe)
        : mountInfo_(::testing::TempDir() + "debug-log-" + std::to_string(::getpid()) + "-" + name + ".mountinfo")
    {
        std::ofstream(mountInfo_) << table;
        // Built once the table is written. The provider shares the clock, so advancing it here
        // ends the provider's wait.
        services_ = std::make_unique<LinuxDriveServices>(LinuxDriveOptions{mountInfo_, std::move(probe), Wait, clock_});
    }
    ~DebugLines() { std::remove(mountInfo_.c_str()); }

    LinuxDriveServices& Services() { return *services_; }
    // Leaves services_ empty, so Services() and RunOutTheWait must not be called afterwards.
    std::unique_ptr<LinuxDriveServices> Take() { return std::move(services_); }

    // Runs call on a thread of its own and lets the bounded wait run out once the held probe is
    // the only one out.
    void RunOutTheWait(HoldingProbe& probe, const std::function<void()>& call)
    {
        // The call blocks in the bounded wait, so it needs its own thread while this one watches
        // the counters and moves the clock.
        auto done = std::async(std::launch::async, call);
        for (;;) {
            const auto counts = services_->ProbeWorkers();
            // The held probe is in, nothing is queued and no other probe is running. Moving the
            // clock sooner could time out a healthy mount such as / as well.
            if (probe.Holding() == 1 && counts.Queued == 0 && counts.Running == 1)
                break;
            std::this_thread::yield();
        }
        clock_->Advance(Wait);
        done.get();
    }

    static constexpr std::chrono::milliseconds Wait{2000};

private:
    std::string mountInfo_;
    std::shared_ptr<ManualProbeClock> clock_ = std::make_shared<ManualProbeClock>();
    std::unique_ptr<LinuxDriveServices> services_;
};

bool ReadsVolume(DriveServices& services, std::string_view root)
{
    std::array<char, 256> label{}, fileSystem{};
    std::uint32_t serial = 0, maxLength = 0, flags = 0;
    return services.GetVolumeInformationA(root, label, serial, maxLength, flags, fileSystem);
}

constexpr const char* Missing = "/nonexistent-driveusage-debug-log";

struct Case {
    const char* Name;
    std::string Table;
    std::vector<std::string> Lines; // each a part of a line on standard error
    // Makes the provider and asks it; writes nothing itself.
    std::function<void(const Case&)> Run;
};

// The provider over the kernel itself: a mount point that does not exist cannot be opened.
void AskTheKernel(const Case& c)
{
    DebugLines lines(c.Name, c.Table, std::make_shared<LinuxVolumeProbe>());
    // The table's one mount is not /, and it gets D: rather than C:.
    EXPECT_FALSE(ReadsVolume(lines.Services(), "D:\\"));
}

void ScanOnly(const Case& c)
{
    DebugLines lines(c.Name, c.Table, std::make_shared<HoldingProbe>(""));
    lines.Services().GetLogicalDrives();
}

void HoldTheShare(const Case& c)
{
    auto probe = std::make_shared<HoldingProbe>("/net/projects");
    DebugLines lines(c.Name, c.Table, probe);
    lines.RunOutTheWait(*probe, [&] { lines.Services().GetLogicalDrives(); });
    // Released only after the wait has run out; an earlier release would let the share answer in
    // time and leave no line to check.
    probe->Release();
    probe->WaitUntilIdle();
}

void ChooseTheProvider(const Case& c)
{
    DebugLines lines(c.Name, c.Table, std::make_shared<HoldingProbe>(""));
    auto previous = UseDriveServices(lines.Take());
    // Puts the earlier provider back, so the case's own does not stay in use after its table is
    // deleted.
    UseDriveServices(std::move(previous));
}

TEST(DebugLog, OneLineOnStandardErrorForEachMountLeftOutEachFailureAndWaitWithTheVariableNothingWithout)
{
    if (DebugWanted(std::getenv("DRIVEUSAGE_DEBUG")))
        GTEST_SKIP() << "skipped: DRIVEUSAGE_DEBUG is set for this run, so its lines cannot be off";
    const std::string noEntry = std::strerror(ENOENT);
    const Case cases[] = {
        {"left-out",
         "27 1 254:0 / / rw - ext4 /dev/vda rw\n"
         "28 27 0:5 / /proc rw - proc proc rw\n"
         "29 27 0:60 / /var/lib/docker/overlay2/x/merged rw - overlay overlay rw\n",
         {"left out /proc (proc): no drive by its place or file-system type",
          "left out /var/lib/docker/overlay2/x/merged (overlay): a container engine's, snapd's or the kubelet's own "
          "mount"},
         ScanOnly},
        {"unreadable",
         std::string("40 1 0:77 / ") + Missing + " rw - nfs4 server:/gone rw\n",
         {std::string("open ") + Missing + ": " + noEntry, std::string("D: (") + Missing + ") cannot be read"},
         AskTheKernel},
        {"timed-out",
         "27 1 254:0 / / rw - ext4 /dev/vda rw\n"
         "41 27 0:50 / /net/projects rw - nfs4 server:/projects rw\n",
         {"bounded wait ran out after 2000 ms: /net/projects"},
         HoldTheShare},
        {"provider",
         "27 1 254:0 / / rw - ext4 /dev/vda rw\n",
         {"provider chosen: drives::LinuxDriveServices"},
         ChooseTheProvider},
    };
    for (const Case& c : cases) {
        std::string on;
        {
            // The sink lasts to the end of this block, so the second run below starts without it.
            const ScopedDebugSink toStandardError(&StandardErrorDebugSink());
            ::testing::internal::CaptureStderr();
            c.Run(c);
            on = ::testing::internal::GetCapturedStderr();
        }
        // Each expected text must follow the prefix directly and reach the end of its line;
        // further lines are allowed.
        for (const std::string& line : c.Lines)
            EXPECT_NE(on.find("driveusage debug: " + line + "\n"), std::string::npos)
                << c.Name << ": " << line << "\nin:\n"
                << on;

        ::testing::internal::CaptureStderr();
        // Repeats the steps with a new provider and no sink; now the whole output must be empty,
        // not just free of the expected lines.
        c.Run(c);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << c.Name;
    }
}

} // namespace
} // namespace drives
