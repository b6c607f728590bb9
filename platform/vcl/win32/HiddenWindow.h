#pragma once

#include "platform/windows/WindowsApi.h"

// A top-level window that is never shown, for a component that only receives messages sent to a
// window: without WS_EX_APPWINDOW and without a caption it has no place on the task bar. Its class
// is registered on first use; owner is kept in GWLP_USERDATA for procedure to find. Answers
// nullptr when the system refuses the class or the window.
HWND CreateHiddenWindow(const wchar_t* className, WNDPROC procedure, void* owner);
