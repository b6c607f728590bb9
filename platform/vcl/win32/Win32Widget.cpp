/*
 * Ties each control to a Win32 window, or to a box on its parent's window when it has none, and
 * routes that window's messages. A widget joins its parent and a global list when constructed, and
 * its window follows at once or when its form calls MakeWindows. Both window procedures look the
 * widget up by handle and pass messages on to Dispatch, which tries the notifying child, then the
 * widget itself, then the default procedure. Container windows draw their windowless children in
 * one buffered paint, while system controls are subclassed and paint themselves. Keyboard
 * navigation walks the same widgets in tab order.
 */
#include "platform/vcl/win32/Win32Widget.h"

#include "platform/vcl/EDisplayUnavailable.h"
#include "platform/vcl/HighContrast.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TControl.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TWinControl.h"
#include "platform/vcl/win32/Win32Fonts.h"
#include "platform/vcl/win32/Win32Handles.h"
#include "platform/windows/LastError.h"
#include "platform/windows/Utf16.h"

#include <commctrl.h>

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>

namespace win32 {

const wchar_t* const ContainerClass = L"driveusage.Container";

namespace {

// Constructors append and destructors erase, so the list stays in creation order. MakeWindows
// depends on that: a parent has to exist before its children, so its window is made first.
std::vector<TWidget*>& Widgets()
{
    static std::vector<TWidget*> widgets;
    return widgets;
}

// The widget behind each of the program's windows, kept in the process: the procedures look it up
// at every message, and under Wine a window property is a request to the wineserver. A table of its
// own, rather than the user data of the windows, never takes another window's data for a widget.
std::unordered_map<HWND, TWidget*>& WindowWidgets()
{
    static std::unordered_map<HWND, TWidget*> widgets;
    return widgets;
}

// The control a notification to a parent window is about.
TWidget* NotifyingChild(UINT Message, WPARAM, LPARAM LParam)
{
    // A WM_COMMAND from a menu or an accelerator has LParam 0 and concerns no control. A sender
    // that is not in the window table, such as a tooltip, gives null as well, and the message then
    // goes to the receiving widget's own Handle.
    switch (Message) {
    case WM_COMMAND:
        return LParam ? TWidget::FromWindow(reinterpret_cast<HWND>(LParam)) : nullptr;
    case WM_NOTIFY:
        return TWidget::FromWindow(reinterpret_cast<NMHDR*>(LParam)->hwndFrom);
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
        return TWidget::FromWindow(reinterpret_cast<HWND>(LParam));
    default:
        return nullptr;
    }
}

// Nothing may unwind through the system's frames of the message dispatch: a failure in the
// backend's own handling goes to the error box like a handler's.
LRESULT Dispatch(TWidget* Widget, UINT Message, WPARAM WParam, LPARAM LParam)
{
    try {
        LRESULT result = 0;
        // The control that sent the notification is asked first, and only if it declines does the
        // window that received it get a turn. A message a widget sent to itself is not reflected;
        // it goes straight to Handle.
        if (TWidget* child = NotifyingChild(Message, WParam, LParam))
            if (child != Widget && child->Reflect(Message, WParam, LParam, result))
                return result;
        if (Widget->Handle(Message, WParam, LParam, result))
            return result;
    } catch (...) {
        // After a failure has been reported, control falls out of the catch to CallDefault, so the
        // system still gets an answer to the message.
        if (Application)
            Application->HandleException(nullptr);
    }
    return Widget->CallDefault(Message, WParam, LParam);
}

} // namespace

LRESULT CALLBACK ContainerProcedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    // The creation parameter is the widget CreateWindowed passed as this. Attaching here lets the
    // later creation messages, WM_CREATE and the first WM_SIZE among them, reach Handle while
    // CreateWindowExW is still running. A message that comes before WM_NCCREATE finds no widget
    // and takes the default path.
    if (Message == WM_NCCREATE) {
        auto* widget = static_cast<TWidget*>(reinterpret_cast<CREATESTRUCTW*>(LParam)->lpCreateParams);
        widget->Attach(Window);
    }
    TWidget* widget = TWidget::FromWindow(Window);
    if (!widget)
        return DefWindowProcW(Window, Message, WParam, LParam);
    // The last message a window gets, whether it was destroyed directly or along with its parent.
    // Afterwards the widget lives on without a window.
    if (Message == WM_NCDESTROY) {
        widget->Detached();
        return DefWindowProcW(Window, Message, WParam, LParam);
    }
    return Dispatch(widget, Message, WParam, LParam);
}

