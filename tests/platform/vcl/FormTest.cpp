#include "VclTestSupport.h"

#include "platform/vcl/qt/QtConversion.h"
#include "platform/vcl/TBevel.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPaintBox.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TTabSheet.h"
#include "platform/vcl/qt/QtHandles.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QMetaObject>
#include <QWidget>

namespace {

const TFontDescription FormFont{.Name = "ＭＳ Ｐゴシック", .Charset = SHIFTJIS_CHARSET, .Height = -12,
                                .Color = clWindowText};

// A dialog shaped like the details dialog: a flat bottom panel with a button, a page control
// filling the rest with three sheets, the third in front.
TFormDescription TabbedDialogDescription()
{
    return {.Name = "Tabbed", .ClientWidth = 401, .ClientHeight = 333, .BorderStyle = bsDialog,
            .Position = poScreenCenter, .Font = FormFont,
            .Controls = {
                {.Name = "Panel1", .Kind = TControlKind::Panel, .Left = 0, .Top = 292, .Width = 401, .Height = 41,
                 .Align = alBottom, .BevelOuter = bvNone, .TabOrder = 0},
                {.Name = "Label27", .Kind = TControlKind::Label, .Parent = "Panel1", .Left = 24, .Top = 16,
                 .Width = 5, .Height = 12, .Caption = "Label27", .AutoSize = true, .Font = {.Color = clBlue}},
                {.Name = "Button1", .Kind = TControlKind::Button, .Parent = "Panel1", .Left = 304, .Top = 8,
                 .Width = 75, .Height = 25, .Caption = "戻る", .TabOrder = 0},
                {.Name = "PageControl1", .Kind = TControlKind::PageControl, .Width = 401, .Height = 292,
                 .Align = alClient, .TabOrder = 1, .ActivePage = "TabSheet3"},
                {.Name = "TabSheet1", .Kind = TControlKind::TabSheet, .Parent = "PageControl1", .Caption = "物理ディスク情報"},
                {.Name = "TabSheet2", .Kind = TControlKind::TabSheet, .Parent = "PageControl1", .Caption = "ボリューム情報"},
                {.Name = "TabSheet3", .Kind = TControlKind::TabSheet, .Parent = "PageControl1", .Caption = "使用状況"},
                {.Name = "Label20", .Kind = TControlKind::Label, .Parent = "TabSheet3", .Left = 140, .Top = 12,
                 .Width = 160, .Height = 12, .Caption = "Label20", .Alignment = taRightJustify},
                {.Name = "Label21", .Kind = TControlKind::Label, .Parent = "TabSheet3", .Left = 140, .Top = 40,
                 .Width = 160, .Height = 12, .Caption = "Label21", .Alignment = taRightJustify, .AutoSize = true},
                {.Name = "Bevel1", .Kind = TControlKind::Bevel, .Parent = "TabSheet3", .Left = 20, .Top = 70,
                 .Width = 345, .Height = 5, .Shape = bsTopLine},
            }};
}

class TTabbedDialog : public TForm {
public:
    explicit TTabbedDialog(TComponent* Owner) : TForm(Owner, TabbedDialogDescription())
    {
        FindComponent<TButton>("Button1")->OnClick = [this](TObject*) { Close(); };
        OnActivate = [this](TObject*) {
            TabsSeen.push_back(FindComponent<TPageControl>("PageControl1")->TabIndex());
            if (WhileShown)
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [this] { WhileShown(this); }, Qt::QueuedConnection);
        };
    }

    std::vector<int> TabsSeen;
    std::function<void(TTabbedDialog*)> WhileShown;
};

TFormDescription MainDescription()
{
    return {.Name = "Main", .Left = 201, .Top = 167, .ClientWidth = 576, .ClientHeight = 527,
            .BorderIcons = {biSystemMenu, biMinimize}, .Font = FormFont, .Visible = true,
            .Controls = {
                {.Name = "Label1", .Kind = TControlKind::Label, .Left = 244, .Top = 24, .Caption = "使用領域",
                 .AutoSize = true},
                {.Name = "ListBox1", .Kind = TControlKind::ListBox, .Left = 384, .Top = 48, .Width = 41,
                 .Height = 161,
                 .Font = {.Name = "ＭＳ Ｐゴシック", .Height = -19, .Color = clNavy, .Style = TFontStyles{fsBold}},
                 .TabOrder = 0, .ItemHeight = 19, .MultiSelect = true, .Hint = "クリックすると詳細表示します",
                 .ShowHint = true},
            }};
}

