/*
 * Draws a bevel as lines worked out from its shape and width, read afresh at each paint, so a new
 * shape needs only a repaint.
 */
#include "platform/vcl/TBevel.h"

#include "platform/vcl/TWinControl.h"
#include "platform/vcl/win32/Win32Handles.h"
#include "platform/vcl/win32/Win32Widget.h"

namespace {

class TBevelWidget : public win32::TWidget {
public:
    TBevelWidget(TBevel* Bevel, TWidget* Parent) : TWidget(Bevel, Parent), FBevel(Bevel) {}

    void PaintGraphic(HDC Dc) override { win32::FillLines(Dc, BevelLines(FBevel->Shape(), Width())); }

private:
    TBevel* FBevel;
};

} // namespace

TBevel::TBevel(TComponent* Owner, TWinControl* Parent) : TControl(Owner, Parent)
{
    // A bevel without a parent gets a widget without one.
    SetWidget(ToNative(new TBevelWidget(this, Parent ? ToWin32(Parent->ClientWidget()) : nullptr)));
}

void TBevel::SetShape(TBevelShape Value)
{
    FShape = Value;
    ToWin32(Widget())->Repaint();
}
