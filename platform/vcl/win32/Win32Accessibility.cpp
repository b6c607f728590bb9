// What screen readers are told on Windows when a control's text changes. A control with a window of
// its own has its name told by the system's accessibility for that window; a control drawn by its
// parent changes what the parent's client area shows.
#include "platform/vcl/Backend.h"

#include "platform/vcl/TControl.h"
#include "platform/vcl/win32/Win32Handles.h"
#include "platform/vcl/win32/Win32Widget.h"

void AccessibleNameChanged(TControl* Control, const std::string&)
{
    const win32::TWidget* widget = ToWin32(Control->Widget());
    if (!widget || !widget->HostWindow())
        return;
    if (widget->Window())
        NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, widget->Window(), OBJID_WINDOW, CHILDID_SELF);
    else if (widget->Showing())
        NotifyWinEvent(EVENT_OBJECT_REORDER, widget->HostWindow(), OBJID_CLIENT, CHILDID_SELF);
}

void AccessibleItemsChanged(TControl* Control, int)
{
    const win32::TWidget* widget = ToWin32(Control->Widget());
    if (widget && widget->HostWindow() && widget->Showing())
        NotifyWinEvent(EVENT_OBJECT_REORDER, widget->HostWindow(), OBJID_CLIENT, CHILDID_SELF);
}
