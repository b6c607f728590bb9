/*
 * Backs TButton with a Qt push button whose clicked signal leads to Click, where CallHandler keeps
 * exceptions from passing into Qt.
 */
#include "platform/vcl/TButton.h"

#include "platform/vcl/QtConversion.h"
#include "platform/vcl/TApplication.h"

#include <QPushButton>

namespace {

class TButtonWidget : public QPushButton {
public:
    TButtonWidget(TButton* Button, QWidget* Parent) : QPushButton(Parent), FButton(Button)
    {
        // Neither the default nor the cancel button: Enter and Escape do nothing special.
        setAutoDefault(false);
        setDefault(false);
        connect(this, &QPushButton::clicked, [this] { FButton->Click(); });
    }

private:
    // Not owned; it is followed on every click, so the button must still exist then.
    TButton* FButton;
};

}

TButton::TButton(TComponent* Owner, TWinControl* Parent) : TWinControl(Owner, Parent)
{
    // Without a parent the widget is created parentless too.
    SetWidget(new TButtonWidget(this, Parent ? Parent->ClientWidget() : nullptr));
}

void TButton::Click()
{
    CallHandler(this, [this] {
        if (OnClick)
            OnClick(this);
    });
}

void TButton::SetCaption(const std::string& Value)
{
    // FCaption keeps the text as given, while the widget gets a QString conversion.
    FCaption = Value;
    static_cast<QPushButton*>(Widget())->setText(ToQString(Value));
}