LRESULT CALLBACK ControlProcedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    TWidget* widget = TWidget::FromWindow(Window);
    if (!widget)
        return DefWindowProcW(Window, Message, WParam, LParam);
    if (Message == WM_NCDESTROY) {
        // Read before Detached clears it: the system's own procedure must still see WM_NCDESTROY
        // to release what it keeps for the control.
        WNDPROC system = widget->FSystemProcedure;
        widget->Detached();
        return CallWindowProcW(system, Window, Message, WParam, LParam);
    }
    return Dispatch(widget, Message, WParam, LParam);
}

std::wstring Wide(const std::string& Text)
{
    return windows::Utf16FromUtf8(Text);
}

void RegisterWindowClasses()
{
    // Set only at the end, so a call that threw leaves it false and the next call tries again.
    static bool registered = false;
    if (registered)
        return;
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    // Redrawn whole on a resize: aligned controls and centred captions move with the size.
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = &ContainerProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    // The title bar's icon from the image of its own size, not the large one scaled down.
    windowClass.hIconSm =
        static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    windowClass.lpszClassName = ContainerClass;
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw EDisplayUnavailable("no window can be made here: " + windows::LastErrorText());
    registered = true;
}

COLORREF ToColorRef(TColor Color)
{
    // A top byte of FF marks a system colour, with its index in the lowest byte: 0xFF00000F
    // becomes GetSysColor(15), the button face. Other values are plain colours, with red in the
    // lowest byte as COLORREF has it, so 0x000000FF is pure red.
    if ((Color & 0xFF000000) == 0xFF000000)
        return GetSysColor(static_cast<int>(Color & 0xFF));
    return static_cast<COLORREF>(Color & 0xFFFFFF);
}

COLORREF TextColorRef(TColor Text, TColor Ground)
{
    // Asked at each paint: the user switches the scheme while the windows are open, and Windows
    // repaints every window when it does.
    HIGHCONTRASTW scheme{};
    scheme.cbSize = sizeof scheme;
    // If the setting cannot be read, the normal scheme is used.
    const bool highContrast = SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof scheme, &scheme, 0) &&
                              (scheme.dwFlags & HCF_HIGHCONTRASTON) != 0;
    const TColorScheme colorScheme = highContrast ? TColorScheme::HighContrast : TColorScheme::Normal;
    return ToColorRef(TextColorOn(Text, Ground, colorScheme));
}

HBRUSH SolidBrush(TColor Color)
{
    // The key is the TColor as given, not the colour it resolves to. A system colour thus keeps
    // the system's own brush, which follows a change of scheme, where a brush made from the
    // resolved value would go stale. Callers must not delete what they get: the same handle is
    // given out again.
    static std::map<TColor, HBRUSH> brushes;
    auto found = brushes.find(Color);
    if (found != brushes.end())
        return found->second;
    HBRUSH brush = (Color & 0xFF000000) == 0xFF000000 ? GetSysColorBrush(static_cast<int>(Color & 0xFF))
                                                      : CreateSolidBrush(ToColorRef(Color));
    brushes.emplace(Color, brush);
    return brush;
}

void FillLines(HDC Dc, const std::vector<TBevelLine>& Lines)
{
    for (const TBevelLine& line : Lines) {
        // FillRect leaves out the right and bottom edges, so Left 2 with Width 3 fills the columns
        // 2, 3 and 4.
        const RECT box{line.Box.Left, line.Box.Top, line.Box.Left + line.Box.Width, line.Box.Top + line.Box.Height};
        FillRect(Dc, &box, SolidBrush(line.Color));
    }
}

