/*
 * Builds the dialog title and list hint that name a drive's place. Both make the mount point
 * printable first and shorten it second, so the limit counts the characters as shown. The
 * shortening works on character start offsets, so a cut cannot land inside a UTF-8 sequence.
 */
#include "DrivePlace.h"

#include "platform/text/Utf8.h"

#include <vector>

namespace {

const std::string Ellipsis = "…";

// Byte offsets where the characters of text start.
std::vector<std::size_t> CharacterStarts(std::string_view text)
{
    std::vector<std::size_t> starts;
    // The first byte counts as a start even when it is a stray continuation byte, so non-empty
    // text has at least one.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!utf8::IsContinuationByte(text[i]) || i == 0)
            starts.push_back(i);
    return starts;
}

} // namespace

std::string ShortenedInTheMiddle(std::string_view text, std::size_t maxCharacters)
{
    const std::vector<std::size_t> starts = CharacterStarts(text);
    if (starts.size() <= maxCharacters)
        return std::string(text);
    if (maxCharacters == 0)
        return {};
    const std::size_t kept = maxCharacters - 1; // the ellipsis is one of them
    const std::size_t head = kept / 3;
    const std::size_t tail = kept - head;
    // With 28 allowed, 9 characters lead and 18 end the text; with 1 allowed, tail is 0 and
    // indexing would run past the offsets.
    const std::size_t tailStart = tail == 0 ? text.size() : starts[starts.size() - tail];
    return std::string(text.substr(0, starts[head])) + Ellipsis + std::string(text.substr(tailStart));
}

std::string DetailsCaptionOf(const std::string& driveName, std::string_view mountPoint)
{
    std::string caption = std::string(DetailsCaption) + " - " + driveName;
    if (!mountPoint.empty())
        caption += " (" + ShortenedInTheMiddle(utf8::PrintableText(mountPoint), TitlePlaceLength) + ")";
    return caption;
}

std::string PlaceHintOf(const std::string& hint, std::string_view mountPoint)
{
    if (mountPoint.empty())
        return hint;
    const std::string place = ShortenedInTheMiddle(utf8::PrintableText(mountPoint), HintPlaceLength);
    return hint.empty() ? place : hint + "\n" + place;
}
