// Real media mounted by their FUSE drivers, in a private mount namespace so nothing leaks to the
// machine: NTFS through ntfs-3g, exFAT through exfat-fuse, FAT12, FAT16 and FAT32 through fusefat,
// each on a loop device; bindfs with inode numbers of its own, a FUSE subtype with a "#" and a
// mergerfs pool. What the drives answer is held against the file systems' own tools (fsck.fat,
// dump.exfat, ntfsinfo), blkid -p and df -B1, and against the names, serials and labels Windows
// gives for the same images. Needs root, /dev/fuse and loop devices; says so and skips where it
// cannot run, and skips each medium whose tools the machine lacks.
#include "platform/drives/linux/LinuxDriveServices.h"
#include "platform/drives/linux/MountRules.h"

#include "tests/support/PrivateMountNamespace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/loop.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Why the mounts of these tests cannot be made here; empty inside a private mount namespace.
std::string NamespaceProblem;

// Where a program lives: on the PATH, or in the system's folders that a PATH without sbin misses
// (mkfs.fat, mount.exfat-fuse). Empty where it is not installed.
std::string FindProgram(const std::string& name)
{
    std::string folders = std::getenv("PATH") ? std::getenv("PATH") : "";
    folders += ":/usr/local/sbin:/usr/sbin:/sbin:/usr/local/bin:/usr/bin:/bin";
    for (std::size_t start = 0; start <= folders.size();) {
        const std::size_t colon = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, colon - start);
        start = colon + 1;
        if (!folder.empty() && ::access((folder + "/" + name).c_str(), X_OK) == 0)
            return folder + "/" + name;
    }
    return {};
}

bool ProgramExists(const std::string& name)
{
    return !FindProgram(name).empty();
}

// Runs a program with its output to a string (stderr dropped); the exit status, -1 when it could
// not run or ended by a signal.
int RunProgram(std::vector<std::string> arguments, std::string* output = nullptr)
{
    if (const std::string program = FindProgram(arguments[0]); !program.empty())
        arguments[0] = program;
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    std::string text;
    std::array<char, 4096> chunk{};
    for (ssize_t count; (count = ::read(pipeEnds[0], chunk.data(), chunk.size())) != 0;) {
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            break;
        text.append(chunk.data(), static_cast<std::size_t>(count));
    }
    ::close(pipeEnds[0]);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    if (output)
        *output = std::move(text);
    return WEXITSTATUS(status);
}

std::string Output(std::vector<std::string> arguments)
{
    std::string text;
    RunProgram(std::move(arguments), &text);
    return text;
}

// The number a pattern captures in a tool's report; empty where it is missing.
std::optional<std::uint64_t> Captured(const std::string& text, const std::string& pattern)
{
    std::smatch match;
    if (!std::regex_search(text, match, std::regex(pattern)))
        return std::nullopt;
    return std::stoull(match[1].str());
}

std::string ReadBytes(const std::string& file, std::size_t offset, std::size_t length)
{
    std::ifstream stream(file, std::ios::binary);
    stream.seekg(static_cast<std::streamoff>(offset));
    std::string bytes(length, '\0');
    stream.read(bytes.data(), static_cast<std::streamsize>(length));
    return bytes;
}

std::uint32_t LittleEndian32(const std::string& bytes)
{
    std::uint32_t value = 0;
    for (std::size_t i = 4; i > 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[i - 1]);
    return value;
}

// Writes the given bytes, padded with spaces, over every copy of the 11-byte label mkfs.fat wrote:
// the boot sector's and the root directory's volume entry. How many it found.
int ReplaceFatLabel(const std::string& image, const std::string& from, const std::string& to)
{
    std::fstream stream(image, std::ios::in | std::ios::out | std::ios::binary);
    std::string head(4 << 20, '\0');
    stream.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(stream.gcount()));
    stream.clear();
    const std::string old = (from + std::string(11, ' ')).substr(0, 11);
    const std::string label = (to + std::string(11, ' ')).substr(0, 11);
    int found = 0;
    for (std::size_t at = head.find(old); at != std::string::npos; at = head.find(old, at + 11)) {
        stream.seekp(static_cast<std::streamoff>(at));
        stream.write(label.data(), static_cast<std::streamsize>(label.size()));
        ++found;
    }
    return found;
}

