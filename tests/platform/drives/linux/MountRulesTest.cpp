/*
 * Checks the rules that turn the kernel's mount table into lettered drives, and the rules that
 * then describe a drive. Text from a fixture or a small table builder goes through ParseMountInfo,
 * the entries go to SelectDrives, and the letters, targets and left-out mounts that come back are
 * compared with lists written by hand. SelectDrives also takes the drives of the scan before, so
 * the tests of stable letters must feed each result into the next call. The later tests take one
 * rule at a time: drive type, how a mount is probed, file system name, serial number, label
 * decoding, boot sector and geometry. They build their input directly, mostly as tables of cases
 * that differ in one fact.
 */
#include "platform/drives/linux/MountRules.h"
#include "platform/drives/DriveServices.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace drives {

// GoogleTest finds this by argument-dependent lookup when it prints a failed comparison, so it has
// to stand in the namespace of BootSector and outside the unnamed one below. It writes for example
// "FAT 512 x 4 x 8167", where without it the message would show raw bytes.
void PrintTo(const BootSector& boot, std::ostream* out)
{
    *out << boot.FileSystem << " " << boot.BytesPerSector << " x " << boot.SectorsPerCluster << " x " << boot.Clusters;
}

namespace {

std::string Fixture(const std::string& name)
{
    // The folder comes from a macro set by the build and the slash is added here. Binary mode
    // keeps the bytes as they are on disk. A file that cannot be opened raises no error: the
    // result is empty text, which shows up as an empty mount table in the test that asked for it.
    std::ifstream stream(std::string(MOUNTINFO_FIXTURES) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Reduces the drives to what the letter tests compare, so that an expectation stays one short line
// per drive. The order of the drives is kept and is therefore part of each comparison.
std::vector<std::pair<char, std::string>> LettersAndTargets(const std::vector<LinuxDrive>& drives)
{
    std::vector<std::pair<char, std::string>> result;
    for (const LinuxDrive& drive : drives)
        result.emplace_back(drive.Letter, drive.Mount.Target);
    return result;
}

// Builds an entry without the parser, so the Pseudo and Network flags, which ParseMountInfo works
// out from the type, keep whatever MountEntry starts them with. Rules tested through it get just a
// target, a type and a source to go by.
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
    // The tests unpack this struct with a structured binding, which goes by position and not by
    // name. A member moved or inserted here would hand the wrong device to a case without a
    // compile error, so change both bindings with it.
    DeviceFacts Disk, Removable, Usb, Optical, Zram, Nbd, None;
};

DeviceKinds KindsOfDevice(const std::string& partition, const std::string& disk)
{
    DeviceKinds kinds;
    kinds.Disk.BlockDevice = true;
    kinds.Disk.DeviceName = partition;
    kinds.Disk.DiskName = disk;
    // Has to come after Disk is filled and before the two flags below are set: both copies then
    // share the partition, the disk name and the block device flag, and each gets exactly one flag
    // more.
    kinds.Removable = kinds.Usb = kinds.Disk;
    kinds.Removable.Removable = true;
    kinds.Usb.Usb = true;
    // Makes a device that has no partitions, so its own name and its disk's name are the same. It
    // starts from the plain disk, which keeps BlockDevice set and the removable and USB flags
    // untouched.
    const auto whole = [&](const char* name) {
        DeviceFacts facts = kinds.Disk;
        facts.DeviceName = facts.DiskName = name;
        return facts;
    };
    kinds.Optical = whole("sr0");
    kinds.Zram = whole("zram0");
    kinds.Nbd = whole("nbd0");
    // None was not touched above: it stands for a mount with no block device behind it, such as a
    // network share or a tmpfs.
    return kinds;
}

// A file system that only libmount's list of network types marks as remote.
MountEntry ListedNetworkMount()
{
    MountEntry mount = Mount("/net/x", "davfs");
    // Set by hand because the parser is not involved. The cases that use this entry show that the
    // flag alone is enough, without the type being one the rule knows by name.
    mount.Network = true;
    return mount;
}

TEST(ParseMountInfo, ReadsFieldsAndDecodesEscapedTargets)
{
    const auto mounts = ParseMountInfo(Fixture("desktop.mountinfo"));
    // An ASSERT, since the lines below index into the vector and would read past its end if
    // entries were lost. The indexes are positions in the fixture, so a line inserted there shifts
    // them.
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
    // The three flags below are derived by the parser from the type name; the mount table itself
    // has no such field.
    EXPECT_TRUE(mounts[1].Pseudo);   // proc
    EXPECT_FALSE(mounts[5].Pseudo);  // ext4
    EXPECT_TRUE(mounts[16].Network); // nfs4
}

TEST(ParseMountInfo, SkipsWhatIsNotAMountLine)
{
    // No text and no valid line both give an empty list and not an error, so a caller cannot tell
    // the two apart from the result.
    EXPECT_TRUE(ParseMountInfo("").empty());
    EXPECT_TRUE(ParseMountInfo("not a mount table\n\x01\x02\n").empty());

    // Each text is the good line "30 27 0:5 / /a rw - tmpfs tmpfs rw" with one thing changed. The
    // two large numbers sit just past their limits: 2147483648 is 2^31, one more than an int
    // holds, and 4294967296 is 2^32. The line with the NUL gives its length, 36, because a string
    // built from the literal alone would end at "/a" and test a different fault.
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
        // Two entries mean that the bad line was dropped both at the start of the text and between
        // good lines, without taking its neighbour along. The last good line has no newline after
        // it, so the end of the text must end a line too.
        ASSERT_EQ(mounts.size(), 2u);
        EXPECT_EQ(mounts[0].Target, "/");
        EXPECT_EQ(mounts[1].Target, "/tmp");
    }
}

// The counterpart of the test above: unusual lines that have to be accepted. An empty source, seen
// as two spaces after the type, is valid, while an empty type is refused there.
TEST(ParseMountInfo, ReadsEveryShapeOfLineTheKernelWrites)
{
    struct Case {
        const char* What;
        std::string Line;
        std::string Root, Target, Type, Source, SuperOptions;
    };
    // Two orders of work show in these cases. Fields are split at spaces before escapes are
    // decoded, or "/a\040b" would fall into two fields. Decoding is a single pass: in "/a\134040"
    // the sequence \134 becomes a backslash and the digits 040 after it stay text, where a second
    // pass would turn them into a space. Just the codes 040, 011, 012, 134 and 043 are decoded;
    // \101 stays four characters although it is a valid octal code.
    const std::vector<Case> cases{
        {"no optional fields", "30 27 8:1 / /a rw - ext4 /dev/sda1 rw", "/", "/a", "ext4", "/dev/sda1", "rw"},
        {"several optional fields", "30 27 8:1 / /a rw shared:1 master:2 propagate_from:3 unbindable - ext4 x rw", "/",
         "/a", "ext4", "x", "rw"},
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
        // One entry is needed before mounts[0] may be read. The ID and the parent are the same in
        // these lines, so the optional fields and odd bytes are shown not to disturb the numbers
        // in front.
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
    // clang-format off
    const std::vector<const char*> pseudo{
        "anon_inodefs", "apparmorfs", "autofs", "bdev", "binder", "binfmt_misc", "bpf", "cgroup", "cgroup2",
        "configfs", "cpuset", "debugfs", "devfs", "devpts", "devtmpfs", "dlmfs", "dmabuf", "drm", "efivarfs",
        "fuse", "fuse.archivemount", "fuse.avfsd", "fuse.dumpfs", "fuse.encfs", "fuse.gvfs-fuse-daemon",
        "fuse.gvfsd-fuse", "fuse.kio-fuse", "fuse.lxcfs", "fuse.portal", "fuse.rofiles-fuse", "fuse.vmware-vmblock",
        "fuse.xwmfs", "fusectl", "hugetlbfs", "ipathfs", "mqueue", "nfsd", "none", "nsfs", "overlay", "pidfs",
        "pipefs", "proc", "pstore", "ramfs", "resctrl", "rootfs", "rpc_pipefs", "securityfs", "selinuxfs", "smackfs",
        "sockfs", "spufs", "sysfs", "tmpfs", "tracefs", "vboxsf", "virtiofs"};
    // The last entries show which names match by their beginning: "nfs-anything" and "9p2000.L"
    // count as network types, while "smb31" in the next list does not pass for "smb3". The
    // exception is nfsd, which begins with nfs but stands in the list above and must not be marked
    // as network.
    const std::vector<const char*> network{"cifs",   "smb3",       "smbfs",          "afs",   "ncpfs",
                                           "glusterfs", "fuse.sshfs", "fuse.curlftpfs", "nfs",  "nfs4",
                                           "nfs-anything", "9p",   "9p2000.L"};
    // Near misses: a name on neither list, or one that only looks like a listed one.
    const std::vector<const char*> neither{"ext4",  "btrfs", "vfat",  "sshfs",  "ceph",      "fuse.portals",
                                           "fuse.", "fusex", "proc2", "Tmpfs",  "overlayfs", "cgroup3",
                                           "smb",   "smb31", "nf",    "9",      "fuse.gvfsd", "virtio",
                                           "pidfs2", "fuseblk", "fuse.kio", "fuse.mergerfs", "fuse.bindfs"};
    // clang-format on
    const auto judged = [](const char* type) {
        const auto mounts = ParseMountInfo(std::string("30 27 0:5 / /a rw - ") + type + " src rw");
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda has to
        // return a pair. The check for an empty list below therefore protects the index. Its
        // fallback of two false values would satisfy a name from the third list, so this line is
        // the one that reports the lost entry.
        EXPECT_EQ(mounts.size(), 1u) << type;
        return mounts.empty() ? std::pair{false, false} : std::pair{mounts[0].Pseudo, mounts[0].Network};
    };
    // Both flags are compared at once, so a type that turned up as pseudo and network together
    // would fail as well.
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
    // Three of these sit under /run/user, but the others are under /home and /mnt, where an
    // ordinary mount would be a drive. Those show that the type alone rules them out, wherever the
    // session puts them.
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
        // The same line again through the full selection, behind a root mount. One drive, the
        // root, is what must remain.
        EXPECT_TRUE(SelectDrives(ParseMountInfo("28 1 259:2 / / rw - ext4 /dev/nvme0n1p2 rw\n" + line)).size() == 1)
            << line;
    }
}

// The second argument of SelectDrives is a test for mounts that hold nothing; here it stands in
// for asking the file system for its block count. The fixture's 25 entries come down to ten
// drives, and the letters run on without a gap where entries were dropped.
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

// Calls both the root and /boot/efi empty. The root keeps C: regardless, and /boot/efi is removed
// before letters are given, so /tmp moves up to D: from the E: it has in the test above.
TEST(SelectDrives, EmptyFileSystemsGetNoLetterButRootStays)
{
    const auto mounts = ParseMountInfo(Fixture("desktop.mountinfo"));
    const auto drives = SelectDrives(
        mounts, [](const MountEntry& mount) { return mount.Target == "/" || mount.Target == "/boot/efi"; });
    ASSERT_GE(drives.size(), 2u);
    EXPECT_EQ(drives[0].Mount.Target, "/");
    EXPECT_EQ(drives[1].Letter, 'D');
    EXPECT_EQ(drives[1].Mount.Target, "/tmp");
}

// Covers which mount stands for a file system that is mounted more than once. Device 0:45 is at
// "/" and at /mnt/top, and "/" wins although the other one shows the top of the file system.
// Neither mount of 0:46 shows its top, so the shorter path /srv/b is chosen although it is listed
// second.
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
    // The target reads the same for a covered mount and for the one on top of it, so the ID is
    // what proves that the visible one was kept.
    EXPECT_EQ(drives[1].Mount.Id, 41);
}

