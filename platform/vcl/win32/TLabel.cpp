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

} // namespace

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
        SetTextColor(
            Dc, win32::TextColorRef(FLabel->Font()->Color, FLabel->Parent() ? FLabel->Parent()->Color() : clBtnFace));
        UINT horizontal = DT_LEFT;
        if (FLabel->Alignment() == taRightJustify)
            horizontal = DT_RIGHT;
        else if (FLabel->Alignment() == taCenter)
            horizontal = DT_CENTER;
        RECT box{0, 0, Width(), Height()};
        std::wstring caption = win32::Wide(FLabel->Caption());
        // Deliberate: an ellipsis where the caption is cut.
        // A caption that runs past the edge of what holds it ends in an ellipsis where it is cut (a
        // long volume label); the caption itself, and the accessible name with it, stays whole.
        if (horizontal == DT_LEFT && Parent()) {
            const int room = Parent()->ContentsRect().right - X();
            if (room < Width())
                caption = win32::FittedText(*FLabel->Font(), caption, std::max(0, room));
        }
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

void TLabel::RequestBounds()
{
    FBoundsStale = true;
    if (ToWin32(Widget())->Showing())
        UpdateBounds();
}

TLabel::TCaptionExtent TLabel::MeasureCaption() const
{
    const TTextSize text = Measure(FFont, FCaption);
    return {text.Width, text.Height};
}

void TLabel::PlaceWidget(int Left, int Width, int Height) const
{
    win32::TWidget* widget = ToWin32(Widget());
    widget->SetGeometry(Left, widget->Y(), Width, Height);
}
