/*
 * Runs the program's entry functions in-process and checks exit codes, error boxes and the order
 * of startup. The fixture diverts error boxes into a list, and drive services held in memory stand
 * in for the machine's drives. RunDriveUsage blocks in the event loop, so a test first queues its
 * user actions with Later; one of them has to close Form1 for the call to return. Window state is
 * therefore sampled inside those actions, and results are compared after the run.
 */
#include "app/DriveUsageApp.h"

#include "ui/Unit1.h"
#include "ui/Unit2.h"

#include "report/DriveReport.h"

#include "platform/drives/FixedDriveServices.h"
#include "platform/vcl/EDisplayUnavailable.h"
#include "platform/vcl/Exception.h"
#include "platform/vcl/TApplication.h"
#include "ui/FormFonts.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Shown {
    std::string Title;
    std::string Message;
};

class DriveUsageAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseFormFonts();
        Application->Initialize();
        Application->SetExceptionPresenter([this](const std::string& title, const std::string& message) {
            Boxes.push_back({title, message});
            // Called after the box is recorded, so a handler already finds its own box in Boxes.
            if (OnErrorBox)
                OnErrorBox();
        });
    }

    void TearDown() override
    {
        // The form pointers are globals; clearing them after the release keeps the next test from
        // seeing windows of this one.
        Application->ReleaseForms();
        Form1 = nullptr;
        Form2 = nullptr;
        // The presenter captured this fixture and would otherwise write into a destroyed Boxes.
        Application->SetExceptionPresenter({});
    }

    // Runs once the event loop of the program is going, as the user's first action would.
    static void Later(std::function<void()> action)
    {
        // A queued call is only posted here, even on the same thread, so it can be set up before
        // the loop starts.
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(action), Qt::QueuedConnection);
    }

    std::vector<Shown> Boxes;
    std::function<void()> OnErrorBox;
};

// Messages lists the expected boxes in order: an empty list means no box, while {""} means one box
// without text.
struct FailureCase {
    const char* What;
    std::function<void()> Steps;
    std::vector<std::string> Messages;
};

// Only an Exception has its text shown; anything else thrown still gives a box, but an empty one.
TEST_F(DriveUsageAppTest, FailuresAtStartAreShownAndTheExitCodeStaysZero)
{
    const FailureCase cases[] = {
        {"nothing fails", [] {}, {}},
        {"an Exception", [] { throw Exception("起動できません"); }, {"起動できません"}},
        {"another exception", [] { throw std::runtime_error("not shown"); }, {""}},
        {"not an exception at all", [] { throw 42; }, {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // The cases share one fixture, so boxes of the previous case would otherwise be counted
        // again.
        Boxes.clear();
        EXPECT_EQ(RunShowingFailures(c.Steps), 0);
        std::vector<std::string> messages;
        for (const auto& box : Boxes) {
            messages.push_back(box.Message);
            EXPECT_EQ(box.Title, "app_tests") << "the error box carries the executable's name";
        }
        EXPECT_EQ(messages, c.Messages);
    }
}

TEST_F(DriveUsageAppTest, ADisplayThatCannotBeOpenedIsOneMessageAndStatusOne)
{
    const int status = RunShowingFailures([] { throw EDisplayUnavailable("cannot open the X display \":55\""); });
    EXPECT_EQ(status, 1);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Message, "cannot open the X display \":55\"");
}

drives::DriveTable OneDrive()
{
    drives::DriveTable table;
    drives::FixedDrive drive;
    drive.Volume = drives::DriveVolume{.Label = "SYSTEM", .FileSystem = "NTFS"};
    // The geometry agrees with the byte counts below: 8 * 512 = 4096 bytes a cluster, so 400
    // clusters are 1,638,400 bytes and the 100 free ones 409,600.
    drive.Geometry = drives::DriveGeometry{8, 512, 100, 400};
    drive.Space = drives::DriveSpace{409600, 1638400, 409600};
    // Index 2 is drive C:, counting from A: as 0.
    table[2] = drive;
    return table;
}

TEST_F(DriveUsageAppTest, RunsUntilTheMainWindowIsClosed)
{
    bool bothWindowsUp = false;
    Later([&bothWindowsUp] {
        // Read before Close, because both form pointers are null once the run is over.
        bothWindowsUp = Form1 && Form2 && Application->MainForm() == Form1 && Form1->Visible() && !Form2->Visible();
        Form1->Close();
    });
    EXPECT_EQ(RunDriveUsage(std::make_unique<drives::FixedDriveServices>(OneDrive())), 0);
    EXPECT_TRUE(bothWindowsUp);
    EXPECT_EQ(DriveCount, 1);
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(Form1, nullptr) << "the windows are gone when the entry function returns";
    EXPECT_EQ(Form2, nullptr);
}

// Notes, at each drive service call, what the windows looked like then.
class WatchingDriveServices final : public drives::DriveServices {
public:
    // The log stays with the test and must outlive the run, since the services themselves are
    // handed over to RunDriveUsage.
    explicit WatchingDriveServices(std::vector<std::string>& log) : Log(log), Inner(OneDrive()) {}

    std::uint32_t GetLogicalDrives() override
    {
        // Form1 is used unchecked: the scan is expected only once the main window exists, whereas
        // the dialog may still be missing.
        Log.push_back(std::string("scan, main window ") + (Form1->Visible() ? "shown" : "hidden") + ", dialog " +
                      (Form2 ? "exists" : "missing"));
        return Inner.GetLogicalDrives();
    }
    bool GetVolumeInformationA(std::string_view root, std::span<char> label, std::uint32_t& serial,
                               std::uint32_t& length, std::uint32_t& flags, std::span<char> fileSystem) override
    {
        Log.push_back(std::string("query, dialog ") + (Form2 ? "exists" : "missing") + ", chart at " +
                      std::to_string(ChartLeft) + "," + std::to_string(ChartTop));
        return Inner.GetVolumeInformationA(root, label, serial, length, flags, fileSystem);
    }
    std::uint32_t GetDriveTypeA(std::string_view root) override { return Inner.GetDriveTypeA(root); }
    bool GetDiskFreeSpaceA(std::string_view root, std::uint32_t& a, std::uint32_t& b, std::uint32_t& c,
                           std::uint32_t& d) override
    {
        return Inner.GetDiskFreeSpaceA(root, a, b, c, d);
    }
    bool GetDiskFreeSpaceExA(std::string_view root, std::uint64_t& a, std::uint64_t& b, std::uint64_t& c) override
    {
        return Inner.GetDiskFreeSpaceExA(root, a, b, c);
    }

private:
    std::vector<std::string>& Log;
    drives::FixedDriveServices Inner;
};

TEST_F(DriveUsageAppTest, ScanBeforeTheFirstShowAndFirstPaintAfterTheDialogExists)
{
    std::vector<std::string> log;
    // The user closes the window once the chart has been painted.
    std::function<void()> closeAfterPaint = [&] {
        // The scan writes the first entry, so a second one means a volume has been queried. Until
        // then the action queues itself again, letting the loop handle paint events in between.
        if (log.size() > 1)
            Form1->Close();
        else
            Later(closeAfterPaint);
    };
    Later(closeAfterPaint);
    EXPECT_EQ(RunDriveUsage(std::make_unique<WatchingDriveServices>(log)), 0);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "scan, main window hidden, dialog missing");
    // Every later entry has to be a query, so a second scan would fail here too.
    for (std::size_t i = 1; i < log.size(); ++i)
        EXPECT_EQ(log[i], "query, dialog exists, chart at 28,24");
}

