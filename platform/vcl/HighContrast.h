#pragma once

#include "platform/vcl/TColor.h"

// Under a high-contrast scheme the user has chosen the colours of texts and faces; a text in one
// of the forms' fixed colours (blue names, black sizes) could vanish on the face the scheme gives.
// A text on a system face is then drawn in the scheme's text colour for that face: the window
// text on clWindow, the button text on every other system face. A text on a fixed colour keeps
// its own, since that ground is not the scheme's either; fills are never touched, so the bars keep
// blue for the used part and fuchsia for the free one.
enum class TColorScheme { Normal, HighContrast };

TColor TextColorOn(TColor Text, TColor Ground, TColorScheme Scheme);
