#include "LinuxVolumeProbe.h"

#include "platform/drives/DebugLog.h"

#include <blkid.h>
#include <libudev.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#ifndef STATX_MNT_ID_UNIQUE
#define STATX_MNT_ID_UNIQUE 0x00004000U
#endif

#ifndef FS_IOC_GETFSUUID
struct fsuuid2 {
    __u8 len;
    __u8 uuid[16];
};
#define FS_IOC_GETFSUUID _IOR(0x15, 0, struct fsuuid2)
#endif

// ext4's own UUID request: a header, then fsu_len bytes of UUID.
struct Ext4UuidHeader {
    __u32 fsu_len;
    __u32 fsu_flags;
};
#ifndef EXT4_IOC_GETFSUUID
#define EXT4_IOC_GETFSUUID _IOR('f', 44, struct Ext4UuidHeader)
#endif

namespace drives {

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
};

// libudev and libblkid are asked only for a label or serial that the file system itself does not
// tell, which many machines never need, so they are loaded on that first need instead of at every
// start. Either missing on the machine means no answer from it, as if it knew nothing.
class LabelLibraries {
public:
    struct Udev {
        decltype(&udev_new) New;
        decltype(&udev_unref) Unref;
        decltype(&udev_device_new_from_devnum) DeviceFromDevnum;
        decltype(&udev_device_unref) DeviceUnref;
        decltype(&udev_device_get_property_value) Property;
    };
    struct Blkid {
        decltype(&blkid_devno_to_devname) DevnoToDevname;
        decltype(&blkid_new_probe_from_filename) NewProbe;
        decltype(&blkid_free_probe) FreeProbe;
        decltype(&blkid_probe_enable_superblocks) EnableSuperblocks;
        decltype(&blkid_probe_set_superblocks_flags) SetSuperblocksFlags;
        decltype(&blkid_do_safeprobe) SafeProbe;
        decltype(&blkid_probe_lookup_value) LookupValue;
    };

    // Null when the library cannot be loaded. Safe from any thread.
    static const Udev* LoadUdev()
    {
        static const std::optional<Udev> udev = []() -> std::optional<Udev> {
            void* library = ::dlopen("libudev.so.1", RTLD_NOW | RTLD_LOCAL);
            Udev found{};
            if (!library || !Bind(library, found.New, "udev_new") || !Bind(library, found.Unref, "udev_unref") ||
                !Bind(library, found.DeviceFromDevnum, "udev_device_new_from_devnum") ||
                !Bind(library, found.DeviceUnref, "udev_device_unref") ||
                !Bind(library, found.Property, "udev_device_get_property_value"))
                return std::nullopt;
            return found;
        }();
        return udev ? &*udev : nullptr;
    }

    static const Blkid* LoadBlkid()
    {
        static const std::optional<Blkid> blkid = []() -> std::optional<Blkid> {
            void* library = ::dlopen("libblkid.so.1", RTLD_NOW | RTLD_LOCAL);
            Blkid found{};
            if (!library || !Bind(library, found.DevnoToDevname, "blkid_devno_to_devname") ||
                !Bind(library, found.NewProbe, "blkid_new_probe_from_filename") ||
                !Bind(library, found.FreeProbe, "blkid_free_probe") ||
                !Bind(library, found.EnableSuperblocks, "blkid_probe_enable_superblocks") ||
                !Bind(library, found.SetSuperblocksFlags, "blkid_probe_set_superblocks_flags") ||
                !Bind(library, found.SafeProbe, "blkid_do_safeprobe") ||
                !Bind(library, found.LookupValue, "blkid_probe_lookup_value"))
                return std::nullopt;
            return found;
        }();
        return blkid ? &*blkid : nullptr;
    }

private:
    template <class Function>
    static bool Bind(void* library, Function& function, const char* name)
    {
        function = reinterpret_cast<Function>(::dlsym(library, name));
        return function != nullptr;
    }
};

// The block device under a mount: the table's device number where it names one; btrfs and some
// others show an anonymous number there, so then the source device.
std::optional<dev_t> BlockDeviceOf(const MountEntry& mount)
{
    if (mount.Major != 0)
        return makedev(mount.Major, mount.Minor);
    struct stat status {};
    if (mount.Source.starts_with("/dev/") && ::stat(mount.Source.c_str(), &status) == 0 && S_ISBLK(status.st_mode))
        return status.st_rdev;
    return std::nullopt;
}

