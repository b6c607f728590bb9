/*
 * Answers drive queries from a table of 26 optional rows held in memory. Queries for one drive
 * share a single lookup from root path to row, and each turns a missing row into its own failure
 * value.
 */
#include "FixedDriveServices.h"

#include <utility>

namespace drives {

FixedDriveServices::FixedDriveServices(DriveTable table) : table_(std::move(table)) {}

const FixedDrive* FixedDriveServices::DriveAt(std::string_view rootPathName) const
{
    const int index = DriveIndexOfRootPath(rootPathName);
    // The sign is tested first: a negative index cast to size_t would land far outside the array.
    if (index < 0 || !table_[static_cast<std::size_t>(index)])
        return nullptr;
    // Points into table_, so it holds only until that row is reset or replaced through Table().
    return &*table_[static_cast<std::size_t>(index)];
}

std::uint32_t FixedDriveServices::LogicalDrives()
{
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < table_.size(); ++i) {
        // Bit 0 is A, so a table with only C and D filled gives 4 + 8 = 12.
        if (table_[i])
            mask |= 1u << i;
    }
    return mask;
}

std::uint32_t FixedDriveServices::DriveType(std::string_view rootPathName)
{
    const FixedDrive* drive = DriveAt(rootPathName);
    return drive ? drive->Type : DRIVE_NO_ROOT_DIR;
}

std::optional<DriveVolume> FixedDriveServices::Volume(std::string_view rootPathName)
{
    const FixedDrive* drive = DriveAt(rootPathName);
    return drive ? drive->Volume : std::nullopt;
}

std::optional<DriveGeometry> FixedDriveServices::Geometry(std::string_view rootPathName)
{
    const FixedDrive* drive = DriveAt(rootPathName);
    return drive ? drive->Geometry : std::nullopt;
}

std::optional<DriveSpace> FixedDriveServices::Space(std::string_view rootPathName)
{
    const FixedDrive* drive = DriveAt(rootPathName);
    return drive ? drive->Space : std::nullopt;
}

std::string FixedDriveServices::GetDriveMountPoint(std::string_view rootPathName)
{
    const FixedDrive* drive = DriveAt(rootPathName);
    if (drive && !drive->MountPoint.empty())
        return drive->MountPoint;
    return DriveServices::GetDriveMountPoint(rootPathName);
}

} // namespace drives
