#include "Extended.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

namespace {

constexpr std::uint64_t TopBit = std::uint64_t{1} << 63;

struct Wide {
    std::uint64_t High = 0;
    std::uint64_t Low = 0;
};

// The full 128-bit product, from 32-bit halves so that no compiler extension is needed.
Wide MultiplyWide(std::uint64_t a, std::uint64_t b)
{
    constexpr std::uint64_t Half = 0xFFFFFFFF;
    const std::uint64_t lowLow = (a & Half) * (b & Half);
    const std::uint64_t lowHigh = (a & Half) * (b >> 32);
    const std::uint64_t highLow = (a >> 32) * (b & Half);
    const std::uint64_t highHigh = (a >> 32) * (b >> 32);
    const std::uint64_t middle = (lowLow >> 32) + (lowHigh & Half) + (highLow & Half);
    return {highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32), (middle << 32) | (lowLow & Half)};
}

// Shifts right by count bits; sticky notes whether a nonzero bit fell off.
void ShiftRight(Wide& value, long long count, bool& sticky)
{
    if (count <= 0)
        return;
    if (count >= 128) {
        sticky = sticky || value.High != 0 || value.Low != 0;
        value = {};
        return;
    }
    const auto n = static_cast<unsigned>(count);
    if (n >= 64) {
        sticky = sticky || value.Low != 0 || (n > 64 && (value.High << (128 - n)) != 0);
        value = {0, value.High >> (n - 64)};
        return;
    }
    sticky = sticky || (value.Low << (64 - n)) != 0;
    value = {value.High >> n, (value.Low >> n) | (value.High << (64 - n))};
}

bool Less(const Wide& a, const Wide& b)
{
    return a.High < b.High || (a.High == b.High && a.Low < b.Low);
}

} // namespace

TExtended::TExtended(bool negative, int exponent, std::uint64_t significand)
    : Negative(negative), Exponent(exponent), Significand(significand)
{
}

TExtended TExtended::Of(double value)
{
    if (!std::isfinite(value) || value == 0.0)
        return {};
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent); // from 0.5 up to 1
    // 53 bits moved to the top of 64: the conversion is exact.
    return {value < 0.0, exponent - 64, static_cast<std::uint64_t>(std::ldexp(fraction, 64))};
}

TExtended TExtended::Rounded(bool negative, int exponent, std::uint64_t high, std::uint64_t low, bool sticky)
{
    if (high == 0) {
        if (low == 0)
            return {};
        high = std::exchange(low, 0);
        exponent -= 64;
    }
    const int shift = std::countl_zero(high);
    if (shift > 0) {
        high = (high << shift) | (low >> (64 - shift));
        low <<= shift;
        exponent -= shift;
    }
    // high now holds the 64 bits kept; low's top bit is the first one dropped.
    const bool roundBit = (low & TopBit) != 0;
    const bool beyond = (low << 1) != 0 || sticky;
    if (roundBit && (beyond || (high & 1) != 0)) {
        ++high;
        if (high == 0) {
            high = TopBit;
            ++exponent;
        }
    }
    return {negative, exponent + 64, high};
}

TExtended operator*(TExtended a, TExtended b)
{
    if (a.Significand == 0 || b.Significand == 0)
        return {};
    const Wide product = MultiplyWide(a.Significand, b.Significand);
    return TExtended::Rounded(a.Negative != b.Negative, a.Exponent + b.Exponent, product.High, product.Low, false);
}

TExtended operator/(TExtended a, TExtended b)
{
    if (a.Significand == 0 || b.Significand == 0)
        return {};
    // Long division of the significands, a bit at a time: 64 quotient bits from the first one
    // set, one more to round by, and whether anything remains.
    const std::uint64_t divisor = b.Significand;
    std::uint64_t remainder = a.Significand;
    std::uint64_t quotient = 0;
    int bitsAfterPoint = 0;
    const auto nextBit = [&] {
        const bool carry = (remainder & TopBit) != 0;
        remainder <<= 1;
        if (carry || remainder >= divisor) {
            remainder -= divisor; // wraps to the right value when the doubled remainder carried out
            return true;
        }
        return false;
    };
    if (remainder >= divisor) {
        quotient = 1;
        remainder -= divisor;
    }
    while ((quotient & TopBit) == 0) {
        quotient = (quotient << 1) | (nextBit() ? 1 : 0);
        ++bitsAfterPoint;
    }
    const bool roundBit = nextBit();
    return TExtended::Rounded(a.Negative != b.Negative, a.Exponent - b.Exponent - bitsAfterPoint - 64, quotient,
                              roundBit ? TopBit : 0, remainder != 0);
}

TExtended operator+(TExtended a, TExtended b)
{
    if (b.Significand == 0)
        return a;
    if (a.Significand == 0)
        return b;
    if (a.Exponent < b.Exponent)
        std::swap(a, b);
    // Both in one 128-bit window at a's scale; what falls below it of b only rounds.
    Wide larger{a.Significand, 0};
    Wide smaller{b.Significand, 0};
    bool sticky = false;
    ShiftRight(smaller, static_cast<long long>(a.Exponent) - b.Exponent, sticky);
    const int exponent = a.Exponent - 64;

    if (a.Negative == b.Negative) {
        Wide sum{larger.High + smaller.High, larger.Low + smaller.Low};
        const bool lowCarry = sum.Low < larger.Low;
        bool carry = sum.High < larger.High;
        sum.High += lowCarry ? 1 : 0;
        carry = carry || (lowCarry && sum.High == 0);
        if (!carry)
            return TExtended::Rounded(a.Negative, exponent, sum.High, sum.Low, sticky);
        sticky = sticky || (sum.Low & 1) != 0;
        return TExtended::Rounded(a.Negative, exponent + 1, (sum.High >> 1) | TopBit, (sum.Low >> 1) | (sum.High << 63),
                                  sticky);
    }

    // Opposite signs: the larger magnitude less the smaller. Bits of b below the window exist only
    // when the exponents lie more than 64 apart, so a's magnitude is then the larger one.
    bool negative = a.Negative;
    if (Less(larger, smaller)) {
        std::swap(larger, smaller);
        negative = b.Negative;
    }
    Wide difference{larger.High - smaller.High, larger.Low - smaller.Low};
    if (larger.Low < smaller.Low)
        --difference.High;
    if (sticky) {
        // The exact difference lies a fraction of a unit below the window's: one unit lower, plus
        // a nonzero remainder.
        if (difference.Low-- == 0)
            --difference.High;
    }
    return TExtended::Rounded(negative, exponent, difference.High, difference.Low, sticky);
}

