#include "platform/vcl/TBevel.h"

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
    // Sunken: the shadow line first, the highlight line beside it, away from the edge.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QColor shadow = ToQColor(clBtnShadow);
        QColor highlight = ToQColor(clBtnHighlight);
        int w = width();
        int h = height();
        switch (FBevel->Shape()) {
        case bsTopLine:
            painter.fillRect(0, 0, w, 1, shadow);
            painter.fillRect(0, 1, w, 1, highlight);
            break;
        case bsBottomLine:
            painter.fillRect(0, h - 2, w, 1, shadow);
            painter.fillRect(0, h - 1, w, 1, highlight);
            break;
        case bsLeftLine:
            painter.fillRect(0, 0, 1, h, shadow);
            painter.fillRect(1, 0, 1, h, highlight);
            break;
        case bsRightLine:
            painter.fillRect(w - 2, 0, 1, h, shadow);
            painter.fillRect(w - 1, 0, 1, h, highlight);
            break;
        case bsBox:
        case bsFrame:
            painter.fillRect(0, 0, w, 1, shadow);
            painter.fillRect(0, 0, 1, h, shadow);
            painter.fillRect(0, h - 1, w, 1, highlight);
            painter.fillRect(w - 1, 0, 1, h, highlight);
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
    SetWidget(ToNative(new TBevelWidget(this, Parent ? QtClientWidget(Parent) : nullptr)));
}

void TBevel::SetShape(TBevelShape Value)
{
    FShape = Value;
    QtWidget(this)->update();
}
