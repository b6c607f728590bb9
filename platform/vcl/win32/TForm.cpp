#include "platform/vcl/TForm.h"

#include "platform/vcl/Exception.h"
#include "platform/vcl/ScreenFit.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/win32/Win32EventLoop.h"
#include "platform/vcl/win32/Win32Handles.h"
#include "platform/vcl/win32/Win32Widget.h"

#include <algorithm>
#include <optional>
#include <vector>

using win32::TWidget;

namespace {

struct TWindowStyles {
    DWORD Style = 0;
    DWORD ExStyle = 0;
};

TWindowStyles StylesFor(TFormBorderStyle Border, const TBorderIcons& Icons)
{
    TWindowStyles styles;
    DWORD icons = 0;
    if (Icons.Contains(biSystemMenu))
        icons |= WS_SYSMENU;
    if (Icons.Contains(biMinimize))
        icons |= WS_MINIMIZEBOX;
    if (Icons.Contains(biMaximize))
        icons |= WS_MAXIMIZEBOX;
    switch (Border) {
    case bsNone:
        styles.Style = WS_POPUP;
        break;
    case bsDialog:
        // A dialog frame has a close box and nothing to minimise or maximise.
        styles.Style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        styles.ExStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
        break;
    case bsSingle:
        styles.Style = WS_OVERLAPPED | WS_CAPTION | icons;
        break;
    case bsSizeable:
        styles.Style = WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME | icons;
        break;
    }
    // The form paints its background around its child windows, never over them.
    styles.Style |= WS_CLIPCHILDREN;
    styles.ExStyle |= WS_EX_CONTROLPARENT;
    return styles;
}

// What the frame adds to the client area on each side, as the system works it out for the styles.
RECT FrameOf(HWND Window)
{
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(Window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(Window, GWL_EXSTYLE)));
    return frame;
}

// While an activation handler runs, what it does to its window's place and size is gathered and
// handed to the system once, when it returns: the user does not see the sizes the handler passes
// through (the main window's activation narrows the window and widens it again).
struct THeldPlacement {
    HWND Window;
    RECT Outer;
};
std::vector<THeldPlacement> HeldPlacements;

THeldPlacement* HeldFor(HWND Window)
{
    auto held = std::find_if(HeldPlacements.rbegin(), HeldPlacements.rend(),
                             [Window](const THeldPlacement& placement) { return placement.Window == Window; });
    return held == HeldPlacements.rend() ? nullptr : &*held;
}

// The frame moved back inside the work area of the monitor it is on (or nearest to), as the system
// scales it.
TBounds KeptOnMonitor(TBounds Outer)
{
    const RECT wanted{Outer.Left, Outer.Top, Outer.Left + Outer.Width, Outer.Top + Outer.Height};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (!GetMonitorInfoW(MonitorFromRect(&wanted, MONITOR_DEFAULTTONEAREST), &monitor))
        return Outer;
    const RECT& area = monitor.rcWork;
    return KeptInWorkArea(Outer, {area.left, area.top, area.right - area.left, area.bottom - area.top});
}

RECT OuterOf(HWND Window)
{
    if (const THeldPlacement* held = HeldFor(Window))
        return held->Outer;
    RECT outer{};
    GetWindowRect(Window, &outer);
    return outer;
}

// The outer size the code is giving a window this moment: the minimum size does not overrule it.
std::optional<SIZE> SizeByCode;

void MoveOuter(HWND Window, int Left, int Top, int Width, int Height)
{
    if (THeldPlacement* held = HeldFor(Window)) {
        held->Outer = RECT{Left, Top, Left + std::max(0, Width), Top + std::max(0, Height)};
        return;
    }
    const TBounds kept = KeptOnMonitor({Left, Top, std::max(0, Width), std::max(0, Height)});
    SizeByCode = SIZE{kept.Width, kept.Height};
    SetWindowPos(Window, nullptr, kept.Left, kept.Top, kept.Width, kept.Height, SWP_NOZORDER | SWP_NOACTIVATE);
    SizeByCode.reset();
}

class THoldPlacement {
public:
    explicit THoldPlacement(HWND Window) : FWindow(Window) { HeldPlacements.push_back({Window, OuterOf(Window)}); }
    THoldPlacement(const THoldPlacement&) = delete;
    THoldPlacement& operator=(const THoldPlacement&) = delete;