// A loop device over an image, let go by the kernel once its last user (the FUSE driver) closes it.
class LoopDevice {
public:
    explicit LoopDevice(const std::string& image)
    {
        const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
        const int backing = ::open(image.c_str(), O_RDWR | O_CLOEXEC);
        // Another process may take the free number first: ask again.
        for (int attempt = 0; attempt < 100 && control >= 0 && backing >= 0 && fd_ < 0; ++attempt) {
            const int number = ::ioctl(control, LOOP_CTL_GET_FREE);
            if (number < 0)
                break;
            const std::string node = "/dev/loop" + std::to_string(number);
            const int fd = ::open(node.c_str(), O_RDWR | O_CLOEXEC);
            if (fd < 0)
                continue;
            loop_config config{};
            config.fd = static_cast<__u32>(backing);
            config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
            if (::ioctl(fd, LOOP_CONFIGURE, &config) == 0) {
                fd_ = fd;
                Node = node;
            } else {
                ::close(fd);
            }
        }
        if (backing >= 0)
            ::close(backing);
        if (control >= 0)
            ::close(control);
    }
    ~LoopDevice()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    LoopDevice(const LoopDevice&) = delete;
    LoopDevice& operator=(const LoopDevice&) = delete;

    std::string Node; // empty where no loop device could be set up

private:
    int fd_ = -1;
};

// What the drive services answer for one drive.
struct Answers {
    bool Read = false;
    std::string Label;
    std::uint32_t Serial = 0;
    std::uint32_t MaxLength = 0;
    std::string FileSystem;
    std::uint32_t Type = 0;
    std::uint32_t SectorsPerCluster = 0, BytesPerSector = 0, Clusters = 0;
    std::uint64_t Available = 0, Total = 0;

    bool operator==(const Answers&) const = default;
};

Answers Ask(drives::LinuxDriveServices& services, const std::string& target)
{
    Answers answers;
    for (const drives::LinuxDrive& drive : services.Drives()) {
        if (drive.Mount.Target != target)
            continue;
        const std::string root = std::string(1, drive.Letter) + ":\\";
        std::array<char, 256> label{};
        std::array<char, 256> fileSystem{};
        std::uint32_t flags = 0, freeClusters = 0;
        std::uint64_t totalFree = 0;
        answers.Read =
            services.GetVolumeInformationA(root, label, answers.Serial, answers.MaxLength, flags, fileSystem) &&
            services.GetDiskFreeSpaceA(root, answers.SectorsPerCluster, answers.BytesPerSector, freeClusters,
                                       answers.Clusters) &&
            services.GetDiskFreeSpaceExA(root, answers.Available, answers.Total, totalFree);
        answers.Label = label.data();
        answers.FileSystem = fileSystem.data();
        answers.Type = services.GetDriveTypeA(root);
    }
    return answers;
}

bool Listed(drives::LinuxDriveServices& services, const std::string& target)
{
    for (const drives::LinuxDrive& drive : services.Drives())
        if (drive.Mount.Target == target)
            return true;
    return false;
}

// df -B1's size and available bytes of a mount.
std::pair<std::uint64_t, std::uint64_t> DfBytes(const std::string& target)
{
    const std::string text = Output({"df", "-B1", "--output=size,avail", target});
    std::smatch match;
    const std::regex figures(R"(\n\s*(\d+)\s+(\d+))");
    if (!std::regex_search(text, match, figures))
        return {0, 0};
    return {std::stoull(match[1].str()), std::stoull(match[2].str())};
}

// One medium: how it is made, how its FUSE driver mounts it, and what Windows shows of it.
struct Medium {
    const char* Name;
    std::vector<std::string> Make;  // "IMAGE" stands for the image's path
    const char* LabelToReplace;     // a FAT label mkfs.fat wrote, to be overwritten with LabelBytes
    std::string LabelBytes;         // as written into the image
    std::vector<std::string> Mount; // "DEVICE" and "TARGET" stand for the loop device and the mount point
    const char* KernelType;         // the kernel's driver of the same file system
    // What Windows shows.
    const char* FileSystem;
    const char* Label;
    std::size_t SerialOffset; // where the image holds the volume serial (little-endian)
    // The file system's own tool, and the patterns of its report that capture bytes per sector,
    // sectors per cluster (or bytes per cluster), and clusters.
    std::vector<std::string> Tool;
    const char* SectorPattern;
    const char* ClusterPattern;
    const char* ClustersPattern;
    bool ClusterInBytes; // the tool gives a cluster's bytes, not its sectors
    bool ShiftsGiven;    // the tool gives powers of two
};