std::string FirstLine(const std::filesystem::path& file)
{
    std::ifstream stream(file);
    std::string line;
    std::getline(stream, line);
    return line;
}

// A FUSE root that nobody has looked up yet has no attributes from its daemon: statx without a
// sync answers inode 1 and mode 0, and the real inode once anyone has asked. The scan and every
// query read it the same way, through the daemon, so both see the same inode. Other file systems
// keep their root's attributes in the kernel, and a network server is spared the round trip.
int StatxSyncFor(const MountEntry& mount)
{
    return IsFuseType(mount.FileSystemType) ? AT_STATX_SYNC_AS_STAT : AT_STATX_DONT_SYNC;
}

std::optional<MountIdentity> IdentityOf(int fd, const std::optional<MountIdentity>& expected, int sync)
{
    constexpr unsigned Basic = STATX_TYPE | STATX_INO | STATX_BTIME;
    const auto fill = [](const struct statx& status) {
        MountIdentity identity;
        identity.Device = makedev(status.stx_dev_major, status.stx_dev_minor);
        identity.Inode = status.stx_ino;
        if (status.stx_mask & STATX_BTIME)
            identity.BirthTime = std::pair{status.stx_btime.tv_sec, status.stx_btime.tv_nsec};
        return identity;
    };

    // The kernel never gives a unique mount ID twice, so the one the scan recorded names that very
    // mount, whose table ID the scan checked: one call answers both, where the first asks two.
    if (expected && expected->UniqueId) {
        struct statx status {};
        if (::statx(fd, "", AT_EMPTY_PATH | sync, Basic | STATX_MNT_ID_UNIQUE, &status) == 0 &&
            (status.stx_mask & STATX_MNT_ID_UNIQUE)) {
            if (status.stx_mnt_id != *expected->UniqueId)
                return std::nullopt;
            MountIdentity identity = fill(status);
            identity.MountId = expected->MountId;
            identity.UniqueId = status.stx_mnt_id;
            return identity;
        }
    }

    struct statx status {};
    if (::statx(fd, "", AT_EMPTY_PATH | sync, Basic | STATX_MNT_ID, &status) != 0 || !(status.stx_mask & STATX_MNT_ID))
        return std::nullopt;
    MountIdentity identity = fill(status);
    identity.MountId = status.stx_mnt_id;

    struct statx unique {};
    if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, STATX_MNT_ID_UNIQUE, &unique) == 0 &&
        (unique.stx_mask & STATX_MNT_ID_UNIQUE))
        identity.UniqueId = unique.stx_mnt_id;
    return identity;
}

struct LabelAndSerial {
    std::optional<std::string> Label;
    std::optional<std::uint32_t> Serial;
};

// What a mount's file system answers the same for as long as it is mounted: the FAT volume ID and
// the kernel's generic UUID are read from the disk at mount time, and a file system either has the
// label ioctl or has not. Each is asked once per mount. Kept by unique mount ID, which the kernel
// never gives twice, so an entry cannot describe another mount; a FUSE daemon or an overlay may
// answer differently from one call to the next, so theirs are not kept.
class SettledAnswers {
public:
    struct Answers {
        bool NoLabelIoctl = false;
        std::optional<std::uint32_t> Serial;
    };

    Answers Find(std::uint64_t uniqueId)
    {
        const std::lock_guard lock(mutex_);
        const auto found = answers_.find(uniqueId);
        return found == answers_.end() ? Answers{} : found->second;
    }

    void Keep(std::uint64_t uniqueId, const Answers& answers)
    {
        const std::lock_guard lock(mutex_);
        // Mounts come and go for as long as the program runs; those of the drives shown are
        // asked again at once.
        if (answers_.size() >= MaxMounts && !answers_.contains(uniqueId))
            answers_.clear();
        answers_[uniqueId] = answers;
    }

private:
    static constexpr std::size_t MaxMounts = 256;
    std::mutex mutex_;
    std::map<std::uint64_t, Answers> answers_;
};

SettledAnswers& Settled()
{
    static SettledAnswers answers;
    return answers;
}

bool AnswersSettle(std::string_view fileSystemType)
{
    return !fileSystemType.starts_with("fuse") && fileSystemType != "overlay";
}

bool IsExt4Family(std::string_view fileSystemType)
{
    return fileSystemType == "ext4" || fileSystemType == "ext3" || fileSystemType == "ext2";
}

