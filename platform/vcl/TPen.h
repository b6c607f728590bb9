/*
 * Holds drawing settings as plain fields, by default solid black, width 1.
 */
#pragma once

#include "platform/vcl/TColor.h"

enum TPenStyle { psSolid, psClear };
enum TPenMode { pmCopy };

class TPen {
public:
    TColor Color = clBlack;
    int Width = 1;
    TPenStyle Style = psSolid;
    TPenMode Mode = pmCopy;
};
