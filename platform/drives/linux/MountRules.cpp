#include "MountRules.h"

#include "platform/drives/DriveServices.h"
#include "platform/text/Utf8.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>

#include <iconv.h>

namespace drives {

namespace {

bool IsUnder(std::string_view path, std::string_view directory)
{
    return path == directory ||
           (path.starts_with(directory) && path.size() > directory.size() && path[directory.size()] == '/');
}

bool IsRamFileSystem(std::string_view type)
{
    return type == "tmpfs" || type == "ramfs";
}

bool IsNetworkType(std::string_view type)
{
    constexpr std::array<std::string_view, 8> Types{"cifs", "smb3", "smbfs", "sshfs", "9p", "ceph", "glusterfs", "afs"};
    return type.starts_with("nfs") || std::find(Types.begin(), Types.end(), type) != Types.end();
}

// FUSE daemons whose files live on a server or in a cloud store, by the subtype they mount with.
// Sorted, for the binary search.
// clang-format off
constexpr std::array<std::string_view, 19> NetworkFuseSubtypes{
    "blobfuse",  "blobfuse2", "ceph-fuse", "curlftpfs", "davfs",  "gcsfuse", "glusterfs",
    "goofys",    "httpdirfs", "juicefs",   "mfs",       "ossfs",  "rclone",  "s3backer",
    "s3fs",      "seaweedfs", "smbnetfs",  "sshfs",     "webdavfs"};
// clang-format on
static_assert(std::is_sorted(NetworkFuseSubtypes.begin(), NetworkFuseSubtypes.end()));

// "server:/export" or "//server/share"; a local device path never looks like either.
bool IsNetworkSource(std::string_view source)
{
    if (source.starts_with("//"))
        return true;
    const auto colon = source.find(':');
    return colon != std::string_view::npos && colon > 0 && source.substr(0, colon).find('/') == std::string_view::npos;
}

// File systems that hold no data of their own: virtual, kernel-internal, or standing in for
// something else (a daemon that reports no source, an overlay of other mounts). The names libmount
// lists, so that a mount is judged as findmnt and the other tools on the machine judge it; sorted,
// for the binary search.
// clang-format off
constexpr std::array<std::string_view, 58> PseudoFileSystems{
    "anon_inodefs", "apparmorfs", "autofs", "bdev", "binder", "binfmt_misc", "bpf", "cgroup", "cgroup2",
    "configfs", "cpuset", "debugfs", "devfs", "devpts", "devtmpfs", "dlmfs", "dmabuf", "drm", "efivarfs",
    "fuse", "fuse.archivemount", "fuse.avfsd", "fuse.dumpfs", "fuse.encfs", "fuse.gvfs-fuse-daemon",
    "fuse.gvfsd-fuse", "fuse.kio-fuse", "fuse.lxcfs", "fuse.portal", "fuse.rofiles-fuse", "fuse.vmware-vmblock",
    "fuse.xwmfs", "fusectl", "hugetlbfs", "ipathfs", "mqueue", "nfsd", "none", "nsfs", "overlay", "pidfs",
    "pipefs", "proc", "pstore", "ramfs", "resctrl", "rootfs", "rpc_pipefs", "securityfs", "selinuxfs", "smackfs",
    "sockfs", "spufs", "sysfs", "tmpfs", "tracefs", "vboxsf", "virtiofs"};
// clang-format on
static_assert(std::is_sorted(PseudoFileSystems.begin(), PseudoFileSystems.end()));

bool OnPseudoList(std::string_view type)
{
    return std::binary_search(PseudoFileSystems.begin(), PseudoFileSystems.end(), type);
}

// File systems whose data lives on a server. A type on the pseudo list is not on this one (nfsd is
// the server's own control file system).
bool OnNetworkList(std::string_view type)
{
    constexpr std::array<std::string_view, 8> Types{"cifs",  "smb3",      "smbfs",      "afs",
                                                    "ncpfs", "glusterfs", "fuse.sshfs", "fuse.curlftpfs"};
    if (OnPseudoList(type))
        return false;
    return type.starts_with("nfs") || type.starts_with("9p") ||
           std::find(Types.begin(), Types.end(), type) != Types.end();
}

// The kernel writes a space, tab, newline or backslash in a name as a three-digit octal escape,
// and a "#" too in the source and the type (so that fstab-like readers take none for a comment);
// no other sequence is one of its escapes, so any other backslash stays as it is. The escapes are
// decoded in every field: the kernel writes a backslash itself as one, so no decoded "\043" can
// have been written as it stands.
std::string Unescaped(std::string_view field)
{
    std::string text;
    text.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string_view code = field.substr(i + 1, 3);
            const char decoded = code == "040"   ? ' '
                                 : code == "011" ? '\t'
                                 : code == "012" ? '\n'
                                 : code == "134" ? '\\'
                                 : code == "043" ? '#'
                                                 : '\0';
            if (decoded) {
                text.push_back(decoded);
                i += 3;
                continue;
            }
        }
        text.push_back(field[i]);
    }
    return text;
}