constexpr const char* FatSector = R"((\d+) bytes per logical sector)";
constexpr const char* FatCluster = R"((\d+) bytes per cluster)";
constexpr const char* FatClusters = R"((\d+) data clusters)";

std::vector<Medium> Media()
{
    const std::vector<std::string> fusefat{"fusefat", "-o", "rw+,fsname=DEVICE,subtype=fusefat", "DEVICE", "TARGET"};
    const std::vector<std::string> fsckFat{"fsck.fat", "-n", "-v", "IMAGE"};
    // clang-format off
    return {
        {"NTFS", {"mkfs.ntfs", "-q", "-F", "-L", "ZOONTFS", "IMAGE"}, nullptr, "",
         {"ntfs-3g", "DEVICE", "TARGET"}, "ntfs3", "NTFS", "ZOONTFS", 0x48,
         {"ntfsinfo", "-m", "IMAGE"}, R"(Sector Size: (\d+))", R"(Cluster Size: (\d+))",
         R"(Volume Size in Clusters: (\d+))", true, false},
        {"exFAT", {"mkfs.exfat", "-L", "ZOOEX", "IMAGE"}, nullptr, "",
         {"mount.exfat-fuse", "DEVICE", "TARGET"}, "exfat", "exFAT", "ZOOEX", 100,
         {"dump.exfat", "IMAGE"}, R"(Sector Size Bits:\s*(\d+))",
         R"(Sector per Cluster bits:\s*(\d+))", R"(Cluster Count:\s*(\d+))", false, true},
        {"FAT12", {"mkfs.fat", "-F", "12", "-n", "ZOOFAT12", "-i", "0C12ABCD", "IMAGE"}, nullptr, "",
         fusefat, "vfat", "FAT", "ZOOFAT12", 39,
         fsckFat, FatSector, FatCluster, FatClusters, true, false},
        // 写真 as a Japanese Windows writes it: code page 932.
        {"FAT16, a label in code page 932", {"mkfs.fat", "-F", "16", "-n", "PLACEHOLD", "-i", "9C3E1A2B", "IMAGE"},
         "PLACEHOLD", "\x8E\xCA\x90\x5E", fusefat, "vfat", "FAT", "写真", 39,
         fsckFat, FatSector, FatCluster, FatClusters, true, false},
        // データ as the Linux tools write it: UTF-8.
        {"FAT16, a label in UTF-8", {"mkfs.fat", "-F", "16", "-n", "PLACEHOLD", "-i", "2468ACE0", "IMAGE"},
         "PLACEHOLD", "データ", fusefat, "vfat", "FAT", "データ", 39,
         fsckFat, FatSector, FatCluster, FatClusters, true, false},
        {"FAT32", {"mkfs.fat", "-F", "32", "-n", "ZOOFAT32", "-i", "12345678", "IMAGE"}, nullptr, "", fusefat, "vfat",
         "FAT32", "ZOOFAT32", 67, fsckFat, FatSector, FatCluster, FatClusters, true, false},
    };
    // clang-format on
}

std::vector<std::string> Substituted(std::vector<std::string> arguments,
                                     const std::map<std::string, std::string>& values)
{
    for (std::string& argument : arguments) {
        for (const auto& [name, value] : values) {
            for (std::size_t at = argument.find(name); at != std::string::npos;
                 at = argument.find(name, at + value.size()))
                argument.replace(at, name.size(), value);
        }
    }
    return arguments;
}

