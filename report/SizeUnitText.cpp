#include "SizeUnitText.h"

#include "Extended.h"
#include "NumberText.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace {

// Deliberate: MB figures are scaled by 0.974, not 1000/1024.
//
// The double nearest to 0.974, just below it. The product with it is truncated from a 64-bit
// significand, where it is exact for every count of kilobytes of the MB case; rounded to double
// first, every multiple of 500 KB would come out one higher.
constexpr double MegabyteScale = 0.974;

// The figures of the MB and GB cases are thousandths of their unit.
constexpr std::uint64_t Thousandths = 1000;

// Deliberate: from a million thousandths of a gigabyte on, each further group of three digits takes
// the next unit, so that the five characters shown never drop whole groups (2 TB shows "1,907TB",
// not "1,907GB"). Up to the 64-bit range of byte counts; the last two only for sizes beyond it.
constexpr std::array<const char*, 6> LargeUnits{"GB", "TB", "PB", "EB", "ZB", "YB"};

// Deliberate: only the first five characters of an MB or GB figure are shown, the comma counted
// (476,940 shows as 476,9).
std::string FirstFive(const std::string& text)
{
    return text.substr(0, 5);
}

// A figure in thousandths of its unit.
//
// Deliberate: below one unit it is written "0," and its three digits ("0,953GB"), so that the comma
// always stands where the whole units end.
std::string ThousandthsText(std::uint64_t thousandths, const char* unit)
{
    if (thousandths < Thousandths)
        return "0," + PadThree(static_cast<std::uint32_t>(thousandths)) + unit;
    return FirstFive(GroupDigits64(thousandths)) + unit;
}

} // namespace

namespace {

// The length of RealText(size, Grouping::Plain). A whole count below 2^64 is counted as an integer:
// writing a double out in full, only to count its digits, cost more than all the rest of a size's
// text.
std::size_t DigitCountOf(double size)
{
    if (!(size >= 0 && size < 0x1p64))
        return RealText(size, Grouping::Plain).size();
    std::uint64_t whole = static_cast<std::uint64_t>(size);
    std::size_t count = 1;
    while (whole >= 10) {
        whole /= 10;
        ++count;
    }
    return count;
}

} // namespace

std::string SizeUnitText(double size)
{
    const std::size_t digitCount = DigitCountOf(size);
    // The low 32 bits of the whole count; below 10^9 that is the count itself.
    const auto whole = static_cast<std::uint32_t>(std::fmod(std::trunc(size), 4294967296.0));

    if (digitCount <= 6)
        return GroupDigits(whole >> 10) + "KB";
    if (digitCount <= 9) {
        const std::uint32_t kilobytes = whole / 1024;
        const auto megabytes =
            static_cast<std::uint32_t>((TExtended::Of(kilobytes) * TExtended::Of(MegabyteScale)).Truncated());
        return ThousandthsText(megabytes, "MB");
    }
    // The figure is kept in 64 bits: from 10^15 bytes on it no longer fits 32. Multiplying by a
    // power of two is exact, and a 64-bit byte count gives at most 2^44 here.
    const double scaled = std::trunc(size * 0x1p-20);
    std::uint64_t figure = scaled >= 0x1p64 ? UINT64_MAX : static_cast<std::uint64_t>(scaled);
    std::size_t unit = 0;
    while (figure >= Thousandths * Thousandths && unit + 1 < LargeUnits.size()) {
        figure /= Thousandths;
        ++unit;
    }
    return ThousandthsText(figure, LargeUnits[unit]);
}