    ~THoldPlacement()
    {
        const RECT wanted = HeldFor(FWindow)->Outer;
        std::erase_if(HeldPlacements, [this](const THeldPlacement& placement) { return placement.Window == FWindow; });
        const RECT now = OuterOf(FWindow);
        if (!EqualRect(&wanted, &now))
            MoveOuter(FWindow, wanted.left, wanted.top, wanted.right - wanted.left, wanted.bottom - wanted.top);
    }

private:
    HWND FWindow;
};

// The client area inside the outer frame, as it is or as a held placement will make it.
SIZE ClientSizeOf(HWND Window)
{
    if (const THeldPlacement* held = HeldFor(Window)) {
        const RECT frame = FrameOf(Window);
        return SIZE{std::max(0L, held->Outer.right - held->Outer.left - (frame.right - frame.left)),
                    std::max(0L, held->Outer.bottom - held->Outer.top - (frame.bottom - frame.top))};
    }
    RECT client{};
    GetClientRect(Window, &client);
    return SIZE{client.right, client.bottom};
}

} // namespace

// The top-level window of a form; its close box goes through the form, and it keeps the keyboard
// focus on one of its controls while it is away.
class TFormWidget : public TWidget {
public:
    TFormWidget(TForm* Form, const TFormDescription& Description)
        : TWidget(Form, nullptr), FForm(Form), FStyles(StylesFor(Description.BorderStyle, Description.BorderIcons))
    {
        PutOffWindows();
        RequestWindow();
    }

    // The window with the caption and the place the form was given before.
    void MakeWindow() override
    {
        // A later form stays above the main form and shares its place on the taskbar.
        TForm* mainForm = Application ? Application->MainForm() : nullptr;
        HWND owner = mainForm && mainForm != FForm ? WindowOf(mainForm) : nullptr;
        CreateWindowed(win32::ContainerClass, FStyles.Style, FStyles.ExStyle, owner, win32::Wide(FForm->Caption()));
        MoveOuter(Window(), FOuter.left, FOuter.top, FOuter.right - FOuter.left, FOuter.bottom - FOuter.top);
    }

    // What the frame adds to the client area on each side.
    RECT Frame() const
    {
        if (Window())
            return FrameOf(Window());
        RECT frame{0, 0, 0, 0};
        AdjustWindowRectEx(&frame, FStyles.Style, FALSE, FStyles.ExStyle);
        return frame;
    }

    // The outer frame on the screen, or where it will be once the window is made.
    RECT Outer() const { return Window() ? OuterOf(Window()) : FOuter; }

    void MoveTo(int Left, int Top, int Width, int Height)
    {
        if (Window()) {
            MoveOuter(Window(), Left, Top, Width, Height);
            return;
        }
        const TBounds kept = KeptOnMonitor({Left, Top, std::max(0, Width), std::max(0, Height)});
        FOuter = RECT{kept.Left, kept.Top, kept.Left + kept.Width, kept.Top + kept.Height};
        // As the window's WM_SIZE would: the controls follow the client area.
        if (OnResized)
            OnResized();
    }

    SIZE ClientSize() const
    {
        if (Window())
            return ClientSizeOf(Window());
        const RECT frame = Frame();
        return SIZE{std::max(0L, FOuter.right - FOuter.left - (frame.right - frame.left)),
                    std::max(0L, FOuter.bottom - FOuter.top - (frame.bottom - frame.top))};
    }

    RECT ContentsRect() const override
    {
        if (Window())
            return TWidget::ContentsRect();
        const SIZE client = ClientSize();
        return RECT{0, 0, client.cx, client.cy};
    }