// A tmpfs of its own holds the images and the mount points, so the machine keeps no trace of them.
class FuseMedia : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!NamespaceProblem.empty())
            GTEST_SKIP() << "skipped: " << NamespaceProblem;
        if (::access("/dev/fuse", R_OK | W_OK) != 0)
            GTEST_SKIP() << "skipped: /dev/fuse cannot be opened here: " << std::strerror(errno);
        char folder[] = "/tmp/driveusage-media-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr) << std::strerror(errno);
        Folder = folder;
        ASSERT_EQ(::mount("driveusage-media", Folder.c_str(), "tmpfs", 0, "size=200m"), 0) << std::strerror(errno);
        if (const std::string problem = FuseProblem(); !problem.empty())
            GTEST_SKIP() << "skipped: " << problem;
    }

    // Whether the kernel takes a FUSE mount here at all: mounted on a connection of its own and
    // let go at once, before anything could ask the daemon that never answers. Empty where it does.
    std::string FuseProblem()
    {
        const std::string place = Folder + "/fuse-probe";
        std::filesystem::create_directories(place);
        const int fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return std::string("/dev/fuse cannot be opened here: ") + std::strerror(errno);
        const std::string options = "fd=" + std::to_string(fd) + ",rootmode=40000,user_id=0,group_id=0";
        const int mounted = ::mount("driveusage-probe", place.c_str(), "fuse", MS_NOSUID | MS_NODEV, options.c_str());
        const int error = errno;
        if (mounted == 0)
            ::umount2(place.c_str(), MNT_DETACH);
        ::close(fd);
        if (mounted != 0)
            return std::string("this kernel takes no FUSE mount here: ") + std::strerror(error);
        return {};
    }

    void TearDown() override
    {
        // The drivers end once their mounts are gone; each loop device goes with its driver.
        for (auto target = Mounted.rbegin(); target != Mounted.rend(); ++target)
            ::umount2(target->c_str(), MNT_DETACH);
        if (Folder.empty())
            return;
        ::umount2(Folder.c_str(), MNT_DETACH);
        std::filesystem::remove(Folder);
    }

    // Mounts through a FUSE driver (which returns once its mount is in place); why not, else empty.
    std::string MountWith(const std::vector<std::string>& command, const std::string& target)
    {
        std::filesystem::create_directories(target);
        if (RunProgram(command) != 0)
            return command[0] + " could not mount " + target;
        Mounted.push_back(target);
        return {};
    }

    // The tool of a medium the machine lacks; empty where it has them all.
    static std::string MissingTool(const Medium& medium)
    {
        for (const std::string& program : {medium.Make[0], medium.Mount[0], medium.Tool[0]}) {
            if (!ProgramExists(program))
                return program + " is not installed (scripts/install-deps installs it)";
        }
        return {};
    }

    static void MakeImage(const Medium& medium, const std::string& image, std::size_t size)
    {
        std::ofstream(image).close();
        ASSERT_EQ(::truncate(image.c_str(), static_cast<off_t>(size)), 0) << std::strerror(errno);
        ASSERT_EQ(RunProgram(Substituted(medium.Make, {{"IMAGE", image}})), 0) << medium.Make[0] << " failed";
        if (medium.LabelToReplace) {
            ASSERT_GE(ReplaceFatLabel(image, medium.LabelToReplace, medium.LabelBytes), 2)
                << "the label mkfs.fat wrote is not there twice";
        }
    }

    // A loop device over the image; the test is skipped where the kernel gives none.
    void SkipWithoutLoopDevice(const LoopDevice& loop)
    {
        if (loop.Node.empty())
            GTEST_SKIP() << "skipped: no loop device could be set up here (LOOP_CONFIGURE)";
    }

    // Media left out for want of their tools, said where a test's reason to skip is needed.
    std::string LeftOut;

    std::string Folder;
    std::vector<std::string> Mounted;
};

// The sizes of the images: FAT32 needs 65,525 clusters of one sector at least.
std::size_t ImageSize(const Medium& medium)
{
    return std::string(medium.FileSystem) == "FAT32" ? 40u << 20 : 16u << 20;
}

