#include "platform/drives/linux/LinuxDriveServices.h"
#include "tests/platform/drives/ManualProbeClock.h"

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
    std::map<std::string, VolumeFacts> Volumes; // by target; a missing target is unreadable
    std::map<std::string, DeviceFacts> Devices;

    DeviceFacts Device(const MountEntry& mount) override
    {
        const auto found = Devices.find(mount.Target);
        return found == Devices.end() ? DeviceFacts{} : found->second;
    }

    std::optional<VolumeFacts> Probe(const MountEntry& mount, const std::optional<MountIdentity>& expected,
                                     ProbeDepth) override
    {
        // Counts on the thread itself: a thread made for one probe never gets past one.
        thread_local int probesOnThisThread = 0;
        ++probesOnThisThread;
        std::unique_lock lock(mutex_);
        ++calls_[mount.Target];
        lastThread_[mount.Target] = std::this_thread::get_id();
        mostOnOneThread_ = std::max(mostOnOneThread_, probesOnThisThread);
        expected_[mount.Target] = expected;
        ++running_;
        changed_.notify_all();
        if (stuck_.contains(mount.Target)) {
            ++hanging_;
            changed_.wait(lock, [&] { return !stuck_.contains(mount.Target); });
            --hanging_;
        }
        --running_;
        changed_.notify_all();
        const auto found = Volumes.find(mount.Target);
        if (found == Volumes.end())
            return std::nullopt;
        return found->second;
    }

    // Answers a look by path, as the volume of the target, where the target is in LooksByPath.
    std::optional<VolumeFacts> ProbeByPath(const MountEntry& mount, const MountIdentity& expected, ProbeDepth) override
    {
        std::lock_guard lock(mutex_);
        ++looks_[mount.Target];
        lookExpected_[mount.Target] = expected;
        const auto found = Volumes.find(mount.Target);
        if (!LooksByPath.contains(mount.Target) || found == Volumes.end())
            return std::nullopt;
        return found->second;
    }

    // Counts the question and answers it as the checked probe would, where SpaceLooks is on.
    std::optional<SpaceFacts> SpaceByPath(const MountEntry& mount) override
    {
        std::lock_guard lock(mutex_);
        ++spaceLooks_[mount.Target];
        const auto found = Volumes.find(mount.Target);
        if (found == Volumes.end())
            return std::nullopt;
        return found->second.Space;
    }

    int SpaceLooks(const std::string& target)
    {
        std::lock_guard lock(mutex_);
        return spaceLooks_[target];
    }

    std::set<std::string> LooksByPath;

    int Looks(const std::string& target)
    {
        std::lock_guard lock(mutex_);
        return looks_[target];
    }

    std::optional<MountIdentity> LookExpected(const std::string& target)
    {
        std::lock_guard lock(mutex_);
        return lookExpected_[target];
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
        changed_.notify_all();
    }

    // Returns once no probe thread is inside the fake any more.
    void WaitUntilIdle()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return running_ == 0; });
    }

    // How many probes are held stuck right now.
    int Hanging()
    {
        std::lock_guard lock(mutex_);
        return hanging_;
    }

    std::thread::id LastThread(const std::string& target)
    {
        std::lock_guard lock(mutex_);
        return lastThread_[target];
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

    std::optional<MountIdentity> Expected(const std::string& target)
    {
        std::lock_guard lock(mutex_);
        return expected_[target];
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<std::string> stuck_;
    std::map<std::string, int> calls_;
    std::map<std::string, std::thread::id> lastThread_;
    int mostOnOneThread_ = 0;
    int hanging_ = 0;
    std::map<std::string, std::optional<MountIdentity>> expected_;
    std::map<std::string, int> looks_;
    std::map<std::string, int> spaceLooks_;
    std::map<std::string, std::optional<MountIdentity>> lookExpected_;
    int running_ = 0;
};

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

class LinuxDriveServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ctest runs each test as a process of its own, several at once: one shared file would be
        // rewritten or removed under another test's scan.
        mountInfo_ = ::testing::TempDir() + "host-drive-services-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".mountinfo";
        std::ofstream(mountInfo_) << "27 1 254:0 / / rw - ext4 /dev/vda rw\n"
                                     "40 27 8:17 / /media/stick rw - vfat /dev/sdb1 rw\n"
                                     "41 27 0:50 / /net/projects rw - nfs4 server:/projects rw\n"
                                     "42 27 0:51 / /mnt/empty rw - fuse.empty empty rw\n"
                                     "43 27 0:52 / /mnt/gone rw - ext4 /dev/sdc1 rw\n"
                                     "44 27 0:53 / /mnt/sshfs rw - fuse.sshfs me@host:/home rw\n";
        probe_ = std::make_shared<FakeProbe>();
        probe_->Volumes["/"] = Facts(4096, 66053021, 20830000, "", 0, 27);
        probe_->Volumes["/media/stick"] = Facts(4096, 65525, 1000, "STICK", 0x9C3E1A2B, 40);
        probe_->Volumes["/net/projects"] = Facts(1024, 1000, 500, "", 0, 41);
        probe_->Volumes["/mnt/empty"] = Facts(4096, 0, 0, "", 0, 42);
        probe_->Volumes["/mnt/gone"] = Facts(4096, 100, 50, "", 0, 43);
        probe_->Volumes["/mnt/sshfs"] = Facts(4096, 100, 50, "", 0, 44);
        DeviceFacts stick;
        stick.BlockDevice = stick.Removable = true;
        stick.LogicalBlockSize = 4096;
        probe_->Devices["/media/stick"] = stick;
        DeviceFacts disk;
        disk.BlockDevice = true;
        probe_->Devices["/"] = disk;
        probe_->Devices["/mnt/gone"] = disk;
    }

    void TearDown() override
    {
        probe_->WaitUntilIdle();
        std::remove(mountInfo_.c_str());
    }

    LinuxDriveOptions Options() { return LinuxDriveOptions{mountInfo_, probe_, Wait, clock_}; }
    LinuxDriveServices Services() { return LinuxDriveServices(Options()); }

    // Runs call on a thread of its own and lets the bounded wait run out once every probe still
    // out is one of the stuck ones: by then every healthy mount has answered, however slow the
    // machine. stuck counts the probes hanging once call has sent its own, more than before it.
    template <class Call>
    auto RunOutTheWait(LinuxDriveServices& services, int stuck, Call call)
    {
        auto result = std::async(std::launch::async, call);
        for (;;) {
            const auto counts = services.ProbeWorkers();
            if (probe_->Hanging() == stuck && counts.Queued == 0 && counts.Running == std::size_t(stuck))
                break;
            std::this_thread::yield();
        }
        clock_->Advance(Wait);
        return result.get();
    }

    // Returns once every released probe has handed in its answer.
    static void WaitUntilAnswersAreIn(LinuxDriveServices& services)
    {
        while (services.ProbeWorkers().Running != 0)
            std::this_thread::yield();
    }

    static constexpr std::chrono::milliseconds Wait{2000};
    std::string mountInfo_;
    std::shared_ptr<FakeProbe> probe_;
    std::shared_ptr<ManualProbeClock> clock_ = std::make_shared<ManualProbeClock>();
};

