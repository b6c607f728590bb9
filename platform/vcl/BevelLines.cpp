/*
 * Turns bevel shapes and panel cuts into one-pixel boxes for a backend to fill; for a panel, each
 * cut also shrinks the area that the next one works on.
 */
#include "platform/vcl/BevelLines.h"

std::vector<TBevelLine> BevelLines(TBevelShape Shape, int Width)
{
    switch (Shape) {
    case bsTopLine:
        return {{{0, 0, Width, 1}, clBtnShadow}, {{0, 1, Width, 1}, clBtnHighlight}};
    }
    // A shape without a case above yields no lines.
    return {};
}

namespace {

void AddCut(std::vector<TBevelLine>& Lines, TBevelCut Cut, TBounds& Area)
{
    if (Cut == bvNone)
        return;
    const TColor topLeft = Cut == bvLowered ? clBtnShadow : clBtnHighlight;
    const TColor bottomRight = Cut == bvLowered ? clBtnHighlight : clBtnShadow;
    const int right = Area.Left + Area.Width;
    const int bottom = Area.Top + Area.Height;
    // The order settles the shared corners: the bottom and right lines come later and cover the
    // ends of the top and left ones.
    Lines.push_back({{Area.Left, Area.Top, Area.Width, 1}, topLeft});
    Lines.push_back({{Area.Left, Area.Top, 1, Area.Height}, topLeft});
    Lines.push_back({{Area.Left, bottom - 1, Area.Width, 1}, bottomRight});
    Lines.push_back({{right - 1, Area.Top, 1, Area.Height}, bottomRight});
    // One pixel goes from each side, so 10 by 6 at 0, 0 becomes 8 by 4 at 1, 1.
    Area = {Area.Left + 1, Area.Top + 1, Area.Width - 2, Area.Height - 2};
}

} // namespace

std::vector<TBevelLine> PanelBevelLines(TBevelCut Outer, TBevelCut Inner, TBounds& Area)
{
    std::vector<TBevelLine> lines;
    AddCut(lines, Outer, Area);
    AddCut(lines, Inner, Area);
    return lines;
}
