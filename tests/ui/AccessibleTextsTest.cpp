#include "ui/AccessibleTexts.h"

#include <gtest/gtest.h>

namespace {

TDriveReport ReportOf(const std::string& name, bool valid, const std::string& used, const std::string& free)
{
    TDriveReport report;
    report.DriveNameText = name;
    report.VolumeValid = valid;
    report.UsedUnitText = used;
    report.FreeUnitText = free;
    return report;
}

TEST(ChartSlotText, ReadsTheNameAndEachSizeAfterItsHeading)
{
    EXPECT_EQ(ChartSlotText(ReportOf("C:", true, "178,5GB", "79,49GB")), "C: 使用領域 178,5GB 空き領域 79,49GB");
    EXPECT_EQ(ChartSlotText(ReportOf("Z:", true, "0,953KB", "1,907TB")), "Z: 使用領域 0,953KB 空き領域 1,907TB");
}

// The sizes of the last readable drive are still in the record; the slot shows none of them.
TEST(ChartSlotText, AnUnreadableDriveSaysSoAfterItsName)
{
    EXPECT_EQ(ChartSlotText(ReportOf("D:", false, "178,5GB", "79,49GB")), "D: 読み取れません");
}

TEST(ChartSlotItem, CoversTheRowOfItsColumnFromTheDriveName)
{
    const TAccessibleItem first = ChartSlotItem(ReportOf("C:", true, "1KB", "2KB"), 28, 24);
    EXPECT_EQ(first, (TAccessibleItem{
                         .Name = "C: 使用領域 1KB 空き領域 2KB", .Left = 8, .Top = 24, .Width = 370, .Height = 20}));
    const TAccessibleItem last = ChartSlotItem(ReportOf("Z:", false, "", ""), 398, 324);
    EXPECT_EQ(last,
              (TAccessibleItem{.Name = "Z: 読み取れません", .Left = 378, .Top = 324, .Width = 370, .Height = 20}));
}

TEST(DiscSharesText, WholePercentsThatAddUpAndNeverHideASliver)
{
    const struct {
        double Used, Total, Free;
        const char* Text;
    } cases[] = {
        {25, 100, 75, "使用領域 25% 空き領域 75%"},
        {684, 1000, 316, "使用領域 68% 空き領域 32%"},
        {685, 1000, 315, "使用領域 69% 空き領域 31%"},
        {50, 100, 50, "使用領域 50% 空き領域 50%"},
        {0, 100, 100, "使用領域 0% 空き領域 100%"},
        {100, 100, 0, "使用領域 100% 空き領域 0%"},
        {1, 1000, 999, "使用領域 1% 空き領域 99%"},
        {999, 1000, 1, "使用領域 99% 空き領域 1%"},
        // A volume of no bytes is drawn as an empty drive.
        {0, 0, 0, "使用領域 0% 空き領域 100%"},
        // Bytes free to others than the caller: the disc shows the drive full.
        {999.9, 1000, 0, "使用領域 100% 空き領域 0%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DiscSharesText(c.Used, c.Total, c.Free), c.Text) << c.Used << " of " << c.Total;
}

} // namespace