struct Volume {
    bool Read = false;
    std::string Label;
    std::uint32_t Serial = 0;
    std::uint32_t MaxLength = 0;
    std::string FileSystem;
};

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

// One question of a drive's report, named by a step: "C:V" its volume, "C:S" its free space, "C:X"
// its free bytes; each must be answered.
// A step asks one question ("C:V" the volume, "C:S" the geometry, "C:X" the byte counts), or
// begins a report of a drive ("[C:") or ends it ("]").
void Ask(DriveServices& services, const std::string& step)
{
    if (step == "]")
        return services.EndReport();
    if (step.starts_with('['))
        return services.BeginReport(step.substr(1) + "\\");
    const std::string root = step.substr(0, 2) + "\\";
    std::uint32_t sectors = 0, bytes = 0, freeClusters = 0, clusters = 0;
    std::uint64_t available = 0, total = 0, totalFree = 0;
    if (step[2] == 'V')
        EXPECT_TRUE(ReadVolume(services, root).Read) << step;
    else if (step[2] == 'S')
        EXPECT_TRUE(services.GetDiskFreeSpaceA(root, sectors, bytes, freeClusters, clusters)) << step;
    else
        EXPECT_TRUE(services.GetDiskFreeSpaceExA(root, available, total, totalFree)) << step;
}

