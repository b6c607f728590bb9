#pragma once

#include "platform/windows/WindowsApi.h"

#include <shellapi.h>

// The call that puts the icon in the notification area and shows its balloons. A test puts a
// recorder in its place: Wine's tray may show no balloon to read back.
using TShellNotifyIcon = BOOL(WINAPI*)(DWORD Message, PNOTIFYICONDATAW Data);
extern TShellNotifyIcon ShellNotifyIcon;

// The message the icon's events come to its window with.
inline constexpr UINT NotifyIconMessage = WM_APP + 17;
