#include "tests/platform/vcl/FormDriver.h"

#include "platform/vcl/Backend.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TListBox.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPaintBox.h"
#include "platform/vcl/win32/Win32CanvasDevice.h"
#include "platform/vcl/win32/Win32EventLoop.h"
#include "platform/vcl/win32/Win32Fonts.h"
#include "platform/vcl/win32/Win32Handles.h"
#include "platform/vcl/win32/Win32Widget.h"
#include "platform/windows/Utf16.h"

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <memory>

// Every action goes through the thread's message queue, as the system queues the user's input: the
// messages are posted to the window under the mouse or the one with the keyboard, and the loop takes
// them out, translates the keys and dispatches them.
namespace formdriver {

namespace {

TRect RectOf(const RECT& Rect)
{
    return {Rect.left, Rect.top, Rect.right - Rect.left, Rect.bottom - Rect.top};
}

std::uint32_t RgbOf(COLORREF Color)
{
    return static_cast<std::uint32_t>((Color & 0xFF) << 16 | (Color & 0xFF00) | (Color >> 16 & 0xFF));
}

// A 32-bit top-down bitmap to draw into or copy to, read back as 0xRRGGBB.
class TBitmap {
public:
    TBitmap(int Width, int Height) : FWidth(Width), FHeight(Height)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = Width;
        info.bmiHeader.biHeight = -Height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        FDc = CreateCompatibleDC(nullptr);
        FBitmap = CreateDIBSection(FDc, &info, DIB_RGB_COLORS, &FBits, nullptr, 0);
        FPrevious = SelectObject(FDc, FBitmap);
    }
    ~TBitmap()
    {
        SelectObject(FDc, FPrevious);
        DeleteObject(FBitmap);
        DeleteDC(FDc);
    }
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    HDC Dc() const { return FDc; }

    void Fill(std::uint32_t Rgb)
    {
        RECT all{0, 0, FWidth, FHeight};
        HBRUSH brush = CreateSolidBrush(RGB(Rgb >> 16 & 0xFF, Rgb >> 8 & 0xFF, Rgb & 0xFF));
        FillRect(FDc, &all, brush);
        DeleteObject(brush);
    }

