// What the system itself says about a window of another program, for the end-to-end tests, which see
// the windows only from the X side:
//
//   window_probe frame TITLE    one line of JSON about the first visible top-level window whose title
//                               begins with TITLE: its outer rectangle, its client area on the screen,
//                               the frame that AdjustWindowRectEx gives for its styles, the screen, the
//                               rows of its list box, the texts of its child windows, and the drives of
//                               the machine with their sizes
//   window_probe move TITLE X Y moves that window's outer top-left corner to (X, Y), as a user's drag
//
// Exit status 0, or 1 when no such window is shown (the caller polls), 2 for a wrong command line.
// The frame comes from the system rather than from a table, since Wine's frame is not Windows 10's.

#include "platform/windows/Utf16.h"
#include "platform/windows/WindowsApi.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Search {
    std::wstring prefix;
    HWND found = nullptr;
};

BOOL CALLBACK MatchTitle(HWND window, LPARAM data)
{
    auto& search = *reinterpret_cast<Search*>(data);
    if (!IsWindowVisible(window))
        return TRUE;
    wchar_t title[512] = {};
    GetWindowTextW(window, title, 512);
    if (std::wstring_view(title).starts_with(search.prefix)) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK MatchListBox(HWND window, LPARAM data)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (lstrcmpiW(name, L"ListBox") == 0) {
        *reinterpret_cast<HWND*>(data) = window;
        return FALSE;
    }
    return TRUE;
}

std::string Json(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += {'\\', c};
        else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else
            out += c;
    }
    return out + "\"";
}

std::string Numbers(std::initializer_list<long long> values)
{
    std::string out = "[";
    for (const long long value : values)
        out += (out.size() > 1 ? "," : "") + std::to_string(value);
    return out + "]";
}

std::string ListRows(HWND window)
{
    HWND list = nullptr;
    EnumChildWindows(window, MatchListBox, reinterpret_cast<LPARAM>(&list));
    std::string out = "[";
    if (list == nullptr)
        return out + "]";
    const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT row = 0; row < count; ++row) {
        std::wstring text(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, row, 0)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXT, row, reinterpret_cast<LPARAM>(text.data()))));
        out += (row > 0 ? "," : "") + Json(windows::Utf8FromUtf16(text));
    }
    return out + "]";
}

BOOL CALLBACK AddText(HWND window, LPARAM data)
{
    auto& texts = *reinterpret_cast<std::string*>(data);
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
    if (!text.empty())
        texts += (texts.size() > 1 ? "," : "") + Json(windows::Utf8FromUtf16(text));
    return TRUE;
}

std::string ChildTexts(HWND window)
{
    std::string texts = "[";
    EnumChildWindows(window, AddText, reinterpret_cast<LPARAM>(&texts));
    return texts + "]";
}

// Each drive as [letter, total bytes, bytes free to the caller], both -1 where it cannot be read.
std::string Drives()
{
    const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    std::string out = "[";
    const DWORD mask = GetLogicalDrives();
    for (int letter = 0; letter < 26; ++letter) {
        if (!((mask >> letter) & 1u))
            continue;
        const wchar_t root[] = {static_cast<wchar_t>(L'A' + letter), L':', L'\\', L'\0'};
        ULARGE_INTEGER available, total, free;
        const bool read = GetDiskFreeSpaceExW(root, &available, &total, &free);
        out += (out.size() > 1 ? "," : "") + std::string("[\"") + static_cast<char>('A' + letter) + ":\"," +
               (read ? std::to_string(total.QuadPart) + "," + std::to_string(available.QuadPart) : "-1,-1") + "]";
    }
    SetErrorMode(oldMode);
    return out + "]";
}

std::string Frame(HWND window)
{
    RECT outer, client;
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    RECT insets = {0, 0, 0, 0};
    AdjustWindowRectEx(&insets, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), GetMenu(window) != nullptr,
                       static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
    wchar_t title[512] = {};
    GetWindowTextW(window, title, 512);
    return "{\"title\":" + Json(windows::Utf8FromUtf16(title)) +
           ",\"outer\":" + Numbers({outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top}) +
           ",\"client\":" + Numbers({origin.x, origin.y, client.right, client.bottom}) +
           ",\"insets\":" + Numbers({-insets.left, -insets.top, insets.right, insets.bottom}) +
           ",\"screen\":" + Numbers({GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}) +
           ",\"rows\":" + ListRows(window) + ",\"texts\":" + ChildTexts(window) + ",\"drives\":" + Drives() + "}\n";
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (!((command == L"frame" && argc == 3) || (command == L"move" && argc == 5) ||
          ((command == L"define" || command == L"undefine") && argc == 4))) {
        std::fputs("usage: window_probe frame TITLE | window_probe move TITLE X Y | "
                   "window_probe define|undefine DRIVE TARGET\n", stderr);
        return 2;
    }
    // A drive that comes and goes while a program runs, from another process, as subst makes one.
    if (command == L"define")
        return DefineDosDeviceW(0, argv[2], argv[3]) ? 0 : 1;
    if (command == L"undefine")
        return DefineDosDeviceW(DDD_REMOVE_DEFINITION | DDD_EXACT_MATCH_ON_REMOVE, argv[2], argv[3]) ? 0 : 1;
    Search search{argv[2]};
    EnumWindows(MatchTitle, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr)
        return 1;
    if (command == L"move") {
        const BOOL moved = SetWindowPos(search.found, nullptr, _wtoi(argv[3]), _wtoi(argv[4]), 0, 0,
                                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return moved ? 0 : 1;
    }
    const std::string line = Frame(search.found);
    // The bytes as they are: the titles are UTF-8, and the C runtime would translate the line end.
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    return written == line.size() ? 0 : 1;
}
