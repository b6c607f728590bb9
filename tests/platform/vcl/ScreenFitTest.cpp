/*
 * Checks the arithmetic that fits a window to a screen, with no window or display needed.
 * FittingScaleFactor lowers a wanted whole factor until the frame fits, and KeptInWorkArea moves a
 * frame without resizing it. Both run over tables whose Screen text names the failing row.
 */
#include "platform/vcl/ScreenFit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The main window's frame at two columns, in 96-dpi pixels.
const TBounds TwoColumns{201, 167, 845, 450};

struct TScaleCase {
    std::string Screen;
    int Wanted;
    TBounds WorkArea;
    int Expected;
};

// The frame is 845 x 450, so factor 2 needs 1690 x 900 and one pixel less in either direction
// gives 1. With 1799 rows, 4 x 450 = 1800 is too high and 3 x 450 = 1350 fits. The result is at
// least 1, also when 0 is wanted or nothing fits.
TEST(FittingScaleFactor, TheWantedFactorIsLoweredUntilTheFrameFitsTheWorkArea)
{
    const TScaleCase cases[] = {
        {"1920 x 1080 at 144 dpi: 1690 x 900 fits", 2, {0, 0, 1920, 1080}, 2},
        {"1920 x 1080 with a 40-pixel panel: 900 high still fits", 2, {0, 40, 1920, 1040}, 2},
        {"1690 x 900 exactly", 2, {0, 0, 1690, 900}, 2},
        {"one pixel too narrow for 1690", 2, {0, 0, 1689, 900}, 1},
        {"one pixel too low for 900", 2, {0, 0, 1690, 899}, 1},
        {"1280 x 1024 with QT_SCALE_FACTOR 1.5 made 2", 2, {0, 0, 1280, 1024}, 1},
        {"1280 x 1024 at 144 dpi and QT_SCALE_FACTOR 2: 4 down to 1", 4, {0, 0, 1280, 1024}, 1},
        {"3840 x 2160 with 4: 3380 x 1800 fits", 4, {0, 0, 3840, 2160}, 4},
        {"3840 x 2160 with a panel that leaves 1799 rows: one step down", 4, {0, 0, 3840, 1799}, 3},
        {"1024 x 600 at 96 dpi stays 1 though 845 x 450 fits only there", 1, {0, 0, 1024, 600}, 1},
        {"800 x 400, too small even at 1: never below 1", 1, {0, 0, 800, 400}, 1},
        {"a factor far beyond any screen", 1 << 20, {0, 0, 1920, 1080}, 2},
        {"no factor asked at all", 0, {0, 0, 1920, 1080}, 1},
    };
    for (const TScaleCase& c : cases)
        EXPECT_EQ(FittingScaleFactor(c.Wanted, TwoColumns, c.WorkArea), c.Expected) << c.Screen;
}

struct TPlaceCase {
    std::string Screen;
    TBounds Frame;
    TBounds WorkArea;
    TBounds Expected;
};

// The frame ends at 201 + 845 = 1046 and 167 + 450 = 617, so on 1024 x 600 it moves 22 left and 17
// up. Left and top win over right and bottom: in an area from 10 to 810 the right edge would ask
// for a left of -35, so the frame stays at 10 and runs over the right.
TEST(KeptInWorkArea, AFramePastTheRightOrBottomEdgeMovesBackJustEnoughButNeverPastTheTopLeft)
{
    const TPlaceCase cases[] = {
        {"1280 x 1024: room to spare", TwoColumns, {0, 0, 1280, 1024}, TwoColumns},
        {"exactly to the edges", TwoColumns, {0, 0, 1046, 617}, TwoColumns},
        {"1024 x 600: 22 to the left, 17 up", TwoColumns, {0, 0, 1024, 600}, {179, 150, 845, 450}},
        {"960 x 540 (1920 x 1080 at factor 2)", TwoColumns, {0, 0, 960, 540}, {115, 90, 845, 450}},
        {"a panel at the top: down to the work area", {201, 10, 845, 450}, {0, 30, 1280, 994}, {201, 30, 845, 450}},
        {"a panel at the left: right to the work area", {0, 167, 845, 450}, {48, 0, 1232, 1024}, {48, 167, 845, 450}},
        {"too narrow and too low: the top-left of the work area", TwoColumns, {0, 24, 800, 400}, {0, 24, 845, 450}},
        {"too narrow only: left edge, the top kept", TwoColumns, {10, 0, 800, 768}, {10, 167, 845, 450}},
        {"a second screen to the right", {2000, 167, 845, 450}, {1920, 0, 1024, 768}, {2000, 167, 845, 450}},
        {"left of the work area", {-300, -20, 401, 360}, {0, 0, 1024, 768}, {0, 0, 401, 360}},
    };
    for (const TPlaceCase& c : cases)
        EXPECT_EQ(KeptInWorkArea(c.Frame, c.WorkArea), c.Expected) << c.Screen;
}

} // namespace