    TPixels Pixels() const
    {
        GdiFlush();
        TPixels pixels{FWidth, FHeight, {}};
        const auto* data = static_cast<const std::uint32_t*>(FBits);
        pixels.Rgb.assign(data, data + static_cast<std::size_t>(FWidth) * FHeight);
        for (std::uint32_t& pixel : pixels.Rgb)
            pixel &= 0xFFFFFFu;
        return pixels;
    }

private:
    int FWidth;
    int FHeight;
    HDC FDc = nullptr;
    HBITMAP FBitmap = nullptr;
    HGDIOBJ FPrevious = nullptr;
    void* FBits = nullptr;
};

// What Window shows in the part of its client area at Area, once every paint due there is made.
TPixels WindowPixels(HWND Window, const RECT& Area)
{
    RedrawWindow(Window, &Area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    TBitmap bitmap(Area.right - Area.left, Area.bottom - Area.top);
    HDC window = GetDC(Window);
    BitBlt(bitmap.Dc(), 0, 0, Area.right - Area.left, Area.bottom - Area.top, window, Area.left, Area.top, SRCCOPY);
    ReleaseDC(Window, window);
    return bitmap.Pixels();
}

// Handles Message at once, as the loop does when it takes it from the queue. The user's input is
// handled before anything posted earlier, a Post of the test's among it, as a toolkit's test
// support delivers it straight to the window.
void DispatchNow(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    MSG message{Window, Message, WParam, LParam, static_cast<DWORD>(GetMessageTime()), {}};
    GetCursorPos(&message.pt);
    if (win32::TEventLoop* loop = win32::TEventLoop::Current())
        loop->Dispatch(message);
    else
        DispatchMessageW(&message);
}

// What Message made the system queue for Window (the character of a key, a release a control
// waits for itself), handled at once too.
void DispatchQueued(HWND Window, UINT First, UINT Last)
{
    MSG message;
    while (PeekMessageW(&message, Window, First, Last, PM_REMOVE))
        if (win32::TEventLoop* loop = win32::TEventLoop::Current())
            loop->Dispatch(message);
        else
            DispatchMessageW(&message);
}

void Click(HWND Window, POINT At, WPARAM Held = 0)
{
    const LPARAM at = MAKELPARAM(At.x, At.y);
    DispatchNow(Window, WM_MOUSEMOVE, Held, at);
    // The release waits in the queue: a control that tells a click from a drag on the press takes it
    // from there itself, as it does the user's; else it is handled after the press.
    PostMessageW(Window, WM_LBUTTONUP, Held, at);
    DispatchNow(Window, WM_LBUTTONDOWN, MK_LBUTTON | Held, at);
    DispatchQueued(Window, WM_LBUTTONUP, WM_LBUTTONUP);
}

WPARAM VirtualKeyOf(TKey Key)
{
    switch (Key) {
    case TKey::Return:
    case TKey::Enter:
        return VK_RETURN;
    case TKey::Escape:
        return VK_ESCAPE;
    case TKey::Space:
        return VK_SPACE;
    case TKey::Up:
        return VK_UP;
    case TKey::Down:
        return VK_DOWN;
    case TKey::Tab:
        return VK_TAB;
    case TKey::Home:
        return VK_HOME;
    case TKey::PageDown:
        return VK_NEXT;
    case TKey::PageUp:
        return VK_PRIOR;
    }
    return 0;
}

// Down, the character it types, up, each as the loop handles it from the queue: the filter sees it
// (Tab moves the focus there) and the translation makes the character.
void KeyClick(HWND Window, WPARAM Key, bool Extended)
{
    const UINT scan = MapVirtualKeyW(static_cast<UINT>(Key), MAPVK_VK_TO_VSC);
    const LPARAM down = 1 | (static_cast<LPARAM>(scan) << 16) | (Extended ? (1L << 24) : 0);
    const LPARAM up = down | (1L << 30) | (1L << 31);
    DispatchNow(Window, WM_KEYDOWN, Key, down);
    DispatchQueued(Window, WM_CHAR, WM_CHAR);
    DispatchNow(Window, WM_KEYUP, Key, up);
}

void KeyClick(HWND Window, TKey Key)
{
    // Keypad Enter is Return with the extended-key bit; arrows and Home off the keypad are extended.
    const bool extended = Key == TKey::Enter || Key == TKey::Up || Key == TKey::Down || Key == TKey::Home ||
                          Key == TKey::PageDown || Key == TKey::PageUp;
    KeyClick(Window, VirtualKeyOf(Key), extended);
}

HWND FocusIn(TForm* Form)
{
    HWND form = WindowOf(Form);
    HWND focus = GetFocus();
    return focus && IsChild(form, focus) ? focus : form;
}

} // namespace

// Under Wine a window needs an X display; on Windows there is always a desktop.
std::optional<std::string> WhyNoWindows()
{
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    const bool wine = ntdll && GetProcAddress(ntdll, "wine_get_version");
    if (wine && GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) == 0 &&
        GetEnvironmentVariableW(L"WAYLAND_DISPLAY", nullptr, 0) == 0)
        return "no X server for Wine (DISPLAY is not set)";
    return std::nullopt;
}

// The face is there on a Japanese Windows, and the test prefix maps it to the proportional
// IPAPGothic itself; elsewhere the system's own mapping for Shift JIS stands.
std::vector<std::string> FormFaceSubstitutes()
{
    return {};
}

void ProcessMessages()
{
    if (win32::TEventLoop* loop = win32::TEventLoop::Current())
        loop->ProcessMessages();
}

