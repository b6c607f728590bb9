#include "platform/drives/windows/WindowsDriveServices.h"
#include "platform/drives/windows/Kernel32.h"
#include "tests/platform/drives/windows/VolumeAnswer.h"

#include "platform/windows/WindowsApi.h"

#include <gtest/gtest.h>

// Left defined, these would break the build where the project names its own constants so, or
// quietly give them the system's values.
#if defined(DRIVE_UNKNOWN) || defined(DRIVE_NO_ROOT_DIR) || defined(DRIVE_REMOVABLE) || defined(DRIVE_FIXED) || \
    defined(DRIVE_REMOTE) || defined(DRIVE_CDROM) || defined(DRIVE_RAMDISK) || defined(DEFAULT_CHARSET) ||      \
    defined(SHIFTJIS_CHARSET) || defined(TextOut)
#error "platform/windows/WindowsApi.h left a macro defined that clashes with a name of the project"
#endif

#include <array>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace drives {
namespace {

// A kernel that answers from a table, notes on which thread it was asked, and can be made to hang
// on one drive until released.
class FakeKernel final : public WindowsKernel {
public:
    struct Drive {
        std::uint32_t Type = DRIVE_FIXED;
        std::optional<DriveVolume> Volume;
        std::optional<DriveGeometry> Geometry;
        std::optional<DriveSpace> Space;
    };
    std::map<std::string, Drive> Drives; // by root path

    std::uint32_t LogicalDrives() override
    {
        std::uint32_t mask = 0;
        for (const auto& [root, drive] : Drives)
            mask |= 1u << (root[0] - 'A');
        return mask;
    }

    std::uint32_t DriveType(std::string_view root) override
    {
        {
            std::lock_guard lock(mutex_);
            ++typeCalls_[std::string(root)];
        }
        const auto found = Drives.find(std::string(root));
        return found == Drives.end() ? DRIVE_NO_ROOT_DIR : found->second.Type;
    }

    std::optional<DriveVolume> Volume(std::string_view root) override
    {
        Enter(root);
        return Find(root) ? Find(root)->Volume : std::nullopt;
    }

    std::optional<DriveGeometry> Geometry(std::string_view root) override
    {
        Enter(root);
        return Find(root) ? Find(root)->Geometry : std::nullopt;
    }

    std::optional<DriveSpace> Space(std::string_view root) override
    {
        Enter(root);
        return Find(root) ? Find(root)->Space : std::nullopt;
    }

    void Hang(const std::string& root)
    {
        std::lock_guard lock(mutex_);
        stuck_.insert(root);
    }

    void Release()
    {
        std::lock_guard lock(mutex_);
        stuck_.clear();
        changed_.notify_all();
    }

    void WaitForCalls(const std::string& root, int count)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return calls_[root] >= count; });
    }

    int TypeCalls(const std::string& root)
    {
        std::lock_guard lock(mutex_);
        return typeCalls_[root];
    }

    int Calls(const std::string& root)
    {
        std::lock_guard lock(mutex_);
        return calls_[root];
    }

    // Whether every question about the drive came on the thread that asks the provider.
    bool AskedOnCallerOnly(const std::string& root)
    {
        std::lock_guard lock(mutex_);
        return threads_[root] == std::set{caller_};
    }

private:
    const Drive* Find(std::string_view root) const
    {
        const auto found = Drives.find(std::string(root));
        return found == Drives.end() ? nullptr : &found->second;
    }

    void Enter(std::string_view root)
    {
        std::unique_lock lock(mutex_);
        const std::string key(root);
        ++calls_[key];
        threads_[key].insert(std::this_thread::get_id());
        changed_.notify_all();
        changed_.wait(lock, [&] { return !stuck_.contains(key); });
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<std::string> stuck_;
    std::map<std::string, int> calls_;
    std::map<std::string, int> typeCalls_;
    std::map<std::string, std::set<std::thread::id>> threads_;
    const std::thread::id caller_ = std::this_thread::get_id();
};

const DriveVolume DataVolume{"データ", 0x9C3E1A2B, 255, 0x2, "NTFS"};
const DriveGeometry DataGeometry{8, 512, 1000, 4000};
const DriveSpace DataSpace{4096000, 16384000, 4096000};

class WindowsDriveServicesTest : public ::testing::Test {
protected:
    ~WindowsDriveServicesTest() override { Kernel->Release(); }

    std::shared_ptr<FakeKernel> Kernel = std::make_shared<FakeKernel>();
};