    bool Handle(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result) override
    {
        switch (Message) {
        case WM_CLOSE: {
            bool accept = true;
            FForm->CloseRequested(accept);
            if (accept && Window())
                ShowWindow(Window(), SW_HIDE);
            Result = 0;
            return true;
        }
        case WM_ACTIVATE:
            if (LOWORD(WParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                if (focus && IsChild(Window(), focus))
                    FLastFocus = focus;
            } else if (!HIWORD(WParam)) {
                RestoreFocus();
            }
            Result = 0;
            return true;
        case WM_SETFOCUS:
            RestoreFocus();
            Result = 0;
            return true;
        case WM_GETMINMAXINFO: {
            auto* info = reinterpret_cast<MINMAXINFO*>(LParam);
            const RECT outer = OuterOf(Window());
            const SIZE bound = SizeByCode.value_or(SIZE{outer.right - outer.left, outer.bottom - outer.top});
            // The system keeps the user's sizing, and the code's too, from going below the minimum;
            // the code's own sizes stand, so it is never above the size the code sets.
            if (FForm->MinClientWidth() > 0 || FForm->MinClientHeight() > 0) {
                const RECT frame = FrameOf(Window());
                info->ptMinTrackSize.x = std::min<LONG>(FForm->MinClientWidth() + frame.right - frame.left, bound.cx);
                info->ptMinTrackSize.y = std::min<LONG>(FForm->MinClientHeight() + frame.bottom - frame.top, bound.cy);
            }
            // Nor does a screen smaller than the window cut it down: it keeps its size, its top-left on
            // the screen.
            if (SizeByCode) {
                info->ptMaxTrackSize.x = std::max(info->ptMaxTrackSize.x, SizeByCode->cx);
                info->ptMaxTrackSize.y = std::max(info->ptMaxTrackSize.y, SizeByCode->cy);
            }
            Result = 0;
            return true;
        }
        default:
            return TWidget::Handle(Message, WParam, LParam, Result);
        }
    }

    // Deliberate: each modal show starts at 戻る, whatever had the focus when it was closed.
    // A modal show starts at the first control in the tab order: the control that had the focus when
    // the dialog was last closed (the tab strip, closed by Alt+F4) is no place for Return to act.
    void ForgetFocus() { FLastFocus = nullptr; }

private:
    // The control that had the focus when the window was left, else the first one in the tab order.
    void RestoreFocus()
    {
        if (FLastFocus && IsChild(Window(), FLastFocus) && IsWindowVisible(FLastFocus) && IsWindowEnabled(FLastFocus)) {
            SetFocus(FLastFocus);
            return;
        }
        for (TWidget* widget : win32::FocusChain(this)) {
            if (IsWindowVisible(widget->Window()) && IsWindowEnabled(widget->Window())) {
                SetFocus(widget->Window());
                return;
            }
        }
        // Nothing to take the keys: the window keeps them, so they go to no other program.
        if (GetFocus() != Window())
            SetFocus(Window());
    }

    TForm* FForm;
    TWindowStyles FStyles;
    RECT FOuter{0, 0, 0, 0};
    HWND FLastFocus = nullptr;
};

namespace {

TFormWidget* FormWidget(const TForm* Form)
{
    return static_cast<TFormWidget*>(ToWin32(Form->Widget()));
}

// The form's window if it is made; nothing to show, move or hide before then.
HWND MadeWindow(const TForm* Form)
{
    return FormWidget(Form)->Window();
}

// The outer frame in the middle of the work area of the screen the window is on.
void CenterOnScreen(TForm* Form)
{
    HWND window = WindowOf(Form);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor))
        return;
    const RECT& area = monitor.rcWork;
    const int width = Form->Width();
    const int height = Form->Height();
    MoveOuter(window, area.left + (area.right - area.left - width) / 2,
              area.top + (area.bottom - area.top - height) / 2, width, height);
}

} // namespace

TForm::TForm(TComponent* Owner, const TFormDescription& Description) : TWinControl(Owner, nullptr)
{
    if (!Application || !Application->Initialized())
        throw Exception("The application has not been initialised");
    auto* widget = new TFormWidget(this, Description);
    SetWidget(ToNative(widget));
    widget->OnResized = [this] { AlignControls(); };
    BuildControls(Description);
}

// Where the description puts the window, by its outer or its client size, whichever it gives.
void TForm::PlaceAsDescribed(const TFormDescription& Description)
{
    TFormWidget* widget = FormWidget(this);
    if (Description.ClientWidth > 0 || Description.ClientHeight > 0) {
        const RECT frame = widget->Frame();
        widget->MoveTo(Description.Left, Description.Top, Description.ClientWidth + frame.right - frame.left,
                       Description.ClientHeight + frame.bottom - frame.top);
    } else {
        widget->MoveTo(Description.Left, Description.Top, Description.Width, Description.Height);
    }
}

// The Tab key follows each container's tab order by itself (the message loop's navigation keys).
void TForm::ChainTabOrder(TWinControl&) {}

int TForm::Left() const
{
    return FormWidget(this)->Outer().left;
}

void TForm::SetLeft(int Value)
{
    const RECT outer = FormWidget(this)->Outer();
    FormWidget(this)->MoveTo(Value, outer.top, outer.right - outer.left, outer.bottom - outer.top);
}

int TForm::Top() const
{
    return FormWidget(this)->Outer().top;
}

void TForm::SetTop(int Value)
{
    const RECT outer = FormWidget(this)->Outer();
    FormWidget(this)->MoveTo(outer.left, Value, outer.right - outer.left, outer.bottom - outer.top);
}

