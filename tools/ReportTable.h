#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Everything the two windows show of one drive, as text.
struct DriveRow {
    std::string Drive; // "C:"
    bool Readable = false;
    std::string MountPoint; // where the drive lives, for a drive that cannot be read too
    std::string Type;
    std::string Label;
    std::string Serial;
    std::string FileSystem;
    std::string LongNames;
    std::string SectorsPerCluster;
    std::string BytesPerSector;
    std::string Clusters;
    std::string UsedBytes;
    std::string FreeBytes;
    std::string TotalBytes;
    std::string Used;
    std::string Free;
    std::string Total;
    std::string Caption;
    std::string CdfsNote;
};

// What a drive that cannot be read shows instead of its figures.
inline constexpr const char* UnreadableText = "ボリュームを読み取れません";

// Queries every drive of the drive services in force, in letter order.
std::vector<DriveRow> CollectDriveRows();

// {"drives": [...]}, one object per drive; an unreadable drive has only "drive", "readable" and
// "mountPoint".
std::string JsonText(const std::vector<DriveRow>& rows);

// A block per drive with the captions of the details dialog, aligned for a terminal.
std::string TableText(const std::vector<DriveRow>& rows);