TEST_F(WindowsDriveServicesTest, HandsTheKernelsAnswersOverAsTheReportAsks)
{
    Kernel->Drives["C:\\"] = {DRIVE_FIXED, DataVolume, DataGeometry, DataSpace};
    Kernel->Drives["E:\\"] = {DRIVE_CDROM, std::nullopt, std::nullopt, std::nullopt};
    WindowsDriveServices services({Kernel});

    EXPECT_EQ(services.GetLogicalDrives(), 0b10100u);
    EXPECT_EQ(services.GetDriveTypeA("C:\\"), DRIVE_FIXED);
    EXPECT_EQ(services.GetDriveTypeA("E:\\"), DRIVE_CDROM);

    const Volume c = AskVolume(services, "C:\\");
    ASSERT_TRUE(c.Readable);
    EXPECT_STREQ(c.Label.data(), "データ");
    EXPECT_EQ(c.Serial, 0x9C3E1A2Bu);
    EXPECT_EQ(c.MaxComponentLength, 255u);
    EXPECT_EQ(c.Flags, 0x2u);
    EXPECT_STREQ(c.FileSystem.data(), "NTFS");

    std::uint32_t sectors = 0, bytes = 0, freeClusters = 0, clusters = 0;
    ASSERT_TRUE(services.GetDiskFreeSpaceA("C:\\", sectors, bytes, freeClusters, clusters));
    EXPECT_EQ(std::tuple(sectors, bytes, freeClusters, clusters), std::tuple(8u, 512u, 1000u, 4000u));
    std::uint64_t available = 0, total = 0, totalFree = 0;
    ASSERT_TRUE(services.GetDiskFreeSpaceExA("C:\\", available, total, totalFree));
    EXPECT_EQ(std::tuple(available, total, totalFree), std::tuple(4096000ull, 16384000ull, 4096000ull));

    // A CD drive without a disc: every question fails, and the outputs keep what they held.
    const Volume e = AskVolume(services, "E:\\");
    EXPECT_FALSE(e.Readable);
    sectors = 7;
    available = 9;
    EXPECT_FALSE(services.GetDiskFreeSpaceA("E:\\", sectors, bytes, freeClusters, clusters));
    EXPECT_FALSE(services.GetDiskFreeSpaceExA("E:\\", available, total, totalFree));
    EXPECT_EQ(sectors, 7u);
    EXPECT_EQ(available, 9u);

    // Local drives are asked on the caller's own thread.
    EXPECT_TRUE(Kernel->AskedOnCallerOnly("C:\\"));
}

// A report asks the volume, the type and both space figures of one drive in a row; each needs the
// type, which the system gets from its mount manager at a cost above the figures'.
TEST_F(WindowsDriveServicesTest, OneReportAsksTheDriveTypeOnce)
{
    Kernel->Drives["C:\\"] = {DRIVE_FIXED, DataVolume, DataGeometry, DataSpace};
    Kernel->Drives["N:\\"] = {DRIVE_REMOTE, DataVolume, DataGeometry, DataSpace};
    WindowsDriveServices services({Kernel, std::chrono::minutes(5)});
    const auto report = [&](const std::string& root) {
        const ReportScope scope(services, root);
        std::uint32_t sectors = 0, bytes = 0, freeClusters = 0, clusters = 0;
        std::uint64_t available = 0, total = 0, totalFree = 0;
        return AskVolume(services, root).Readable && services.GetDriveTypeA(root) == Kernel->Drives[root].Type &&
               services.GetDiskFreeSpaceA(root, sectors, bytes, freeClusters, clusters) &&
               services.GetDiskFreeSpaceExA(root, available, total, totalFree) && total == 16384000u;
    };

    EXPECT_TRUE(report("C:\\"));
    EXPECT_EQ(Kernel->TypeCalls("C:\\"), 1);
    // The next report asks again: a drive mapped to a network share since then takes the worker.
    Kernel->Drives["C:\\"].Type = DRIVE_REMOTE;
    EXPECT_TRUE(report("C:\\"));
    EXPECT_EQ(Kernel->TypeCalls("C:\\"), 2);
    EXPECT_FALSE(Kernel->AskedOnCallerOnly("C:\\"));
    // Outside a report each question asks anew, and inside one a question of another drive does.
    EXPECT_EQ(services.GetDriveTypeA("N:\\"), DRIVE_REMOTE);
    EXPECT_EQ(services.GetDriveTypeA("N:\\"), DRIVE_REMOTE);
    EXPECT_EQ(Kernel->TypeCalls("N:\\"), 2);
    {
        const ReportScope scope(services, "N:\\");
        EXPECT_TRUE(AskVolume(services, "N:\\").Readable);
        EXPECT_TRUE(AskVolume(services, "C:\\").Readable);
        EXPECT_TRUE(AskVolume(services, "N:\\").Readable);
    }
    EXPECT_EQ(Kernel->TypeCalls("N:\\"), 3);
    EXPECT_EQ(Kernel->TypeCalls("C:\\"), 3);
}