class TMainForm : public TForm {
public:
    explicit TMainForm(TComponent* Owner) : TForm(Owner, MainDescription()) {}
};

// The main form, created hidden.
class THiddenMainForm : public TForm {
public:
    explicit THiddenMainForm(TComponent* Owner) : TForm(Owner, Hidden(MainDescription())) {}

private:
    static TFormDescription Hidden(TFormDescription description)
    {
        description.Visible = false;
        return description;
    }
};

class Forms : public VclTest {};

TEST_F(Forms, TheDialogIsLaidOutFromItsDescription)
{
    TTabbedDialog* dialog = nullptr;
    Application->CreateForm(dialog);
    EXPECT_FALSE(dialog->Visible());
    EXPECT_EQ(dialog->ClientWidth(), 401);
    EXPECT_EQ(dialog->ClientHeight(), 333);

    auto* panel = dialog->FindComponent<TPanel>("Panel1");
    auto* pages = dialog->FindComponent<TPageControl>("PageControl1");
    EXPECT_EQ((std::vector<int>{panel->Left(), panel->Top(), panel->Width(), panel->Height()}),
              (std::vector<int>{0, 292, 401, 41}));
    EXPECT_EQ((std::vector<int>{pages->Left(), pages->Top(), pages->Width(), pages->Height()}),
              (std::vector<int>{0, 0, 401, 292}));
    EXPECT_EQ(pages->ActivePage(), dialog->FindComponent<TTabSheet>("TabSheet3"));
    EXPECT_EQ(pages->TabIndex(), 2);
    EXPECT_EQ(dialog->FindComponent<TLabel>("Label27")->Font()->Color, clBlue);
    EXPECT_EQ(dialog->FindComponent<TLabel>("Label27")->Font()->Name, "ＭＳ Ｐゴシック");
}

TEST_F(Forms, AControlNotBuiltOrOfAnotherKindStopsWithItsName)
{
    TTabbedDialog* dialog = nullptr;
    Application->CreateForm(dialog);
    const std::pair<std::function<void()>, std::string> slips[] = {
        {[dialog] { dialog->FindComponent<TLabel>("Lable27"); }, "Form Tabbed has no control Lable27"},
        {[dialog] { dialog->FindComponent<TTabSheet>("Label27"); }, "The control Label27 of form Tabbed is of another kind"},
    };
    for (const auto& [find, message] : slips) {
        try {
            find();
            ADD_FAILURE() << "no Exception for: " << message;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), message);
        }
    }
}

TEST_F(Forms, TheFormsFontIsTheJapaneseGothicAtItsPixelHeight)
{
    TMainForm* form = nullptr;
    Application->CreateForm(form);
    QFontInfo labelFont(QtWidget(form->FindComponent<TLabel>("Label1"))->font());
    EXPECT_EQ(labelFont.family(), "IPAPGothic");
    EXPECT_EQ(labelFont.pixelSize(), 12);
    QFontInfo listFont(QtWidget(form->FindComponent<TListBox>("ListBox1"))->font());
    EXPECT_EQ(listFont.family(), "IPAPGothic");
    EXPECT_EQ(listFont.pixelSize(), 19);
    EXPECT_TRUE(listFont.bold());
    EXPECT_EQ(QtWidget(form->FindComponent<TListBox>("ListBox1"))->toolTip(), "クリックすると詳細表示します");
}

TEST_F(Forms, ADescriptionThatCannotBeBuiltStopsWithTheControlsName)
{
    TControlDescription sheetOffPages;
    sheetOffPages.Name = "TabSheet1";
    sheetOffPages.Kind = TControlKind::TabSheet;
    TControlDescription orphan;
    orphan.Name = "Label1";
    orphan.Kind = TControlKind::Label;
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
            TForm form(Application, description);
            ADD_FAILURE() << "built: " << item.Name;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), message);
        }
    }
}

