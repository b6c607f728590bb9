#pragma once

#include <string>
#include <string_view>

namespace windows {

// The system speaks UTF-16; the project's texts are UTF-8. Anything that is not valid in the
// source encoding (a lone surrogate in a label, a stray byte in an argument) becomes U+FFFD
// instead of failing the conversion.
std::string Utf8FromUtf16(std::wstring_view text);
std::wstring Utf16FromUtf8(std::string_view text);

} // namespace windows