TEST_F(LinuxDriveServicesTest, ScanGivesLettersTypesAndDropsEmptyFileSystems)
{
    auto services = Services();
    EXPECT_EQ(services.GetLogicalDrives(), 0b1111100u); // C: to G:
    ASSERT_EQ(services.Drives().size(), 5u);
    EXPECT_EQ(services.Drives()[3].Mount.Target, "/mnt/gone");
    EXPECT_EQ(services.GetDriveTypeA("C:\\"), DRIVE_FIXED);
    EXPECT_EQ(services.GetDriveTypeA("D:\\"), DRIVE_REMOVABLE);
    EXPECT_EQ(services.GetDriveTypeA("E:\\"), DRIVE_REMOTE);
    EXPECT_EQ(services.GetDriveTypeA("F:\\"), DRIVE_FIXED);
    EXPECT_EQ(services.GetDriveTypeA("G:\\"), DRIVE_REMOTE);
    EXPECT_EQ(services.GetDriveTypeA("H:\\"), DRIVE_NO_ROOT_DIR);
    EXPECT_EQ(services.GetDriveTypeA("C:"), DRIVE_NO_ROOT_DIR);
}

TEST_F(LinuxDriveServicesTest, RescanKeepsTheLettersOfTheMountsThatStayAndTellsWhetherAnyChanged)
{
    auto services = Services();
    ASSERT_EQ(services.GetLogicalDrives(), 0b1111100u); // C: to G:
    EXPECT_FALSE(services.Rescan());

    // The stick is pulled and a RAM disk mounted: the stick's D: goes to the newcomer, the rest stay.
    std::string table;
    {
        std::ifstream stream(mountInfo_);
        for (std::string line; std::getline(stream, line);) {
            if (line.find("/media/stick") == std::string::npos)
                table += line + "\n";
        }
    }
    table += "45 27 0:60 / /mnt/ram rw - tmpfs tmpfs rw\n";
    std::ofstream(mountInfo_, std::ios::trunc) << table;
    probe_->Volumes["/mnt/ram"] = Facts(4096, 2048, 1024, "", 0, 45);
    EXPECT_TRUE(services.Rescan());
    EXPECT_EQ(services.GetLogicalDrives(), 0b1111100u);
    EXPECT_EQ(services.GetDriveMountPoint("D:\\"), "/mnt/ram");
    EXPECT_EQ(services.GetDriveMountPoint("F:\\"), "/mnt/gone");
    EXPECT_EQ(services.GetDriveTypeA("D:\\"), DRIVE_RAMDISK);
    EXPECT_TRUE(ReadVolume(services, "D:\\").Read);
    EXPECT_FALSE(services.Rescan());
}

TEST_F(LinuxDriveServicesTest, AnswersFromTheFiguresOfTheMount)
{
    auto services = Services();
    const Volume stick = ReadVolume(services, "D:\\");
    ASSERT_TRUE(stick.Read);
    EXPECT_EQ(stick.Label, "STICK");
    EXPECT_EQ(stick.Serial, 0x9C3E1A2Bu);
    EXPECT_EQ(stick.MaxLength, 255u);
    EXPECT_EQ(stick.FileSystem, "FAT32");

    std::uint32_t sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
    ASSERT_TRUE(services.GetDiskFreeSpaceA("D:\\", sectorsPerCluster, bytesPerSector, freeClusters, totalClusters));
    EXPECT_EQ(sectorsPerCluster, 1u);
    EXPECT_EQ(bytesPerSector, 4096u);
    EXPECT_EQ(totalClusters, 65525u);

    std::uint64_t available = 0, total = 0, totalFree = 0;
    ASSERT_TRUE(services.GetDiskFreeSpaceExA("C:\\", available, total, totalFree));
    EXPECT_EQ(total, 270553174016u);
    EXPECT_EQ(available, 85319680000u);

    EXPECT_FALSE(ReadVolume(services, "H:\\").Read);
    EXPECT_FALSE(services.GetDiskFreeSpaceExA("H:\\", available, total, totalFree));
}