TEST_F(Forms, FontsTheApplicationStatesAfterStartTakeEffect)
{
    Application->SetFontSubstitutes("Face Not Installed Here", {"No Such Face Either", "IPAPGothic"});
    Application->SetDefaultFont("Face Not Installed Here", 17);
    const QFontInfo stated(QApplication::font());
    const QString statedFamily = stated.family();
    const int statedSize = stated.pixelSize();
    Application->SetDefaultFont(TestFormFace, 12);
    EXPECT_EQ(statedFamily, "IPAPGothic");
    EXPECT_EQ(statedSize, 17);
    EXPECT_EQ(QFontInfo(QApplication::font()).pixelSize(), 12);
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
    QRect frame = QtWidget(form)->frameGeometry();
    EXPECT_EQ((std::vector<int>{frame.x(), frame.y(), frame.width(), frame.height()}),
              (std::vector<int>{201, 167, 450, 450}));
    form->SetWidth(845);
    EXPECT_EQ(form->Width(), 845);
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
    if (QtWidget(form)->frameGeometry() == QtWidget(form)->geometry())
        GTEST_SKIP() << "this platform draws no frame without a window manager";
    form->SetHeight(450);
    EXPECT_EQ((std::vector<int>{form->Left(), form->Top(), form->Width(), form->Height()}),
              (std::vector<int>{201, 167, 450, 450}));
    const QRect frame = QtWidget(form)->frameGeometry();
    EXPECT_EQ((std::vector<int>{frame.x(), frame.y(), frame.width(), frame.height()}),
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
    int emptyWidth = autoSized->Width();
    autoSized->SetCaption("(注CDFSの空きは表示出来ません)");
    fixed->SetCaption("123,456,789,012");
    EXPECT_GT(autoSized->Width(), emptyWidth + 100);
    EXPECT_GE(autoSized->Height(), 12);
    EXPECT_EQ(fixed->Width(), 160);
    EXPECT_EQ(fixed->Height(), 12);
    EXPECT_EQ(fixed->Caption(), "123,456,789,012");

    // Right-justified and sized to its text: it keeps its right edge.
    auto* rightJustified = dialog->FindComponent<TLabel>("Label21");
    for (const char* text : {"1", "84,015,185,920", ""}) {
        rightJustified->SetCaption(text);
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
        auto* label = new TLabel(dialog, sheet);
        label->SetAlignment(a.Alignment);
        label->SetBounds(140, 12, 60, 12);
        label->SetCaption(tooWide);
        const int textWidth = QFontMetrics(ToQFont(*label->Font())).horizontalAdvance(ToQString(tooWide));
        EXPECT_GE(label->Width(), textWidth);
        const int grown = label->Width() - 60;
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
        static_cast<QTabWidget*>(QtWidget(pages))->setCurrentIndex(1);
        QtWidget(d)->close();
    };
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    dialog->WhileShown = [](TTabbedDialog* d) { d->FindComponent<TButton>("Button1")->Click(); };
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    EXPECT_EQ(dialog->TabsSeen, (std::vector<int>{2, 1}));
    EXPECT_EQ(pages->ActivePage(), dialog->FindComponent<TTabSheet>("TabSheet2"));
}

TEST_F(Forms, ModalCloseWithEscapeDoesNothingSpecial)
{
    TTabbedDialog* dialog = nullptr;
    Application->CreateForm(dialog);
    bool stillOpenAfterEscape = false;
    dialog->WhileShown = [&](TTabbedDialog* d) {
        formdriver::PressKey(d->FindComponent<TButton>("Button1"), formdriver::TKey::Escape);
        formdriver::PressKey(d, formdriver::TKey::Escape);
        stillOpenAfterEscape = d->Visible() && d->ModalResult() == mrNone;
        d->Close();
    };
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    EXPECT_TRUE(stillOpenAfterEscape);
}

// A key as the keyboard gives it: to the control that has the focus in the form's window.
bool PressOnFocus(TForm* Form, Qt::Key Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
{
    QWidget* focus = QtWidget(Form)->focusWidget();
    if (!focus)
        return false;
    QTest::keyClick(focus, Key, Modifiers);
    return true;
}

TEST_F(Forms, TheFocusedButtonTakesReturnKeypadEnterAndSpaceAsAClick)
{
    const struct {
        const char* Name;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
    } keys[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
        {"Space", Qt::Key_Space, Qt::NoModifier},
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
            EXPECT_TRUE(PressOnFocus(d, key.Key, key.Modifiers));
            openWhileTheTabsHadTheFocus = d->ModalResult() == mrNone;
            EXPECT_TRUE(PressOnFocus(d, Qt::Key_Tab));
            buttonReachedByTab = button->Focused();
            EXPECT_TRUE(PressOnFocus(d, key.Key, key.Modifiers));
            closedByTheKey = d->ModalResult() == mrCancel;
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

TEST_F(Forms, FocusThatCannotBeTakenIsIgnoredQuietly)
{
    TMainForm* form = nullptr;
    TTabbedDialog* dialog = nullptr;
    Application->CreateForm(form);
    Application->CreateForm(dialog);
    auto* list = form->FindComponent<TListBox>("ListBox1");
    bool focusableBehindTheDialog = true;
    dialog->WhileShown = [&](TTabbedDialog* d) {
        list->SetFocus();
        focusableBehindTheDialog = list->CanFocus() || list->Focused();
        d->Close();
    };
    dialog->ShowModal();
    EXPECT_FALSE(focusableBehindTheDialog);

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

TEST_F(Forms, TheTopLineBevelIsOneSunkenLine)
{
    TTabbedDialog* dialog = nullptr;
    Application->CreateForm(dialog);
    QWidget* bevel = QtWidget(dialog->FindComponent<TBevel>("Bevel1"));
    QImage image(bevel->size(), QImage::Format_RGB32);
    image.fill(Qt::green);
    bevel->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(image.pixel(10, 0), ToQColor(clBtnShadow).rgb());
    EXPECT_EQ(image.pixel(10, 1), ToQColor(clBtnHighlight).rgb());
    EXPECT_EQ(image.pixel(10, 2), QColor(Qt::green).rgb());
    EXPECT_NE(ToQColor(clBtnShadow), ToQColor(clBtnHighlight));
}

}

namespace {

// A paint box under a label, and a lowered panel: the pieces of the two forms that draw themselves.
TFormDescription LayeredDescription()
{
    return {.Name = "Layered", .ClientWidth = 200, .ClientHeight = 120, .Font = FormFont, .Visible = true,
            .Controls = {
                {.Name = "PaintBox1", .Kind = TControlKind::PaintBox, .Left = 0, .Top = 0, .Width = 100, .Height = 100},
                {.Name = "Label1", .Kind = TControlKind::Label, .Left = 10, .Top = 10, .Width = 80, .Height = 12,
                 .Caption = "使用領域", .Font = {.Color = clFuchsia}},
                {.Name = "Panel2", .Kind = TControlKind::Panel, .Left = 120, .Top = 10, .Width = 20, .Height = 20,
                 .Color = clBlue, .BevelInner = bvLowered, .BevelOuter = bvLowered},
            }};
}

class TLayeredForm : public TForm {
public:
    explicit TLayeredForm(TComponent* Owner) : TForm(Owner, LayeredDescription())
    {
        FindComponent<TPaintBox>("PaintBox1")->OnPaint = [this](TObject*) {
            TCanvas* canvas = FindComponent<TPaintBox>("PaintBox1")->Canvas();
            canvas->Brush->Color = clBlue;
            canvas->Pen->Color = clBlue;
            canvas->Rectangle(0, 0, 100, 100);
        };
    }
};

TEST_F(Forms, LabelsAreTransparentOverThePaintBoxAndPanelsShowTheirBevels)
{
    TLayeredForm* form = nullptr;
    Application->CreateForm(form);
    QImage image = QtWidget(form)->grab().toImage();
    const QRgb blue = qRgb(0, 0, 255);
    // Within the label's box, both the paint box and the fuchsia text show.
    int paintBoxPixels = 0;
    int textPixels = 0;
    for (int x = 10; x < 90; ++x)
        for (int y = 10; y < 22; ++y) {
            paintBoxPixels += image.pixel(x, y) == blue;
            textPixels += qRed(image.pixel(x, y)) > 0;
        }
    EXPECT_GT(paintBoxPixels, 400);
    EXPECT_GT(textPixels, 20);
    EXPECT_EQ(image.pixel(60, 60), blue);

    const QRgb shadow = ToQColor(clBtnShadow).rgb();
    const QRgb highlight = ToQColor(clBtnHighlight).rgb();
    EXPECT_EQ(image.pixel(120, 10), shadow);
    EXPECT_EQ(image.pixel(121, 11), shadow);
    EXPECT_EQ(image.pixel(139, 29), highlight);
    EXPECT_EQ(image.pixel(138, 28), highlight);
    EXPECT_EQ(image.pixel(130, 20), blue);
    EXPECT_EQ(image.pixel(150, 60), ToQColor(clBtnFace).rgb());
}

}
