// The Win32 backend in real windows: the order of the events, the modal loop, the outer frame, the
// controls answering the mouse and the keys, and what the windows show.

#include "tests/platform/vcl/FormDriver.h"

#include "platform/vcl/Backend.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TBevel.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TListBox.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPaintBox.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TTabSheet.h"
#include "platform/vcl/win32/Win32Fonts.h"
#include "platform/vcl/win32/Win32Handles.h"
#include "platform/vcl/win32/Win32Widget.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <imm.h>
#include <oleacc.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using win32::TWidget;

namespace {

const std::string Face = "ＭＳ Ｐゴシック";

std::vector<std::string> Log;

// Repeated paints of one window count once: the system may paint as often as it likes.
void LogPaint(const std::string& entry)
{
    if (Log.empty() || Log.back() != entry)
        Log.push_back(entry);
}

// A system colour as the pixels read back give it, 0xRRGGBB.
std::uint32_t Rgb(int SystemColor)
{
    const COLORREF color = GetSysColor(SystemColor);
    return static_cast<std::uint32_t>((color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF));
}

bool Logged(const std::string& entry)
{
    return std::find(Log.begin(), Log.end(), entry) != Log.end();
}

void Later(std::function<void()> action)
{
    ASSERT_TRUE(PostToEventLoop(std::move(action)));
}

TFormDescription MainDescription()
{
    // clang-format off
    return {.Name = "MainForm", .Left = 40, .Top = 30, .Width = 300, .Height = 250,
            .BorderIcons = {biSystemMenu, biMinimize},
            .Font = {.Name = Face, .Charset = SHIFTJIS_CHARSET, .Height = -12}, .Visible = true,
            .Controls = {
                {.Name = "PaintBox1", .Kind = TControlKind::PaintBox, .Left = 8, .Top = 8, .Width = 100, .Height = 100},
                {.Name = "Label1", .Kind = TControlKind::Label, .Left = 20, .Top = 20, .Caption = "使用領域",
                 .AutoSize = true, .Font = {.Color = clLime}},
                {.Name = "ListBox1", .Kind = TControlKind::ListBox, .Left = 120, .Top = 8, .Width = 60, .Height = 120,
                 .Font = {.Height = -19, .Color = clNavy, .Style = TFontStyles{fsBold}}, .TabOrder = 0,
                 .ItemHeight = 19, .MultiSelect = true},
            }};
    // clang-format on
}

TFormDescription DialogDescription()
{
    // clang-format off
    return {.Name = "Dialog", .ClientWidth = 401, .ClientHeight = 333, .BorderStyle = bsDialog,
            .BorderIcons = {biSystemMenu}, .Position = poScreenCenter,
            .Font = {.Name = Face, .Charset = SHIFTJIS_CHARSET, .Height = -12},
            .Controls = {
                {.Name = "Panel1", .Kind = TControlKind::Panel, .Top = 292, .Width = 401, .Height = 41,
                 .Align = alBottom, .BevelOuter = bvNone, .TabOrder = 0},
                {.Name = "Button1", .Kind = TControlKind::Button, .Parent = "Panel1", .Left = 304, .Top = 8,
                 .Width = 75, .Height = 25, .Caption = "戻る", .TabOrder = 0},
                {.Name = "PageControl1", .Kind = TControlKind::PageControl, .Width = 401, .Height = 292,
                 .Align = alClient, .TabOrder = 1, .ActivePage = "TabSheet3"},
                {.Name = "TabSheet1", .Kind = TControlKind::TabSheet, .Parent = "PageControl1", .Caption = "一"},
                {.Name = "TabSheet2", .Kind = TControlKind::TabSheet, .Parent = "PageControl1", .Caption = "二"},
                {.Name = "TabSheet3", .Kind = TControlKind::TabSheet, .Parent = "PageControl1", .Caption = "三"},
                {.Name = "PaintBox1", .Kind = TControlKind::PaintBox, .Parent = "TabSheet3", .Left = 10, .Top = 10,
                 .Width = 60, .Height = 40},
                {.Name = "Bevel1", .Kind = TControlKind::Bevel, .Parent = "TabSheet3", .Left = 10, .Top = 60,
                 .Width = 200, .Height = 2, .Shape = bsTopLine},
                {.Name = "Panel2", .Kind = TControlKind::Panel, .Parent = "TabSheet3", .Left = 10, .Top = 80,
                 .Width = 50, .Height = 20, .BevelInner = bvNone, .BevelOuter = bvLowered},
            }};
    // clang-format on
}

class TDialogForm : public TForm {
public:
    explicit TDialogForm(TComponent* Owner) : TForm(Owner, DialogDescription())
    {
        OnActivate = [](TObject*) { Log.push_back("activate dialog"); };
        FindComponent<TPaintBox>("PaintBox1")->OnPaint = [this](TObject*) {
            LogPaint("paint dialog");
            if (WhenPainted)
                Later([this] { std::exchange(WhenPainted, nullptr)(this); });
        };
        FindComponent<TButton>("Button1")->OnClick = [this](TObject*) {
            Log.push_back("button");
            Close();
        };
    }

    // What the user does in the dialog once it has been painted.
    std::function<void(TDialogForm*)> WhenPainted;
};

TDialogForm* Dialog = nullptr;

class TMainForm : public TForm {
public:
    explicit TMainForm(TComponent* Owner) : TForm(Owner, MainDescription())
    {
        OnCreate = [this](TObject*) {
            Log.push_back(Visible() ? "create (shown)" : "create");
            for (const char* drive : {"A:", "C:", "D:"})
                FindComponent<TListBox>("ListBox1")->Items()->Add(drive);
        };
        OnActivate = [](TObject*) { Log.push_back("activate main"); };
        FindComponent<TPaintBox>("PaintBox1")->OnPaint = [this](TObject*) {
            LogPaint("paint main");
            TCanvas* canvas = FindComponent<TPaintBox>("PaintBox1")->Canvas();
            canvas->Pen->Color = clBlack;
            canvas->Brush->Color = clBlue;
            canvas->Rectangle(0, 0, 50, 30);
            canvas->Brush->Color = clFuchsia;
            canvas->Rectangle(49, 0, 100, 30);
        };
        FindComponent<TListBox>("ListBox1")->OnClick = [this](TObject*) {
            Log.push_back("click " + std::to_string(FindComponent<TListBox>("ListBox1")->ItemIndex()));
            if (OpenDialog)
                Log.push_back("modal result " + std::to_string(Dialog->ShowModal()));
        };
    }

