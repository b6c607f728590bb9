#include "platform/vcl/TDriveWatch.h"

#include "HiddenWindow.h"

#include "platform/windows/WindowsApi.h"

#include <dbt.h>

// The system sends a volume's arrival and removal to every top-level window, shown or not; a window
// only for messages would never hear of them. A mapped or removed network drive sends nothing: the
// main window's refresh tick finds those by the drive mask.
struct TNativeDriveWatch {
    HWND Window = nullptr;
};

namespace {

const wchar_t* const WindowClass = L"driveusage.DriveWatch";

bool IsVolumeNotice(WPARAM Event, LPARAM Data)
{
    if (Event != DBT_DEVICEARRIVAL && Event != DBT_DEVICEREMOVECOMPLETE)
        return false;
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(Data);
    return header && header->dbch_devicetype == DBT_DEVTYP_VOLUME;
}

} // namespace

void TDriveWatch::StartNative()
{
    struct TProcedure {
        static LRESULT CALLBACK Handle(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
        {
            if (Message == WM_DEVICECHANGE && IsVolumeNotice(WParam, LParam)) {
                if (auto* watch = reinterpret_cast<TDriveWatch*>(GetWindowLongPtrW(Window, GWLP_USERDATA)))
                    watch->Noticed();
                return TRUE;
            }
            return DefWindowProcW(Window, Message, WParam, LParam);
        }
    };
    HWND window = CreateHiddenWindow(WindowClass, &TProcedure::Handle, this);
    if (!window)
        return;
    FNative = new TNativeDriveWatch{window};
}

void TDriveWatch::StopNative()
{
    if (!FNative)
        return;
    DestroyWindow(FNative->Window);
    delete FNative;
    FNative = nullptr;
}
