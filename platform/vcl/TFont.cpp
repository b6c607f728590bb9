/*
 * Converts font heights between points and pixels at a fixed 96 pixels per inch, and keeps a set
 * of styles as one bit per style. Both conversions flip the sign, because a positive point size is
 * stored as a negative Height.
 */
#include "platform/vcl/TFont.h"

#include <cstdlib>

namespace {

constexpr int PixelsPerInch = 96;
constexpr int PointsPerInch = 72;

// a * b / c rounded half away from zero, as the Windows MulDiv.
int MulDiv(int a, int b, int c)
{
    // Widened before multiplying, so the product of two ints cannot overflow.
    long long product = static_cast<long long>(a) * b;
    long long half = std::llabs(c) / 2;
    // Rounds the magnitude, then puts the sign back: for Height -10, (720 + 48) / 96 is 8, so Size
    // gives 8 for 7.5 points.
    long long rounded = (product >= 0) == (c >= 0) ? (std::llabs(product) + half) / std::llabs(c)
                                                   : -((std::llabs(product) + half) / std::llabs(c));
    return static_cast<int>(rounded);
}

std::uint8_t Bit(TFontStyle style)
{
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(style));
}

} // namespace

TFontStyles::TFontStyles() = default;

TFontStyles::TFontStyles(std::initializer_list<TFontStyle> Styles)
{
    for (TFontStyle style : Styles)
        FBits |= Bit(style);
}

TFontStyles& TFontStyles::operator<<(TFontStyle Style)
{
    FBits |= Bit(Style);
    return *this;
}

TFontStyles& TFontStyles::operator>>(TFontStyle Style)
{
    // Removing a style that is not in the set changes nothing.
    FBits &= static_cast<std::uint8_t>(~Bit(Style));
    return *this;
}

bool TFontStyles::Contains(TFontStyle Style) const
{
    return (FBits & Bit(Style)) != 0;
}

bool TFontStyles::operator==(const TFontStyles& Other) const
{
    return FBits == Other.FBits;
}

std::uint8_t TFontStyles::Bits() const
{
    return FBits;
}

int TFont::Size() const
{
    return -MulDiv(Height, PointsPerInch, PixelsPerInch);
}

void TFont::SetSize(int Points)
{
    Height = -MulDiv(Points, PixelsPerInch, PointsPerInch);
}
