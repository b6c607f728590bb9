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
        const double ratio = static_cast<double>(c.Used) / 1000.0;
        EXPECT_EQ(UsedWidthOf(ratio), c.Width) << "ratio " << ratio;
    }
}

TEST(UsedRatioOf, UnreadableIsFullAndAnEmptyVolumeIsEmpty)
{
    EXPECT_EQ(UsedRatioOf(false, 5.0, 10.0), 1.0);
    EXPECT_EQ(UsedRatioOf(true, 5.0, 10.0), 0.5);
    EXPECT_EQ(UsedRatioOf(true, 0.0, 0.0), 0.0);
    EXPECT_EQ(UsedWidthOf(UsedRatioOf(true, 0.0, 0.0)), 0);
}

TEST(BarPlaceOf, SlotsRunDownTheFirstColumnThenTheSecond)
{
    for (const auto& c : worked::Slots) {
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
        const TDiscPlan plan = DiscPlanOf(175, 110, c.UsedBytes, worked::DiscTotal, worked::DiscTotal - c.UsedBytes);
        SCOPED_TRACE(c.UsedBytes);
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

        const TDiscPlan full = DiscPlanOf(size[0], size[1], 1000.0, 1000.0, 0.0);
        EXPECT_EQ(full.StartX, 6);
        EXPECT_EQ(full.StartY, h - 16);
        EXPECT_EQ(full.Face, TDiscFace::Ellipse);
        EXPECT_EQ(full.Rim, TDiscRim::WithUsed);
    }
}

TEST(DiscPlanOf, AVolumeOfNoBytesIsDrawnAsAnEmptyDriveWithRoomLeft)
{
    const TDiscPlan plan = DiscPlanOf(175, 110, 0.0, 0.0, 0.0);
    EXPECT_EQ(plan.Theta, DiscPi);
    EXPECT_EQ(plan.StartX, 6);
    EXPECT_EQ(plan.StartY, 39);
    EXPECT_EQ(plan.Face, TDiscFace::Pie);
    EXPECT_EQ(plan.Rim, TDiscRim::FreeOnly);
}

} // namespace
