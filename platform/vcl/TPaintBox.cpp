#include "platform/vcl/TPaintBox.h"

#include "platform/vcl/EventBoundary.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TWinControl.h"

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
        FPaintBox->PaintOn(&painter);
    }

private:
    TPaintBox* FPaintBox;
};

}

TPaintBox::TPaintBox(TComponent* Owner, TWinControl* Parent)
    : TControl(Owner, Parent), FCanvas(std::make_unique<TCanvas>())
{
    SetWidget(new TPaintBoxWidget(this, Parent ? Parent->ClientWidget() : nullptr));
}

TPaintBox::~TPaintBox() = default;

TCanvas* TPaintBox::Canvas()
{
    return FCanvas.get();
}

void TPaintBox::PaintOn(QPainter* Painter)
{
    *FCanvas->Font = FFont;
    FCanvas->Brush->Color = FColor;
    FCanvas->Attach(Painter);
    {
        TPaintScope scope;
        CallHandler(this, [this] {
            if (OnPaint)
                OnPaint(this);
        });
    }
    FCanvas->Detach();
}
