#pragma once

#include "platform/vcl/NativeHandles.h"
#include "platform/vcl/TControl.h"

// The window's and the device context's handles as <windows.h> declares them, without including it.
struct HWND__;
struct HDC__;

namespace win32 {
class TWidget;
class TEventLoop;
} // namespace win32

// The opaque handles of the neutral headers are the backend's own objects: a widget (the window of
// a control, or the place on its parent of a control without one), a device context to paint on,
// the event loop. These are the only places that say so.
inline win32::TWidget* ToWin32(TNativeWidget* Widget)
{
    return reinterpret_cast<win32::TWidget*>(Widget);
}

inline TNativeWidget* ToNative(win32::TWidget* Widget)
{
    return reinterpret_cast<TNativeWidget*>(Widget);
}

inline HDC__* ToWin32(TNativePainter* Painter)
{
    return reinterpret_cast<HDC__*>(Painter);
}

inline TNativePainter* ToNative(HDC__* Dc)
{
    return reinterpret_cast<TNativePainter*>(Dc);
}

inline win32::TEventLoop* ToWin32(TNativeEventLoop* Loop)
{
    return reinterpret_cast<win32::TEventLoop*>(Loop);
}

inline TNativeEventLoop* ToNative(win32::TEventLoop* Loop)
{
    return reinterpret_cast<TNativeEventLoop*>(Loop);
}

// The window behind a control; for a control without one, the window of the parent that paints it.
HWND__* WindowOf(const TControl* Control);