// Makes no window yet. The place in the parent's FChildren is also the paint order of windowless
// controls: those made later are drawn over earlier ones.
TWidget::TWidget(TControl* Control, TWidget* Parent) : FControl(Control), FParent(Parent)
{
    if (FParent)
        FParent->FChildren.push_back(this);
    Widgets().push_back(this);
}

TWidget::~TWidget()
{
    // Goes first, while the widget is still in the window table, so that WM_NCDESTROY finds it and
    // Detached clears FWindow. The derived part is already gone by now, so messages sent during
    // the destruction reach TWidget's own virtual methods.
    DestroyWindowed();
    if (!FWindow && FParent && !FHidden)
        Repaint();
    // Children are not owned. They are only cut loose, so that none walks up to a parent that no
    // longer exists.
    for (TWidget* child : FChildren)
        child->FParent = nullptr;
    if (FParent)
        std::erase(FParent->FChildren, this);
    std::erase(Widgets(), this);
}

TWidget* TWidget::FromWindow(HWND Window)
{
    if (!Window)
        return nullptr;
    auto found = WindowWidgets().find(Window);
    return found == WindowWidgets().end() ? nullptr : found->second;
}

TWidget* TWidget::Root()
{
    TWidget* root = this;
    while (root->FParent)
        root = root->FParent;
    return root;
}

void TWidget::RequestWindow()
{
    // The flag is looked up on the root, since a form's widget puts off the windows of everything
    // on it. When the window is made at once from a constructor, the virtual MakeWindow is the one
    // of the class under construction; when put off, it is the most derived one.
    if (Root()->FPutOff) {
        FWindowPending = true;
        return;
    }
    MakeWindow();
}

void TWidget::MakeWindows()
{
    TWidget* root = Root();
    if (!root->FPutOff)
        return;
    // From here on a widget made on the form makes its window at once.
    root->FPutOff = false;
    // Parents before their children, siblings in the order the system stacks them.
    const std::vector<TWidget*> widgets = Widgets();
    // The loop runs over a copy because a MakeWindow that creates further widgets would grow the
    // original list and invalidate the iteration. Such newcomers on this form need no visit: with
    // FPutOff cleared they make their windows themselves.
    for (TWidget* widget : widgets) {
        if (!widget->FWindowPending || widget->Root() != root)
            continue;
        widget->FWindowPending = false;
        widget->MakeWindow();
    }
}

const std::vector<TWidget*>& TWidget::All()
{
    return Widgets();
}

void TWidget::Attach(HWND Window)
{
    FWindow = Window;
    WindowWidgets()[Window] = this;
}

void TWidget::Detached()
{
    // Undoes the subclassing of a system control before the handle is forgotten. The tooltip is
    // owned by this window and destroyed with it by the system, so its handle is dropped too.
    if (FSystemProcedure)
        SetWindowLongPtrW(FWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FSystemProcedure));
    WindowWidgets().erase(FWindow);
    FWindow = nullptr;
    FSystemProcedure = nullptr;
    FTooltip = nullptr;
}

HWND TWidget::ParentWindowForChild() const
{
    // Starts at the widget itself and climbs past those without a window. The result is null when
    // nothing up the chain has one yet.
    for (const TWidget* widget = this; widget; widget = widget->FParent)
        if (widget->FWindow)
            return widget->FWindow;
    return nullptr;
}

void TWidget::CreateWindowed(const wchar_t* Class, DWORD Style, DWORD ExStyle, HWND ParentWindow,
                             const std::wstring& Text)
{
    // Compares pointers, not text: a caller has to pass ContainerClass itself for the window to
    // count as the backend's own.
    const bool own = Class == ContainerClass;
    // A top-level window's ParentWindow is its owner; it shows when its form is shown.
    if (FParent)
        Style |= WS_CHILD;
    if (!FHidden && FParent)
        Style |= WS_VISIBLE;
    HWND window = CreateWindowExW(ExStyle, Class, Text.c_str(), Style, FX, FY, FWidth, FHeight, ParentWindow, nullptr,
                                  GetModuleHandleW(nullptr), own ? this : nullptr);
    if (!window)
        throw EDisplayUnavailable("the window of " + (FControl ? FControl->Name() : std::string()) +
                                  " cannot be made: " + windows::LastErrorText());
    // A system control has run its whole creation under its own procedure, so Handle sees none of
    // those messages. The widget is attached before the procedure is swapped, so that
    // ControlProcedure finds it from the first message on.
    if (!own) {
        Attach(window);
        FSystemProcedure = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ControlProcedure)));
    }
}