// The system queues every answer (activation, focus, paint) before the call that caused it returns.
void Settle()
{
    ProcessMessages();
}

bool RunUntil(const std::function<bool()>& Condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        ProcessMessages();
        if (Condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // Wakes at the next message, or soon, for conditions that no message announces.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

void Post(std::function<void()> Action)
{
    PostToEventLoop(std::move(Action));
}

void ClickControl(TControl* Control)
{
    win32::TWidget* widget = ToWin32(Control->Widget());
    widget->MakeWindows();
    if (widget->Window()) {
        RECT client;
        GetClientRect(widget->Window(), &client);
        Click(widget->Window(), {client.right / 2, client.bottom / 2});
        return;
    }
    HWND host = widget->HostWindow();
    const POINT origin = widget->OriginIn(host);
    Click(host, {origin.x + widget->Width() / 2, origin.y + widget->Height() / 2});
}

void ClickListRow(TListBox* ListBox, int Row, THeld Held)
{
    const TRect row = ListRowRect(ListBox, Row);
    Click(WindowOf(ListBox), {row.Left + row.Width / 2, row.Top + row.Height / 2},
          Held == THeld::Control ? MK_CONTROL : 0);
}

TRect ListRowRect(TListBox* ListBox, int Row)
{
    RECT row{};
    SendMessageW(WindowOf(ListBox), LB_GETITEMRECT, static_cast<WPARAM>(Row), reinterpret_cast<LPARAM>(&row));
    return RectOf(row);
}

void ClickTab(TPageControl* Pages, int Index)
{
    RECT tab{};
    SendMessageW(WindowOf(Pages), TCM_GETITEMRECT, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&tab));
    Click(WindowOf(Pages), {(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
}

// The close box, the system menu's Close and Alt+F4 all come to this command.
void ClickCloseBox(TForm* Form)
{
    PostMessageW(WindowOf(Form), WM_SYSCOMMAND, SC_CLOSE, 0);
    ProcessMessages();
}

void PressKey(TWinControl* Control, TKey Key)
{
    KeyClick(WindowOf(Control), Key);
}

void PressKeyOnFocus(TForm* Form, TKey Key, THeld Held)
{
    // The thread's key state is what the program reads for a key held down.
    BYTE before[256]{};
    GetKeyboardState(before);
    if (Held != THeld::Nothing) {
        BYTE held[256];
        std::copy(std::begin(before), std::end(before), held);
        held[VK_CONTROL] = held[VK_LCONTROL] = 0x80;
        if (Held == THeld::ControlShift)
            held[VK_SHIFT] = held[VK_LSHIFT] = 0x80;
        SetKeyboardState(held);
    }
    KeyClick(FocusIn(Form), Key);
    if (Held != THeld::Nothing)
        SetKeyboardState(before);
}

bool SomeControlFocused(TForm* Form)
{
    HWND focus = GetFocus();
    return focus && IsChild(WindowOf(Form), focus);
}

void TypeLetter(TWinControl* Control, char Letter)
{
    KeyClick(WindowOf(Control), static_cast<WPARAM>(Letter - 'a' + 'A'), false);
}

std::string WindowTitle(TForm* Form)
{
    HWND window = WindowOf(Form);
    std::wstring title(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    title.resize(static_cast<std::size_t>(GetWindowTextW(window, title.data(), static_cast<int>(title.size()))));
    return windows::Utf8FromUtf16(title);
}

TRect OuterRect(TForm* Form)
{
    RECT outer{};
    GetWindowRect(WindowOf(Form), &outer);
    return RectOf(outer);
}

TRect ClientRectOnScreen(TForm* Form)
{
    RECT client{};
    GetClientRect(WindowOf(Form), &client);
    MapWindowPoints(WindowOf(Form), nullptr, reinterpret_cast<POINT*>(&client), 2);
    return RectOf(client);
}

TRect WorkArea()
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    return RectOf(monitor.rcWork);
}

TRect RectInForm(TControl* Control)
{
    win32::TWidget* widget = ToWin32(Control->Widget());
    HWND form = WindowOf(Control->ParentForm());
    if (widget->Window()) {
        RECT box{};
        GetWindowRect(widget->Window(), &box);
        MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&box), 2);
        return RectOf(box);
    }
    const POINT origin = widget->OriginIn(widget->HostWindow());
    POINT corner = origin;
    MapWindowPoints(widget->HostWindow(), form, &corner, 1);
    return {corner.x, corner.y, widget->Width(), widget->Height()};
}

int TextWidth(const TFont& Font, const std::string& Text)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, win32::FontHandle(Font));
    const std::wstring text = windows::Utf16FromUtf8(Text);
    SIZE extent{0, 0};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return extent.cx;
}

