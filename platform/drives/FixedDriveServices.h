#pragma once

#include "DriveServices.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace drives {

struct FixedVolume {
    std::string Label;
    std::uint32_t Serial = 0;
    std::uint32_t MaxComponentLength = 255;
    std::string FileSystem;
};

struct FixedGeometry {
    std::uint32_t SectorsPerCluster = 0;
    std::uint32_t BytesPerSector = 0;
    std::uint32_t FreeClusters = 0;
    std::uint32_t TotalClusters = 0;
};

struct FixedSpace {
    std::uint64_t FreeBytesAvailable = 0;
    std::uint64_t TotalBytes = 0;
    std::uint64_t TotalFreeBytes = 0;
};

// What each service answers for one drive; a service whose entry is empty fails.
struct FixedDrive {
    std::uint32_t Type = DRIVE_FIXED;
    std::optional<FixedVolume> Volume;
    std::optional<FixedGeometry> Geometry;
    std::optional<FixedSpace> Space;
    std::string MountPoint{}; // empty: the drive's root path, as on Windows
};

// One row per drive letter, A to Z; an empty row is a letter with no drive.
using DriveTable = std::array<std::optional<FixedDrive>, 26>;

// Answers from a table, so that any machine can be reproduced in a test or a bug report.
class FixedDriveServices : public DriveServices {
public:
    explicit FixedDriveServices(DriveTable table);

    const DriveTable& Table() const { return table_; }
    DriveTable& Table() { return table_; }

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
    std::string GetDriveMountPoint(std::string_view rootPathName) override;

private:
    const FixedDrive* DriveAt(std::string_view rootPathName) const;

    DriveTable table_;
};

} // namespace drives