template <class Number>
bool ParseNumber(std::string_view text, Number& number)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size() && !text.empty() && text.front() != '-';
}

// One line of mountinfo: "id parent major:minor root target options [optional fields...] - type
// source super-options". Fields are separated by one space each; only the source may be empty.
std::optional<MountEntry> ParseMountInfoLine(std::string_view line, std::vector<std::string_view>& fields)
{
    if (line.find('\0') != std::string_view::npos)
        return std::nullopt; // a name cannot hold a NUL, and the kernel writes none
    fields.clear();
    for (std::size_t start = 0;;) {
        const std::size_t space = line.find(' ', start);
        fields.push_back(line.substr(start, space - start));
        if (space == std::string_view::npos)
            break;
        start = space + 1;
    }
    // The optional fields end at the first lone "-"; the fields before them cannot be one, since
    // the first three are numbers and the kernel never writes a path or an option list as "-".
    const auto separator =
        std::find(fields.begin() + std::min<std::ptrdiff_t>(std::ssize(fields), 6), fields.end(), "-");
    if (fields.size() < 6 || fields.end() - separator < 4)
        return std::nullopt;
    const std::string_view device = fields[2];
    const std::size_t colon = device.find(':');
    MountEntry mount;
    if (!ParseNumber(fields[0], mount.Id) || mount.Id <= 0 || !ParseNumber(fields[1], mount.ParentId) ||
        colon == std::string_view::npos || !ParseNumber(device.substr(0, colon), mount.Major) ||
        !ParseNumber(device.substr(colon + 1), mount.Minor))
        return std::nullopt;
    const std::string_view type = separator[1];
    if (fields[3].empty() || fields[4].empty() || fields[5].empty() || type.empty() || separator[3].empty())
        return std::nullopt;
    mount.Root = Unescaped(fields[3]);
    mount.Target = Unescaped(fields[4]);
    mount.FileSystemType = Unescaped(type);
    mount.Source = Unescaped(separator[2]);
    mount.SuperOptions = Unescaped(separator[3]);
    mount.Pseudo = OnPseudoList(mount.FileSystemType);
    mount.Network = OnNetworkList(mount.FileSystemType);
    return mount;
}

std::uint64_t SaturatingProduct(std::uint64_t a, std::uint64_t b)
{
    std::uint64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product))
        return std::numeric_limits<std::uint64_t>::max();
    return product;
}

std::uint32_t Clamp32(std::uint64_t n)
{
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(n, std::numeric_limits<std::uint32_t>::max()));
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::vector<MountEntry> ParseMountInfo(std::string_view text)
{
    std::vector<MountEntry> mounts;
    mounts.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    std::vector<std::string_view> fields; // one line's, kept from line to line
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (auto mount = ParseMountInfoLine(text.substr(0, end), fields))
            mounts.push_back(std::move(*mount));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return mounts;
}

bool IsFuseType(std::string_view fileSystemType)
{
    return fileSystemType == "fuse" || fileSystemType == "fuseblk" || fileSystemType.starts_with("fuse.");
}

std::string FuseSubtype(const MountEntry& mount)
{
    const std::string_view type = mount.FileSystemType;
    if (type.starts_with("fuse."))
        return std::string(type.substr(5));
    if (type != "fuse" && type != "fuseblk")
        return {};
    const std::size_t hash = mount.Source.find('#');
    return hash == std::string::npos ? std::string() : mount.Source.substr(0, hash);
}

