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
        {1000000, "950MB"},
        {1024000, "973MB"}, // 1000 KB times the double just below 0.974
        {1048576, "997MB"},
        {1457664, "1,386MB"},
        {9999999, "9,511MB"},
        {10000000, "9,511MB"},
        {104857600, "99,73MB"},
        {681574400, "648,2MB"},
        {999999999, "951,1MB"},
        {1000000000, "953GB"},
        {1048576000, "1,000GB"},
        {1073741824, "1,024GB"},
        {4700000000, "4,482GB"},
        {10000000000, "9,536GB"},
        {30000000000, "28,61GB"},
        {80026361856, "76,31GB"},
        {500107862016, "476,9GB"},
        {2000398934016, "1,907GB"},
        {999999999999999, "953,6GB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SizeUnitText(c.size), c.text) << static_cast<long long>(c.size);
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

TEST(SizeUnitText, SizesOf10To15BytesAndMoreKeepTheGigabyteRuleWithoutOverflow)
{
    EXPECT_EQ(SizeUnitText(1e15), "953,6GB");
    EXPECT_EQ(SizeUnitText(4503599627370496.0), "4,294GB");        // 2^52 bytes: 2^32 GB units would wrap in 32 bits
    EXPECT_EQ(SizeUnitText(18446744073709551616.0), "17,59GB");    // 2^64 bytes
}

} // namespace
