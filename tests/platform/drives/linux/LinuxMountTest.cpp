#include "platform/drives/linux/LinuxDriveServices.h"
#include "platform/drives/linux/LinuxVolumeProbe.h"
#include "report/DriveReport.h"
#include "report/QueryDrive.h"
#include "report/ReportOutput.h"

#include "tests/support/PrivateMountNamespace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Why the mounts of these tests cannot be made here; empty inside a private mount namespace.
std::string NamespaceProblem;

constexpr const char* Scratch = "/mnt";
constexpr const char* Image = "/mnt/disk.img";
constexpr const char* Ext4 = "/mnt/ext4";
constexpr const char* Bind = "/mnt/bind";
constexpr const char* Ram = "/mnt/ram";
constexpr const char* Spaced = "/mnt/my drive";
constexpr const char* FatImage = "/mnt/fat.img";
constexpr const char* Fat = "/mnt/fat";
constexpr const char* Nest = "/mnt/nest";
constexpr const char* Nested = "/mnt/nest/disk";
constexpr const char* Label = "データ01";
constexpr const char* Uuid = "1234abcd-5678-4def-9abc-0123456789ab";

// ext4's own UUID requests: a header, then fsu_len bytes of UUID.
struct Ext4UuidRequest {
    struct Header {
        __u32 Length;
        __u32 Flags;
    } Head;
    __u8 Uuid[16];
};
constexpr unsigned long Ext4SetUuid = _IOW('f', 44, Ext4UuidRequest::Header);

