#pragma once

#include "platform/drives/DriveServices.h"
#include "platform/drives/host/MountRules.h"
#include "platform/drives/host/VolumeProbe.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace drives {

class BoundedProbe;

// Where the host provider looks; the defaults are the running system's.
struct HostDriveOptions {
    std::filesystem::path MountInfo = "/proc/self/mountinfo";
    std::shared_ptr<VolumeProbe> Probe;             // null: the kernel itself
    std::chrono::milliseconds Wait{2000};           // how long a query waits for a mount to answer
    std::chrono::milliseconds ShareAnswerFor{50};   // how long a volume answer may serve the space queries
};

// The drive services over the host's mounted file systems: "/" is C:, the other mounts that hold
// data follow from D: in mount order. The letter table is taken at the first call and kept.
class HostDriveServices final : public DriveServices {
public:
    HostDriveServices();
    explicit HostDriveServices(HostDriveOptions options);
    ~HostDriveServices() override;

    HostDriveServices(const HostDriveServices&) = delete;
    HostDriveServices& operator=(const HostDriveServices&) = delete;

    // The drives with their letters, in letter order; scans the mounts on first use.
    const std::vector<HostDrive>& Drives();

    std::uint32_t GetLogicalDrives() override;
    bool GetVolumeInformationA(std::string_view rootPathName, std::span<char> volumeNameBuffer,
                               std::uint32_t& volumeSerialNumber, std::uint32_t& maximumComponentLength,
                               std::uint32_t& fileSystemFlags, std::span<char> fileSystemNameBuffer) override;
    std::uint32_t GetDriveTypeA(std::string_view rootPathName) override;
    bool GetDiskFreeSpaceA(std::string_view rootPathName, std::uint32_t& sectorsPerCluster,
                           std::uint32_t& bytesPerSector, std::uint32_t& numberOfFreeClusters,
                           std::uint32_t& totalNumberOfClusters) override;
    bool GetDiskFreeSpaceExA(std::string_view rootPathName, std::uint64_t& freeBytesAvailableToCaller,
                             std::uint64_t& totalNumberOfBytes, std::uint64_t& totalNumberOfFreeBytes) override;
    // The mount point that stands for the drive's file system, as the scan chose it.
    std::string GetDriveMountPoint(std::string_view rootPathName) override;

private:
    void Scan();
    const HostDrive* DriveAt(std::string_view rootPathName);
    // The answer of the last volume query, which the space queries of the same drive right after
    // it may take instead of asking the kernel again, each once.
    struct RecentAnswer {
        int MountId = 0;
        VolumeFacts Facts;
        std::chrono::steady_clock::time_point Taken;
        bool ServedFreeSpace = false;
        bool ServedFreeSpaceEx = false;
    };

    std::optional<VolumeFacts> Ask(const HostDrive& drive, ProbeDepth depth);
    std::optional<VolumeFacts> AskSpace(const HostDrive& drive, bool RecentAnswer::*served);

    HostDriveOptions options_;
    std::unique_ptr<BoundedProbe> probe_;
    std::optional<std::vector<HostDrive>> drives_;
    std::map<int, MountIdentity> identities_; // by mount ID, as first seen
    std::optional<RecentAnswer> recent_;
};

} // namespace drives