// ext4 takes a new UUID while mounted (tune2fs -U), which the kernel's generic answer, read at
// mount, does not show; ext4's own request reads the superblock as it is now.
std::optional<std::uint32_t> Ext4Serial(int directoryFd, std::string_view fileSystemType)
{
    if (!IsExt4Family(fileSystemType))
        return std::nullopt;
    struct {
        Ext4UuidHeader Header;
        __u8 Uuid[16];
    } request{{sizeof request.Uuid, 0}, {}};
    if (::ioctl(directoryFd, EXT4_IOC_GETFSUUID, &request) != 0 || request.Header.fsu_len != sizeof request.Uuid)
        return std::nullopt;
    return SerialFromUuidBytes(request.Uuid, sizeof request.Uuid);
}

// What the file system itself tells through its ioctls, past what is already settled for the mount
// (its unique ID given where its answers may be kept).
LabelAndSerial FromKernel(int directoryFd, const MountEntry& mount, std::optional<std::uint64_t> uniqueId,
                          SettledAnswers::Answers settled)
{
    const std::string_view type = mount.FileSystemType;
    const bool settles = uniqueId && AnswersSettle(type);
    const SettledAnswers::Answers before = settled;

    LabelAndSerial found;
    if (!settled.NoLabelIoctl) {
        std::array<char, FSLABEL_MAX + 1> label{};
        if (::ioctl(directoryFd, FS_IOC_GETFSLABEL, label.data()) == 0)
            found.Label = LabelText(std::string_view(label.data(), FSLABEL_MAX));
        else if (errno == ENOTTY)
            settled.NoLabelIoctl = true;
    }
    found.Serial = Ext4Serial(directoryFd, type);
    if (!found.Serial && settled.Serial)
        found.Serial = settled.Serial;
    if (!found.Serial && (type == "vfat" || type == "msdos")) {
        __u32 volumeId = 0;
        if (::ioctl(directoryFd, FAT_IOCTL_GET_VOLUME_ID, &volumeId) == 0)
            found.Serial = settled.Serial = volumeId;
    }
    // NTFS and exFAT keep a serial number, not a UUID: whatever bytes their kernel drivers hand the
    // generic request, the serial is read from the volume by its own rule, as under their FUSE
    // drivers, so both give the same drive.
    const bool serialOfItsOwn = type == "ntfs" || type == "ntfs3" || type == "exfat";
    if (!found.Serial && !serialOfItsOwn) {
        fsuuid2 uuid{};
        if (::ioctl(directoryFd, FS_IOC_GETFSUUID, &uuid) == 0 && uuid.len <= sizeof uuid.uuid)
            found.Serial = settled.Serial = SerialFromUuidBytes(uuid.uuid, uuid.len);
    }
    if (settles && (settled.NoLabelIoctl != before.NoLabelIoctl || settled.Serial != before.Serial))
        Settled().Keep(*uniqueId, settled);
    return found;
}

// What udev or the superblock tells of the file system on a device, the label as its bytes.
struct MediumRecord {
    std::string Type;
    std::string Version;
    std::string Label;
    std::optional<std::string> Uuid;
};

// What udev recorded when it probed the device; nothing where udev never ran.
std::optional<MediumRecord> FromUdev(dev_t device)
{
    const auto* library = LabelLibraries::LoadUdev();
    if (!library)
        return std::nullopt;
    std::unique_ptr<udev, decltype(library->Unref)> context(library->New(), library->Unref);
    if (!context)
        return std::nullopt;
    std::unique_ptr<udev_device, decltype(library->DeviceUnref)> entry(
        library->DeviceFromDevnum(context.get(), 'b', device), library->DeviceUnref);
    const char* type = entry ? library->Property(entry.get(), "ID_FS_TYPE") : nullptr;
    if (!type)
        return std::nullopt;
    MediumRecord record;
    record.Type = type;
    const char* version = library->Property(entry.get(), "ID_FS_VERSION");
    record.Version = version ? version : "";
    const char* label = library->Property(entry.get(), "ID_FS_LABEL_ENC");
    record.Label = DecodeUdevEscapes(label ? label : "");
    if (const char* uuid = library->Property(entry.get(), "ID_FS_UUID"))
        record.Uuid = uuid;
    return record;
}

// The device's node: the mount's source where it names the device, else the one libblkid finds.
std::optional<std::string> DeviceNodeOf(dev_t device, const MountEntry& mount)
{
    struct stat status {};
    if (mount.Source.starts_with("/dev/") && ::stat(mount.Source.c_str(), &status) == 0 && S_ISBLK(status.st_mode) &&
        status.st_rdev == device)
        return mount.Source;
    const auto* blkid = LabelLibraries::LoadBlkid();
    if (!blkid)
        return std::nullopt;
    std::unique_ptr<char, decltype(&std::free)> name(blkid->DevnoToDevname(device), &std::free);
    if (!name)
        return std::nullopt;
    return std::string(name.get());
}

