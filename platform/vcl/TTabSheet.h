#pragma once

#include "platform/vcl/TWinControl.h"

class TPageControl;

// One page of a page control; its caption is the tab's text.
class TTabSheet : public TWinControl {
public:
    TTabSheet(TComponent* Owner, TPageControl* PageControl);
    ~TTabSheet() override;

    void SetCaption(const std::string& Value) override;
    void SetColor(TColor Value) override;
    TPageControl* PageControl() const;
    int PageIndex() const;

private:
    TPageControl* FPageControl;
};
