#include "platform/vcl/TLabel.h"

#include "platform/vcl/TWinControl.h"
#include "platform/vcl/win32/Win32Fonts.h"
#include "platform/vcl/win32/Win32Handles.h"
#include "platform/vcl/win32/Win32Widget.h"

#include <algorithm>

namespace {

struct TTextSize {
    int Width = 0;
    int Height = 0;
};

// The caption's extent in the label's font, measured on a device context kept for it: labels are
// measured for every drive of every paint of the chart.
TTextSize Measure(const TFont& Font, const std::string& Text)
{
    static HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, win32::FontHandle(Font));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SIZE extent{0, 0};
    const std::wstring text = win32::Wide(Text);
    if (!text.empty())
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, previous);
    return {static_cast<int>(extent.cx), static_cast<int>(metrics.tmHeight)};
}

}

// Paints the caption only: no background, so the parent and the controls below show through.
class TLabelWidget : public win32::TWidget {
public:
    TLabelWidget(TLabel* Label, TWidget* Parent) : TWidget(Label, Parent), FLabel(Label) {}

    void SetHidden(bool Value) override
    {
        TWidget::SetHidden(Value);
        if (!Value)
            FLabel->UpdateBounds();
    }

    void PreparePaint() override { FLabel->UpdateBounds(); }

    // Another face measures the caption otherwise.
    void ApplyFont() override
    {
        TWidget::ApplyFont();
        FLabel->RequestBounds();
    }

    void PaintGraphic(HDC Dc) override
    {
        HGDIOBJ previous = SelectObject(Dc, win32::FontHandle(*FLabel->Font()));
        SetBkMode(Dc, TRANSPARENT);
        SetTextColor(Dc, win32::ToColorRef(FLabel->Font()->Color));
        UINT horizontal = DT_LEFT;
        if (FLabel->Alignment() == taRightJustify)
            horizontal = DT_RIGHT;
        else if (FLabel->Alignment() == taCenter)
            horizontal = DT_CENTER;
        RECT box{0, 0, Width(), Height()};
        const std::wstring caption = win32::Wide(FLabel->Caption());
        DrawTextW(Dc, caption.c_str(), static_cast<int>(caption.size()), &box,
                  horizontal | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(Dc, previous);
    }

private:
    TLabel* FLabel;
};

TLabel::TLabel(TComponent* Owner, TWinControl* Parent) : TControl(Owner, Parent)
{
    SetWidget(ToNative(new TLabelWidget(this, Parent ? ToWin32(Parent->ClientWidget()) : nullptr)));
    FBoxLeft = ToWin32(Widget())->X();
    FBoxWidth = ToWin32(Widget())->Width();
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
    ToWin32(Widget())->Repaint();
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
    ToWin32(Widget())->Repaint();
}

void TLabel::RequestBounds()
{
    FBoundsStale = true;
    if (ToWin32(Widget())->Showing())
        UpdateBounds();
}

void TLabel::UpdateBounds() const
{
    if (!FBoundsStale)
        return;
    FBoundsStale = false;
    const TTextSize text = Measure(FFont, FCaption);
    win32::TWidget* widget = ToWin32(Widget());
    if (FAutoSize) {
        // A right-justified label grows to the left: its right edge is where the text is anchored.
        const int left = FAlignment == taRightJustify ? FBoxLeft + FBoxWidth - text.Width : FBoxLeft;
        widget->SetGeometry(left, widget->Y(), text.Width, text.Height);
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
    widget->SetGeometry(left, widget->Y(), width, widget->Height());
}
