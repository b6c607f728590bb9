/*
 * Words a finished report and the shared captions into the texts a screen reader gets, keeping no
 * state between calls. The chart's list item takes its name from the slot text and its rectangle
 * from the bar's position. The disc's shares are worked out from the raw sizes instead.
 */
#include "AccessibleTexts.h"

#include "BarGeometry.h"

#include "report/Captions.h"

#include <algorithm>
#include <cmath>

namespace {

const std::string UnreadableText = "読み取れません";
// The drive name begins this far left of its bar.
constexpr int NameIndent = 20;

} // namespace

std::string ChartSlotText(const TDriveReport& report, const std::string& fillWords)
{
    if (!report.VolumeValid)
        return report.DriveNameText + " " + UnreadableText;
    std::string text = report.DriveNameText + " " + UsedCaption + " " + report.UsedUnitText + " " + FreeCaption + " " +
                       report.FreeUnitText;
    if (!fillWords.empty())
        text += " " + fillWords;
    return text;
}

std::string UsageFiguresText(const TDriveReport& report)
{
    return std::string(UsedCaption) + " " + report.UsedUnitText + " " + FreeCaption + " " + report.FreeUnitText + " " +
           TotalCaption + " " + report.TotalUnitText;
}

TAccessibleItem ChartSlotItem(const TDriveReport& report, int barLeft, int barTop, const std::string& fillWords)
{
    // A bar at x 28 gives an item from 8 to 378, so neighbouring columns meet without overlapping.
    return {.Name = ChartSlotText(report, fillWords),
            .Left = barLeft - NameIndent,
            .Top = barTop,
            .Width = ColumnPitch,
            .Height = BarHeight};
}

std::string DiscSharesText(double usedSize, double totalSize, double freeSize)
{
    int usedPercent = 0;
    if (totalSize > 0.0 && usedSize > 0.0) {
        usedPercent = static_cast<int>(std::lround(usedSize / totalSize * 100.0));
        // 200 used of 200.5 rounds to 100, but the clamp makes it 99 while 0.5 is free, leaving 1
        // for the free share.
        usedPercent = freeSize > 0.0 ? std::clamp(usedPercent, 1, 99) : 100;
    }
    return std::string(UsedCaption) + " " + std::to_string(usedPercent) + "% " + FreeCaption + " " +
           std::to_string(100 - usedPercent) + "%";
}