// FWindow is not cleared here but by Detached, during the WM_NCDESTROY that DestroyWindow sends. A
// second call then finds nothing left to destroy.
void TWidget::DestroyWindowed()
{
    if (FTooltip)
        DestroyWindow(FTooltip);
    FTooltip = nullptr;
    if (FWindow)
        DestroyWindow(FWindow);
}

void TWidget::SetGeometry(int X, int Y, int Width, int Height)
{
    Width = std::max(0, Width);
    Height = std::max(0, Height);
    if (X == FX && Y == FY && Width == FWidth && Height == FHeight)
        return;
    // A control without a window has to have both its old and its new box redrawn, so this comes
    // before the fields change and a second Repaint after. Moved from X 10 to 50 at width 20, it
    // invalidates 10 to 30 and then 50 to 70.
    if (!FWindow)
        Repaint();
    const bool resized = Width != FWidth || Height != FHeight;
    FX = X;
    FY = Y;
    FWidth = Width;
    FHeight = Height;
    if (FWindow) {
        SetWindowPos(FWindow, nullptr, X, Y, Width, Height, SWP_NOZORDER | SWP_NOACTIVATE);
        return; // WM_SIZE tells OnResized
    }
    Repaint();
    if (resized && OnResized)
        OnResized();
}

void TWidget::SetHidden(bool Value)
{
    if (Value == FHidden)
        return;
    FHidden = Value;
    if (FWindow)
        ShowWindow(FWindow, Value ? SW_HIDE : SW_SHOWNA);
    else
        Repaint();
}

bool TWidget::Showing() const
{
    // IsWindowVisible already takes the parent windows into account. Only a control without a
    // window has to ask its parent, and without a parent it does not show.
    if (FWindow)
        return IsWindowVisible(FWindow) != FALSE;
    return !FHidden && FParent && FParent->Showing();
}

void TWidget::Repaint()
{
    if (FWindow) {
        InvalidateRect(FWindow, nullptr, TRUE);
        return;
    }
    // Nothing is drawn here; the box is only marked for the host window's next WM_PAINT. An
    // invisible host is skipped, as showing it brings a paint anyway.
    HWND host = HostWindow();
    if (!host || !IsWindowVisible(host))
        return;
    const POINT origin = OriginIn(host);
    RECT box{origin.x, origin.y, origin.x + FWidth, origin.y + FHeight};
    InvalidateRect(host, &box, TRUE);
}

void TWidget::ApplyFont()
{
    if (FWindow && FControl)
        SendMessageW(FWindow, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle(*FControl->Font())), TRUE);
    Repaint();
}

RECT TWidget::ContentsRect() const
{
    RECT client{0, 0, FWidth, FHeight};
    if (FWindow)
        GetClientRect(FWindow, &client);
    return client;
}

HWND TWidget::HostWindow() const
{
    return ParentWindowForChild();
}

POINT TWidget::OriginIn(HWND Window) const
{
    POINT origin{0, 0};
    const TWidget* widget = this;
    // Adds up positions until it reaches the widget that has Window, whose own position does not
    // count. A label at 5,8 on a windowless parent at 10,20 in that window gives 15,28. Called
    // with the widget's own window, it gives 0,0.
    while (widget && widget->FWindow != Window) {
        if (widget->FWindow) {
            // A window between: its position is relative to its own parent window.
            RECT box;
            GetWindowRect(widget->FWindow, &box);
            POINT corner{box.left, box.top};
            ScreenToClient(Window, &corner);
            origin.x += corner.x;
            origin.y += corner.y;
            return origin;
        }
        origin.x += widget->FX;
        origin.y += widget->FY;
        widget = widget->FParent;
    }
    return origin;
}

