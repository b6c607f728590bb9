/*
 * Builds forms from descriptions and checks their layout, fonts, window frames, focus, keyboard
 * handling and painted pixels. Cases that need no user create a form, set properties and read them
 * back, from the library and often from the window system too. Cases with a modal dialog put a
 * callback in WhileShown, which acts as the user while ShowModal blocks. The callback leaves what
 * it saw in captured locals, which are checked after ShowModal has returned, and it has to close
 * the dialog or the case would never go on.
 */
#include "TestForms.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace testforms;

TEST_F(Forms, TheDialogIsLaidOutFromItsDescription)
{
    TTabbedDialog* dialog = nullptr;
    Application->CreateForm(dialog);
    EXPECT_FALSE(dialog->Visible());
    EXPECT_EQ(dialog->ClientWidth(), 401);
    EXPECT_EQ(dialog->ClientHeight(), 333);

    auto* panel = dialog->FindComponent<TPanel>("Panel1");
    auto* pages = dialog->FindComponent<TPageControl>("PageControl1");
    // Panel and pages share out the client area: the pages take rows 0 to 291, the panel starts at
    // 292, and 292 + 41 gives the client height of 333.
    EXPECT_EQ((std::vector<int>{panel->Left(), panel->Top(), panel->Width(), panel->Height()}),
              (std::vector<int>{0, 292, 401, 41}));
    EXPECT_EQ((std::vector<int>{pages->Left(), pages->Top(), pages->Width(), pages->Height()}),
              (std::vector<int>{0, 0, 401, 292}));
    EXPECT_EQ(pages->ActivePage(), dialog->FindComponent<TTabSheet>("TabSheet3"));
    // Tab indexes count from zero, so the third sheet is 2.
    EXPECT_EQ(pages->TabIndex(), 2);
    EXPECT_EQ(dialog->FindComponent<TLabel>("Label27")->Font()->Color, clBlue);
    EXPECT_EQ(dialog->FindComponent<TLabel>("Label27")->Font()->Name, "ＭＳ Ｐゴシック");
}

TEST_F(Forms, AControlNotBuiltOrOfAnotherKindStopsWithItsName)
{
    TTabbedDialog* dialog = nullptr;
    Application->CreateForm(dialog);
    // The first name must stay misspelt, since "Label27" would be found. The second is spelt
    // correctly but asked for as a tab sheet, which tests the check of the kind.
    const std::pair<std::function<void()>, std::string> slips[] = {
        {[dialog] { dialog->FindComponent<TLabel>("Lable27"); }, "Form Tabbed has no control Lable27"},
        {[dialog] { dialog->FindComponent<TTabSheet>("Label27"); },
         "The control Label27 of form Tabbed is of another kind"},
    };
    for (const auto& [find, message] : slips) {
        try {
            find();
            // Reached when the lookup did not throw. The failure is not fatal, so the other slip
            // is still tried.
            ADD_FAILURE() << "no Exception for: " << message;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), message);
        }
    }
}

TEST_F(Forms, TheFormsFontIsTheJapaneseGothicAtItsPixelHeight)
{
    // The face itself where the platform has it or maps it, else the first substitute installed.
    const std::vector<std::string> substitutes = formdriver::FormFaceSubstitutes();
    // An empty list means that the platform supplies or maps the face itself, so the form's own
    // face name is expected back; front() is valid only on a list with entries.
    const std::string face = substitutes.empty() ? TestFormFace : substitutes.front();
    TMainForm* form = nullptr;
    Application->CreateForm(form);
    const formdriver::TShownFont labelFont = formdriver::ShownFont(form->FindComponent<TLabel>("Label1"));
    EXPECT_EQ(labelFont.Face, face);
    EXPECT_EQ(labelFont.PixelHeight, 12);
    // The list has a font of its own, larger and bold, so this also shows that a control's font is
    // not simply taken from the form.
    const formdriver::TShownFont listFont = formdriver::ShownFont(form->FindComponent<TListBox>("ListBox1"));
    EXPECT_EQ(listFont.Face, face);
    EXPECT_EQ(listFont.PixelHeight, 19);
    EXPECT_TRUE(listFont.Bold);
}