// ntfs-3g, exfat-fuse and fusefat answer for the file system on their device: its name, the long
// names it keeps, and the geometry of its boot sector where the device could be read, else the
// FAT version udev or libblkid found and statvfs's figures. A FUSE file system over no device
// keeps its own name.
TEST_F(LinuxDriveServicesTest, AFuseDriversDeviceAnswersForTheFileSystemOnIt)
{
    std::ofstream(mountInfo_, std::ios::trunc) << "27 1 254:0 / / rw - ext4 /dev/vda rw\n"
                                                  "50 27 7:0 / /mnt/ntfs rw - fuseblk /dev/loop0 rw\n"
                                                  "51 27 0:60 / /mnt/fat rw - fuse.fusefat /dev/loop1 rw\n"
                                                  "52 27 0:61 / /mnt/fat32 rw - fuse.fusefat /dev/loop2 rw\n"
                                                  "53 27 0:62 / /mnt/view rw - fuse.bindfs /srv rw\n";
    struct Case {
        const char* Target;
        VolumeFacts Facts;
        const char* MediumType;
        const char* MediumVersion;
        std::optional<BootSector> Boot;
        const char* FileSystem;
        std::uint32_t SectorsPerCluster, TotalClusters;
    };
    const std::vector<Case> cases{
        {"/mnt/ntfs", Facts(4096, 4095, 3470, "ZOONTFS", 0x79BDDF2E, 50), "ntfs", "", BootSector{"NTFS", 512, 8, 4095},
         "NTFS", 8, 4095},
        {"/mnt/fat", Facts(1024, 16334, 16334, "写真", 0x9C3E1A2B, 51), "vfat", "FAT16",
         BootSector{"FAT", 512, 4, 8167}, "FAT", 4, 8167},
        {"/mnt/fat32", Facts(1024, 20000, 20000, "", 0x12345678, 52), "vfat", "FAT32", std::nullopt, "FAT32", 2, 20000},
        {"/mnt/view", Facts(4096, 100, 50, "", 0, 53), "", "", std::nullopt, "fuse.bindfs", 8, 100},
    };
    for (const Case& c : cases) {
        VolumeFacts& facts = probe_->Volumes[c.Target] = c.Facts;
        facts.MediumType = c.MediumType;
        facts.MediumVersion = c.MediumVersion;
        facts.Boot = c.Boot;
    }
    auto services = Services();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Target);
        std::string root;
        for (const LinuxDrive& drive : services.Drives())
            if (drive.Mount.Target == c.Target)
                root = std::string(1, drive.Letter) + ":\\";
        ASSERT_FALSE(root.empty());
        const Volume volume = ReadVolume(services, root);
        ASSERT_TRUE(volume.Read);
        EXPECT_EQ(volume.FileSystem, c.FileSystem);
        EXPECT_EQ(volume.Label, c.Facts.Label);
        EXPECT_EQ(volume.Serial, c.Facts.Serial);
        EXPECT_EQ(volume.MaxLength, 255u);
        std::uint32_t sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
        ASSERT_TRUE(services.GetDiskFreeSpaceA(root, sectorsPerCluster, bytesPerSector, freeClusters, totalClusters));
        EXPECT_EQ(bytesPerSector, 512u);
        EXPECT_EQ(sectorsPerCluster, c.SectorsPerCluster);
        EXPECT_EQ(totalClusters, c.TotalClusters);
        std::uint64_t available = 0, total = 0, totalFree = 0;
        ASSERT_TRUE(services.GetDiskFreeSpaceExA(root, available, total, totalFree));
        EXPECT_EQ(total, c.Facts.Space.Blocks * c.Facts.Space.FragmentSize);
    }
}

TEST_F(LinuxDriveServicesTest, LaterProbesCheckAgainstTheIdentitySeenAtTheScan)
{
    auto services = Services();
    services.GetLogicalDrives();
    ASSERT_FALSE(probe_->Expected("/media/stick").has_value()); // the scan itself knows only the table's ID

    probe_->Volumes["/media/stick"].Identity.MountId = 99; // what a later sighting would see
    ReadVolume(services, "D:\\");
    const auto expected = probe_->Expected("/media/stick");
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(expected->MountId, 40u);
}

TEST_F(LinuxDriveServicesTest, AVanishedMountIsUnreadable)
{
    auto services = Services();
    services.GetLogicalDrives();
    probe_->Volumes.erase("/mnt/gone");
    EXPECT_FALSE(ReadVolume(services, "F:\\").Read);
    EXPECT_EQ(services.GetDriveTypeA("F:\\"), DRIVE_FIXED); // the letter stays
}

