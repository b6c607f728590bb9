#pragma once

#include <cstdint>

// A real number with a 64-bit significand, every result rounded to nearest (ties to even) as the
// 80-bit extended type does it at its full precision. The products, quotients and sums whose
// truncation the windows and the size texts draw from are formed in this width. Done in integer
// arithmetic, it gives the same results whatever long double is on the machine (no wider than
// double with MSVC or on 32-bit ARM, 113 bits on AArch64 Linux) and whatever precision the x87
// unit of a thread is set to.
//
// Finite values only; the exponent is not bounded, so nothing overflows or becomes subnormal.
class TExtended {
public:
    TExtended() = default;

    // Exact: a double has a 53-bit significand. A value that is not finite reads as 0.
    static TExtended Of(double value);

    friend TExtended operator+(TExtended a, TExtended b);
    friend TExtended operator-(TExtended a, TExtended b);
    friend TExtended operator*(TExtended a, TExtended b);
    // b must not be 0; a quotient by 0 reads as 0.
    friend TExtended operator/(TExtended a, TExtended b);

    // Rounded to the nearest double, ties to even.
    double ToDouble() const;

    // Truncated toward zero; beyond the range of 64-bit integers it stops at the limit.
    std::int64_t Truncated() const;

    friend bool operator==(const TExtended&, const TExtended&) = default;

private:
    TExtended(bool negative, int exponent, std::uint64_t significand);
    // Rounds a 128-bit significand (high, low) times 2^exponent to 64 bits; sticky tells that
    // nonzero bits lie below low.
    static TExtended Rounded(bool negative, int exponent, std::uint64_t high, std::uint64_t low, bool sticky);

    // value = (-1)^Negative * Significand * 2^Exponent; Significand has its top bit set, or is 0.
    bool Negative = false;
    int Exponent = 0;
    std::uint64_t Significand = 0;
};

// The cosine and the sine of x to the 64-bit significand, within a unit or two of its last place,
// for |x| up to 1000 (beyond, the double functions). The double functions round every value within
// 2^-54 of 1 to 1 itself, and a truncation of 82 cos x + 87 just below 169 then gives 169, not 168.
TExtended CosineOf(double x);
TExtended SineOf(double x);
