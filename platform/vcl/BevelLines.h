#pragma once

#include "platform/vcl/AlignLayout.h"
#include "platform/vcl/TColor.h"
#include "platform/vcl/TFormDescription.h"

#include <vector>

// The edges of bevels and panels as the lines a backend fills, in the order it fills them: each a
// box one pixel thick in a system colour.
struct TBevelLine {
    TBounds Box;
    TColor Color = clBtnShadow;
    friend bool operator==(const TBevelLine&, const TBevelLine&) = default;
};

// A bevel Width wide: sunken, so the shadow line first and the highlight line beside it, away
// from the edge.
std::vector<TBevelLine> BevelLines(TBevelShape Shape, int Width);

// A panel's outer and then inner bevel around the edge of Area; Area becomes what they leave inside,
// where the caption goes. Lowered: shadow along the top and left, highlight along the bottom and
// right; raised the other way; bvNone draws nothing and takes no room.
std::vector<TBevelLine> PanelBevelLines(TBevelCut Outer, TBevelCut Inner, TBounds& Area);