    bool OpenDialog = false;
};

class Win32Windows : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application->SetFontSubstitutes(Face, {"IPAPGothic"});
        Application->SetDefaultFont(Face, 12);
        Application->Initialize();
        Application->SetExceptionPresenter(
            [this](const std::string& title, const std::string& message) { Shown.emplace_back(title, message); });
        Log.clear();
        Dialog = nullptr;
        Application->CreateForm(Main);
        Application->CreateForm(Dialog);
        List = Main->FindComponent<TListBox>("ListBox1");
    }

    void TearDown() override
    {
        Application->ReleaseForms();
        Application->SetExceptionPresenter({});
        Dialog = nullptr;
    }

    static RECT Outer(TForm* Form)
    {
        RECT outer{};
        GetWindowRect(WindowOf(Form), &outer);
        return outer;
    }

    static RECT Frame(TForm* Form)
    {
        RECT frame{0, 0, 0, 0};
        HWND window = WindowOf(Form);
        AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
        return frame;
    }

    TMainForm* Main = nullptr;
    TListBox* List = nullptr;
    std::vector<std::pair<std::string, std::string>> Shown;
};

TEST_F(Win32Windows, CreateThenShowThenActivateThenPaint)
{
    EXPECT_EQ(Log, (std::vector<std::string>{"create", "activate main"}));
    EXPECT_TRUE(IsWindowVisible(WindowOf(Main)));
    EXPECT_FALSE(Dialog->Visible());
    ASSERT_TRUE(formdriver::RunUntil([] { return Logged("paint main"); }));
    EXPECT_EQ(Log, (std::vector<std::string>{"create", "activate main", "paint main"}));
    EXPECT_TRUE(Shown.empty());
}

// Each way of leaving the dialog: its button clicked or given Return, keypad Enter or Space, Close in code,
// the close box of the title bar.
TEST_F(Win32Windows, EveryModalShowActivatesTheDialogOnceAndTheMainFormAgain)
{
    ASSERT_TRUE(formdriver::RunUntil([] { return Logged("paint main"); }));
    const std::vector<std::pair<std::string, std::function<void(TDialogForm*)>>> ways = {
        {"button", [](TDialogForm* d) { d->FindComponent<TButton>("Button1")->Click(); }},
        {"Return",
         [](TDialogForm* d) { formdriver::PressKey(d->FindComponent<TButton>("Button1"), formdriver::TKey::Return); }},
        {"Enter",
         [](TDialogForm* d) { formdriver::PressKey(d->FindComponent<TButton>("Button1"), formdriver::TKey::Enter); }},
        {"Space",
         [](TDialogForm* d) { formdriver::PressKey(d->FindComponent<TButton>("Button1"), formdriver::TKey::Space); }},
        {"Close", [](TDialogForm* d) { d->Close(); }},
        {"close box", [](TDialogForm* d) { PostMessageW(WindowOf(d), WM_CLOSE, 0, 0); }},
    };
    for (const auto& [way, close] : ways) {
        SCOPED_TRACE(way);
        Log.clear();
        bool ownerDisabled = false;
        Dialog->WhenPainted = [&, close](TDialogForm* d) {
            ownerDisabled = !IsWindowEnabled(WindowOf(Main));
            close(d);
        };
        EXPECT_EQ(Dialog->ShowModal(), mrCancel);
        std::erase(Log, "button");
        EXPECT_EQ(Log, (std::vector<std::string>{"activate dialog", "paint dialog", "activate main"}));
        EXPECT_TRUE(ownerDisabled);
        EXPECT_TRUE(IsWindowEnabled(WindowOf(Main)));
        EXPECT_FALSE(Dialog->Visible());
        EXPECT_EQ(Application->ActiveForm(), Main);
        EXPECT_EQ(Application->ModalForm(), nullptr);
        EXPECT_EQ(GetActiveWindow(), WindowOf(Main));
    }
    EXPECT_TRUE(Shown.empty());
}