TEST_F(LinuxDriveServicesTest, OneProbeServesTheVolumeAndSpaceQueriesOfOneDriveReport)
{
    const struct {
        std::vector<std::string> Steps;
        int ProbesOfC;
    } cases[] = {
        {{"[C:", "C:V", "C:S", "C:X", "]"}, 1},
        {{"[C:", "C:X", "C:S", "C:V", "]"}, 1},
        {{"[C:", "C:S", "C:V", "C:X", "]"}, 1},
        {{"[C:", "C:S", "C:X", "]"}, 1},
        {{"[C:", "C:V", "C:S", "C:X", "C:X", "]"}, 1}, // asked again in the report: the same answer
        {{"C:V", "C:S", "C:X"}, 3},                    // outside a report each question asks anew
        {{"[C:", "C:V", "C:S", "C:X", "]", "[C:", "C:V", "C:S", "C:X", "]"}, 2}, // the next report asks again
        {{"[C:", "C:V", "D:V", "C:S", "C:X", "]"}, 1}, // another drive's question leaves the report's answer
        {{"[D:", "C:V", "C:S", "]"}, 2},               // another drive's report serves nothing of C:
    };
    for (const auto& c : cases) {
        auto services = Services();
        services.GetLogicalDrives();
        const int scanProbes = probe_->Calls("/");
        for (const std::string& step : c.Steps) {
            Ask(services, step);
        }
        EXPECT_EQ(probe_->Calls("/") - scanProbes, c.ProbesOfC) << ::testing::PrintToString(c.Steps);
    }
}

// Steps as above; a round is begun before them and ended after. The stick is on the worker road,
// so it is never looked at by path.
TEST_F(LinuxDriveServicesTest, ARoundServesOneReportOfEachDriveFromOneLookByPath)
{
    const struct {
        std::vector<std::string> Steps;
        int ProbesOfC;
        int ProbesOfF;
    } cases[] = {
        {{"[C:", "C:V", "C:S", "C:X", "]", "[F:", "F:V", "F:S", "F:X", "]"}, 0, 0},
        {{"[F:", "F:X", "F:V", "]", "[C:", "C:S", "C:V", "C:X", "]"}, 0, 0},
        {{"[C:", "C:V", "C:S", "C:X", "]", "[C:", "C:V", "]"}, 1, 0}, // reported again within the round: the probe
        {{"C:V", "C:V", "C:V"}, 2, 0}, // outside a report the first question takes the look
        {{"F:S", "F:S"}, 0, 1},
    };
    probe_->LooksByPath = {"/", "/mnt/gone"};
    for (const auto& c : cases) {
        auto services = Services();
        services.GetLogicalDrives();
        const int scanProbesOfC = probe_->Calls("/");
        const int scanProbesOfF = probe_->Calls("/mnt/gone");
        const int looksOfStick = probe_->Looks("/media/stick");
        services.BeginRound();
        for (const std::string& step : c.Steps) {
            Ask(services, step);
        }
        services.EndRound();
        EXPECT_EQ(probe_->Calls("/") - scanProbesOfC, c.ProbesOfC) << ::testing::PrintToString(c.Steps);
        EXPECT_EQ(probe_->Calls("/mnt/gone") - scanProbesOfF, c.ProbesOfF) << ::testing::PrintToString(c.Steps);
        EXPECT_EQ(probe_->Looks("/media/stick"), looksOfStick);

        // The round's looks are gone with it: the next report of F: is the probe's.
        for (const char* step : {"[F:", "F:V", "F:S", "F:X", "]"})
            Ask(services, step);
        EXPECT_EQ(probe_->Calls("/mnt/gone") - scanProbesOfF, c.ProbesOfF + 1) << ::testing::PrintToString(c.Steps);
    }
}

TEST_F(LinuxDriveServicesTest, ARoundLooksWithTheScansIdentityAndLeavesDrivesWithoutALookToTheProbe)
{
    probe_->LooksByPath = {"/"};
    auto services = Services();
    services.GetLogicalDrives();
    services.BeginRound();
    const auto expected = probe_->LookExpected("/");
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(expected->MountId, 27u);
    EXPECT_EQ(probe_->Looks("/net/projects"), 0); // may hang: never looked at by path
    EXPECT_EQ(probe_->Looks("/mnt/sshfs"), 0);

    const int probesOfF = probe_->Calls("/mnt/gone");
    const Volume gone = ReadVolume(services, "F:\\");
    EXPECT_TRUE(gone.Read);
    EXPECT_EQ(probe_->Calls("/mnt/gone"), probesOfF + 1); // its look gave nothing
    probe_->Volumes.erase("/mnt/gone");
    EXPECT_FALSE(ReadVolume(services, "F:\\").Read);
    services.EndRound();
}

