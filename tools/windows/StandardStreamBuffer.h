#pragma once

#include <cstddef>
#include <streambuf>
#include <string>
#include <string_view>

// What a stream carries: text for people, or bytes for programs that read them as UTF-8 (JSON).
enum class StreamText { ForPeople, Utf8 };

// A standard stream of driveusage-report on Windows. A console gets the UTF-8 text through
// WriteConsoleW, the one way its Japanese shows right whatever the console's code page. Text for
// people sent elsewhere (a pipe, a file) by a program on a console whose output code page is not
// UTF-8 is written in that code page with CR LF, as the system's own console programs write it, so
// that type, more and find read it back on that console; otherwise (UTF-8 JSON, a UTF-8 console, no
// console at all) the bytes pass unchanged, the same as on Linux. A write that fails sets errno and
// fails the stream.
class StandardStreamBuffer final : public std::streambuf {
public:
    // handle: a HANDLE, passed as void* so that no header needs <windows.h>.
    explicit StandardStreamBuffer(void* handle, StreamText text = StreamText::ForPeople);
    ~StandardStreamBuffer() override;

    StandardStreamBuffer(const StandardStreamBuffer&) = delete;
    StandardStreamBuffer& operator=(const StandardStreamBuffer&) = delete;

    bool IsConsole() const { return console_; }
    // The code page text is written in when it is not the UTF-8 it comes in; 0 when it is.
    unsigned CodePage() const { return codePage_; }

protected:
    int_type overflow(int_type character) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    enum class Ending { More, Final };

    bool WritePending(Ending ending = Ending::More);
    bool WriteToConsole(std::string_view text);
    bool WriteBytes(std::string_view bytes);

    void* handle_;
    bool console_ = false;
    unsigned codePage_ = 0;
    std::string pending_;
};

// The length of the longest start of text that ends with a whole UTF-8 character, so that a
// console write never splits one: both halves would show as U+FFFD. Bytes that can never become
// part of a character count as whole.
std::size_t WholeUtf8Length(std::string_view text);

// Text for people in a code page that is not UTF-8: each character it lacks becomes one "?" (never
// a look-alike), and each line ends with CR LF.
std::string CodePageText(std::string_view utf8, unsigned codePage);
