// What TLabel does the same on every windowing system: the rules by which its box follows its text.
// Measuring the text and moving the widget are the backend's.
#include "platform/vcl/TLabel.h"

#include "platform/vcl/Backend.h"

#include <algorithm>
#include <utility>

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

int TLabel::TextWidth() const
{
    return MeasureCaption().Width;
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

void TLabel::SetFont(const TFont& Value)
{
    TControl::SetFont(Value);
    RequestBounds();
}

void TLabel::SetCaption(const std::string& Value)
{
    const std::string oldCaption = std::exchange(FCaption, Value);
    RequestBounds();
    Invalidate();
    if (oldCaption != Value)
        AccessibleNameChanged(this, oldCaption);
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
    Invalidate();
}

void TLabel::UpdateBounds() const
{
    if (!FBoundsStale)
        return;
    FBoundsStale = false;
    const TCaptionExtent text = MeasureCaption();
    if (FAutoSize) {
        // A right-justified label grows to the left: its right edge is where the text is anchored.
        const int left = FAlignment == taRightJustify ? FBoxLeft + FBoxWidth - text.Width : FBoxLeft;
        PlaceWidget(left, text.Width, text.Height);
        return;
    }
    // A fixed box that cut its text would show a number without its leading digits: the box widens
    // over the free space on the side away from its alignment, and its anchor stays where it was.
    const int width = std::max(FBoxWidth, text.Width);
    int left = FBoxLeft;
    if (FAlignment == taRightJustify)
        left = FBoxLeft + FBoxWidth - width;
    else if (FAlignment == taCenter)
        left = FBoxLeft - (width - FBoxWidth) / 2;
    PlaceWidget(left, width, TControl::Height());
}