bool IsRemoteMount(const MountEntry& mount)
{
    if (IsFuseType(mount.FileSystemType)) {
        // A pool of local branches ("/disk1:/disk2") or any name a daemon likes reads like
        // host:path; only what the daemon is tells.
        const std::string subtype = FuseSubtype(mount);
        return std::binary_search(NetworkFuseSubtypes.begin(), NetworkFuseSubtypes.end(), subtype);
    }
    return mount.Network || IsNetworkType(mount.FileSystemType) || IsNetworkSource(mount.Source);
}

std::optional<std::string> MountOption(std::string_view options, std::string_view name)
{
    while (!options.empty()) {
        const std::size_t comma = options.find(',');
        const std::string_view option = options.substr(0, comma);
        if (option.size() > name.size() && option.starts_with(name) && option[name.size()] == '=')
            return std::string(option.substr(name.size() + 1));
        options.remove_prefix(comma == std::string_view::npos ? options.size() : comma + 1);
    }
    return std::nullopt;
}

namespace {

// Where container engines, snapd and the kubelet keep the file systems they mount for themselves:
// a container's shm and its layers, a pod's secrets and tokens, a snap's image. Sorted, for the
// binary search.
// clang-format off
constexpr std::array<std::string_view, 14> PlumbingFolders{
    "/run/containerd", "/run/containers",     "/run/docker",      "/run/k3s",       "/run/snapd",
    "/snap",           "/var/lib/containerd", "/var/lib/containers", "/var/lib/docker", "/var/lib/incus",
    "/var/lib/kubelet", "/var/lib/lxd",       "/var/lib/rancher", "/var/lib/snapd"};
// clang-format on
static_assert(std::is_sorted(PlumbingFolders.begin(), PlumbingFolders.end()));

// Whether a path lies in one of the folders above, or in a user's own store of rootless containers
// (~/.local/share/containers). Only the first two components are looked up, so the test costs
// the same however many mounts the table holds.
bool IsUnderPlumbing(std::string_view target)
{
    if (target.find("/.local/share/containers/") != std::string_view::npos ||
        target.ends_with("/.local/share/containers"))
        return true;
    for (std::size_t components : {1u, 2u, 3u}) {
        std::size_t end = 0;
        for (std::size_t i = 0; i < components && end != std::string_view::npos; ++i)
            end = target.find('/', end + 1);
        const std::string_view folder = target.substr(0, end);
        if (std::binary_search(PlumbingFolders.begin(), PlumbingFolders.end(), folder))
            return true;
        if (end == std::string_view::npos)
            break;
    }
    return false;
}

} // namespace

bool IsPlumbingMount(const MountEntry& mount)
{
    const std::string_view type = mount.FileSystemType;
    if (mount.Target == "/")
        return false;
    // An image or a RAM disk an engine mounted for itself. Deliberate: a disk or a share mounted
    // into a pod (a persistent volume), or where an engine keeps its files, is still the data it
    // holds and stays a drive.
    const bool engineMade = IsRamFileSystem(type) || type == "overlay" || type == "squashfs";
    return engineMade && IsUnderPlumbing(mount.Target);
}

bool IsDriveMount(const MountEntry& mount)
{
    const std::string_view type = mount.FileSystemType;
    const std::string_view target = mount.Target;
    if (target == "/")
        return true;
    if (IsUnder(target, "/proc") || IsUnder(target, "/sys") || IsUnder(target, "/dev"))
        return false;
    if (IsPlumbingMount(mount))
        return false;
    if (IsRamFileSystem(type))
        return !IsUnder(target, "/run");
    if (mount.Pseudo || type == "overlay")
        return false;
    return true;
}

FileSystemKey FileSystemKeyOf(const MountEntry& mount)
{
    return {mount.Major, mount.Minor, IsRemoteMount(mount) ? mount.Source : std::string()};
}

