#pragma once

#include "platform/vcl/TFormDescription.h"

#include <vector>

struct TBounds {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;

    friend bool operator==(const TBounds&, const TBounds&) = default;
};

// A control to be aligned, with its size as it stands (an edge keeps its own thickness).
struct TAlignedControl {
    TAlign Align = alNone;
    int Width = 0;
    int Height = 0;
};

// Where each aligned control goes in Area: the edges first, in the order top, bottom, left, right,
// each in the order given and taking its thickness off what is left; a client-aligned control takes
// what remains. Sizes never go below zero. Controls aligned alNone keep Area's zero bounds.
std::vector<TBounds> AlignInArea(TBounds Area, const std::vector<TAlignedControl>& Controls);
