#include "platform/vcl/TPaintBox.h"

#include "platform/vcl/EventBoundary.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TWinControl.h"
#include "platform/vcl/win32/Win32CanvasDevice.h"
#include "platform/vcl/win32/Win32Handles.h"
#include "platform/vcl/win32/Win32Widget.h"

namespace {

// Transparent: it paints only what OnPaint draws, over the parent's background.
class TPaintBoxWidget : public win32::TWidget {
public:
    TPaintBoxWidget(TPaintBox* PaintBox, TWidget* Parent) : TWidget(PaintBox, Parent), FPaintBox(PaintBox) {}

    void PaintGraphic(HDC Dc) override
    {
        TForm* form = FPaintBox->ParentForm();
        // The form's first activation has not run yet and its handlers may depend on it; the
        // activation repaints the whole form when it is done.
        if (form && !form->EverActivated())
            return;
        FPaintBox->PaintOn(ToNative(Dc));
    }

private:
    TPaintBox* FPaintBox;
};

} // namespace

TPaintBox::TPaintBox(TComponent* Owner, TWinControl* Parent)
    : TControl(Owner, Parent), FCanvas(std::make_unique<TCanvas>())
{
    SetWidget(ToNative(new TPaintBoxWidget(this, Parent ? ToWin32(Parent->ClientWidget()) : nullptr)));
}

std::unique_ptr<TCanvasDevice> TPaintBox::DeviceOn(TNativePainter* Painter)
{
    return std::make_unique<TWin32CanvasDevice>(ToWin32(Painter));
}