TEST_F(LinuxDriveServicesTest, LocalDisksAreAskedOnTheSpotAndMountsThatMayHangOnAWorker)
{
    const struct {
        std::string Root;
        std::string Target;
        bool OnTheSpot;
    } cases[] = {
        {"C:\\", "/", true},              // ext4 on a fixed disk
        {"D:\\", "/media/stick", false},  // removable medium
        {"E:\\", "/net/projects", false}, // NFS
        {"F:\\", "/mnt/gone", true},      // ext4 on a fixed disk
        {"G:\\", "/mnt/sshfs", false},    // FUSE
    };
    auto services = Services();
    services.GetLogicalDrives();
    for (const auto& c : cases) {
        ASSERT_TRUE(ReadVolume(services, c.Root).Read) << c.Target;
        EXPECT_EQ(probe_->LastThread(c.Target) == std::this_thread::get_id(), c.OnTheSpot) << c.Target;
    }
    // One worker for each of the four mounts that may hang, asked together at the scan, and they
    // serve every later probe; none for the local ones.
    EXPECT_EQ(services.ProbeWorkers().Workers, 4u);
}

TEST_F(LinuxDriveServicesTest, NoWorkerThreadWhereNoMountCanHang)
{
    std::ofstream(mountInfo_) << "27 1 254:0 / / rw - ext4 /dev/vda rw\n"
                                 "45 27 0:60 / /mnt/ram rw - tmpfs tmpfs rw\n";
    probe_->Volumes["/mnt/ram"] = Facts(4096, 256, 256, "", 0, 45);
    auto services = Services();
    EXPECT_EQ(services.GetLogicalDrives(), 0b1100u);
    for (int paint = 0; paint < 2; ++paint) {
        EXPECT_TRUE(ReadVolume(services, "C:\\").Read);
        EXPECT_TRUE(ReadVolume(services, "D:\\").Read);
    }
    EXPECT_EQ(services.GetDriveTypeA("D:\\"), DRIVE_RAMDISK);
    EXPECT_EQ(services.ProbeWorkers().Workers, 0u);
}

TEST_F(LinuxDriveServicesTest, ProbesReuseTheWorkerThreads)
{
    auto services = Services();
    for (int paint = 0; paint < 3; ++paint) {
        ASSERT_TRUE(ReadVolume(services, "D:\\").Read);
        std::uint64_t available = 0, total = 0, totalFree = 0;
        ASSERT_TRUE(services.GetDiskFreeSpaceExA("E:\\", available, total, totalFree));
    }
    // A thread made for each probe would never run a second one.
    EXPECT_GE(probe_->MostOnOneThread(), 2);
    EXPECT_EQ(services.ProbeWorkers().Workers, 4u); // the scan's, one per mount that may hang
}

TEST_F(LinuxDriveServicesTest, AStuckMountAnswersUnreadableAndGetsNoSecondThread)
{
    auto services = Services();
    ASSERT_TRUE(ReadVolume(services, "E:\\").Read);
    const int callsBefore = probe_->Calls("/net/projects");

    probe_->Hang("/net/projects");
    EXPECT_FALSE(RunOutTheWait(services, 1, [&] { return ReadVolume(services, "E:\\"); }).Read);
    // Still stuck: answered at once, without waiting and without another probe.
    std::uint64_t available = 0, total = 0, totalFree = 0;
    EXPECT_FALSE(services.GetDiskFreeSpaceExA("E:\\", available, total, totalFree));
    EXPECT_FALSE(ReadVolume(services, "E:\\").Read);
    EXPECT_EQ(probe_->Calls("/net/projects"), callsBefore + 1);
    // The stuck worker holds up nobody else, and the repaints add no thread beside it.
    for (int paint = 0; paint < 3; ++paint) {
        EXPECT_TRUE(ReadVolume(services, "C:\\").Read);
        EXPECT_TRUE(services.GetDiskFreeSpaceExA("D:\\", available, total, totalFree));
        EXPECT_FALSE(ReadVolume(services, "E:\\").Read);
    }
    EXPECT_EQ(services.ProbeWorkers().Workers, 4u); // the scan's

    probe_->Release("/net/projects");
    WaitUntilAnswersAreIn(services);
    const Volume volume = ReadVolume(services, "E:\\");
    ASSERT_TRUE(volume.Read);
    EXPECT_EQ(volume.FileSystem, "nfs4");
    EXPECT_EQ(probe_->Calls("/net/projects"), callsBefore + 2);
}

