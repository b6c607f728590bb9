#include "platform/windows/Utf16.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf16, ConvertsBothWaysAndReplacesWhatIsNotText)
{
    struct Case {
        std::wstring Wide;
        std::string Utf8;
    };
    const Case cases[] = {
        {L"", ""},
        {L"NTFS", "NTFS"},
        {L"\u30C7\u30FC\u30BF", "データ"},
        {L"\U00020B9F", "\xF0\xA0\xAE\x9F"}, // beyond the basic plane: a surrogate pair
    };
    for (const Case& c : cases) {
        EXPECT_EQ(windows::Utf8FromUtf16(c.Wide), c.Utf8);
        EXPECT_EQ(windows::Utf16FromUtf8(c.Utf8), c.Wide);
    }
    // A lone surrogate in a label and a stray byte in an argument each become U+FFFD.
    EXPECT_EQ(windows::Utf8FromUtf16(std::wstring{L'A', wchar_t(0xD800), L'B'}), "A\xEF\xBF\xBD"
                                                                                 "B");
    EXPECT_EQ(windows::Utf16FromUtf8("A\xFF"
                                     "B"),
              (std::wstring{L'A', wchar_t(0xFFFD), L'B'}));
}

} // namespace
