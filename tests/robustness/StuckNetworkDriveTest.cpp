// A network drive whose server stops answering, seen through the windows: the chart still
// paints, the drive shows as unreadable, and repaints do not pile up waiting threads. The stuck
// drive is the Linux provider's (its bounded wait over a mount table), so these cases run where
// that provider does; the windows are driven through FormDriver.h all the same.
#include "ui/Unit1.h"
#include "ui/Unit2.h"

#include "report/DriveReport.h"

#include "platform/drives/linux/LinuxDriveServices.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TCanvasOperation.h"
#include "tests/platform/drives/ManualProbeClock.h"
#include "tests/platform/vcl/FormDriver.h"
#include "tests/robustness/DriveClick.h"
#include "ui/FormFonts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>

namespace {

// Answers at once for every mount but the network one, which hangs until released. While it
// hangs, the clock runs past the bounded wait: the network mount is the only one asked on a worker,
// so nothing else can be waiting for an answer then.
class HangingNetworkProbe final : public drives::VolumeProbe {
public:
    explicit HangingNetworkProbe(std::shared_ptr<drives::ManualProbeClock> clock) : clock_(std::move(clock)) {}

    drives::DeviceFacts Device(const drives::MountEntry& mount) override
    {
        drives::DeviceFacts device;
        device.BlockDevice = mount.Source.starts_with("/dev/");
        return device;
    }

    std::optional<drives::VolumeFacts> Probe(const drives::MountEntry& mount,
                                             const std::optional<drives::MountIdentity>&, drives::ProbeDepth) override
    {
        if (mount.FileSystemType != "nfs4") {
            drives::VolumeFacts facts;
            facts.Space =
                drives::SpaceFacts{.FragmentSize = 4096, .Blocks = 1000, .BlocksFree = 250, .BlocksAvailable = 250};
            facts.Label = "ROOT";
            return facts;
        }
        {
            std::lock_guard lock(mutex_);
            ++networkProbes_;
        }
        clock_->Advance(std::chrono::hours(1));
        std::unique_lock lock(mutex_);
        released_.wait(lock, [this] { return released; });
        return std::nullopt;
    }

    int NetworkProbes()
    {
        std::lock_guard lock(mutex_);
        return networkProbes_;
    }

    void Release()
    {
        std::lock_guard lock(mutex_);
        released = true;
        released_.notify_all();
    }

private:
    std::shared_ptr<drives::ManualProbeClock> clock_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool released = false;
    int networkProbes_ = 0;
};

class StuckNetworkDrive : public ::testing::Test {
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/driveusage-stuck-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        Folder = folder;
        std::ofstream(Folder / "mountinfo") << "21 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
                                               "40 21 0:50 / /mnt/nas rw,relatime - nfs4 nas:/export rw\n";
        auto clock = std::make_shared<drives::ManualProbeClock>();
        Probe = std::make_shared<HangingNetworkProbe>(clock);
        drives::UseDriveServices(std::make_unique<drives::LinuxDriveServices>(
            drives::LinuxDriveOptions{.MountInfo = Folder / "mountinfo", .Probe = Probe, .Clock = clock}));

        UseFormFonts();

        Application->Initialize();
        Application->SetExceptionPresenter(
            [this](const std::string&, const std::string& message) { Shown.push_back(message); });
        Application->CreateForm(Form1);
        Application->CreateForm(Form2);
        Form1->Show();
        formdriver::ProcessMessages();
    }

    void TearDown() override
    {
        Application->ReleaseForms();
        Form1 = nullptr;
        Form2 = nullptr;
        Application->SetExceptionPresenter({});
        Probe->Release();
        drives::UseDriveServices(nullptr);
        std::filesystem::remove_all(Folder);
    }

    std::filesystem::path Folder;
    std::shared_ptr<HangingNetworkProbe> Probe;
    std::vector<std::string> Shown;
};

TEST_F(StuckNetworkDrive, ChartPaintsTheNetworkDriveAsUnreadableWithoutPilingUpProbes)
{
    ASSERT_EQ(DriveCount, 2);
    for (int paint = 0; paint < 5; ++paint) {
        Form1->PaintBox1->Canvas()->StartRecording();
        formdriver::PaintBoxPixels(Form1->PaintBox1);
        const auto operations = Form1->PaintBox1->Canvas()->TakeRecording();

        int rectangles = 0;
        bool networkNameShown = false;
        for (const TCanvasOperation& operation : operations) {
            if (operation.Kind == TCanvasOperationKind::Rectangle)
                ++rectangles;
            if (operation.Kind == TCanvasOperationKind::TextOut && operation.Text == "D:")
                networkNameShown = true;
        }
        EXPECT_EQ(rectangles, 2) << "only C: has a bar";
        EXPECT_TRUE(networkNameShown);
    }
    // The scan's probe is still hanging; no paint started another one for the same mount.
    EXPECT_EQ(Probe->NetworkProbes(), 1);
    EXPECT_TRUE(Shown.empty());
}

TEST_F(StuckNetworkDrive, AClickOnTheStuckDriveOpensNoDialog)
{
    EXPECT_FALSE(ClickOpensADialog(1));
    EXPECT_FALSE(DriveReport.VolumeValid);
    EXPECT_TRUE(Shown.empty());
}

} // namespace
