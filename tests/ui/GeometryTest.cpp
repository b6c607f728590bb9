/*
 * Checks the pure calculations behind the bar chart, the widened window and the disc, without
 * building any form. Bars go from sizes to a ratio, from the ratio to a width in pixels and from a
 * slot number to a place; the disc goes from a box and three sizes to a plan of points, face and
 * rim. Several cases loop over tables in worked::, so a changed rule shows up at each listed
 * input. Comparisons are exact, for the floating-point results too.
 */
#include "ui/BarGeometry.h"
#include "ui/DiscGeometry.h"
#include "ui/MainLayout.h"

#include "WorkedCases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(UsedWidthOf, TruncatesTheExtendedProductOfTwoHundredAndTheRatio)
{
    for (const auto& c : worked::UsedWidths) {
        // The table gives used bytes out of 1000, so 250 stands for a ratio of 0.25 and a width of
        // 50.
        const double ratio = static_cast<double>(c.Used) / 1000.0;
        EXPECT_EQ(UsedWidthOf(ratio), c.Width) << "ratio " << ratio;
    }
}

TEST(UsedRatioOf, UnreadableIsFullAndAnEmptyVolumeIsEmpty)
{
    // An unreadable drive counts as full whatever sizes come with it.
    EXPECT_EQ(UsedRatioOf(false, 5.0, 10.0), 1.0);
    EXPECT_EQ(UsedRatioOf(true, 5.0, 10.0), 0.5);
    // Zero divided by zero would be no number at all, so a volume of no bytes has to be given its
    // ratio of 0 explicitly.
    EXPECT_EQ(UsedRatioOf(true, 0.0, 0.0), 0.0);
    EXPECT_EQ(UsedWidthOf(UsedRatioOf(true, 0.0, 0.0)), 0);
}

TEST(SameBar, OnlyWhatTheBarDrawsCounts)
{
    TDriveReport drawn;
    drawn.DriveNameText = "C:";
    drawn.UsedRatio = 0.25;
    drawn.UsedUnitText = "2,50KB";
    drawn.FreeUnitText = "7,50KB";
    drawn.TotalSize = 10240.0;
    // Keeps the size texts of a readable drive, as a reused record would; they are not drawn and
    // must not count.
    TDriveReport unreadable = drawn;
    unreadable.VolumeValid = false;
    unreadable.UsedRatio = 1.0;
    // Each row changes one thing in a copy of the drawn report. The ratio counts only through its
    // pixel width: 0.2501 gives 50.02, cut to 50 as for 0.25, while 0.26 gives 52 and so another
    // bar.
    const struct {
        const char* What;
        TDriveReport Drawn;
        void (*Change)(TDriveReport&);
        bool Same;
    } cases[] = {
        {"nothing", drawn, [](TDriveReport&) {}, true},
        {"a count behind the texts", drawn, [](TDriveReport& r) { r.TotalSize = 20480.0; }, true},
        {"a ratio within the same pixel", drawn, [](TDriveReport& r) { r.UsedRatio = 0.2501; }, true},
        {"the name", drawn, [](TDriveReport& r) { r.DriveNameText = "D:"; }, false},
        {"the used width", drawn, [](TDriveReport& r) { r.UsedRatio = 0.26; }, false},
        {"the used text", drawn, [](TDriveReport& r) { r.UsedUnitText = "2,51KB"; }, false},
        {"the free text", drawn, [](TDriveReport& r) { r.FreeUnitText = "7,49KB"; }, false},
        {"the validity", drawn, [](TDriveReport& r) { r.VolumeValid = false; }, false},
        {"an unreadable drive's stale texts", unreadable, [](TDriveReport& r) { r.UsedUnitText = r.FreeUnitText = ""; },
         true},
        {"an unreadable drive's name", unreadable, [](TDriveReport& r) { r.DriveNameText = "D:"; }, false},
    };
    for (const auto& c : cases) {
        TDriveReport now = c.Drawn;
        c.Change(now);
        EXPECT_EQ(SameBar(c.Drawn, now), c.Same) << c.What;
    }
}