void TWidget::PaintBackground(HDC Dc, const RECT& Client)
{
    FillRect(Dc, &Client, SolidBrush(FControl ? FControl->Color() : clBtnFace));
}

void TWidget::PaintInto(HDC Dc, const RECT& Area, const TWidget* Last)
{
    RECT client;
    GetClientRect(FWindow, &client);
    PaintBackground(Dc, client);
    for (TWidget* child : FChildren) {
        // Children with a window get a WM_PAINT of their own.
        if (child->FWindow || child->FHidden)
            continue;
        // Comes before the box is read, since it may change it, and also for children outside
        // Area, whose new box may reach into it.
        child->PreparePaint();
        RECT box{child->FX, child->FY, child->FX + child->FWidth, child->FY + child->FHeight};
        RECT overlap;
        if (IntersectRect(&overlap, &box, &Area)) {
            // The clip is set while the origin is still the parent's, as box is in its
            // coordinates. The offset adds to the origin the caller set: with the paint area at
            // 100 and the child at 120, it goes from -100 to 20. RestoreDC undoes both for the
            // next child.
            const int saved = SaveDC(Dc);
            IntersectClipRect(Dc, box.left, box.top, box.right, box.bottom);
            OffsetViewportOrgEx(Dc, child->FX, child->FY, nullptr);
            child->PaintGraphic(Dc);
            RestoreDC(Dc, saved);
        }
        if (child == Last)
            break;
    }
}

// Into a bitmap first, so that nothing flickers while the paint is built up.
void TWidget::PaintContainer()
{
    PAINTSTRUCT paint;
    // Called even when the area turns out empty: BeginPaint marks the window valid, and without it
    // WM_PAINT would keep coming.
    HDC target = BeginPaint(FWindow, &paint);
    const RECT area = paint.rcPaint;
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width > 0 && height > 0) {
        HDC dc = CreateCompatibleDC(target);
        HBITMAP bitmap = CreateCompatibleBitmap(target, width, height);
        HGDIOBJ previous = SelectObject(dc, bitmap);
        // The bitmap covers only the area to repaint, so client coordinates are shifted into it:
        // with area.left 30, client column 30 lands in bitmap column 0. The shift is taken back
        // before BitBlt, whose source position would otherwise be moved by it as well.
        SetViewportOrgEx(dc, -area.left, -area.top, nullptr);
        PaintInto(dc, area);
        SetViewportOrgEx(dc, 0, 0, nullptr);
        BitBlt(target, area.left, area.top, width, height, dc, 0, 0, SRCCOPY);
        // A bitmap cannot be deleted while it is selected into a device context, so the previous
        // one goes back first.
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    EndPaint(FWindow, &paint);
}

bool TWidget::Handle(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result)
{
    // Returning false sends the message on to CallDefault, even when something was done here, as
    // with WM_SIZE and WM_MOUSEMOVE.
    switch (Message) {
    case WM_PAINT:
        if (FSystemProcedure)
            return false;
        PaintContainer();
        Result = 0;
        return true;
    case WM_ERASEBKGND:
        if (FSystemProcedure)
            return false;
        // WM_PAINT paints the background with the rest.
        Result = 1;
        return true;
    case WM_SIZE:
        // A child window's box follows its window; a top-level window's is its frame (TForm).
        if (FWindow && FParent) {
            RECT box;
            // Takes the outer size, frame included, because that is what SetGeometry hands to
            // SetWindowPos; the size WM_SIZE carries is the client area's.
            GetWindowRect(FWindow, &box);
            FWidth = box.right - box.left;
            FHeight = box.bottom - box.top;
        }
        if (OnResized)
            OnResized();
        return false;
    case WM_MOUSEMOVE:
        ShowHintAt(Message, WParam, LParam);
        return false;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(LParam);
        if (FTooltip && header->hwndFrom == FTooltip && header->code == TTN_GETDISPINFOW) {
            auto* info = reinterpret_cast<NMTTDISPINFOW*>(LParam);
            // The text is kept in a member because the tooltip reads it through the pointer after
            // this method has returned. It is asked for anew each time, so a hint may depend on
            // where the mouse is.
            FHintBuffer = Wide(HintText());
            info->lpszText = FHintBuffer.data();
            info->szText[0] = 0;
            info->hinst = nullptr;
            Result = 0;
            return true;
        }
        return false;
    }
    case WM_GETOBJECT:
        // A system control's object is the system's, unless the control says more than its window.
        if (static_cast<LONG>(LParam) != static_cast<LONG>(OBJID_CLIENT))
            return false;
        // The object id was compared as 32 bits, since the negative OBJID_CLIENT may arrive in a
        // 64-bit LParam with or without its sign extended. An answer of 0 leaves the message to
        // the default procedure.
        Result = AnswerClientObject(*this, WParam);
        return Result != 0;
    default:
        return false;
    }
}

