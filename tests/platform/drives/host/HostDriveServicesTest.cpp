/*
 * Checks drive letters, types, volume details, free space and mount points against a fake kernel
 * and a mount table written to a temporary file. HostDriveServices scans that table, asks the fake
 * about its mounts, and sends later probes from worker threads. The fixture keeps a share of the
 * fake, so a test can change its figures, hang a mount and count the probes sent. A test that
 * hangs a mount has to release it before it ends, because TearDown waits for running probes.
 */
#include "platform/drives/host/HostDriveServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace drives {
namespace {

// A kernel that answers from a table, and can be made to hang on one mount until released.
class FakeProbe final : public VolumeProbe {
public:
    // Tests write this map without taking the lock Probe holds when it reads it, so change it only
    // while no probe is running.
    std::map<std::string, VolumeFacts> Volumes; // by target; a missing target is unreadable
    std::map<std::string, DeviceFacts> Devices;

    DeviceFacts Device(const MountEntry& mount) override
    {
        const auto found = Devices.find(mount.Target);
        return found == Devices.end() ? DeviceFacts{} : found->second;
    }

    // Books the call first, then sleeps while the target is stuck, and looks up the answer last. A
    // hung call therefore shows in Calls and Expected at once, and after Release it gives whatever
    // Volumes holds at that moment.
    std::optional<VolumeFacts> Probe(const MountEntry& mount, const std::optional<MountIdentity>& expected,
                                     ProbeDepth) override
    {
        // Counts on the thread itself: a thread made for one probe never gets past one.
        thread_local int probesOnThisThread = 0;
        ++probesOnThisThread;
        std::unique_lock lock(mutex_);
        ++calls_[mount.Target];
        mostOnOneThread_ = std::max(mostOnOneThread_, probesOnThisThread);
        expected_[mount.Target] = expected;
        ++running_;
        // Wakes WaitForCalls now; a hung call would otherwise go unnoticed until its release.
        changed_.notify_all();
        // The wait gives up the mutex while it sleeps, so probes of other mounts, Calls and
        // Release still get through.
        changed_.wait(lock, [&] { return !stuck_.contains(mount.Target); });
        --running_;
        changed_.notify_all();
        // The lock is held until the result has been copied, so a test returning from
        // WaitUntilIdle can change Volumes without racing this lookup.
        const auto found = Volumes.find(mount.Target);
        if (found == Volumes.end())
            return std::nullopt;
        return found->second;
    }

    void Hang(const std::string& target)
    {
        std::lock_guard lock(mutex_);
        stuck_.insert(target);
    }

    void Release(const std::string& target)
    {
        std::lock_guard lock(mutex_);
        stuck_.erase(target);
        // Wakes all waiters, because threads with different conditions sleep on changed_ and a
        // single one woken might not be the stuck probe.
        changed_.notify_all();
    }

    // Returns once no probe thread is inside the fake any more.
    void WaitUntilIdle()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return running_ == 0; });
    }

    // Returns once target has been probed at least count times.
    void WaitForCalls(const std::string& target, int count)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return calls_[target] >= count; });
    }

    int Calls(const std::string& target)
    {
        std::lock_guard lock(mutex_);
        return calls_[target];
    }

    // The most probes that one thread has run.
    int MostOnOneThread()
    {
        std::lock_guard lock(mutex_);
        return mostOnOneThread_;
    }

    // Empty both for a target that was not probed and for one whose latest probe carried no
    // identity.
    std::optional<MountIdentity> Expected(const std::string& target)
    {
        std::lock_guard lock(mutex_);
        return expected_[target];
    }

private:
    // Guards the private fields below, but not a test's direct access to Volumes and Devices.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<std::string> stuck_;
    std::map<std::string, int> calls_;
    int mostOnOneThread_ = 0;
    std::map<std::string, std::optional<MountIdentity>> expected_;
    int running_ = 0;
};

// Fills BlocksFree and BlocksAvailable with the same figure, so tests built on it cannot tell the
// two apart. In SetUp, mountId repeats the first column of the mount's table line, such as 40 for
// /media/stick.
VolumeFacts Facts(std::uint64_t fragment, std::uint64_t blocks, std::uint64_t available, std::string label = "",
                  std::uint32_t serial = 0, std::uint64_t mountId = 0)
{
    VolumeFacts facts;
    facts.Identity.MountId = mountId;
    facts.Space.FragmentSize = fragment;
    facts.Space.Blocks = blocks;
    facts.Space.BlocksFree = available;
    facts.Space.BlocksAvailable = available;
    facts.Label = std::move(label);
    facts.Serial = serial;
    return facts;
}

class HostDriveServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mountInfo_ = ::testing::TempDir() + "host-drive-services.mountinfo";
        // The temporary stream closes at the end of the statement, so the table is written out
        // before a service opens it. Five mounts are listed, but /mnt/empty gets zero blocks below
        // and earns no letter, which leaves C: to F:.
        std::ofstream(mountInfo_) << "27 1 254:0 / / rw - ext4 /dev/vda rw\n"
                                     "40 27 8:17 / /media/stick rw - vfat /dev/sdb1 rw\n"
                                     "41 27 0:50 / /net/projects rw - nfs4 server:/projects rw\n"
                                     "42 27 0:51 / /mnt/empty rw - fuse.empty empty rw\n"
                                     "43 27 0:52 / /mnt/gone rw - ext4 /dev/sdc1 rw\n";
        probe_ = std::make_shared<FakeProbe>();
        probe_->Volumes["/"] = Facts(4096, 66053021, 20830000, "", 0, 27);
        probe_->Volumes["/media/stick"] = Facts(4096, 65525, 1000, "STICK", 0x9C3E1A2B, 40);
        probe_->Volumes["/net/projects"] = Facts(1024, 1000, 500, "", 0, 41);
        probe_->Volumes["/mnt/empty"] = Facts(4096, 0, 0, "", 0, 42);
        probe_->Volumes["/mnt/gone"] = Facts(4096, 100, 50, "", 0, 43);
        DeviceFacts stick;
        stick.BlockDevice = stick.Removable = true;
        // Equal to the fragment size of /media/stick, which makes one sector per cluster: 4096 /
        // 4096 = 1.
        stick.LogicalBlockSize = 4096;
        probe_->Devices["/media/stick"] = stick;
        DeviceFacts disk;
        disk.BlockDevice = true;
        // Not removable, hence DRIVE_FIXED for C: and F:. /net/projects gets no entry, so its
        // remote type has to come from elsewhere.
        probe_->Devices["/"] = disk;
        probe_->Devices["/mnt/gone"] = disk;
    }

    // A mount left hung would block here for good. Between Hang and Release use EXPECT, since a
    // failed ASSERT would leave the test before the release.
    void TearDown() override
    {
        probe_->WaitUntilIdle();
        std::remove(mountInfo_.c_str());
    }

    // The full wait, so that a healthy mount asked beside a stuck one cannot miss it on a slow
    // machine; nothing asserts how long anything took.
    HostDriveServices Services() { return HostDriveServices(HostDriveOptions{mountInfo_, probe_}); }

    std::string mountInfo_;
    std::shared_ptr<FakeProbe> probe_;
};

struct Volume {
    bool Read = false;
    std::string Label;
    std::uint32_t Serial = 0;
    std::uint32_t MaxLength = 0;
    std::string FileSystem;
};

// The buffers start zeroed, so the strings read from them are terminated even if the call fails
// without writing.
Volume ReadVolume(DriveServices& services, std::string_view root)
{
    std::array<char, 256> label{};
    std::array<char, 256> fileSystem{};
    Volume volume;
    std::uint32_t flags = 0;
    volume.Read = services.GetVolumeInformationA(root, label, volume.Serial, volume.MaxLength, flags, fileSystem);
    volume.Label = label.data();
    volume.FileSystem = fileSystem.data();
    return volume;
}

TEST_F(HostDriveServicesTest, ScanGivesLettersTypesAndDropsEmptyFileSystems)
{
    auto services = Services();
    // Bit 0 is A:, so C: to F: are bits 2 to 5: 4 + 8 + 16 + 32 = 60.
    EXPECT_EQ(services.GetLogicalDrives(), 0b111100u); // C: to F:
    // Index 3 is F:, because the dropped /mnt/empty leaves no gap in the letters.
    EXPECT_EQ(services.Drives()[3].Mount.Target, "/mnt/gone");
    EXPECT_EQ(services.GetDriveTypeA("C:\\"), DRIVE_FIXED);
    EXPECT_EQ(services.GetDriveTypeA("D:\\"), DRIVE_REMOVABLE);
    EXPECT_EQ(services.GetDriveTypeA("E:\\"), DRIVE_REMOTE);
    EXPECT_EQ(services.GetDriveTypeA("F:\\"), DRIVE_FIXED);
    EXPECT_EQ(services.GetDriveTypeA("H:\\"), DRIVE_NO_ROOT_DIR);
    EXPECT_EQ(services.GetDriveTypeA("C:"), DRIVE_NO_ROOT_DIR);
}

