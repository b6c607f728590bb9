#include "QueryDrive.h"

#include "DriveReport.h"
#include "NumberText.h"
#include "ReportOutput.h"
#include "SizeUnitText.h"

#include "platform/drives/DriveServices.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

constexpr std::size_t TextBufferSize = 256;
using TextBuffer = std::array<char, TextBufferSize>;

// The characters before the first NUL; a buffer without one is taken whole.
std::string TextOf(const TextBuffer& buffer)
{
    const auto end = std::find(buffer.begin(), buffer.end(), '\0');
    return std::string(buffer.begin(), end);
}

} // namespace

std::string DriveTypeText(unsigned code)
{
    switch (code) {
    case drives::DRIVE_NO_ROOT_DIR:
        return "存在しません";
    case drives::DRIVE_REMOVABLE:
        return "リムーバブル";
    case drives::DRIVE_FIXED:
        return "固定ディスク";
    case drives::DRIVE_REMOTE:
        return "ネットワーク";
    case drives::DRIVE_CDROM:
        return "CD-ROM";
    case drives::DRIVE_RAMDISK:
        return "RAMディスク";
    default:
        return "不明";
    }
}

void QueryDrive(const std::string& driveName, ReportOutput& output)
{
    const std::string rootPath = driveName + "\\";

    TextBuffer labelBuffer{};
    TextBuffer fileSystemBuffer{};
    std::uint32_t serialNumber = 0;
    std::uint32_t maximumComponentLength = 0;
    std::uint32_t fileSystemFlags = 0;
    if (!drives::GetVolumeInformationA(rootPath, labelBuffer, serialNumber, maximumComponentLength,
                                       fileSystemFlags, fileSystemBuffer)) {
        DriveReport.VolumeValid = false;
        output.FocusDriveList();
        return;
    }
    DriveReport.VolumeValid = true;
    // The label and the file-system name are whatever the volume's maker wrote, kept exact for the
    // report's JSON; the windows and the terminal table make them printable where they show them.
    DriveReport.VolumeLabelText = TextOf(labelBuffer);
    // Deliberate: the serial reads as a signed number; from 2^31 up it shows with a minus sign.
    DriveReport.SerialNumber = serialNumber;
    DriveReport.MaximumComponentLength = maximumComponentLength;
    DriveReport.FileSystemFlags = fileSystemFlags;
    DriveReport.SerialText = std::to_string(static_cast<std::int32_t>(serialNumber));
    DriveReport.FileSystemText = TextOf(fileSystemBuffer);
    DriveReport.LongNameText = (DriveReport.FileSystemText == "FAT" && maximumComponentLength != 255)
                                   ? LongNamesUnusable
                                   : LongNamesUsable;

    DriveReport.DriveType = drives::GetDriveTypeA(rootPath);
    output.ShowDriveType(DriveTypeText(DriveReport.DriveType));

    // A failed geometry or byte-count call reads as zero counts, never as what an earlier drive left.
    std::uint32_t sectorsPerCluster = 0;
    std::uint32_t bytesPerSector = 0;
    std::uint32_t freeClusters = 0;
    std::uint32_t totalClusters = 0;
    if (!drives::GetDiskFreeSpaceA(rootPath, sectorsPerCluster, bytesPerSector, freeClusters, totalClusters))
        sectorsPerCluster = bytesPerSector = totalClusters = 0;
    DriveReport.SectorsPerCluster = sectorsPerCluster;
    DriveReport.BytesPerSector = bytesPerSector;
    DriveReport.ClusterCount = totalClusters;
    DriveReport.SectorsPerClusterText = GroupDigits(sectorsPerCluster);
    DriveReport.BytesPerSectorText = GroupDigits(bytesPerSector);
    DriveReport.ClusterCountText = GroupDigits(totalClusters);

    DriveReport.FreeBytesAvailable = 0;
    DriveReport.TotalBytes = 0;
    DriveReport.TotalFreeBytes = 0;
    if (!drives::GetDiskFreeSpaceExA(rootPath, DriveReport.FreeBytesAvailable, DriveReport.TotalBytes,
                                     DriveReport.TotalFreeBytes))
        DriveReport.FreeBytesAvailable = DriveReport.TotalBytes = DriveReport.TotalFreeBytes = 0;

    DriveReport.FreeSize = static_cast<double>(DriveReport.FreeBytesAvailable);
    DriveReport.TotalSize = static_cast<double>(DriveReport.TotalBytes);
    // A quota can report more free bytes than the volume holds; the used size then stays at zero
    // rather than going negative.
    DriveReport.UsedSize = std::max(0.0, DriveReport.TotalSize - DriveReport.FreeSize);

    // Deliberate: the byte texts come from the counts themselves, not from the sizes.
    //
    // Above 2^53 the doubles are rounded, and a figure that claims every digit must have every
    // digit right.
    const std::uint64_t freeBytes = DriveReport.FreeBytesAvailable;
    const std::uint64_t totalBytes = DriveReport.TotalBytes;
    // Used is everything not free to the caller: a volume's reserved blocks count as used, since
    // the question the figure answers is how much more can be written.
    DriveReport.UsedBytes = freeBytes <= totalBytes ? totalBytes - freeBytes : 0;
    output.ShowUsedBytes(GroupDigits64(DriveReport.UsedBytes) + ByteSuffix);
    output.ShowFreeBytes(GroupDigits64(freeBytes) + ByteSuffix);
    output.ShowTotalBytes(GroupDigits64(totalBytes) + ByteSuffix);

    DriveReport.UsedUnitText = SizeUnitText(DriveReport.UsedSize);
    DriveReport.FreeUnitText = SizeUnitText(DriveReport.FreeSize);
    DriveReport.TotalUnitText = SizeUnitText(DriveReport.TotalSize);

    output.ShowDriveCaption(std::string(DriveCaptionPrefix) + driveName.substr(0, 1));
    DriveReport.CdfsNoteText = DriveReport.FileSystemText.starts_with("CDFS") ? CdfsNote : "";
}
