/*
 * Keeps a set of border icons as one bit per icon, so adding one twice changes nothing and
 * comparing two sets compares two bytes.
 */
#include "platform/vcl/TFormDescription.h"

namespace {

std::uint8_t Bit(TBorderIcon icon)
{
    // biMaximize has the value 2 and so gives 4.
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(icon));
}

} // namespace

TBorderIcons::TBorderIcons() = default;

TBorderIcons::TBorderIcons(std::initializer_list<TBorderIcon> Icons)
{
    for (TBorderIcon icon : Icons)
        FBits |= Bit(icon);
}

TBorderIcons& TBorderIcons::operator<<(TBorderIcon Icon)
{
    FBits |= Bit(Icon);
    return *this;
}

bool TBorderIcons::Contains(TBorderIcon Icon) const
{
    return (FBits & Bit(Icon)) != 0;
}

bool TBorderIcons::operator==(const TBorderIcons& Other) const
{
    return FBits == Other.FBits;
}
