#include "report/SizeUnitText.h"

#include <gtest/gtest.h>

namespace {

struct UnitCase {
    double size;
    const char* text;
};

TEST(SizeUnitText, UnitChosenByDigitCountWithItsOwnScaling)
{
    const UnitCase cases[] = {
        {0, "0KB"},
        {1023, "0KB"},
        {1024, "1KB"},
        {999999, "976KB"},
        {1000000, "0,950MB"},
        {1024000, "0,973MB"}, // 1000 KB times the double just below 0.974
        {1048576, "0,997MB"},
        {1457664, "1,386MB"},
        {9999999, "9,511MB"},
        {10000000, "9,511MB"},
        {104857600, "99,73MB"},
        {681574400, "648,2MB"},
        {999999999, "951,1MB"},
        {1000000000, "0,953GB"},
        {1048576000, "1,000GB"},
        {1073741824, "1,024GB"},
        {4700000000, "4,482GB"},
        {10000000000, "9,536GB"},
        {30000000000, "28,61GB"},
        {80026361856, "76,31GB"},
        {500107862016, "476,9GB"},
        {2000398934016, "1,907TB"},
        {999999999999999, "953,6TB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SizeUnitText(c.size), c.text) << static_cast<long long>(c.size);
}

// Below one unit the figure is written "0," and three digits; from a million thousandths of a
// gigabyte on, each further group of three takes the next unit. Each range at its edges.
TEST(SizeUnitText, EdgesOfEachRange)
{
    const UnitCase cases[] = {
        {999999, "976KB"},
        {1000000, "0,950MB"},
        {1048575, "0,996MB"},
        {1048576, "0,997MB"},
        {1051647, "0,999MB"}, // 1026 KB: the last figure under one MB
        {1051648, "1,000MB"}, // 1027 KB: the first at one MB
        {999999999, "951,1MB"},
        {1000000000, "0,953GB"},
        {1048575999, "0,999GB"},
        {1048576000, "1,000GB"},
        {1048575999999, "999,9GB"},
        {1048576000000, "1,000TB"},
        {12000000000000, "11,44TB"},
        {999999999999999, "953,6TB"},
        {1048576000000000, "1,000PB"},
        {1048576000000000000, "1,000EB"},
        {18446744073709551615.0, "17,59EB"}, // 2^64 - 1, which a double holds as 2^64
    };
    for (const auto& c : cases)
        EXPECT_EQ(SizeUnitText(c.size), c.text) << static_cast<unsigned long long>(c.size);
}

// The mended texts are no wider than the widest of the description's: a bar's or a label's text
// never needs more room.
TEST(SizeUnitText, NeverWiderThanSevenCharacters)
{
    for (double size = 1; size < 1.9e19; size *= 1.37)
        EXPECT_LE(SizeUnitText(size).size(), 7u) << size;
}

TEST(SizeUnitText, EveryMultipleOf500KilobytesTruncatesFromTheExtendedProduct)
{
    // Rounded to double first, k * 0.974 would come out one higher for these.
    const UnitCase cases[] = {
        {1500.0 * 1024, "1,460MB"},
        {2000.0 * 1024, "1,947MB"},
        {500000.0 * 1024, "486,9MB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SizeUnitText(c.size), c.text) << static_cast<long long>(c.size);
}

TEST(SizeUnitText, SizesOf10To15BytesAndMoreWithoutOverflow)
{
    EXPECT_EQ(SizeUnitText(1e15), "953,6TB");
    EXPECT_EQ(SizeUnitText(4503599627370496.0), "4,294PB");     // 2^52 bytes: 2^32 GB units would wrap in 32 bits
    EXPECT_EQ(SizeUnitText(18446744073709551616.0), "17,59EB"); // 2^64 bytes
    EXPECT_EQ(SizeUnitText(1e30), "18,44YB");                   // beyond 64 bits: the largest figure held
}

} // namespace