// However the dialog was left while its tab strip had the focus (Alt+F4, the close box or the system
// menu's Close, a close request), it opens again with its first control, the button, focused, so that
// Return closes it as it does at the first show.
TEST_F(Win32Windows, TheDialogOpensAgainWithItsButtonFocusedAfterClosingFromTheTabs)
{
    ASSERT_TRUE(formdriver::RunUntil([] { return Logged("paint main"); }));
    auto* button = Dialog->FindComponent<TButton>("Button1");
    auto* pages = Dialog->FindComponent<TPageControl>("PageControl1");
    const std::vector<std::pair<std::string, std::function<void(HWND)>>> ways = {
        {"Alt+F4",
         [](HWND focus) {
             // As the keyboard sends it: F4 with Alt held, to the focused control.
             const LPARAM down = 1 | (static_cast<LPARAM>(MapVirtualKeyW(VK_F4, MAPVK_VK_TO_VSC)) << 16) | (1L << 29);
             SendMessageW(focus, WM_SYSKEYDOWN, VK_F4, down);
         }},
        {"close box or system menu",
         [](HWND focus) { PostMessageW(GetAncestor(focus, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"close request", [](HWND focus) { PostMessageW(GetAncestor(focus, GA_ROOT), WM_CLOSE, 0, 0); }},
    };
    for (const auto& [way, close] : ways) {
        SCOPED_TRACE(way);
        HWND focusBeforeClosing = nullptr;
        Dialog->WhenPainted = [&, close](TDialogForm*) {
            SetFocus(WindowOf(pages));
            focusBeforeClosing = GetFocus();
            close(focusBeforeClosing);
        };
        EXPECT_EQ(Dialog->ShowModal(), mrCancel);
        EXPECT_EQ(focusBeforeClosing, WindowOf(pages));
        EXPECT_FALSE(Dialog->Visible());

        Log.clear();
        HWND focusAtOpening = nullptr;
        Dialog->WhenPainted = [&](TDialogForm* d) {
            focusAtOpening = GetFocus();
            formdriver::PressKeyOnFocus(d, formdriver::TKey::Return);
            if (d->Visible())
                d->Close();
        };
        EXPECT_EQ(Dialog->ShowModal(), mrCancel);
        EXPECT_EQ(focusAtOpening, WindowOf(button));
        EXPECT_TRUE(Logged("button")) << "Return on the reopened dialog";
    }
    EXPECT_TRUE(Shown.empty());
}

TEST_F(Win32Windows, EscapeOnTheDialogsButtonDoesNothing)
{
    Dialog->WhenPainted = [](TDialogForm* d) {
        formdriver::PressKey(d->FindComponent<TButton>("Button1"), formdriver::TKey::Escape);
        Later([d] {
            Log.push_back(d->Visible() ? "still shown" : "gone");
            d->Close();
        });
    };
    EXPECT_EQ(Dialog->ShowModal(), mrCancel);
    EXPECT_TRUE(Logged("still shown"));
    EXPECT_FALSE(Logged("button"));
}

TEST_F(Win32Windows, RunDispatchesClicksAndModalDialogsUntilTheMainFormCloses)
{
    Main->OpenDialog = true;
    Dialog->WhenPainted = [](TDialogForm* d) {
        d->Close();
        // Back in the main form, the user closes it with its close box.
        Later([] { PostMessageW(WindowOf(Application->MainForm()), WM_CLOSE, 0, 0); });
    };
    Later([this] {
        formdriver::RunUntil([] { return Logged("paint main"); });
        formdriver::ClickListRow(List, 1);
    });
    Application->Run();
    std::erase(Log, "paint main");
    EXPECT_EQ(Log, (std::vector<std::string>{"create", "activate main", "click 1", "activate dialog", "paint dialog",
                                             "activate main", "modal result 2"}));
    EXPECT_FALSE(Main->Visible());
    EXPECT_TRUE(Shown.empty());
}

TEST_F(Win32Windows, SizesAreTheOuterFrameAndTheDialogIsCentredByIt)
{
    // The description's outer size, and the client sizes inside the frame the system works out.
    const RECT main = Outer(Main);
    EXPECT_EQ(main.left, 40);
    EXPECT_EQ(main.top, 30);
    EXPECT_EQ(Main->Width(), 300);
    EXPECT_EQ(Main->Height(), 250);
    const RECT frame = Frame(Main);
    EXPECT_EQ(Main->ClientWidth(), 300 - (frame.right - frame.left));
    EXPECT_EQ(Main->ClientHeight(), 250 - (frame.bottom - frame.top));

    Main->SetWidth(845);
    Main->SetHeight(450);
    Main->SetLeft(201);
    Main->SetTop(167);
    EXPECT_EQ(Outer(Main).left, 201);
    EXPECT_EQ(Outer(Main).top, 167);
    EXPECT_EQ(Outer(Main).right - Outer(Main).left, 845);
    EXPECT_EQ(Outer(Main).bottom - Outer(Main).top, 450);

    const RECT dialogFrame = Frame(Dialog);
    EXPECT_EQ(Dialog->ClientWidth(), 401);
    EXPECT_EQ(Dialog->ClientHeight(), 333);
    EXPECT_EQ(Dialog->Width(), 401 + dialogFrame.right - dialogFrame.left);
    EXPECT_EQ(Dialog->Height(), 333 + dialogFrame.bottom - dialogFrame.top);

    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT placed{};
    Dialog->WhenPainted = [&](TDialogForm* d) {
        placed = Outer(d);
        d->Close();
    };
    Dialog->ShowModal();
    EXPECT_EQ(placed.left, work.left + (work.right - work.left - Dialog->Width()) / 2);
    EXPECT_EQ(placed.top, work.top + (work.bottom - work.top - Dialog->Height()) / 2);
    // The aligned panel and page control share the client area.
    EXPECT_EQ(Dialog->FindComponent<TPanel>("Panel1")->Top(), 292);
    EXPECT_EQ(Dialog->FindComponent<TPageControl>("PageControl1")->Height(), 292);
}

// Where the system scales the program, the frame is still kept inside the monitor's work area: moved
// back just enough from its right or bottom edge, never past its top-left.
TEST_F(Win32Windows, AFramePastTheWorkAreaMovesBackJustEnough)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(WindowOf(Main), MONITOR_DEFAULTTOPRIMARY), &monitor));
    const RECT work = monitor.rcWork;
    Main->SetLeft(work.right - 100);
    Main->SetTop(work.bottom - 50);
    EXPECT_EQ(Outer(Main).left, work.right - 300);
    EXPECT_EQ(Outer(Main).top, work.bottom - 250);
    Main->SetLeft(work.left - 500);
    Main->SetTop(work.top - 500);
    EXPECT_EQ(Outer(Main).left, work.left);
    EXPECT_EQ(Outer(Main).top, work.top);
    Main->SetLeft(201);
    Main->SetTop(167);
    EXPECT_EQ(Outer(Main).left, 201) << "a frame inside the work area stays where it is put";
    EXPECT_EQ(Outer(Main).top, 167);
}

// The user cannot make the window smaller than its minimum client size; the code still can.
TEST_F(Win32Windows, TheMinimumClientSizeHoldsForTheUserNotForTheCode)
{
    const RECT frame = Frame(Main);
    Main->SetMinClientSize(280, 200);
    Main->SetWidth(200);
    Main->SetHeight(150);
    EXPECT_EQ(Main->Width(), 200);
    EXPECT_EQ(Main->Height(), 150);
    Main->SetWidth(400);
    Main->SetHeight(350);
    MINMAXINFO limits{};
    SendMessageW(WindowOf(Main), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, 280 + frame.right - frame.left);
    EXPECT_EQ(limits.ptMinTrackSize.y, 200 + frame.bottom - frame.top);
}

std::vector<int> WidthsTaken;

LRESULT CALLBACK RecordWidths(int Code, WPARAM WParam, LPARAM LParam)
{
    const auto* message = reinterpret_cast<const CWPRETSTRUCT*>(LParam);
    if (Code == HC_ACTION && message->message == WM_WINDOWPOSCHANGED) {
        const auto* position = reinterpret_cast<const WINDOWPOS*>(message->lParam);
        if (!(position->flags & SWP_NOSIZE) && (WidthsTaken.empty() || WidthsTaken.back() != position->cx))
            WidthsTaken.push_back(position->cx);
    }
    return CallNextHookEx(nullptr, Code, WParam, LParam);
}

