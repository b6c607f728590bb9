#pragma once

#include "platform/vcl/TWinControl.h"

class TButton : public TWinControl {
public:
    TButton(TComponent* Owner, TWinControl* Parent); // backend

    void SetCaption(const std::string& Value) override; // backend

    TNotifyEvent OnClick;
    // The form's cancel button: Escape anywhere in its form clicks it.
    bool Cancel() const;
    void SetCancel(bool Value);
    // As a click by the user: OnClick through the exception boundary.
    void Click();

private:
    bool FCancel = false;
};
