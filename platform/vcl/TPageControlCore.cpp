// What TPageControl does the same on every windowing system: the order of its pages.
#include "platform/vcl/TPageControl.h"

#include "platform/vcl/TTabSheet.h"

TTabSheet* TPageControl::ActivePage() const
{
    int index = TabIndex();
    return index >= 0 && index < PageCount() ? FPages[static_cast<std::size_t>(index)] : nullptr;
}

int TPageControl::PageCount() const
{
    return static_cast<int>(FPages.size());
}

TTabSheet* TPageControl::Pages(int Index) const
{
    if (Index < 0 || Index >= PageCount())
        return nullptr;
    return FPages[static_cast<std::size_t>(Index)];
}