// A provider fault: the drive scan or the volume query throws.
class ThrowingDriveServices final : public drives::DriveServices {
public:
    enum class Fault { Scan, VolumeQuery };
    explicit ThrowingDriveServices(Fault fault) : Where(fault) {}

    std::uint32_t GetLogicalDrives() override
    {
        // Not an Exception, so its text must not reach the box.
        if (Where == Fault::Scan)
            throw std::runtime_error("no drive table");
        return 1u << 2;
    }
    bool GetVolumeInformationA(std::string_view, std::span<char>, std::uint32_t&, std::uint32_t&, std::uint32_t&,
                               std::span<char>) override
    {
        // Throws whichever fault is chosen; with Scan, a query that still happened would add a
        // second box and break that test's count of one.
        throw Exception("ドライブを読めません");
    }
    std::uint32_t GetDriveTypeA(std::string_view) override { return drives::DRIVE_FIXED; }
    bool GetDiskFreeSpaceA(std::string_view, std::uint32_t&, std::uint32_t&, std::uint32_t&, std::uint32_t&) override
    {
        return false;
    }
    bool GetDiskFreeSpaceExA(std::string_view, std::uint64_t&, std::uint64_t&, std::uint64_t&) override
    {
        return false;
    }

private:
    const Fault Where;
};

TEST_F(DriveUsageAppTest, AFailingPaintShowsTheErrorBoxAndTheProgramGoesOn)
{
    OnErrorBox = [this] {
        // Makes the handler one-shot: further failing paints add boxes but queue no second Close.
        OnErrorBox = nullptr;
        // The user dismisses the box and closes the window, which still answers.
        Later([] { Form1->Close(); });
    };
    EXPECT_EQ(RunDriveUsage(std::make_unique<ThrowingDriveServices>(ThrowingDriveServices::Fault::VolumeQuery)), 0);
    // The number of boxes is left open, since the window may paint again before it closes.
    ASSERT_FALSE(Boxes.empty());
    EXPECT_EQ(Boxes.front().Message, "ドライブを読めません");
    EXPECT_EQ(Boxes.front().Title, "app_tests");
}

TEST_F(DriveUsageAppTest, AFailedScanShowsAnEmptyErrorBoxAndAnEmptyList)
{
    bool shownEmpty = false;
    Later([&shownEmpty] {
        shownEmpty = Form1->Visible() && Form1->ListBox1->Items()->Count() == 0 && Form2 != nullptr;
        Form1->Close();
    });
    EXPECT_EQ(RunDriveUsage(std::make_unique<ThrowingDriveServices>(ThrowingDriveServices::Fault::Scan)), 0);
    EXPECT_TRUE(shownEmpty) << "the main window is still built and shown";
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Message, "");
}

} // namespace
