// The yardstick for the start of driveusage.exe: a Win32 program with one window of the main
// window's place, size, frame and title that paints a bar and a line of Japanese text once, in the
// face and size the forms use, then ends (see Win32StartProbe.cpp). It carries the same resources
// (icon and manifest), so the two differ only in what driveusage does.
//
// Built with DRIVEUSAGE_BARE_LIST, the window also holds the system's list box with the five drive
// names of the bench's Wine prefix, in the main window's place, style and font: what the list alone costs
// (the common controls 6, which the manifest asks for, draw it), with nothing of driveusage's own.
#include "platform/windows/WindowsApi.h"

#ifdef DRIVEUSAGE_BARE_LIST
#include <commctrl.h>
#endif

#include <iterator>

namespace {

constexpr BYTE ShiftJisCharset = 128;

LRESULT CALLBACK Procedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    switch (Message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(Window, &paint);
        const RECT bar{10, 10, 210, 30};
        HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
        FillRect(dc, &bar, blue);
        DeleteObject(blue);
        HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ShiftJisCharset, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"ＭＳ Ｐゴシック");
        HGDIOBJ previous = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        const wchar_t text[] = L"ドライブ使用状況　C: 47,70GB";
        TextOutW(dc, 10, 40, text, static_cast<int>(std::size(text) - 1));
        SelectObject(dc, previous);
        DeleteObject(font);
        EndPaint(Window, &paint);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(Window, Message, WParam, LParam);
    }
}

} // namespace

int main()
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &Procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = L"driveusage.BareWindow";
    if (!RegisterClassExW(&windowClass))
        return 1;
    // The main window's frame, place and outer size.
    HWND window =
        CreateWindowExW(WS_EX_CONTROLPARENT, windowClass.lpszClassName, L"ドライブ使用状況",
                        WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN, 201,
                        167, 450, 450, nullptr, nullptr, instance, nullptr);
    if (!window)
        return 1;
#ifdef DRIVEUSAGE_BARE_LIST
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    HWND list = CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT |
                                    LBS_EXTENDEDSEL,
                                384, 48, 41, 161, window, nullptr, instance, nullptr);
    HFONT listFont = CreateFontW(-19, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ShiftJisCharset, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"ＭＳ Ｐゴシック");
    SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(listFont), FALSE);
    for (const wchar_t* drive : {L"C:", L"D:", L"E:", L"N:", L"Z:"})
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(drive));
#endif
    ShowWindow(window, SW_SHOW);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
