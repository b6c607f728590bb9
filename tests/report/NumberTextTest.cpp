/*
 * Checks the decimal text of counts, with and without commas between groups of three digits. Each
 * test runs a table of values or a few single calls against literal text, for 32-bit and 64-bit
 * integers and for doubles, with most weight on the places where zeros, digits or the sign could
 * get lost.
 */
#include "report/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

struct GroupCase {
    std::uint32_t n;
    const char* text;
};

TEST(GroupDigits, GroupsOfThreeWithoutLeadingZerosInTheFirstGroup)
{
    // 1001 and 1000000007 show that zeros inside later groups are kept, while 12345 shows that the
    // first group gets none. The last value is the largest a 32-bit count can hold.
    const GroupCase cases[] = {
        {0, "0"},
        {7, "7"},
        {512, "512"},
        {1000, "1,000"},
        {1001, "1,001"},
        {12345, "12,345"},
        {1000000, "1,000,000"},
        {1000001, "1,000,001"},
        {999999999, "999,999,999"},
        {1000000000, "1,000,000,000"},
        {1000000007, "1,000,000,007"},
        {2147483648, "2,147,483,648"},
        {4294967295, "4,294,967,295"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GroupDigits(c.n), c.text) << c.n;
}

TEST(PadThree, LeadingZerosToThreeDigits)
{
    const GroupCase cases[] = {{0, "000"}, {5, "005"}, {50, "050"}, {99, "099"}, {100, "100"}, {999, "999"}};
    for (const auto& c : cases)
        EXPECT_EQ(PadThree(c.n), c.text) << c.n;
}

struct RealCase {
    double x;
    const char* plain;
    const char* grouped;
};

TEST(RealText, WholeByteCountsWithAndWithoutGrouping)
{
    const RealCase cases[] = {
        {0, "0", "0"},
        {999, "999", "999"},
        {1000, "1000", "1,000"},
        {999999, "999999", "999,999"},
        {1000000, "1000000", "1,000,000"},
        {80026361856, "80026361856", "80,026,361,856"},
        {999999999999999, "999999999999999", "999,999,999,999,999"},
    };
    for (const auto& c : cases) {
        // The plain text names the failing case in both messages.
        EXPECT_EQ(RealText(c.x, Grouping::Plain), c.plain) << c.plain;
        EXPECT_EQ(RealText(c.x, Grouping::Grouped), c.grouped) << c.plain;
    }
}

TEST(RealText, CountsFrom10To15AndBeyondKeepEveryDigitWithoutExponent)
{
    EXPECT_EQ(RealText(1e15, Grouping::Plain), "1000000000000000");
    EXPECT_EQ(RealText(9007199254740993.0, Grouping::Grouped), "9,007,199,254,740,992"); // 2^53 + 1 rounds to 2^53
    // The literal itself rounds to 2^64 as a double, hence the final 6. That is one more than a
    // 64-bit unsigned integer holds, so the digits cannot come from a plain conversion to one.
    EXPECT_EQ(RealText(18446744073709551615.0, Grouping::Grouped), "18,446,744,073,709,551,616");
}

TEST(RealText, FractionsAreDroppedAndTheSignStaysInFrontOfTheGroups)
{
    EXPECT_EQ(RealText(1234.75, Grouping::Grouped), "1,234");
    EXPECT_EQ(RealText(-1234567, Grouping::Grouped), "-1,234,567");
    // Dropping the fraction leaves zero, which must not keep the minus sign.
    EXPECT_EQ(RealText(-0.5, Grouping::Plain), "0");
}

TEST(GroupDigits64, EveryDigitOfAnyCountUpTo2To64Minus1)
{
    // The counts start where 32 bits end, at 4294967296, and go to the 64-bit maximum. A detour
    // through double would turn the final 993 into 992.
    const struct {
        std::uint64_t n;
        const char* text;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {4294967296, "4,294,967,296"},
        {100000000000000, "100,000,000,000,000"},
        {9007199254740993, "9,007,199,254,740,993"}, // 2^53 + 1, which no double holds
        {18446744073709551615u, "18,446,744,073,709,551,615"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GroupDigits64(c.n), c.text) << c.n;
}

} // namespace
