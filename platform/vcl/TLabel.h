#pragma once

#include "platform/vcl/TControl.h"

// A text on its parent, transparent: what lies under it shows between the characters.
class TLabel : public TControl {
public:
    TLabel(TComponent* Owner, TWinControl* Parent);

    void SetCaption(const std::string& Value) override;
    void SetFont(const TFont& Value) override;
    bool AutoSize() const;
    // With AutoSize the label's box follows its text; otherwise the text is aligned in a fixed box,
    // which widens, away from the side the text is aligned to, only while the text does not fit.
    void SetAutoSize(bool Value);
    TAlignment Alignment() const;
    void SetAlignment(TAlignment Value);

    void SetLeft(int Value) override;
    void SetWidth(int Value) override;

private:
    void AdjustBounds();
    bool FAutoSize = false;
    TAlignment FAlignment = taLeftJustify;
    // The box as code set it: a fixed label stands in it or wider, an auto-sized one at its aligned edge.
    int FBoxLeft = 0;
    int FBoxWidth = 0;
};
