#include "platform/vcl/TPageControl.h"

#include "platform/vcl/TTabSheet.h"
#include "platform/vcl/win32/Win32Handles.h"
#include "platform/vcl/win32/Win32Widget.h"

#include <commctrl.h>

#include <algorithm>

// The system's tab control; the sheets are windows inside it, one shown at a time over its pane.
class TPageControlWidget : public win32::TWidget {
public:
    TPageControlWidget(TPageControl* PageControl, TWidget* Parent)
        : TWidget(PageControl, Parent), FPageControl(PageControl)
    {
        OnResized = [this] { PlacePages(); };
        RequestWindow();
    }

    // The tabs of the pages made so far, with their captions, and the page chosen meanwhile.
    void MakeWindow() override
    {
        CreateWindowed(WC_TABCONTROLW, WS_TABSTOP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT,
                       ParentWindowForChild());
        for (int i = 0; i < FPageControl->PageCount(); ++i)
            InsertTab(i, FPageControl->Pages(i)->Caption());
        if (FChosen >= 0)
            TabCtrl_SetCurSel(Window(), FChosen);
        FChosen = -1;
        ApplyFont();
    }

    void InsertTab(int Index, const std::string& Caption)
    {
        std::wstring text = win32::Wide(Caption);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text.data();
        // The wide message by name: the macros pick the ANSI one in a program built without UNICODE.
        SendMessageW(Window(), TCM_INSERTITEMW, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&item));
    }

    // The page to choose once the tabs are made; -1 leaves it to the tab control.
    int FChosen = -1;

    void ApplyFont() override
    {
        TWidget::ApplyFont();
        // The tabs' height follows the font, and the pane with it.
        PlacePages();
    }

    // Every sheet over the pane, the chosen one shown.
    void PlacePages()
    {
        if (!Window())
            return;
        RECT pane;
        GetClientRect(Window(), &pane);
        TabCtrl_AdjustRect(Window(), FALSE, &pane);
        const int current = TabCtrl_GetCurSel(Window());
        for (int i = 0; i < FPageControl->PageCount(); ++i) {
            TWidget* sheet = ToWin32(FPageControl->Pages(i)->Widget());
            sheet->SetGeometry(pane.left, pane.top, pane.right - pane.left, pane.bottom - pane.top);
            sheet->SetHidden(i != current);
        }
    }

    bool Handle(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result) override
    {
        if (Message == WM_ERASEBKGND) {
            // Around the tabs the parent's colour shows, not the system's window colour.
            RECT client;
            GetClientRect(Window(), &client);
            TWinControl* parent = FPageControl->Parent();
            FillRect(reinterpret_cast<HDC>(WParam), &client, win32::SolidBrush(parent ? parent->Color() : clBtnFace));
            Result = 1;
            return true;
        }
        return TWidget::Handle(Message, WParam, LParam, Result);
    }

    bool Reflect(UINT Message, WPARAM, LPARAM LParam, LRESULT& Result) override
    {
        if (Message == WM_NOTIFY && reinterpret_cast<NMHDR*>(LParam)->code == TCN_SELCHANGE) {
            PlacePages();
            Result = 0;
            return true;
        }
        return false;
    }

private:
    TPageControl* FPageControl;
};

namespace {

HWND TabsOf(const TPageControl* PageControl)
{
    return ToWin32(PageControl->Widget())->Window();
}

TPageControlWidget* WidgetOf(const TPageControl* PageControl)
{
    return static_cast<TPageControlWidget*>(ToWin32(PageControl->Widget()));
}

} // namespace

TPageControl::TPageControl(TComponent* Owner, TWinControl* Parent) : TWinControl(Owner, Parent)
{
    SetWidget(ToNative(new TPageControlWidget(this, Parent ? ToWin32(Parent->ClientWidget()) : nullptr)));
}

void TPageControl::SetActivePage(TTabSheet* Page)
{
    if (!Page || Page->PageControl() != this)
        return;
    if (HWND tabs = TabsOf(this))
        TabCtrl_SetCurSel(tabs, Page->PageIndex());
    else
        WidgetOf(this)->FChosen = Page->PageIndex();
    WidgetOf(this)->PlacePages();
}

int TPageControl::TabIndex() const
{
    if (!TabsOf(this) && WidgetOf(this)->FChosen >= 0)
        return WidgetOf(this)->FChosen;
    // Which tab a tab control chooses by itself is its own: it is asked.
    return TabCtrl_GetCurSel(WindowOf(this));
}

void TPageControl::AddPage(TTabSheet* Page)
{
    FPages.push_back(Page);
    if (TabsOf(this))
        WidgetOf(this)->InsertTab(PageCount() - 1, {});
    WidgetOf(this)->PlacePages();
}

void TPageControl::RemovePage(TTabSheet* Page)
{
    const int index = Page->PageIndex();
    std::erase(FPages, Page);
    TPageControlWidget* widget = WidgetOf(this);
    if (index >= 0 && TabsOf(this))
        TabCtrl_DeleteItem(TabsOf(this), index);
    else if (index >= 0 && widget->FChosen >= index)
        widget->FChosen = widget->FChosen == index ? -1 : widget->FChosen - 1;
}