// Reads the superblock itself; needs read access to the device.
std::optional<MediumRecord> FromBlkid(dev_t device, const MountEntry& mount)
{
    const auto* blkid = LabelLibraries::LoadBlkid();
    const auto node = blkid ? DeviceNodeOf(device, mount) : std::nullopt;
    if (!node)
        return std::nullopt;
    std::unique_ptr<blkid_struct_probe, decltype(blkid->FreeProbe)> probe(blkid->NewProbe(node->c_str()),
                                                                          blkid->FreeProbe);
    if (!probe)
        return std::nullopt;
    blkid->EnableSuperblocks(probe.get(), 1);
    blkid->SetSuperblocksFlags(probe.get(),
                               BLKID_SUBLKS_LABEL | BLKID_SUBLKS_UUID | BLKID_SUBLKS_TYPE | BLKID_SUBLKS_VERSION);
    if (blkid->SafeProbe(probe.get()) != 0)
        return std::nullopt;
    const auto value = [&](const char* name) -> std::optional<std::string> {
        const char* found = nullptr;
        if (blkid->LookupValue(probe.get(), name, &found, nullptr) == 0 && found)
            return std::string(found);
        return std::nullopt;
    };
    MediumRecord record;
    record.Type = value("TYPE").value_or("");
    record.Version = value("VERSION").value_or("");
    record.Label = value("LABEL").value_or("");
    record.Uuid = value("UUID");
    return record;
}

std::optional<MediumRecord> MediumOf(dev_t device, const MountEntry& mount)
{
    auto record = FromUdev(device);
    return record ? record : FromBlkid(device, mount);
}

// The label and serial as the file system's own driver gives them: a FAT label decoded from its
// code page, the serial by the rule of the file system.
LabelAndSerial LabelAndSerialOf(const MediumRecord& record, std::string_view fileSystemType, const MountEntry& mount)
{
    LabelAndSerial found;
    found.Label = IsFatType(fileSystemType) ? FatLabelText(record.Label, FatCodePage(mount.SuperOptions))
                                            : LabelText(record.Label);
    if (record.Uuid)
        found.Serial = SerialFromUuid(fileSystemType, *record.Uuid);
    return found;
}

