#pragma once

#include "platform/drives/linux/MountRules.h"

#include <cstdint>
#include <optional>
#include <string>

namespace drives {

// Who a mount is, as seen through a descriptor of its mount point. The unique ID (kernels from
// 6.8) is never reused; the others can be, after an unmount, so they are compared together.
struct MountIdentity {
    std::uint64_t MountId = 0;
    std::optional<std::uint64_t> UniqueId;
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::optional<std::pair<std::int64_t, std::uint32_t>> BirthTime;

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
};

} // namespace drives
