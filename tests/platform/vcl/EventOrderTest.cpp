/*
 * Checks the order in which creating, showing, activating, painting and closing two forms reach
 * their handlers. The handlers append strings to the file-wide Log, and the cases compare the
 * whole list, so a missing or misplaced event fails them. The main form is created before the
 * dialog, and its handlers find the dialog through a file-wide pointer that is null until then. A
 * modal show blocks its caller, so the step that closes the dialog is posted from the dialog's
 * paint handler and runs in the modal loop.
 */
#include "VclTestSupport.h"

#include "platform/vcl/TButton.h"
#include "platform/vcl/TListBox.h"
#include "platform/vcl/TPaintBox.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace {

std::vector<std::string> Log;

// Repeated paints of one window count once: the platform may paint as often as it likes.
void LogPaint(const std::string& entry)
{
    // Merges neighbours only: paint, paint leaves one entry, but paint, click, paint leaves three.
    if (Log.empty() || Log.back() != entry)
        Log.push_back(entry);
}

void Later(std::function<void()> action)
{
    formdriver::Post(std::move(action));
}

TFormDescription MainDescription()
{
    return {.Name = "MainForm",
            .Left = 40,
            .Top = 30,
            .Width = 300,
            .Height = 250,
            .Visible = true,
            .Controls = {
                {.Name = "PaintBox1", .Kind = TControlKind::PaintBox, .Left = 8, .Top = 8, .Width = 100, .Height = 100},
                {.Name = "ListBox1",
                 .Kind = TControlKind::ListBox,
                 .Left = 120,
                 .Top = 8,
                 .Width = 60,
                 .Height = 120,
                 .TabOrder = 0,
                 .ItemHeight = 19,
                 .MultiSelect = true},
            }};
}

TFormDescription DialogDescription()
{
    return {.Name = "Dialog",
            .ClientWidth = 200,
            .ClientHeight = 150,
            .BorderStyle = bsDialog,
            .Position = poScreenCenter,
            .Controls = {
                {.Name = "PaintBox1", .Kind = TControlKind::PaintBox, .Left = 0, .Top = 0, .Width = 50, .Height = 50},
                {.Name = "Button1",
                 .Kind = TControlKind::Button,
                 .Left = 100,
                 .Top = 100,
                 .Width = 75,
                 .Height = 25,
                 .Caption = "Back",
                 .TabOrder = 0},
            }};
}

class TDialogForm;
TDialogForm* Dialog = nullptr;

class TDialogForm : public TForm {
public:
    explicit TDialogForm(TComponent* Owner) : TForm(Owner, DialogDescription())
    {
        OnActivate = [](TObject*) { Log.push_back("activate dialog"); };
        FindComponent<TPaintBox>("PaintBox1")->OnPaint = [this](TObject*) {
            LogPaint("paint dialog");
            // Posted rather than called here, so that the dialog closes after its paint handler
            // has returned. The action reads CloseWhenPainted when it runs, not when it is posted.
            if (CloseWhenPainted)
                Later([this] { CloseWhenPainted(this); });
        };
        FindComponent<TButton>("Button1")->OnClick = [this](TObject*) { Close(); };
    }

    // How the user leaves the dialog, once it has been painted.
    std::function<void(TDialogForm*)> CloseWhenPainted;
};

class TMainForm : public TForm {
public:
    explicit TMainForm(TComponent* Owner) : TForm(Owner, MainDescription())
    {
        OnCreate = [this](TObject*) {
            // The description asks for a visible form, yet the cases expect plain "create":
            // OnCreate has to run before the form is shown.
            Log.push_back(Visible() ? "create (shown)" : "create");
            FindComponent<TListBox>("ListBox1")->Items()->Add("C:");
        };
        OnActivate = [](TObject*) { Log.push_back("activate main"); };
        FindComponent<TPaintBox>("PaintBox1")->OnPaint = [](TObject*) {
            // A paint during the creation of the main form gets a text of its own, which no
            // expected list contains, so painting too early fails the comparison.
            LogPaint(Dialog ? "paint main" : "paint main before the dialog exists");
        };
        FindComponent<TListBox>("ListBox1")->OnClick = [](TObject*) {
            Log.push_back("click");
            // ShowModal returns once the dialog has closed, so this entry follows the dialog's own
            // entries and the main form's renewed activation.
            Log.push_back("modal result " + std::to_string(Dialog->ShowModal()));
        };
    }
};