TEST_F(WindowsDriveServicesTest, LongLabelIsCutAtACharacterBoundary)
{
    // 100 three-byte characters do not fit the 256-byte buffer: 85 of them do, with the NUL.
    std::string label;
    for (int i = 0; i < 100; ++i)
        label += "あ";
    Kernel->Drives["D:\\"] = {DRIVE_FIXED, DriveVolume{label, 1, 255, 0, "NTFS"}, std::nullopt, std::nullopt};
    WindowsDriveServices services({Kernel});

    const Volume d = AskVolume(services, "D:\\");
    ASSERT_TRUE(d.Readable);
    EXPECT_EQ(std::string(d.Label.data()), label.substr(0, 85 * 3));
}

TEST_F(WindowsDriveServicesTest, PathThatNamesNoDriveIsNeverAsked)
{
    Kernel->Drives["C:\\"] = {DRIVE_FIXED, DataVolume, DataGeometry, DataSpace};
    WindowsDriveServices services({Kernel});

    for (const char* path : {"", "C:", "C:\\Windows\\", "\\\\server\\share\\", "1:\\"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(AskVolume(services, path).Readable);
        EXPECT_EQ(services.GetDriveTypeA(path), DRIVE_NO_ROOT_DIR);
    }
    EXPECT_EQ(Kernel->Calls("C:\\"), 0);
}

TEST_F(WindowsDriveServicesTest, NetworkDriveIsAskedOnAWorker)
{
    Kernel->Drives["N:\\"] = {DRIVE_REMOTE, DataVolume, DataGeometry, DataSpace};
    // A wait no healthy answer comes near, so a slow machine cannot fail the test.
    WindowsDriveServices services({Kernel, std::chrono::minutes(5)});

    const Volume n = AskVolume(services, "N:\\");
    ASSERT_TRUE(n.Readable);
    EXPECT_STREQ(n.Label.data(), "データ");
    std::uint32_t sectors = 0, bytes = 0, freeClusters = 0, clusters = 0;
    ASSERT_TRUE(services.GetDiskFreeSpaceA("N:\\", sectors, bytes, freeClusters, clusters));
    EXPECT_EQ(clusters, 4000u);
    std::uint64_t available = 0, total = 0, totalFree = 0;
    ASSERT_TRUE(services.GetDiskFreeSpaceExA("N:\\", available, total, totalFree));
    EXPECT_EQ(total, 16384000u);
    EXPECT_FALSE(Kernel->AskedOnCallerOnly("N:\\"));
}

TEST_F(WindowsDriveServicesTest, LostServerMakesItsDriveUnreadableAndFreezesNothing)
{
    Kernel->Drives["C:\\"] = {DRIVE_FIXED, DataVolume, DataGeometry, DataSpace};
    Kernel->Drives["N:\\"] = {DRIVE_REMOTE, DataVolume, DataGeometry, DataSpace};
    Kernel->Hang("N:\\");
    // The server never answers while hung, so the result does not depend on how long this is.
    WindowsDriveServices services({Kernel, std::chrono::milliseconds(20)});

    EXPECT_FALSE(AskVolume(services, "N:\\").Readable);
    // Asked again while the first question is still stuck: unreadable at once, nothing more sent.
    Kernel->WaitForCalls("N:\\", 1);
    const int callsWhileStuck = Kernel->Calls("N:\\");
    EXPECT_FALSE(AskVolume(services, "N:\\").Readable);
    std::uint64_t available = 0, total = 0, totalFree = 0;
    EXPECT_FALSE(services.GetDiskFreeSpaceExA("N:\\", available, total, totalFree));
    EXPECT_EQ(Kernel->Calls("N:\\"), callsWhileStuck);
    // The local drive beside it answers as ever.
    EXPECT_TRUE(AskVolume(services, "C:\\").Readable);
}

TEST(Kernel32, NoDiskBoxForAnEmptyDrive)
{
    const UINT before = SetErrorMode(0);
    const Kernel32 kernel;
    EXPECT_NE(GetErrorMode() & SEM_FAILCRITICALERRORS, 0u);
    SetErrorMode(before);
}

} // namespace
} // namespace drives
