#include "VclTestSupport.h"

#include "platform/vcl/EDisplayUnavailable.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TPaintBox.h"

#include <stdexcept>

namespace {

TFormDescription ButtonFormDescription(bool visible)
{
    return {.Name = "ButtonForm", .Width = 200, .Height = 100, .Visible = visible,
            .Controls = {
                {.Name = "Button1", .Kind = TControlKind::Button, .Left = 10, .Top = 10, .Width = 75, .Height = 25},
                {.Name = "PaintBox1", .Kind = TControlKind::PaintBox, .Left = 100, .Top = 10, .Width = 50, .Height = 50},
            }};
}

// Throws what it is told to from its handlers, once.
class TThrowingForm : public TForm {
public:
    explicit TThrowingForm(TComponent* Owner) : TForm(Owner, ButtonFormDescription(true))
    {
        OnCreate = [](TObject*) { ThrowPending("create"); };
        OnActivate = [](TObject*) { ThrowPending("activate"); };
        FindComponent<TButton>("Button1")->OnClick = [](TObject*) {
            ++Clicks;
            ThrowPending("click");
        };
        FindComponent<TPaintBox>("PaintBox1")->OnPaint = [](TObject*) { ThrowPending("paint"); };
    }

    static void ThrowPending(const std::string& where)
    {
        if (where != ThrowIn || !Throw)
            return;
        auto thrower = std::exchange(Throw, nullptr);
        thrower();
    }

    static inline std::string ThrowIn;
    static inline std::function<void()> Throw;
    static inline int Clicks = 0;
};

class ExceptionBoundary : public VclTest {};

struct ThrownCase {
    const char* Name;
    std::function<void()> Throw;
    std::string Message;   // what the error box shows
};

const std::vector<ThrownCase> ThrownCases = {
    {"Exception", [] { throw Exception("ディスクが読めません"); }, "ディスクが読めません"},
    {"standard exception", [] { throw std::runtime_error("not shown"); }, ""},
    {"int", [] { throw 42; }, ""},
};

TEST_F(ExceptionBoundary, WhatEscapesAHandlerIsShownOnceWithItsMessageOrEmpty)
{
    const std::string title = Application->Title();
    for (const char* where : {"create", "activate", "click", "paint"}) {
        for (const ThrownCase& thrown : ThrownCases) {
            SCOPED_TRACE(std::string(where) + ", " + thrown.Name);
            Shown.clear();
            TThrowingForm::ThrowIn = where;
            TThrowingForm::Throw = thrown.Throw;
            TThrowingForm::Clicks = 0;
            TThrowingForm* form = nullptr;
            Application->CreateForm(form);
            ASSERT_NE(form, nullptr);
            auto* button = form->FindComponent<TButton>("Button1");
            button->Click();
            // A failed paint is shown once the paint is over.
            RunUntil([&] { return !Shown.empty(); });

            EXPECT_EQ(Shown, (std::vector<std::pair<std::string, std::string>>{{title, thrown.Message}}));
            // The program goes on: the form is up and the next click is handled.
            EXPECT_TRUE(form->Visible());
            button->Click();
            EXPECT_EQ(TThrowingForm::Clicks, 2);
            EXPECT_EQ(Shown.size(), 1u);
            Application->ReleaseForms();
        }
    }
}

TEST_F(ExceptionBoundary, HandleExceptionOutsideACatchShowsNothing)
{
    Application->HandleException(nullptr);
    EXPECT_TRUE(Shown.empty());
}

// A form whose construction fails.
class TBrokenForm : public TForm {
public:
    explicit TBrokenForm(TComponent* Owner) : TForm(Owner, ButtonFormDescription(false))
    {
        throw Exception("broken");
    }
};

TEST_F(ExceptionBoundary, AFailedCreationClearsTheReferenceAndGoesToTheCaller)
{
    TBrokenForm* form = nullptr;
    EXPECT_THROW(Application->CreateForm(form), Exception);
    EXPECT_EQ(form, nullptr);
    EXPECT_EQ(Application->MainForm(), nullptr);
    EXPECT_EQ(Application->ComponentCount(), 0);
}

TEST(ApplicationTitle, IsTheExecutablesBaseName)
{
    EXPECT_EQ(Application->Title(), "vcl_tests");
}

TEST(NoDisplay, InitializeThrowsTheOneLineAndLeavesTheEndToTheCaller)
{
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
        const char* Display;
        const char* WaylandDisplay;
        const char* Platform;
        const char* Named;
    };
    const Case cases[] = {
        {"no X server", ":9137", nullptr, nullptr, "\":9137\""},
        {"a dead Wayland socket", nullptr, "/nonexistent/driveusage-wayland", nullptr, "/nonexistent/driveusage-wayland"},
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

TEST(Uninitialized, AFormBuiltBeforeInitializeFailsWithAnException)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            try {
                TForm form(Application, ButtonFormDescription(false));
            } catch (const Exception& e) {
                std::fprintf(stderr, "%s\n", e.Message().c_str());
                std::_Exit(0);
            }
            std::_Exit(1);
        },
        ::testing::ExitedWithCode(0), "not been initialised");
}

TEST(NoDisplay, AnyOfTheThreeVariablesOffersAWindowSystem)
{
    struct Case {
        const char* Variable;
        const char* Value;
    };
    for (Case c : {Case{"DISPLAY", ":99"}, Case{"WAYLAND_DISPLAY", "wayland-0"}, Case{"QT_QPA_PLATFORM", "offscreen"}}) {
        SCOPED_TRACE(c.Variable);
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

}
