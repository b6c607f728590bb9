#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 as the program meets it in texts from the host: strict decoding, the one rule for what may
// be shown of such a text, its width on a terminal, and where it may be cut.
namespace utf8 {

// The length of the well-formed UTF-8 sequence at the start of bytes (1 to 4), or 0 when the first
// byte starts none: no overlong forms, no surrogates, nothing above U+10FFFF.
std::size_t SequenceLength(std::string_view bytes);

// Whether a byte continues a character rather than starting one (10xxxxxx).
constexpr bool IsContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The code point of the well-formed sequence at the start of bytes; only for a SequenceLength above 0.
char32_t DecodeSequence(std::string_view bytes, std::size_t length);

// Control characters: C0 (U+0000 to U+001F), DEL (U+007F) and C1 (U+0080 to U+009F). Written to a
// terminal they move the cursor, recolour or retitle it, or end a line; a window shows them as boxes.
//
// Deliberate: C1 counts as well as C0.
bool IsControl(char32_t c);

// Characters that show nothing themselves but change how what follows them reads: the bidirectional
// controls (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069), which can reverse the rest
// of a line, and the invisible format characters that can hide text (soft hyphen, zero-width space,
// word joiner and invisible operators, byte-order mark, interlinear annotation, tags). The joiners
// U+200C and U+200D stay: scripts and emoji need them to be written right.
bool IsInvisibleFormat(char32_t c);

// What may be shown of a host or drive-table text (a volume label, a mount path, a file-system
// name) to a person, in a terminal or a window: valid UTF-8 in which every byte that starts no
// valid sequence, every control character and every invisible format character is U+FFFD. Texts
// for programs (the report's JSON) keep their characters.
std::string PrintableText(std::string_view bytes);

// Terminal columns of UTF-8 text: East Asian wide and full-width characters take two, combining
// marks none. Bytes that start no valid sequence take one each.
std::size_t DisplayWidth(std::string_view text);

// How many bytes of text fit in limit bytes without ending inside a character: limit itself, or
// less by the continuation bytes of the character the limit would split. A text that fits is
// taken whole.
std::size_t CutLength(std::string_view text, std::size_t limit);

inline constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD";

} // namespace utf8
