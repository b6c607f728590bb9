#pragma once

#include "platform/vcl/TWinControl.h"

class TPageControl;

// One page of a page control; its caption is the tab's text.
class TTabSheet : public TWinControl {
public:
    TTabSheet(TComponent* Owner, TPageControl* PageControl); // backend
    ~TTabSheet() override;

    void SetCaption(const std::string& Value) override; // backend
    void SetColor(TColor Value) override;               // backend
    TPageControl* PageControl() const;
    int PageIndex() const;

private:
    TPageControl* FPageControl;
};