TEST_F(Forms, ADescriptionThatCannotBeBuiltStopsWithTheControlsName)
{
    // Its Parent is left unset, so the sheet has no page control to sit on.
    TControlDescription sheetOffPages;
    sheetOffPages.Name = "TabSheet1";
    sheetOffPages.Kind = TControlKind::TabSheet;
    TControlDescription orphan;
    orphan.Name = "Label1";
    orphan.Kind = TControlKind::Label;
    // No control of this name is in the description, because the orphan is its single entry.
    orphan.Parent = "Panel9";
    const std::pair<TControlDescription, std::string> slips[] = {
        {sheetOffPages, "Tab sheet 'TabSheet1' is not on a page control"},
        {orphan, "Control 'Label1' has no parent 'Panel9'"},
    };
    for (const auto& [item, message] : slips) {
        TFormDescription description;
        description.Name = "Broken";
        description.Visible = false;
        description.Controls = {item};
        try {
            // Built directly instead of through CreateForm, so the exception comes straight from
            // the constructor. Should the build succeed by mistake, the form is destroyed at the
            // end of this block.
            TForm form(Application, description);
            ADD_FAILURE() << "built: " << item.Name;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), message);
        }
    }
}

TEST_F(Forms, SizesSetByCodeAreTheOuterFrame)
{
    TMainForm* form = nullptr;
    Application->CreateForm(form);
    form->SetLeft(201);
    form->SetTop(167);
    form->SetHeight(450);
    form->SetWidth(450);
    EXPECT_EQ((std::vector<int>{form->Left(), form->Top(), form->Width(), form->Height()}),
              (std::vector<int>{201, 167, 450, 450}));
    // The library's numbers could agree with each other and still be wrong, so the same rectangle
    // is also asked of the window system.
    const formdriver::TRect frame = formdriver::OuterRect(form);
    EXPECT_EQ((std::vector<int>{frame.Left, frame.Top, frame.Width, frame.Height}),
              (std::vector<int>{201, 167, 450, 450}));
    form->SetWidth(845);
    EXPECT_EQ(form->Width(), 845);
    // Not strictly less: where the platform draws no frame, the client area is as wide as the
    // window.
    EXPECT_LE(form->ClientWidth(), 845);
}

TEST_F(Forms, ThePlacementByCodeHoldsWhenTheFrameAppearsBetweenTwoSetters)
{
    THiddenMainForm* form = nullptr;
    Application->CreateForm(form);
    // Placed before the window has a frame, as an activation does before the window manager has
    // told the frame; the frame appears with the show.
    form->SetLeft(201);
    form->SetTop(167);
    form->SetWidth(450);
    form->SetHeight(450);
    form->Show();
    // Both rectangles are in screen coordinates, so they are equal just when there is no frame.
    // The strict width check at the end could not hold then.
    if (formdriver::OuterRect(form) == formdriver::ClientRectOnScreen(form))
        GTEST_SKIP() << "this platform draws no frame without a window manager";
    // Sets the height to the value it already has, now that a frame exists. If the frame were
    // added to the earlier sizes, or the setter wrote back stale values for the other three, the
    // rectangle below would no longer be 201, 167, 450, 450.
    form->SetHeight(450);
    EXPECT_EQ((std::vector<int>{form->Left(), form->Top(), form->Width(), form->Height()}),
              (std::vector<int>{201, 167, 450, 450}));
    const formdriver::TRect frame = formdriver::OuterRect(form);
    EXPECT_EQ((std::vector<int>{frame.Left, frame.Top, frame.Width, frame.Height}),
              (std::vector<int>{201, 167, 450, 450}));
    EXPECT_LT(form->ClientWidth(), 450) << "the frame is inside the outer size";
}

