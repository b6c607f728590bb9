#include "SizeUnitText.h"

#include "Extended.h"
#include "NumberText.h"

#include <cmath>
#include <cstdint>

namespace {

// Deliberate: MB figures are scaled by 0.974, not 1000/1024. The double nearest to 0.974, just below it. The product with it is truncated from a 64-bit
// significand, where it is exact for every count of kilobytes of the MB case; rounded to double
// first, every multiple of 500 KB would come out one higher.
constexpr double MegabyteScale = 0.974;

// Deliberate: only the first five characters of an MB or GB figure are shown, the comma counted
// (476,940 shows as 476,9).
std::string FirstFive(const std::string& text)
{
    return text.substr(0, 5);
}

} // namespace

std::string SizeUnitText(double size)
{
    const std::size_t digitCount = RealText(size, Grouping::Plain).size();
    // The low 32 bits of the whole count; below 10^9 that is the count itself.
    const auto whole = static_cast<std::uint32_t>(std::fmod(std::trunc(size), 4294967296.0));

    if (digitCount <= 6)
        return GroupDigits(whole >> 10) + "KB";
    if (digitCount <= 9) {
        const std::uint32_t kilobytes = whole / 1024;
        const auto megabytes =
            static_cast<std::uint32_t>((TExtended::Of(kilobytes) * TExtended::Of(MegabyteScale)).Truncated());
        return FirstFive(GroupDigits(megabytes)) + "MB";
    }
    // Sizes from 10^15 bytes on would overflow 32 bits here; the figure is kept in 64 bits, and
    // RealText groups it exactly as GroupDigits would.
    const double gigabytes = std::trunc(size * 0x1p-20);
    return FirstFive(RealText(gigabytes, Grouping::Grouped)) + "GB";
}
