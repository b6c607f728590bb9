// Real file systems with odd mount points, mounted in a private mount namespace so nothing leaks
// to the machine: a mount point with a newline in its name, and more mounts than drive letters.
// Needs root; says so and skips where it cannot run.
#include "platform/drives/linux/LinuxDriveServices.h"

#include "tests/support/PrivateMountNamespace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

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

// A container host of 10,000 mounts: container shm mounts, pod secrets and a rootless engine's
// store under the folders the engines keep them in, 3,000 bind mounts of one folder, and more RAM
// disks than letters. The drives and the list of those left out are what the rules make of it:
// no plumbing anywhere, the bind mounts in their file system's drive, the machine's own drives
// kept, and the RAM disks that find no letter listed in mount order.
TEST_F(OddMounts, TenThousandMountsOfAContainerHostGiveTheDrivesTheRulesMake)
{
    namespace fs = std::filesystem;
    drives::LinuxDriveServices before;
    const std::vector<drives::LinuxDrive> machine = before.Drives();

    // Where the engines keep their mounts, on a RAM disk of this namespace only.
    ASSERT_EQ(mount("driveusage-odd", "/var/lib", "tmpfs", 0, "size=64m"), 0) << std::strerror(errno);
    const auto mountOne = [](const fs::path& place, const char* options) {
        fs::create_directories(place);
        return mount("driveusage-odd", place.c_str(), "tmpfs", 0, options) == 0;
    };
    int made = 0;
    for (int i = 0; i < 3000; ++i, ++made)
        ASSERT_TRUE(mountOne("/var/lib/docker/containers/" + std::to_string(i) + "/mounts/shm", "size=64k"))
            << std::strerror(errno);
    for (int i = 0; i < 2000; ++i, ++made)
        ASSERT_TRUE(
            mountOne("/var/lib/kubelet/pods/" + std::to_string(i) + "/volumes/kubernetes.io~secret/token", "size=16k"))
            << std::strerror(errno);
    for (int i = 0; i < 1940; ++i, ++made)
        ASSERT_TRUE(mountOne("/var/lib/containers/storage/overlay-containers/" + std::to_string(i) + "/userdata/shm",
                             "size=64k"))
            << std::strerror(errno);
    const fs::path shared = Folder / "shared";
    fs::create_directories(shared / "data");
    for (int i = 0; i < 3000; ++i, ++made) {
        const fs::path place = Folder / "binds" / std::to_string(i);
        fs::create_directories(place);
        ASSERT_EQ(mount((shared / "data").c_str(), place.c_str(), nullptr, MS_BIND, nullptr), 0)
            << std::strerror(errno);
    }
    std::vector<std::string> ramDisks;
    for (int i = 0; i < 60; ++i, ++made) {
        ramDisks.push_back((Folder / ("ram" + std::to_string(i))).string());
        ASSERT_TRUE(mountOne(ramDisks.back(), "size=1m")) << std::strerror(errno);
    }
    ASSERT_EQ(made, 10000);

    drives::LinuxDriveServices services;
    const auto& listed = services.Drives();
    const std::vector<std::string> leftOut = services.GetFileSystemsLeftOut();
    std::set<std::string> places;
    for (const drives::LinuxDrive& drive : listed)
        places.insert(drive.Mount.Target);
    places.insert(leftOut.begin(), leftOut.end());
    for (const std::string& place : places) {
        for (const char* plumbing : {"/var/lib/docker/", "/var/lib/kubelet/", "/var/lib/containers/"})
            EXPECT_FALSE(place.starts_with(plumbing)) << place;
        EXPECT_FALSE(place.starts_with((Folder / "binds").string())) << place;
    }
    // Every drive the machine had, bar the RAM disks, keeps its place among the drives.
    for (const drives::LinuxDrive& drive : machine) {
        if (drive.Type == drives::DRIVE_RAMDISK)
            continue;
        const auto found = std::find_if(listed.begin(), listed.end(), [&](const drives::LinuxDrive& d) {
            return d.Mount.Target == drive.Mount.Target;
        });
        EXPECT_NE(found, listed.end()) << drive.Mount.Target;
    }
    ASSERT_EQ(listed.size(), 24u);
    EXPECT_EQ(listed.back().Letter, 'Z');
    // Each RAM disk once, a drive or left out; those with letters come first in mount order.
    std::vector<std::string> ours;
    for (const std::string& place : ramDisks) {
        const bool drive = std::any_of(listed.begin(), listed.end(),
                                       [&](const drives::LinuxDrive& d) { return d.Mount.Target == place; });
        const bool left = std::count(leftOut.begin(), leftOut.end(), place) == 1;
        EXPECT_NE(drive, left) << place;
        if (left)
            ours.push_back(place);
    }
    ASSERT_FALSE(ours.empty());
    const auto firstLeft = std::find(ramDisks.begin(), ramDisks.end(), ours.front());
    EXPECT_EQ(std::vector<std::string>(firstLeft, ramDisks.end()), ours);
    // The left-out list holds nothing but RAM disks and the machine's own, in mount order.
    std::vector<std::string> ramLeftOut;
    std::copy_if(leftOut.begin(), leftOut.end(), std::back_inserter(ramLeftOut),
                 [&](const std::string& place) { return place.starts_with(Folder.string()); });
    EXPECT_EQ(ramLeftOut, ours);
    umount2("/var/lib", MNT_DETACH);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // A private mount namespace of this process: nothing mounted by the tests reaches the machine.
    NamespaceProblem = testsupport::EnterPrivateMountNamespace();
    return RUN_ALL_TESTS();
}
