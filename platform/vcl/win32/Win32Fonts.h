#pragma once

#include "platform/vcl/TFont.h"

#include <string>
#include <vector>

struct HFONT__;

namespace win32 {

// Where a control names no face, and the faces to draw with in place of one that is not installed.
void SetFontFaces(const std::string& DefaultName,
                  const std::vector<std::pair<std::string, std::vector<std::string>>>& Substitutes);

enum class TFontQuality { Default, Aliased };
// A new GDI font for Font: its face, or the first installed substitute, at its height in pixels
// (negative: the character height, positive: the cell height, as GDI itself takes them). The
// caller deletes it.
HFONT__* CreateFontFor(const TFont& Font, TFontQuality Quality);
// The same, made once and kept until ReleaseFonts: controls keep the font they were sent.
HFONT__* FontHandle(const TFont& Font);
// After the faces have changed: later fonts are made anew. The old ones stay alive until ReleaseFonts,
// since windows may still hold them.
void ForgetFonts();
void ReleaseFonts();

// Text as a line Room pixels wide shows it in Font: whole where it fits, else its longest start that
// fits with an ellipsis after it (never half a surrogate pair), so that a cut is seen as one.
std::wstring FittedText(const TFont& Font, const std::wstring& Text, int Room);

} // namespace win32
