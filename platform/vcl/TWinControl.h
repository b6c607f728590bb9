#pragma once

#include "platform/vcl/TControl.h"

#include <string>
#include <vector>

// A control that can hold other controls and can take the keyboard focus.
class TWinControl : public TControl {
public:
    TWinControl(TComponent* Owner, TWinControl* Parent);

    // Ignored quietly when the control cannot take the focus: hidden, in a hidden window, or in a
    // window that a modal form blocks.
    void SetFocus();      // backend
    bool Focused() const; // backend
    bool CanFocus() const;
    // On the screen: the control and its window shown, and the window not minimised.
    bool Showing() const; // backend
    int TabOrder() const;
    void SetTabOrder(int Value);

    int ControlCount() const;
    TControl* Controls(int Index) const;

    // The widget that children are placed in (the control's own widget unless it has a frame).
    virtual TNativeWidget* ClientWidget() const;
    // Places the children aligned to an edge or to the client area.
    void AlignControls(); // backend

    // What a screen reader says of the control beyond what it shows: a name where its caption is
    // none or not enough (a list named by the heading above it), and a description it reads after
    // the name (a dialog's figures as it opens). Empty: nothing beyond what it shows.
    const std::string& AccessibleName() const;
    void SetAccessibleName(const std::string& Value);
    const std::string& AccessibleDescription() const;
    void SetAccessibleDescription(const std::string& Value);

private:
    friend class TControl;
    // Whether the backend's widget can take the focus, before the modal form has its say.
    bool WidgetTakesFocus() const; // backend
    // The backend hands the accessible texts to the platform's screen-reader interface.
    void ApplyAccessibleTexts(); // backend

    std::vector<TControl*> FControls;
    int FTabOrder = -1;
    std::string FAccessibleName;
    std::string FAccessibleDescription;
};
