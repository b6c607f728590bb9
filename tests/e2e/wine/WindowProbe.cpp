// What the system itself says about a window of another program, for the end-to-end tests, which see
// the windows only from the X side:
//
//   window_probe frame TITLE    one line of JSON about the first visible top-level window whose title
//                               begins with TITLE: its outer rectangle, its client area on the screen,
//                               the frame that AdjustWindowRectEx gives for its styles, the screen, the
//                               rows of its list box, the texts of its child windows, and the drives of
//                               the machine with their sizes
//   window_probe move TITLE X Y moves that window's outer top-left corner to (X, Y), as a user's drag
//   window_probe tree TITLE     that window's accessible objects as a screen reader reads them through
//                               MSAA, from its client area and those of its child windows down: one
//                               JSON array of [depth, role, name]
//
// Exit status 0, or 1 when no such window is shown (the caller polls), 2 for a wrong command line.
// The frame comes from the system rather than from a table, since Wine's frame is not Windows 10's.

#include "platform/windows/Utf16.h"
#include "platform/windows/WindowsApi.h"

#include <oleacc.h>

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
        text.resize(
            static_cast<std::size_t>(SendMessageW(list, LB_GETTEXT, row, reinterpret_cast<LPARAM>(text.data()))));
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

// Declared here: the one MinGW's import library provides reads as garbage.
const IID AccessibleIid = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// Deep enough for the dialog's labels: window, client, tab sheet's window and client, and so on.
constexpr int TreeDepth = 12;

void AddNode(std::string& out, int depth, IAccessible* object, long child)
{
    VARIANT id;
    VariantInit(&id);
    id.vt = VT_I4;
    id.lVal = child;
    BSTR name = nullptr;
    std::string nameText;
    if (object->get_accName(id, &name) == S_OK && name) {
        nameText = windows::Utf8FromUtf16(std::wstring(name, SysStringLen(name)));
        SysFreeString(name);
    }
    BSTR description = nullptr;
    std::string descriptionText;
    if (object->get_accDescription(id, &description) == S_OK && description) {
        descriptionText = windows::Utf8FromUtf16(std::wstring(description, SysStringLen(description)));
        SysFreeString(description);
    }
    VARIANT role;
    VariantInit(&role);
    long roleNumber = 0;
    if (object->get_accRole(id, &role) == S_OK && role.vt == VT_I4)
        roleNumber = role.lVal;
    VariantClear(&role);
    out += (out.size() > 1 ? ",[" : "[") + std::to_string(depth) + "," + std::to_string(roleNumber) + "," +
           Json(nameText) + "," + Json(descriptionText) + "]";
}

void AddTree(std::string& out, int depth, IAccessible* object)
{
    AddNode(out, depth, object, CHILDID_SELF);
    long count = 0;
    if (depth >= TreeDepth || object->get_accChildCount(&count) != S_OK)
        return;
    for (long i = 1; i <= count; ++i) {
        VARIANT id;
        VariantInit(&id);
        id.vt = VT_I4;
        id.lVal = i;
        IDispatch* dispatch = nullptr;
        if (object->get_accChild(id, &dispatch) == S_OK && dispatch) {
            IAccessible* child = nullptr;
            if (SUCCEEDED(dispatch->QueryInterface(AccessibleIid, reinterpret_cast<void**>(&child))) && child) {
                AddTree(out, depth + 1, child);
                child->Release();
            }
            dispatch->Release();
        } else {
            AddNode(out, depth + 1, object, i);
        }
    }
}

bool AddClientTree(std::string& out, int depth, HWND window)
{
    IAccessible* client = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), AccessibleIid,
                                          reinterpret_cast<void**>(&client))) ||
        !client)
        return false;
    AddTree(out, depth, client);
    client->Release();
    return true;
}

BOOL CALLBACK AddChildWindowTree(HWND window, LPARAM data)
{
    AddClientTree(*reinterpret_cast<std::string*>(data), 1, window);
    return TRUE;
}

// The window's client area, then that of every window inside it: Wine's objects for child windows
// do not lead on to their client areas, so each is asked for its own, as a reader asks the window
// that has the focus or lies under the mouse.
std::string Tree(HWND window)
{
    std::string out = "[";
    if (!AddClientTree(out, 0, window))
        return "";
    EnumChildWindows(window, AddChildWindowTree, reinterpret_cast<LPARAM>(&out));
    return out + "]\n";
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (!((command == L"frame" && argc == 3) || (command == L"tree" && argc == 3) ||
          (command == L"move" && argc == 5) || ((command == L"define" || command == L"undefine") && argc == 4))) {
        std::fputs("usage: window_probe frame TITLE | window_probe tree TITLE | window_probe move TITLE X Y | "
                   "window_probe define|undefine DRIVE TARGET\n",
                   stderr);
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
    if (command == L"tree")
        CoInitialize(nullptr);
    const std::string line = command == L"tree" ? Tree(search.found) : Frame(search.found);
    if (line.empty())
        return 1;
    // The bytes as they are: the titles are UTF-8, and the C runtime would translate the line end.
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    return written == line.size() ? 0 : 1;
}