// The font the control's window was given, or for a control without a window the one its parent
// paints it with. The character height is the em height a scalable face is drawn at; the leading that
// GDI reports is rounded on its own, so the cell less the leading may be a pixel off.
TShownFont ShownFont(TControl* Control)
{
    win32::TWidget* widget = ToWin32(Control->Widget());
    widget->MakeWindows();
    HWND window = widget->Window();
    HFONT font = window ? reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)) : nullptr;
    if (!font)
        font = win32::FontHandle(*Control->Font());
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    const bool scalable = GetOutlineTextMetricsW(dc, 0, nullptr) != 0;
    SelectObject(dc, previous);
    DeleteDC(dc);
    LOGFONTW logical{};
    GetObjectW(font, sizeof(logical), &logical);
    const int height = scalable && logical.lfHeight < 0
                           ? -logical.lfHeight
                           : static_cast<int>(metrics.tmHeight - metrics.tmInternalLeading);
    return {windows::Utf8FromUtf16(face), height, metrics.tmWeight >= FW_BOLD};
}

std::uint32_t ShownRgb(TColor Colour)
{
    return RgbOf(win32::ToColorRef(Colour));
}

// The parent window's own paint of the box's place, up to the box: what lies under the box and the
// box's paint over it, without the controls that lie over the box (a heading standing on a chart).
TPixels PaintBoxPixels(TPaintBox* PaintBox)
{
    win32::TWidget* widget = ToWin32(PaintBox->Widget());
    widget->MakeWindows();
    HWND host = widget->HostWindow();
    win32::TWidget* parent = win32::TWidget::FromWindow(host);
    const POINT origin = widget->OriginIn(host);
    TBitmap bitmap(widget->Width(), widget->Height());
    SetViewportOrgEx(bitmap.Dc(), -origin.x, -origin.y, nullptr);
    parent->PaintInto(bitmap.Dc(), {origin.x, origin.y, origin.x + widget->Width(), origin.y + widget->Height()},
                      widget);
    SetViewportOrgEx(bitmap.Dc(), 0, 0, nullptr);
    return bitmap.Pixels();
}

TPixels FormPixels(TForm* Form)
{
    return WindowPixels(WindowOf(Form), {0, 0, Form->ClientWidth(), Form->ClientHeight()});
}

TPixels PaintBoxPixelsOver(TPaintBox* PaintBox, std::uint32_t Backdrop)
{
    TBitmap bitmap(PaintBox->Width(), PaintBox->Height());
    bitmap.Fill(Backdrop);
    PaintBox->PaintOn(ToNative(bitmap.Dc()));
    return bitmap.Pixels();
}

TPixels DrawOffscreen(int Width, int Height, const std::function<void(TCanvas&)>& Paint)
{
    TBitmap bitmap(Width, Height);
    bitmap.Fill(0xFFFFFF);
    TCanvas canvas;
    canvas.Attach(std::make_unique<TWin32CanvasDevice>(bitmap.Dc()));
    Paint(canvas);
    canvas.Detach();
    return bitmap.Pixels();
}

} // namespace formdriver
