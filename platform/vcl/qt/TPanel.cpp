/*
 * Paints a panel as layers, the face colour first, then the bevel lines, then the centred caption,
 * and lays its aligned children out again on each resize. The bevel setters turn the border width
 * into contents margins, and AlignControls places children inside the contents rectangle, so they
 * keep clear of the bevels.
 */
#include "platform/vcl/TPanel.h"

#include "platform/vcl/BevelLines.h"
#include "platform/vcl/qt/QtConversion.h"
#include "platform/vcl/qt/QtHandles.h"
#include "platform/vcl/qt/TContainerWidget.h"

#include <QPainter>

namespace {

class TPanelWidget : public TContainerWidget {
public:
    TPanelWidget(TPanel* Panel, QWidget* Parent) : TContainerWidget(Parent), FPanel(Panel) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), ToQColor(FPanel->Color()));
        TBounds area{0, 0, width(), height()};
        for (const TBevelLine& line : PanelBevelLines(FPanel->BevelOuter(), FPanel->BevelInner(), area))
            painter.fillRect(line.Box.Left, line.Box.Top, line.Box.Width, line.Box.Height, ToQColor(line.Color));
        // Drawn last, so that neither the fill nor the bevels cover the text.
        if (!FPanel->Caption().empty()) {
            painter.setFont(ToQFont(*FPanel->Font()));
            painter.setPen(ToQColor(FPanel->Font()->Color));
            painter.drawText(QRect(area.Left, area.Top, area.Width, area.Height), Qt::AlignCenter | Qt::TextSingleLine,
                             ToQString(FPanel->Caption()));
        }
    }

private:
    TPanel* FPanel;
};

} // namespace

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
    // BorderWidth is read after the new bevel is stored, so the margins follow it. A border of 2
    // in a panel of 100 by 40 leaves 96 by 36 for the children.
    QtWidget(this)->setContentsMargins(BorderWidth(), BorderWidth(), BorderWidth(), BorderWidth());
    QtWidget(this)->update();
}

void TPanel::SetBevelOuter(TBevelCut Value)
{
    FBevelOuter = Value;
    QtWidget(this)->setContentsMargins(BorderWidth(), BorderWidth(), BorderWidth(), BorderWidth());
    // Margins alone do not promise a repaint, and the bevel lines have to be drawn anew.
    QtWidget(this)->update();
}