bool TWidget::Reflect(UINT, WPARAM, LPARAM, LRESULT&)
{
    return false;
}

LRESULT TWidget::CallDefault(UINT Message, WPARAM WParam, LPARAM LParam)
{
    // Handling a message may have destroyed the window, and Detached has then cleared FWindow, so
    // there is nothing left to pass the message to.
    if (!FWindow)
        return 0;
    if (FSystemProcedure)
        return CallWindowProcW(FSystemProcedure, FWindow, Message, WParam, LParam);
    return DefWindowProcW(FWindow, Message, WParam, LParam);
}

std::string TWidget::HintText()
{
    return FControl ? FControl->Hint() : std::string();
}

void TWidget::SetHintShown(bool Value)
{
    // The tooltip itself is made when the mouse first comes over the window (ShowHintAt): it is a
    // window of its own, which most runs never need.
    FHintShown = Value;
    // A tooltip made earlier is only switched on or off, not destroyed.
    if (FTooltip)
        SendMessageW(FTooltip, TTM_ACTIVATE, Value, 0);
}

void TWidget::ShowHintAt(UINT Message, WPARAM WParam, LPARAM LParam)
{
    // Runs at every mouse move, but once the tooltip exists there is nothing more to do.
    if (!FHintShown || FTooltip || !FWindow)
        return;
    FTooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, FWindow, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    if (!FTooltip)
        return;
    TTTOOLINFOW tool{};
    // The size of the structure without its last field, which older common controls libraries
    // accept too.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    // Deliberate: the hint never takes a click.
    // Transparent to the mouse: the tip lies below the pointer, over the next rows of a list, and a
    // click there is the list's.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS | TTF_TRANSPARENT;
    tool.hwnd = FWindow;
    tool.uId = reinterpret_cast<UINT_PTR>(FWindow);
    // No text is stored. The tooltip asks the window with TTN_GETDISPINFOW each time, which Handle
    // answers from HintText.
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(FTooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // Only a tooltip with a width to wrap at breaks its text at the line feeds a hint may hold
    // (the list's names a drive's place on a line of its own).
    SendMessageW(FTooltip, TTM_SETMAXTIPWIDTH, 0, 600);
    SendMessageW(FTooltip, TTM_ACTIVATE, TRUE, 0);
    // From the next message on the tooltip watches the window itself; this one it is handed.
    MSG current{FWindow, Message, WParam, LParam, static_cast<DWORD>(GetMessageTime()), {}};
    SendMessageW(FTooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&current));
}

TForm* FormOfWindow(HWND Window)
{
    // Climbs from any window inside a form; inner windows of system controls have no widget and
    // are passed over. It stops at the first window that is not a child, because GetParent would
    // go on from there to the owner, and a dialog's keys would end up at the form behind it.
    for (HWND window = Window; window; window = GetParent(window)) {
        TWidget* widget = TWidget::FromWindow(window);
        if (widget && !widget->Parent())
            return dynamic_cast<TForm*>(widget->Control());
        if (!(GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD))
            break;
    }
    return nullptr;
}

