// Keeps the Wine session's desktop open while the start-up programs are timed. The wineserver closes a
// desktop that has no users left a second after the last one went, and the next program then waits
// for a new desktop process: a cost of the session, not of the program. A hidden window makes this
// program a user of the desktop until the session ends (wineserver -k).
#include "platform/windows/WindowsApi.h"

int main()
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    // The desktop's close request is the one message to ignore: this program leaves with the session.
    windowClass.lpfnWndProc = [](HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) -> LRESULT {
        return Message == WM_CLOSE ? 0 : DefWindowProcW(Window, Message, WParam, LParam);
    };
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"driveusage.DesktopHolder";
    if (!RegisterClassExW(&windowClass))
        return 1;
    if (!CreateWindowExW(0, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, instance, nullptr))
        return 1;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    return 0;
}
