#include "platform/vcl/AlignLayout.h"

#include <gtest/gtest.h>

// In a 100 x 80 area at (5, 10): the edges in the order top, bottom, left, right whatever the order of
// the controls, the client control in what is left, alNone untouched.
TEST(AlignInArea, EdgesTakeTheirThicknessInTurnAndTheClientTakesTheRest)
{
    const std::vector<TAlignedControl> controls = {
        {alClient, 1, 1}, {alRight, 20, 7}, {alLeft, 10, 7}, {alBottom, 7, 15}, {alTop, 7, 12}, {alNone, 30, 30},
    };
    const std::vector<TBounds> expected = {
        {15, 22, 70, 53}, // client: what the four edges left
        {85, 22, 20, 53}, // right: between top and bottom, at the right edge
        {5, 22, 10, 53},  // left: between top and bottom
        {5, 75, 100, 15}, // bottom: full width, under the rest
        {5, 10, 100, 12}, // top: full width
        {0, 0, 0, 0},
    };
    EXPECT_EQ(AlignInArea({5, 10, 100, 80}, controls), expected);
}

TEST(AlignInArea, TwoTopsStackInTheirOrderAndNothingGoesBelowZero)
{
    const std::vector<TAlignedControl> controls = {{alTop, 0, 30}, {alTop, 0, 30}, {alClient, 0, 0}, {alLeft, 50, 0}};
    const std::vector<TBounds> expected = {{0, 0, 40, 30}, {0, 30, 40, 30}, {50, 60, 0, 0}, {0, 60, 50, 0}};
    EXPECT_EQ(AlignInArea({0, 0, 40, 50}, controls), expected);
}