// Overlay is on the list of pseudo types and is dropped elsewhere, but whatever is mounted at "/"
// has to be a drive, as in a container or a live system.
TEST(SelectDrives, AnOverlayRootIsStillC)
{
    const std::vector<std::pair<char, std::string>> expected{{'C', "/"}, {'D', "/data"}};
    EXPECT_EQ(LettersAndTargets(SelectDrives(ParseMountInfo(Fixture("overlay-root.mountinfo")))), expected);
}

TEST(SelectDrives, MoreThanTwentyFourDrivesEndAtZ)
{
    std::string text = "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n";
    // Gives each RAM disk a device number of its own, from 0:100 to 0:129; with a shared number
    // they would collapse into a single drive.
    for (int i = 0; i < 30; ++i)
        text += std::to_string(100 + i) + " 1 0:" + std::to_string(100 + i) + " / /mnt/ram" + std::to_string(i) +
                " rw - tmpfs tmpfs rw\n";
    // Every fifth is empty: left out before letters are given, and not counted among those without.
    std::vector<MountEntry> leftOut;
    // The targets that end in 5 are ram5, ram15 and ram25, so 27 of the 30 RAM disks compete for
    // the 23 letters from D: to Z:. Counting without ram5 and ram15, the 23rd is ram24, which gets
    // Z:. The four after ram25 are reported as left out, and the empty ones are not.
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
    // The root line is put in first, so the callers list just what follows C:. "10 50 /mnt/a"
    // becomes "10 1 0:50 / /mnt/a rw - tmpfs tmpfs rw".
    std::string text = "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n";
    for (const std::string& mount : mounts) {
        std::istringstream fields(mount);
        std::string id, device, target, root = "/";
        // With three words in the text the last extraction finds the stream at its end and leaves
        // the string alone, so root keeps the "/" it was given. A fourth word replaces it and
        // makes the mount a bind of that folder.
        fields >> id >> device >> target >> root;
        text += id + " 1 0:" + device + " " + root + " " + target + " rw - tmpfs tmpfs rw\n";
    }
    return ParseMountInfo(text);
}