class EventOrder : public VclTest {
protected:
    void SetUp() override
    {
        VclTest::SetUp();
        // A skip in the base SetUp returns from that function alone; without this check the forms
        // would still be built for a skipped case.
        if (IsSkipped())
            return;
        Log.clear();
        Dialog = nullptr;
        // Main goes first because the first form created becomes the application's main form.
        Application->CreateForm(Main);
        Application->CreateForm(Dialog);
    }

    void TearDown() override
    {
        VclTest::TearDown();
        Dialog = nullptr;
    }

    bool Logged(const std::string& entry) const { return std::find(Log.begin(), Log.end(), entry) != Log.end(); }

    TMainForm* Main = nullptr;
};

TEST_F(EventOrder, CreateThenShowThenActivateThenPaint)
{
    EXPECT_EQ(Application->MainForm(), Main);
    // The case has not run the event loop yet: creation and activation are logged by the time
    // CreateForm returns, while the paint has to wait for the loop below.
    EXPECT_EQ(Log, (std::vector<std::string>{"create", "activate main"}));
    EXPECT_TRUE(Main->Visible());
    EXPECT_FALSE(Dialog->Visible());

    ASSERT_TRUE(RunUntil([&] { return Logged("paint main"); }));
    EXPECT_EQ(Log, (std::vector<std::string>{"create", "activate main", "paint main"}));
    EXPECT_TRUE(Shown.empty());
}

// Each way of leaving the dialog: its button, Close in code, the close box of the title bar.
const std::vector<std::pair<std::string, std::function<void(TDialogForm*)>>> WaysToClose = {
    {"button", [](TDialogForm* d) { d->FindComponent<TButton>("Button1")->Click(); }},
    {"Close", [](TDialogForm* d) { d->Close(); }},
    {"close box", [](TDialogForm* d) { formdriver::ClickCloseBox(d); }},
};

TEST_F(EventOrder, EveryModalShowActivatesTheDialogOnceAndTheMainFormAgain)
{
    // The first paint of the main form is waited for here, or it could land in the list compared
    // in the first round.
    ASSERT_TRUE(RunUntil([&] { return Logged("paint main"); }));
    for (const auto& [way, close] : WaysToClose) {
        SCOPED_TRACE(way);
        Log.clear();
        Dialog->CloseWhenPainted = close;
        EXPECT_EQ(Dialog->ShowModal(), mrCancel);
        // Compared straight after ShowModal, so the main form must be active again before the call
        // returns, not at some later event.
        EXPECT_EQ(Log, (std::vector<std::string>{"activate dialog", "paint dialog", "activate main"}));
        EXPECT_FALSE(Dialog->Visible());
        EXPECT_EQ(Application->ActiveForm(), Main);
        EXPECT_EQ(Application->ModalForm(), nullptr);
    }
    // Nothing more arrives later from the platform's own activation of the windows.
    Log.clear();
    formdriver::Settle();
    EXPECT_TRUE(std::none_of(Log.begin(), Log.end(), [](const std::string& e) { return e.starts_with("activate"); }));
    EXPECT_TRUE(Shown.empty());
}

TEST_F(EventOrder, RunDispatchesClicksAndModalDialogsUntilTheMainFormCloses)
{
    Dialog->CloseWhenPainted = [](TDialogForm* d) {
        d->Close();
        // Back in the main form, the user closes it with its close box.
        Later([] { formdriver::ClickCloseBox(Application->MainForm()); });
    };
    // Posted before Run, so it starts in Run's own loop. The item click then blocks inside
    // ShowModal until the posted CloseWhenPainted closes the dialog, and that action posts the
    // closing of the main form, which ends Run.
    Later([this] {
        RunUntil([&] { return Logged("paint main"); });
        ClickItem(Main->FindComponent<TListBox>("ListBox1"), 0);
    });
    Application->Run();

    // The main form may be painted again at any time after its first paint.
    std::erase(Log, "paint main");
    // The 2 is the number of mrCancel, the result of closing a modal form with Close.
    EXPECT_EQ(Log, (std::vector<std::string>{"create", "activate main", "click", "activate dialog", "paint dialog",
                                             "activate main", "modal result 2"}));
    EXPECT_FALSE(Main->Visible());
    EXPECT_TRUE(Application->Terminated());
}

} // namespace