namespace {

// A mount hidden by another mounted on top of it at the same place: the one on top names it as its
// parent. The mounts sorted by ID once, then one look-up per mount: no allocation per mount, which
// a rescan of thousands of them would otherwise pay at every change.
std::vector<bool> HiddenMounts(const std::vector<MountEntry>& mounts)
{
    std::vector<std::pair<int, std::size_t>> byId;
    byId.reserve(mounts.size());
    for (std::size_t i = 0; i < mounts.size(); ++i)
        byId.emplace_back(mounts[i].Id, i);
    std::sort(byId.begin(), byId.end());
    std::vector<bool> hidden(mounts.size(), false);
    for (std::size_t i = 0; i < mounts.size(); ++i) {
        const int parentId = mounts[i].ParentId;
        auto parent = std::lower_bound(byId.begin(), byId.end(), std::pair<int, std::size_t>(parentId, 0));
        for (; parent != byId.end() && parent->first == parentId; ++parent) {
            if (parent->second != i && mounts[parent->second].Target == mounts[i].Target)
                hidden[parent->second] = true;
        }
    }
    return hidden;
}

// Who goes first where letters are short: the user's disks, then shares, then what no device backs,
// then RAM disks. Deliberate: a local FUSE pool (mergerfs, bindfs), which no device backs and no
// server serves, comes after the shares and before the RAM disks.
int LetterRank(std::uint32_t driveType)
{
    switch (driveType) {
    case DRIVE_FIXED:
    case DRIVE_REMOVABLE:
    case DRIVE_CDROM:
        return 0;
    case DRIVE_REMOTE:
        return 1;
    case DRIVE_RAMDISK:
        return 3;
    default:
        return 2;
    }
}

// A drive type judged on the entry alone: a source under /dev stands for a block device.
std::uint32_t DriveTypeOfEntry(const MountEntry& mount)
{
    DeviceFacts device;
    device.BlockDevice = mount.Source.starts_with("/dev/");
    return DriveTypeFor(mount, device);
}

} // namespace

std::size_t FileSystemKeyHash::operator()(const FileSystemKey& key) const
{
    const auto& [major, minor, source] = key;
    return std::hash<std::string>()(source) ^ (std::size_t{major} << 20 | minor) * 0x9E3779B97F4A7C15ull;
}

std::vector<MountEntry> StandingMounts(const std::vector<MountEntry>& mounts)
{
    return StandingMounts(std::vector<MountEntry>(mounts));
}

std::vector<MountEntry> StandingMounts(std::vector<MountEntry>&& mounts)
{
    const std::vector<bool> hidden = HiddenMounts(mounts);
    // Which of two mounts of one file system stands for it.
    const auto better = [](const MountEntry& a, const MountEntry& b) {
        if ((a.Target == "/") != (b.Target == "/"))
            return a.Target == "/";
        if ((a.Root == "/") != (b.Root == "/"))
            return a.Root == "/";
        return a.Target.size() < b.Target.size();
    };
    // file system -> index of the mount that stands for it
    std::unordered_map<FileSystemKey, std::size_t, FileSystemKeyHash> chosen;
    chosen.reserve(mounts.size());
    for (std::size_t i = 0; i < mounts.size(); ++i) {
        const MountEntry& mount = mounts[i];
        if (hidden[i] || !IsDriveMount(mount))
            continue;
        auto [place, fresh] = chosen.try_emplace(FileSystemKeyOf(mount), i);
        if (!fresh && better(mount, mounts[place->second]))
            place->second = i;
    }
    std::vector<std::size_t> order;
    order.reserve(chosen.size());
    for (const auto& [key, index] : chosen)
        order.push_back(index);
    std::sort(order.begin(), order.end());
    std::vector<MountEntry> standing;
    standing.reserve(order.size());
    for (std::size_t index : order)
        standing.push_back(std::move(mounts[index]));
    return standing;
}

std::vector<LinuxDrive> SelectDrives(const std::vector<MountEntry>& mounts,
                                     const std::function<bool(const MountEntry&)>& isEmpty,
                                     const std::vector<LinuxDrive>& previous, std::vector<MountEntry>* leftOut,
                                     const std::function<std::uint32_t(const MountEntry&)>& typeOf)
{
    std::vector<MountEntry> unjudged;
    auto drives = SelectLetters(StandingMounts(mounts), isEmpty, previous, leftOut ? &unjudged : nullptr, typeOf);
    if (leftOut) {
        for (MountEntry& mount : unjudged) {
            if (!isEmpty || !isEmpty(mount))
                leftOut->push_back(std::move(mount));
        }
    }
    return drives;
}

