#pragma once

#include "platform/vcl/TColor.h"

#include <cstdint>
#include <initializer_list>
#include <string>

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };

// A set of font styles in one byte.
class TFontStyles {
public:
    TFontStyles();
    TFontStyles(std::initializer_list<TFontStyle> Styles);
    TFontStyles& operator<<(TFontStyle Style);
    TFontStyles& operator>>(TFontStyle Style);
    bool Contains(TFontStyle Style) const;
    bool operator==(const TFontStyles& Other) const;
    std::uint8_t Bits() const;

private:
    std::uint8_t FBits = 0;
};

enum TFontCharset { DEFAULT_CHARSET, SHIFTJIS_CHARSET };

class TFont {
public:
    std::string Name;
    TFontCharset Charset = DEFAULT_CHARSET;
    // Pixels; negative: the character height, positive: the cell height.
    int Height = -12;
    TColor Color = clWindowText;
    TFontStyles Style;

    // Points at 96 pixels per inch: Height = -round(points * 96 / 72), so 12 gives -16 and 9 gives -12.
    int Size() const;
    void SetSize(int Points);

    bool operator==(const TFont& Other) const = default;
};
