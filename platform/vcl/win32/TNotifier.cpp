#include "platform/vcl/TNotifier.h"

#include "HiddenWindow.h"
#include "Win32Notifications.h"

#include "platform/windows/Utf16.h"

#include <algorithm>
#include <string>

TShellNotifyIcon ShellNotifyIcon = &Shell_NotifyIconW;

// The icon stays in the notification area from the first notification until the program ends;
// Windows 10 and 11 show the balloon as a toast. One balloon shows at a time, so a click opens the
// last one's key.
struct TNativeNotifier {
    HWND Window = nullptr;
    bool Added = false;
    std::string Key;
};

namespace {

const wchar_t* const WindowClass = L"driveusage.Notifier";
constexpr UINT IconId = 1;

// The UTF-16 text cut to what the field holds, never in the middle of a surrogate pair.
template <std::size_t N>
void CopyInto(wchar_t (&field)[N], const std::string& text)
{
    const std::wstring wide = windows::Utf16FromUtf8(text);
    std::size_t length = std::min(wide.size(), N - 1);
    if (length < wide.size() && length > 0 && wide[length - 1] >= 0xD800 && wide[length - 1] <= 0xDBFF)
        --length;
    std::copy_n(wide.data(), length, field);
    field[length] = L'\0';
}

NOTIFYICONDATAW IconData(HWND Window)
{
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = Window;
    data.uID = IconId;
    return data;
}

} // namespace

void TNotifier::NotifyNative(const TNotification& Value)
{
    if (!FNative) {
        struct TProcedure {
            static LRESULT CALLBACK Handle(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
            {
                if (Message == NotifyIconMessage && LOWORD(LParam) == NIN_BALLOONUSERCLICK) {
                    if (auto* notifier = reinterpret_cast<TNotifier*>(GetWindowLongPtrW(Window, GWLP_USERDATA)))
                        notifier->Opened(notifier->FNative->Key);
                    return 0;
                }
                return DefWindowProcW(Window, Message, WParam, LParam);
            }
        };
        // It only receives the icon's events.
        HWND window = CreateHiddenWindow(WindowClass, &TProcedure::Handle, this);
        if (!window)
            return;
        FNative = new TNativeNotifier{.Window = window, .Added = false, .Key = {}};
    }
    if (!FNative->Added) {
        NOTIFYICONDATAW data = IconData(FNative->Window);
        data.uFlags = NIF_ICON | NIF_TIP | NIF_MESSAGE;
        data.uCallbackMessage = NotifyIconMessage;
        data.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
        if (!data.hIcon)
            data.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
        CopyInto(data.szTip, AppName);
        // Without a notification area (no shell running) there is nothing to show the balloon on.
        if (!ShellNotifyIcon(NIM_ADD, &data))
            return;
        FNative->Added = true;
    }
    NOTIFYICONDATAW data = IconData(FNative->Window);
    data.uFlags = NIF_INFO;
    CopyInto(data.szInfoTitle, Value.Title);
    CopyInto(data.szInfo, Value.Body);
    data.dwInfoFlags = NIIF_WARNING;
    if (ShellNotifyIcon(NIM_MODIFY, &data))
        FNative->Key = Value.Key;
}

void TNotifier::StopNative()
{
    if (!FNative)
        return;
    if (FNative->Added) {
        NOTIFYICONDATAW data = IconData(FNative->Window);
        ShellNotifyIcon(NIM_DELETE, &data);
    }
    DestroyWindow(FNative->Window);
    delete FNative;
    FNative = nullptr;
}