TEST_F(Forms, AnAutoSizedLabelFollowsItsTextAndAFixedOneKeepsItsBox)
{
    TTabbedDialog* dialog = nullptr;
    Application->CreateForm(dialog);
    auto* autoSized = dialog->FindComponent<TLabel>("Label27");
    auto* fixed = dialog->FindComponent<TLabel>("Label20");
    autoSized->SetCaption("");
    fixed->SetCaption("");
    // The baseline for the growth check: the long text must add more than 100 pixels, whatever
    // width the label starts from.
    int emptyWidth = autoSized->Width();
    autoSized->SetCaption("(注CDFSの空きは表示出来ません)");
    fixed->SetCaption("123,456,789,012");
    EXPECT_GT(autoSized->Width(), emptyWidth + 100);
    EXPECT_GE(autoSized->Height(), 12);
    // The fixed label keeps the 160 x 12 of its description, although its caption has changed
    // twice.
    EXPECT_EQ(fixed->Width(), 160);
    EXPECT_EQ(fixed->Height(), 12);
    EXPECT_EQ(fixed->Caption(), "123,456,789,012");

    // Right-justified and sized to its text: it keeps its right edge.
    auto* rightJustified = dialog->FindComponent<TLabel>("Label21");
    for (const char* text : {"1", "84,015,185,920", ""}) {
        rightJustified->SetCaption(text);
        // The width differs from text to text, so Left has to move against it: a width of 90 needs
        // Left 210, a width of 10 needs Left 290.
        EXPECT_EQ(rightJustified->Left() + rightJustified->Width(), 300) << text;
    }
}

TEST_F(Forms, AFixedLabelWidensAwayFromItsAlignmentOnlyWhileItsTextDoesNotFit)
{
    TTabbedDialog* dialog = nullptr;
    Application->CreateForm(dialog);
    auto* sheet = dialog->FindComponent<TTabSheet>("TabSheet3");
    const std::string tooWide = "18,446,744,073,709,551,615　バイト";
    const struct {
        TAlignment Alignment;
        const char* Name;
    } alignments[] = {{taRightJustify, "right"}, {taLeftJustify, "left"}, {taCenter, "centre"}};
    for (const auto& a : alignments) {
        SCOPED_TRACE(a.Name);
        // The dialog is the owner and frees the label, so there is no delete here; the sheet is
        // the parent it is drawn on. The three labels of the loop lie on the same spot, which does
        // no harm as only their bounds are read.
        auto* label = new TLabel(dialog, sheet);
        label->SetAlignment(a.Alignment);
        label->SetBounds(140, 12, 60, 12);
        label->SetCaption(tooWide);
        const int textWidth = formdriver::TextWidth(*label->Font(), tooWide);
        EXPECT_GE(label->Width(), textWidth);
        // Taken from the real width and not from textWidth, because the label may be somewhat
        // wider than its text.
        const int grown = label->Width() - 60;
        // With a width of 180, grown is 120. Right-justified, Left becomes 20 and the right edge
        // stays at 200; centred, Left becomes 80 and the middle stays at 170; left-justified, Left
        // stays 140. An odd growth is halved downwards, 121 to 60, so the label must round the
        // same way.
        const int expectedLeft = a.Alignment == taRightJustify ? 140 - grown
                                 : a.Alignment == taCenter     ? 140 - grown / 2
                                                               : 140;
        EXPECT_EQ(label->Left(), expectedLeft);
        EXPECT_EQ(label->Height(), 12);

        // A text that fits puts the label back in its box.
        label->SetCaption("1,024");
        EXPECT_EQ((std::vector<int>{label->Left(), label->Width()}), (std::vector<int>{140, 60}));
    }
}