std::vector<LinuxDrive> SelectLetters(const std::vector<MountEntry>& standing,
                                      const std::function<bool(const MountEntry&)>& isEmpty,
                                      const std::vector<LinuxDrive>& previous, std::vector<MountEntry>* leftOut,
                                      const std::function<std::uint32_t(const MountEntry&)>& typeOf)
{
    std::vector<LinuxDrive> drives;
    std::vector<std::size_t> order(standing.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const auto root =
        std::find_if(order.begin(), order.end(), [&](std::size_t i) { return standing[i].Target == "/"; });
    if (root != order.end()) {
        drives.push_back(LinuxDrive{'C', standing[*root], {}, 0});
        order.erase(root);
    }
    std::map<FileSystemKey, char> kept;
    for (const LinuxDrive& drive : previous) {
        if (drive.Letter > 'C')
            kept.emplace(FileSystemKeyOf(drive.Mount), drive.Letter);
    }
    // A file system that stays keeps its letter; the new ones take the lowest free letters, in
    // mount order, so a letter freed by one that went is the first to be taken again.
    std::array<bool, 26> taken{};
    std::vector<std::size_t> newcomers;
    for (std::size_t index : order) {
        const auto letter = kept.empty() ? kept.end() : kept.find(FileSystemKeyOf(standing[index]));
        if (letter == kept.end()) {
            newcomers.push_back(index);
            continue;
        }
        if (isEmpty && isEmpty(standing[index]))
            continue;
        taken[static_cast<std::size_t>(letter->second - 'A')] = true;
        drives.push_back(LinuxDrive{letter->second, standing[index], {}, 0});
    }
    std::size_t freeLetters = static_cast<std::size_t>(std::count(taken.begin() + ('D' - 'A'), taken.end(), false));
    // More newcomers than free letters: the user's own drives are chosen before the machine's RAM
    // disks, and those chosen still take their letters in mount order. Deliberate: only among the
    // newcomers; a RAM disk that has a letter keeps it, and a stick plugged in meanwhile waits for
    // the first letter freed. Whether a file system is
    // empty is asked only while letters are left to give, so that on a host of thousands of
    // candidates a rescan asks few of them anything.
    std::vector<std::size_t> ranked = newcomers;
    if (newcomers.size() > freeLetters) {
        std::vector<int> rank(standing.size(), 0);
        for (std::size_t index : newcomers)
            rank[index] = LetterRank(typeOf ? typeOf(standing[index]) : DriveTypeOfEntry(standing[index]));
        std::stable_sort(ranked.begin(), ranked.end(), [&](std::size_t a, std::size_t b) { return rank[a] < rank[b]; });
    }
    enum class Fate : unsigned char { Unjudged, Chosen, Empty };
    std::vector<Fate> fate(standing.size(), Fate::Unjudged);
    for (std::size_t index : ranked) {
        if (freeLetters == 0)
            break;
        if (isEmpty && isEmpty(standing[index])) {
            fate[index] = Fate::Empty;
            continue;
        }
        fate[index] = Fate::Chosen;
        --freeLetters;
    }
    char letter = 'D';
    for (std::size_t index : newcomers) {
        if (fate[index] == Fate::Unjudged) {
            if (leftOut)
                leftOut->push_back(standing[index]);
            continue;
        }
        if (fate[index] == Fate::Empty)
            continue;
        while (taken[static_cast<std::size_t>(letter - 'A')])
            ++letter;
        taken[static_cast<std::size_t>(letter - 'A')] = true;
        drives.push_back(LinuxDrive{letter, standing[index], {}, 0});
    }
    std::sort(drives.begin(), drives.end(),
              [](const LinuxDrive& a, const LinuxDrive& b) { return a.Letter < b.Letter; });
    return drives;
}

std::uint32_t DriveTypeFor(const MountEntry& mount, const DeviceFacts& device)
{
    const std::string_view type = mount.FileSystemType;
    if (IsRemoteMount(mount))
        return DRIVE_REMOTE;
    const auto deviceIs = [&](std::string_view prefix) {
        return device.DeviceName.starts_with(prefix) || device.DiskName.starts_with(prefix);
    };
    if (type == "iso9660" || type == "udf" || deviceIs("sr"))
        return DRIVE_CDROM;
    if (IsRamFileSystem(type) || deviceIs("zram") || deviceIs("ram"))
        return DRIVE_RAMDISK;
    if (device.BlockDevice && (device.Removable || device.Usb))
        return DRIVE_REMOVABLE;
    if (device.BlockDevice)
        return DRIVE_FIXED;
    return DRIVE_UNKNOWN;
}

ProbeRoad ProbeRoadFor(const MountEntry& mount, const DeviceFacts& device)
{
    const std::string_view type = mount.FileSystemType;
    // A FUSE file system answers through its daemon, even over a local disk (fuseblk); an automount
    // point may start a mount of anything on first touch.
    if (IsFuseType(type) || type == "autofs")
        return ProbeRoad::Bounded;
    // Block devices that are a server in disguise.
    for (std::string_view remote : {"nbd", "rbd", "drbd"}) {
        if (device.DeviceName.starts_with(remote) || device.DiskName.starts_with(remote))
            return ProbeRoad::Bounded;
    }
    const std::uint32_t driveType = DriveTypeFor(mount, device);
    return driveType == DRIVE_FIXED || driveType == DRIVE_RAMDISK ? ProbeRoad::OnTheSpot : ProbeRoad::Bounded;
}

std::string FileSystemNameFor(std::string_view fileSystemType, std::uint64_t clusterCount)
{
    // FAT32 is, by definition of the format, a FAT with 65,525 clusters or more.
    if (fileSystemType == "vfat")
        return clusterCount >= 65525 ? "FAT32" : "FAT";
    if (fileSystemType == "msdos")
        return "FAT";
    if (fileSystemType == "iso9660")
        return "CDFS";
    if (fileSystemType == "udf")
        return "UDF";
    if (fileSystemType == "ntfs" || fileSystemType == "ntfs3")
        return "NTFS";
    if (fileSystemType == "exfat")
        return "exFAT";
    // Any other name is the kernel's, and a FUSE file system chooses the part after "fuse.": exact,
    // as for every host text; whoever shows it to a person makes it printable.
    return std::string(fileSystemType);
}

std::uint32_t MaxComponentLengthFor(std::string_view fileSystemType, std::uint64_t nameMax)
{
    // Linux counts FAT names in bytes of up to six per character; the names hold 255 characters.
    if (fileSystemType == "vfat" || fileSystemType == "exfat")
        return 255;
    if (fileSystemType == "msdos")
        return 12;
    return Clamp32(nameMax);
}

std::string DecodeUdevEscapes(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            const int high = HexValue(text[i + 2]);
            const int low = HexValue(text[i + 3]);
            if (high >= 0 && low >= 0) {
                decoded.push_back(static_cast<char>(high * 16 + low));
                i += 3;
                continue;
            }
        }
        decoded.push_back(text[i]);
    }
    return decoded;
}