std::vector<TWidget*> FocusChain(TWidget* Root)
{
    std::vector<TWidget*> chain;
    std::function<void(TWidget*)> visit = [&](TWidget* container) {
        auto* control = dynamic_cast<TWinControl*>(container->Control());
        if (!control)
            return;
        std::vector<TWidget*> children;
        // A child without a window is left out together with everything on it.
        for (int i = 0; i < control->ControlCount(); ++i)
            if (TWidget* child = ToWin32(control->Controls(i)->Widget()); child && child->Window())
                children.push_back(child);
        // Stable, so controls with equal TabOrder keep the order their parent lists them in. The
        // casts rely on a widget with a window belonging to a TWinControl.
        std::stable_sort(children.begin(), children.end(), [](TWidget* a, TWidget* b) {
            return static_cast<TWinControl*>(a->Control())->TabOrder() <
                   static_cast<TWinControl*>(b->Control())->TabOrder();
        });
        for (TWidget* child : children) {
            // A container is visited right after its own place, whether or not it is a tab stop. A
            // panel with TabOrder 0 holding an edit, next to a button with TabOrder 1, gives the
            // edit and then the button.
            if (GetWindowLongPtrW(child->Window(), GWL_STYLE) & WS_TABSTOP)
                chain.push_back(child);
            visit(child);
        }
    };
    visit(Root);
    return chain;
}

namespace {

// The keys the form answers wherever its focus is: Escape, and Ctrl with Tab, PageDown or PageUp.
std::optional<TFormKey> FormKeyOf(const MSG& Message)
{
    // GetKeyState is negative while the key is down, as of the message being handled. With Alt
    // held, none of the form's keys apply.
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    if (GetKeyState(VK_MENU) < 0)
        return std::nullopt;
    switch (Message.wParam) {
    case VK_ESCAPE:
        return control || shift ? std::nullopt : std::optional(TFormKey::Escape);
    case VK_TAB:
        return control ? std::optional(shift ? TFormKey::PreviousPage : TFormKey::NextPage) : std::nullopt;
    case VK_NEXT:
        return control && !shift ? std::optional(TFormKey::NextPage) : std::nullopt;
    case VK_PRIOR:
        return control && !shift ? std::optional(TFormKey::PreviousPage) : std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace

bool HandleNavigationKey(MSG& Message)
{
    if (Message.message != WM_KEYDOWN)
        return false;
    TForm* form = FormOfWindow(Message.hwnd);
    if (!form)
        return false;
    // The form comes first. If it declines Ctrl+Tab, the key goes on below and moves the focus
    // like a plain Tab; other declined keys are left to the focused control.
    if (const auto key = FormKeyOf(Message); key && form->FormKey(*key))
        return true;
    if (Message.wParam != VK_TAB)
        return false;
    std::vector<TWidget*> chain = FocusChain(ToWin32(form->Widget()));
    // FocusChain also returns hidden and disabled controls. They are dropped here at each key
    // press, so a control on a hidden page is passed over.
    std::erase_if(chain, [](TWidget* widget) {
        return !IsWindowVisible(widget->Window()) || !IsWindowEnabled(widget->Window());
    });
    // The key still counts as handled, so the focused window does not receive the Tab.
    if (chain.empty())
        return true;
    const bool backwards = GetKeyState(VK_SHIFT) < 0;
    HWND focus = GetFocus();
    auto current = std::find_if(chain.begin(), chain.end(), [&](TWidget* widget) {
        // The focus may be in an inner window of a control, such as the edit field of a combo box,
        // and then counts as the control's.
        return widget->Window() == focus || IsChild(widget->Window(), focus);
    });
    std::size_t next = 0;
    // With the focus outside the chain, Tab starts at the first control and Shift+Tab at the last.
    if (current == chain.end())
        next = backwards ? chain.size() - 1 : 0;
    else {
        const std::size_t at = static_cast<std::size_t>(current - chain.begin());
        // Wraps round at both ends. Adding size - 1 steps back without the unsigned index going
        // below zero: of 3 controls, back from 0 is (0 + 2) % 3 = 2, and forward from 2 is 3 % 3 =
        // 0.
        next = backwards ? (at + chain.size() - 1) % chain.size() : (at + 1) % chain.size();
    }
    SetFocus(chain[next]->Window());
    return true;
}

} // namespace win32
