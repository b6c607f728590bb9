#include "report/Extended.h"
#include "report/SizeUnitText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>

// The build that proves the arithmetic independent of the width of long double.
#ifdef DRIVEUSAGE_NARROW_LONG_DOUBLE
static_assert(LDBL_MANT_DIG == DBL_MANT_DIG, "this build is meant to have long double as wide as double");
#endif

namespace {

TExtended X(double value)
{
    return TExtended::Of(value);
}

TEST(TExtended, RoundsEveryResultToSixtyFourBitsTiesToEven)
{
    // Half a unit of the 64-bit significand above 1 goes to the even neighbour, 1; three quarters
    // of a unit go up; the same holds for the neighbour above, which is odd.
    EXPECT_EQ((X(1) + X(0x1p-64)) - X(1), X(0));
    EXPECT_EQ((X(1) + X(0x1.8p-64)) - X(1), X(0x1p-63));
    EXPECT_EQ((X(1 + 0x1p-52) + X(0x1p-64)) - X(1), X(0x1p-52));
    EXPECT_EQ(((X(1) + X(0x1p-63)) + X(0x1p-64)) - X(1), X(0x1p-62));
    EXPECT_EQ((X(1) / X(3)).ToDouble(), 1.0 / 3.0);
    // A difference of neighbours, and a sum whose smaller part falls far below the larger's bits.
    EXPECT_EQ(X(1 + 0x1p-52) - X(1), X(0x1p-52));
    EXPECT_EQ(X(0x1p100) - X(0x1p-100), X(0x1p100));
    // Halfway between 2^100 and its lower neighbour, less a little that lies 110 bits further
    // down: it rounds down, not to the even neighbour.
    EXPECT_EQ((X(0x1p100) - X(0x1p35 + 0x1p-10)) - X(0x1p100), X(-0x1p36));
    EXPECT_EQ((X(0x1p100) - X(0x1p35)) - X(0x1p100), X(0));
    EXPECT_EQ(X(-3) + X(3), X(0));
    EXPECT_EQ(X(5) / X(0), X(0));
}

TEST(TExtended, TruncatesTowardZero)
{
    struct Case {
        TExtended Value;
        std::int64_t Truncated;
    };
    const Case cases[] = {
        {X(0), 0},
        {X(0.999), 0},
        {X(-0.999), 0},
        {X(2.5), 2},
        {X(-2.5), -2},
        {X(0x1p62), std::int64_t{1} << 62},
        {X(0x1p70), INT64_MAX},
        {X(-0x1p70), INT64_MIN},
        {X(450) * X(1.88), 845},   // the double nearest 1.88 lies below it
        {X(200) * X(0.015), 2},    // 200 times the double nearest 0.015 lies just below 3
        {X(1000) * X(0.974), 973}, // and 1000 times the double nearest 0.974 below 974
        {X(0.5) * X(82) + X(87), 128},
        {X(-1.8369701987210297e-16) * X(82) + X(87), 86}, // cos of the double nearest 3 pi / 2
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Value.Truncated(), c.Truncated) << c.Value.ToDouble();
}

TEST(TExtended, SizeUnitTextOfEveryMultipleOfFiveHundredKilobytesStaysBelow)
{
    // The products of the MB case that lie just below a whole number: exactly 0.974 times k, with k
    // a multiple of 500, would be whole; the stored constant is a little less.
    for (std::uint32_t k = 1000; k <= 976'000; k += 500) {
        const std::int64_t whole = std::int64_t{k} * 974 / 1000;
        ASSERT_EQ((X(k) * X(0.974)).Truncated(), whole - 1) << k;
    }
}

#if LDBL_MANT_DIG == 64
// Whether long double computes with its 64-bit significand here; under Valgrind it has only 53.
bool NativeExtendedPrecision()
{
    volatile long double one = 1;
    volatile long double unit = 0x1p-63L;
    return one + unit != one;
}

// The long double value as a TExtended: its top 53 bits and the rest, each a double.
TExtended FromLongDouble(long double value)
{
    const auto high = static_cast<double>(value);
    return X(high) + X(static_cast<double>(value - high));
}
#endif

TEST(TExtended, AgreesBitForBitWithTheNativeExtendedType)
{
#if LDBL_MANT_DIG == 64
    if (!NativeExtendedPrecision())
        GTEST_SKIP() << "long double computes with less than its 64-bit significand here";
    std::mt19937_64 random(20261215);
    std::uniform_int_distribution<int> exponent(-80, 80);
    std::uniform_int_distribution<int> kind(0, 3);
    const auto operand = [&](double near) {
        const double mantissa = std::ldexp(static_cast<double>(random() >> 11), -53); // 53 random bits
        switch (kind(random)) {
        case 0:
            return std::ldexp(1 + mantissa, exponent(random)) * (random() & 1 ? -1 : 1);
        case 1:
            return std::trunc(std::ldexp(1 + mantissa, 20)); // whole counts
        case 2:
            return near * (1 + std::ldexp(mantissa, -40)); // close to the other operand: cancellation
        default:
            return std::ldexp(1 + mantissa, 3 * exponent(random)); // exponents far apart: sticky bits
        }
    };
    int mismatches = 0;
    for (int i = 0; i < 300'000 && mismatches < 10; ++i) {
        const double a = operand(1.5);
        const double b = operand(a);
        const long double la = a;
        const long double lb = b;
        const struct {
            const char* Operation;
            TExtended Emulated;
            long double Native;
        } results[] = {
            {"+", X(a) + X(b), la + lb},
            {"-", X(a) - X(b), la - lb},
            {"*", X(a) * X(b), la * lb},
            {"/", X(a) / X(b), la / lb},
            // The disc's angle: product, quotient and sum, then one rounding to double.
            {"angle", X((X(a) * X(6.283185307179586) / X(std::fabs(b)) + X(3.141592653589793)).ToDouble()),
             static_cast<double>(la * static_cast<long double>(6.283185307179586) / std::fabs(lb) +
                                 static_cast<long double>(3.141592653589793))},
        };
        for (const auto& r : results) {
            if (!(r.Emulated == FromLongDouble(r.Native))) {
                ++mismatches;
                ADD_FAILURE() << std::hexfloat << a << " " << r.Operation << " " << b << ": emulated "
                              << r.Emulated.ToDouble() << ", native " << static_cast<double>(r.Native);
            }
        }
    }
    // Every truncated product of the layout and the chart, as the native type forms them.
    for (int width = 0; width <= 100'000; ++width)
        ASSERT_EQ((X(width) * X(1.88)).Truncated(), static_cast<std::int64_t>(width * static_cast<long double>(1.88)));
    for (std::uint32_t k = 976; k <= 976'562; ++k)
        ASSERT_EQ((X(k) * X(0.974)).Truncated(), static_cast<std::int64_t>(k * static_cast<long double>(0.974)));
#else
    GTEST_SKIP() << "long double has no 64-bit significand here";
#endif
}

TEST(CosineOf, KeepsWhatSeparatesAValueFromOne)
{
    // Near 2 pi, cos lies within 2^-54 of 1, where the double cosine is 1 itself. The disc's start
    // point 82 cos + 87 must stay below 169 there, and 35 sin + 40 below 75 near 5 pi / 2.
    const double nearTwoPi = 6.283185307179586 - 1e-8;
    EXPECT_EQ(std::cos(nearTwoPi), 1.0);
    EXPECT_EQ((CosineOf(nearTwoPi) * X(82) + X(87)).Truncated(), 168);
    EXPECT_EQ((SineOf(7.853981633974483 + 1e-8) * X(35) + X(40)).Truncated(), 74);
    // The worked shares of the disc: exactly at the quarter turns the tiny cosines and sines decide.
    EXPECT_EQ((CosineOf(4.71238898038469) * X(82) + X(87)).Truncated(), 86);
    EXPECT_EQ((SineOf(6.283185307179586) * X(35) + X(40)).Truncated(), 39);
    EXPECT_EQ((CosineOf(6.283185307179586) * X(82) + X(87)).Truncated(), 169);
    EXPECT_EQ((CosineOf(7.853981633974483) * X(82) + X(87)).Truncated(), 87);
    EXPECT_EQ((CosineOf(3.141592653589793) * X(82) + X(87)).Truncated(), 5);
    EXPECT_EQ((SineOf(3.141592653589793) * X(35) + X(40)).Truncated(), 40);
}

TEST(CosineOf, AgreesWithTheNativeExtendedFunctionsAroundTheDisc)
{
#if LDBL_MANT_DIG == 64
    if (!NativeExtendedPrecision())
        GTEST_SKIP() << "long double computes with less than its 64-bit significand here";
    const auto within = [](TExtended emulated, long double native) {
        return std::fabs((emulated - FromLongDouble(native)).ToDouble()) <= 0x1p-63;
    };
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> angle(3.141592653589793, 9.42477796076938);
    for (int i = 0; i < 20'000; ++i) {
        const double x = angle(random);
        ASSERT_TRUE(within(CosineOf(x), std::cos(static_cast<long double>(x)))) << std::hexfloat << x;
        ASSERT_TRUE(within(SineOf(x), std::sin(static_cast<long double>(x)))) << std::hexfloat << x;
    }
    // The start point of the disc around the shares where single pixels decide, as the native
    // type computes it.
    for (const double total : {1e10, 80026361856.0, 18446744073709551615.0}) {
        for (const double share : {0.0, 0.25, 0.5, 0.75, 0.995, 1.0}) {
            for (int step = -300; step <= 300; ++step) {
                const double used = std::trunc(total * share) + step * std::ldexp(1.0, std::ilogb(total) - 40);
                const double theta = (X(used) * X(6.283185307179586) / X(total) + X(3.141592653589793)).ToDouble();
                const long double native = theta;
                for (const int half : {87, 55, 500}) {
                    ASSERT_EQ((CosineOf(theta) * X(half - 5) + X(half)).Truncated(),
                              static_cast<std::int64_t>(std::cos(native) * (half - 5) + half))
                        << std::hexfloat << theta;
                    ASSERT_EQ((SineOf(theta) * X(half - 20) + X(half - 15)).Truncated(),
                              static_cast<std::int64_t>(std::sin(native) * (half - 20) + (half - 15)))
                        << std::hexfloat << theta;
                }
            }
        }
    }
#else
    GTEST_SKIP() << "long double has no 64-bit significand here";
#endif
}

} // namespace