TEST_F(FuseMedia, EachMediumAnswersAsWindowsShowsItUnderItsFuseDriver)
{
    int row = 0;
    int checked = 0;
    for (const Medium& medium : Media()) {
        SCOPED_TRACE(medium.Name);
        const std::string image = Folder + "/" + std::to_string(row++) + ".img";
        const std::string target = Folder + "/" + medium.Name;
        if (const std::string missing = MissingTool(medium); !missing.empty()) {
            LeftOut += std::string(LeftOut.empty() ? "" : "; ") + medium.Name + ": " + missing;
            continue;
        }
        MakeImage(medium, image, ImageSize(medium));
        if (HasFatalFailure())
            return;
        ++checked;
        // What the file system's own tool reads of the image: the geometry Windows reads too.
        const std::string report = Output(Substituted(medium.Tool, {{"IMAGE", image}}));
        const auto sector = Captured(report, medium.SectorPattern);
        const auto cluster = Captured(report, medium.ClusterPattern);
        const auto clusters = Captured(report, medium.ClustersPattern);
        ASSERT_TRUE(sector && cluster && clusters) << medium.Tool[0] << " said:\n" << report;
        const std::uint64_t bytesPerSector = medium.ShiftsGiven ? 1ull << *sector : *sector;
        const std::uint64_t sectorsPerCluster = medium.ShiftsGiven      ? 1ull << *cluster
                                                : medium.ClusterInBytes ? *cluster / bytesPerSector
                                                                        : *cluster;
        const std::uint32_t serial = LittleEndian32(ReadBytes(image, medium.SerialOffset, 4));

        const LoopDevice loop(image);
        SkipWithoutLoopDevice(loop);
        if (IsSkipped())
            return;
        ASSERT_EQ(MountWith(Substituted(medium.Mount, {{"DEVICE", loop.Node}, {"TARGET", target}}), target), "");

        // blkid -p reads the same medium: its type is the kernel driver's, its UUID holds the serial.
        const std::string type = Output({"blkid", "-p", "-o", "value", "-s", "TYPE", loop.Node});
        EXPECT_EQ(type, medium.KernelType == std::string("ntfs3") ? "ntfs\n" : std::string(medium.KernelType) + "\n");
        std::string uuid = Output({"blkid", "-p", "-o", "value", "-s", "UUID", loop.Node});
        std::erase(uuid, '-');
        std::erase(uuid, '\n');
        ASSERT_GE(uuid.size(), 8u);
        const std::string serialDigits =
            std::string(medium.FileSystem) == "NTFS" ? uuid.substr(uuid.size() - 8) : uuid.substr(0, 8);
        EXPECT_EQ(std::stoul(serialDigits, nullptr, 16), serial);
        EXPECT_EQ(Output({"blkid", "-p", "-o", "value", "-s", "LABEL", loop.Node}),
                  medium.LabelBytes.empty() ? std::string(medium.Label) + "\n" : medium.LabelBytes + "\n");

        drives::LinuxDriveServices services;
        const auto [dfTotal, dfAvailable] = DfBytes(target);
        if (dfTotal == 0) {
            // fusefat counts a FAT32 volume as zero blocks: df shows it so, and so no drive.
            EXPECT_FALSE(Listed(services, target)) << "a file system of zero blocks is no drive";
            std::cout << "note " << medium.Name
                      << ": its FUSE driver answers zero blocks (as df -B1 shows), so it is no drive\n";
            continue;
        }
        const Answers answers = Ask(services, target);
        ASSERT_TRUE(answers.Read);
        EXPECT_EQ(answers.FileSystem, medium.FileSystem);
        EXPECT_EQ(answers.Label, medium.Label);
        EXPECT_EQ(answers.Serial, serial);
        EXPECT_EQ(answers.MaxLength, 255u);
        EXPECT_EQ(answers.BytesPerSector, bytesPerSector);
        EXPECT_EQ(answers.SectorsPerCluster, sectorsPerCluster);
        EXPECT_EQ(answers.Clusters, *clusters);
        EXPECT_EQ(answers.Total, dfTotal);
        EXPECT_EQ(answers.Available, dfAvailable);
        EXPECT_NE(answers.Type, drives::DRIVE_REMOTE);
    }
    if (checked == 0)
        GTEST_SKIP() << "skipped: no medium could be made here (" << LeftOut << ")";
    if (!LeftOut.empty())
        std::cout << "left out for want of their tools: " << LeftOut << "\n";
}

