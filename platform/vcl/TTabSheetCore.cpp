// What TTabSheet does the same on every windowing system: its place among its page control's pages.
#include "platform/vcl/TTabSheet.h"

#include "platform/vcl/TPageControl.h"

TTabSheet::~TTabSheet()
{
    FPageControl->RemovePage(this);
}

TPageControl* TTabSheet::PageControl() const
{
    return FPageControl;
}

int TTabSheet::PageIndex() const
{
    for (int i = 0; i < FPageControl->PageCount(); ++i)
        if (FPageControl->Pages(i) == this)
            return i;
    return -1;
}