// Writes a drive as "D=/mnt/a", so that a failed comparison shows letter and target together.
std::vector<std::string> Letters(const std::vector<LinuxDrive>& drives)
{
    std::vector<std::string> letters;
    for (const LinuxDrive& drive : drives)
        letters.push_back(std::string(1, drive.Letter) + "=" + drive.Mount.Target);
    return letters;
}

// One scan of the mount table. The steps of a case run in order and build on one another, so a
// step's expectation holds only after the steps before it.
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
    // Letters from D: on match the indexes of the list: index 0 is D:, so index 2 is F:. The same
    // index is replaced in lateInF below.
    oneGone.erase(oneGone.begin() + 2); // /mnt/r2, at F:
    auto lateInF = manyLetters;
    lateInF[2] = "F=/mnt/late";

    // A file system is followed by its device number and not by its mount ID or its place in the
    // table. In the bind mount case, device 50 is first shown by mount 10 and then by mount 11,
    // and stays D:. Newcomers take the lowest free letter. The result is ordered by letter: /mnt/c
    // is listed after /mnt/b in the last scan of its case but comes first, as D:.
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
        {"the 25th drive waits for a free letter", {{many, manyLetters}, {plusOne, manyLetters}, {oneGone, lateInF}}},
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
        // Empty at the start of each case, which is what a first scan has to go by. It must live
        // outside the inner loop, because the letters are remembered nowhere else in this test.
        std::vector<LinuxDrive> drives;
        for (std::size_t step = 0; step < steps.size(); ++step) {
            SCOPED_TRACE("scan " + std::to_string(step + 1));
            // The result of one scan is the third argument of the next. That argument is how
            // SelectDrives knows which letters are taken and by whom; with an empty list here, a
            // removed mount would make the later ones move up instead of leaving a gap.
            drives = SelectDrives(Table(steps[step].Mounts), {}, drives);
            std::vector<std::string> expected{"C=/"};
            expected.insert(expected.end(), steps[step].Expected.begin(), steps[step].Expected.end());
            EXPECT_EQ(Letters(drives), expected);
        }
    }
}

// A mount table of container hosts and desktops, one mount per text: "id device type target
// [source]", "/" on the ext4 of 8:1 first. Mounts of one device number are one file system.
std::vector<MountEntry> HostTable(const std::vector<std::string>& mounts)
{
    // Differs from Table in that the text gives the device with its major number and the type, and
    // the root folder is fixed at "/". "9000 8:17 vfat /media/user/STICK /dev/sdb1" thus becomes a
    // line with 8:17 as device and vfat after the separator.
    std::string text = "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n";
    for (const std::string& mount : mounts) {
        std::istringstream fields(mount);
        std::string id, device, type, target, source = "none";
        // A text without a source leaves the "none" set above in place, since an extraction at the
        // end of the stream does not touch the string.
        fields >> id >> device >> type >> target >> source;
        text += id + " 1 " + device + " / " + target + " rw - " + type + " " + source + " rw\n";
    }
    return ParseMountInfo(text);
}

// n mounts of one kind, each a file system of its own: "{}" in the target takes the mount's number.
std::vector<std::string> Many(int n, int firstId, const std::string& type, const std::string& target,
                              const std::string& source = "none")
{
    std::vector<std::string> mounts;
    // The running number serves as mount ID and as minor device number, so lists joined into one
    // table need ranges that do not overlap. That is why the callers start at 10000, 20000 and so
    // on, and give single mounts numbers from 9000.
    for (int i = 0; i < n; ++i) {
        std::string place = target;
        // The pattern must contain "{}": without it find returns npos and replace throws
        // std::out_of_range.
        place.replace(place.find("{}"), 2, std::to_string(i));
        mounts.push_back(std::to_string(firstId + i) + " 0:" + std::to_string(firstId + i) + " " + type + " " + place +
                         " " + source);
    }
    return mounts;
}

