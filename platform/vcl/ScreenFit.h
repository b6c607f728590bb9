#pragma once

#include "platform/vcl/AlignLayout.h"

// How the windows are kept where the user can see them: the part of the screen that panels and docks
// leave free (the work area) holds the largest window whole, and every window's outer frame.

// The whole scale factor to draw with: Wanted, lowered one step at a time while a frame of Frame's
// size (96-dpi pixels) at that factor does not fit WorkArea (device pixels). Never below 1: a screen
// too small even at 1 keeps the window's size, and KeptInWorkArea keeps its top-left on the screen.
int FittingScaleFactor(int Wanted, TBounds Frame, TBounds WorkArea);

// Frame moved left or up just enough that its right and bottom edges stay inside WorkArea, but never
// past WorkArea's left or top edge; its size is kept. A frame inside the work area stays where it is.
TBounds KeptInWorkArea(TBounds Frame, TBounds WorkArea);
