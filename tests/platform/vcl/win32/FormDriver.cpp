#include "tests/platform/vcl/FormDriver.h"

#include "platform/vcl/TListBox.h"
#include "platform/vcl/TPaintBox.h"
#include "platform/vcl/win32/Win32EventLoop.h"
#include "platform/vcl/win32/Win32Handles.h"
#include "platform/vcl/win32/Win32Widget.h"

#include <chrono>

namespace formdriver {

void ProcessMessages()
{
    if (win32::TEventLoop* loop = win32::TEventLoop::Current())
        loop->ProcessMessages();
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

// The mouse messages the system would send the list, through its queue, as a user's click.
void ClickListRow(TListBox* ListBox, int Row)
{
    HWND list = WindowOf(ListBox);
    RECT row{};
    SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(Row), reinterpret_cast<LPARAM>(&row));
    const LPARAM at = MAKELPARAM((row.left + row.right) / 2, (row.top + row.bottom) / 2);
    PostMessageW(list, WM_MOUSEMOVE, 0, at);
    PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(list, WM_LBUTTONUP, 0, at);
    ProcessMessages();
}

void PressKey(TWinControl* Control, TKey Key)
{
    static constexpr WPARAM VirtualKeys[] = {VK_RETURN, VK_RETURN, VK_ESCAPE, VK_SPACE, VK_UP, VK_DOWN};
    const WPARAM key = VirtualKeys[static_cast<int>(Key)];
    const UINT scan = MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC);
    // Keypad Enter is Return with the extended-key bit; the arrows are extended keys too.
    const bool extended = Key == TKey::Enter || Key == TKey::Up || Key == TKey::Down;
    const LPARAM down = 1 | (static_cast<LPARAM>(scan) << 16) | (extended ? (1L << 24) : 0);
    const LPARAM up = down | (1L << 30) | (1L << 31);
    HWND window = WindowOf(Control);
    PostMessageW(window, WM_KEYDOWN, key, down);
    PostMessageW(window, WM_KEYUP, key, up);
    ProcessMessages();
}

// What the window shows where the paint box is, read back from the window's device context once
// every paint that is due has been made.
TPixels PaintBoxPixels(TPaintBox* PaintBox)
{
    win32::TWidget* widget = ToWin32(PaintBox->Widget());
    HWND host = widget->HostWindow();
    UpdateWindow(host);
    const POINT origin = widget->OriginIn(host);
    TPixels pixels{widget->Width(), widget->Height(), {}};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = pixels.Width;
    info.bmiHeader.biHeight = -pixels.Height;   // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC window = GetDC(host);
    HDC memory = CreateCompatibleDC(window);
    HBITMAP bitmap = CreateDIBSection(window, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, pixels.Width, pixels.Height, window, origin.x, origin.y, SRCCOPY);
    GdiFlush();
    const auto* data = static_cast<const std::uint32_t*>(bits);
    pixels.Rgb.assign(data, data + static_cast<std::size_t>(pixels.Width) * pixels.Height);
    for (std::uint32_t& pixel : pixels.Rgb)
        pixel &= 0xFFFFFFu;
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(host, window);
    return pixels;
}

}
