#include "platform/vcl/TPaintBox.h"

#include "platform/vcl/EventBoundary.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TWinControl.h"
#include "platform/vcl/qt/QtCanvasDevice.h"
#include "platform/vcl/qt/QtHandles.h"

#include <QPainter>
#include <QWidget>

namespace {

// Transparent: it paints only what OnPaint draws, over the parent's background.
class TPaintBoxWidget : public QWidget {
public:
    TPaintBoxWidget(TPaintBox* PaintBox, QWidget* Parent) : QWidget(Parent), FPaintBox(PaintBox) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        TForm* form = FPaintBox->ParentForm();
        if (form && !form->EverActivated()) {
            // The form's first activation has not run yet and its handlers may depend on it; the
            // activation repaints the whole form when it is done.
            return;
        }
        QPainter painter(this);
        FPaintBox->PaintOn(ToNative(&painter));
    }

private:
    TPaintBox* FPaintBox;
};

} // namespace

TPaintBox::TPaintBox(TComponent* Owner, TWinControl* Parent)
    : TControl(Owner, Parent), FCanvas(std::make_unique<TCanvas>())
{
    SetWidget(ToNative(new TPaintBoxWidget(this, Parent ? QtClientWidget(Parent) : nullptr)));
}

std::unique_ptr<TCanvasDevice> TPaintBox::DeviceOn(TNativePainter* Painter)
{
    return std::make_unique<TQtCanvasDevice>(*ToQt(Painter));
}
