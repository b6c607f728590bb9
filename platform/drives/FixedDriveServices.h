#pragma once

#include "DriveServices.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace drives {

// What each service answers for one drive; a service whose entry is empty fails.
struct FixedDrive {
    std::uint32_t Type = DRIVE_FIXED;
    std::optional<DriveVolume> Volume;
    std::optional<DriveGeometry> Geometry;
    std::optional<DriveSpace> Space;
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

    std::string GetDriveMountPoint(std::string_view rootPathName) override;

protected:
    std::uint32_t LogicalDrives() override;
    std::uint32_t DriveType(std::string_view rootPathName) override;
    std::optional<DriveVolume> Volume(std::string_view rootPathName) override;
    std::optional<DriveGeometry> Geometry(std::string_view rootPathName) override;
    std::optional<DriveSpace> Space(std::string_view rootPathName) override;

private:
    const FixedDrive* DriveAt(std::string_view rootPathName) const;

    DriveTable table_;
};

} // namespace drives