TExtended operator-(TExtended a, TExtended b)
{
    b.Negative = !b.Negative;
    return a + b;
}

double TExtended::ToDouble() const
{
    if (Significand == 0)
        return 0.0;
    // 53 of the 64 bits stay; the 11 below round to nearest, ties to even.
    std::uint64_t kept = Significand >> 11;
    const std::uint64_t dropped = Significand & 0x7FF;
    if (dropped > 0x400 || (dropped == 0x400 && (kept & 1) != 0))
        ++kept; // 2^53 at most, still exact as a double
    const double magnitude = std::ldexp(static_cast<double>(kept), Exponent + 11);
    return Negative ? -magnitude : magnitude;
}

std::int64_t TExtended::Truncated() const
{
    if (Significand == 0 || Exponent <= -64)
        return 0;
    constexpr auto Largest = std::numeric_limits<std::int64_t>::max();
    // With the top bit set, any exponent from 0 on is 2^63 or more.
    const std::uint64_t magnitude =
        Exponent >= 0 ? std::numeric_limits<std::uint64_t>::max() : Significand >> -Exponent;
    if (magnitude > static_cast<std::uint64_t>(Largest))
        return Negative ? std::numeric_limits<std::int64_t>::min() : Largest;
    const auto value = static_cast<std::int64_t>(magnitude);
    return Negative ? -value : value;
}

namespace {

// x less the nearest multiple k of pi/2, with pi/2 in three doubles so that the remainder keeps its
// 64 bits even where x lies close to a multiple; k says which of cos and sin, and which sign.
struct Reduced {
    TExtended Remainder;
    int Quadrant = 0; // k mod 4
};

Reduced ReducedByHalfPi(double x)
{
    constexpr double HalfPi1 = 0x1.921fb54442d18p+0;
    constexpr double HalfPi2 = 0x1.1a62633145c07p-54;
    constexpr double HalfPi3 = -0x1.f1976b7ed8fbcp-110;
    const double k = std::nearbyint(x / HalfPi1);
    // k has at most 10 bits, so each product is exact in the 64-bit significand.
    const TExtended multiple = TExtended::Of(k);
    const TExtended remainder =
        ((TExtended::Of(x) - multiple * TExtended::Of(HalfPi1)) - multiple * TExtended::Of(HalfPi2)) -
        multiple * TExtended::Of(HalfPi3);
    return {remainder, static_cast<int>(static_cast<long long>(k) & 3)};
}

// 1 / (m (m + 1)) for the factors of the series below, each rounded once.
struct SeriesFactors {
    std::array<TExtended, 24> Reciprocal;

    SeriesFactors()
    {
        for (std::size_t m = 1; m < Reciprocal.size(); ++m)
            Reciprocal[m] = TExtended::Of(1) / TExtended::Of(static_cast<double>(m * (m + 1)));
    }
};

const SeriesFactors& Factors()
{
    static const SeriesFactors factors;
    return factors;
}

// cos r and sin r for |r| up to pi/4 from their series, summed from the smallest term: eleven terms
// leave an error below 2^-76, the roundings a unit or two of the 64-bit significand.
TExtended SeriesCosine(TExtended r)
{
    const TExtended square = r * r;
    TExtended sum = TExtended::Of(1);
    for (std::size_t n = 11; n >= 1; --n)
        sum = TExtended::Of(1) - square * sum * Factors().Reciprocal[2 * n - 1];
    return sum;
}

TExtended SeriesSine(TExtended r)
{
    const TExtended square = r * r;
    TExtended sum = TExtended::Of(1);
    for (std::size_t n = 11; n >= 1; --n)
        sum = TExtended::Of(1) - square * sum * Factors().Reciprocal[2 * n];
    return r * sum;
}

TExtended Negated(TExtended value)
{
    return TExtended::Of(0) - value;
}

} // namespace

TExtended CosineOf(double x)
{
    if (!(std::fabs(x) <= 1000.0))
        return TExtended::Of(std::cos(x));
    const Reduced reduced = ReducedByHalfPi(x);
    switch (reduced.Quadrant) {
    case 0:
        return SeriesCosine(reduced.Remainder);
    case 1:
        return Negated(SeriesSine(reduced.Remainder));
    case 2:
        return Negated(SeriesCosine(reduced.Remainder));
    default:
        return SeriesSine(reduced.Remainder);
    }
}

TExtended SineOf(double x)
{
    if (!(std::fabs(x) <= 1000.0))
        return TExtended::Of(std::sin(x));
    const Reduced reduced = ReducedByHalfPi(x);
    switch (reduced.Quadrant) {
    case 0:
        return SeriesSine(reduced.Remainder);
    case 1:
        return SeriesCosine(reduced.Remainder);
    case 2:
        return Negated(SeriesSine(reduced.Remainder));
    default:
        return Negated(SeriesCosine(reduced.Remainder));
    }
}