TEST_F(Forms, ThePageInFrontStaysThereFromOneShowToTheNext)
{
    TTabbedDialog* dialog = nullptr;
    Application->CreateForm(dialog);
    auto* pages = dialog->FindComponent<TPageControl>("PageControl1");
    // The user picks the second tab and leaves; the next time it opens on that tab.
    dialog->WhileShown = [pages](TTabbedDialog* d) {
        formdriver::ClickTab(pages, 1);
        formdriver::ClickCloseBox(d);
    };
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    dialog->WhileShown = [](TTabbedDialog* d) { d->FindComponent<TButton>("Button1")->Click(); };
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    // The first show opens on index 2, the second on index 1, the tab clicked during the first.
    // The same dialog object is shown both times, which is what carries the page over.
    EXPECT_EQ(dialog->TabsSeen, (std::vector<int>{2, 1}));
    EXPECT_EQ(pages->ActivePage(), dialog->FindComponent<TTabSheet>("TabSheet2"));
}

TEST_F(Forms, CtrlTabTurnsThePagesWhileTheTabsHaveTheFocus)
{
    TTabbedDialog* dialog = nullptr;
    Application->CreateForm(dialog);
    auto* pages = dialog->FindComponent<TPageControl>("PageControl1");
    std::vector<int> turnedTo;
    dialog->WhileShown = [&](TTabbedDialog* d) {
        // The key goes to the control that has the focus, so the tabs need it before the first
        // press.
        pages->SetFocus();
        // From the third tab on to the first, then the second.
        for (int i = 0; i < 2; ++i) {
            formdriver::PressKeyOnFocus(d, formdriver::TKey::Tab, formdriver::THeld::Control);
            // Read after each press, which has been handled in full by then. Starting at 2, the
            // first press wraps round to 0 and the second goes on to 1.
            turnedTo.push_back(pages->TabIndex());
        }
        d->Close();
    };
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    EXPECT_EQ(turnedTo, (std::vector<int>{0, 1}));
}

TEST_F(Forms, PageChordsTurnThePagesFromAnywhereInTheFormAndGiveThemTheFocus)
{
    using formdriver::TKey, formdriver::THeld;
    const struct {
        const char* Name;
        TKey Key;
        THeld Held;
        int TurnedTo; // from the third page
    } chords[] = {
        {"Ctrl+PageDown", TKey::PageDown, THeld::Control, 0},
        {"Ctrl+PageUp", TKey::PageUp, THeld::Control, 1},
        {"Ctrl+Tab", TKey::Tab, THeld::Control, 0},
        {"Ctrl+Shift+Tab", TKey::Tab, THeld::ControlShift, 1},
    };
    TTabbedDialog* dialog = nullptr;
    Application->CreateForm(dialog);
    auto* pages = dialog->FindComponent<TPageControl>("PageControl1");
    auto* button = dialog->FindComponent<TButton>("Button1");
    for (const auto& chord : chords)
        for (const bool fromTheTabs : {false, true}) {
            // Four chords from two starting places make eight modal shows; the trace tells which
            // of them failed.
            SCOPED_TRACE(testing::Message() << chord.Name << (fromTheTabs ? " on the tabs" : " on the button"));
            bool startedThere = false;
            // -1 is no page index, so a callback that never ran cannot pass for a page turn.
            int turnedTo = -1;
            bool tabsFocused = false;
            // The previous round left page 0 or 1 in front, and the page stays from one show to
            // the next. The expected indexes count from the third page, so it is brought back
            // first.
            pages->SetActivePage(pages->Pages(2));
            dialog->WhileShown = [&](TTabbedDialog* d) {
                (fromTheTabs ? static_cast<TWinControl*>(pages) : button)->SetFocus();
                // Confirms the starting place. Without it, a SetFocus that did nothing would let
                // both variants test the same focus.
                startedThere = fromTheTabs ? pages->Focused() : button->Focused();
                formdriver::PressKeyOnFocus(d, chord.Key, chord.Held);
                turnedTo = pages->TabIndex();
                tabsFocused = pages->Focused();
                d->Close();
            };
            EXPECT_EQ(dialog->ShowModal(), mrCancel);
            EXPECT_TRUE(startedThere);
            EXPECT_EQ(turnedTo, chord.TurnedTo);
            EXPECT_TRUE(tabsFocused);
        }
}

