/*
 * Paints a bevel as filled rectangles: each paint asks BevelLines for the lines of the current
 * shape at the widget's present width, so a resize needs no stored geometry and a new shape only a
 * repaint.
 */
#include "platform/vcl/TBevel.h"

#include "platform/vcl/BevelLines.h"
#include "platform/vcl/TWinControl.h"
#include "platform/vcl/qt/QtConversion.h"
#include "platform/vcl/qt/QtHandles.h"

#include <QPainter>
#include <QWidget>

namespace {

class TBevelWidget : public QWidget {
public:
    TBevelWidget(TBevel* Bevel, QWidget* Parent) : QWidget(Parent), FBevel(Bevel) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        for (const TBevelLine& line : BevelLines(FBevel->Shape(), width()))
            painter.fillRect(line.Box.Left, line.Box.Top, line.Box.Width, line.Box.Height, ToQColor(line.Color));
    }

private:
    TBevel* FBevel;
};

} // namespace

TBevel::TBevel(TComponent* Owner, TWinControl* Parent) : TControl(Owner, Parent)
{
    // With no Parent the widget gets no Qt parent either, which makes it a top-level window.
    SetWidget(ToNative(new TBevelWidget(this, Parent ? QtClientWidget(Parent) : nullptr)));
}

void TBevel::SetShape(TBevelShape Value)
{
    FShape = Value;
    QtWidget(this)->update();
}
