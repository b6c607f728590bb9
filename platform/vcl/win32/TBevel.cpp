#include "platform/vcl/TBevel.h"

#include "platform/vcl/TWinControl.h"
#include "platform/vcl/win32/Win32Handles.h"
#include "platform/vcl/win32/Win32Widget.h"

namespace {

void Fill(HDC Dc, int X, int Y, int Width, int Height, TColor Color)
{
    RECT box{X, Y, X + Width, Y + Height};
    FillRect(Dc, &box, win32::SolidBrush(Color));
}

class TBevelWidget : public win32::TWidget {
public:
    TBevelWidget(TBevel* Bevel, TWidget* Parent) : TWidget(Bevel, Parent), FBevel(Bevel) {}

    // Sunken: the shadow line first, the highlight line beside it, away from the edge.
    void PaintGraphic(HDC Dc) override
    {
        const int w = Width();
        const int h = Height();
        switch (FBevel->Shape()) {
        case bsTopLine:
            Fill(Dc, 0, 0, w, 1, clBtnShadow);
            Fill(Dc, 0, 1, w, 1, clBtnHighlight);
            break;
        case bsBottomLine:
            Fill(Dc, 0, h - 2, w, 1, clBtnShadow);
            Fill(Dc, 0, h - 1, w, 1, clBtnHighlight);
            break;
        case bsLeftLine:
            Fill(Dc, 0, 0, 1, h, clBtnShadow);
            Fill(Dc, 1, 0, 1, h, clBtnHighlight);
            break;
        case bsRightLine:
            Fill(Dc, w - 2, 0, 1, h, clBtnShadow);
            Fill(Dc, w - 1, 0, 1, h, clBtnHighlight);
            break;
        case bsBox:
        case bsFrame:
            Fill(Dc, 0, 0, w, 1, clBtnShadow);
            Fill(Dc, 0, 0, 1, h, clBtnShadow);
            Fill(Dc, 0, h - 1, w, 1, clBtnHighlight);
            Fill(Dc, w - 1, 0, 1, h, clBtnHighlight);
            break;
        case bsSpacer:
            break;
        }
    }

private:
    TBevel* FBevel;
};

}

TBevel::TBevel(TComponent* Owner, TWinControl* Parent) : TControl(Owner, Parent)
{
    SetWidget(ToNative(new TBevelWidget(this, Parent ? ToWin32(Parent->ClientWidget()) : nullptr)));
}

void TBevel::SetShape(TBevelShape Value)
{
    FShape = Value;
    ToWin32(Widget())->Repaint();
}