// Where this kernel has the file system's own driver, the drive it gives is the drive the FUSE
// driver gives, figures and all.
TEST_F(FuseMedia, KernelAndFuseDriversGiveTheSameDrive)
{
    std::ifstream fileSystems("/proc/filesystems");
    const std::string known((std::istreambuf_iterator<char>(fileSystems)), std::istreambuf_iterator<char>());
    std::vector<std::string> absent;
    int compared = 0;
    int row = 0;
    for (const Medium& medium : Media()) {
        SCOPED_TRACE(medium.Name);
        if (known.find(std::string("\t") + medium.KernelType + "\n") == std::string::npos) {
            if (std::find(absent.begin(), absent.end(), medium.KernelType) == absent.end())
                absent.push_back(medium.KernelType);
            continue;
        }
        const std::string image = Folder + "/" + std::to_string(row++) + ".img";
        const std::string target = Folder + "/" + medium.Name;
        if (const std::string missing = MissingTool(medium); !missing.empty()) {
            LeftOut += std::string(LeftOut.empty() ? "" : "; ") + medium.Name + ": " + missing;
            continue;
        }
        MakeImage(medium, image, ImageSize(medium));
        if (HasFatalFailure())
            return;
        const LoopDevice loop(image);
        SkipWithoutLoopDevice(loop);
        if (IsSkipped())
            return;
        std::filesystem::create_directories(target);
        ASSERT_EQ(::mount(loop.Node.c_str(), target.c_str(), medium.KernelType, MS_RDONLY, nullptr), 0)
            << medium.KernelType << ": " << std::strerror(errno);
        Answers kernel;
        {
            drives::LinuxDriveServices services;
            kernel = Ask(services, target);
        }
        ASSERT_EQ(::umount2(target.c_str(), 0), 0) << std::strerror(errno);
        ASSERT_EQ(MountWith(Substituted(medium.Mount, {{"DEVICE", loop.Node}, {"TARGET", target}}), target), "");
        drives::LinuxDriveServices services;
        const Answers fuse = Ask(services, target);
        ASSERT_TRUE(kernel.Read);
        EXPECT_EQ(fuse.FileSystem, kernel.FileSystem);
        EXPECT_EQ(fuse.Label, kernel.Label);
        EXPECT_EQ(fuse.Serial, kernel.Serial);
        EXPECT_EQ(fuse.MaxLength, kernel.MaxLength);
        EXPECT_EQ(fuse.SectorsPerCluster, kernel.SectorsPerCluster);
        EXPECT_EQ(fuse.BytesPerSector, kernel.BytesPerSector);
        EXPECT_EQ(fuse.Clusters, kernel.Clusters);
        ++compared;
    }
    if (compared == 0) {
        std::string names;
        for (const std::string& name : absent)
            names += (names.empty() ? "" : ", ") + name;
        GTEST_SKIP() << "skipped: " << (names.empty() ? "" : "this kernel has none of the drivers (" + names + ")")
                     << (names.empty() || LeftOut.empty() ? "" : "; ") << LeftOut
                     << " to compare with the FUSE drivers";
    }
}

// bindfs gives its files inode numbers of their own: a root nobody has looked at yet must read the
// same at the scan as at every query after it, in this process and in another started later.
TEST_F(FuseMedia, AFuseFileSystemWithItsOwnInodeNumbersIsReadableAtEveryQuery)
{
    if (!ProgramExists("bindfs"))
        GTEST_SKIP() << "skipped: bindfs is not installed (scripts/install-deps installs it)";
    const std::string source = Folder + "/source";
    const std::string target = Folder + "/view";
    std::filesystem::create_directories(source);
    ASSERT_EQ(MountWith({"bindfs", "-o", "subtype=bindfs", source, target}, target), "");

    drives::LinuxDriveServices services;
    ASSERT_TRUE(Listed(services, target));
    for (int query = 0; query < 3; ++query) {
        const Answers answers = Ask(services, target);
        EXPECT_TRUE(answers.Read) << "query " << query;
        EXPECT_EQ(answers.FileSystem, "fuse.bindfs") << "query " << query;
    }
    drives::LinuxDriveServices later;
    EXPECT_TRUE(Ask(later, target).Read);
}

