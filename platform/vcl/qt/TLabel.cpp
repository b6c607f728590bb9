/*
 * Draws a label's caption in a Qt widget of its own and sizes that widget to the text.
 * RequestBounds marks the box stale and, on a visible widget, calls UpdateBounds at once; on a
 * hidden one the widget's show event makes that call. MeasureCaption and PlaceWidget supply the Qt
 * side: the size the text needs and the move to the new geometry.
 */
#include "platform/vcl/TLabel.h"

#include "platform/vcl/TWinControl.h"
#include "platform/vcl/qt/QtConversion.h"
#include "platform/vcl/qt/QtHandles.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

// Paints the caption only: no background, so the parent and the controls below show through.
class TLabelWidget : public QWidget {
public:
    TLabelWidget(TLabel* Label, QWidget* Parent) : QWidget(Parent), FLabel(Label) {}

protected:
    void showEvent(QShowEvent*) override { FLabel->UpdateBounds(); }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(ToQFont(*FLabel->Font()));
        painter.setPen(ToQColor(FLabel->Font()->Color));
        Qt::Alignment horizontal = Qt::AlignLeft;
        if (FLabel->Alignment() == taRightJustify)
            horizontal = Qt::AlignRight;
        else if (FLabel->Alignment() == taCenter)
            horizontal = Qt::AlignHCenter;
        painter.drawText(rect(), static_cast<int>(horizontal | Qt::AlignTop | Qt::TextSingleLine),
                         ToQString(FLabel->Caption()));
    }

private:
    TLabel* FLabel;
};

TLabel::TLabel(TComponent* Owner, TWinControl* Parent) : TControl(Owner, Parent)
{
    SetWidget(ToNative(new TLabelWidget(this, Parent ? QtClientWidget(Parent) : nullptr)));
    // The box starts from the geometry Qt gave the new widget, so SetWidget has to come first.
    FBoxLeft = QtWidget(this)->x();
    FBoxWidth = QtWidget(this)->width();
}

void TLabel::RequestBounds()
{
    FBoundsStale = true;
    if (QtWidget(this)->isVisible())
        UpdateBounds();
}

TLabel::TCaptionExtent TLabel::MeasureCaption() const
{
    const QFont font = ToQFont(FFont);
    // Rounded up, so that no fraction of the first or last glyph falls outside the box.
    const int width = static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(ToQString(FCaption))));
    // An empty caption has width 0 but still the height of one line. An advance of 41.2 gives a
    // width of 42.
    return {width, QFontMetrics(font).height()};
}

void TLabel::PlaceWidget(int Left, int Width, int Height) const
{
    QWidget* widget = QtWidget(this);
    // The top edge stays where it is; only left, width and height change.
    widget->setGeometry(Left, widget->y(), Width, Height);
}
