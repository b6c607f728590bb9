#include "platform/vcl/TButton.h"

#include "platform/vcl/TApplication.h"
#include "platform/vcl/qt/QtConversion.h"
#include "platform/vcl/qt/QtHandles.h"

#include <QKeyEvent>
#include <QPushButton>

namespace {

class TButtonWidget : public QPushButton {
public:
    TButtonWidget(TButton* Button, QWidget* Parent) : QPushButton(Parent), FButton(Button)
    {
        // Neither the default nor the cancel button: no frame of its own for that, and Escape does
        // nothing special. Return still reaches the button that has the focus (keyPressEvent).
        setAutoDefault(false);
        setDefault(false);
        connect(this, &QPushButton::clicked, [this] { FButton->Click(); });
    }

protected:
    // The focused push button takes Return, and Enter on the keypad, as a click, right on the key
    // press (Space clicks on its release). A form without a default button relies on it.
    void keyPressEvent(QKeyEvent* Event) override
    {
        if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
            Event->accept();
            click();
            return;
        }
        QPushButton::keyPressEvent(Event);
    }

private:
    TButton* FButton;
};

} // namespace

TButton::TButton(TComponent* Owner, TWinControl* Parent) : TWinControl(Owner, Parent)
{
    SetWidget(ToNative(new TButtonWidget(this, Parent ? QtClientWidget(Parent) : nullptr)));
}

void TButton::SetCaption(const std::string& Value)
{
    FCaption = Value;
    static_cast<QPushButton*>(QtWidget(this))->setText(ToQString(Value));
}