// A "#" in a FUSE subtype reaches the mount table as \043; the drive is named as the daemon named
// it. A mergerfs pool of local branches names them "branch1:branch2", which is no network share.
TEST_F(FuseMedia, FuseNamesAndSourcesAreTheDaemonsOwn)
{
    struct Case {
        const char* What;
        std::vector<std::string> Mount; // "SOURCE" and "TARGET" stand for two folders of the scratch tmpfs
        const char* FileSystem;
        std::uint32_t Type;
    };
    const std::vector<Case> cases{
        {"a subtype with a hash",
         {"bindfs", "-o", "subtype=zoo#1", "SOURCE", "TARGET"},
         "fuse.zoo#1",
         drives::DRIVE_UNKNOWN},
        {"a mergerfs pool",
         {"mergerfs", "-o", "fsname=branch1:branch2", "SOURCE:SOURCE2", "TARGET"},
         "fuse.mergerfs",
         drives::DRIVE_UNKNOWN},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        if (!ProgramExists(c.Mount[0])) {
            std::cout << "skipped " << c.What << ": " << c.Mount[0] << " is not installed\n";
            continue;
        }
        const std::string base = Folder + "/case" + std::to_string(index++);
        const std::string target = base + "/target";
        for (const char* folder : {"/source", "/source2"})
            std::filesystem::create_directories(base + folder);
        ASSERT_EQ(
            MountWith(Substituted(c.Mount,
                                  {{"SOURCE2", base + "/source2"}, {"SOURCE", base + "/source"}, {"TARGET", target}}),
                      target),
            "");
        drives::LinuxDriveServices services;
        const Answers answers = Ask(services, target);
        ASSERT_TRUE(answers.Read);
        EXPECT_EQ(answers.FileSystem, c.FileSystem);
        EXPECT_EQ(answers.Type, c.Type);
        EXPECT_EQ(answers.Total, DfBytes(target).first);
    }
}

// The boot sector as the file systems' own tools read it, for images made by their mkfs; needs
// no mount, so it runs wherever the tools are.
TEST(BootSectorsOfRealImages, ReadAsTheFileSystemsOwnToolsReadThem)
{
    char folder[] = "/tmp/driveusage-boot-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr) << std::strerror(errno);
    int checked = 0;
    for (const Medium& medium : Media()) {
        SCOPED_TRACE(medium.Name);
        const std::string image = std::string(folder) + "/image";
        bool tools = true;
        for (const std::string& program : {medium.Make[0], medium.Tool[0]})
            tools = tools && ProgramExists(program);
        if (!tools)
            continue;
        std::ofstream(image).close();
        ASSERT_EQ(::truncate(image.c_str(), static_cast<off_t>(ImageSize(medium))), 0);
        ASSERT_EQ(RunProgram(Substituted(medium.Make, {{"IMAGE", image}})), 0);
        const std::string report = Output(Substituted(medium.Tool, {{"IMAGE", image}}));
        const auto sector = Captured(report, medium.SectorPattern);
        const auto cluster = Captured(report, medium.ClusterPattern);
        const auto clusters = Captured(report, medium.ClustersPattern);
        ASSERT_TRUE(sector && cluster && clusters) << report;
        const std::uint64_t bytesPerSector = medium.ShiftsGiven ? 1ull << *sector : *sector;
        const auto boot = drives::ParseBootSector(ReadBytes(image, 0, 512));
        ASSERT_TRUE(boot);
        EXPECT_EQ(boot->FileSystem, medium.FileSystem);
        EXPECT_EQ(boot->BytesPerSector, bytesPerSector);
        EXPECT_EQ(boot->SectorsPerCluster, medium.ShiftsGiven      ? 1ull << *cluster
                                           : medium.ClusterInBytes ? *cluster / bytesPerSector
                                                                   : *cluster);
        EXPECT_EQ(boot->Clusters, *clusters);
        std::filesystem::remove(image);
        ++checked;
    }
    std::filesystem::remove(folder);
    if (checked == 0)
        GTEST_SKIP() << "skipped: none of mkfs.ntfs, mkfs.exfat, mkfs.fat with their tools is installed";
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // A private mount namespace of this process: nothing mounted by the tests reaches the machine.
    NamespaceProblem = testsupport::EnterPrivateMountNamespace();
    return RUN_ALL_TESTS();
}
