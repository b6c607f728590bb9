#pragma once

#include "platform/drives/linux/MountRules.h"

#include <cstdint>
#include <optional>
#include <string>

namespace drives {

// The file system as statfs names it: its magic number and the ID the kernel gives it (zero where
// the file system gives none).
struct FileSystemId {
    std::uint64_t Type = 0;
    std::uint64_t Id = 0;

    bool operator==(const FileSystemId&) const = default;
};

// Who a mount is, as seen through a descriptor of its mount point. The unique ID (kernels from
// 6.8) is never reused; the others can be, after an unmount, so they are compared together.
struct MountIdentity {
    std::uint64_t MountId = 0;
    std::optional<std::uint64_t> UniqueId;
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::optional<std::pair<std::int64_t, std::uint32_t>> BirthTime;
    // Not part of who the mount is: ext4 takes a new ID with a new UUID while mounted. It tells an
    // answer by path from one of another file system at the same place.
    std::optional<FileSystemId> FileSystem;

    bool operator==(const MountIdentity&) const = default;
};

// Whether two sightings are of the same mount; fields only one of them knows are not compared.
bool SameMount(const MountIdentity& expected, const MountIdentity& seen);

enum class ProbeDepth { Space, Volume };

struct VolumeFacts {
    MountIdentity Identity;
    SpaceFacts Space;
    std::string Label;        // valid UTF-8; only with ProbeDepth::Volume
    std::uint32_t Serial = 0; // only with ProbeDepth::Volume
    // Also only with ProbeDepth::Volume. Where a FUSE driver serves a device, the file system on it
    // ("ntfs", "exfat", "vfat") and its version where it has one ("FAT16"); empty where the mount's
    // own type names the file system.
    std::string MediumType;
    std::string MediumVersion;
    // The boot sector of a FAT, exFAT or NTFS volume, where the device can be read.
    std::optional<BootSector> Boot;
};

// The place where the provider asks the kernel. Tests put a stand-in here.
class VolumeProbe {
public:
    virtual ~VolumeProbe() = default;

    // The block device under a mount, from sysfs. Never waits for a network.
    virtual DeviceFacts Device(const MountEntry& mount) = 0;

    // Opens the mount point once and answers from that descriptor, if it still shows this mount:
    // the mount ID of the table and, when given, the identity seen before. Empty when the mount is
    // gone or cannot be read. May block for as long as the file system does.
    virtual std::optional<VolumeFacts> Probe(const MountEntry& mount, const std::optional<MountIdentity>& expected,
                                             ProbeDepth depth) = 0;

    // The cheaper answer by the mount point's path, without the check of the mount's identity;
    // empty where the probe has none (the file system has no ID to compare with the one the scan
    // saw). Its figures are of the file system the scan saw at that place, but the path may
    // meanwhile lead to another mount of it: the caller proves that the mount table has not
    // changed since the scan before it trusts the answer. Only asked of mounts that answer at
    // once, never of one that may wait for a network.
    virtual std::optional<VolumeFacts> ProbeByPath(const MountEntry& mount, const MountIdentity& expected,
                                                   ProbeDepth depth);

    // The figures of whatever file system the mount point's path leads to, by one question and
    // without any check of who the mount is: enough to tell an empty file system at the scan,
    // where most candidates of a large table find no letter and are never asked again. Only asked
    // of mounts that answer at once. By default, the checked probe's figures.
    virtual std::optional<SpaceFacts> SpaceByPath(const MountEntry& mount);
};

} // namespace drives
