// What happens where Qt finds no display to open.
#include "tests/platform/vcl/VclTestSupport.h"

#include "platform/vcl/EDisplayUnavailable.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Exit codes carry the result out of the child process: 3 for the expected exception with
// Initialized() still false, 4 if it is true, 5 if Initialize returned. The pattern allows no line
// break but the last, so the message must be one line.
TEST(NoDisplay, InitializeThrowsTheOneLineAndLeavesTheEndToTheCaller)
{
    // This style starts the test program anew for the child instead of going on in a forked copy,
    // so Qt begins there without state or threads from earlier cases.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("WAYLAND_SOCKET");
            unsetenv("QT_QPA_PLATFORM");
            TApplication application(nullptr);
            try {
                application.Initialize();
            } catch (const EDisplayUnavailable& e) {
                std::fprintf(stderr, "%s\n", e.Message().c_str());
                // _Exit skips destructors and exit handlers, so nothing that runs at the end can
                // change the code.
                std::_Exit(application.Initialized() ? 4 : 3);
            }
            std::_Exit(5);
        },
        ::testing::ExitedWithCode(3), "^no display available \\(DISPLAY is not set\\); [^\n]*\n$");
}

TEST(NoDisplay, ADisplayThatCannotBeOpenedIsThrownBeforeQtCanEndTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* What;
        // A null leaves the variable unset, as the child clears all four first.
        const char* Display;
        const char* WaylandDisplay;
        const char* Platform;
        // Pattern looked for in what the child writes to stderr; with two dead displays it is the
        // X one that must be named.
        const char* Named;
    };
    const Case cases[] = {
        {"no X server", ":9137", nullptr, nullptr, "\":9137\""},
        {"a dead Wayland socket", nullptr, "/nonexistent/driveusage-wayland", nullptr,
         "/nonexistent/driveusage-wayland"},
        {"X11 asked for without DISPLAY", nullptr, nullptr, "xcb", "DISPLAY is not set"},
        {"neither of two", ":9137", "/nonexistent/driveusage-wayland", nullptr, "\":9137\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EXIT(
            {
                for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM"})
                    unsetenv(name);
                if (c.Display)
                    setenv("DISPLAY", c.Display, 1);
                if (c.WaylandDisplay)
                    setenv("WAYLAND_DISPLAY", c.WaylandDisplay, 1);
                if (c.Platform)
                    setenv("QT_QPA_PLATFORM", c.Platform, 1);
                TApplication application(nullptr);
                try {
                    application.Initialize();
                } catch (const EDisplayUnavailable& e) {
                    std::fprintf(stderr, "%s\n", e.Message().c_str());
                    std::_Exit(3);
                }
                std::_Exit(5);
            },
            ::testing::ExitedWithCode(3), c.Named);
    }
}

// Naming a window system is enough: no application is created, so nothing has to answer at :99.
// The child exits with 0 if there is no reason to give.
TEST(NoDisplay, AnyOfTheThreeVariablesOffersAWindowSystem)
{
    struct Case {
        const char* Variable;
        const char* Value;
    };
    for (Case c :
         {Case{"DISPLAY", ":99"}, Case{"WAYLAND_DISPLAY", "wayland-0"}, Case{"QT_QPA_PLATFORM", "offscreen"}}) {
        SCOPED_TRACE(c.Variable);
        // WAYLAND_SOCKET is cleared too, though not under test, since an inherited one would offer
        // Wayland by itself.
        EXPECT_EXIT(
            {
                unsetenv("DISPLAY");
                unsetenv("WAYLAND_DISPLAY");
                unsetenv("QT_QPA_PLATFORM");
                unsetenv("WAYLAND_SOCKET");
                setenv(c.Variable, c.Value, 1);
                std::_Exit(TApplication::NoDisplayReason() ? 1 : 0);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

} // namespace