std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts)
{
    // Keeps the order of the parts, which matters because the table order decides the letters.
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::vector<std::string> TargetsOf(const std::vector<MountEntry>& mounts)
{
    // Keeps the order too, so the comparisons also check in which order the left-out mounts are
    // reported.
    std::vector<std::string> targets;
    for (const MountEntry& mount : mounts)
        targets.push_back(mount.Target);
    return targets;
}

// "{}" in the target for each of the numbers from first to last, in that order.
std::vector<std::string> Places(const std::string& pattern, int first, int last)
{
    std::vector<std::string> places;
    // The last number is included: Places("/mnt/ram{}", 0, 22) gives 23 targets, one for each
    // letter from D: to Z:.
    for (int i = first; i <= last; ++i) {
        std::string place = pattern;
        place.replace(place.find("{}"), 2, std::to_string(i));
        places.push_back(place);
    }
    return places;
}

TEST(SelectDrives, TheUsersDrivesComeFirstAndThePlumbingIsNoDrive)
{
    const std::string stick = "9000 8:17 vfat /media/user/STICK /dev/sdb1";
    const std::string share = "9001 0:9001 nfs4 /net/projects server:/projects";
    const std::string pool = "9002 0:9002 fuse.mergerfs /mnt/pool /disk1:/disk2";
    const std::string disk = "9003 8:33 ext4 /mnt/data /dev/sdc1";
    // These 5,340 mounts of containers, pods and snaps have device numbers of their own, so they
    // cannot vanish by being collapsed; the rules on place and type have to drop them.
    const auto containerShm = Many(5000, 10000, "tmpfs", "/var/lib/docker/containers/{}/mounts/shm", "shm");
    const auto podSecrets = Many(300, 20000, "tmpfs", "/var/lib/kubelet/pods/{}/volumes/kubernetes.io~secret/s");
    const auto snaps = Many(40, 30000, "squashfs", "/snap/app{}/1", "/dev/loop0");
    const auto ramDisks = Many(30, 40000, "tmpfs", "/mnt/ram{}");
    // The source is the same for the 22 disks, but their device numbers differ, and that is what
    // keeps them apart as drives.
    const auto disks = Many(22, 50000, "ext4", "/mnt/disk{}", "/dev/sdx");
    struct Case {
        const char* Name;
        std::vector<std::string> Mounts;
        std::vector<std::string> Lettered; // from D:, in this order
        std::vector<std::string> LeftOut;
    };
    // Rank decides who gets a letter, and mount order decides which one. In the second case 34
    // mounts want 23 letters: the share, the stick, the pool and the disk are served first, which
    // leaves 19 for ram0 to ram18. Listed in mount order, the RAM disks then hold D: to V: and the
    // four others W: to Z:. In the third case 24 mounts want 23 letters, and the pool gives way to
    // the share although it was mounted earlier.
    const std::vector<Case> cases{
        {"a stick mounted after 5,000 container shm mounts, pod secrets and snaps takes D:",
         Joined({containerShm, podSecrets, snaps, {stick}}),
         {"/media/user/STICK"},
         {}},
        {"more candidates than letters: disks, the share and the pool first, the first RAM disks with the rest",
         Joined({ramDisks, containerShm, {share, stick, pool, disk}}),
         Joined({Places("/mnt/ram{}", 0, 18), {"/net/projects", "/media/user/STICK", "/mnt/pool", "/mnt/data"}}),
         Places("/mnt/ram{}", 19, 29)},
        {"a share before a file system no device backs",
         Joined({disks, {pool, share}}),
         Joined({Places("/mnt/disk{}", 0, 21), {"/net/projects"}}),
         {"/mnt/pool"}},
        {"as many candidates as letters: all in mount order",
         Joined({Many(20, 40000, "tmpfs", "/mnt/ram{}"), {share, stick, disk}}),
         Joined({Places("/mnt/ram{}", 0, 19), {"/net/projects", "/media/user/STICK", "/mnt/data"}}),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<MountEntry> leftOut;
        const auto drives = SelectDrives(HostTable(c.Mounts), {}, {}, &leftOut);
        std::vector<std::string> expected{"C=/"};
        for (std::size_t i = 0; i < c.Lettered.size(); ++i)
            expected.push_back(std::string(1, static_cast<char>('D' + i)) + "=" + c.Lettered[i]);
        EXPECT_EQ(Letters(drives), expected);
        // Holds just drives that found no letter. The first case expects it empty although
        // thousands of mounts were dropped, because the plumbing was no candidate in the first
        // place.
        EXPECT_EQ(TargetsOf(leftOut), c.LeftOut);
    }
}

TEST(SelectDrives, AStickWaitsForAFreedLetterAndTakesItBeforeRamDisksMountedEarlier)
{
    const auto ramDisks = Many(23, 40000, "tmpfs", "/mnt/ram{}");
    const auto later = Many(3, 41000, "tmpfs", "/mnt/late{}");
    const std::string stick = "9000 8:17 vfat /media/user/STICK /dev/sdb1";
    auto oneGone = Joined({ramDisks, later, {stick}});
    // Index 4 counted from D: is H:, the letter that becomes free in the third scan.
    oneGone.erase(oneGone.begin() + 4); // /mnt/ram4, at H:
    auto withStick = Places("/mnt/ram{}", 0, 22);
    withStick[4] = "/media/user/STICK";
    // Rank works among the mounts without a letter and does not take one away. In the second scan
    // the stick waits although it ranks above the RAM disks. In the third scan it gets H:, ahead
    // of the three later RAM disks that stand before it in the table.
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> steps{
        {ramDisks, Places("/mnt/ram{}", 0, 22)},
        // A drive that has a letter keeps it, whatever comes later.
        {Joined({ramDisks, later, {stick}}), Places("/mnt/ram{}", 0, 22)},
        {oneGone, withStick},
    };
    std::vector<LinuxDrive> drives;
    for (std::size_t step = 0; step < steps.size(); ++step) {
        SCOPED_TRACE("scan " + std::to_string(step + 1));
        // As in the scans above, the earlier result goes in so that the 22 remaining RAM disks
        // hold on to their letters.
        drives = SelectDrives(HostTable(steps[step].first), {}, drives);
        std::vector<std::string> expected{"C=/"};
        for (std::size_t i = 0; i < steps[step].second.size(); ++i)
            expected.push_back(std::string(1, static_cast<char>('D' + i)) + "=" + steps[step].second[i]);
        EXPECT_EQ(Letters(drives), expected);
    }
}

TEST(SelectDrives, TheDeviceBehindAMountDecidesItsPlaceInTheQueue)
{
    // ext4 on a zram device is a RAM disk, whatever its type says; a disk's mount that the entry
    // alone would not know for one still is.
    auto mounts = Many(22, 40000, "tmpfs", "/mnt/ram{}");
    // With the 22 RAM disks this makes 24 candidates for 23 letters, so exactly one has to go
    // without and the ranking becomes visible.
    mounts.push_back("9000 252:0 ext4 /mnt/zram /dev/zram0");
    mounts.push_back("9001 0:9001 btrfs /mnt/subvolume UUID=1234");
    const auto typeOf = [](const MountEntry& mount) {
        DeviceFacts device;
        // Stands in for looking the device up in the system: anything that is not tmpfs gets a
        // block device, named zram0 or sdb by its source. SelectDrives ranks by the type this
        // callback returns.
        device.BlockDevice = mount.FileSystemType != "tmpfs";
        device.DeviceName = device.DiskName = mount.Source == "/dev/zram0" ? "zram0" : "sdb";
        return DriveTypeFor(mount, device);
    };
    std::vector<MountEntry> leftOut;
    const auto drives = SelectDrives(HostTable(mounts), {}, {}, &leftOut, typeOf);
    // The zram disk ranks with the RAM disks and comes after them in the table, so it is the one
    // left out. The subvolume counts as a disk and is served first, but mount order still puts it
    // behind ram0 to ram21, which hold D: to Y:.
    EXPECT_EQ(TargetsOf(leftOut), (std::vector<std::string>{"/mnt/zram"}));
    ASSERT_FALSE(drives.empty());
    EXPECT_EQ(drives.back().Mount.Target, "/mnt/subvolume");
    EXPECT_EQ(drives.back().Letter, 'Z');
}

TEST(IsDriveMount, KeepsDataAndRamDisksDropsTheSystemsOwn)
{
    struct Case {
        MountEntry Mount;
        bool Drive;
    };
    // Three facts work together here: the type, the place and whether "/" is concerned. Places are
    // compared by whole folder names, so /run is the system's and /running is not, and /dev/shm is
    // dropped while /devices is kept. A place does not rule out a disk: vfat below /run/media is a
    // drive where a tmpfs below /run is none. Squashfs is dropped under /snap but kept at
    // /opt/image.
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
        // The plumbing of container engines, snapd and the kubelet, wherever their mounts sit.
        {Mount("/var/lib/docker/containers/0123abcd/mounts/shm", "tmpfs", "shm"), false},
        {Mount("/var/lib/docker/overlay2/9f1e/merged", "overlay", "overlay"), false},
        {Mount("/var/lib/containers/storage/overlay-containers/77aa/userdata/shm", "tmpfs", "shm"), false},
        {Mount("/var/lib/kubelet/pods/5c1d/volumes/kubernetes.io~secret/token", "tmpfs", "tmpfs"), false},
        {Mount("/var/lib/kubelet/pods/5c1d/volumes/kubernetes.io~projected/kube-api-access", "tmpfs", "tmpfs"), false},
        {Mount("/var/lib/rancher/k3s/agent/containerd/tmpmounts/x", "tmpfs", "tmpfs"), false},
        {Mount("/var/lib/snapd/hostfs", "tmpfs", "tmpfs"), false},
        {Mount("/snap", "tmpfs", "tmpfs"), false},
        {Mount("/home/user/.local/share/containers/storage/overlay/4e/merged", "overlay", "overlay"), false},
        {Mount("/home/user/.local/share/containers", "tmpfs", "tmpfs"), false},
        // A disk mounted into a pod, or where an engine keeps its files, is still the data it holds;
        // names that only begin like a plumbing folder are no plumbing.
        {Mount("/var/lib/kubelet/pods/5c1d/volumes/kubernetes.io~csi/pvc-1/mount", "ext4", "/dev/rbd0"), true},
        {Mount("/var/lib/docker", "xfs", "/dev/sdb1"), true},
        {Mount("/var/lib/dockerfiles", "tmpfs", "tmpfs"), true},
        {Mount("/snapshots", "tmpfs", "tmpfs"), true},
        {Mount("/srv/snap", "squashfs", "/dev/loop5"), true},
        {Mount("/home/user/.local/share/containers-notes", "tmpfs", "tmpfs"), true},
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
    // The names are bound in the order of the members of DeviceKinds, so their order here must
    // follow the struct.
    const auto [disk, removable, usb, optical, zram, nbd, none] = KindsOfDevice("sda1", "sda");
    const MountEntry netfs = ListedNetworkMount();

    struct Case {
        MountEntry Mount;
        DeviceFacts Device;
        std::uint32_t Type;
    };
    // Several cases match two rules and so fix their order. A udf disc on a USB device is a CD-ROM
    // and not removable; ext4 on zram0 is a RAM disk and not fixed; ext2 on sr0 is a CD-ROM by its
    // device although the type is a disk's. A colon in the source proves nothing:
    // "/dev/sda1:/dev/sdb1" is a fixed disk and "branch1:branch2" of mergerfs stays unknown. With
    // fuseblk the device behind it decides.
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
    // Uses NVMe names, where the partition nvme0n1p2 is the disk's name with "p2" added, unlike
    // sda and sda1 in the test above.
    const auto [disk, removable, usb, optical, zram, nbd, none] = KindsOfDevice("nvme0n1p2", "nvme0n1");
    const MountEntry netfs = ListedNetworkMount();

    constexpr auto Spot = ProbeRoad::OnTheSpot;
    constexpr auto Bounded = ProbeRoad::Bounded;
    struct Case {
        MountEntry Mount;
        DeviceFacts Device;
        ProbeRoad Road;
    };
    // The drive type does not settle this. A fuseblk mount on a local disk is DRIVE_FIXED, yet it
    // takes the bounded way because a user process answers for it. Bounded is also the answer for
    // the overlay, about which too little is known, so an unfamiliar kind of mount does not get
    // asked without a limit.
    const Case cases[] = {
        {Mount("/", "ext4", "/dev/nvme0n1p2"), disk, Spot},
        {Mount("/home", "btrfs", "/dev/nvme0n1p2"), disk, Spot},
        {Mount("/tmp", "tmpfs", "tmpfs"), none, Spot},
        {Mount("/mnt/r", "ramfs", "ramfs"), none, Spot},
        {Mount("/mnt/z", "ext4", "/dev/zram0"), zram, Spot},
        {Mount("/net/a", "nfs4", "server:/export"), none, Bounded},
        {Mount("/net/b", "cifs", "//nas/share"), none, Bounded},
        {netfs, none, Bounded},
        {Mount("/net/c", "ext4", "/dev/nbd0"), nbd, Bounded}, // a server behind a block device
        {Mount("/home/me/remote", "fuse.sshfs", "me@host:"), none, Bounded},
        {Mount("/mnt/win", "fuseblk", "/dev/nvme0n1p3"), disk, Bounded}, // a daemon over a local disk
        {Mount("/run/user/1000/doc", "fuse.portal", "portal"), none, Bounded},
        {Mount("/mnt/auto", "autofs", "systemd-1"), none, Bounded},
        {Mount("/media/stick", "vfat", "/dev/sdb1"), removable, Bounded},
        {Mount("/media/usb", "ext4", "/dev/sdc1"), usb, Bounded},
        {Mount("/media/cd", "iso9660", "/dev/sr0"), optical, Bounded},
        {Mount("/", "overlay", "overlay"), none, Bounded}, // not known to be local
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
    // For vfat the cluster count chooses the name: 65524 is the last count called FAT, and 65525
    // is the first called FAT32. For msdos the count has no say, as 100000 clusters are still FAT.
    // The last literal is split before "2J" because a hex escape takes in all hex digits that
    // follow, and "\x9B2" would be read as one escape.
    const Case cases[] = {
        {"vfat", 65524, "FAT"},
        {"vfat", 65525, "FAT32"},
        {"msdos", 100000, "FAT"},
        {"iso9660", 0, "CDFS"},
        {"udf", 0, "UDF"},
        {"ntfs", 0, "NTFS"},
        {"ntfs3", 0, "NTFS"},
        {"exfat", 0, "exFAT"},
        {"ext4", 0, "ext4"},
        {"nfs4", 0, "nfs4"},
        {"fuse.sshfs", 0, "fuse.sshfs"},
        // A FUSE daemon names its own subtype, given exactly; whoever shows it makes it printable.
        {"fuse.\x1b]0;x\a\xC2\x9B"
         "2J",
         0,
         "fuse.\x1b]0;x\a\xC2\x9B"
         "2J"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileSystemNameFor(c.Type, c.Clusters), c.Name) << c.Type << " " << c.Clusters;
}

TEST(MaxComponentLengthFor, FatFamilyCountsCharactersNotBytes)
{
    // The first two cases pass in 1530, which is 255 characters of 6 bytes; for msdos, 72 is 12
    // characters of 6 bytes, the length of an 8.3 name with its dot. Other types give their number
    // back unchanged, up to the 32-bit limit: 2^40 becomes 4294967295.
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
    // Dashes are skipped and eight hex digits are read: the first eight, or the last eight for
    // NTFS, so "2023-01-10-..." gives 0x20230110. Too few digits, as in "12-34", or text that is
    // not hex gives 0, which a caller therefore has to read as "no serial".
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

    // The first four bytes are taken with the highest first, which gives the same number as the
    // text "9C3E-1A2B" in the cases above. Fewer than four bytes give 0 and are not read as a
    // shorter number.
    const unsigned char bytes[16] = {0x9C, 0x3E, 0x1A, 0x2B, 1, 2, 3, 4};
    EXPECT_EQ(SerialFromUuidBytes(bytes, 16), 0x9C3E1A2Bu);
    EXPECT_EQ(SerialFromUuidBytes(bytes, 3), 0u);
}

TEST(DecodeUdevEscapes, DecodesHexEscapesAndKeepsTheRest)
{
    // The doubled backslash in the literals is one character of input, so the function sees the
    // four characters \x20. Multi-byte characters arrive as one escape per byte and come together
    // in the result. An escape with wrong digits or with one digit missing stays as it was
    // written.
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
    // The texts with a NUL inside give their length, since the conversion from a plain literal
    // would stop at the first NUL and leave nothing to cut. Bytes that are not valid UTF-8 pass
    // through unchanged, so the result must not be taken for UTF-8.
    const Case cases[] = {
        {"DATA", "DATA"},
        {std::string("DATA\0\0\0\0", 8), "DATA"},
        {"データ", "データ"},
        {"\xC3\xA9t\xC3\xA9", "été"},
        // Exact, whatever the bytes: the shown text is made printable where it is shown.
        {"caf\xE9", "caf\xE9"},                             // Latin-1
        {std::string("\x83\x66\0\x83\x5E", 5), "\x83\x66"}, // Shift_JIS, up to the NUL
        {"A\nB\tC\x7F", "A\nB\tC\x7F"},                     // control characters
        {"\xC2\x9B"
         "31m\xE2\x80\xAE",
         "\xC2\x9B"
         "31m\xE2\x80\xAE"}, // C1 CSI, right-to-left override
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
    // The cluster is the 4096-byte fragment, so 4096 / 512 makes 8 sectors per cluster, and the
    // cluster count is the block count as it stands.
    DiskGeometry geometry = GeometryFor(space, 512);
    EXPECT_EQ(geometry.SectorsPerCluster, 8u);
    EXPECT_EQ(geometry.BytesPerSector, 512u);
    EXPECT_EQ(geometry.TotalClusters, 66053021u);
    EXPECT_EQ(geometry.TotalBytes, 270553174016u);
    // Two different counts are behind the free values. What the caller may use comes from
    // BlocksAvailable, 20830000 × 4096; the total free space below comes from BlocksFree, 25000000
    // × 4096, which includes blocks reserved for the superuser.
    EXPECT_EQ(geometry.FreeBytesAvailable, 85319680000u);
    EXPECT_EQ(geometry.TotalFreeBytes, 102400000000u);

    // Fragments smaller than a sector still make one sector per cluster.
    space.FragmentSize = 512;
    // 512 / 4096 is 0 in whole numbers and would make the cluster size zero, so the quotient is
    // raised to 1. A sector size of 0, meaning unknown, becomes 512.
    EXPECT_EQ(GeometryFor(space, 4096).SectorsPerCluster, 1u);
    EXPECT_EQ(GeometryFor(space, 0).BytesPerSector, 512u);

    // More clusters than 32 bits hold, and more free than total: neither is answered as is.
    space.FragmentSize = 1;
    space.Blocks = 1ull << 40;
    space.BlocksAvailable = (1ull << 40) + 5;
    geometry = GeometryFor(space, 512);
    // The cluster count is held at the largest 32-bit value, whereas the byte totals have 64 bits
    // and keep the full 2^40. The five blocks too many in BlocksAvailable are cut back to that
    // total.
    EXPECT_EQ(geometry.TotalClusters, 4294967295u);
    EXPECT_EQ(geometry.FreeBytesAvailable, geometry.TotalBytes);

    // The block count is still 2^40, so the product would be 2^80. Cut to 64 bits that would come
    // out as 0; the result stops at the largest value instead.
    space.FragmentSize = 1ull << 40;
    EXPECT_EQ(GeometryFor(space, 512).TotalBytes, ~std::uint64_t{0});
}

TEST(FuseSubtype, TheDaemonsNameFromTheTypeOrAnOldHelpersSource)
{
    struct Case {
        const char* Type;
        const char* Source;
        const char* Subtype;
    };
    // A type with "fuse." in front gives all that follows, including a hash. Plain fuse and
    // fuseblk look at the source and take the part before its hash. Other types give an empty text
    // even if their source has a hash, as "a#b" on ext4 does.
    const Case cases[] = {
        {"fuse.sshfs", "me@host:", "sshfs"},
        {"fuse.zoo#1", "x", "zoo#1"},
        {"fuse", "sshfs#me@host:", "sshfs"},
        {"fuseblk", "ntfs-3g#/dev/sda3", "ntfs-3g"},
        {"fuseblk", "/dev/sda3", ""},
        {"fuse", "host:/path", ""},
        {"ext4", "a#b", ""},
        {"fuse.", "x", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FuseSubtype(Mount("/mnt/x", c.Type, c.Source)), c.Subtype) << c.Type << " " << c.Source;
}

TEST(MountOption, TheValueOfOneNamedOption)
{
    struct Case {
        const char* Options;
        const char* Name;
        // The optional keeps two answers apart: "codepage=" is present with an empty value, while
        // a bare "codepage" has no value and counts as absent.
        std::optional<std::string> Value;
    };
    // The name has to match from one comma to the equals sign, so neither "xcodepage" nor
    // "codepages" passes for "codepage". If an option is repeated, the first one is returned.
    const Case cases[] = {
        {"rw,codepage=932,iocharset=utf8", "codepage", "932"},
        {"codepage=850", "codepage", "850"},
        {"rw,codepage=", "codepage", ""},
        {"rw,xcodepage=932", "codepage", std::nullopt},
        {"rw,codepage", "codepage", std::nullopt},
        {"rw,codepages=932", "codepage", std::nullopt},
        {"", "codepage", std::nullopt},
        {"a=1,a=2", "a", "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MountOption(c.Options, c.Name), c.Value) << c.Options;
}

TEST(FatCodePage, TheVolumesCodePageElseJapanese)
{
    struct Case {
        const char* Options;
        const char* CodePage;
    };
    // The result is a converter name, "CP" and the number. A value that is empty, not a number or
    // too long, like 123456, falls back to CP932, so the function has an answer for whatever the
    // options hold.
    const Case cases[] = {
        {"rw,fmask=0022", "CP932"},
        {"rw,codepage=437,iocharset=utf8", "CP932"}, // what the kernel writes when none was given
        {"rw,codepage=850", "CP850"},
        {"rw,codepage=932", "CP932"},
        {"rw,codepage=866,iocharset=utf8", "CP866"},
        {"rw,codepage=", "CP932"},
        {"rw,codepage=utf8", "CP932"},
        {"rw,codepage=123456", "CP932"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FatCodePage(c.Options), c.CodePage) << c.Options;
}

TEST(FatLabelText, Utf8StaysAnyOtherLabelIsReadInTheCodePage)
{
    struct Case {
        const char* What;
        std::string Bytes;
        const char* CodePage;
        std::string Text;
    };
    // The whole label, up to its first NUL, is tried as UTF-8 first; if it is not valid as a whole
    // it is read in the code page. A byte that cannot be read costs one U+FFFD and reading goes on
    // at the next byte, so "\x81 A" keeps its space and its A. A code page without a converter is
    // replaced by CP932, as the last case shows.
    const Case cases[] = {
        {"ASCII", "USBDATA", "CP932", "USBDATA"},
        {"UTF-8 as Linux tools write it", "\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF", "CP932", "データ"},
        // CA 90 alone would read as UTF-8 (U+0290); the label as a whole does not.
        {"写真 as Japanese Windows writes it", "\x8E\xCA\x90\x5E", "CP932", "写真"},
        {"padded with NULs", std::string("\x8E\xCA\x90\x5E\0\0\0", 7), "CP932", "写真"},
        {"half-width katakana", "\xB6\xC5 1", "CP932", "ｶﾅ 1"},
        {"the wave dash of code page 932, not of Shift_JIS", "\x81\x60", "CP932", "\xEF\xBD\x9E"},
        {"NEC and IBM extensions", "\x87\x40\xED\x40\xFA\x40", "CP932", "①纊ⅰ"},
        {"a byte the code page leaves out",
         "A\xA0"
         "B",
         "CP932", "A\uFFFDB"},
        {"a lead byte without its second", "AB\x8E", "CP932", "AB\uFFFD"},
        {"a lead byte before a byte that cannot follow it", "\x81 A", "CP932", "\uFFFD A"},
        {"the volume's own code page", "CAF\x90", "CP850", "CAFÉ"},
        {"a code page glibc does not know", "\x8E\xCA\x90\x5E", "CP99999", "写真"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FatLabelText(c.Bytes, c.CodePage), c.Text) << c.What;
}

// Every two-byte code of code page 932, in a label of its own, reads as iconv reads it, and one
// that iconv does not map as U+FFFD and the second byte read again.
TEST(FatLabelText, EveryTwoByteCodeReadsAsIconvReadsIt)
{
    const iconv_t reference = ::iconv_open("UTF-8", "CP932");
    // iconv_open reports failure as -1 and not as null. Without a converter there is nothing to
    // compare with, so the test ends here.
    ASSERT_NE(reference, reinterpret_cast<iconv_t>(-1)) << "glibc has no CP932 converter";
    // Converts one code on its own. The call with null pointers first puts the converter back into
    // its initial state, so that a failed code leaves nothing behind for the next one.
    const auto convert = [&](std::string bytes) -> std::optional<std::string> {
        ::iconv(reference, nullptr, nullptr, nullptr, nullptr);
        char* in = bytes.data();
        std::size_t inLeft = bytes.size();
        char out[16];
        char* next = out;
        std::size_t outLeft = sizeof out;
        // An error covers invalid bytes and also a lead byte with nothing after it. Both come out
        // as nullopt, so a lone lead byte is expected as U+FFFD further down.
        if (::iconv(reference, &in, &inLeft, &next, &outLeft) == static_cast<std::size_t>(-1))
            return std::nullopt;
        return std::string(out, static_cast<std::size_t>(next - out));
    };
    int mapped = 0;
    // The lead bytes are 0x81 to 0x9F and 0xE0 to 0xFC, 60 in number; the ones between are skipped
    // because they do not start a pair in this code page. With 189 second bytes each, 11,340 codes
    // are tried. No pair among them is valid UTF-8, since 0x81 to 0x9F cannot begin a character
    // and 0xE0 and above need more than one byte after them, so each one reaches the code page.
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead >= 0xA0 && lead <= 0xDF)
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
            const auto pair = convert(code);
            const auto second = convert(code.substr(1));
            // If the pair has no mapping, the lead byte alone becomes U+FFFD and the second byte
            // is read afresh: an ASCII byte then shows as itself, and a byte that is unreadable
            // alone gives a second U+FFFD.
            const std::string expected = pair ? *pair : "\uFFFD" + second.value_or("\uFFFD");
            // Stops at the first difference; a wrong table would otherwise print thousands of
            // failures.
            ASSERT_EQ(FatLabelText(code, "CP932"), expected) << std::hex << lead << " " << trail;
            mapped += pair ? 1 : 0;
        }
    }
    ::iconv_close(reference);
    // Guards the test itself. If iconv mapped next to nothing, the comparisons would be about
    // replacement characters and could pass without proving much.
    EXPECT_GT(mapped, 7000); // JIS X 0208 alone holds 6,879 characters
}

// A boot sector written field by field, as mkfs.fat, mkfs.exfat and mkfs.ntfs lay them out.
class SectorBytes {
public:
    SectorBytes() : bytes_(512, '\0')
    {
        // The jump opcode at the start and the bytes 55 AA at the end are what the parser asks of
        // a boot sector before it looks further. They are set here, so a case has to remove them
        // on purpose.
        bytes_[0] = '\xEB';
        bytes_[510] = '\x55';
        bytes_[511] = '\xAA';
    }
    // Writes the number with its lowest byte first, as these formats store it: Put(11, 512, 2)
    // gives the bytes 00 02. The offset is not checked, so offset plus length must stay within
    // 512. Returning the object lets calls be chained.
    SectorBytes& Put(std::size_t offset, std::uint64_t value, std::size_t length)
    {
        for (std::size_t i = 0; i < length; ++i)
            bytes_[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        return *this;
    }
    SectorBytes& Text(std::size_t offset, std::string_view text)
    {
        // Replaces as many bytes as it inserts, so the sector stays 512 bytes long as long as the
        // text ends within it.
        bytes_.replace(offset, text.size(), text);
        return *this;
    }
    // A reference into this object. The cases call it on temporaries, which works because the text
    // is copied into the case before the temporary is gone.
    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
};

SectorBytes Fat(std::uint64_t bytesPerSector, std::uint64_t sectorsPerCluster, std::uint64_t reserved,
                std::uint64_t rootEntries, std::uint64_t sectors16, std::uint64_t fatSize16, std::uint64_t sectors32,
                std::uint64_t fatSize32)
{
    SectorBytes sector;
    sector.Text(3, "mkfs.fat").Put(11, bytesPerSector, 2).Put(13, sectorsPerCluster, 1).Put(14, reserved, 2);
    // Two copies of the FAT are fixed here, so its size counts twice in the sums below. The 16-bit
    // fields for the sector count and the FAT size are zero in a case that uses the 32-bit field
    // instead.
    sector.Put(16, 2, 1).Put(17, rootEntries, 2).Put(19, sectors16, 2).Put(22, fatSize16, 2);
    sector.Put(32, sectors32, 4).Put(36, fatSize32, 4);
    return sector;
}

TEST(ParseBootSector, FatExfatAndNtfsAsWindowsReadsThem)
{
    SectorBytes exfat;
    // exFAT stores its sizes as powers of two: 9 at offset 108 means sectors of 512 bytes, and 3
    // at offset 109 means 8 sectors per cluster. The cluster count, 3584, is stored as such.
    exfat.Text(3, "EXFAT   ").Put(92, 3584, 4).Put(108, 9, 1).Put(109, 3, 1);
    SectorBytes ntfs;
    // NTFS stores sectors and not clusters: 32767 / 8 gives 4095, and the incomplete cluster at
    // the end is dropped.
    ntfs.Text(3, "NTFS    ").Put(11, 512, 2).Put(13, 8, 1).Put(0x28, 32767, 8);
    SectorBytes bigClusters;
    // From a certain size on, NTFS gives the cluster size as a negative power: 0xF4 read as a
    // signed byte is -12, which means 2^12 = 4096 sectors. The 4095 sectors added to 2^40 do not
    // fill a cluster, so the result is exactly 2^28.
    bigClusters.Text(3, "NTFS    ").Put(11, 512, 2).Put(13, 0xF4, 1).Put(0x28, (1ull << 40) + 4095, 8);
    struct Case {
        const char* What;
        std::string Bytes;
        std::optional<BootSector> Boot;
    };
    // More sums to follow. FAT12: 8192 - 1 - 12 - 32 leaves 8147 sectors, or 2036 clusters of 4.
    // FAT32: 81920 - 32 - 2 × 630 gives 80628. The FATs too large take 128 of 100 sectors, where
    // an unchecked subtraction would wrap to a huge count. For exFAT, 17 at offset 109 means 2^26
    // bytes per cluster, 64 MiB. For NTFS, 0xF0 means 2^16 sectors and is the limit that passes,
    // with 0 clusters; 0xEF means 2^17 and is refused.
    const std::vector<Case> cases{
        // 16 MiB: (32768 - 4 reserved - 2 × 32 FAT - 32 root) / 4.
        {"FAT16", Fat(512, 4, 4, 512, 32768, 32, 0, 0).Bytes(), BootSector{"FAT", 512, 4, 8167}},
        {"FAT12", Fat(512, 4, 1, 512, 8192, 6, 0, 0).Bytes(), BootSector{"FAT", 512, 4, 2036}},
        {"FAT16 counted in 32 bits", Fat(512, 8, 4, 512, 0, 256, 524288, 0).Bytes(), BootSector{"FAT", 512, 8, 65467}},
        // FAT32 by its missing 16-bit FAT size, whatever its cluster count.
        {"FAT32", Fat(512, 1, 32, 0, 0, 0, 81920, 630).Bytes(), BootSector{"FAT32", 512, 1, 80628}},
        {"FAT32 of 4 KiB sectors", Fat(4096, 8, 32, 0, 0, 0, 1048576, 1024).Bytes(),
         BootSector{"FAT32", 4096, 8, 130812}},
        {"exFAT", exfat.Bytes(), BootSector{"exFAT", 512, 8, 3584}},
        {"NTFS", ntfs.Bytes(), BootSector{"NTFS", 512, 8, 4095}},
        {"NTFS of 2^12 sectors per cluster", bigClusters.Bytes(), BootSector{"NTFS", 512, 4096, 1ull << 28}},
        {"short", Fat(512, 4, 4, 512, 32768, 32, 0, 0).Bytes().substr(0, 511), std::nullopt},
        {"no signature", Fat(512, 4, 4, 512, 32768, 32, 0, 0).Put(510, 0, 2).Bytes(), std::nullopt},
        {"no jump", Fat(512, 4, 4, 512, 32768, 32, 0, 0).Put(0, 0, 1).Bytes(), std::nullopt},
        {"sectors of 500 bytes", Fat(500, 4, 4, 512, 32768, 32, 0, 0).Bytes(), std::nullopt},
        {"three sectors per cluster", Fat(512, 3, 4, 512, 32768, 32, 0, 0).Bytes(), std::nullopt},
        {"no cluster", Fat(512, 0, 4, 512, 32768, 32, 0, 0).Bytes(), std::nullopt},
        {"no reserved sector", Fat(512, 4, 0, 512, 32768, 32, 0, 0).Bytes(), std::nullopt},
        {"no FAT size", Fat(512, 4, 4, 512, 32768, 0, 0, 0).Bytes(), std::nullopt},
        {"FATs larger than the volume", Fat(512, 4, 4, 512, 100, 64, 0, 0).Bytes(), std::nullopt},
        {"exFAT sectors of 256 bytes", SectorBytes(exfat).Put(108, 8, 1).Bytes(), std::nullopt},
        {"exFAT clusters over 32 MiB", SectorBytes(exfat).Put(109, 17, 1).Bytes(), std::nullopt},
        {"NTFS without a cluster size", SectorBytes(ntfs).Put(13, 0, 1).Bytes(), std::nullopt},
        {"NTFS of 2^32 sectors per cluster", SectorBytes(ntfs).Put(13, 0xE0, 1).Bytes(), std::nullopt},
        {"NTFS of 2^17 sectors per cluster", SectorBytes(ntfs).Put(13, 0xEF, 1).Bytes(), std::nullopt},
        {"NTFS of 2^16 sectors per cluster", SectorBytes(ntfs).Put(13, 0xF0, 1).Bytes(),
         BootSector{"NTFS", 512, 65536, 0}},
        {"NTFS sectors of 8 KiB", SectorBytes(ntfs).Put(11, 8192, 2).Bytes(), std::nullopt},
        {"nothing", std::string(512, '\0'), std::nullopt},
    };
    // Compares optionals, so a refused sector and a misread one both fail here, and PrintTo above
    // shows the values.
    for (const Case& c : cases)
        EXPECT_EQ(ParseBootSector(c.Bytes), c.Boot) << c.What;
}

TEST(GeometryFor, TheBootSectorsClustersWithStatvfsBytes)
{
    // exfat-fuse counts the whole volume in 4 KiB blocks; the volume's cluster heap is smaller.
    SpaceFacts space;
    space.FragmentSize = 4096;
    space.Blocks = 4096;
    space.BlocksFree = 3580;
    space.BlocksAvailable = 3580;
    // With a boot sector given, cluster size and cluster count come from it and the byte values
    // still come from SpaceFacts. So there are 3584 clusters, while TotalBytes is 4096 × 4096 =
    // 16777216, which is more than the clusters hold.
    const DiskGeometry geometry = GeometryFor(space, 512, BootSector{"exFAT", 512, 8, 3584});
    EXPECT_EQ(geometry.BytesPerSector, 512u);
    EXPECT_EQ(geometry.SectorsPerCluster, 8u);
    EXPECT_EQ(geometry.TotalClusters, 3584u);
    // The free clusters are the available bytes divided by the boot sector's cluster size: 3580 ×
    // 4096 / (512 × 8) = 3580.
    EXPECT_EQ(geometry.FreeClusters, 3580u);
    EXPECT_EQ(geometry.TotalBytes, 16777216u);
    EXPECT_EQ(geometry.FreeBytesAvailable, 14663680u);

    // More clusters than 32 bits hold, and free space past the clusters (a driver's own count).
    space.BlocksAvailable = 4096;
    // 2^33 clusters in the boot sector are held at the 32-bit limit, the same as a count taken
    // from the blocks.
    const DiskGeometry huge = GeometryFor(space, 512, BootSector{"NTFS", 512, 1, 1ull << 33});
    EXPECT_EQ(huge.TotalClusters, 4294967295u);
    // The available space would make 4096 free clusters on a volume that has 100, so the free
    // count is cut to the total; a caller can rely on it not being larger.
    EXPECT_EQ(GeometryFor(space, 512, BootSector{"FAT", 512, 8, 100}).FreeClusters, 100u);
}

} // namespace
} // namespace drives