TEST_F(LinuxDriveServicesTest, AMountStuckAtTheScanStaysADriveAndIsNotAskedAgainWhileStuck)
{
    probe_->Hang("/net/projects");
    probe_->Hang("/mnt/sshfs");
    auto services = Services();
    // /mnt/empty, asked beside the stuck ones, still answers and is dropped as empty; both lost
    // servers cost one wait together.
    EXPECT_EQ(RunOutTheWait(services, 2, [&] { return services.GetLogicalDrives(); }), 0b1111100u);
    EXPECT_FALSE(ReadVolume(services, "E:\\").Read);
    EXPECT_FALSE(ReadVolume(services, "G:\\").Read);
    EXPECT_TRUE(ReadVolume(services, "D:\\").Read);
    EXPECT_EQ(probe_->Calls("/net/projects"), 1);
    EXPECT_EQ(probe_->Calls("/mnt/sshfs"), 1);
    probe_->Release("/net/projects");
    probe_->Release("/mnt/sshfs");
}

TEST_F(LinuxDriveServicesTest, GoingAwayDoesNotWaitForAStuckMount)
{
    auto services = std::make_unique<LinuxDriveServices>(Options());
    services->GetLogicalDrives();
    probe_->Hang("/net/projects");
    EXPECT_FALSE(RunOutTheWait(*services, 1, [&] { return ReadVolume(*services, "E:\\"); }).Read);

    // Joining the stuck worker would block until the mount is released, which happens only once
    // the provider is gone; the test would then hang until ctest's timeout fails it.
    auto stuckWhenGone = std::async(std::launch::async, [&] {
        services.reset();
        return probe_->Hanging() == 1;
    });
    EXPECT_TRUE(stuckWhenGone.get());
    probe_->Release("/net/projects");
}

TEST_F(LinuxDriveServicesTest, AStuckFuseMountWithFiftyBindMountsHoldsOneWorker)
{
    // The stuck daemon's file system at /mnt/fuse, and 50 folders of it bound elsewhere.
    const auto write = [&](bool withFirstMount) {
        std::string table = "27 1 254:0 / / rw - ext4 /dev/vda rw\n";
        if (withFirstMount)
            table += "60 27 0:70 / /mnt/fuse rw - fuse.stuck stuck rw\n";
        for (int i = 0; i < 50; ++i)
            table += std::to_string(100 + i) + " 27 0:70 /folder" + std::to_string(i) + " /srv/bind" +
                     std::to_string(i) + " rw - fuse.stuck stuck rw\n";
        table += "61 27 0:71 / /mnt/ram rw - tmpfs tmpfs rw\n";
        std::ofstream(mountInfo_, std::ios::trunc) << table;
    };
    write(true);
    probe_->Volumes["/mnt/fuse"] = Facts(4096, 100, 50, "", 0, 60);
    probe_->Volumes["/mnt/ram"] = Facts(4096, 100, 50, "", 0, 61);
    for (int i = 0; i < 50; ++i) {
        const std::string place = "/srv/bind" + std::to_string(i);
        probe_->Volumes[place] = Facts(4096, 100, 50, "", 0, static_cast<std::uint64_t>(100 + i));
    }
    probe_->Hang("/mnt/fuse");
    auto services = Services();
    // The scan asks the file system once, through the mount that stands for it, and waits once.
    EXPECT_EQ(RunOutTheWait(services, 1, [&] { return services.GetLogicalDrives(); }), 0b11100u);
    EXPECT_EQ(services.GetDriveMountPoint("D:\\"), "/mnt/fuse");
    EXPECT_EQ(services.ProbeWorkers().Workers, 1u);
    EXPECT_FALSE(ReadVolume(services, "D:\\").Read);
    EXPECT_TRUE(ReadVolume(services, "E:\\").Read);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(probe_->Calls("/srv/bind" + std::to_string(i)), 0) << i;

    // The first mount goes and a bind mount stands for the file system now: its worker is still
    // stuck with the file system, so no second one goes after it, at the scan or at a query.
    write(false);
    services.Rescan();
    EXPECT_EQ(services.GetDriveMountPoint("D:\\"), "/srv/bind0");
    EXPECT_FALSE(ReadVolume(services, "D:\\").Read);
    EXPECT_EQ(probe_->Calls("/srv/bind0"), 0);
    const auto counts = services.ProbeWorkers();
    EXPECT_EQ(counts.Workers, 1u);
    EXPECT_EQ(counts.Running, 1u);
    EXPECT_EQ(probe_->Calls("/mnt/fuse"), 1);

    probe_->Release("/mnt/fuse");
    WaitUntilAnswersAreIn(services);
    EXPECT_TRUE(ReadVolume(services, "D:\\").Read);
    EXPECT_EQ(probe_->Calls("/srv/bind0"), 1);
}

