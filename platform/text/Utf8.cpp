/*
 * Reads UTF-8 one sequence at a time. SequenceLength validates the bytes at the front, and only
 * when it gives a length above 0 may DecodeSequence turn them into a code point, which the range
 * tables then classify. PrintableText and DisplayWidth both run this loop and step a single byte
 * past anything malformed, so they advance on every round and end on any input. CutLength needs no
 * decoding and looks at continuation bytes alone.
 */
#include "Utf8.h"

#include <algorithm>
#include <array>
#include <utility>

namespace utf8 {

namespace {

bool IsWide(char32_t c)
{
    constexpr std::array<std::pair<char32_t, char32_t>, 13> Wide{{
        {0x1100, 0x115F},
        {0x2E80, 0x303E},
        {0x3041, 0x33FF},
        {0x3400, 0x4DBF},
        {0x4E00, 0x9FFF},
        {0xA000, 0xA4CF},
        {0xAC00, 0xD7A3},
        {0xF900, 0xFAFF},
        {0xFE30, 0xFE4F},
        {0xFF00, 0xFF60},
        {0xFFE0, 0xFFE6},
        {0x1F300, 0x1F64F},
        {0x20000, 0x3FFFD},
    }};
    return std::any_of(Wide.begin(), Wide.end(),
                       [c](const auto& range) { return c >= range.first && c <= range.second; });
}

bool IsCombining(char32_t c)
{
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x3099 && c <= 0x309A) || (c >= 0xFE00 && c <= 0xFE0F) || c == 0x200B;
}

} // namespace

std::size_t SequenceLength(std::string_view bytes)
{
    if (bytes.empty())
        return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    // The lead byte fixes the length and also the range allowed for the second byte, normally 80
    // to BF. Narrowing that range is enough to refuse bad forms: E0 80 80 fails because 80 is
    // below A0, and ED A0 80 because A0 is above 9F.
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // overlong
        if (lead == 0xED)
            high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90; // overlong
        if (lead == 0xF4)
            high = 0x8F; // above U+10FFFF
    } else {
        // Continuation bytes, C0 and C1 (which could only start overlong forms) and F5 upwards
        // start no sequence.
        return 0;
    }
    // The size is tested first, so a sequence cut off at the end of the text is refused before its
    // second byte is read.
    if (bytes.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!IsContinuationByte(bytes[i]))
            return 0;
    return length;
}

char32_t DecodeSequence(std::string_view bytes, std::size_t length)
{
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (length == 1)
        return lead;
    // The shift leaves the payload bits of the lead byte: 1F for two bytes, 0F for three, 07 for
    // four. E2 82 AC starts as 2, becomes 82 and then 20AC.
    char32_t c = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
        c = (c << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
    return c;
}

bool IsControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Deliberate: bidirectional controls and invisible format characters show as U+FFFD, as controls do.
bool IsInvisibleFormat(char32_t c)
{
    constexpr std::array<std::pair<char32_t, char32_t>, 13> Invisible{{
        {0x00AD, 0x00AD},
        {0x061C, 0x061C},
        {0x180E, 0x180E},
        {0x200B, 0x200B},
        {0x200E, 0x200F},
        {0x202A, 0x202E},
        {0x2060, 0x206F},
        {0xFEFF, 0xFEFF},
        {0xFFF9, 0xFFFB},
        {0x1BCA0, 0x1BCA3},
        {0x1D173, 0x1D17A},
        {0xE0001, 0xE0001},
        {0xE0020, 0xE007F},
    }};
    return std::any_of(Invisible.begin(), Invisible.end(),
                       [c](const auto& range) { return c >= range.first && c <= range.second; });
}

namespace {

bool IsShown(char32_t c)
{
    return !IsControl(c) && !IsInvisibleFormat(c);
}

} // namespace

std::string PrintableText(std::string_view bytes)
{
    std::string shown;
    // A starting size only: one bad byte grows into the three bytes of the replacement character.
    shown.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::size_t length = SequenceLength(bytes);
        // The length is tested first because a broken sequence must not be decoded. E2 82 41 gives
        // two replacement characters and then "A".
        if (length == 0 || !IsShown(DecodeSequence(bytes, length))) {
            shown += ReplacementCharacter;
            // A control or format character goes whole; of a broken sequence only its first byte, so that
            // what follows it is read afresh.
            bytes.remove_prefix(length == 0 ? 1 : length);
        } else {
            shown.append(bytes.substr(0, length));
            bytes.remove_prefix(length);
        }
    }
    return shown;
}

std::size_t DisplayWidth(std::string_view text)
{
    std::size_t width = 0;
    while (!text.empty()) {
        const std::size_t length = SequenceLength(text);
        if (length == 0) {
            ++width;
            text.remove_prefix(1);
            continue;
        }
        const char32_t c = DecodeSequence(text, length);
        // Combining is asked before wide because the ranges overlap: U+3099 and U+309A lie inside
        // the wide range 3041 to 33FF and must still count 0.
        width += IsCombining(c) ? 0 : IsWide(c) ? 2 : 1;
        text.remove_prefix(length);
    }
    return width;
}

std::size_t CutLength(std::string_view text, std::size_t limit)
{
    // Past this test text[limit] is within the text. With the four bytes 61 E2 82 AC and a limit
    // of 3, the loop below steps back from AC and 82 to E2 and returns 1.
    if (limit >= text.size())
        return text.size();
    // Step back over continuation bytes so the cut falls before a lead byte.
    while (limit > 0 && IsContinuationByte(text[limit]))
        --limit;
    return limit;
}

} // namespace utf8
