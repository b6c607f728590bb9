#pragma once

#include "report/QueryDrive.h"

#include <cstddef>
#include <cstdint>
#include <optional>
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

// How fast a drive fills, for the JSON of a watch: bytes a second by which its free space falls
// (negative while space is freed) and the seconds until it is full at that rate, each unknown when
// there is no steady trend.
struct DriveFillFigures {
    std::optional<double> BytesPerSecond;
    std::optional<double> SecondsToFull;
};

// The same object as JsonText on one line, for JSON Lines, each drive ending with its
// "fillBytesPerSecond" and "secondsToFull" (whole numbers, or null when unknown). fills[i] belongs to
// rows[i].
std::string JsonLineText(const std::vector<DriveRow>& rows, const std::vector<DriveFillFigures>& fills);

// "<program>: 2 file systems have no drive letter ... left out:" and their places, one a line,
// printable; empty when no file system is left out.
std::string LeftOutText(std::string_view programName, const std::vector<std::string>& places);

// A block per drive with the captions of the details dialog, aligned for a terminal. A watch gives
// each drive a line of how fast it fills, rateLines[i] for rows[i], shown under its sizes when it is
// not empty.
std::string TableText(const std::vector<DriveRow>& rows, const std::vector<std::string>& rateLines = {});
