#pragma once

#include "DriveReport.h"

#include <string>

class ReportOutput;

// The texts a query writes, as the windows show them.
inline constexpr const char* ByteSuffix = "　バイト";
// Deliberate: the small ィ is the caption as the dialog has always shown it, not a slip for ドライブ.
inline constexpr const char* DriveCaptionPrefix = "ドラィブ";
inline constexpr const char* CdfsNote = "ファイルシステムCDFSの空きは表示できません";
inline constexpr const char* LongNamesUsable = "使用可能";
inline constexpr const char* LongNamesUnusable = "使用不可";

// The drive type text for a code that GetDriveTypeA answers.
std::string DriveTypeText(unsigned code);

// One drive's report as a value: the record, and the five texts a query writes straight into the
// details dialog. A drive whose volume cannot be read has no texts and zero counts.
struct TDriveQuery {
    TDriveReport Report;        // DriveNameText names the drive; UsedRatio is the chart's to set
    std::string TypeText;       // the dialog's Label5
    std::string UsedBytesText;  // Label20
    std::string FreeBytesText;  // Label21
    std::string TotalBytesText; // Label22
    std::string CaptionText;    // Label26

    // The drive list takes the keyboard focus when the volume cannot be read.
    bool FocusRequested() const { return !Report.VolumeValid; }
};

// Asks the drive services everything the windows show about one drive ("C:"), as one report of
// the provider, and touches nothing else.
TDriveQuery ReportOf(const std::string& driveName);

// ReportOf left in DriveReport, as the windows read it, and shown through output: the five texts,
// or the focus request when the volume cannot be read. An unreadable drive changes only
// VolumeValid, and the chart's DriveNameText and UsedRatio stay as the chart set them.
void QueryDrive(const std::string& driveName, ReportOutput& output);
