#include "FixedDriveServices.h"

#include <utility>

namespace drives {

FixedDriveServices::FixedDriveServices(DriveTable table)
    : table_(std::move(table))
{
}

const FixedDrive* FixedDriveServices::DriveAt(std::string_view rootPathName) const
{
    const int index = DriveIndexOfRootPath(rootPathName);
    if (index < 0 || !table_[static_cast<std::size_t>(index)])
        return nullptr;
    return &*table_[static_cast<std::size_t>(index)];
}

std::uint32_t FixedDriveServices::GetLogicalDrives()
{
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < table_.size(); ++i) {
        if (table_[i])
            mask |= 1u << i;
    }
    return mask;
}

bool FixedDriveServices::GetVolumeInformationA(std::string_view rootPathName, std::span<char> volumeNameBuffer,
                                               std::uint32_t& volumeSerialNumber,
                                               std::uint32_t& maximumComponentLength,
                                               std::uint32_t& fileSystemFlags,
                                               std::span<char> fileSystemNameBuffer)
{
    const FixedDrive* drive = DriveAt(rootPathName);
    if (!drive || !drive->Volume)
        return false;
    const FixedVolume& volume = *drive->Volume;
    CopyToBuffer(volume.Label, volumeNameBuffer);
    CopyToBuffer(volume.FileSystem, fileSystemNameBuffer);
    volumeSerialNumber = volume.Serial;
    maximumComponentLength = volume.MaxComponentLength;
    fileSystemFlags = 0;
    return true;
}

std::uint32_t FixedDriveServices::GetDriveTypeA(std::string_view rootPathName)
{
    const FixedDrive* drive = DriveAt(rootPathName);
    return drive ? drive->Type : DRIVE_NO_ROOT_DIR;
}

bool FixedDriveServices::GetDiskFreeSpaceA(std::string_view rootPathName, std::uint32_t& sectorsPerCluster,
                                           std::uint32_t& bytesPerSector, std::uint32_t& numberOfFreeClusters,
                                           std::uint32_t& totalNumberOfClusters)
{
    const FixedDrive* drive = DriveAt(rootPathName);
    if (!drive || !drive->Geometry)
        return false;
    sectorsPerCluster = drive->Geometry->SectorsPerCluster;
    bytesPerSector = drive->Geometry->BytesPerSector;
    numberOfFreeClusters = drive->Geometry->FreeClusters;
    totalNumberOfClusters = drive->Geometry->TotalClusters;
    return true;
}

bool FixedDriveServices::GetDiskFreeSpaceExA(std::string_view rootPathName,
                                             std::uint64_t& freeBytesAvailableToCaller,
                                             std::uint64_t& totalNumberOfBytes,
                                             std::uint64_t& totalNumberOfFreeBytes)
{
    const FixedDrive* drive = DriveAt(rootPathName);
    if (!drive || !drive->Space)
        return false;
    freeBytesAvailableToCaller = drive->Space->FreeBytesAvailable;
    totalNumberOfBytes = drive->Space->TotalBytes;
    totalNumberOfFreeBytes = drive->Space->TotalFreeBytes;
    return true;
}

std::string FixedDriveServices::GetDriveMountPoint(std::string_view rootPathName)
{
    const FixedDrive* drive = DriveAt(rootPathName);
    if (drive && !drive->MountPoint.empty())
        return drive->MountPoint;
    return DriveServices::GetDriveMountPoint(rootPathName);
}

} // namespace drives
