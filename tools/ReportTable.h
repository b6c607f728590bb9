#pragma once

#include "report/QueryDrive.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// What the two windows show of one drive, and where it lives. The host's texts (label, file
// system, mount point) are exact; TableText makes them printable.
struct DriveRow {
    std::string MountPoint; // where the drive lives, for a drive that cannot be read too
    TDriveQuery Query;      // its DriveNameText is the drive ("C:"), its VolumeValid whether it was read
};

// What a drive that cannot be read shows instead of its figures.
inline constexpr const char* UnreadableText = "ボリュームを読み取れません";

// Queries every drive of the drive services in force, in letter order.
std::vector<DriveRow> CollectDriveRows();

// {"version": ..., "drives": [...]}, one object per drive: counts as integers, the windows' texts
// under keys ending in "Text", the host's texts exact. An unreadable drive has only "drive",
// "readable" and "mountPoint".
std::string JsonText(const std::vector<DriveRow>& rows);

// "<program>: 2 file systems have no drive letter ... left out:" and their places, one a line,
// printable; empty when no file system is left out.
std::string LeftOutText(std::string_view programName, const std::vector<std::string>& places);

// A block per drive with the captions of the details dialog, aligned for a terminal.
std::string TableText(const std::vector<DriveRow>& rows);
