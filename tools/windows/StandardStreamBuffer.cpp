#include "StandardStreamBuffer.h"

#include "platform/text/Utf8.h"
#include "platform/windows/Utf16.h"

#include "platform/windows/WindowsApi.h"

#include <algorithm>
#include <cerrno>

namespace {

// Kept short: older consoles refuse a single write above 64 KiB.
constexpr std::size_t ConsoleChunk = 8192;
// Text is held until a flush, or until this much has gathered.
constexpr std::size_t FlushAt = 64 * 1024;

void SetErrnoFromLastError()
{
    switch (GetLastError()) {
    // The reader went away: Windows says the pipe is being closed or broken, Wine that it is no
    // longer connected.
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
        errno = EPIPE;
        break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        errno = ENOSPC;
        break;
    case ERROR_INVALID_HANDLE:
        errno = EBADF;
        break;
    default:
        errno = EIO;
        break;
    }
}

constexpr unsigned Utf8CodePage = 65001;

} // namespace

std::string CodePageText(std::string_view utf8, unsigned codePage)
{
    const std::wstring wide = windows::Utf16FromUtf8(utf8);
    std::string text;
    text.reserve(wide.size() + wide.size() / 8);
    char bytes[8];
    for (std::size_t i = 0; i < wide.size();) {
        const std::size_t units = wide[i] >= 0xD800 && wide[i] <= 0xDBFF && i + 1 < wide.size() ? 2 : 1;
        if (wide[i] == L'\n')
            text += '\r';
        // One character at a time, so a character the code page lacks is one "?" however many
        // UTF-16 units it takes; best fit would turn an e with an accent into a plain e.
        BOOL lacking = FALSE;
        int written = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data() + i, static_cast<int>(units),
                                          bytes, sizeof bytes, "?", &lacking);
        // A few code pages take no flags and no default character.
        if (written == 0 && GetLastError() == ERROR_INVALID_PARAMETER)
            written = WideCharToMultiByte(codePage, 0, wide.data() + i, static_cast<int>(units), bytes, sizeof bytes,
                                          nullptr, nullptr);
        if (written <= 0 || lacking)
            text += '?';
        else
            text.append(bytes, static_cast<std::size_t>(written));
        i += units;
    }
    return text;
}

std::size_t WholeUtf8Length(std::string_view text)
{
    // A character is at most four bytes, so only the last three can start one that is cut short.
    const std::size_t size = text.size();
    for (std::size_t back = 1; back <= std::min<std::size_t>(3, size); ++back) {
        if (utf8::IsContinuationByte(text[size - back]))
            continue; // look further back for its lead
        const auto byte = static_cast<unsigned char>(text[size - back]);
        std::size_t needed = 1;
        if (byte >= 0xF0 && byte <= 0xF4)
            needed = 4;
        else if (byte >= 0xE0 && byte <= 0xEF)
            needed = 3;
        else if (byte >= 0xC2 && byte <= 0xDF)
            needed = 2;
        return needed > back ? size - back : size;
    }
    return size;
}

StandardStreamBuffer::StandardStreamBuffer(void* handle, StreamText text) : handle_(handle)
{
    DWORD mode = 0;
    console_ = handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE && GetConsoleMode(handle_, &mode);
    // A program on no console answers 0 here: nobody's code page to follow, so UTF-8 it stays.
    const unsigned outputCodePage = GetConsoleOutputCP();
    if (!console_ && text == StreamText::ForPeople && outputCodePage != 0 && outputCodePage != Utf8CodePage &&
        IsValidCodePage(outputCodePage))
        codePage_ = outputCodePage;
}

StandardStreamBuffer::~StandardStreamBuffer()
{
    WritePending(Ending::Final);
}

StandardStreamBuffer::int_type StandardStreamBuffer::overflow(int_type character)
{
    if (traits_type::eq_int_type(character, traits_type::eof()))
        return sync() == 0 ? traits_type::not_eof(character) : traits_type::eof();
    pending_.push_back(traits_type::to_char_type(character));
    if (pending_.size() >= FlushAt && !WritePending())
        return traits_type::eof();
    return character;
}

std::streamsize StandardStreamBuffer::xsputn(const char* text, std::streamsize count)
{
    pending_.append(text, static_cast<std::size_t>(count));
    if (pending_.size() >= FlushAt && !WritePending())
        return 0;
    return count;
}

int StandardStreamBuffer::sync()
{
    return WritePending() ? 0 : -1;
}

bool StandardStreamBuffer::WritePending(Ending ending)
{
    if (pending_.empty())
        return true;
    if (!console_ && codePage_ == 0) {
        const bool written = WriteBytes(pending_);
        pending_.clear();
        return written;
    }
    // A character cut short waits for its other bytes, unless nothing more will come.
    const std::size_t whole = ending == Ending::Final ? pending_.size() : WholeUtf8Length(pending_);
    const std::string_view text = std::string_view(pending_).substr(0, whole);
    const bool written = console_ ? WriteToConsole(text) : WriteBytes(CodePageText(text, codePage_));
    pending_.erase(0, whole);
    return written;
}

bool StandardStreamBuffer::WriteToConsole(std::string_view text)
{
    const std::wstring wide = windows::Utf16FromUtf8(text);
    for (std::size_t start = 0; start < wide.size();) {
        std::size_t count = std::min(ConsoleChunk, wide.size() - start);
        // Never end a chunk between the two halves of a surrogate pair.
        if (count < wide.size() - start && wide[start + count - 1] >= 0xD800 && wide[start + count - 1] <= 0xDBFF)
            --count;
        DWORD written = 0;
        if (!WriteConsoleW(handle_, wide.data() + start, static_cast<DWORD>(count), &written, nullptr) ||
            written == 0) {
            SetErrnoFromLastError();
            return false;
        }
        start += written;
    }
    return true;
}

bool StandardStreamBuffer::WriteBytes(std::string_view bytes)
{
    while (!bytes.empty()) {
        DWORD written = 0;
        const DWORD count = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        if (!WriteFile(handle_, bytes.data(), count, &written, nullptr) || written == 0) {
            SetErrnoFromLastError();
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}
