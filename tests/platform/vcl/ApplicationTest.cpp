/*
 * Checks where an exception ends up when it leaves a form's handler or constructor. Handlers of
 * TThrowingForm throw on request, and the tests read the error boxes that VclTest collects in
 * Shown; what a constructor throws must instead reach the caller of CreateForm. The static members
 * of TThrowingForm carry the request, so they have to be set before CreateForm builds the form.
 * The last tests cover the title and a form built before initialisation.
 */
#include "VclTestSupport.h"

#include "platform/vcl/TButton.h"
#include "platform/vcl/TPaintBox.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

TFormDescription ButtonFormDescription(bool visible)
{
    return {
        .Name = "ButtonForm",
        .Width = 200,
        .Height = 100,
        .Visible = visible,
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
            // Counted before the throw, so a click whose handler fails still counts.
            ++Clicks;
            ThrowPending("click");
        };
        FindComponent<TPaintBox>("PaintBox1")->OnPaint = [](TObject*) { ThrowPending("paint"); };
    }

    static void ThrowPending(const std::string& where)
    {
        if (where != ThrowIn || !Throw)
            return;
        // Disarmed before the call: a later click or repaint finds Throw empty and returns, so one
        // request gives one error box.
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
    std::string Message; // what the error box shows
};

// Only an Exception's own text reaches the box; a standard exception or an int gives an empty
// message.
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
            // Shown must start empty, as each pass expects exactly one entry in it.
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
            // Throw is empty by now, so this click raises Clicks from 1 to 2 and adds no second
            // box.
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
    explicit TBrokenForm(TComponent* Owner) : TForm(Owner, ButtonFormDescription(false)) { throw Exception("broken"); }
};

TEST_F(ExceptionBoundary, AFailedCreationClearsTheReferenceAndGoesToTheCaller)
{
    TBrokenForm* form = nullptr;
    EXPECT_THROW(Application->CreateForm(form), Exception);
    // The TForm base is complete when the constructor body throws, so its destructor runs; neither
    // the reference nor Application may keep a trace of the form.
    EXPECT_EQ(form, nullptr);
    EXPECT_EQ(Application->MainForm(), nullptr);
    EXPECT_EQ(Application->ComponentCount(), 0);
}

TEST(ApplicationTitle, IsTheExecutablesBaseName)
{
    EXPECT_EQ(Application->Title(), DRIVEUSAGE_TEST_PROGRAM);
}

TEST(Uninitialized, AFormBuiltBeforeInitializeFailsWithAnException)
{
    // This style runs the program again for the death test, so the child does not inherit an
    // Application that earlier tests initialised.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            try {
                TForm form(Application, ButtonFormDescription(false));
            } catch (const Exception& e) {
                std::fprintf(stderr, "%s\n", e.Message().c_str());
                // Status 0 is reached only through the catch; a form that gets built ends in
                // status 1.
                std::_Exit(0);
            }
            std::_Exit(1);
        },
        ::testing::ExitedWithCode(0), "not been initialised");
}

} // namespace
