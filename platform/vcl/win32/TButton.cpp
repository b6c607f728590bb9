#include "platform/vcl/TButton.h"

#include "platform/vcl/TApplication.h"
#include "platform/vcl/win32/Win32Handles.h"
#include "platform/vcl/win32/Win32Widget.h"

namespace {

class TButtonWidget : public win32::TWidget {
public:
    TButtonWidget(TButton* Button, TWidget* Parent) : TWidget(Button, Parent), FButton(Button) { RequestWindow(); }

    void MakeWindow() override
    {
        // Neither the default nor the cancel button: Escape does nothing special.
        CreateWindowed(L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0, ParentWindowForChild(),
                       win32::Wide(FButton->Caption()));
        ApplyFont();
    }

    bool Handle(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result) override
    {
        // The focused push button takes Return, and Enter on the keypad, as a click, right on the
        // key press (Space clicks on its release, as the button does itself). A form without a
        // default button relies on it.
        if (Message == WM_KEYDOWN && WParam == VK_RETURN) {
            FButton->Click();
            Result = 0;
            return true;
        }
        if (Message == WM_CHAR && (WParam == L'\r' || WParam == L'\n')) {
            Result = 0;
            return true;
        }
        if (Message == WM_GETDLGCODE) {
            Result = CallDefault(Message, WParam, LParam) | DLGC_WANTALLKEYS;
            return true;
        }
        return TWidget::Handle(Message, WParam, LParam, Result);
    }

    bool Reflect(UINT Message, WPARAM WParam, LPARAM, LRESULT& Result) override
    {
        if (Message == WM_COMMAND && HIWORD(WParam) == BN_CLICKED) {
            FButton->Click();
            Result = 0;
            return true;
        }
        if (Message == WM_CTLCOLORBTN) {
            // The corners around the button show its parent's colour.
            Result = reinterpret_cast<LRESULT>(
                win32::SolidBrush(FButton->Parent() ? FButton->Parent()->Color() : clBtnFace));
            return true;
        }
        return false;
    }

private:
    TButton* FButton;
};

} // namespace

TButton::TButton(TComponent* Owner, TWinControl* Parent) : TWinControl(Owner, Parent)
{
    SetWidget(ToNative(new TButtonWidget(this, Parent ? ToWin32(Parent->ClientWidget()) : nullptr)));
}

void TButton::SetCaption(const std::string& Value)
{
    FCaption = Value;
    // A window made later takes the caption then.
    if (HWND window = ToWin32(Widget())->Window())
        SetWindowTextW(window, win32::Wide(Value).c_str());
}
