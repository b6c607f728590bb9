#pragma once

#include "report/DriveReport.h"

#include "platform/vcl/TPaintBox.h"

#include <string>

// What a screen reader reads of the drawings, in the same characters a sighted user sees there.

// One slot of the chart: the drive name, then each size after the heading that stands above it
// ("C: 使用領域 178,5GB 空き領域 79,49GB"); a drive that cannot be read says so after its name.
// How fast it fills, when known, ends it: "… 空き領域 79,49GB 毎秒 120MB 減少中・約 13 分で満杯".
std::string ChartSlotText(const TDriveReport& report, const std::string& fillWords = {});

// The figures of the details dialog's usage tab, read after its title (which names the drive) as it
// opens: each size after its caption ("使用領域 178,5GB 空き領域 79,49GB 総容量 258,0GB").
std::string UsageFiguresText(const TDriveReport& report);

// The slot as an entry of the chart's list, over the whole row of its column: from the drive name
// left of the bar to the end of the column.
TAccessibleItem ChartSlotItem(const TDriveReport& report, int barLeft, int barTop, const std::string& fillWords = {});

// The disc's shares in whole percent, used and then free, adding up to 100. A share that is not
// nothing never reads as 0 %, nor one that is not everything as 100 %; a volume of no bytes is
// drawn as empty and reads so.
std::string DiscSharesText(double usedSize, double totalSize, double freeSize);
