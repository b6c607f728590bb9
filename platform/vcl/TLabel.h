#pragma once

#include "platform/vcl/TControl.h"

// A text on its parent, transparent: what lies under it shows between the characters.
class TLabel : public TControl {
public:
    TLabel(TComponent* Owner, TWinControl* Parent); // backend

    void SetCaption(const std::string& Value) override;
    void SetFont(const TFont& Value) override;
    bool AutoSize() const;
    // With AutoSize the label's box follows its text; otherwise the text is aligned in a fixed box,
    // which widens, away from the side the text is aligned to, only while the text does not fit.
    void SetAutoSize(bool Value);
    TAlignment Alignment() const;
    void SetAlignment(TAlignment Value);

    int Left() const override;
    void SetLeft(int Value) override;
    int Width() const override;
    void SetWidth(int Value) override;
    int Height() const override;
    // How wide the caption is drawn in the label's font, wherever the box puts it.
    int TextWidth() const;

private:
    friend class TLabelWidget;
    void RequestBounds(); // backend
    void UpdateBounds() const;
    // The caption's extent in the label's font, and the widget moved to a box on its row: the
    // backend's parts of the sizing.
    struct TCaptionExtent {
        int Width = 0;
        int Height = 0;
    };
    TCaptionExtent MeasureCaption() const;                   // backend
    void PlaceWidget(int Left, int Width, int Height) const; // backend
    bool FAutoSize = false;
    TAlignment FAlignment = taLeftJustify;
    // The box as code set it: a fixed label stands in it or wider, an auto-sized one at its aligned edge.
    int FBoxLeft = 0;
    int FBoxWidth = 0;
    // Measuring a caption takes longer than the rest of setting it, and a hidden dialog's labels are
    // written for every drive of every paint of the chart: a hidden label is laid out when it is
    // shown or asked for its bounds.
    mutable bool FBoundsStale = false;
};