TEST_F(Forms, EscapeClicksTheCancelButtonWhereverTheFocusIs)
{
    TTabbedDialog* dialog = nullptr;
    Application->CreateForm(dialog);
    auto* pages = dialog->FindComponent<TPageControl>("PageControl1");
    auto* button = dialog->FindComponent<TButton>("Button1");
    button->SetCancel(true);
    int clicks = 0;
    // The dialog stays open unless the handler set here closes it, so it does that besides
    // counting.
    button->OnClick = [&](TObject*) {
        ++clicks;
        dialog->Close();
    };
    // Both pointers are cast to the common base because the elements of a braced list must have
    // one type.
    for (TWinControl* focus : {static_cast<TWinControl*>(button), static_cast<TWinControl*>(pages)}) {
        clicks = 0;
        bool stillOpenAfterEscape = true;
        dialog->WhileShown = [&](TTabbedDialog* d) {
            focus->SetFocus();
            formdriver::PressKeyOnFocus(d, formdriver::TKey::Escape);
            // mrNone means that the dialog has not been asked to close. Should Escape fail, the
            // callback closes it itself, so that the case reports a failure instead of hanging in
            // ShowModal.
            stillOpenAfterEscape = d->ModalResult() == mrNone;
            if (stillOpenAfterEscape)
                d->Close();
        };
        EXPECT_EQ(dialog->ShowModal(), mrCancel);
        EXPECT_FALSE(stillOpenAfterEscape);
        // A single key press must not click twice, for instance once through the focused button
        // and once through the form.
        EXPECT_EQ(clicks, 1);
    }
}

TEST_F(Forms, ModalCloseWithEscapeDoesNothingSpecial)
{
    TTabbedDialog* dialog = nullptr;
    Application->CreateForm(dialog);
    bool stillOpenAfterEscape = false;
    dialog->WhileShown = [&](TTabbedDialog* d) {
        // The counterpart of the case before: here no button has been made the cancel button.
        // Escape goes to the button's window and then to the form's own, since either might react
        // to it.
        formdriver::PressKey(d->FindComponent<TButton>("Button1"), formdriver::TKey::Escape);
        formdriver::PressKey(d, formdriver::TKey::Escape);
        // Starts out false and becomes true only if the dialog is both visible and without a
        // result after the two keys.
        stillOpenAfterEscape = d->Visible() && d->ModalResult() == mrNone;
        d->Close();
    };
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    EXPECT_TRUE(stillOpenAfterEscape);
}

TEST_F(Forms, TheFocusedButtonTakesReturnKeypadEnterAndSpaceAsAClick)
{
    using formdriver::TKey;
    const struct {
        const char* Name;
        TKey Key;
    } keys[] = {
        {"Return", TKey::Return},
        {"keypad Enter", TKey::Enter},
        {"Space", TKey::Space},
    };
    TTabbedDialog* dialog = nullptr;
    Application->CreateForm(dialog);
    auto* button = dialog->FindComponent<TButton>("Button1");
    auto* pages = dialog->FindComponent<TPageControl>("PageControl1");
    for (const auto& key : keys) {
        SCOPED_TRACE(key.Name);
        bool openWhileTheTabsHadTheFocus = false;
        bool buttonReachedByTab = false;
        bool closedByTheKey = false;
        dialog->WhileShown = [&](TTabbedDialog* d) {
            // No button is the default one: the key does nothing where the focus is elsewhere.
            pages->SetFocus();
            EXPECT_TRUE(pages->Focused());
            // First half of the round: the key is pressed on the tabs and must leave the dialog
            // open.
            formdriver::PressKeyOnFocus(d, key.Key);
            openWhileTheTabsHadTheFocus = d->ModalResult() == mrNone;
            EXPECT_TRUE(formdriver::SomeControlFocused(d));
            // Tab must carry the focus from the tabs to the button, as the second half presses the
            // same key there and expects a click. The click shows in ModalResult, because the
            // button closes the dialog.
            formdriver::PressKeyOnFocus(d, TKey::Tab);
            buttonReachedByTab = button->Focused();
            EXPECT_TRUE(formdriver::SomeControlFocused(d));
            formdriver::PressKeyOnFocus(d, key.Key);
            closedByTheKey = d->ModalResult() == mrCancel;
            // Keeps ShowModal from blocking for good when the key did not click.
            if (!closedByTheKey)
                d->Close();
        };
        EXPECT_EQ(dialog->ShowModal(), mrCancel);
        EXPECT_TRUE(openWhileTheTabsHadTheFocus);
        EXPECT_TRUE(buttonReachedByTab);
        EXPECT_TRUE(closedByTheKey);
        EXPECT_FALSE(dialog->Visible());
    }
    EXPECT_TRUE(Shown.empty());
}

