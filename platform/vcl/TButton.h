#pragma once

#include "platform/vcl/TWinControl.h"

class TButton : public TWinControl {
public:
    TButton(TComponent* Owner, TWinControl* Parent);

    void SetCaption(const std::string& Value) override;

    TNotifyEvent OnClick;
    // As a click by the user: OnClick through the exception boundary.
    void Click();
};
