#include "ui/BarGeometry.h"
#include "ui/DiscGeometry.h"
#include "ui/MainLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct UsedWidthCase {
    double Ratio;
    int Width;
};

TEST(UsedWidthOf, TruncatesTheExtendedProductOfTwoHundredAndTheRatio)
{
    const UsedWidthCase cases[] = {
        {0.0, 0}, {0.25, 50}, {0.5, 100}, {0.999, 199}, {1.0, 200},
        // 200 times the double nearest to 0.015 lies just below 3; rounded to double first it would be 3.
        {0.015, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UsedWidthOf(c.Ratio), c.Width) << "ratio " << c.Ratio;
}

TEST(UsedRatioOf, UnreadableIsFullAndAnEmptyVolumeIsEmpty)
{
    EXPECT_EQ(UsedRatioOf(false, 5.0, 10.0), 1.0);
    EXPECT_EQ(UsedRatioOf(true, 5.0, 10.0), 0.5);
    EXPECT_EQ(UsedRatioOf(true, 0.0, 0.0), 0.0);
    EXPECT_EQ(UsedWidthOf(UsedRatioOf(true, 0.0, 0.0)), 0);
}

struct SlotCase {
    unsigned Slot;
    int Left;
    int Top;
};

TEST(BarPlaceOf, SlotsRunDownTheFirstColumnThenTheSecond)
{
    const SlotCase cases[] = {
        {0, 28, 24}, {1, 28, 49}, {12, 28, 324}, {13, 398, 24}, {14, 398, 49}, {25, 398, 324},
    };
    for (const auto& c : cases) {
        const TBarPlace place = BarPlaceOf(28, 24, c.Slot, 0.25);
        EXPECT_EQ(place.BarLeft, c.Left) << "slot " << c.Slot;
        EXPECT_EQ(place.BarTop, c.Top) << "slot " << c.Slot;
        EXPECT_EQ(place.UsedWidth, 50);
    }
}

TEST(WidenedWidthOf, FourHundredFiftyGivesEightHundredFortyFive)
{
    EXPECT_EQ(WidenedWidthOf(450), 845);
}

struct DiscCase {
    double UsedBytes;
    double Theta;
    int RawX, RawY;
    int X, Y;
    TDiscFace Face;
    TDiscRim Rim;
};

constexpr double DiscTotal = 10'000'000'000.0;

// The default paint box, 175 x 110, at the used shares 0, 0.001, 0.25, 0.5, 0.75, 0.98, 0.995, 0.996, 1.
const DiscCase DefaultDiscCases[] = {
    {0.0, 3.141592653589793, 5, 40, 6, 39, TDiscFace::Pie, TDiscRim::FreeOnly},
    {10'000'000.0, 3.1478758388969728, 5, 39, 6, 38, TDiscFace::Pie, TDiscRim::FreeOnly},
    {2'500'000'000.0, 4.71238898038469, 86, 5, 86, 5, TDiscFace::Pie, TDiscRim::FreeOnly},
    {5'000'000'000.0, 6.283185307179586, 169, 39, 169, 39, TDiscFace::Pie, TDiscRim::FreeOnly},
    {7'500'000'000.0, 7.853981633974483, 87, 75, 87, 75, TDiscFace::Pie, TDiscRim::WithUsed},
    {9'800'000'000.0, 9.299114254625788, 5, 44, 6, 43, TDiscFace::Pie, TDiscRim::WithUsed},
    {9'950'000'000.0, 9.393362034233482, 5, 41, 6, 40, TDiscFace::Pie, TDiscRim::FreeOnly},
    {9'960'000'000.0, 9.39964521954066, 5, 40, 6, 39, TDiscFace::Pie, TDiscRim::FreeOnly},
    {DiscTotal, 9.42477796076938, 5, 40, 6, 39, TDiscFace::Ellipse, TDiscRim::WithUsed},
};

TEST(DiscPlanOf, DefaultPaintBoxAtTheWorkedShares)
{
    for (const auto& c : DefaultDiscCases) {
        const TDiscPlan plan = DiscPlanOf(175, 110, c.UsedBytes, DiscTotal, DiscTotal - c.UsedBytes);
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
