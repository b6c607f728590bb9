/*
 * Pins the one-pixel lines that make up a bevel: their rectangles (left, top, width, height),
 * colours and order. PanelBevelLines also shrinks the area passed to it, so its cases check both
 * results.
 */
#include "platform/vcl/BevelLines.h"

#include <gtest/gtest.h>

TEST(BevelLines, TheTopLineIsAShadowLineOverAHighlightLine)
{
    const std::vector<TBevelLine> expected = {{{0, 0, 345, 1}, clBtnShadow}, {{0, 1, 345, 1}, clBtnHighlight}};
    EXPECT_EQ(BevelLines(bsTopLine, 345), expected);
}

// A 20 x 10 area at (2, 3): each bevel a one-pixel edge around what the one before it left.
TEST(PanelBevelLines, EachCutFramesWhatTheOneOutsideItLeft)
{
    struct TCase {
        TBevelCut Outer;
        TBevelCut Inner;
        std::vector<TBevelLine> Lines;
        TBounds Inside;
    };
    const TColor shadow = clBtnShadow;
    const TColor light = clBtnHighlight;
    // The order is top, left, bottom, right, outer bevel first. The far edges lie inside the area:
    // bottom at 3 + 10 - 1 = 12, right at 2 + 20 - 1 = 21.
    const std::vector<TCase> cases = {
        {bvNone, bvNone, {}, {2, 3, 20, 10}},
        {bvLowered,
         bvNone,
         {{{2, 3, 20, 1}, shadow}, {{2, 3, 1, 10}, shadow}, {{2, 12, 20, 1}, light}, {{21, 3, 1, 10}, light}},
         {3, 4, 18, 8}},
        {bvNone,
         bvRaised,
         {{{2, 3, 20, 1}, light}, {{2, 3, 1, 10}, light}, {{2, 12, 20, 1}, shadow}, {{21, 3, 1, 10}, shadow}},
         {3, 4, 18, 8}},
        {bvRaised,
         bvLowered,
         {{{2, 3, 20, 1}, light},
          {{2, 3, 1, 10}, light},
          {{2, 12, 20, 1}, shadow},
          {{21, 3, 1, 10}, shadow},
          {{3, 4, 18, 1}, shadow},
          {{3, 4, 1, 8}, shadow},
          {{3, 11, 18, 1}, light},
          {{20, 4, 1, 8}, light}},
         {4, 5, 16, 6}},
    };
    for (const TCase& c : cases) {
        // A fresh copy for each case, since the call changes it: one bevel leaves {3, 4, 18, 8},
        // two leave {4, 5, 16, 6}.
        TBounds area{2, 3, 20, 10};
        EXPECT_EQ(PanelBevelLines(c.Outer, c.Inner, area), c.Lines) << "outer " << c.Outer << ", inner " << c.Inner;
        EXPECT_EQ(area, c.Inside) << "outer " << c.Outer << ", inner " << c.Inner;
    }
}
