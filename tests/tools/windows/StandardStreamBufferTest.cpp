#include "tools/windows/StandardStreamBuffer.h"

#include "platform/windows/WindowsApi.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>

namespace {

TEST(WholeUtf8Length, HoldsBackOnlyACharacterCutShort)
{
    struct Case {
        std::string Text;
        std::size_t Whole;
    };
    const Case cases[] = {
        {"", 0},
        {"C:", 2},
        {"バイト", 9},
        {"バイ\xE3\x83", 6},      // the last character lacks its third byte
        {"バイ\xE3", 6},          // ... its second and third
        {"A\xF0\xA0\xAE", 1},     // a four-byte character lacks its last
        {"A\xF0\xA0\xAE\x9F", 5}, // ... and complete
        {"A\x80", 2},             // a stray continuation byte never completes
        {"A\xFF", 2},             // nor a byte that starts nothing
        {"A\xC0", 2},             // nor an overlong lead
        {"\x80\x80\x80\x80", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(WholeUtf8Length(c.Text), c.Whole);
    }
}

std::string ReadAll(HANDLE pipe)
{
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    return bytes;
}

TEST(CodePageText, EachLackingCharacterIsOneQuestionMarkAndLinesEndWithCrLf)
{
    struct Case {
        unsigned CodePage;
        std::string Utf8;
        std::string Bytes;
    };
    const Case cases[] = {
        {932, "", ""},
        {932, "C:  /\n", "C:  /\r\n"},
        {932, "ドライブ", "\x83\x68\x83\x89\x83\x43\x83\x75"},
        {932, "総容量：　①\n\n", "\x91\x8D\x97\x65\x97\xCA\x81\x46\x81\x40\x87\x40\r\n\r\n"},
        {932, "😀A", "?A"},               // outside the BMP: two UTF-16 units, one character
        {932, "\xEF\xBF\xBD\xFF", "??"}, // U+FFFD and a byte that is not UTF-8
        {932, "é¥", "??"},               // no look-alikes: best fit would give "e" and "\\"
        {1252, "é ドライブ\n", "\xE9 ????\r\n"},
        {1252, "ā", "?"}, // best fit would give "a"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.CodePage) + ": " + c.Utf8);
        EXPECT_EQ(CodePageText(c.Utf8, c.CodePage), c.Bytes);
    }
}

// JSON is UTF-8 by definition: it passes as its bytes wherever it goes.
TEST(StandardStreamBuffer, BytesPassAPipeUnchanged)
{
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 1 << 20));
    // Japanese text, a character split across two writes, and bytes that are not UTF-8.
    const std::string text = "ドライブの種類：  固定ディスク\r\n\xE3\x83\x90\xFF\n";
    {
        StandardStreamBuffer buffer(writeEnd, StreamText::Utf8);
        EXPECT_FALSE(buffer.IsConsole());
        EXPECT_EQ(buffer.CodePage(), 0u);
        std::ostream stream(&buffer);
        stream << text.substr(0, 33) << std::flush << text.substr(33);
        stream.flush();
        EXPECT_TRUE(stream.good());
    }
    CloseHandle(writeEnd);
    EXPECT_EQ(ReadAll(readEnd), text);
    CloseHandle(readEnd);
}

// Text for people through a pipe follows the console's output code page, when there is a console and
// its code page is not UTF-8; a character split across writes arrives whole.
TEST(StandardStreamBuffer, TextForPeopleThroughAPipeFollowsTheConsolesCodePage)
{
    const unsigned consolePage = GetConsoleOutputCP();
    for (const unsigned page : {consolePage, 932u, 65001u}) {
        SCOPED_TRACE(page);
        if (page != consolePage && (consolePage == 0 || !SetConsoleOutputCP(page)))
            continue; // no console whose code page could be set
        HANDLE readEnd = nullptr;
        HANDLE writeEnd = nullptr;
        ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 1 << 20));
        const std::string text = "ドライブの種類：  固定ディスク\n😀\n";
        unsigned codePage = 0;
        {
            StandardStreamBuffer buffer(writeEnd);
            codePage = buffer.CodePage();
            std::ostream stream(&buffer);
            stream << text.substr(0, 4) << std::flush << text.substr(4);
            EXPECT_TRUE(stream.good());
        }
        CloseHandle(writeEnd);
        const unsigned shown = GetConsoleOutputCP();
        EXPECT_EQ(codePage, shown == 65001 ? 0 : shown);
        EXPECT_EQ(ReadAll(readEnd), codePage == 0 ? text : CodePageText(text, codePage));
        CloseHandle(readEnd);
    }
    if (consolePage != 0)
        SetConsoleOutputCP(consolePage);
}

TEST(StandardStreamBuffer, WriteThatFailsFailsTheStream)
{
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
    CloseHandle(readEnd); // nobody reads any more
    StandardStreamBuffer buffer(writeEnd);
    std::ostream stream(&buffer);
    errno = 0;
    stream << "C:" << std::flush;
    EXPECT_TRUE(stream.bad());
    EXPECT_EQ(errno, EPIPE);
    CloseHandle(writeEnd);
}

} // namespace
