#pragma once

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

// Asks the drive services everything the windows show about one drive ("C:") and leaves it in
// DriveReport. The five texts meant for the details dialog, and the focus request when the
// volume cannot be read, go to output.
void QueryDrive(const std::string& driveName, ReportOutput& output);
