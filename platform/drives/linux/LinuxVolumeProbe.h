#pragma once

#include "platform/drives/linux/VolumeProbe.h"

namespace drives {

// Asks the running kernel: sysfs for the device, statx and statfs on the mount point, the
// file-system ioctls for label and serial, then the udev database, then libblkid.
class LinuxVolumeProbe final : public VolumeProbe {
public:
    DeviceFacts Device(const MountEntry& mount) override;
    std::optional<VolumeFacts> Probe(const MountEntry& mount, const std::optional<MountIdentity>& expected,
                                     ProbeDepth depth) override;
    std::optional<VolumeFacts> ProbeByPath(const MountEntry& mount, const MountIdentity& expected,
                                           ProbeDepth depth) override;
    std::optional<SpaceFacts> SpaceByPath(const MountEntry& mount) override;
};

} // namespace drives
