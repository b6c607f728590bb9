#pragma once

#include "platform/drives/DriveAnswers.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

// The rules that turn the host's mount table into drives. Pure functions over parsed entries, so
// that every rule can be held against a mount table written as text.
namespace drives {

// One line of /proc/self/mountinfo, escapes decoded.
struct MountEntry {
    int Id = 0;
    int ParentId = 0;
    unsigned Major = 0;
    unsigned Minor = 0;
    std::string Root;           // the directory of the file system that is mounted
    std::string Target;         // where it is mounted
    std::string FileSystemType; // as the kernel names it ("ext4", "fuse.sshfs")
    std::string Source;
    std::string SuperOptions; // the file system's own options ("rw,codepage=932")
    bool Pseudo = false;      // a pseudo file system, by the list util-linux keeps (MountRules.cpp)
    bool Network = false;     // a network file system, by util-linux's list of those
};

// What sysfs tells about the block device under a mount.
struct DeviceFacts {
    bool BlockDevice = false;
    bool Removable = false; // the disk's "removable" attribute is 1
    bool Usb = false;       // the disk hangs off a USB bus
    std::string DeviceName; // kernel name of the device itself ("sda1", "sr0", "zram0")
    std::string DiskName;   // kernel name of the whole disk ("sda")
    std::uint32_t LogicalBlockSize = 512;
};

// How a query reaches a mount: asked on the spot where only the machine's own memory or disks
// answer, or through the bounded wait where a server, a user-space daemon or a pulled medium can
// keep the kernel from answering for as long as it likes.
enum class ProbeRoad { OnTheSpot, Bounded };

// A mount that became a drive.
struct LinuxDrive {
    char Letter = 'C';
    MountEntry Mount;
    DeviceFacts Device;
    std::uint32_t Type = 0; // a DriveTypeCode
    ProbeRoad Road = ProbeRoad::Bounded;
    int ProbeKey = 0; // what its probes on a worker are known by: one per file system
};

// Parses mountinfo text as the kernel writes it; a line that is not a mount is skipped.
std::vector<MountEntry> ParseMountInfo(std::string_view text);

// A file system served by a user-space daemon: "fuse", "fuseblk" (over a block device the kernel
// opened for it) and "fuse.SUBTYPE".
bool IsFuseType(std::string_view fileSystemType);

// The daemon's name of a FUSE file system: the part after "fuse." of its type, or for a bare
// "fuse" or "fuseblk" the part before "#" of its source, as older mount helpers wrote it
// ("sshfs#user@host:"). Empty for any other mount.
std::string FuseSubtype(const MountEntry& mount);

// Whether the mount's data lives on a server: a network file system, or a FUSE daemon known to
// talk to one (judged by its subtype alone: a FUSE source is whatever the daemon chose to write).
bool IsRemoteMount(const MountEntry& mount);

// The value of one option of a comma-separated list ("codepage" in "rw,codepage=932"); none
// where the option is absent or stands without "=".
std::optional<std::string> MountOption(std::string_view options, std::string_view name);

// Whether a mount is one a container engine, snapd or the kubelet made for itself: a tmpfs,
// overlay or squashfs under the folders they keep them in (/var/lib/docker, /var/lib/containers,
// /run/containers, /var/lib/kubelet, /snap and their kin). Such mounts are no drives.
bool IsPlumbingMount(const MountEntry& mount);

// Whether a mount may hold the user's data, judged on the entry alone (zero-size file systems are
// judged later, from their figures).
bool IsDriveMount(const MountEntry& mount);

// Which file system a mount shows: its device, and for a network file system also its source, since
// two exports of one server may share a device number.
using FileSystemKey = std::tuple<unsigned, unsigned, std::string>;
FileSystemKey FileSystemKeyOf(const MountEntry& mount);

struct FileSystemKeyHash {
    std::size_t operator()(const FileSystemKey& key) const;
};

// The mounts that stand for the file systems that may become drives, in mount order: drive mounts
// not hidden under another at the same place, one per file system ("/" if it is among them, else
// the mount of the device's root, else the shorter path). Grows with the table, not its square.
std::vector<MountEntry> StandingMounts(const std::vector<MountEntry>& mounts);
// The same, taking the mounts that stand out of the table rather than copying them.
std::vector<MountEntry> StandingMounts(std::vector<MountEntry>&& mounts);

// The mounts that become drives, in letter order: "/" is C:; a file system among the previous
// drives keeps its letter; the others take the lowest free letters from D: in mount order. Where
// there are more of them than free letters, the root's peers are chosen first: block-device file
// systems, then network shares, then other file systems, then RAM disks (by typeOf, a drive type
// code; when not given, judged on the entry alone), and those that find none left get none.
// Mounts of one file system collapse into one drive. isEmpty, when given, answers whether a file
// system has zero blocks; such mounts are left out. leftOut, when given, receives the mounts that
// would have been drives but found no letter, in mount order.
std::vector<LinuxDrive> SelectDrives(const std::vector<MountEntry>& mounts,
                                     const std::function<bool(const MountEntry&)>& isEmpty = {},
                                     const std::vector<LinuxDrive>& previous = {},
                                     std::vector<MountEntry>* leftOut = nullptr,
                                     const std::function<std::uint32_t(const MountEntry&)>& typeOf = {});

// The same over mounts that StandingMounts has chosen already, except that isEmpty is asked only of
// the file systems that keep a letter and of the newcomers while letters are left to give them:
// leftOut receives the others without asking, empty ones among them, for the caller to judge.
std::vector<LinuxDrive> SelectLetters(const std::vector<MountEntry>& standing,
                                      const std::function<bool(const MountEntry&)>& isEmpty = {},
                                      const std::vector<LinuxDrive>& previous = {},
                                      std::vector<MountEntry>* leftOut = nullptr,
                                      const std::function<std::uint32_t(const MountEntry&)>& typeOf = {});

// The drive type code for a mount.
std::uint32_t DriveTypeFor(const MountEntry& mount, const DeviceFacts& device);

// On the spot: a fixed disk on the machine's own bus, or a RAM disk. Everything else, and
// whatever is not known for sure, goes through the bounded wait.
ProbeRoad ProbeRoadFor(const MountEntry& mount, const DeviceFacts& device);

// The file-system name as the drive services answer it: the Windows name of a format Windows
// knows, else the kernel's own, exact. clusterCount tells FAT32 from FAT12/16.
std::string FileSystemNameFor(std::string_view fileSystemType, std::uint64_t clusterCount);

// The longest name component, from statvfs's f_namemax.
std::uint32_t MaxComponentLengthFor(std::string_view fileSystemType, std::uint64_t nameMax);

// Decodes the "\xNN" escapes of the udev database (ID_FS_LABEL_ENC).
std::string DecodeUdevEscapes(std::string_view text);

// Label bytes exactly as the medium holds them, up to the first NUL: fixed-size label fields are
// padded with NULs. What a person sees of them is made printable where it is shown.
std::string LabelText(std::string_view bytes);

// Whether a file system type (the kernel's, or the one found on a FUSE driver's device) is FAT.
bool IsFatType(std::string_view fileSystemType);

// The iconv name of the code page FAT keeps its label in: the volume's codepage= option, where the
// one who mounted it gave it, else 932, the OEM code page of the Japanese system these windows are
// written for. The kernel writes its own default, codepage=437, for every vfat mount that named
// none, so that value tells nothing.
std::string FatCodePage(std::string_view superOptions);

// A FAT label as Windows shows it: bytes that are valid UTF-8 as they stand stay as they are (the
// Linux tools write labels so); any other label is read in the code page, a byte that it does not
// map becoming U+FFFD. Up to the first NUL, like every label.
std::string FatLabelText(std::string_view bytes, std::string_view codePage);

// The serial number from a file-system UUID as blkid and udev write it: the first 32 bits, except
// for NTFS, whose serial is the low half of its 64-bit number. 0 when there are no 8 hex digits.
std::uint32_t SerialFromUuid(std::string_view fileSystemType, std::string_view uuid);

// The serial from the 16 raw UUID bytes the kernel gives: the first 32 bits, big-endian.
std::uint32_t SerialFromUuidBytes(const unsigned char* bytes, std::size_t length);

// What statvfs answers, as far as the drive services need it.
struct SpaceFacts {
    std::uint64_t FragmentSize = 0; // f_frsize
    std::uint64_t Blocks = 0;
    std::uint64_t BlocksFree = 0;
    std::uint64_t BlocksAvailable = 0;
    std::uint64_t NameMax = 255;
    bool ReadOnly = false;
};

// Both free-space answers of one statvfs.
struct DiskGeometry : DriveGeometry, DriveSpace {};

// What the boot sector of a FAT, exFAT or NTFS volume says of it, read as Windows reads it.
struct BootSector {
    std::string FileSystem; // "FAT", "FAT32", "exFAT" or "NTFS"
    std::uint32_t BytesPerSector = 0;
    std::uint32_t SectorsPerCluster = 0;
    std::uint64_t Clusters = 0; // data clusters (FAT), the cluster heap (exFAT), the volume (NTFS)

    bool operator==(const BootSector&) const = default;
};

// Reads the first sector of a volume; empty where it is no FAT, exFAT or NTFS boot sector that
// holds together.
std::optional<BootSector> ParseBootSector(std::string_view firstSector);

// Clusters are statvfs fragments; sectors are the device's logical blocks. Where the volume's own
// boot sector could be read, its sectors and clusters stand instead; the byte counts stay
// statvfs's, what df prints.
DiskGeometry GeometryFor(const SpaceFacts& space, std::uint32_t logicalBlockSize,
                         const std::optional<BootSector>& boot = std::nullopt);

} // namespace drives