TEST_F(HostDriveServicesTest, AnswersFromTheFiguresOfTheMount)
{
    auto services = Services();
    const Volume stick = ReadVolume(services, "D:\\");
    ASSERT_TRUE(stick.Read);
    EXPECT_EQ(stick.Label, "STICK");
    EXPECT_EQ(stick.Serial, 0x9C3E1A2Bu);
    EXPECT_EQ(stick.MaxLength, 255u);
    // The table says only vfat; 65525 clusters is the smallest count that makes a FAT volume
    // FAT32.
    EXPECT_EQ(stick.FileSystem, "FAT32");

    std::uint32_t sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
    ASSERT_TRUE(services.GetDiskFreeSpaceA("D:\\", sectorsPerCluster, bytesPerSector, freeClusters, totalClusters));
    EXPECT_EQ(sectorsPerCluster, 1u);
    EXPECT_EQ(bytesPerSector, 4096u);
    EXPECT_EQ(totalClusters, 65525u);

    std::uint64_t available = 0, total = 0, totalFree = 0;
    ASSERT_TRUE(services.GetDiskFreeSpaceExA("C:\\", available, total, totalFree));
    // 66053021 blocks of 4096 bytes are 270553174016 bytes; the 20830000 available blocks give
    // 85319680000 in the same way.
    EXPECT_EQ(total, 270553174016u);
    EXPECT_EQ(available, 85319680000u);

    EXPECT_FALSE(ReadVolume(services, "H:\\").Read);
    EXPECT_FALSE(services.GetDiskFreeSpaceExA("H:\\", available, total, totalFree));
}

TEST_F(HostDriveServicesTest, LaterProbesCheckAgainstTheIdentitySeenAtTheScan)
{
    auto services = Services();
    services.GetLogicalDrives();
    ASSERT_FALSE(probe_->Expected("/media/stick").has_value()); // the scan itself knows only the table's ID

    probe_->Volumes["/media/stick"].Identity.MountId = 99; // what a later sighting would see
    ReadVolume(services, "D:\\");
    const auto expected = probe_->Expected("/media/stick");
    ASSERT_TRUE(expected.has_value());
    // 40 is the ID the scan's probe returned, so the query passed on what the scan remembered.
    EXPECT_EQ(expected->MountId, 40u);
}

TEST_F(HostDriveServicesTest, AVanishedMountIsUnreadable)
{
    auto services = Services();
    services.GetLogicalDrives();
    probe_->Volumes.erase("/mnt/gone");
    EXPECT_FALSE(ReadVolume(services, "F:\\").Read);
    EXPECT_EQ(services.GetDriveTypeA("F:\\"), DRIVE_FIXED); // the letter stays
}

// A volume query leaves its answer for one free-space query of each kind on the same drive. Asking
// a kind twice, or reading another drive's volume in between, costs new probes.
TEST_F(HostDriveServicesTest, OneProbeServesTheVolumeAndSpaceQueriesOfOneDriveReport)
{
    constexpr auto Long = std::chrono::hours(1);
    constexpr auto None = std::chrono::milliseconds(0);
    // V: volume, S: free space, X: free space in bytes; each step names its drive.
    const struct {
        std::vector<std::string> Steps;
        std::chrono::milliseconds ShareFor;
        int ProbesOfC;
    } cases[] = {
        {{"C:V", "C:S", "C:X"}, Long, 1},
        {{"C:V", "C:S", "C:X", "C:X"}, Long, 2},
        {{"C:V", "C:S", "C:S"}, Long, 2},
        {{"C:V", "C:V", "C:X"}, Long, 2},
        {{"C:S", "C:X"}, Long, 2},
        {{"C:V", "D:V", "C:S", "C:X"}, Long, 3},
        {{"C:V", "C:S", "C:X"}, None, 3},
    };
    for (const auto& c : cases) {
        HostDriveServices services(HostDriveOptions{mountInfo_, probe_, std::chrono::milliseconds(2000), c.ShareFor});
        services.GetLogicalDrives();
        // The cases share one fake whose counts run on, so the probes up to and including this
        // scan are taken off.
        const int scanProbes = probe_->Calls("/");
        for (const std::string& step : c.Steps) {
            const std::string root = step.substr(0, 2) + "\\";
            std::uint32_t sectors = 0, bytes = 0, freeClusters = 0, clusters = 0;
            std::uint64_t available = 0, total = 0, totalFree = 0;
            if (step[2] == 'V')
                EXPECT_TRUE(ReadVolume(services, root).Read);
            else if (step[2] == 'S')
                EXPECT_TRUE(services.GetDiskFreeSpaceA(root, sectors, bytes, freeClusters, clusters));
            else
                EXPECT_TRUE(services.GetDiskFreeSpaceExA(root, available, total, totalFree));
        }
        // For C:V, C:S, C:X, C:X the volume query probes once, S and the first X take that answer,
        // and the second X probes again, giving 2. With C:S, C:X there is no volume answer to
        // share, so each probes.
        EXPECT_EQ(probe_->Calls("/") - scanProbes, c.ProbesOfC) << ::testing::PrintToString(c.Steps);
    }
}