TEST(BarPlaceOf, SlotsRunDownTheFirstColumnThenTheSecond)
{
    for (const auto& c : worked::Slots) {
        // 28, 24 is the place of slot 0, from which the others are counted; the ratio affects the
        // width alone.
        const TBarPlace place = BarPlaceOf(28, 24, c.Slot, 0.25);
        EXPECT_EQ(place.BarLeft, c.Left) << "slot " << c.Slot;
        EXPECT_EQ(place.BarTop, c.Top) << "slot " << c.Slot;
        EXPECT_EQ(place.UsedWidth, 50);
    }
}

TEST(WidenedWidthOf, FourHundredFiftyGivesEightHundredFortyFive)
{
    EXPECT_EQ(WidenedWidthOf(worked::NarrowWidth), worked::WidenedWidth);
}

TEST(DiscPlanOf, DefaultPaintBoxAtTheWorkedShares)
{
    for (const auto& c : worked::DiscShares) {
        // Free is total less used, so the three sizes always agree.
        const TDiscPlan plan = DiscPlanOf(175, 110, c.UsedBytes, worked::DiscTotal, worked::DiscTotal - c.UsedBytes);
        SCOPED_TRACE(c.UsedBytes);
        // Half of the box, cut to whole pixels: 175 gives 87 and 110 gives 55.
        EXPECT_EQ(plan.W, 87);
        EXPECT_EQ(plan.H, 55);
        EXPECT_EQ(plan.Theta, c.Theta);
        EXPECT_EQ(plan.RawStartX, c.RawX);
        EXPECT_EQ(plan.RawStartY, c.RawY);
        EXPECT_EQ(plan.StartX, c.X);
        EXPECT_EQ(plan.StartY, c.Y);
        EXPECT_EQ(plan.Face, c.Face);
        EXPECT_EQ(plan.Rim, c.Rim);
    }
}

TEST(DiscPlanOf, EmptyAndFullDrivesStartOnePixelInsideTheLeftEndAtAnySize)
{
    // Flat, odd and nearly square boxes: the start point keeps its distance from the left edge and
    // from the middle height in all of them. At 91x41 the half height is 20, so the raw point is
    // 5, 5 and the start point 6, 4.
    const int sizes[][2] = {{175, 110}, {200, 40}, {91, 41}, {300, 301}};
    for (const auto& size : sizes) {
        const int h = size[1] / 2;
        SCOPED_TRACE(testing::Message() << size[0] << "x" << size[1]);

        const TDiscPlan empty = DiscPlanOf(size[0], size[1], 0.0, 1000.0, 1000.0);
        EXPECT_EQ(empty.RawStartX, 5);
        EXPECT_EQ(empty.RawStartY, h - 15);
        EXPECT_EQ(empty.StartX, 6);
        EXPECT_EQ(empty.StartY, h - 16);
        EXPECT_EQ(empty.Face, TDiscFace::Pie);
        EXPECT_EQ(empty.Rim, TDiscRim::FreeOnly);

        // A full drive starts at the same point as an empty one, so only the face and the rim tell
        // the two apart.
        const TDiscPlan full = DiscPlanOf(size[0], size[1], 1000.0, 1000.0, 0.0);
        EXPECT_EQ(full.StartX, 6);
        EXPECT_EQ(full.StartY, h - 16);
        EXPECT_EQ(full.Face, TDiscFace::Ellipse);
        EXPECT_EQ(full.Rim, TDiscRim::WithUsed);
    }
}

TEST(DiscPlanOf, AVolumeOfNoBytesIsDrawnAsAnEmptyDriveWithRoomLeft)
{
    // Free is 0 here just as on a full drive, yet the plan must be that of an empty one: a pie
    // with the free rim, starting at 55 - 16 = 39.
    const TDiscPlan plan = DiscPlanOf(175, 110, 0.0, 0.0, 0.0);
    EXPECT_EQ(plan.Theta, DiscPi);
    EXPECT_EQ(plan.StartX, 6);
    EXPECT_EQ(plan.StartY, 39);
    EXPECT_EQ(plan.Face, TDiscFace::Pie);
    EXPECT_EQ(plan.Rim, TDiscRim::FreeOnly);
}

} // namespace
