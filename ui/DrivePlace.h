#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// How the windows name where a drive lives. The drive services answer the place exactly; these
// word it, with its control and invisible format characters as U+FFFD (utf8::PrintableText).

// The details dialog's title until it first shows a drive, and the start of every title after.
inline constexpr const char* DetailsCaption = "ドライブの詳細";

// The longest place, in characters, that a title or a hint shows whole. A window frame cuts a
// title too long for it at the end, which is where paths differ most; 28 characters are about
// what the dialog's narrow title bar holds beside the drive's name. A hint as wide as a long path
// would run off the screen.
inline constexpr std::size_t TitlePlaceLength = 28;
inline constexpr std::size_t HintPlaceLength = 80;

// "ドライブの詳細 - D: (/home)"; without a place "ドライブの詳細 - D:".
std::string DetailsCaptionOf(const std::string& driveName, std::string_view mountPoint);

// The list's hint with the place of the item under the mouse on a second line.
std::string PlaceHintOf(const std::string& hint, std::string_view mountPoint);

// At most maxCharacters characters of UTF-8 text: its start and its end, joined by "…". Cuts
// fall between characters, and the end keeps the larger share.
std::string ShortenedInTheMiddle(std::string_view text, std::size_t maxCharacters);