std::string LabelText(std::string_view bytes)
{
    return std::string(bytes.substr(0, bytes.find('\0')));
}

bool IsFatType(std::string_view fileSystemType)
{
    return fileSystemType == "vfat" || fileSystemType == "msdos";
}

std::string FatCodePage(std::string_view superOptions)
{
    const auto given = MountOption(superOptions, "codepage");
    const bool digits = given && !given->empty() && given->size() <= 5 &&
                        std::all_of(given->begin(), given->end(), [](char c) { return c >= '0' && c <= '9'; });
    // Deliberate: codepage=437 reads as none given, since the kernel writes it for every vfat
    // mount that named no code page.
    if (!digits || *given == "437")
        return "CP932";
    return "CP" + *given;
}

namespace {

bool IsValidUtf8(std::string_view text)
{
    while (!text.empty()) {
        const std::size_t length = utf8::SequenceLength(text);
        if (length == 0)
            return false;
        text.remove_prefix(length);
    }
    return true;
}

// glibc's converters, opened once per code page and thread: iconv keeps its shift state in the
// descriptor, which two threads must not share.
class CodePageDecoder {
public:
    explicit CodePageDecoder(const std::string& codePage) : descriptor_(::iconv_open("UTF-8", codePage.c_str())) {}
    ~CodePageDecoder()
    {
        if (Open())
            ::iconv_close(descriptor_);
    }
    CodePageDecoder(const CodePageDecoder&) = delete;
    CodePageDecoder& operator=(const CodePageDecoder&) = delete;

    // iconv_open says it failed with (iconv_t)-1, an integer made a pointer.
    bool Open() const { return descriptor_ != reinterpret_cast<iconv_t>(-1); } // NOLINT(performance-no-int-to-ptr)

