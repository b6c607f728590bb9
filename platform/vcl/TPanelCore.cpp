// What TPanel does the same on every windowing system: the bevels it keeps and the room they take.
#include "platform/vcl/TPanel.h"

TBevelCut TPanel::BevelInner() const
{
    return FBevelInner;
}

TBevelCut TPanel::BevelOuter() const
{
    return FBevelOuter;
}

int TPanel::BorderWidth() const
{
    return (FBevelOuter != bvNone ? 1 : 0) + (FBevelInner != bvNone ? 1 : 0);
}
