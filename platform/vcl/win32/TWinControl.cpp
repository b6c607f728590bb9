#include "platform/vcl/TWinControl.h"

#include "platform/vcl/AlignLayout.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/win32/Win32Handles.h"
#include "platform/vcl/win32/Win32Widget.h"

#include <algorithm>

using win32::TWidget;

TWinControl::TWinControl(TComponent* Owner, TWinControl* Parent) : TControl(Owner, Parent) {}

bool TWinControl::CanFocus() const
{
    TWidget* widget = ToWin32(Widget());
    HWND window = widget ? widget->Window() : nullptr;
    if (!window || !IsWindowVisible(window) || !IsWindowEnabled(window) ||
        !(GetWindowLongPtrW(window, GWL_STYLE) & WS_TABSTOP))
        return false;
    // A form behind a modal form takes no input.
    TForm* modal = Application ? Application->ModalForm() : nullptr;
    return !modal || modal == ParentForm();
}

void TWinControl::SetFocus()
{
    if (CanFocus())
        ::SetFocus(ToWin32(Widget())->Window());
}

bool TWinControl::Focused() const
{
    TWidget* widget = ToWin32(Widget());
    return widget && widget->Window() && IsWindowVisible(widget->Window()) && GetFocus() == widget->Window();
}

int TWinControl::TabOrder() const
{
    return FTabOrder;
}

void TWinControl::SetTabOrder(int Value)
{
    FTabOrder = Value;
}

int TWinControl::ControlCount() const
{
    return static_cast<int>(FControls.size());
}

TControl* TWinControl::Controls(int Index) const
{
    if (Index < 0 || Index >= ControlCount())
        return nullptr;
    return FControls[static_cast<std::size_t>(Index)];
}

TNativeWidget* TWinControl::ClientWidget() const
{
    return Widget();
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
        if (control->Align() == alNone || !widget || widget->Hidden())
            continue;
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
