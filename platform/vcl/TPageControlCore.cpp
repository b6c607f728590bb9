// What TPageControl does the same on every windowing system: the order of its pages.
#include "platform/vcl/TPageControl.h"

#include "platform/vcl/TTabSheet.h"

#include <algorithm>

TTabSheet* TPageControl::ActivePage() const
{
    int index = TabIndex();
    return index >= 0 && index < PageCount() ? FPages[static_cast<std::size_t>(index)] : nullptr;
}

int TPageControl::PageCount() const
{
    return static_cast<int>(FPages.size());
}

void TPageControl::SelectNextPage(bool GoForward)
{
    // An empty control has to leave here, since the remainder below would divide by zero.
    const int count = PageCount();
    if (count == 0)
        return;
    const int at = std::max(0, TabIndex());
    // Adding count - 1 steps back without going negative: with 3 pages, back from 0 gives (0 + 2)
    // % 3 = 2.
    SetActivePage(Pages((at + (GoForward ? 1 : count - 1)) % count));
}

TTabSheet* TPageControl::Pages(int Index) const
{
    if (Index < 0 || Index >= PageCount())
        return nullptr;
    return FPages[static_cast<std::size_t>(Index)];
}
