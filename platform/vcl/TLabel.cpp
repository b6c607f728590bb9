/*
 * Draws a single line of text on a bare Qt widget and, with AutoSize on, fits that widget to the
 * text. Changes of caption, font and AutoSize go through AdjustBounds, while a change of alignment
 * only repaints. The widget points back to its label and reads caption, font and alignment afresh
 * at each paint.
 */
#include "platform/vcl/TLabel.h"

#include "platform/vcl/QtConversion.h"
#include "platform/vcl/TWinControl.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

namespace {

// Paints the caption only: no background, so the parent and the controls below show through.
class TLabelWidget : public QWidget {
public:
    TLabelWidget(TLabel* Label, QWidget* Parent) : QWidget(Parent), FLabel(Label) {}

protected:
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
        // TextSingleLine draws line breaks as spaces, which matches AdjustBounds, where the height
        // is that of one line.
        painter.drawText(rect(), static_cast<int>(horizontal | Qt::AlignTop | Qt::TextSingleLine),
                         ToQString(FLabel->Caption()));
    }

private:
    TLabel* FLabel;
};

}

TLabel::TLabel(TComponent* Owner, TWinControl* Parent) : TControl(Owner, Parent)
{
    SetWidget(new TLabelWidget(this, Parent ? Parent->ClientWidget() : nullptr));
}

void TLabel::SetCaption(const std::string& Value)
{
    FCaption = Value;
    AdjustBounds();
    // A new text of the same width leaves the geometry as it was, so the repaint has to be asked
    // for.
    Widget()->update();
}

void TLabel::SetFont(const TFont& Value)
{
    TControl::SetFont(Value);
    AdjustBounds();
}

bool TLabel::AutoSize() const
{
    return FAutoSize;
}

void TLabel::SetAutoSize(bool Value)
{
    FAutoSize = Value;
    AdjustBounds();
}

TAlignment TLabel::Alignment() const
{
    return FAlignment;
}

void TLabel::SetAlignment(TAlignment Value)
{
    FAlignment = Value;
    Widget()->update();
}

void TLabel::AdjustBounds()
{
    if (!FAutoSize)
        return;
    QFontMetrics metrics(ToQFont(FFont));
    int width = metrics.horizontalAdvance(ToQString(FCaption));
    // A right-justified label grows to the left: its right edge is where the text is anchored.
    int left = FAlignment == taRightJustify ? Widget()->x() + Widget()->width() - width : Widget()->x();
    // With x 100, width 40 and a text now 60 wide, a right-justified label moves to x 80 and its
    // right edge stays at 140.
    Widget()->setGeometry(left, Widget()->y(), width, metrics.height());
}