TEST_F(LinuxDriveServicesTest, ALocalFileSystemIsAskedWhetherItIsEmptyOnlyWhenALetterOrTheListWaitsOnIt)
{
    // 30 RAM disks, the fifth and the 28th empty: the 23 others that fit take D: to Z:, and of the
    // 6 without a letter the empty one is no drive at all.
    std::string table = "27 1 254:0 / / rw - ext4 /dev/vda rw\n";
    for (int i = 0; i < 30; ++i) {
        const std::string place = "/mnt/ram" + std::to_string(i);
        table +=
            std::to_string(100 + i) + " 27 0:" + std::to_string(100 + i) + " / " + place + " rw - tmpfs tmpfs rw\n";
        const bool empty = i == 4 || i == 27;
        probe_->Volumes[place] = Facts(4096, empty ? 0 : 100, 50, "", 0, static_cast<std::uint64_t>(100 + i));
    }
    std::ofstream(mountInfo_, std::ios::trunc) << table;
    auto services = Services();
    const auto& drives = services.Drives();
    ASSERT_EQ(drives.size(), 24u);
    EXPECT_EQ(services.GetDriveMountPoint("H:\\"), "/mnt/ram5");
    for (int i = 0; i < 30; ++i) {
        const std::string place = "/mnt/ram" + std::to_string(i);
        const bool lettered = i != 4 && i < 24;
        SCOPED_TRACE(place);
        EXPECT_EQ(probe_->SpaceLooks(place), i < 24 ? 1 : 0);
        // Who the mount is, for the later check, is asked of the drives alone.
        EXPECT_EQ(probe_->Calls(place), lettered ? 1 : 0);
    }
    EXPECT_EQ(services.GetFileSystemsLeftOut(),
              (std::vector<std::string>{"/mnt/ram24", "/mnt/ram25", "/mnt/ram26", "/mnt/ram28", "/mnt/ram29"}));
    EXPECT_EQ(services.GetFileSystemsLeftOut().size(), 5u);
    for (int i = 24; i < 30; ++i)
        EXPECT_EQ(probe_->SpaceLooks("/mnt/ram" + std::to_string(i)), 1) << i;
    EXPECT_TRUE(ReadVolume(services, "D:\\").Read);
    EXPECT_EQ(probe_->Expected("/mnt/ram0")->MountId, 100u);
}

struct MountPointCase {
    const char* What;
    std::string MountInfo;
    std::vector<std::string> MountPoints; // C:, D:, ... in letter order
};

TEST_F(LinuxDriveServicesTest, MountPointIsTheOneThatStandsForTheDrive)
{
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
        {"a space, a newline and bytes that are not UTF-8 come exactly",
         "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
         "2 1 0:40 / /mnt/My\\040Disk rw - tmpfs tmpfs rw\n"
         "3 1 0:41 / /mnt/new\\012line rw - tmpfs tmpfs rw\n"
         "4 1 0:42 / /mnt/caf\xE9\\011 rw - tmpfs tmpfs rw\n",
         {"/", "/mnt/My Disk", "/mnt/new\nline", "/mnt/caf\xE9\t"}},
    };
    // A table of its own: the other tests of this fixture, and other builds, may be reading theirs
    // at the same time.
    const std::string mountInfo = ::testing::TempDir() + "mount-point-cases-" + std::to_string(getpid()) + ".mountinfo";
    for (const MountPointCase& c : cases) {
        SCOPED_TRACE(c.What);
        std::ofstream(mountInfo, std::ios::binary | std::ios::trunc) << c.MountInfo;
        LinuxDriveOptions options;
        options.MountInfo = mountInfo;
        options.Probe = std::make_shared<FakeProbe>();
        LinuxDriveServices services(options);
        std::vector<std::string> mountPoints;
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            const std::string mountPoint = services.GetDriveMountPoint(std::string(1, letter) + ":\\");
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
