#include "MainLayout.h"

#include "report/Extended.h"

int WidenedWidthOf(int width)
{
    // Deliberate: 1.88 as a double is a little below 1.88 and the product is truncated from its
    // exact value, so 450 widens to 845, not 846.
    return static_cast<int>((TExtended::Of(width) * TExtended::Of(1.88)).Truncated());
}
