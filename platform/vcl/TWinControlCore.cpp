// What TWinControl does the same on every windowing system: its children, its tab order and the
// modal form's hold on the focus.
#include "platform/vcl/TWinControl.h"

#include "platform/vcl/TApplication.h"
#include "platform/vcl/TForm.h"

TWinControl::TWinControl(TComponent* Owner, TWinControl* Parent) : TControl(Owner, Parent) {}

bool TWinControl::CanFocus() const
{
    if (!WidgetTakesFocus())
        return false;
    // A form behind a modal form takes no input.
    TForm* modal = Application ? Application->ModalForm() : nullptr;
    return !modal || modal == ParentForm();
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

const std::string& TWinControl::AccessibleName() const
{
    return FAccessibleName;
}

void TWinControl::SetAccessibleName(const std::string& Value)
{
    if (Value == FAccessibleName)
        return;
    FAccessibleName = Value;
    ApplyAccessibleTexts();
}

const std::string& TWinControl::AccessibleDescription() const
{
    return FAccessibleDescription;
}

void TWinControl::SetAccessibleDescription(const std::string& Value)
{
    if (Value == FAccessibleDescription)
        return;
    FAccessibleDescription = Value;
    ApplyAccessibleTexts();
}

TNativeWidget* TWinControl::ClientWidget() const
{
    return Widget();
}