// The activation narrows the window and widens it again, as the main window's does; the window goes
// from the width it had to the last one asked for, with the handler's reads agreeing with its writes.
TEST_F(Win32Windows, AnActivationsPlacementReachesTheWindowOnceWhenItsHandlerReturns)
{
    int widthRead = 0;
    int clientWidthRead = 0;
    Main->OnActivate = [&](TObject*) {
        Main->SetWidth(450);
        widthRead = Main->Width();
        Main->SetWidth(widthRead + 395);
        Main->SetLeft(201);
        clientWidthRead = Main->ClientWidth();
    };
    Dialog->WhenPainted = [](TDialogForm* d) { d->Close(); };
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROCRET, RecordWidths, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    WidthsTaken.clear();
    Dialog->ShowModal();
    const std::vector<int> dialogAndMain = WidthsTaken;
    UnhookWindowsHookEx(hook);

    EXPECT_EQ(widthRead, 450);
    const RECT frame = Frame(Main);
    EXPECT_EQ(clientWidthRead, 845 - (frame.right - frame.left));
    EXPECT_EQ(Outer(Main).left, 201);
    EXPECT_EQ(Outer(Main).right - Outer(Main).left, 845);
    EXPECT_EQ(Main->ClientWidth(), 845 - (frame.right - frame.left));
    // The dialog's own width once, then the main window's last width and never the 450 between.
    EXPECT_EQ(std::count(dialogAndMain.begin(), dialogAndMain.end(), 450), 0);
    EXPECT_EQ(dialogAndMain.back(), 845);
    EXPECT_TRUE(Shown.empty());
}

TEST_F(Win32Windows, ListRowsAreItemHeightHighAndEveryUserChangeIsAClick)
{
    RECT row{};
    for (int i = 0; i < 3; ++i) {
        SendMessageW(WindowOf(List), LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&row));
        EXPECT_EQ(row.bottom - row.top, 19);
    }
    EXPECT_EQ(List->ItemIndex(), -1);
    List->SetFocus();
    EXPECT_TRUE(List->Focused());

    formdriver::ClickListRow(List, 1);
    formdriver::ClickListRow(List, 1);
    formdriver::ClickListRow(List, 2);
    std::erase(Log, "paint main");
    EXPECT_EQ(Log, (std::vector<std::string>{"create", "activate main", "click 1", "click 1", "click 2"}));
    EXPECT_EQ(List->ItemIndex(), 2);
    EXPECT_TRUE(List->Selected(2));
    EXPECT_FALSE(List->Selected(1));

    Log.clear();
    List->SetItemIndex(0);
    EXPECT_TRUE(Log.empty()) << "code's changes raise nothing";
    for (formdriver::TKey key : {formdriver::TKey::Down, formdriver::TKey::Down, formdriver::TKey::Down,
                                 formdriver::TKey::Up, formdriver::TKey::Up, formdriver::TKey::Up})
        formdriver::PressKey(List, key);
    std::erase(Log, "paint main");
    EXPECT_EQ(Log, (std::vector<std::string>{"click 1", "click 2", "click 1", "click 0"}));
}

TEST_F(Win32Windows, TypedCharactersGoToKeyPressWhichCanSwallowThem)
{
    std::vector<char32_t> typed;
    List->OnKeyPress = [&](TObject*, char32_t& key) {
        typed.push_back(key);
        if (key == U'd')
            key = 0;
    };
    List->SetItemIndex(0);
    for (wchar_t letter : {L'c', L'd'})
        PostMessageW(WindowOf(List), WM_CHAR, letter, 1);
    formdriver::ProcessMessages();
    EXPECT_EQ(typed, (std::vector<char32_t>{U'c', U'd'}));
    std::erase(Log, "paint main");
    EXPECT_EQ(Log, (std::vector<std::string>{"create", "activate main", "click 1"}));
    EXPECT_EQ(List->ItemIndex(), 1);
}

// Letters typed into the list go to it as they are, never into a composition: no window of the
// program has the input method's window beside it, even once it has had the focus.
TEST_F(Win32Windows, NoWindowTakesTheInputMethod)
{
    Dialog->Show();
    for (TWinControl* control :
         {static_cast<TWinControl*>(Main), static_cast<TWinControl*>(List), static_cast<TWinControl*>(Dialog)}) {
        HWND window = WindowOf(control);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(ImmGetDefaultIMEWnd(window), nullptr) << control->Name();
    }
}