    std::string Decode(std::string_view bytes)
    {
        std::string text;
        ::iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(bytes.data());
        std::size_t inLeft = bytes.size();
        while (inLeft > 0) {
            std::array<char, 64> chunk{};
            char* out = chunk.data();
            std::size_t outLeft = chunk.size();
            const std::size_t done = ::iconv(descriptor_, &in, &inLeft, &out, &outLeft);
            const int error = errno;
            text.append(chunk.data(), static_cast<std::size_t>(out - chunk.data()));
            if (done != static_cast<std::size_t>(-1) || error == E2BIG)
                continue;
            // A byte the code page does not map, or a lead byte without its second: one U+FFFD
            // for it, and the next byte read afresh.
            text += utf8::ReplacementCharacter;
            ++in;
            --inLeft;
            ::iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
        }
        return text;
    }

private:
    iconv_t descriptor_;
};

} // namespace

std::string FatLabelText(std::string_view bytes, std::string_view codePage)
{
    std::string label = LabelText(bytes);
    // Deliberate: valid UTF-8 stays, though Windows would read it in the code page as well; the
    // Linux tools write labels so, and their bytes make no Japanese text in code page 932.
    if (IsValidUtf8(label))
        return label;
    thread_local std::map<std::string, std::unique_ptr<CodePageDecoder>, std::less<>> decoders;
    auto found = decoders.find(codePage);
    if (found == decoders.end())
        found = decoders.emplace(std::string(codePage), std::make_unique<CodePageDecoder>(std::string(codePage))).first;
    CodePageDecoder* decoder = found->second.get();
    if (!decoder->Open()) {
        // A codepage= that glibc does not know: the label is still read as Japanese Windows reads it.
        thread_local CodePageDecoder Japanese("CP932");
        decoder = &Japanese;
        if (!decoder->Open())
            return label;
    }
    return decoder->Decode(label);
}

std::uint32_t SerialFromUuid(std::string_view fileSystemType, std::string_view uuid)
{
    std::string digits;
    for (char c : uuid) {
        if (HexValue(c) >= 0)
            digits.push_back(c);
        else if (c != '-')
            return 0;
    }
    if (digits.size() < 8)
        return 0;
    const bool ntfs = fileSystemType == "ntfs" || fileSystemType == "ntfs3";
    const std::string_view chosen =
        ntfs ? std::string_view(digits).substr(digits.size() - 8) : std::string_view(digits).substr(0, 8);
    std::uint32_t serial = 0;
    for (char c : chosen)
        serial = serial * 16 + static_cast<std::uint32_t>(HexValue(c));
    return serial;
}

std::uint32_t SerialFromUuidBytes(const unsigned char* bytes, std::size_t length)
{
    if (length < 4)
        return 0;
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
           std::uint32_t{bytes[3]};
}

namespace {

std::uint64_t LittleEndian(std::string_view bytes, std::size_t offset, std::size_t length)
{
    std::uint64_t value = 0;
    for (std::size_t i = length; i > 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i - 1]);
    return value;
}

bool PowerOfTwo(std::uint64_t n)
{
    return n != 0 && (n & (n - 1)) == 0;
}

std::optional<BootSector> NtfsBootSector(std::string_view sector)
{
    const auto bytesPerSector = static_cast<std::uint32_t>(LittleEndian(sector, 11, 2));
    const auto clusterByte = static_cast<std::uint32_t>(LittleEndian(sector, 13, 1));
    // Clusters of more than 128 sectors are written as a negative power of two; NTFS knows none of
    // more than 2^16 sectors.
    const std::uint32_t sectorsPerCluster = clusterByte <= 0x80   ? clusterByte
                                            : clusterByte >= 0xF0 ? 1u << (256 - clusterByte)
                                                                  : 0;
    const std::uint64_t sectors = LittleEndian(sector, 0x28, 8);
    if (bytesPerSector < 256 || bytesPerSector > 4096 || !PowerOfTwo(bytesPerSector) || !PowerOfTwo(sectorsPerCluster))
        return std::nullopt;
    return BootSector{"NTFS", bytesPerSector, sectorsPerCluster, sectors / sectorsPerCluster};
}

std::optional<BootSector> ExfatBootSector(std::string_view sector)
{
    const auto sectorShift = static_cast<std::uint32_t>(LittleEndian(sector, 108, 1));
    const auto clusterShift = static_cast<std::uint32_t>(LittleEndian(sector, 109, 1));
    if (sectorShift < 9 || sectorShift > 12 || clusterShift > 25 - sectorShift)
        return std::nullopt;
    return BootSector{"exFAT", 1u << sectorShift, 1u << clusterShift, LittleEndian(sector, 92, 4)};
}

