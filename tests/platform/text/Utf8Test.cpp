#include "platform/text/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(IsControl, CoversC0DelAndC1Only)
{
    for (char32_t c : {0x00, 0x09, 0x0A, 0x1B, 0x1F, 0x7F, 0x80, 0x85, 0x9B, 0x9F})
        EXPECT_TRUE(utf8::IsControl(c)) << std::hex << static_cast<unsigned>(c);
    for (char32_t c : {0x20, 0x7E, 0xA0, 0xFF, 0x3000, 0xFFFD, 0x10FFFF})
        EXPECT_FALSE(utf8::IsControl(c)) << std::hex << static_cast<unsigned>(c);
}

TEST(IsInvisibleFormat, CoversBidirectionalControlsAndHiddenFormatCharactersButNotJoiners)
{
    for (char32_t c : {0x00AD, 0x061C, 0x200B, 0x200E, 0x200F, 0x202A, 0x202E, 0x2060, 0x2066, 0x2069, 0xFEFF, 0xFFF9,
                       0xE0001, 0xE0041, 0xE007F})
        EXPECT_TRUE(utf8::IsInvisibleFormat(c)) << std::hex << static_cast<unsigned>(c);
    for (char32_t c :
         {0x00AC, 0x00AE, 0x200C, 0x200D, 0x2010, 0x2029, 0x202F, 0x2070, 0x3000, 0xFEFE, 0xFFFD, 0xE0080, 0x41})
        EXPECT_FALSE(utf8::IsInvisibleFormat(c)) << std::hex << static_cast<unsigned>(c);
}

TEST(PrintableText, KeepsWhatShowsAndReplacesEachControlAndBrokenByte)
{
    struct Case {
        std::string Bytes;
        std::string Shown;
    };
    const std::string R = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"", ""},
        {"SYSTEM", "SYSTEM"},
        {"データ 漢字 \xF0\x9F\x92\xBE", "データ 漢字 \xF0\x9F\x92\xBE"}, // up to four bytes a character
        {"\xC2\xA0\xC2\xA9", "\xC2\xA0\xC2\xA9"},                         // U+00A0, U+00A9: just past C1
        {"a\x1b[2Jb", "a" + R + "[2Jb"},                                  // C0
        {"a\x7F"
         "b",
         "a" + R + "b"}, // DEL
        {"\xC2\x80\xC2\x9B"
         "2J\xC2\x9F",
         R + R + "2J" + R}, // C1 as characters: one U+FFFD each
        {"\x9B"
         "2J",
         R + "2J"}, // C1 as a lone byte: not UTF-8
        {std::string("a\0b", 3), "a" + R + "b"},
        {"\xC0\xAF", R + R},                 // overlong
        {"\xED\xA0\x80", R + R + R},         // surrogate
        {"\xF4\x90\x80\x80", R + R + R + R}, // above U+10FFFF
        {"\xE3\x83"
         "A",
         R + R + "A"},                                            // cut short, then read afresh
        {"a\u202Eevil\u202C.txt", "a" + R + "evil" + R + ".txt"}, // bidirectional override
        {"\u2067x\u2069\u200F", R + "x" + R + R},                 // isolates and a mark
        {"in\u00ADvi\u200Bsi\uFEFFble", "in" + R + "vi" + R + "si" + R + "ble"},
        {"\U0001F468\u200D\U0001F4BB\u200C", "\U0001F468\u200D\U0001F4BB\u200C"}, // joiners stay
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8::PrintableText(c.Bytes), c.Shown) << c.Bytes;
}

TEST(DisplayWidth, CountsTerminalColumns)
{
    struct Case {
        const char* Text;
        std::size_t Width;
    };
    const Case cases[] = {
        {"", 0},          {"C:", 2},
        {"ドラィブC", 9}, {"　バイト", 8},
        {"ｶﾅ", 2},                                 // half-width katakana
        {"e\xCC\x81", 1},                          // e and a combining acute accent
        {"\xFF\xFE", 2},                           // not UTF-8: a column per byte
        {"\xE3\x83", 2},                           // cut short
        {"漢字", 4},      {"\xF0\xA0\x80\x8B", 2}, // a CJK ideograph beyond the basic plane
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8::DisplayWidth(c.Text), c.Width) << c.Text;
}

TEST(IsContinuationByte, OnlyTheBytesThatCarryOnACharacter)
{
    // Every byte of 10xxxxxx and no other, whatever the signedness of char.
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(utf8::IsContinuationByte(static_cast<char>(b)), b >= 0x80 && b <= 0xBF) << b;
    const std::string_view drive = "ド"; // E3 83 89
    EXPECT_FALSE(utf8::IsContinuationByte(drive[0]));
    EXPECT_TRUE(utf8::IsContinuationByte(drive[1]));
    EXPECT_TRUE(utf8::IsContinuationByte(drive[2]));
}

TEST(CutLength, NeverEndsInsideACharacter)
{
    struct Case {
        std::string Text;
        std::size_t Limit;
        std::size_t Length;
    };
    const Case cases[] = {
        {"abc", 2, 2},       {"abc", 3, 3}, {"abc", 10, 3},
        {"aド", 1, 1},                                                  // the cut falls before the lead byte
        {"aド", 2, 1},                                                  // inside ド: back to before it
        {"aド", 3, 1},       {"aド", 4, 4}, {"\xF0\x9F\x92\xBE", 3, 0}, // a character longer than the room goes whole
        {"\x80\x80z", 1, 0},                                            // stray continuation bytes are stepped over too
        {"", 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8::CutLength(c.Text, c.Limit), c.Length) << c.Text << " " << c.Limit;
}

} // namespace