// The serial the kernel's generic UUID request gives for a mount point, as the drive services
// derive it: the first 32 bits. Empty where the file system has none.
std::optional<std::uint32_t> GenericSerial(const char* target)
{
    struct {
        __u8 Length;
        __u8 Uuid[16];
    } uuid{};
    const int fd = ::open(target, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int got = fd >= 0 ? ::ioctl(fd, _IOR(0x15, 0, decltype(uuid)), &uuid) : -1;
    if (fd >= 0)
        ::close(fd);
    if (got != 0 || uuid.Length < 4)
        return std::nullopt;
    return (std::uint32_t{uuid.Uuid[0]} << 24) | (std::uint32_t{uuid.Uuid[1]} << 16) |
           (std::uint32_t{uuid.Uuid[2]} << 8) | std::uint32_t{uuid.Uuid[3]};
}

int RunProgram(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

std::string MountTmpfs(const char* target, const char* options)
{
    if (::mkdir(target, 0755) != 0 && errno != EEXIST)
        return std::string("mkdir ") + target + ": " + std::strerror(errno);
    if (::mount("tmpfs", target, "tmpfs", 0, options) != 0)
        return std::string("mount tmpfs on ") + target + ": " + std::strerror(errno);
    return {};
}

// The kernel's own probe, with a step of the test's run after each look by path: there a test
// changes the mounts between a round's looks and its check of the mount table.
class InterruptedProbe final : public drives::VolumeProbe {
public:
    drives::DeviceFacts Device(const drives::MountEntry& mount) override { return kernel_.Device(mount); }

    std::optional<drives::VolumeFacts> Probe(const drives::MountEntry& mount,
                                             const std::optional<drives::MountIdentity>& expected,
                                             drives::ProbeDepth depth) override
    {
        return kernel_.Probe(mount, expected, depth);
    }

    std::optional<drives::VolumeFacts> ProbeByPath(const drives::MountEntry& mount,
                                                   const drives::MountIdentity& expected,
                                                   drives::ProbeDepth depth) override
    {
        auto answer = kernel_.ProbeByPath(mount, expected, depth);
        if (answer)
            Answered.push_back(mount.Target);
        if (AfterLook)
            std::exchange(AfterLook, nullptr)(mount.Target);
        return answer;
    }

    std::function<void(const std::string&)> AfterLook; // run once
    std::vector<std::string> Answered;                 // the targets whose looks answered

private:
    drives::LinuxVolumeProbe kernel_;
};

class DiscardOutput final : public ReportOutput {
public:
    void ShowDriveType(const std::string& text) override { DriveType = text; }
    void ShowUsedBytes(const std::string&) override {}
    void ShowFreeBytes(const std::string&) override {}
    void ShowTotalBytes(const std::string& text) override { TotalBytes = text; }
    void ShowDriveCaption(const std::string&) override {}
    void FocusDriveList() override {}
    std::string DriveType;
    std::string TotalBytes;
};

// An ext4 image with a label and a UUID, a bind mount of it, two RAM disks (one with a space in
// its name), all on a tmpfs over /mnt that only this process's mount namespace sees.
class LinuxMountTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!NamespaceProblem.empty())
            GTEST_SKIP() << "skipped: " << NamespaceProblem;
        if (::access("/dev/loop-control", F_OK) != 0)
            GTEST_SKIP() << "skipped: no loop devices (/dev/loop-control missing)";

        Require(MountTmpfs(Scratch, "size=64m"));
        scratchMounted_ = true;
        std::ofstream(Image).close();
        ASSERT_EQ(::truncate(Image, 16 << 20), 0) << std::strerror(errno);
        ASSERT_EQ(RunProgram({"mkfs.ext4", "-q", "-F", "-O", "metadata_csum_seed", "-L", Label, "-U", Uuid, Image}), 0)
            << "mkfs.ext4 failed";
        ASSERT_EQ(::mkdir(Ext4, 0755), 0);
        if (RunProgram({"mount", "-o", "loop", Image, Ext4}) != 0)
            GTEST_SKIP() << "skipped: cannot mount a loop device here";
        ASSERT_EQ(::mkdir(Bind, 0755), 0);
        ASSERT_EQ(::mount(Ext4, Bind, nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
        Require(MountTmpfs(Ram, "size=16m"));
        Require(MountTmpfs(Spaced, "size=8m"));
        Scan();
    }

    // Takes the drives afresh, as a program start does; through the given probe where there is one.
    void Scan(std::shared_ptr<drives::VolumeProbe> probe = nullptr)
    {
        letters_.clear();
        drives::LinuxDriveOptions options;
        options.Probe = std::move(probe);
        auto services = std::make_unique<drives::LinuxDriveServices>(std::move(options));
        services_ = services.get();
        drives::UseDriveServices(std::move(services));
        for (const drives::LinuxDrive& drive : services_->Drives())
            letters_[drive.Mount.Target] = drive.Letter;
    }

    void TearDown() override
    {
        drives::UseDriveServices(nullptr);
        // Lazy detaches, deepest first; the namespace would drop them at exit anyway.
        for (const char* target : {Nested, Spaced, Ram, Bind, Fat, Ext4})
            ::umount2(target, MNT_DETACH);
        if (scratchMounted_)
            ::umount2(Scratch, MNT_DETACH);
    }

    void Require(const std::string& problem) { ASSERT_TRUE(problem.empty()) << problem; }

    std::string Root(const char* target) { return std::string(1, letters_.at(target)) + ":\\"; }

    drives::LinuxDriveServices* services_ = nullptr;
    std::map<std::string, char> letters_;
    bool scratchMounted_ = false;
};

TEST_F(LinuxMountTest, Ext4ImageAnswersItsLabelSerialAndFigures)
{
    ASSERT_TRUE(letters_.contains(Ext4));
    DiscardOutput output;
    QueryDrive(std::string(1, letters_.at(Ext4)) + ":", output);
    ASSERT_TRUE(DriveReport.VolumeValid);
    EXPECT_EQ(DriveReport.VolumeLabelText, Label);
    EXPECT_EQ(DriveReport.SerialText, "305441741"); // 0x1234ABCD
    EXPECT_EQ(DriveReport.FileSystemText, "ext4");
    EXPECT_EQ(DriveReport.LongNameText, "使用可能");
    EXPECT_EQ(output.DriveType, "固定ディスク");

    struct statvfs expected {};
    ASSERT_EQ(::statvfs(Ext4, &expected), 0);
    EXPECT_EQ(DriveReport.TotalBytes, std::uint64_t{expected.f_blocks} * expected.f_frsize);
}

TEST_F(LinuxMountTest, FatImageIsNamedFatOrFat32ByItsClusterCount)
{
    std::ifstream fileSystems("/proc/filesystems");
    const std::string known((std::istreambuf_iterator<char>(fileSystems)), std::istreambuf_iterator<char>());
    if (known.find("\tvfat\n") == std::string::npos)
        GTEST_SKIP() << "skipped: this kernel has no vfat";
    std::ofstream(FatImage).close();
    ASSERT_EQ(::truncate(FatImage, 16 << 20), 0) << std::strerror(errno);
    ASSERT_EQ(RunProgram({"mkfs.vfat", "-F", "16", "-n", "USBDATA", "-i", "9C3E1A2B", FatImage}), 0);
    ASSERT_EQ(::mkdir(Fat, 0755), 0);
    ASSERT_EQ(RunProgram({"mount", "-o", "loop", FatImage, Fat}), 0);
    Scan();

    ASSERT_TRUE(letters_.contains(Fat));
    DiscardOutput output;
    QueryDrive(std::string(1, letters_.at(Fat)) + ":", output);
    ASSERT_TRUE(DriveReport.VolumeValid);
    EXPECT_EQ(DriveReport.VolumeLabelText, "USBDATA");
    EXPECT_EQ(DriveReport.SerialText, "-1673651669"); // volume ID 9C3E1A2B
    EXPECT_EQ(DriveReport.FileSystemText, "FAT");
    EXPECT_EQ(DriveReport.LongNameText, "使用可能"); // vfat keeps long names
}

TEST_F(LinuxMountTest, BindMountOfTheSameFileSystemIsOneDrive)
{
    EXPECT_TRUE(letters_.contains(Ext4));
    EXPECT_FALSE(letters_.contains(Bind));
    EXPECT_EQ(letters_.at("/"), 'C');
}

TEST_F(LinuxMountTest, TmpfsUnderMntIsARamDiskEvenWithASpaceInItsName)
{
    for (const auto& [target, size] : {std::pair{Ram, 16ull << 20}, std::pair{Spaced, 8ull << 20}}) {
        ASSERT_TRUE(letters_.contains(target)) << target;
        const std::string root = Root(target);
        EXPECT_EQ(drives::GetDriveTypeA(root), drives::DRIVE_RAMDISK) << target;
        std::uint64_t available = 0, total = 0, totalFree = 0;
        ASSERT_TRUE(drives::GetDiskFreeSpaceExA(root, available, total, totalFree)) << target;
        EXPECT_EQ(total, size) << target;
    }
}

TEST_F(LinuxMountTest, AMountGoneSinceTheScanIsUnreadable)
{
    // Unmounted: the path now shows the scratch tmpfs. Replaced: a new tmpfs sits at the place.
    struct Case {
        const char* Target;
        bool Replace;
    };
    for (const Case& c : {Case{Ram, false}, Case{Spaced, true}}) {
        const std::string root = Root(c.Target);
        ASSERT_EQ(::umount2(c.Target, 0), 0) << c.Target << ": " << std::strerror(errno);
        if (c.Replace)
            Require(MountTmpfs(c.Target, "size=4m"));

        std::array<char, 256> label{};
        std::array<char, 256> fileSystem{};
        std::uint32_t serial = 0, maxLength = 0, flags = 0;
        EXPECT_FALSE(drives::GetVolumeInformationA(root, label, serial, maxLength, flags, fileSystem)) << c.Target;
        std::uint64_t available = 0, total = 0, totalFree = 0;
        EXPECT_FALSE(drives::GetDiskFreeSpaceExA(root, available, total, totalFree)) << c.Target;
        std::uint32_t sectors = 0, bytes = 0, freeClusters = 0, clusters = 0;
        EXPECT_FALSE(drives::GetDiskFreeSpaceA(root, sectors, bytes, freeClusters, clusters)) << c.Target;
    }
}

TEST_F(LinuxMountTest, ALabelChangedSinceTheLastQueryShowsAtTheNext)
{
    const std::string drive = std::string(1, letters_.at(Ext4)) + ":";
    DiscardOutput output;
    QueryDrive(drive, output);
    ASSERT_EQ(DriveReport.VolumeLabelText, Label);

    const int fd = ::open(Ext4, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    std::array<char, FSLABEL_MAX> relabel{};
    std::strcpy(relabel.data(), "BACKUP");
    const int set = ::ioctl(fd, FS_IOC_SETFSLABEL, relabel.data());
    const int error = errno;
    ::close(fd);
    if (set != 0)
        GTEST_SKIP() << "skipped: FS_IOC_SETFSLABEL: " << std::strerror(error);

    QueryDrive(drive, output);
    ASSERT_TRUE(DriveReport.VolumeValid);
    EXPECT_EQ(DriveReport.VolumeLabelText, "BACKUP");

    // The chart's round asks the label at its look as well.
    std::strcpy(relabel.data(), "ARCHIVE");
    const int again = ::open(Ext4, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(again, 0) << std::strerror(errno);
    ASSERT_EQ(::ioctl(again, FS_IOC_SETFSLABEL, relabel.data()), 0) << std::strerror(errno);
    ::close(again);
    const drives::ReportRound round;
    QueryDrive(drive, output);
    ASSERT_TRUE(DriveReport.VolumeValid);
    EXPECT_EQ(DriveReport.VolumeLabelText, "ARCHIVE");
}

// tune2fs -U gives a mounted ext4 a new UUID through ext4's own request, which the kernel's
// generic answer, read at mount, does not show.
TEST_F(LinuxMountTest, AnExt4UuidChangedWhileMountedShowsAtTheNextQuery)
{
    const std::string drive = std::string(1, letters_.at(Ext4)) + ":";
    DiscardOutput output;
    QueryDrive(drive, output);
    ASSERT_EQ(DriveReport.SerialText, "305441741"); // 0x1234ABCD

    Ext4UuidRequest request{{sizeof request.Uuid, 0}, {0x24, 0x68, 0xac, 0xe0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
    const int fd = ::open(Ext4, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    const int set = ::ioctl(fd, Ext4SetUuid, &request);
    const int error = errno;
    ::close(fd);
    if (set != 0)
        GTEST_SKIP() << "skipped: EXT4_IOC_SETFSUUID: " << std::strerror(error);

    for (int query = 0; query < 2; ++query) {
        QueryDrive(drive, output);
        ASSERT_TRUE(DriveReport.VolumeValid);
        EXPECT_EQ(DriveReport.SerialText, "610839776") << "query " << query; // 0x2468ACE0
    }
}

// What a mount answers for good is asked once, and kept with that mount alone: a new RAM disk at
// the place of one already asked has a serial of its own.
TEST_F(LinuxMountTest, AnswersKeptForAMountAreNotAnotherMounts)
{
    const std::optional<std::uint32_t> first = GenericSerial(Ram);
    if (!first)
        GTEST_SKIP() << "skipped: this kernel gives tmpfs no UUID";
    std::array<char, 256> label{};
    std::array<char, 256> fileSystem{};
    std::uint32_t serial = 0, maxLength = 0, flags = 0;
    for (int query = 0; query < 2; ++query) {
        ASSERT_TRUE(drives::GetVolumeInformationA(Root(Ram), label, serial, maxLength, flags, fileSystem));
        EXPECT_EQ(serial, *first) << "query " << query;
        EXPECT_STREQ(label.data(), "");
    }

    ASSERT_EQ(::umount2(Ram, 0), 0) << std::strerror(errno);
    Require(MountTmpfs(Ram, "size=4m"));
    const std::optional<std::uint32_t> second = GenericSerial(Ram);
    ASSERT_TRUE(second);
    ASSERT_NE(*second, *first) << "two RAM disks drew the same UUID";
    Scan();
    ASSERT_TRUE(drives::GetVolumeInformationA(Root(Ram), label, serial, maxLength, flags, fileSystem));
    EXPECT_EQ(serial, *second);
}

// The same file system bound again at the same place: device, root inode and birth time all match
// what the scan saw, and the freed table ID may well be given again; only the mount differs.
TEST_F(LinuxMountTest, TheSameFileSystemMountedAgainAtThePlaceIsAnotherMount)
{
    const std::string root = Root(Ext4);
    std::uint64_t available = 0, total = 0, totalFree = 0;
    ASSERT_TRUE(drives::GetDiskFreeSpaceExA(root, available, total, totalFree));
    ASSERT_EQ(::umount2(Ext4, 0), 0) << std::strerror(errno);
    ASSERT_EQ(::mount(Bind, Ext4, nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);

    EXPECT_FALSE(drives::GetDiskFreeSpaceExA(root, available, total, totalFree));
    std::array<char, 256> label{};
    std::array<char, 256> fileSystem{};
    std::uint32_t serial = 0, maxLength = 0, flags = 0;
    EXPECT_FALSE(drives::GetVolumeInformationA(root, label, serial, maxLength, flags, fileSystem));
}

// The round's looks by path, and why each answer they give still comes from the mount the scan saw:
// taken again and again, a RAM disk answers by path with its own figures; the same RAM disk
// mounted again at its place between the looks and the round's check of the mount table (the
// look then cannot tell it, the file system being the same) sends the report to the checked
// probe, which finds another mount; and a path that leads to another file system without any
// change of the table (a directory above the mount renamed, the path made again) is not taken.
TEST_F(LinuxMountTest, ARoundAnswersByPathOnlyWhileThePathLeadsToTheMountTheScanSaw)
{
    if (!GenericSerial(Ram))
        GTEST_SKIP() << "skipped: this kernel gives tmpfs no UUID, so its questions never settle";
    ASSERT_EQ(::mkdir(Nest, 0755), 0) << std::strerror(errno);
    ASSERT_EQ(::mkdir(Nested, 0755), 0) << std::strerror(errno);
    ASSERT_EQ(::mount("tmpfs", Nested, "tmpfs", 0, "size=2m"), 0) << std::strerror(errno);
    auto probe = std::make_shared<InterruptedProbe>();
    Scan(probe);
    ASSERT_GT(letters_.at(Ram), 'C');
    std::uint64_t available = 0, total = 0, totalFree = 0;
    const auto space = [&](const char* target) {
        return drives::GetDiskFreeSpaceExA(Root(target), available, total, totalFree);
    };
    // The first report of each settles what its file system answers for good.
    for (const char* target : {Ram, Spaced, Nested})
        ASSERT_TRUE(space(target)) << target;

    {
        const drives::ReportRound round;
        for (const char* target : {Ext4, Ram, Spaced, Nested})
            EXPECT_EQ(std::count(probe->Answered.begin(), probe->Answered.end(), target), 1) << target;
        for (const auto& [target, size] : {std::pair{Ram, 16ull << 20}, std::pair{Spaced, 8ull << 20}}) {
            ASSERT_TRUE(space(target)) << target;
            EXPECT_EQ(total, size) << target;
        }
    }

    constexpr const char* Keep = "/mnt/keep";
    ASSERT_EQ(::mkdir(Keep, 0755), 0) << std::strerror(errno);
    probe->AfterLook = [&](const std::string&) {
        ASSERT_EQ(::mount(Ram, Keep, nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
        ASSERT_EQ(::umount2(Ram, 0), 0) << std::strerror(errno);
        ASSERT_EQ(::mount(Keep, Ram, nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
    };
    {
        const drives::ReportRound round;
        EXPECT_FALSE(space(Ram));
        EXPECT_TRUE(space(Spaced));
        EXPECT_EQ(total, 8ull << 20);
    }
    ::umount2(Ram, MNT_DETACH);
    ::umount2(Keep, MNT_DETACH);

    Scan(probe);
    ASSERT_TRUE(space(Nested));
    ASSERT_EQ(::rename(Nest, "/mnt/nest-moved"), 0) << std::strerror(errno);
    ASSERT_EQ(::mkdir(Nest, 0755), 0);
    ASSERT_EQ(::mkdir(Nested, 0755), 0);
    probe->Answered.clear();
    const drives::ReportRound round;
    EXPECT_EQ(std::count(probe->Answered.begin(), probe->Answered.end(), Nested), 0);
    EXPECT_FALSE(space(Nested));
    ::umount2("/mnt/nest-moved/disk", MNT_DETACH);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // A private mount namespace of this process: nothing mounted by the tests reaches the machine.
    NamespaceProblem = testsupport::EnterPrivateMountNamespace();
    return RUN_ALL_TESTS();
}