// The bevel under the headings of the third page: a shadow line, a highlight line under it, and
// nothing of its own below them, where the sheet shows through.
TEST_F(Forms, TheTopLineBevelShowsAsOneSunkenLineOnItsSheet)
{
    TTabbedDialog* dialog = nullptr;
    Application->CreateForm(dialog);
    // Show instead of ShowModal, because the case has to go on and read the pixels of a visible
    // form.
    dialog->Show();
    const formdriver::TRect bevel = formdriver::RectInForm(dialog->FindComponent<TBevel>("Bevel1"));
    ASSERT_EQ((std::vector<int>{bevel.Width, bevel.Height}), (std::vector<int>{345, 5}));
    const formdriver::TPixels image = formdriver::FormPixels(dialog);
    // One column, ten pixels in from the left end, is enough for a horizontal line and stays clear
    // of that end.
    const int x = bevel.Left + 10;
    // The reference colour comes from the pixel just above the bevel, so the check does not depend
    // on how the platform paints a sheet.
    const std::uint32_t sheet = image.At(x, bevel.Top - 1);
    EXPECT_EQ(image.At(x, bevel.Top), formdriver::ShownRgb(clBtnShadow));
    EXPECT_EQ(image.At(x, bevel.Top + 1), formdriver::ShownRgb(clBtnHighlight));
    // The bevel is 5 high: rows 0 and 1 are the two lines, rows 2 to 4 must match the sheet.
    for (int y = bevel.Top + 2; y < bevel.Top + bevel.Height; ++y)
        EXPECT_EQ(image.At(x, y), sheet) << "row " << y - bevel.Top << " of the bevel";
    // If the two colours were equal, the checks above could not tell the lines apart or notice
    // them swapped.
    EXPECT_NE(formdriver::ShownRgb(clBtnShadow), formdriver::ShownRgb(clBtnHighlight));
    dialog->Hide();
}

TEST_F(Forms, FocusThatCannotBeTakenIsIgnoredQuietly)
{
    TMainForm* form = nullptr;
    TTabbedDialog* dialog = nullptr;
    Application->CreateForm(form);
    Application->CreateForm(dialog);
    auto* list = form->FindComponent<TListBox>("ListBox1");
    bool focusableBehindTheDialog = true;
    dialog->WhileShown = [&](TTabbedDialog* d) {
        // The main form is behind a modal dialog now. The call must pass without an exception and
        // without moving the focus to the list.
        list->SetFocus();
        focusableBehindTheDialog = list->CanFocus() || list->Focused();
        d->Close();
    };
    dialog->ShowModal();
    EXPECT_FALSE(focusableBehindTheDialog);

    // With the dialog gone the same call succeeds, which shows that the refusal came from the
    // modal state and not from the list.
    list->SetFocus();
    EXPECT_TRUE(list->Focused());

    list->SetVisible(false);
    list->SetFocus();
    EXPECT_FALSE(list->CanFocus());

    // A hidden form's button.
    dialog->FindComponent<TButton>("Button1")->SetFocus();
    EXPECT_FALSE(dialog->FindComponent<TButton>("Button1")->Focused());
    EXPECT_TRUE(Shown.empty());
}

} // namespace

