#include "platform/drives/DriveServices.h"
#include "platform/drives/linux/MountRules.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace drives {
namespace {

std::string Fixture(const std::string& name)
{
    std::ifstream stream(std::string(MOUNTINFO_FIXTURES) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

std::vector<std::pair<char, std::string>> LettersAndTargets(const std::vector<LinuxDrive>& drives)
{
    std::vector<std::pair<char, std::string>> result;
    for (const LinuxDrive& drive : drives)
        result.emplace_back(drive.Letter, drive.Mount.Target);
    return result;
}

MountEntry Mount(std::string target, std::string type, std::string source = "none")
{
    MountEntry mount;
    mount.Target = std::move(target);
    mount.FileSystemType = std::move(type);
    mount.Source = std::move(source);
    return mount;
}

// One device of each kind the rules tell apart; the fixed disk and its removable and USB
// look-alikes carry the partition named, so that only the one fact differs between them.
struct DeviceKinds {
    DeviceFacts Disk, Removable, Usb, Optical, Zram, Nbd, None;
};

DeviceKinds KindsOfDevice(const std::string& partition, const std::string& disk)
{
    DeviceKinds kinds;
    kinds.Disk.BlockDevice = true;
    kinds.Disk.DeviceName = partition;
    kinds.Disk.DiskName = disk;
    kinds.Removable = kinds.Usb = kinds.Disk;
    kinds.Removable.Removable = true;
    kinds.Usb.Usb = true;
    const auto whole = [&](const char* name) {
        DeviceFacts facts = kinds.Disk;
        facts.DeviceName = facts.DiskName = name;
        return facts;
    };
    kinds.Optical = whole("sr0");
    kinds.Zram = whole("zram0");
    kinds.Nbd = whole("nbd0");
    return kinds;
}

// A file system that only libmount's list of network types marks as remote.
MountEntry ListedNetworkMount()
{
    MountEntry mount = Mount("/net/x", "davfs");
    mount.Network = true;
    return mount;
}

TEST(ParseMountInfo, ReadsFieldsAndDecodesEscapedTargets)
{
    const auto mounts = ParseMountInfo(Fixture("desktop.mountinfo"));
    ASSERT_EQ(mounts.size(), 25u);

    const MountEntry& spaced = mounts[19];
    EXPECT_EQ(spaced.Id, 63);
    EXPECT_EQ(spaced.ParentId, 28);
    EXPECT_EQ(spaced.Major, 8u);
    EXPECT_EQ(spaced.Minor, 33u);
    EXPECT_EQ(spaced.Target, "/mnt/my disk");
    EXPECT_EQ(spaced.FileSystemType, "ext4");
    EXPECT_EQ(spaced.Source, "/dev/sdc1");
    EXPECT_EQ(mounts[12].Root, "/@home");
    EXPECT_TRUE(mounts[1].Pseudo);   // proc
    EXPECT_FALSE(mounts[5].Pseudo);  // ext4
    EXPECT_TRUE(mounts[16].Network); // nfs4
}

TEST(ParseMountInfo, SkipsWhatIsNotAMountLine)
{
    EXPECT_TRUE(ParseMountInfo("").empty());
    EXPECT_TRUE(ParseMountInfo("not a mount table\n\x01\x02\n").empty());

    const std::vector<std::pair<const char*, std::string>> bad{
        {"no separator", "30 27 0:5 / /a rw tmpfs tmpfs rw"},
        {"nothing after the separator but the type", "30 27 0:5 / /a rw - tmpfs"},
        {"no super options", "30 27 0:5 / /a rw - tmpfs tmpfs "},
        {"too few fields before the separator", "30 27 0:5 / rw - tmpfs tmpfs rw"},
        {"a separator where the options are", "30 27 0:5 / /a - tmpfs tmpfs rw"},
        {"ID zero", "0 27 0:5 / /a rw - tmpfs tmpfs rw"},
        {"negative ID", "-30 27 0:5 / /a rw - tmpfs tmpfs rw"},
        {"negative parent", "30 -1 0:5 / /a rw - tmpfs tmpfs rw"},
        {"ID with a sign", "+30 27 0:5 / /a rw - tmpfs tmpfs rw"},
        {"ID past int", "2147483648 27 0:5 / /a rw - tmpfs tmpfs rw"},
        {"device without minor", "30 27 0: / /a rw - tmpfs tmpfs rw"},
        {"device without colon", "30 27 5 / /a rw - tmpfs tmpfs rw"},
        {"device with trailing text", "30 27 0:5x / /a rw - tmpfs tmpfs rw"},
        {"minor past 32 bits", "30 27 0:4294967296 / /a rw - tmpfs tmpfs rw"},
        {"two spaces between fields", "30  27 0:5 / /a rw - tmpfs tmpfs rw"},
        {"empty type", "30 27 0:5 / /a rw -  tmpfs rw"},
        {"a NUL byte", std::string("30 27 0:5 / /a\0b rw - tmpfs tmpfs rw", 36)},
    };
    for (const auto& [what, line] : bad) {
        SCOPED_TRACE(what);
        // The good lines around it are still read, whichever comes first.
        const auto mounts = ParseMountInfo(line + "\n27 1 254:0 / / rw - ext4 /dev/vda rw\n" + line + "\n" +
                                           "28 27 0:5 / /tmp rw - tmpfs tmpfs rw");
        ASSERT_EQ(mounts.size(), 2u);
        EXPECT_EQ(mounts[0].Target, "/");
        EXPECT_EQ(mounts[1].Target, "/tmp");
    }
}

TEST(ParseMountInfo, ReadsEveryShapeOfLineTheKernelWrites)
{
    struct Case {
        const char* What;
        std::string Line;
        std::string Root, Target, Type, Source, SuperOptions;
    };
    const std::vector<Case> cases{
        {"no optional fields", "30 27 8:1 / /a rw - ext4 /dev/sda1 rw", "/", "/a", "ext4", "/dev/sda1", "rw"},
        {"several optional fields", "30 27 8:1 / /a rw shared:1 master:2 propagate_from:3 unbindable - ext4 x rw",
         "/", "/a", "ext4", "x", "rw"},
        {"empty source", "30 27 0:5 / /a rw - tmpfs  rw", "/", "/a", "tmpfs", "", "rw"},
        {"a dash inside a field", "30 27 0:5 /- /a-b rw - fuse.x-y s-t rw,a-b", "/-", "/a-b", "fuse.x-y", "s-t",
         "rw,a-b"},
        {"a second separator later", "30 27 0:5 / /a rw - tmpfs - rw - x", "/", "/a", "tmpfs", "-", "rw"},
        {"a carriage return belongs to the options", "30 27 0:5 / /a rw - tmpfs t rw\r", "/", "/a", "tmpfs", "t",
         "rw\r"},
        {"escapes", R"(30 27 0:5 /a\040b /c\011d\012e\134f rw - fuse.a\040b s\134\040 rw,x=a\040b)", "/a b",
         "/c\td\ne\\f", "fuse.a b", "s\\ ", "rw,x=a b"},
        // The kernel escapes "#" in the source and the type; decoded wherever it stands.
        {"an escaped hash", R"(30 27 0:5 /r\043 /a\043b rw - fuse.zoo\0431 src\043x rw)", "/r#", "/a#b", "fuse.zoo#1",
         "src#x", "rw"},
        {"a hash as it stands", "30 27 0:5 / /a#b rw - fuse.zoo#1 s#x rw", "/", "/a#b", "fuse.zoo#1", "s#x", "rw"},
        {"an escaped backslash before digits stays a backslash and digits",
         R"(30 27 0:5 / /a\134040 rw - t s\134043 rw)", "/", "/a\\040", "t", "s\\043", "rw"},
        {"other octal sequences are no escapes", R"(30 27 0:5 / /a\101\000\777\042\044 rw - t s rw)", "/",
         R"(/a\101\000\777\042\044)", "t", "s", "rw"},
        {"an escape cut short", R"(30 27 0:5 / /a\04 rw - t s\1 rw\04)", "/", R"(/a\04)", "t", R"(s\1)", R"(rw\04)"},
        {"bytes that are no UTF-8", "30 27 0:5 / /a\xff\xfe rw - t s\x80 rw", "/", "/a\xff\xfe", "t", "s\x80", "rw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const auto mounts = ParseMountInfo(c.Line);
        ASSERT_EQ(mounts.size(), 1u);
        EXPECT_EQ(mounts[0].Id, 30);
        EXPECT_EQ(mounts[0].ParentId, 27);
        EXPECT_EQ(mounts[0].Root, c.Root);
        EXPECT_EQ(mounts[0].Target, c.Target);
        EXPECT_EQ(mounts[0].FileSystemType, c.Type);
        EXPECT_EQ(mounts[0].Source, c.Source);
        EXPECT_EQ(mounts[0].SuperOptions, c.SuperOptions);
    }
}

TEST(ParseMountInfo, PseudoAndNetworkFileSystemsAreTheNamesLibmountJudgesBy)
{
    // Pseudo file systems are left out of the drives; network ones take the bounded wait. The lists
    // of util-linux 2.42.
    const std::vector<const char*> pseudo{
        "anon_inodefs", "apparmorfs", "autofs", "bdev", "binder", "binfmt_misc", "bpf", "cgroup", "cgroup2",
        "configfs", "cpuset", "debugfs", "devfs", "devpts", "devtmpfs", "dlmfs", "dmabuf", "drm", "efivarfs",
        "fuse", "fuse.archivemount", "fuse.avfsd", "fuse.dumpfs", "fuse.encfs", "fuse.gvfs-fuse-daemon",
        "fuse.gvfsd-fuse", "fuse.kio-fuse", "fuse.lxcfs", "fuse.portal", "fuse.rofiles-fuse", "fuse.vmware-vmblock",
        "fuse.xwmfs", "fusectl", "hugetlbfs", "ipathfs", "mqueue", "nfsd", "none", "nsfs", "overlay", "pidfs",
        "pipefs", "proc", "pstore", "ramfs", "resctrl", "rootfs", "rpc_pipefs", "securityfs", "selinuxfs", "smackfs",
        "sockfs", "spufs", "sysfs", "tmpfs", "tracefs", "vboxsf", "virtiofs"};
    const std::vector<const char*> network{"cifs",   "smb3",       "smbfs",          "afs",   "ncpfs",
                                           "glusterfs", "fuse.sshfs", "fuse.curlftpfs", "nfs",  "nfs4",
                                           "nfs-anything", "9p",   "9p2000.L"};
    // Near misses: a name on neither list, or one that only looks like a listed one.
    const std::vector<const char*> neither{"ext4",  "btrfs", "vfat",  "sshfs",  "ceph",      "fuse.portals",
                                           "fuse.", "fusex", "proc2", "Tmpfs",  "overlayfs", "cgroup3",
                                           "smb",   "smb31", "nf",    "9",      "fuse.gvfsd", "virtio",
                                           "pidfs2", "fuseblk", "fuse.kio", "fuse.mergerfs", "fuse.bindfs"};
    const auto judged = [](const char* type) {
        const auto mounts = ParseMountInfo(std::string("30 27 0:5 / /a rw - ") + type + " src rw");
        EXPECT_EQ(mounts.size(), 1u) << type;
        return mounts.empty() ? std::pair{false, false} : std::pair{mounts[0].Pseudo, mounts[0].Network};
    };
    for (const char* type : pseudo)
        EXPECT_EQ(judged(type), std::pair(true, false)) << type; // nfsd: the server's control file system
    for (const char* type : network)
        EXPECT_EQ(judged(type), std::pair(false, true)) << type;
    for (const char* type : neither)
        EXPECT_EQ(judged(type), std::pair(false, false)) << type;
}

// What GNOME and KDE sessions and Flatpak mount for a user: the gvfs daemon's folder, the document
// portal, kio-fuse, and the pidfs of a newer kernel. None of it holds the user's own data.
TEST(IsDriveMount, TheMountsOfADesktopSessionAreNoDrives)
{
    const std::vector<std::string> lines{
        "70 64 0:62 / /run/user/1000/gvfs rw,nosuid,nodev,relatime shared:48 - fuse.gvfsd-fuse gvfsd-fuse "
        "rw,user_id=1000,group_id=1000",
        "71 64 0:63 / /run/user/1000/doc rw,nosuid,nodev,relatime shared:49 - fuse.portal portal "
        "rw,user_id=1000,group_id=1000",
        "72 64 0:64 / /run/user/1000/kio-fuse-QwErTy rw,nosuid,nodev,relatime shared:50 - fuse.kio-fuse kio-fuse "
        "rw,user_id=1000,group_id=1000",
        "73 28 0:65 / /home/user/.cache/doc rw,nosuid,nodev,relatime shared:51 - fuse.portal portal "
        "rw,user_id=1000,group_id=1000",
        "74 28 0:66 / /home/user/kio rw,relatime - fuse.kio-fuse kio-fuse rw,user_id=1000,group_id=1000",
        "75 28 0:14 / /mnt/pidfs rw - pidfs pidfs rw",
    };
    for (const std::string& line : lines) {
        const auto mounts = ParseMountInfo(line);
        ASSERT_EQ(mounts.size(), 1u) << line;
        EXPECT_FALSE(IsDriveMount(mounts[0])) << line;
        EXPECT_TRUE(SelectDrives(ParseMountInfo("28 1 259:2 / / rw - ext4 /dev/nvme0n1p2 rw\n" + line)).size() == 1)
            << line;
    }
}

TEST(SelectDrives, LettersFollowMountOrderAfterRootAsC)
{
    // The document portal reports zero blocks, as such FUSE services do.
    const auto drives = SelectDrives(ParseMountInfo(Fixture("desktop.mountinfo")),
                                     [](const MountEntry& mount) { return mount.FileSystemType == "fuse.portal"; });
    // Dropped: /proc, /sys and /dev, the system's tmpfs under /run, the snap, the container
    // overlay, the empty portal. Collapsed: the btrfs subvolumes into their top mount, the bind of a directory
    // of / into C:, and the two exports of one NFS superblock stay apart.
    const std::vector<std::pair<char, std::string>> expected{
        {'C', "/"},
        {'D', "/boot/efi"},
        {'E', "/tmp"},
        {'F', "/mnt/pool"},
        {'G', "/net/projects"},
        {'H', "/net/music"},
        {'I', "/net/share"},
        {'J', "/mnt/my disk"},
        {'K', "/run/media/user/STICK"},
        {'L', "/media/cdrom"},
    };
    EXPECT_EQ(LettersAndTargets(drives), expected);
}

TEST(SelectDrives, EmptyFileSystemsGetNoLetterButRootStays)
{
    const auto mounts = ParseMountInfo(Fixture("desktop.mountinfo"));
    const auto drives = SelectDrives(mounts, [](const MountEntry& mount) {
        return mount.Target == "/" || mount.Target == "/boot/efi";
    });
    ASSERT_GE(drives.size(), 2u);
    EXPECT_EQ(drives[0].Mount.Target, "/");
    EXPECT_EQ(drives[1].Letter, 'D');
    EXPECT_EQ(drives[1].Mount.Target, "/tmp");
}

TEST(SelectDrives, CollapsedSubvolumesPreferTheRootMountThenTheShorterPath)
{
    const auto mounts = ParseMountInfo("1 0 0:45 /@ / rw - btrfs /dev/sda1 rw\n"
                                       "2 1 0:45 / /mnt/top rw - btrfs /dev/sda1 rw\n"
                                       "3 1 0:46 /@a /srv/longer/path rw - btrfs /dev/sdb1 rw\n"
                                       "4 1 0:46 /@b /srv/b rw - btrfs /dev/sdb1 rw\n");
    // "/" is always C:, even where another mount shows the device's root.
    const std::vector<std::pair<char, std::string>> expected{{'C', "/"}, {'D', "/srv/b"}};
    EXPECT_EQ(LettersAndTargets(SelectDrives(mounts)), expected);
}

TEST(SelectDrives, AMountHiddenUnderAnotherAtThePlaceIsNoDrive)
{
    const std::vector<std::pair<char, std::string>> expected{{'C', "/"}, {'D', "/mnt/scratch"}, {'E', "/mnt/other"}};
    const auto drives = SelectDrives(ParseMountInfo(Fixture("overmounted.mountinfo")));
    EXPECT_EQ(LettersAndTargets(drives), expected);
    ASSERT_EQ(drives.size(), 3u);
    EXPECT_EQ(drives[1].Mount.Id, 41);
}

TEST(SelectDrives, AnOverlayRootIsStillC)
{
    const std::vector<std::pair<char, std::string>> expected{{'C', "/"}, {'D', "/data"}};
    EXPECT_EQ(LettersAndTargets(SelectDrives(ParseMountInfo(Fixture("overlay-root.mountinfo")))), expected);
}

TEST(SelectDrives, MoreThanTwentyFourDrivesEndAtZ)
{
    std::string text = "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n";
    for (int i = 0; i < 30; ++i)
        text += std::to_string(100 + i) + " 1 0:" + std::to_string(100 + i) + " / /mnt/ram" + std::to_string(i) +
                " rw - tmpfs tmpfs rw\n";
    // Every fifth is empty: left out before letters are given, and not counted among those without.
    std::vector<MountEntry> leftOut;
    const auto drives = SelectDrives(
        ParseMountInfo(text), [](const MountEntry& mount) { return mount.Target.ends_with("5"); }, {}, &leftOut);
    ASSERT_EQ(drives.size(), 24u);
    EXPECT_EQ(drives.front().Letter, 'C');
    EXPECT_EQ(drives.back().Letter, 'Z');
    EXPECT_EQ(drives.back().Mount.Target, "/mnt/ram24");
    std::vector<std::string> leftOutTargets;
    for (const MountEntry& mount : leftOut)
        leftOutTargets.push_back(mount.Target);
    EXPECT_EQ(leftOutTargets, (std::vector<std::string>{"/mnt/ram26", "/mnt/ram27", "/mnt/ram28", "/mnt/ram29"}));
}

// A mount table written as one mount per text: "id device target [root]", the root mount of
// device 8:1 at "/" first. A device of one number is a file system of its own.
std::vector<MountEntry> Table(const std::vector<std::string>& mounts)
{
    std::string text = "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n";
    for (const std::string& mount : mounts) {
        std::istringstream fields(mount);
        std::string id, device, target, root = "/";
        fields >> id >> device >> target >> root;
        text += id + " 1 0:" + device + " " + root + " " + target + " rw - tmpfs tmpfs rw\n";
    }
    return ParseMountInfo(text);
}

std::vector<std::string> Letters(const std::vector<LinuxDrive>& drives)
{
    std::vector<std::string> letters;
    for (const LinuxDrive& drive : drives)
        letters.push_back(std::string(1, drive.Letter) + "=" + drive.Mount.Target);
    return letters;
}

struct LetterStep {
    std::vector<std::string> Mounts;
    std::vector<std::string> Expected; // after "C=/"
};

TEST(SelectDrives, LettersStayWithTheirFileSystemsFromScanToScan)
{
    std::vector<std::string> many; // 23 RAM disks fill D: to Z:
    for (int i = 0; i < 23; ++i)
        many.push_back(std::to_string(100 + i) + " " + std::to_string(100 + i) + " /mnt/r" + std::to_string(i));
    std::vector<std::string> manyLetters;
    for (int i = 0; i < 23; ++i)
        manyLetters.push_back(std::string(1, static_cast<char>('D' + i)) + "=/mnt/r" + std::to_string(i));
    auto plusOne = many;
    plusOne.push_back("200 200 /mnt/late");
    auto oneGone = plusOne;
    oneGone.erase(oneGone.begin() + 2); // /mnt/r2, at F:
    auto lateInF = manyLetters;
    lateInF[2] = "F=/mnt/late";

    const std::vector<std::pair<const char*, std::vector<LetterStep>>> cases{
        {"a mount added takes the next letter",
         {{{"10 50 /mnt/a"}, {"D=/mnt/a"}}, {{"10 50 /mnt/a", "11 51 /mnt/b"}, {"D=/mnt/a", "E=/mnt/b"}}}},
        {"a mount removed leaves a gap",
         {{{"10 50 /mnt/a", "11 51 /mnt/b", "12 52 /mnt/c"}, {"D=/mnt/a", "E=/mnt/b", "F=/mnt/c"}},
          {{"10 50 /mnt/a", "12 52 /mnt/c"}, {"D=/mnt/a", "F=/mnt/c"}}}},
        {"a remount changes nothing, wherever the table lists it",
         {{{"10 50 /mnt/a", "11 51 /mnt/b"}, {"D=/mnt/a", "E=/mnt/b"}},
          {{"11 51 /mnt/b", "10 50 /mnt/a"}, {"D=/mnt/a", "E=/mnt/b"}}}},
        {"a bind mount is the same drive, and keeps its letter when the first mount goes",
         {{{"10 50 /mnt/a", "11 50 /srv/a /sub", "12 51 /mnt/b"}, {"D=/mnt/a", "E=/mnt/b"}},
          {{"11 50 /srv/a /sub", "12 51 /mnt/b"}, {"D=/srv/a", "E=/mnt/b"}}}},
        {"the 25th drive waits for a free letter",
         {{many, manyLetters}, {plusOne, manyLetters}, {oneGone, lateInF}}},
        {"a remove then an add gives the freed letter to the newcomer",
         {{{"10 50 /mnt/a", "11 51 /mnt/b"}, {"D=/mnt/a", "E=/mnt/b"}},
          {{"11 51 /mnt/b"}, {"E=/mnt/b"}},
          {{"11 51 /mnt/b", "13 53 /mnt/c"}, {"D=/mnt/c", "E=/mnt/b"}}}},
        {"a new file system at a mount ID used before is a new drive",
         {{{"10 50 /mnt/a", "11 51 /mnt/b"}, {"D=/mnt/a", "E=/mnt/b"}},
          {{"11 51 /mnt/b", "10 54 /mnt/d"}, {"D=/mnt/d", "E=/mnt/b"}},
          {{"10 54 /mnt/d"}, {"D=/mnt/d"}}}},
    };
    for (const auto& [name, steps] : cases) {
        SCOPED_TRACE(name);
        std::vector<LinuxDrive> drives;
        for (std::size_t step = 0; step < steps.size(); ++step) {
            SCOPED_TRACE("scan " + std::to_string(step + 1));
            drives = SelectDrives(Table(steps[step].Mounts), {}, drives);
            std::vector<std::string> expected{"C=/"};
            expected.insert(expected.end(), steps[step].Expected.begin(), steps[step].Expected.end());
            EXPECT_EQ(Letters(drives), expected);
        }
    }
}

TEST(IsDriveMount, KeepsDataAndRamDisksDropsTheSystemsOwn)
{
    struct Case {
        MountEntry Mount;
        bool Drive;
    };
    const Case cases[] = {
        {Mount("/", "overlay"), true},
        {Mount("/var/lib/docker/x", "overlay"), false},
        {Mount("/tmp", "tmpfs"), true},
        {Mount("/mnt/ram", "ramfs"), true},
        {Mount("/run", "tmpfs"), false},
        {Mount("/run/lock", "tmpfs"), false},
        {Mount("/running", "tmpfs"), true},
        {Mount("/dev/shm", "tmpfs"), false},
        {Mount("/snap/core/1", "squashfs", "/dev/loop3"), false},
        {Mount("/opt/image", "squashfs", "/dev/loop4"), true},
        {Mount("/proc/fs/nfsd", "nfsd"), false},
        {Mount("/sys/fs/bpf", "bpf"), false},
        {Mount("/run/media/user/STICK", "vfat", "/dev/sdb1"), true},
        {Mount("/devices", "ext4", "/dev/sdd1"), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsDriveMount(c.Mount), c.Drive) << c.Mount.Target << " " << c.Mount.FileSystemType;
}

TEST(DriveTypeFor, FirstMatchingRuleWins)
{
    const auto [disk, removable, usb, optical, zram, nbd, none] = KindsOfDevice("sda1", "sda");
    const MountEntry netfs = ListedNetworkMount();

    struct Case {
        MountEntry Mount;
        DeviceFacts Device;
        std::uint32_t Type;
    };
    const Case cases[] = {
        {Mount("/net/a", "nfs4", "server:/export"), none, DRIVE_REMOTE},
        {Mount("/net/b", "cifs", "//nas/share"), none, DRIVE_REMOTE},
        {Mount("/net/c", "fuse.sshfs", "user@host:"), none, DRIVE_REMOTE},
        {Mount("/net/d", "9p", "hostshare"), none, DRIVE_REMOTE},
        // A FUSE daemon is remote by what it is, never by how its source reads.
        {Mount("/net/e", "fuse", "sshfs#host:/path"), none, DRIVE_REMOTE},
        {Mount("/net/f", "fuse.rclone", "gdrive:"), none, DRIVE_REMOTE},
        {Mount("/net/g", "fuse.s3fs", "s3fs"), none, DRIVE_REMOTE},
        {Mount("/net/h", "fuse.curlftpfs", "ftp://host/"), none, DRIVE_REMOTE},
        {Mount("/mnt/pool", "fuse.mergerfs", "branch1:branch2"), none, DRIVE_UNKNOWN},
        {Mount("/mnt/pool2", "fuse.mergerfs", "/disk1:/disk2"), none, DRIVE_UNKNOWN},
        {Mount("/mnt/view", "fuse.bindfs", "/srv/a"), none, DRIVE_UNKNOWN},
        {Mount("/mnt/odd", "fuse", "host:/path"), none, DRIVE_UNKNOWN},
        {Mount("/mnt/win", "fuseblk", "/dev/sda3"), disk, DRIVE_FIXED},
        {Mount("/mnt/card", "fuseblk", "/dev/sdb1"), removable, DRIVE_REMOVABLE},
        {netfs, none, DRIVE_REMOTE},
        {Mount("/media/cd", "iso9660", "/dev/sr0"), optical, DRIVE_CDROM},
        {Mount("/media/dvd", "udf", "/dev/sdb"), usb, DRIVE_CDROM},
        {Mount("/media/raw", "ext2", "/dev/sr0"), optical, DRIVE_CDROM},
        {Mount("/tmp", "tmpfs", "tmpfs"), none, DRIVE_RAMDISK},
        {Mount("/mnt/z", "ext4", "/dev/zram0"), zram, DRIVE_RAMDISK},
        {Mount("/media/stick", "vfat", "/dev/sdb1"), removable, DRIVE_REMOVABLE},
        {Mount("/media/usb", "ext4", "/dev/sdc1"), usb, DRIVE_REMOVABLE},
        {Mount("/", "ext4", "/dev/sda1"), disk, DRIVE_FIXED},
        {Mount("/mnt/dev", "ext4", "/dev/sda1:/dev/sdb1"), disk, DRIVE_FIXED},
        {Mount("/", "overlay", "overlay"), none, DRIVE_UNKNOWN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DriveTypeFor(c.Mount, c.Device), c.Type) << c.Mount.Target << " " << c.Mount.FileSystemType;
}

TEST(ProbeRoadFor, OnlyLocalDisksAndRamDisksAreAskedOnTheSpot)
{
    const auto [disk, removable, usb, optical, zram, nbd, none] = KindsOfDevice("nvme0n1p2", "nvme0n1");
    const MountEntry netfs = ListedNetworkMount();

    constexpr auto Spot = ProbeRoad::OnTheSpot;
    constexpr auto Bounded = ProbeRoad::Bounded;
    struct Case {
        MountEntry Mount;
        DeviceFacts Device;
        ProbeRoad Road;
    };
    const Case cases[] = {
        {Mount("/", "ext4", "/dev/nvme0n1p2"), disk, Spot},
        {Mount("/home", "btrfs", "/dev/nvme0n1p2"), disk, Spot},
        {Mount("/tmp", "tmpfs", "tmpfs"), none, Spot},
        {Mount("/mnt/r", "ramfs", "ramfs"), none, Spot},
        {Mount("/mnt/z", "ext4", "/dev/zram0"), zram, Spot},
        {Mount("/net/a", "nfs4", "server:/export"), none, Bounded},
        {Mount("/net/b", "cifs", "//nas/share"), none, Bounded},
        {netfs, none, Bounded},
        {Mount("/net/c", "ext4", "/dev/nbd0"), nbd, Bounded},               // a server behind a block device
        {Mount("/home/me/remote", "fuse.sshfs", "me@host:"), none, Bounded},
        {Mount("/mnt/win", "fuseblk", "/dev/nvme0n1p3"), disk, Bounded},    // a daemon over a local disk
        {Mount("/run/user/1000/doc", "fuse.portal", "portal"), none, Bounded},
        {Mount("/mnt/auto", "autofs", "systemd-1"), none, Bounded},
        {Mount("/media/stick", "vfat", "/dev/sdb1"), removable, Bounded},
        {Mount("/media/usb", "ext4", "/dev/sdc1"), usb, Bounded},
        {Mount("/media/cd", "iso9660", "/dev/sr0"), optical, Bounded},
        {Mount("/", "overlay", "overlay"), none, Bounded},                  // not known to be local
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProbeRoadFor(c.Mount, c.Device), c.Road) << c.Mount.Target << " " << c.Mount.FileSystemType;
}

TEST(FileSystemNameFor, NamesAsTheOriginalPlatformWhereItKnowsThem)
{
    struct Case {
        const char* Type;
        std::uint64_t Clusters;
        const char* Name;
    };
    const Case cases[] = {
        {"vfat", 65524, "FAT"},  {"vfat", 65525, "FAT32"}, {"msdos", 100000, "FAT"}, {"iso9660", 0, "CDFS"},
        {"udf", 0, "UDF"},       {"ntfs", 0, "NTFS"},      {"ntfs3", 0, "NTFS"},     {"exfat", 0, "exFAT"},
        {"ext4", 0, "ext4"},     {"nfs4", 0, "nfs4"},      {"fuse.sshfs", 0, "fuse.sshfs"},
        // A FUSE daemon names its own subtype, given exactly; whoever shows it makes it printable.
        {"fuse.\x1b]0;x\a\xC2\x9B" "2J", 0, "fuse.\x1b]0;x\a\xC2\x9B" "2J"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileSystemNameFor(c.Type, c.Clusters), c.Name) << c.Type << " " << c.Clusters;
}

TEST(MaxComponentLengthFor, FatFamilyCountsCharactersNotBytes)
{
    EXPECT_EQ(MaxComponentLengthFor("vfat", 1530), 255u);
    EXPECT_EQ(MaxComponentLengthFor("exfat", 1530), 255u);
    EXPECT_EQ(MaxComponentLengthFor("msdos", 72), 12u);
    EXPECT_EQ(MaxComponentLengthFor("ext4", 255), 255u);
    EXPECT_EQ(MaxComponentLengthFor("weird", 1ull << 40), 4294967295u);
}

TEST(SerialFromUuid, FirstThirtyTwoBitsExceptNtfsLowHalf)
{
    struct Case {
        const char* Type;
        const char* Uuid;
        std::uint32_t Serial;
    };
    const Case cases[] = {
        {"ext4", "1234abcd-5678-4def-9abc-0123456789ab", 0x1234ABCDu},
        {"vfat", "9C3E-1A2B", 0x9C3E1A2Bu},
        {"ntfs", "0123456789ABCDEF", 0x89ABCDEFu},
        {"ntfs3", "0123456789ABCDEF", 0x89ABCDEFu},
        {"iso9660", "2023-01-10-12-00-00-00", 0x20230110u},
        {"ext4", "", 0},
        {"ext4", "12-34", 0},
        {"ext4", "not-a-uuid-at-all", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SerialFromUuid(c.Type, c.Uuid), c.Serial) << c.Type << " " << c.Uuid;

    const unsigned char bytes[16] = {0x9C, 0x3E, 0x1A, 0x2B, 1, 2, 3, 4};
    EXPECT_EQ(SerialFromUuidBytes(bytes, 16), 0x9C3E1A2Bu);
    EXPECT_EQ(SerialFromUuidBytes(bytes, 3), 0u);
}

TEST(DecodeUdevEscapes, DecodesHexEscapesAndKeepsTheRest)
{
    EXPECT_EQ(DecodeUdevEscapes("MY\\x20DISK"), "MY DISK");
    EXPECT_EQ(DecodeUdevEscapes("\\xe3\\x83\\x87\\xe3\\x83\\xbc\\xe3\\x82\\xbf"), "データ");
    EXPECT_EQ(DecodeUdevEscapes("a\\x5cb"), "a\\b");
    EXPECT_EQ(DecodeUdevEscapes("bad\\xZZ end\\x4"), "bad\\xZZ end\\x4");
}

TEST(LabelText, ExactBytesUpToTheFirstNul)
{
    struct Case {
        std::string Bytes;
        std::string Text;
    };
    const Case cases[] = {
        {"DATA", "DATA"},
        {std::string("DATA\0\0\0\0", 8), "DATA"},
        {"データ", "データ"},
        {"\xC3\xA9t\xC3\xA9", "été"},
        // Exact, whatever the bytes: the shown text is made printable where it is shown.
        {"caf\xE9", "caf\xE9"},                                            // Latin-1
        {std::string("\x83\x66\0\x83\x5E", 5), "\x83\x66"},               // Shift_JIS, up to the NUL
        {"A\nB\tC\x7F", "A\nB\tC\x7F"},                                     // control characters
        {"\xC2\x9B" "31m\xE2\x80\xAE", "\xC2\x9B" "31m\xE2\x80\xAE"},       // C1 CSI, right-to-left override
    };
    for (const Case& c : cases)
        EXPECT_EQ(LabelText(c.Bytes), c.Text) << c.Bytes;
}

TEST(GeometryFor, ClustersAreFragmentsSectorsAreLogicalBlocks)
{
    SpaceFacts space;
    space.FragmentSize = 4096;
    space.Blocks = 66053021;
    space.BlocksFree = 25000000;
    space.BlocksAvailable = 20830000;
    DiskGeometry geometry = GeometryFor(space, 512);
    EXPECT_EQ(geometry.SectorsPerCluster, 8u);
    EXPECT_EQ(geometry.BytesPerSector, 512u);
    EXPECT_EQ(geometry.TotalClusters, 66053021u);
    EXPECT_EQ(geometry.TotalBytes, 270553174016u);
    EXPECT_EQ(geometry.FreeBytesAvailable, 85319680000u);
    EXPECT_EQ(geometry.TotalFreeBytes, 102400000000u);

    // Fragments smaller than a sector still make one sector per cluster.
    space.FragmentSize = 512;
    EXPECT_EQ(GeometryFor(space, 4096).SectorsPerCluster, 1u);
    EXPECT_EQ(GeometryFor(space, 0).BytesPerSector, 512u);

    // More clusters than 32 bits hold, and more free than total: neither is answered as is.
    space.FragmentSize = 1;
    space.Blocks = 1ull << 40;
    space.BlocksAvailable = (1ull << 40) + 5;
    geometry = GeometryFor(space, 512);
    EXPECT_EQ(geometry.TotalClusters, 4294967295u);
    EXPECT_EQ(geometry.FreeBytesAvailable, geometry.TotalBytes);

    space.FragmentSize = 1ull << 40;
    EXPECT_EQ(GeometryFor(space, 512).TotalBytes, ~std::uint64_t{0});
}

} // namespace
} // namespace drives
