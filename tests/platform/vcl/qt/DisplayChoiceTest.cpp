/*
 * Tests the choice of display and scale as functions of the values passed in: which platforms to
 * try, what to say if one cannot be opened, and which whole scale factor to use. The environment
 * comes as a TDisplayEnvironment and the resolution as an optional number, so the tables need
 * neither a display nor changed variables.
 */
#include "platform/vcl/qt/DisplayChoice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Drops the window system, so a table row can give just the names in their order.
std::vector<std::string> Names(const std::vector<TPlatformCandidate>& candidates)
{
    std::vector<std::string> names;
    for (const auto& candidate : candidates)
        names.push_back(candidate.Name);
    return names;
}

// A QpaPlatform is taken alone, split at semicolons, even where Display is set. Without it xcb
// comes first if Display is set, then wayland if there is a Wayland display or socket; with none
// of them the list is empty.
TEST(PlatformCandidates, X11WhereDisplayIsSetUnlessTheUserChose)
{
    struct Case {
        const char* What;
        TDisplayEnvironment Environment;
        std::vector<std::string> Wanted;
    };
    const Case cases[] = {
        {"X11 only", {.Display = ":0"}, {"xcb"}},
        {"Wayland only stays on Wayland", {.WaylandDisplay = "wayland-0"}, {"wayland"}},
        {"Wayland with XWayland goes to X11 first",
         {.Display = ":0", .WaylandDisplay = "wayland-0"},
         {"xcb", "wayland"}},
        {"a socket handed over by the compositor", {.WaylandSocket = "5"}, {"wayland"}},
        {"the user's choice stands",
         {.Display = ":0", .WaylandDisplay = "wayland-0", .QpaPlatform = "wayland"},
         {"wayland"}},
        {"the user's list, in order", {.Display = ":0", .QpaPlatform = "wayland;xcb"}, {"wayland", "xcb"}},
        {"offscreen needs no display", {.QpaPlatform = "offscreen"}, {"offscreen"}},
        {"nothing at all", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(Names(PlatformCandidates(c.Environment)), c.Wanted);
    }
}

// Options and variants do not hide the system: xcb:nograb is still X11 and wayland-egl still
// Wayland.
TEST(PlatformCandidates, EachCandidateKnowsItsWindowSystem)
{
    const auto candidates = PlatformCandidates({.QpaPlatform = "xcb:nograb;wayland-egl;offscreen"});
    ASSERT_EQ(candidates.size(), 3u);
    EXPECT_EQ(candidates[0].System, TWindowSystem::X11);
    EXPECT_EQ(candidates[1].System, TWindowSystem::Wayland);
    EXPECT_EQ(candidates[2].System, TWindowSystem::Other);
}

// Looks at what is named, not at whether it can be opened; an empty result means there is
// something to try.
TEST(NoDisplayReason, OnlyWhereNoWindowSystemIsNamed)
{
    EXPECT_EQ(NoDisplayReason({}), "DISPLAY is not set");
    EXPECT_EQ(NoDisplayReason({.Display = ":0"}), std::nullopt);
    EXPECT_EQ(NoDisplayReason({.WaylandDisplay = "wayland-1"}), std::nullopt);
    EXPECT_EQ(NoDisplayReason({.QpaPlatform = "offscreen"}), std::nullopt);
}

// An absolute path is used as it is, a name is put under RuntimeDir, and wayland-0 is the name
// where none is given.
TEST(WaylandSocketPath, NameUnderTheRuntimeFolderOrAPathOfItsOwn)
{
    EXPECT_EQ(WaylandSocketPath({.WaylandDisplay = "wayland-1", .RuntimeDir = "/run/user/1000"}),
              "/run/user/1000/wayland-1");
    EXPECT_EQ(WaylandSocketPath({.RuntimeDir = "/run/user/1000"}), "/run/user/1000/wayland-0");
    EXPECT_EQ(WaylandSocketPath({.WaylandDisplay = "/tmp/w/sock", .RuntimeDir = "/run/user/1000"}), "/tmp/w/sock");
}

// For xcb the text depends on Display: it quotes the display if one is set, and otherwise says
// that X11 was asked for without one.
TEST(CannotOpenMessage, NamesTheDisplayAndWhatToDoOnOneLine)
{
    struct Case {
        TDisplayEnvironment Environment;
        TPlatformCandidate Candidate;
        std::string Named;
    };
    const Case cases[] = {
        {{.Display = ":55"}, {"xcb", TWindowSystem::X11}, "X display \":55\""},
        {{.QpaPlatform = "xcb"},
         {"xcb", TWindowSystem::X11},
         "QT_QPA_PLATFORM=xcb asks for X11 but DISPLAY is not set"},
        {{.WaylandDisplay = "wayland-9", .RuntimeDir = "/run/user/7"},
         {"wayland", TWindowSystem::Wayland},
         "Wayland display \"/run/user/7/wayland-9\""},
    };
    for (const auto& c : cases) {
        const std::string message = CannotOpenMessage(c.Environment, c.Candidate);
        SCOPED_TRACE(message);
        EXPECT_NE(message.find(c.Named), std::string::npos);
        EXPECT_NE(message.find("QT_QPA_PLATFORM=offscreen"), std::string::npos) << "says what to do";
        EXPECT_EQ(message.find('\n'), std::string::npos);
    }
}

// The result lies between 1 and 16 here. The cap matters for 1e300, which no int can hold:
// converting it directly would be undefined behaviour.
TEST(WholeScaleFactor, HalvesRoundUpNeverBelowOne)
{
    const std::pair<double, int> cases[] = {{1.0, 1}, {1.25, 1}, {1.49, 1}, {1.5, 2},  {1.75, 2},  {2.0, 2},
                                            {2.5, 3}, {0.5, 1},  {0.0, 1},  {-2.0, 1}, {1e300, 16}};
    for (const auto& [factor, whole] : cases)
        EXPECT_EQ(WholeScaleFactor(factor), whole) << factor;
}

struct TDesktopFactorCase {
    // Empty where the resolution is not known, which gives the same factor as 96 dpi.
    std::optional<double> Dpi;
    std::string ScaleFactor;
    std::string ScreenScaleFactors;
    int Expected;
};

// 144 / 96 = 1.5 becomes 2, and times a QT_SCALE_FACTOR of 2 that is 4. A global factor that is
// not a number counts as 1. ScreenScaleFactors takes the place of the factor from Dpi: 144 dpi
// with "1" gives 1.
TEST(WholeDesktopFactor, TheScreensFactorTimesTheGlobalOneEachMadeWhole)
{
    const TDesktopFactorCase cases[] = {
        {std::nullopt, "", "", 1},  {96.0, "", "", 1},    {144.0, "", "", 2},
        {120.0, "", "", 1},         {96.0, "1.5", "", 2}, {144.0, "2", "", 4},
        {144.0, "nonsense", "", 2}, {144.0, "", "1", 1},  {96.0, "", "eDP-1=3;HDMI-1=1", 3},
        {96.0, "2", "2;1", 4},
    };
    for (const TDesktopFactorCase& c : cases)
        EXPECT_EQ(WholeDesktopFactor(c.Dpi, c.ScaleFactor, c.ScreenScaleFactors), c.Expected)
            << c.Dpi.value_or(0) << " dpi, QT_SCALE_FACTOR " << c.ScaleFactor << ", QT_SCREEN_SCALE_FACTORS "
            << c.ScreenScaleFactors;
}

// Entries are rounded one by one, 1.75 to 2 and 1.25 to 1. An entry whose factor is not a number
// is dropped with its name, and a trailing semicolon goes too.
TEST(WholeScreenScaleFactors, EveryFactorMadeWholeNamesKept)
{
    const std::pair<std::string, std::string> cases[] = {
        {"1.5", "2"}, {"1.25;2", "1;2"}, {"eDP-1=1.75;HDMI-1=1;", "eDP-1=2;HDMI-1=1"}, {"eDP-1=wide;1.5", "2"},
        {"", ""},
    };
    for (const auto& [given, whole] : cases)
        EXPECT_EQ(WholeScreenScaleFactors(given), whole) << given;
}

} // namespace

