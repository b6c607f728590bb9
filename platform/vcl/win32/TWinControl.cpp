/*
 * Answers questions of focus and visibility from the live window, and places aligned children. A
 * control without a widget or a window counts as neither shown nor focused, so the queries can run
 * before the window exists. AlignControls gathers the sizes, has AlignInArea work out the places,
 * then moves the widgets.
 */
#include "platform/vcl/TWinControl.h"

#include "platform/vcl/AlignLayout.h"
#include "platform/vcl/win32/Win32Handles.h"
#include "platform/vcl/win32/Win32Widget.h"

#include <algorithm>

using win32::TWidget;

// Shown, enabled and made to take the keyboard focus.
bool TWinControl::WidgetTakesFocus() const
{
    TWidget* widget = ToWin32(Widget());
    HWND window = widget ? widget->Window() : nullptr;
    return window && IsWindowVisible(window) && IsWindowEnabled(window) &&
           (GetWindowLongPtrW(window, GWL_STYLE) & WS_TABSTOP);
}

bool TWinControl::Showing() const
{
    TWidget* widget = ToWin32(Widget());
    HWND window = widget ? widget->Window() : nullptr;
    // The children of a minimised form keep their visible style, so IsWindowVisible alone would
    // say yes; the top-level window is asked as well.
    return window && IsWindowVisible(window) && !IsIconic(GetAncestor(window, GA_ROOT));
}

void TWinControl::SetFocus()
{
    // The leading :: picks the Windows function; the bare name would find this method.
    if (CanFocus())
        ::SetFocus(ToWin32(Widget())->Window());
}

bool TWinControl::Focused() const
{
    TWidget* widget = ToWin32(Widget());
    return widget && widget->Window() && IsWindowVisible(widget->Window()) && GetFocus() == widget->Window();
}

void TWinControl::AlignControls()
{
    TWidget* client = ToWin32(ClientWidget());
    if (!client)
        return;
    std::vector<TWidget*> widgets;
    std::vector<TAlignedControl> aligned;
    for (TControl* control : FControls) {
        TWidget* widget = ToWin32(control->Widget());
        // A hidden control takes no room: the others are laid out as if it were not there.
        if (control->Align() == alNone || !widget || widget->Hidden())
            continue;
        // Both lists grow together, because the last loop gives placed[i] to widgets[i].
        widgets.push_back(widget);
        aligned.push_back({control->Align(), widget->Width(), widget->Height()});
    }
    if (widgets.empty())
        return;
    const RECT area = client->ContentsRect();
    const std::vector<TBounds> placed =
        AlignInArea({area.left, area.top, area.right - area.left, area.bottom - area.top}, aligned);
    for (std::size_t i = 0; i < widgets.size(); ++i)
        widgets[i]->SetGeometry(placed[i].Left, placed[i].Top, placed[i].Width, placed[i].Height);
}

// The client object reads them from the control when asked; a reader that holds the object is told
// to ask again.
void TWinControl::ApplyAccessibleTexts()
{
    TWidget* widget = ToWin32(Widget());
    if (!widget || !widget->Window())
        return;
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, widget->Window(), OBJID_CLIENT, CHILDID_SELF);
    NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, widget->Window(), OBJID_CLIENT, CHILDID_SELF);
}
