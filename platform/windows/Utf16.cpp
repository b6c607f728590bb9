/*
 * Converts text both ways by sizing the result for the worst case, converting once, then cutting
 * it to the length written.
 */
#include "Utf16.h"

#include "WindowsApi.h"

#include <limits>

namespace windows {

std::string Utf8FromUtf16(std::wstring_view text)
{
    // Dividing by three keeps the buffer size below within int.
    if (text.empty() || text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max() / 3))
        return {};
    const int length = static_cast<int>(text.size());
    // A UTF-16 unit needs at most three UTF-8 bytes; a surrogate pair takes four for two units.
    std::string utf8(text.size() * 3, '\0');
    const int written = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, utf8.data(), static_cast<int>(utf8.size()),
                                            nullptr, nullptr);
    utf8.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return utf8;
}

std::wstring Utf16FromUtf8(std::string_view text)
{
    if (text.empty() || text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return {};
    const int length = static_cast<int>(text.size());
    // Never more UTF-16 units than UTF-8 bytes.
    std::wstring utf16(text.size(), L'\0');
    const int written =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), length, utf16.data(), static_cast<int>(utf16.size()));
    // Zero means the call failed, which yields empty text.
    utf16.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return utf16;
}

} // namespace windows