TEST_F(HostDriveServicesTest, ProbesReuseTheWorkerThreads)
{
    auto services = Services();
    for (int paint = 0; paint < 3; ++paint) {
        ASSERT_TRUE(ReadVolume(services, "C:\\").Read);
        std::uint64_t available = 0, total = 0, totalFree = 0;
        ASSERT_TRUE(services.GetDiskFreeSpaceExA("D:\\", available, total, totalFree));
    }
    // A thread made for each probe would never run a second one.
    EXPECT_GE(probe_->MostOnOneThread(), 2);
}

TEST_F(HostDriveServicesTest, AStuckMountAnswersUnreadableAndGetsNoSecondThread)
{
    auto services = Services();
    // Reads once while healthy, so E: has its letter before the hang and callsBefore covers the
    // scan as well.
    ASSERT_TRUE(ReadVolume(services, "E:\\").Read);
    const int callsBefore = probe_->Calls("/net/projects");

    probe_->Hang("/net/projects");
    // This query sends the one probe that gets stuck and gives up after the bounded wait; the two
    // after it find the mount busy and send none.
    EXPECT_FALSE(ReadVolume(services, "E:\\").Read);
    std::uint64_t available = 0, total = 0, totalFree = 0;
    EXPECT_FALSE(services.GetDiskFreeSpaceExA("E:\\", available, total, totalFree));
    EXPECT_FALSE(ReadVolume(services, "E:\\").Read);
    // The probe is counted on the worker's thread, so wait for the count before comparing; the
    // next line then shows that it went no higher.
    probe_->WaitForCalls("/net/projects", callsBefore + 1);
    EXPECT_EQ(probe_->Calls("/net/projects"), callsBefore + 1);
    // The stuck worker holds up nobody else.
    EXPECT_TRUE(ReadVolume(services, "C:\\").Read);
    EXPECT_TRUE(services.GetDiskFreeSpaceExA("D:\\", available, total, totalFree));

    probe_->Release("/net/projects");
    probe_->WaitUntilIdle();
    Volume volume;
    // The released worker may not have handed back its late answer yet; until then the mount is busy.
    while (!(volume = ReadVolume(services, "E:\\")).Read)
        std::this_thread::yield();
    EXPECT_EQ(volume.FileSystem, "nfs4");
    // The hung probe is one call and the successful read needs another, since the late answer does
    // not serve a later query.
    EXPECT_GE(probe_->Calls("/net/projects"), callsBefore + 2);
}

TEST_F(HostDriveServicesTest, AMountStuckAtTheScanStaysADriveAndIsNotAskedAgainWhileStuck)
{
    // Hung before the service exists, so the scan itself meets both stuck mounts.
    probe_->Hang("/net/projects");
    probe_->Hang("/mnt/gone");
    auto services = Services();
    // /mnt/empty, asked after the stuck /net/projects, still answers and is dropped as empty.
    EXPECT_EQ(services.GetLogicalDrives(), 0b111100u);
    // E: and F: have letters but no figures: a mount is dropped for answering zero blocks, not for
    // giving no answer.
    EXPECT_FALSE(ReadVolume(services, "E:\\").Read);
    EXPECT_FALSE(ReadVolume(services, "F:\\").Read);
    EXPECT_TRUE(ReadVolume(services, "D:\\").Read);
    EXPECT_EQ(probe_->Calls("/net/projects"), 1);
    EXPECT_EQ(probe_->Calls("/mnt/gone"), 1);
    probe_->Release("/net/projects");
    probe_->Release("/mnt/gone");
}

TEST_F(HostDriveServicesTest, GoingAwayDoesNotWaitForAStuckMount)
{
    // A short wait: nothing healthy is asked here.
    auto services =
        std::make_unique<HostDriveServices>(HostDriveOptions{mountInfo_, probe_, std::chrono::milliseconds(300)});
    services->GetLogicalDrives();
    probe_->Hang("/net/projects");
    EXPECT_FALSE(ReadVolume(*services, "E:\\").Read);

    // Joining the stuck worker would block until the mount is released, which happens only below;
    // the bound only keeps a failure from hanging the test run.
    auto destroyed = std::async(std::launch::async, [&] { services.reset(); });
    // Kept in a variable and asserted last, so Release runs even when the destructor is blocked.
    const bool returned = destroyed.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    probe_->Release("/net/projects");
    // The lambda refers to the local services, so it must finish before the function returns.
    destroyed.wait();
    EXPECT_TRUE(returned);
}

