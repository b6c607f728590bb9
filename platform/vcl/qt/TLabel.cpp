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
    FBoxLeft = QtWidget(this)->x();
    FBoxWidth = QtWidget(this)->width();
}

int TLabel::Left() const
{
    UpdateBounds();
    return TControl::Left();
}

int TLabel::Width() const
{
    UpdateBounds();
    return TControl::Width();
}

int TLabel::Height() const
{
    UpdateBounds();
    return TControl::Height();
}

// An auto-sized label's box is where it stands; a fixed one's is what code set, however wide it
// stands now.
void TLabel::SetLeft(int Value)
{
    if (FAutoSize)
        FBoxWidth = Width();
    FBoxLeft = Value;
    TControl::SetLeft(Value);
    RequestBounds();
}

void TLabel::SetWidth(int Value)
{
    if (FAutoSize)
        FBoxLeft = Left();
    FBoxWidth = std::max(0, Value);
    TControl::SetWidth(Value);
    RequestBounds();
}

void TLabel::SetCaption(const std::string& Value)
{
    FCaption = Value;
    RequestBounds();
    QtWidget(this)->update();
}

void TLabel::SetFont(const TFont& Value)
{
    TControl::SetFont(Value);
    RequestBounds();
}

bool TLabel::AutoSize() const
{
    return FAutoSize;
}

void TLabel::SetAutoSize(bool Value)
{
    FAutoSize = Value;
    RequestBounds();
}

TAlignment TLabel::Alignment() const
{
    return FAlignment;
}

void TLabel::SetAlignment(TAlignment Value)
{
    FAlignment = Value;
    RequestBounds();
    QtWidget(this)->update();
}

void TLabel::RequestBounds()
{
    FBoundsStale = true;
    if (QtWidget(this)->isVisible())
        UpdateBounds();
}

void TLabel::UpdateBounds() const
{
    if (!FBoundsStale)
        return;
    FBoundsStale = false;
    const QFont font = ToQFont(FFont);
    // Rounded up, so that no fraction of the first or last glyph falls outside the box.
    const int textWidth = static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(ToQString(FCaption))));
    QWidget* widget = QtWidget(this);
    if (FAutoSize) {
        // A right-justified label grows to the left: its right edge is where the text is anchored.
        const int left = FAlignment == taRightJustify ? FBoxLeft + FBoxWidth - textWidth : FBoxLeft;
        widget->setGeometry(left, widget->y(), textWidth, QFontMetrics(font).height());
        return;
    }
    // A fixed box that cut its text would show a number without its leading digits: the box widens
    // over the free space on the side away from its alignment, and its anchor stays where it was.
    const int width = std::max(FBoxWidth, textWidth);
    int left = FBoxLeft;
    if (FAlignment == taRightJustify)
        left = FBoxLeft + FBoxWidth - width;
    else if (FAlignment == taCenter)
        left = FBoxLeft - (width - FBoxWidth) / 2;
    widget->setGeometry(left, widget->y(), width, widget->height());
}
