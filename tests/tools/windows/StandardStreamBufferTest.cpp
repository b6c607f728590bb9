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
        {"バイ\xE3\x83", 6},                   // the last character lacks its third byte
        {"バイ\xE3", 6},                       // ... its second and third
        {"A\xF0\xA0\xAE", 1},                  // a four-byte character lacks its last
        {"A\xF0\xA0\xAE\x9F", 5},              // ... and complete
        {"A\x80", 2},                          // a stray continuation byte never completes
        {"A\xFF", 2},                          // nor a byte that starts nothing
        {"A\xC0", 2},                          // nor an overlong lead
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

TEST(StandardStreamBuffer, BytesPassAPipeUnchanged)
{
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 1 << 20));
    // Japanese text, a character split across two writes, and bytes that are not UTF-8.
    const std::string text = "ドライブの種類：  固定ディスク\r\n\xE3\x83\x90\xFF\n";
    {
        StandardStreamBuffer buffer(writeEnd);
        EXPECT_FALSE(buffer.IsConsole());
        std::ostream stream(&buffer);
        stream << text.substr(0, 33) << std::flush << text.substr(33);
        stream.flush();
        EXPECT_TRUE(stream.good());
    }
    CloseHandle(writeEnd);
    EXPECT_EQ(ReadAll(readEnd), text);
    CloseHandle(readEnd);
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
