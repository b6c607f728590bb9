#pragma once

#include <cstddef>
#include <streambuf>
#include <string>
#include <string_view>

// A standard stream of driveusage-report on Windows. A console gets the UTF-8 text through
// WriteConsoleW, the one way its Japanese shows right whatever the console's code page; anywhere
// else (a pipe, a file) the bytes pass unchanged, so the output is the same as on Linux. A write
// that fails sets errno and fails the stream.
class StandardStreamBuffer final : public std::streambuf {
public:
    // handle: a HANDLE, passed as void* so that no header needs <windows.h>.
    explicit StandardStreamBuffer(void* handle);
    ~StandardStreamBuffer() override;

    StandardStreamBuffer(const StandardStreamBuffer&) = delete;
    StandardStreamBuffer& operator=(const StandardStreamBuffer&) = delete;

    bool IsConsole() const { return console_; }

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
    std::string pending_;
};

// The length of the longest start of text that ends with a whole UTF-8 character, so that a
// console write never splits one: both halves would show as U+FFFD. Bytes that can never become
// part of a character count as whole.
std::size_t WholeUtf8Length(std::string_view text);