// The count of data clusters decides between FAT12 and FAT16, and Windows, like Linux, takes a
// FAT without a 16-bit FAT size for FAT32.
std::optional<BootSector> FatBootSector(std::string_view sector)
{
    const auto jump = static_cast<unsigned char>(sector[0]);
    const auto bytesPerSector = static_cast<std::uint32_t>(LittleEndian(sector, 11, 2));
    const auto sectorsPerCluster = static_cast<std::uint32_t>(LittleEndian(sector, 13, 1));
    const std::uint64_t reserved = LittleEndian(sector, 14, 2);
    const std::uint64_t fats = LittleEndian(sector, 16, 1);
    const std::uint64_t rootEntries = LittleEndian(sector, 17, 2);
    const std::uint64_t sectors16 = LittleEndian(sector, 19, 2);
    const std::uint64_t fatSize16 = LittleEndian(sector, 22, 2);
    const std::uint64_t sectors32 = LittleEndian(sector, 32, 4);
    const std::uint64_t fatSize32 = LittleEndian(sector, 36, 4);
    if ((jump != 0xEB && jump != 0xE9) || bytesPerSector < 512 || bytesPerSector > 4096 ||
        !PowerOfTwo(bytesPerSector) || !PowerOfTwo(sectorsPerCluster) || sectorsPerCluster > 128 || reserved == 0 ||
        fats == 0)
        return std::nullopt;
    const bool fat32 = fatSize16 == 0;
    const std::uint64_t fatSize = fat32 ? fatSize32 : fatSize16;
    const std::uint64_t sectors = sectors16 != 0 ? sectors16 : sectors32;
    const std::uint64_t rootSectors = (rootEntries * 32 + bytesPerSector - 1) / bytesPerSector;
    const std::uint64_t system = reserved + fats * fatSize + rootSectors;
    if (fatSize == 0 || sectors <= system)
        return std::nullopt;
    return BootSector{fat32 ? "FAT32" : "FAT", bytesPerSector, sectorsPerCluster,
                      (sectors - system) / sectorsPerCluster};
}

} // namespace

std::optional<BootSector> ParseBootSector(std::string_view firstSector)
{
    if (firstSector.size() < 512 || firstSector[510] != '\x55' || firstSector[511] != '\xAA')
        return std::nullopt;
    const std::string_view oem = firstSector.substr(3, 8);
    if (oem == "NTFS    ")
        return NtfsBootSector(firstSector);
    if (oem == "EXFAT   ")
        return ExfatBootSector(firstSector);
    return FatBootSector(firstSector);
}

DiskGeometry GeometryFor(const SpaceFacts& space, std::uint32_t logicalBlockSize, const std::optional<BootSector>& boot)
{
    DiskGeometry geometry;
    geometry.BytesPerSector = logicalBlockSize ? logicalBlockSize : 512;
    geometry.SectorsPerCluster = std::max<std::uint32_t>(1, Clamp32(space.FragmentSize / geometry.BytesPerSector));
    geometry.TotalClusters = Clamp32(space.Blocks);
    geometry.FreeClusters = Clamp32(std::min(space.BlocksAvailable, space.Blocks));
    geometry.TotalBytes = SaturatingProduct(space.Blocks, space.FragmentSize);
    geometry.FreeBytesAvailable =
        std::min(SaturatingProduct(space.BlocksAvailable, space.FragmentSize), geometry.TotalBytes);
    geometry.TotalFreeBytes = std::min(SaturatingProduct(space.BlocksFree, space.FragmentSize), geometry.TotalBytes);
    // Deliberate: the byte counts above stay statvfs's, what df prints, even where a driver counts
    // the whole volume and the boot sector only its clusters.
    if (boot) {
        geometry.BytesPerSector = boot->BytesPerSector;
        geometry.SectorsPerCluster = boot->SectorsPerCluster;
        geometry.TotalClusters = Clamp32(boot->Clusters);
        const std::uint64_t clusterBytes = std::uint64_t{boot->BytesPerSector} * boot->SectorsPerCluster;
        geometry.FreeClusters = Clamp32(std::min(geometry.FreeBytesAvailable / clusterBytes, boot->Clusters));
    }
    return geometry;
}

} // namespace drives