namespace {

// The Xft.dpi line may stand anywhere, with a tab or a space after the colon and with or without a
// line break at its end. A missing line and a value that is no number both give nothing.
TEST(XftDpiOf, TheDesktopsResolutionAmongItsResources)
{
    const std::pair<std::string, std::optional<double>> cases[] = {
        {"Xft.dpi:\t192\n", 192.0},
        {"Xcursor.size:\t24\nXft.antialias:\t1\nXft.dpi: 120\nXft.hinting:\t1\n", 120.0},
        {"Xft.dpi:\t144.5", 144.5},
        {"Xft.antialias:\t1\n", std::nullopt},
        {"Xft.dpi:\tlarge\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [resources, dpi] : cases)
        EXPECT_EQ(XftDpiOf(resources), dpi) << resources;
}

// 143 / 96 is just under 1.5 and rounds to factor 1, so the font resolution is fixed at 96; 144
// gives factor 2 and nothing is fixed. An unknown resolution is left alone as well, though its
// factor is also 1.
TEST(FontDpiToFix, NinetySixWhereTheFactorIsMadeOne)
{
    const std::pair<std::optional<double>, std::optional<int>> cases[] = {
        {std::nullopt, std::nullopt},
        {96.0, 96},
        {120.0, 96},
        {143.0, 96},
        {72.0, 96},
        {144.0, std::nullopt},
        {168.0, std::nullopt},
        {192.0, std::nullopt},
    };
    for (const auto& [desktop, fixed] : cases)
        EXPECT_EQ(FontDpiToFix(desktop), fixed) << desktop.value_or(0);
}

} // namespace