struct MountPointCase {
    const char* What;
    std::string MountInfo;
    std::vector<std::string> MountPoints; // C:, D:, ... in letter order
};

TEST_F(HostDriveServicesTest, MountPointIsTheOneThatStandsForTheDrive)
{
    // Table lines start with mount ID, parent ID, device, root within the device and mount point.
    // Octal escapes stand for odd bytes: \040 is a space, \012 a newline and \011 a tab. EF BF BD
    // is the UTF-8 replacement character, so the byte E9 and the tab after "caf" turn into two of
    // them.
    const MountPointCase cases[] = {
        {"a bind of a folder of / stays with C:",
         "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
         "2 1 8:1 /var/www /home/web rw - ext4 /dev/sda1 rw\n",
         {"/"}},
        {"/ wins even over a mount of the device's root",
         "1 0 0:45 /@ / rw - btrfs /dev/sda1 rw\n"
         "2 1 0:45 / /mnt/top rw - btrfs /dev/sda1 rw\n",
         {"/"}},
        {"subvolumes: the mount of the device's root",
         "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
         "2 1 0:46 /@home /home rw - btrfs /dev/sdb1 rw\n"
         "3 1 0:46 / /mnt/pool rw - btrfs /dev/sdb1 rw\n"
         "4 1 0:46 /@data /srv/data rw - btrfs /dev/sdb1 rw\n",
         {"/", "/mnt/pool"}},
        {"subvolumes without the root mount: the shorter path",
         "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
         "2 1 0:46 /@a /srv/longer/path rw - btrfs /dev/sdb1 rw\n"
         "3 1 0:46 /@b /srv/b rw - btrfs /dev/sdb1 rw\n",
         {"/", "/srv/b"}},
        {"a device bound whole to a second place: the shorter path",
         "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
         "2 1 8:17 / /media/user/USB\\040STICK rw - vfat /dev/sdb1 rw\n"
         "3 1 8:17 / /mnt/usb rw - vfat /dev/sdb1 rw\n",
         {"/", "/mnt/usb"}},
        {"two shares of one server stay two drives",
         "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
         "2 1 0:50 / /net/projects rw - nfs4 nas:/export/projects rw\n"
         "3 1 0:50 / /net/music rw - nfs4 nas:/export/music rw\n",
         {"/", "/net/projects", "/net/music"}},
        {"a space, a newline and bytes that are not UTF-8 show on one line",
         "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
         "2 1 0:40 / /mnt/My\\040Disk rw - tmpfs tmpfs rw\n"
         "3 1 0:41 / /mnt/new\\012line rw - tmpfs tmpfs rw\n"
         "4 1 0:42 / /mnt/caf\xE9\\011 rw - tmpfs tmpfs rw\n",
         {"/", "/mnt/My Disk", "/mnt/new\xEF\xBF\xBDline", "/mnt/caf\xEF\xBF\xBD\xEF\xBF\xBD"}},
    };
    // A table of its own: the other tests of this fixture, and other builds, may be reading theirs
    // at the same time.
    const std::string mountInfo = ::testing::TempDir() + "mount-point-cases-" + std::to_string(getpid()) + ".mountinfo";
    for (const MountPointCase& c : cases) {
        SCOPED_TRACE(c.What);
        std::ofstream(mountInfo, std::ios::binary | std::ios::trunc) << c.MountInfo;
        // This fake has no volumes, so each mount is unreadable yet keeps its letter, and the
        // choice of mount point rests on the table alone.
        HostDriveServices services(HostDriveOptions{mountInfo, std::make_shared<FakeProbe>()});
        std::vector<std::string> mountPoints;
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            const std::string mountPoint = services.GetDriveMountPoint(std::string(1, letter) + ":\\");
            // An empty mount point must go with a clear bit, and the reverse; for C: the bit is 1
            // << 2 = 4.
            EXPECT_EQ(mountPoint.empty(), !(services.GetLogicalDrives() & (1u << (letter - 'A')))) << letter;
            if (!mountPoint.empty())
                mountPoints.push_back(mountPoint);
        }
        EXPECT_EQ(mountPoints, c.MountPoints);
        EXPECT_EQ(services.GetDriveMountPoint("C:"), "");
    }
    std::remove(mountInfo.c_str());
}

} // namespace
} // namespace drives
