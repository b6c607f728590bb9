/*
 * Fill colour and style for drawing; a new brush is solid white.
 */
#pragma once

#include "platform/vcl/TColor.h"

enum TBrushStyle { bsSolid, bsClear };

class TBrush {
public:
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
};
