#include "QueryDrive.h"

#include "DriveReport.h"
#include "NumberText.h"
#include "ReportOutput.h"
#include "SizeUnitText.h"

#include "platform/drives/DriveServices.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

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

TDriveQuery ReportOf(const std::string& driveName)
{
    const std::string rootPath = driveName + "\\";
    const drives::ReportScope scope(rootPath);
    TDriveQuery query;
    TDriveReport& report = query.Report;
    report.DriveNameText = driveName;

    TextBuffer labelBuffer{};
    TextBuffer fileSystemBuffer{};
    std::uint32_t serialNumber = 0;
    std::uint32_t maximumComponentLength = 0;
    std::uint32_t fileSystemFlags = 0;
    if (!drives::GetVolumeInformationA(rootPath, labelBuffer, serialNumber, maximumComponentLength, fileSystemFlags,
                                       fileSystemBuffer)) {
        report.VolumeValid = false;
        return query;
    }
    report.VolumeValid = true;
    // The label and the file-system name are whatever the volume's maker wrote, kept exact for the
    // report's JSON; the windows and the terminal table make them printable where they show them.
    report.VolumeLabelText = TextOf(labelBuffer);
    // Deliberate: the serial reads as a signed number; from 2^31 up it shows with a minus sign.
    report.SerialNumber = serialNumber;
    report.MaximumComponentLength = maximumComponentLength;
    report.FileSystemFlags = fileSystemFlags;
    report.SerialText = std::to_string(static_cast<std::int32_t>(serialNumber));
    report.FileSystemText = TextOf(fileSystemBuffer);
    report.LongNameText =
        (report.FileSystemText == "FAT" && maximumComponentLength != 255) ? LongNamesUnusable : LongNamesUsable;

    report.DriveType = drives::GetDriveTypeA(rootPath);
    query.TypeText = DriveTypeText(report.DriveType);

    // A failed geometry or byte-count call reads as zero counts, never as what an earlier drive left.
    std::uint32_t sectorsPerCluster = 0;
    std::uint32_t bytesPerSector = 0;
    std::uint32_t freeClusters = 0;
    std::uint32_t totalClusters = 0;
    if (!drives::GetDiskFreeSpaceA(rootPath, sectorsPerCluster, bytesPerSector, freeClusters, totalClusters))
        sectorsPerCluster = bytesPerSector = totalClusters = 0;
    report.SectorsPerCluster = sectorsPerCluster;
    report.BytesPerSector = bytesPerSector;
    report.ClusterCount = totalClusters;
    report.SectorsPerClusterText = GroupDigits(sectorsPerCluster);
    report.BytesPerSectorText = GroupDigits(bytesPerSector);
    report.ClusterCountText = GroupDigits(totalClusters);

    if (!drives::GetDiskFreeSpaceExA(rootPath, report.FreeBytesAvailable, report.TotalBytes, report.TotalFreeBytes))
        report.FreeBytesAvailable = report.TotalBytes = report.TotalFreeBytes = 0;

    report.FreeSize = static_cast<double>(report.FreeBytesAvailable);
    report.TotalSize = static_cast<double>(report.TotalBytes);
    // A quota can report more free bytes than the volume holds; the used size then stays at zero
    // rather than going negative.
    report.UsedSize = std::max(0.0, report.TotalSize - report.FreeSize);

    // Deliberate: the byte texts come from the counts themselves, not from the sizes.
    //
    // Above 2^53 the doubles are rounded, and a figure that claims every digit must have every
    // digit right.
    const std::uint64_t freeBytes = report.FreeBytesAvailable;
    const std::uint64_t totalBytes = report.TotalBytes;
    // Used is everything not free to the caller: a volume's reserved blocks count as used, since
    // the question the figure answers is how much more can be written.
    report.UsedBytes = freeBytes <= totalBytes ? totalBytes - freeBytes : 0;
    query.UsedBytesText = GroupDigits64(report.UsedBytes) + ByteSuffix;
    query.FreeBytesText = GroupDigits64(freeBytes) + ByteSuffix;
    query.TotalBytesText = GroupDigits64(totalBytes) + ByteSuffix;

    report.UsedUnitText = SizeUnitText(report.UsedSize);
    report.FreeUnitText = SizeUnitText(report.FreeSize);
    report.TotalUnitText = SizeUnitText(report.TotalSize);

    query.CaptionText = std::string(DriveCaptionPrefix) + driveName.substr(0, 1);
    report.CdfsNoteText = report.FileSystemText.starts_with("CDFS") ? CdfsNote : "";
    return query;
}

void QueryDrive(const std::string& driveName, ReportOutput& output)
{
    TDriveQuery query = ReportOf(driveName);
    if (query.FocusRequested()) {
        // What the last readable drive left stays, for whoever reads the record next.
        DriveReport.VolumeValid = false;
        output.FocusDriveList();
        return;
    }
    query.Report.DriveNameText = std::move(DriveReport.DriveNameText);
    query.Report.UsedRatio = DriveReport.UsedRatio;
    DriveReport = std::move(query.Report);
    output.ShowDriveType(query.TypeText);
    output.ShowUsedBytes(query.UsedBytesText);
    output.ShowFreeBytes(query.FreeBytesText);
    output.ShowTotalBytes(query.TotalBytesText);
    output.ShowDriveCaption(query.CaptionText);
}