TEST_F(Win32Windows, ThePageInFrontIsTheDescribedOneFirstAndStaysFromOneShowToTheNext)
{
    auto* pages = Dialog->FindComponent<TPageControl>("PageControl1");
    EXPECT_EQ(pages->ActivePage(), Dialog->FindComponent<TTabSheet>("TabSheet3"));
    // The tabs carry the sheets' captions as they were written.
    std::vector<std::wstring> captions;
    for (int i = 0; i < pages->PageCount(); ++i) {
        wchar_t text[16] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 16;
        SendMessageW(WindowOf(pages), TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        captions.emplace_back(text);
    }
    EXPECT_EQ(captions, (std::vector<std::wstring>{L"一", L"二", L"三"}));
    std::vector<bool> shown;
    Dialog->WhenPainted = [&](TDialogForm* d) {
        for (int i = 0; i < 3; ++i)
            shown.push_back(IsWindowVisible(WindowOf(pages->Pages(i))) != FALSE);
        // The user picks the first tab, as the tab control tells it.
        TabCtrl_SetCurSel(WindowOf(pages), 0);
        NMHDR header{WindowOf(pages), 0, static_cast<UINT>(TCN_SELCHANGE)};
        SendMessageW(GetParent(WindowOf(pages)), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
        d->Close();
    };
    Dialog->ShowModal();
    EXPECT_EQ(shown, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(pages->TabIndex(), 0);
    // The first page holds no paint box: the check runs once the dialog is up.
    shown.clear();
    Later([&] {
        formdriver::RunUntil([] { return Dialog->Visible(); });
        for (int i = 0; i < 3; ++i)
            shown.push_back(IsWindowVisible(WindowOf(pages->Pages(i))) != FALSE);
        Dialog->Close();
    });
    Dialog->ShowModal();
    EXPECT_EQ(shown, (std::vector<bool>{true, false, false}));
}

TEST_F(Win32Windows, PaintBoxLabelBevelAndPanelPixels)
{
    ASSERT_TRUE(formdriver::RunUntil([] { return Logged("paint main"); }));
    const formdriver::TPixels main = formdriver::PaintBoxPixels(Main->FindComponent<TPaintBox>("PaintBox1"));
    ASSERT_EQ(main.Width, 100);
    ASSERT_EQ(main.Height, 100);
    // The blue part ends at the 50th column inside its outline; no anti-aliasing at the edges.
    EXPECT_EQ(main.At(0, 0), 0x000000u);
    EXPECT_EQ(main.At(48, 29), 0x000000u);
    EXPECT_EQ(main.At(48, 40), Rgb(COLOR_BTNFACE)) << "the form's colour under the box";
    EXPECT_EQ(main.At(5, 25), 0x0000FFu);
    EXPECT_EQ(main.At(47, 25), 0x0000FFu);
    EXPECT_EQ(main.At(50, 25), 0xFF00FFu);
    EXPECT_EQ(main.At(98, 28), 0xFF00FFu);
    // The label stands on the paint box, transparent: green text, and the bar shows between its
    // characters, no box of the form's colour around them.
    const formdriver::TPixels form = formdriver::FormPixels(Main);
    int textPixels = 0;
    int barPixels = 0;
    for (int y = 20; y < 20 + 10; ++y)
        for (int x = 20; x < 20 + 40; ++x) {
            const std::uint32_t pixel = form.At(x, y);
            textPixels += pixel != 0x0000FFu && pixel != 0xFF00FFu && pixel != 0x000000u;
            barPixels += pixel == 0x0000FFu;
        }
    EXPECT_GT(textPixels, 0);
    EXPECT_GT(barPixels, 0);

    std::vector<std::uint32_t> bevel;
    std::vector<std::uint32_t> panel;
    Dialog->WhenPainted = [&](TDialogForm* d) {
        HWND sheet = WindowOf(d->FindComponent<TTabSheet>("TabSheet3"));
        UpdateWindow(sheet);
        HDC dc = GetDC(sheet);
        bevel = {GetPixel(dc, 100, 60), GetPixel(dc, 100, 61)};
        ReleaseDC(sheet, dc);
        HWND frame = WindowOf(d->FindComponent<TPanel>("Panel2"));
        UpdateWindow(frame);
        dc = GetDC(frame);
        panel = {GetPixel(dc, 10, 0), GetPixel(dc, 0, 10), GetPixel(dc, 10, 19), GetPixel(dc, 49, 10)};
        ReleaseDC(frame, dc);
        d->Close();
    };
    Dialog->ShowModal();
    const COLORREF shadowRef = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF highlightRef = GetSysColor(COLOR_BTNHIGHLIGHT);
    EXPECT_EQ(bevel, (std::vector<std::uint32_t>{shadowRef, highlightRef}));
    EXPECT_EQ(panel, (std::vector<std::uint32_t>{shadowRef, shadowRef, highlightRef, highlightRef}));
}

TEST_F(Win32Windows, WhatEscapesAHandlerIsShownOnceAndAPaintsFailureAfterThePaint)
{
    List->OnClick = [](TObject*) { throw Exception("broken click"); };
    formdriver::ClickListRow(List, 0);
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].second, "broken click");
    EXPECT_FALSE(Shown[0].first.empty());
    EXPECT_EQ(Shown[0].first.find(".exe"), std::string::npos) << Shown[0].first;

    Shown.clear();
    int paints = 0;
    Main->FindComponent<TPaintBox>("PaintBox1")->OnPaint = [&](TObject*) {
        ++paints;
        throw std::runtime_error("not an Exception");
    };
    Main->FindComponent<TPaintBox>("PaintBox1")->Invalidate();
    ASSERT_TRUE(formdriver::RunUntil([&] { return !Shown.empty(); }));
    EXPECT_GE(paints, 1);
    EXPECT_EQ(Shown[0].second, "");
}

TEST_F(Win32Windows, TabMovesTheFocusThroughTheControlsInTheirTabOrder)
{
    std::vector<std::string> focused;
    Dialog->WhenPainted = [&](TDialogForm* d) {
        auto name = [] {
            TWidget* widget = TWidget::FromWindow(GetFocus());
            return widget && widget->Control() ? widget->Control()->Name() : std::string("none");
        };
        // The first control in the tab order has the focus when the dialog opens.
        focused.push_back(name());
        for (int i = 0; i < 2; ++i) {
            PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 1);
            formdriver::ProcessMessages();
            focused.push_back(name());
        }
        d->Close();
    };
    Dialog->ShowModal();
    EXPECT_EQ(focused, (std::vector<std::string>{"Button1", "PageControl1", "Button1"}));
}

