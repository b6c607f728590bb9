// What TListBox does the same on every windowing system: the properties it keeps. Its items (the
// backend's TListBoxStrings) and its selection live in the backend's list; when it raises its events
// is TListBoxClicks's.
#include "platform/vcl/TListBox.h"

#include <utility>

int TListBox::ItemHeight() const
{
    return FItemHeight;
}

bool TListBox::MultiSelect() const
{
    return FMultiSelect;
}

const std::vector<std::string>& TListBox::ItemAccessibleNames() const
{
    return FItemAccessibleNames;
}

void TListBox::SetItemAccessibleNames(std::vector<std::string> Value)
{
    // Applied even when the names are the same: the items they go with may have been replaced.
    const std::vector<std::string> previous = std::exchange(FItemAccessibleNames, std::move(Value));
    ApplyItemAccessibleNames(previous);
}
