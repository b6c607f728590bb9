#pragma once

#include <string>

// The face both forms are drawn in.
inline const std::string FormFontName = "ＭＳ Ｐゴシック";

// States the forms' fonts to the application, before or after it is initialised: their face at 12
// pixels for texts whose control names no font, and in its place, where it is not installed, the
// proportional Gothic faces of the same metrics this machine may have.
void UseFormFonts();
