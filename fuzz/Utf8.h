#pragma once

#include <string_view>

namespace fuzz {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF. Written here again, not
// taken from platform/text: the targets judge texts that platform/text made valid, and a checker
// that shared its decoder would pass whatever fault the two had in common.
inline bool IsValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    while (i < text.size()) {
        const unsigned char lead = at(i);
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (i + length > text.size() || at(i + 1) < low || at(i + 1) > high)
            return false;
        for (std::size_t k = 2; k < length; ++k)
            if ((at(i + k) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

// Whether valid UTF-8 text holds a control character, C0 (but a line break where allowed), DEL or
// C1, decoded here on its own so that the oracle does not share the code it judges.
inline bool HasControl(std::string_view text, bool lineBreaksAllowed)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n' && lineBreaksAllowed)
            continue;
        if (byte < 0x20 || byte == 0x7F)
            return true;
        // U+0080 to U+009F are C2 80 to C2 9F; 0x80 to 0x9F never lead a sequence of their own.
        if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F)
            return true;
    }
    return false;
}

// Whether valid UTF-8 text holds a character that may not be shown raw: a bidirectional control
// (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069) or an invisible format character
// (U+00AD, U+180E, U+200B, U+2060 to U+206F, U+FEFF, U+FFF9 to U+FFFB, U+1BCA0 to U+1BCA3,
// U+1D173 to U+1D17A, U+E0001, U+E0020 to U+E007F). Decoded here on its own, as above.
inline bool HasHiddenFormat(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += length;
        const auto in = [c](char32_t low, char32_t high) { return c >= low && c <= high; };
        if (c == 0xAD || c == 0x61C || c == 0x180E || c == 0x200B || in(0x200E, 0x200F) || in(0x202A, 0x202E) ||
            in(0x2060, 0x206F) || c == 0xFEFF || in(0xFFF9, 0xFFFB) || in(0x1BCA0, 0x1BCA3) || in(0x1D173, 0x1D17A) ||
            c == 0xE0001 || in(0xE0020, 0xE007F))
            return true;
    }
    return false;
}

} // namespace fuzz