int TForm::Width() const
{
    const RECT outer = FormWidget(this)->Outer();
    return outer.right - outer.left;
}

void TForm::SetWidth(int Value)
{
    const RECT outer = FormWidget(this)->Outer();
    FormWidget(this)->MoveTo(outer.left, outer.top, Value, outer.bottom - outer.top);
}

int TForm::Height() const
{
    const RECT outer = FormWidget(this)->Outer();
    return outer.bottom - outer.top;
}

void TForm::SetHeight(int Value)
{
    const RECT outer = FormWidget(this)->Outer();
    FormWidget(this)->MoveTo(outer.left, outer.top, outer.right - outer.left, Value);
}

int TForm::ClientWidth() const
{
    return FormWidget(this)->ClientSize().cx;
}

void TForm::SetClientWidth(int Value)
{
    const RECT frame = FormWidget(this)->Frame();
    SetWidth(Value + frame.right - frame.left);
}

int TForm::ClientHeight() const
{
    return FormWidget(this)->ClientSize().cy;
}

void TForm::SetClientHeight(int Value)
{
    const RECT frame = FormWidget(this)->Frame();
    SetHeight(Value + frame.bottom - frame.top);
}

// The system asks for the minimum (WM_GETMINMAXINFO) whenever the window is sized.
void TForm::ApplyMinClientSize() {}

bool TForm::Visible() const
{
    HWND window = MadeWindow(this);
    return window && IsWindowVisible(window) != FALSE;
}

void TForm::SetCaption(const std::string& Value)
{
    FCaption = Value;
    // A window made later takes the caption then.
    if (HWND window = MadeWindow(this))
        SetWindowTextW(window, win32::Wide(Value).c_str());
}

void TForm::SetColor(TColor Value)
{
    FColor = Value;
    ToWin32(Widget())->Repaint();
}

void TForm::Show()
{
    ToWin32(Widget())->MakeWindows();
    if (FPosition == poScreenCenter)
        CenterOnScreen(this);
    ::ShowWindow(WindowOf(this), SW_SHOW);
    SetForegroundWindow(WindowOf(this));
    // Painting waits for the message loop, so OnActivate comes before the first paint; what it
    // changes is painted with the rest.
    THoldPlacement hold(WindowOf(this));
    Application->ActivateForm(this);
    InvalidateRect(WindowOf(this), nullptr, TRUE);
}

void TForm::Hide()
{
    if (HWND window = MadeWindow(this))
        ::ShowWindow(window, SW_HIDE);
    Application->FormHidden(this);
}

void TForm::RunModal()
{
    auto* loop = win32::TEventLoop::Current();
    if (!loop)
        throw Exception("The application has not been initialised");
    // The other windows take no input while the modal one is up.
    std::vector<HWND> disabled;
    for (TWidget* widget : TWidget::All()) {
        HWND window = widget->Window();
        if (!widget->Parent() && window && window != WindowOf(this) && IsWindowVisible(window) &&
            IsWindowEnabled(window)) {
            EnableWindow(window, FALSE);
            disabled.push_back(window);
        }
    }
    FormWidget(this)->ForgetFocus();
    Show();
    // The focused control shows its focus at once, however the dialog was opened: Windows hides the
    // focus of a window opened with the mouse until a key is pressed, and a screen reader's user
    // following along on the screen would not see where the keyboard is.
    SendMessageW(WindowOf(this), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    FModalLoop = ToNative(loop);
    for (;;) {
        try {
            if (!loop->RunUntil([this] { return FModalResult != mrNone; }) && FModalResult == mrNone)
                FModalResult = mrCancel; // the application is ending
            break;
        } catch (...) {
            Application->HandleException(this);
        }
    }
    FModalLoop = nullptr;
    // Enabled again before the dialog goes, so that the system hands the activation to them and
    // not to another program's window.
    for (HWND window : disabled)
        if (IsWindow(window))
            EnableWindow(window, TRUE);
    Hide();
}

// The modal loop may be waiting for a message to look at the result again.
void TForm::EndModalLoop()
{
    ToWin32(FModalLoop)->Post([] {});
}

void TForm::TakeBackActivation()
{
    if (!MadeWindow(this))
        return;
    SetActiveWindow(WindowOf(this));
    THoldPlacement hold(WindowOf(this));
    Application->ActivateForm(this);
}

void TForm::Close()
{
    if (FModal)
        SetModalResult(mrCancel);
    else
        SendMessageW(WindowOf(this), WM_CLOSE, 0, 0);
}
