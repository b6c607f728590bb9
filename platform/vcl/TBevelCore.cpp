// What TBevel does the same on every windowing system: the shape it keeps.
#include "platform/vcl/TBevel.h"

TBevelShape TBevel::Shape() const
{
    return FShape;
}