namespace {

using testforms::FormFont;

// A paint box under a label, and a lowered panel: the pieces of the two forms that draw themselves.
TFormDescription LayeredDescription()
{
    // The pixel checks below use fixed points worked out from these boxes, so moving or resizing a
    // control means changing those points too.
    return {.Name = "Layered",
            .ClientWidth = 200,
            .ClientHeight = 120,
            .Font = FormFont,
            .Visible = true,
            .Controls = {
                {.Name = "PaintBox1", .Kind = TControlKind::PaintBox, .Left = 0, .Top = 0, .Width = 100, .Height = 100},
                {.Name = "Label1",
                 .Kind = TControlKind::Label,
                 .Left = 10,
                 .Top = 10,
                 .Width = 80,
                 .Height = 12,
                 .Caption = "使用領域",
                 .Font = {.Color = clFuchsia}},
                {.Name = "Panel2",
                 .Kind = TControlKind::Panel,
                 .Left = 120,
                 .Top = 10,
                 .Width = 20,
                 .Height = 20,
                 .Color = clBlue,
                 .BevelInner = bvLowered,
                 .BevelOuter = bvLowered},
            }};
}

class TLayeredForm : public TForm {
public:
    explicit TLayeredForm(TComponent* Owner) : TForm(Owner, LayeredDescription())
    {
        FindComponent<TPaintBox>("PaintBox1")->OnPaint = [this](TObject*) {
            TCanvas* canvas = FindComponent<TPaintBox>("PaintBox1")->Canvas();
            canvas->Brush->Color = clBlue;
            // The pen draws the outline and the brush fills the inside; both are blue so that the
            // box is one colour up to its edge.
            canvas->Pen->Color = clBlue;
            canvas->Rectangle(0, 0, 100, 100);
        };
    }
};

TEST_F(Forms, LabelsAreTransparentOverThePaintBoxAndPanelsShowTheirBevels)
{
    TLayeredForm* form = nullptr;
    Application->CreateForm(form);
    const formdriver::TPixels image = formdriver::FormPixels(form);
    // Pixels are 0xRRGGBB, so blue is the lowest byte, unlike in a TColor, where red is.
    const std::uint32_t blue = 0x0000FF;
    // Within the label's box, both the paint box and the fuchsia text show.
    int paintBoxPixels = 0;
    int textPixels = 0;
    // These are the 80 x 12 pixels of the label, 960 in all. More than 400 must still be the box's
    // blue, which an opaque label would have covered, and more than 20 must belong to the text.
    for (int x = 10; x < 90; ++x)
        for (int y = 10; y < 22; ++y) {
            paintBoxPixels += image.At(x, y) == blue;
            // The shift leaves the red part, which is 0 in the blue and 255 in fuchsia. Smoothed
            // edge pixels, a mixture of the two, therefore count as text as well.
            textPixels += (image.At(x, y) >> 16) > 0;
        }
    EXPECT_GT(paintBoxPixels, 400);
    EXPECT_GT(textPixels, 20);
    EXPECT_EQ(image.At(60, 60), blue);

    const std::uint32_t shadow = formdriver::ShownRgb(clBtnShadow);
    const std::uint32_t highlight = formdriver::ShownRgb(clBtnHighlight);
    // The panel covers columns 120 to 139 and rows 10 to 29. Two lowered bevels make two nested
    // rings, dark at the top left and light at the bottom right: the outer one at (120, 10) and
    // (139, 29), the inner one a pixel further in.
    EXPECT_EQ(image.At(120, 10), shadow);
    EXPECT_EQ(image.At(121, 11), shadow);
    EXPECT_EQ(image.At(139, 29), highlight);
    EXPECT_EQ(image.At(138, 28), highlight);
    // The middle of the panel shows its own colour, and the last point, outside the three
    // controls, shows the form's face.
    EXPECT_EQ(image.At(130, 20), blue);
    EXPECT_EQ(image.At(150, 60), formdriver::ShownRgb(clBtnFace));
}

} // namespace
