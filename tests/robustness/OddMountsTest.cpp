// Real file systems with odd mount points, mounted in a private mount namespace so nothing leaks
// to the machine: a mount point with a newline in its name, and more mounts than drive letters.
// Needs root; says so and skips where it cannot run.
#include "platform/drives/linux/LinuxDriveServices.h"

#include "tests/support/PrivateMountNamespace.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include <sys/mount.h>
#include <unistd.h>

namespace {

std::string NamespaceProblem;

class OddMounts : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!NamespaceProblem.empty())
            GTEST_SKIP() << "skipped: " << NamespaceProblem;
        char folder[] = "/tmp/driveusage-odd-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        Folder = folder;
        // One RAM disk holds every other mount point, so the machine keeps no trace of them.
        ASSERT_EQ(mount("driveusage-odd", Folder.c_str(), "tmpfs", 0, "size=1m"), 0) << std::strerror(errno);
    }

    void TearDown() override
    {
        if (Folder.empty())
            return;
        umount2(Folder.c_str(), MNT_DETACH);
        std::filesystem::remove(Folder);
    }

    void MountRamDisk(const std::filesystem::path& place, const char* size)
    {
        std::filesystem::create_directories(place);
        ASSERT_EQ(mount("driveusage-odd", place.c_str(), "tmpfs", 0, size), 0) << std::strerror(errno);
    }

    std::filesystem::path Folder;
};

TEST_F(OddMounts, AMountPointWithANewlineIsADriveWithItsOwnFigures)
{
    const std::filesystem::path place = Folder / "new\nline";
    MountRamDisk(place, "size=4m");

    drives::LinuxDriveServices services;
    const drives::LinuxDrive* found = nullptr;
    for (const drives::LinuxDrive& drive : services.Drives())
        if (drive.Mount.Target == place.string())
            found = &drive;
    ASSERT_NE(found, nullptr) << "the mount was not listed";

    const std::string root = std::string(1, found->Letter) + ":\\";
    std::array<char, 256> label{};
    std::array<char, 256> fileSystem{};
    std::uint32_t serial = 0, maxLength = 0, flags = 0;
    EXPECT_TRUE(services.GetVolumeInformationA(root, label, serial, maxLength, flags, fileSystem));
    EXPECT_STREQ(fileSystem.data(), "tmpfs");
    EXPECT_EQ(services.GetDriveTypeA(root), drives::DRIVE_RAMDISK);
    std::uint64_t available = 0, total = 0, free = 0;
    ASSERT_TRUE(services.GetDiskFreeSpaceExA(root, available, total, free));
    EXPECT_EQ(total, 4u << 20);
}

TEST_F(OddMounts, MoreMountsThanLettersEndAtZAndEveryListedDriveAnswers)
{
    for (int i = 0; i < 30; ++i)
        MountRamDisk(Folder / ("disk" + std::to_string(i)), "size=1m");

    drives::LinuxDriveServices services;
    const auto& listed = services.Drives();
    ASSERT_EQ(listed.size(), 24u);
    EXPECT_EQ(listed.front().Letter, 'C');
    EXPECT_EQ(listed.back().Letter, 'Z');
    for (const drives::LinuxDrive& drive : listed) {
        const std::string root = std::string(1, drive.Letter) + ":\\";
        std::uint64_t available = 0, total = 0, free = 0;
        EXPECT_TRUE(services.GetDiskFreeSpaceExA(root, available, total, free)) << drive.Mount.Target;
        EXPECT_LE(available, total) << drive.Mount.Target;
    }
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // A private mount namespace of this process: nothing mounted by the tests reaches the machine.
    NamespaceProblem = testsupport::EnterPrivateMountNamespace();
    return RUN_ALL_TESTS();
}