TEST_F(Win32Windows, ControlsTakeTheFormsFaceAtTheCharacterHeightInPixels)
{
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(WindowOf(List), WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    SelectObject(dc, previous);
    DeleteDC(dc);
    // -19: the characters are 19 pixels high, within the pixel that the rasteriser's rounding of the
    // leading may take, and the cell is higher by the leading; a cell height would make it 19.
    EXPECT_NEAR(metrics.tmHeight - metrics.tmInternalLeading, 19, 1);
    EXPECT_GT(metrics.tmHeight, 19);
    EXPECT_EQ(metrics.tmCharSet, 128) << "Shift JIS";
    EXPECT_GE(metrics.tmWeight, FW_BOLD);
    const std::wstring name(face);
    EXPECT_TRUE(name == L"ＭＳ Ｐゴシック" || name == L"IPAPGothic") << "a proportional Gothic, not a fallback face";
}

TEST_F(Win32Windows, TheListsHintSpeaksOfTheItemUnderTheMouse)
{
    List->SetHint("クリックすると詳細表示します", true);
    List->OnItemHint = [this](TObject* sender, int index, std::string& hint) {
        EXPECT_EQ(sender, List);
        hint += " " + List->Items()->Strings(index);
    };
    RECT row{};
    SendMessageW(WindowOf(List), LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
    POINT over{(row.left + row.right) / 2, (row.top + row.bottom) / 2};
    POINT below{over.x, List->Height() - 8};
    ClientToScreen(WindowOf(List), &over);
    ClientToScreen(WindowOf(List), &below);
    TWidget* widget = ToWin32(List->Widget());
    SetCursorPos(over.x, over.y);
    EXPECT_EQ(widget->HintText(), "クリックすると詳細表示します C:");
    SetCursorPos(below.x, below.y);
    EXPECT_EQ(widget->HintText(), "クリックすると詳細表示します");
}

// The hint of a row shows below the pointer, over the next rows; a click there, with the system's
// own mouse input, is the list's and chooses the row under it.
TEST_F(Win32Windows, AClickOnARowUnderTheShownHintReachesTheList)
{
    ASSERT_TRUE(formdriver::RunUntil([] { return Logged("paint main"); }));
    List->SetHint("クリックすると詳細表示します", true);
    HWND list = WindowOf(List);
    RECT first{};
    SendMessageW(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    POINT over{(first.left + first.right) / 2, (first.top + first.bottom) / 2};
    ClientToScreen(list, &over);
    SetCursorPos(over.x, over.y);
    // The first move over the list makes the tip; then it shows, as it does once the mouse rests.
    SendMessageW(list, WM_MOUSEMOVE, 0, MAKELPARAM((first.left + first.right) / 2, (first.top + first.bottom) / 2));
    HWND tip = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM found) {
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            if (std::wstring(name) == TOOLTIPS_CLASSW)
                *reinterpret_cast<HWND*>(found) = window;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&tip));
    ASSERT_NE(tip, nullptr);
    SendMessageW(tip, TTM_POPUP, 0, 0);
    ASSERT_TRUE(formdriver::RunUntil([tip] { return IsWindowVisible(tip) != FALSE; })) << "the hint never showed";

    // A point of the tip over another row of the list.
    RECT shown{};
    GetWindowRect(tip, &shown);
    RECT client{};
    GetClientRect(list, &client);
    std::optional<std::pair<POINT, int>> target;
    for (int row = 1; row < static_cast<int>(List->Items()->Count()) && !target; ++row) {
        RECT rect{};
        SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
        POINT point{(rect.left + std::min(rect.right, client.right)) / 2, (rect.top + rect.bottom) / 2};
        POINT screen = point;
        ClientToScreen(list, &screen);
        if (PtInRect(&shown, screen))
            target = std::pair{screen, row};
    }
    ASSERT_TRUE(target) << "the hint covers no other row: at " << shown.left << "," << shown.top;
    Log.clear();
    const auto [point, row] = *target;
    INPUT input[3]{};
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    for (INPUT& event : input) {
        event.type = INPUT_MOUSE;
        event.mi.dx = static_cast<LONG>((point.x * 65536 + screenWidth / 2) / screenWidth);
        event.mi.dy = static_cast<LONG>((point.y * 65536 + screenHeight / 2) / screenHeight);
        event.mi.dwFlags = MOUSEEVENTF_ABSOLUTE;
    }
    input[0].mi.dwFlags |= MOUSEEVENTF_MOVE;
    input[1].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
    input[2].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
    // The system's own input, so that the system finds the window under the pointer.
    ASSERT_EQ(SendInput(3, input, sizeof(INPUT)), 3u);
    const std::string clicked = "click " + std::to_string(row);
    EXPECT_TRUE(formdriver::RunUntil([&] { return Logged(clicked); })) << "the list saw no click on row " << row;
    EXPECT_EQ(List->ItemIndex(), row);
}

// The current row deleted and no row current since (the drive of the open dialog went): the list's
// focus rectangle stays on the row that took its place, and Return there opens that row.
TEST_F(Win32Windows, ReturnOnTheFocusRectangleAfterTheCurrentRowWentChoosesThatRow)
{
    ASSERT_TRUE(formdriver::RunUntil([] { return Logged("paint main"); }));
    std::vector<int> pressed;
    List->OnKeyPress = [&](TObject*, char32_t& key) {
        if (key == U'\r')
            pressed.push_back(List->ItemIndex());
    };
    List->SetFocus();
    List->SetItemIndex(1);
    List->Items()->Delete(1);
    List->SetItemIndex(-1);
    ASSERT_EQ(List->ItemIndex(), -1);
    ASSERT_EQ(SendMessageW(WindowOf(List), LB_GETCARETINDEX, 0, 0), 1) << "the focus rectangle on the next row";
    formdriver::PressKey(List, formdriver::TKey::Return);
    EXPECT_EQ(pressed, std::vector<int>{1});
    EXPECT_EQ(List->ItemIndex(), 1);
    EXPECT_TRUE(List->Selected(1));
    // A row current already stays the one Return opens.
    formdriver::PressKey(List, formdriver::TKey::Up);
    formdriver::PressKey(List, formdriver::TKey::Return);
    EXPECT_EQ(pressed, (std::vector<int>{1, 0}));
}

// The vertical scroll bar takes none of the room the form gave the items: while it shows, the list's
// window is wider by the bar the system draws, and as wide as it was given again once it goes. The
// list's box, as the form reads it, stays the one it was given.
TEST_F(Win32Windows, TheScrollBarTakesNoRoomFromTheItems)
{
    HWND list = WindowOf(List);
    RECT client{};
    GetClientRect(list, &client);
    const LONG itemsRoom = client.right;
    const int given = List->Width();
    const auto barWidth = [list] {
        SCROLLBARINFO bar{};
        bar.cbSize = sizeof(bar);
        if (!GetScrollBarInfo(list, OBJID_VSCROLL, &bar) || (bar.rgstate[0] & STATE_SYSTEM_INVISIBLE))
            return 0L;
        return bar.rcScrollBar.right - bar.rcScrollBar.left;
    };
    const struct {
        int Items;
        bool Bar;
    } cases[] = {{3, false}, {12, true}, {26, true}, {4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Items);
        List->Items()->Clear();
        for (int i = 0; i < c.Items; ++i)
            List->Items()->Add(std::string(1, static_cast<char>('A' + i)) + ":");
        const LONG bar = barWidth();
        EXPECT_EQ(bar > 0, c.Bar);
        GetClientRect(list, &client);
        EXPECT_EQ(client.right, itemsRoom) << "the items' room";
        RECT box{};
        GetWindowRect(list, &box);
        EXPECT_EQ(box.right - box.left, given + bar);
        EXPECT_EQ(List->Width(), given);
    }
    // Moved or given another width with the bar showing, the list keeps the bar beside its items.
    List->Items()->Clear();
    for (int i = 0; i < 12; ++i)
        List->Items()->Add("X:");
    const auto windowWidth = [list] {
        RECT box{};
        GetWindowRect(list, &box);
        return box.right - box.left;
    };
    List->SetLeft(List->Left() + 5);
    EXPECT_EQ(windowWidth(), given + barWidth());
    List->SetWidth(given + 10);
    EXPECT_EQ(windowWidth(), given + 10 + barWidth());
    GetClientRect(list, &client);
    EXPECT_EQ(client.right, itemsRoom + 10);
    EXPECT_EQ(List->Width(), given + 10);
}

// A label running past the edge of its form shows what fits with an ellipsis: pixel for pixel what a
// label showing that shorter text whole shows; its caption stays whole.
TEST_F(Win32Windows, ALabelCutAtItsFormsEdgeEndsInAnEllipsis)
{
    RECT client{};
    GetClientRect(WindowOf(Main), &client);
    const std::string caption = "ボリュームラベルの長いドライブＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳ";
    auto* cut = new TLabel(Main, Main);
    cut->SetAutoSize(true);
    cut->SetCaption(caption);
    cut->SetBounds(client.right - 90, 150, 10, 12);
    const int room = client.right - cut->Left();
    ASSERT_GT(cut->Width(), room) << "the caption runs past the edge";

    std::wstring fittedWide(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, caption.data(),
                                                                         static_cast<int>(caption.size()), nullptr, 0)),
                            L'\0');
    MultiByteToWideChar(CP_UTF8, 0, caption.data(), static_cast<int>(caption.size()), fittedWide.data(),
                        static_cast<int>(fittedWide.size()));
    fittedWide = win32::FittedText(*cut->Font(), fittedWide, room);
    ASSERT_EQ(fittedWide.back(), L'\u2026');
    std::string fitted(
        static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, fittedWide.data(), static_cast<int>(fittedWide.size()),
                                                     nullptr, 0, nullptr, nullptr)),
        '\0');
    WideCharToMultiByte(CP_UTF8, 0, fittedWide.data(), static_cast<int>(fittedWide.size()), fitted.data(),
                        static_cast<int>(fitted.size()), nullptr, nullptr);
    auto* whole = new TLabel(Main, Main);
    whole->SetAutoSize(true);
    whole->SetCaption(fitted);
    whole->SetBounds(cut->Left(), 180, 10, 12);
    ASSERT_LE(whole->Width(), room) << "the fitted text fits whole";

    const formdriver::TPixels pixels = formdriver::FormPixels(Main);
    int differing = 0;
    int drawn = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = cut->Left(); x < pixels.Width; ++x) {
            differing += pixels.At(x, 150 + y) != pixels.At(x, 180 + y);
            drawn += pixels.At(x, 180 + y) != pixels.At(x, 175);
        }
    EXPECT_GT(drawn, 0) << "the labels' text";
    EXPECT_EQ(differing, 0) << "pixels where the cut label is not the fitted text";
    EXPECT_EQ(cut->Caption(), caption);
}

