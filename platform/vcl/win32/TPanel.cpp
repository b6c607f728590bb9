#include "platform/vcl/TPanel.h"

#include "platform/vcl/win32/Win32Fonts.h"
#include "platform/vcl/win32/Win32Handles.h"
#include "platform/vcl/win32/Win32Widget.h"

namespace {

// Lowered: shadow along the top and left, highlight along the bottom and right; raised the other way.
void DrawBevel(HDC Dc, RECT& Area, TBevelCut Cut)
{
    if (Cut == bvNone)
        return;
    HBRUSH topLeft = win32::SolidBrush(Cut == bvLowered ? clBtnShadow : clBtnHighlight);
    HBRUSH bottomRight = win32::SolidBrush(Cut == bvLowered ? clBtnHighlight : clBtnShadow);
    RECT top{Area.left, Area.top, Area.right, Area.top + 1};
    RECT left{Area.left, Area.top, Area.left + 1, Area.bottom};
    RECT bottom{Area.left, Area.bottom - 1, Area.right, Area.bottom};
    RECT right{Area.right - 1, Area.top, Area.right, Area.bottom};
    FillRect(Dc, &top, topLeft);
    FillRect(Dc, &left, topLeft);
    FillRect(Dc, &bottom, bottomRight);
    FillRect(Dc, &right, bottomRight);
    InflateRect(&Area, -1, -1);
}

class TPanelWidget : public win32::TWidget {
public:
    TPanelWidget(TPanel* Panel, TWidget* Parent) : TWidget(Panel, Parent), FPanel(Panel)
    {
        CreateWindowed(win32::ContainerClass, WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT,
                       ParentWindowForChild());
    }

    void PaintBackground(HDC Dc, const RECT& Client) override
    {
        TWidget::PaintBackground(Dc, Client);
        RECT area = Client;
        DrawBevel(Dc, area, FPanel->BevelOuter());
        DrawBevel(Dc, area, FPanel->BevelInner());
        if (!FPanel->Caption().empty()) {
            HGDIOBJ previous = SelectObject(Dc, win32::FontHandle(*FPanel->Font()));
            SetBkMode(Dc, TRANSPARENT);
            SetTextColor(Dc, win32::ToColorRef(FPanel->Font()->Color));
            std::wstring caption = win32::Wide(FPanel->Caption());
            DrawTextW(Dc, caption.c_str(), static_cast<int>(caption.size()), &area,
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            SelectObject(Dc, previous);
        }
    }

    RECT ContentsRect() const override
    {
        RECT area = TWidget::ContentsRect();
        InflateRect(&area, -FPanel->BorderWidth(), -FPanel->BorderWidth());
        return area;
    }

private:
    TPanel* FPanel;
};

}

TPanel::TPanel(TComponent* Owner, TWinControl* Parent) : TWinControl(Owner, Parent)
{
    auto* widget = new TPanelWidget(this, Parent ? ToWin32(Parent->ClientWidget()) : nullptr);
    widget->OnResized = [this] { AlignControls(); };
    SetWidget(ToNative(widget));
    FColor = clBtnFace;
}

void TPanel::SetBevelInner(TBevelCut Value)
{
    FBevelInner = Value;
    ToWin32(Widget())->Repaint();
    AlignControls();
}

void TPanel::SetBevelOuter(TBevelCut Value)
{
    FBevelOuter = Value;
    ToWin32(Widget())->Repaint();
    AlignControls();
}
