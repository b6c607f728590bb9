#include "platform/vcl/TTabSheet.h"

#include "platform/vcl/TPageControl.h"
#include "platform/vcl/win32/Win32Handles.h"
#include "platform/vcl/win32/Win32Widget.h"

#include <commctrl.h>

namespace {

// A page paints its own colour, the form's face, over the tab control's pane.
class TTabSheetWidget : public win32::TWidget {
public:
    TTabSheetWidget(TTabSheet* Sheet, TWidget* Parent) : TWidget(Sheet, Parent)
    {
        SetHidden(true);
        RequestWindow();
    }

    void MakeWindow() override
    {
        CreateWindowed(win32::ContainerClass, WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT,
                       ParentWindowForChild());
    }
};

} // namespace

TTabSheet::TTabSheet(TComponent* Owner, TPageControl* PageControl)
    : TWinControl(Owner, PageControl), FPageControl(PageControl)
{
    auto* widget = new TTabSheetWidget(this, ToWin32(PageControl->ClientWidget()));
    widget->OnResized = [this] { AlignControls(); };
    SetWidget(ToNative(widget));
    FPageControl->AddPage(this);
}

void TTabSheet::SetColor(TColor Value)
{
    FColor = Value;
    ToWin32(Widget())->Repaint();
}

void TTabSheet::SetCaption(const std::string& Value)
{
    FCaption = Value;
    // A tab control made later takes the caption with the tab.
    HWND tabs = ToWin32(FPageControl->Widget())->Window();
    if (!tabs)
        return;
    std::wstring text = win32::Wide(Value);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    // The wide message by name: the macro picks the ANSI one in a program built without UNICODE.
    SendMessageW(tabs, TCM_SETITEMW, static_cast<WPARAM>(PageIndex()), reinterpret_cast<LPARAM>(&item));
    // A caption can change the height of the row of tabs.
    static_cast<win32::TWidget*>(ToWin32(FPageControl->Widget()))->ApplyFont();
}