// The first sector of a FAT, exFAT or NTFS volume, where the device lets itself be read.
std::optional<BootSector> BootSectorOf(dev_t device, std::string_view fileSystemType, const MountEntry& mount)
{
    if (!IsFatType(fileSystemType) && fileSystemType != "exfat" && fileSystemType != "ntfs" &&
        fileSystemType != "ntfs3")
        return std::nullopt;
    const auto node = DeviceNodeOf(device, mount);
    if (!node)
        return std::nullopt;
    const Descriptor volume(::open(node->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    struct stat status {};
    // The node is read only while it still is the mount's device.
    if (!volume || ::fstat(volume.Get(), &status) != 0 || !S_ISBLK(status.st_mode) || status.st_rdev != device)
        return std::nullopt;
    std::array<char, 512> sector{};
    if (::pread(volume.Get(), sector.data(), sector.size(), 0) != static_cast<ssize_t>(sector.size()))
        return std::nullopt;
    return ParseBootSector(std::string_view(sector.data(), sector.size()));
}

} // namespace

DeviceFacts LinuxVolumeProbe::Device(const MountEntry& mount)
{
    DeviceFacts facts;
    const auto device = BlockDeviceOf(mount);
    if (!device)
        return facts;
    namespace fs = std::filesystem;
    std::error_code error;
    // The entry under /sys/dev/block is the one link on the way to the device's directory; reading
    // it alone spares a system call for every directory above the device, as a full resolution
    // would make.
    const fs::path entry =
        fs::path("/sys/dev/block") / (std::to_string(major(*device)) + ":" + std::to_string(minor(*device)));
    std::array<char, 4096> target{};
    const ssize_t length = ::readlink(entry.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size())
        return facts;
    const fs::path node = (entry.parent_path() / std::string_view(target.data(), length)).lexically_normal();
    facts.BlockDevice = true;
    const fs::path disk = fs::exists(node / "partition", error) ? node.parent_path() : node;
    facts.DeviceName = node.filename().string();
    facts.DiskName = disk.filename().string();
    facts.Removable = FirstLine(disk / "removable") == "1";
    facts.Usb = node.string().find("/usb") != std::string::npos;
    const std::string blockSize = FirstLine(disk / "queue" / "logical_block_size");
    const unsigned long size = std::strtoul(blockSize.c_str(), nullptr, 10);
    if (size >= 512 && size <= 65536)
        facts.LogicalBlockSize = static_cast<std::uint32_t>(size);
    return facts;
}

namespace {

// For DRIVEUSAGE_DEBUG: the call on a mount that failed, with the error it left in errno.
void LogFailedCall(const char* call, const MountEntry& mount)
{
    const int error = errno;
    DebugLog([&] { return std::string(call) + " " + mount.Target + ": " + ErrorText(error); });
}

// What the settled answers leave to ask of a mount: nothing at all, where the file system has no
// label ioctl and its serial is settled (ext4's own UUID request is asked every time).
struct Questions {
    SettledAnswers::Answers Settled;
    bool NothingToAsk = false;
};

Questions QuestionsFor(const MountEntry& mount, const std::optional<MountIdentity>& expected)
{
    // The kernel gives no mount the unique ID 0.
    const std::uint64_t knownId = expected ? expected->UniqueId.value_or(0) : 0;
    Questions questions;
    if (knownId != 0 && AnswersSettle(mount.FileSystemType))
        questions.Settled = Settled().Find(knownId);
    questions.NothingToAsk =
        questions.Settled.NoLabelIoctl && questions.Settled.Serial && !IsExt4Family(mount.FileSystemType);
    return questions;
}

FileSystemId FileSystemOf(const struct statfs& status)
{
    const auto word = [](int value) { return static_cast<std::uint64_t>(static_cast<std::uint32_t>(value)); };
    return {static_cast<std::uint64_t>(status.f_type), word(status.f_fsid.__val[0]) | word(status.f_fsid.__val[1])
                                                                                          << 32};
}

SpaceFacts SpaceOf(const struct statfs& status)
{
    SpaceFacts space;
    space.FragmentSize = status.f_frsize != 0 ? status.f_frsize : status.f_bsize;
    space.Blocks = status.f_blocks;
    space.BlocksFree = status.f_bfree;
    space.BlocksAvailable = status.f_bavail;
    space.NameMax = status.f_namelen;
    space.ReadOnly = (status.f_flags & ST_RDONLY) != 0;
    return space;
}

// The label and serial, from the file system's own ioctls where the descriptor can ask them (or
// none is left to ask), else from what udev or the superblock tells; and the boot sector of a
// volume that has one.
void FindLabelAndSerial(VolumeFacts& facts, int directoryFd, bool askKernel, const MountEntry& mount,
                        SettledAnswers::Answers settled)
{
    const auto device = BlockDeviceOf(mount);
    // A FUSE driver over a device (ntfs-3g, exfat-fuse, fusefat named after its device) answers
    // for the file system on it, which is named and read as the kernel's own driver of that file
    // system would be: the daemon's answers play no part.
    if (device && IsFuseType(mount.FileSystemType)) {
        if (const auto record = MediumOf(*device, mount); record && !record->Type.empty()) {
            const LabelAndSerial found = LabelAndSerialOf(*record, record->Type, mount);
            facts.MediumType = record->Type;
            facts.MediumVersion = record->Version;
            facts.Label = found.Label.value_or(std::string());
            facts.Serial = found.Serial.value_or(0);
            facts.Boot = BootSectorOf(*device, record->Type, mount);
            return;
        }
    }
    LabelAndSerial found;
    if (askKernel)
        found = FromKernel(directoryFd, mount, facts.Identity.UniqueId, settled);
    if ((!found.Label || !found.Serial) && device) {
        if (const auto record = MediumOf(*device, mount)) {
            const LabelAndSerial recorded = LabelAndSerialOf(*record, mount.FileSystemType, mount);
            if (!found.Label)
                found.Label = recorded.Label;
            if (!found.Serial)
                found.Serial = recorded.Serial;
        }
    }
    facts.Label = found.Label.value_or(std::string());
    facts.Serial = found.Serial.value_or(0);
    if (device)
        facts.Boot = BootSectorOf(*device, mount.FileSystemType, mount);
}

} // namespace

std::optional<VolumeFacts> LinuxVolumeProbe::Probe(const MountEntry& mount,
                                                   const std::optional<MountIdentity>& expected, ProbeDepth depth)
{
    // One descriptor for every question, so all answers come from the mount that was checked. The
    // label ioctls need it open for reading, which a directory without read permission refuses; such
    // a mount is still asked through a path descriptor, its label then coming from udev or blkid.
    // Where nothing is left to ask of the file system, the path descriptor, cheaper to open, serves.
    const Questions questions = QuestionsFor(mount, expected);
    constexpr int Flags = O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    bool readable = false;
    int fd = -1;
    if (depth == ProbeDepth::Volume && !questions.NothingToAsk) {
        fd = ::open(mount.Target.c_str(), O_RDONLY | Flags);
        readable = fd >= 0;
        // Only a refusal to read is worth a second try: a mount point that is gone is gone for
        // a path descriptor too.
        if (fd < 0 && errno != EACCES && errno != EPERM) {
            LogFailedCall("open", mount);
            return std::nullopt;
        }
    }
    if (fd < 0)
        fd = ::open(mount.Target.c_str(), O_PATH | Flags);
    const Descriptor mountPoint(fd);
    if (!mountPoint) {
        LogFailedCall("open (O_PATH)", mount);
        return std::nullopt;
    }
    errno = 0;
    const auto identity = IdentityOf(mountPoint.Get(), expected, StatxSyncFor(mount));
    if (!identity) {
        // Without an error statx answered, but with another mount's unique ID or none.
        if (errno != 0)
            LogFailedCall("statx", mount);
        else
            DebugLog([&] {
                return mount.Target + ": no longer the mount the scan saw (statx: another mount, or no mount ID)";
            });
        return std::nullopt;
    }
    if (identity->MountId != static_cast<std::uint64_t>(mount.Id) || (expected && !SameMount(*expected, *identity))) {
        DebugLog([&] {
            return mount.Target + ": no longer the mount the scan saw (mount ID " + std::to_string(identity->MountId) +
                   ", the table's " + std::to_string(mount.Id) + ")";
        });
        return std::nullopt;
    }

    struct statfs status {};
    if (::fstatfs(mountPoint.Get(), &status) != 0) {
        LogFailedCall("fstatfs", mount);
        return std::nullopt;
    }
    VolumeFacts facts;
    facts.Identity = *identity;
    facts.Identity.FileSystem = FileSystemOf(status);
    facts.Space = SpaceOf(status);
    if (depth == ProbeDepth::Space)
        return facts;

    // The identity check has proven the mount the settled answers were kept for, where there are any.
    const std::uint64_t knownId = expected ? expected->UniqueId.value_or(0) : 0;
    const bool settledHere = knownId != 0 && identity->UniqueId.value_or(0) == knownId;
    FindLabelAndSerial(facts, mountPoint.Get(), readable || questions.NothingToAsk, mount,
                       settledHere ? questions.Settled : SettledAnswers::Answers{});
    return facts;
}

std::optional<VolumeFacts> LinuxVolumeProbe::ProbeByPath(const MountEntry& mount, const MountIdentity& expected,
                                                         ProbeDepth depth)
{
    // Without an ID of its own, any file system of the type would pass for the one the scan saw.
    if (!expected.FileSystem || expected.FileSystem->Id == 0)
        return std::nullopt;
    const Questions questions = QuestionsFor(mount, expected);
    // The label ioctls need a descriptor open for reading; where the directory refuses one, the
    // checked probe knows the other ways. Without them the path alone serves.
    const bool needsDescriptor = depth == ProbeDepth::Volume && !questions.NothingToAsk;
    const Descriptor mountPoint(
        needsDescriptor ? ::open(mount.Target.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1);
    if (needsDescriptor && !mountPoint)
        return std::nullopt;
    struct statfs status {};
    const int asked = needsDescriptor ? ::fstatfs(mountPoint.Get(), &status) : ::statfs(mount.Target.c_str(), &status);
    if (asked != 0 || FileSystemOf(status) != *expected.FileSystem)
        return std::nullopt;
    VolumeFacts facts;
    facts.Identity = expected;
    facts.Space = SpaceOf(status);
    if (depth == ProbeDepth::Volume)
        FindLabelAndSerial(facts, mountPoint.Get(), true, mount, questions.Settled);
    return facts;
}

std::optional<SpaceFacts> LinuxVolumeProbe::SpaceByPath(const MountEntry& mount)
{
    struct statfs status {};
    if (::statfs(mount.Target.c_str(), &status) != 0) {
        LogFailedCall("statfs", mount);
        return std::nullopt;
    }
    return SpaceOf(status);
}

} // namespace drives