// The windows the thread makes while an action runs, by class, with the style each was made with.
std::vector<std::pair<std::wstring, DWORD>> WindowsMadeBy(const std::function<void()>& Action)
{
    static std::vector<std::pair<std::wstring, DWORD>>* made = nullptr;
    std::vector<std::pair<std::wstring, DWORD>> windows;
    made = &windows;
    HHOOK hook = SetWindowsHookExW(
        WH_CBT,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (code == HCBT_CREATEWND && made) {
                wchar_t name[64] = {};
                GetClassNameW(reinterpret_cast<HWND>(wParam), name, 64);
                made->emplace_back(name, static_cast<DWORD>(reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs->style));
            }
            return CallNextHookEx(nullptr, code, wParam, lParam);
        },
        nullptr, GetCurrentThreadId());
    Action();
    UnhookWindowsHookEx(hook);
    made = nullptr;
    return windows;
}

std::wstring TextOf(HWND Window)
{
    wchar_t text[256] = {};
    GetWindowTextW(Window, text, 256);
    return text;
}

// The hidden dialog has no window until it is shown; what was set on it and its controls meanwhile,
// read back from the widgets without making a window, is what the windows carry once shown.
TEST_F(Win32Windows, AHiddenFormMakesItsWindowsWhenShownWithEverythingSetBefore)
{
    std::vector<TControl*> controls{Dialog};
    for (const char* name : {"Panel1", "Button1", "PageControl1", "TabSheet1", "TabSheet2", "TabSheet3", "Panel2"})
        controls.push_back(Dialog->FindComponent<TControl>(name));
    for (TControl* control : controls)
        EXPECT_EQ(ToWin32(control->Widget())->Window(), nullptr) << control->Name();

    auto* button = Dialog->FindComponent<TButton>("Button1");
    auto* pages = Dialog->FindComponent<TPageControl>("PageControl1");
    auto* frame = Dialog->FindComponent<TPanel>("Panel2");
    auto* list = new TListBox(Dialog, Dialog->FindComponent<TTabSheet>("TabSheet2"));
    Dialog->SetCaption("詳細");
    Dialog->SetClientWidth(420);
    button->SetCaption("閉じる");
    button->SetBounds(300, 6, 80, 27);
    frame->SetVisible(false);
    Dialog->FindComponent<TTabSheet>("TabSheet1")->SetCaption("壱");
    pages->SetActivePage(Dialog->FindComponent<TTabSheet>("TabSheet2"));
    list->SetBounds(5, 5, 60, 90);
    list->SetMultiSelect(true);
    for (const char* drive : {"C:", "D:", "E:", "F:"})
        list->Items()->Add(drive);
    list->Items()->Delete(0);
    list->SetItemIndex(2);
    list->Items()->Insert(0, "B:");
    list->SetHint("ヒント", true);

    EXPECT_EQ(Dialog->ClientWidth(), 420);
    EXPECT_EQ(pages->TabIndex(), 1);
    EXPECT_EQ(list->ItemIndex(), 3);
    EXPECT_TRUE(list->Selected(3));
    EXPECT_FALSE(list->Selected(2));
    EXPECT_FALSE(Dialog->Visible());
    for (TControl* control : {static_cast<TControl*>(Dialog), static_cast<TControl*>(list)})
        EXPECT_EQ(ToWin32(control->Widget())->Window(), nullptr) << control->Name() << ": asked, not shown";

    const auto made = WindowsMadeBy([&] { Dialog->Show(); });
    const auto lists = std::count_if(made.begin(), made.end(),
                                     [](const auto& w) { return _wcsicmp(w.first.c_str(), L"ListBox") == 0; });
    EXPECT_EQ(lists, 1);
    for (const auto& [name, style] : made) {
        if (_wcsicmp(name.c_str(), L"ListBox") == 0) {
            EXPECT_TRUE(style & LBS_EXTENDEDSEL) << "made with its final style";
        }
    }
    for (TControl* control : controls)
        EXPECT_NE(ToWin32(control->Widget())->Window(), nullptr) << control->Name();

    EXPECT_EQ(TextOf(WindowOf(Dialog)), L"詳細");
    RECT client{};
    GetClientRect(WindowOf(Dialog), &client);
    EXPECT_EQ(client.right, 420);
    EXPECT_EQ(TextOf(WindowOf(button)), L"閉じる");
    RECT box{};
    GetWindowRect(WindowOf(button), &box);
    MapWindowPoints(nullptr, GetParent(WindowOf(button)), reinterpret_cast<POINT*>(&box), 2);
    EXPECT_EQ((std::vector<LONG>{box.left, box.top, box.right - box.left, box.bottom - box.top}),
              (std::vector<LONG>{300, 6, 80, 27}));
    EXPECT_FALSE(IsWindowVisible(WindowOf(frame)));
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(WindowOf(button), WM_GETFONT, 0, 0)),
              win32::FontHandle(*button->Font()));
    EXPECT_EQ(TabCtrl_GetCurSel(WindowOf(pages)), 1);
    EXPECT_EQ(TabCtrl_GetItemCount(WindowOf(pages)), 3);
    wchar_t tab[16] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = tab;
    item.cchTextMax = 16;
    SendMessageW(WindowOf(pages), TCM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(std::wstring(tab), L"壱");
    std::vector<bool> shown;
    for (int i = 0; i < pages->PageCount(); ++i)
        shown.push_back(IsWindowVisible(WindowOf(pages->Pages(i))) != FALSE);
    EXPECT_EQ(shown, (std::vector<bool>{false, true, false}));
    HWND listWindow = WindowOf(list);
    EXPECT_TRUE(GetWindowLongPtrW(listWindow, GWL_STYLE) & LBS_EXTENDEDSEL);
    EXPECT_EQ(SendMessageW(listWindow, LB_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(SendMessageW(listWindow, LB_GETSEL, 3, 0), 1);
    EXPECT_EQ(SendMessageW(listWindow, LB_GETSELCOUNT, 0, 0), 1);
    EXPECT_EQ(list->ItemIndex(), 3);
    wchar_t first[8] = {};
    SendMessageW(listWindow, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(first));
    EXPECT_EQ(std::wstring(first), L"B:");
    const auto tooltips = [](const auto& windows) {
        return std::count_if(windows.begin(), windows.end(), [](const auto& w) { return w.first == TOOLTIPS_CLASSW; });
    };
    EXPECT_EQ(tooltips(made), 0) << "the list's hint waits for the mouse";
    // The first move over the list makes its tooltip, which then tells the list's hint; later moves
    // make no other.
    HWND tip = nullptr;
    const auto hover = [&] {
        SendMessageW(listWindow, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND window, LPARAM found) {
                wchar_t name[64] = {};
                GetClassNameW(window, name, 64);
                if (std::wstring(name) == TOOLTIPS_CLASSW)
                    *reinterpret_cast<HWND*>(found) = window;
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&tip));
    };
    EXPECT_EQ(tooltips(WindowsMadeBy(hover)), 1);
    EXPECT_EQ(tooltips(WindowsMadeBy(hover)), 0);
    ASSERT_NE(tip, nullptr);
    wchar_t hint[64] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = listWindow;
    tool.uId = reinterpret_cast<UINT_PTR>(listWindow);
    tool.lpszText = hint;
    SendMessageW(tip, TTM_GETTEXTW, 64, reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(std::wstring(hint), L"ヒント");
    Dialog->Hide();
}

// A shown form's widgets are found from their windows, the system controls' too (their procedure is
// ours); a window that is not one of ours, or no longer, finds none.
TEST_F(Win32Windows, EachWindowFindsItsWidgetAndADetachedOneNone)
{
    for (TControl* control : {static_cast<TControl*>(Main), static_cast<TControl*>(List)})
        EXPECT_EQ(TWidget::FromWindow(WindowOf(control)), ToWin32(control->Widget())) << control->Name();
    HWND foreign = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SetWindowLongPtrW(foreign, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(List->Widget()));
    EXPECT_EQ(TWidget::FromWindow(foreign), nullptr);
    DestroyWindow(foreign);
    EXPECT_EQ(TWidget::FromWindow(nullptr), nullptr);

    // The list made again for another style: the old window is gone from the table, the new one found.
    HWND before = WindowOf(List);
    const auto made = WindowsMadeBy([this] { List->SetMultiSelect(false); });
    HWND after = WindowOf(List);
    EXPECT_NE(after, before);
    EXPECT_EQ(TWidget::FromWindow(before), nullptr);
    EXPECT_EQ(TWidget::FromWindow(after), ToWin32(List->Widget()));
    EXPECT_FALSE(GetWindowLongPtrW(after, GWL_STYLE) & LBS_EXTENDEDSEL);
    EXPECT_EQ(SendMessageW(after, LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(std::count_if(made.begin(), made.end(),
                            [](const auto& w) { return _wcsicmp(w.first.c_str(), L"ListBox") == 0; }),
              1);
    // Its own procedure is back on a control's window when the widget lets it go.
    auto* button = new TButton(Main, Main);
    HWND buttonWindow = WindowOf(button);
    EXPECT_EQ(TWidget::FromWindow(buttonWindow), ToWin32(button->Widget()));
    DestroyWindow(buttonWindow);
    EXPECT_EQ(TWidget::FromWindow(buttonWindow), nullptr);
    EXPECT_EQ(ToWin32(button->Widget())->Window(), nullptr);
    delete button;
}

} // namespace

// A start without a screen reader never loads the screen reader's libraries; the first question of
// one loads them, and the answer is the window's object with the label it draws among its children.
TEST_F(Win32Windows, TheScreenReadersLibrariesComeWithTheFirstQuestion)
{
    HWND window = WindowOf(Main);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetModuleHandleW(L"oleacc.dll"), nullptr);
    EXPECT_EQ(GetModuleHandleW(L"oleaut32.dll"), nullptr);

    const LRESULT answer = SendMessageW(window, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT));
    ASSERT_GT(answer, 0);
    const HMODULE oleacc = GetModuleHandleW(L"oleacc.dll");
    ASSERT_NE(oleacc, nullptr);
    EXPECT_NE(GetModuleHandleW(L"oleaut32.dll"), nullptr);

    using ObjectFromResult = HRESULT(WINAPI*)(LRESULT, REFIID, WPARAM, void**);
    const auto objectFrom =
        reinterpret_cast<ObjectFromResult>(reinterpret_cast<void*>(GetProcAddress(oleacc, "ObjectFromLresult")));
    ASSERT_NE(objectFrom, nullptr);
    const IID accessible = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
    IAccessible* object = nullptr;
    ASSERT_EQ(objectFrom(answer, accessible, 0, reinterpret_cast<void**>(&object)), S_OK);
    long children = 0;
    EXPECT_EQ(object->get_accChildCount(&children), S_OK);
    VARIANT last{};
    last.vt = VT_I4;
    last.lVal = children;
    BSTR name = nullptr;
    EXPECT_EQ(object->get_accName(last, &name), S_OK);
    EXPECT_EQ(name ? std::wstring(name) : std::wstring(), L"使用領域");
    using FreeString = void(WINAPI*)(BSTR);
    const auto freeString = reinterpret_cast<FreeString>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"oleaut32.dll"), "SysFreeString")));
    if (name && freeString)
        freeString(name);
    object->Release();
}
