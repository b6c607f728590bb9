#include "NumberText.h"

#include <charconv>
#include <cmath>

std::string PadThree(std::uint32_t n)
{
    std::string digits = std::to_string(n);
    if (n < 10)
        return "00" + digits;
    if (n < 100)
        return "0" + digits;
    return digits;
}

namespace {

// The digits of n with "," between groups of three, written from the last into one buffer and made
// a text once: a drive's report writes six of them, for every drive at every paint, and a count of
// up to 13 characters then needs no allocation at all.
std::string Grouped(std::uint64_t n)
{
    char text[26]; // 20 digits and 6 commas
    char* first = text + sizeof text;
    for (int digits = 0;; ++digits) {
        if (digits > 0 && digits % 3 == 0)
            *--first = ',';
        *--first = static_cast<char>('0' + n % 10);
        n /= 10;
        if (n == 0)
            break;
    }
    return std::string(first, text + sizeof text);
}

} // namespace

std::string GroupDigits(std::uint32_t n)
{
    return Grouped(n);
}

std::string RealText(double x, Grouping grouping)
{
    // The fixed format writes every digit of any double exactly, so counts of 10^15 bytes and
    // more never turn into an exponent.
    char buffer[400];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, std::trunc(x), std::chars_format::fixed, 0);
    std::string text(buffer, error == std::errc{} ? end : buffer);
    if (text == "-0")
        text = "0";
    if (grouping == Grouping::Plain)
        return text;

    const std::size_t firstDigit = (!text.empty() && text[0] == '-') ? 1 : 0;
    std::string grouped = text.substr(0, firstDigit);
    const std::size_t count = text.size() - firstDigit;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0 && (count - i) % 3 == 0)
            grouped += ',';
        grouped += text[firstDigit + i];
    }
    return grouped;
}

std::string GroupDigits64(std::uint64_t n)
{
    return Grouped(n);
}
