#pragma once

#include "platform/vcl/TControl.h"

// A text on its parent, transparent: what lies under it shows between the characters.
class TLabel : public TControl {
public:
    TLabel(TComponent* Owner, TWinControl* Parent);

    void SetCaption(const std::string& Value) override;
    void SetFont(const TFont& Value) override;
    bool AutoSize() const;
    // With AutoSize the label's box follows its text; otherwise the text is aligned in a fixed box.
    void SetAutoSize(bool Value);
    TAlignment Alignment() const;
    void SetAlignment(TAlignment Value);

private:
    void AdjustBounds();
    bool FAutoSize = false;
    TAlignment FAlignment = taLeftJustify;
};
