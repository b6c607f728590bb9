#pragma once

#include "platform/vcl/TControl.h"

#include <vector>

// A control that can hold other controls and can take the keyboard focus.
class TWinControl : public TControl {
public:
    TWinControl(TComponent* Owner, TWinControl* Parent);

    // Ignored quietly when the control cannot take the focus: hidden, in a hidden window, or in a
    // window that a modal form blocks.
    void SetFocus();
    bool Focused() const;
    bool CanFocus() const;
    // On the screen: the control and its window shown, and the window not minimised.
    bool Showing() const;
    int TabOrder() const;
    void SetTabOrder(int Value);

    int ControlCount() const;
    TControl* Controls(int Index) const;

    // The widget that children are placed in (the control's own widget unless it has a frame).
    virtual TNativeWidget* ClientWidget() const;
    // Places the children aligned to an edge or to the client area.
    void AlignControls();

private:
    friend class TControl;
    // Whether the backend's widget can take the focus, before the modal form has its say.
    bool WidgetTakesFocus() const;
    std::vector<TControl*> FControls;
    int FTabOrder = -1;
};
