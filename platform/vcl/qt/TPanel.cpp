#include "platform/vcl/TPanel.h"

#include "platform/vcl/qt/QtConversion.h"
#include "platform/vcl/qt/QtHandles.h"
#include "platform/vcl/qt/TContainerWidget.h"

#include <QPainter>

namespace {

// Lowered: shadow along the top and left, highlight along the bottom and right; raised the other way.
void DrawBevel(QPainter& painter, QRect& area, TBevelCut cut)
{
    if (cut == bvNone)
        return;
    QColor shadow = ToQColor(clBtnShadow);
    QColor highlight = ToQColor(clBtnHighlight);
    QColor topLeft = cut == bvLowered ? shadow : highlight;
    QColor bottomRight = cut == bvLowered ? highlight : shadow;
    painter.fillRect(QRect(area.left(), area.top(), area.width(), 1), topLeft);
    painter.fillRect(QRect(area.left(), area.top(), 1, area.height()), topLeft);
    painter.fillRect(QRect(area.left(), area.bottom(), area.width(), 1), bottomRight);
    painter.fillRect(QRect(area.right(), area.top(), 1, area.height()), bottomRight);
    area.adjust(1, 1, -1, -1);
}

class TPanelWidget : public TContainerWidget {
public:
    TPanelWidget(TPanel* Panel, QWidget* Parent) : TContainerWidget(Parent), FPanel(Panel) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), ToQColor(FPanel->Color()));
        QRect area = rect();
        DrawBevel(painter, area, FPanel->BevelOuter());
        DrawBevel(painter, area, FPanel->BevelInner());
        if (!FPanel->Caption().empty()) {
            painter.setFont(ToQFont(*FPanel->Font()));
            painter.setPen(ToQColor(FPanel->Font()->Color));
            painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, ToQString(FPanel->Caption()));
        }
    }

private:
    TPanel* FPanel;
};

}

TPanel::TPanel(TComponent* Owner, TWinControl* Parent) : TWinControl(Owner, Parent)
{
    auto* widget = new TPanelWidget(this, Parent ? QtClientWidget(Parent) : nullptr);
    widget->OnResized = [this] { AlignControls(); };
    SetWidget(ToNative(widget));
    FColor = clBtnFace;
}

void TPanel::SetBevelInner(TBevelCut Value)
{
    FBevelInner = Value;
    QtWidget(this)->setContentsMargins(BorderWidth(), BorderWidth(), BorderWidth(), BorderWidth());
    QtWidget(this)->update();
}

void TPanel::SetBevelOuter(TBevelCut Value)
{
    FBevelOuter = Value;
    QtWidget(this)->setContentsMargins(BorderWidth(), BorderWidth(), BorderWidth(), BorderWidth());
    QtWidget(this)->update();
}
