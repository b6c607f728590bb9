// What TListBox does the same on every windowing system: the properties it keeps. Its items (the
// backend's TListBoxStrings) and its selection live in the backend's list; when it raises its events
// is TListBoxClicks's.
#include "platform/vcl/TListBox.h"

int TListBox::ItemHeight() const
{
    return FItemHeight;
}

bool TListBox::MultiSelect() const
{
    return FMultiSelect;
}
