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

std::string GroupDigits(std::uint32_t n)
{
    const std::uint32_t groups[] = {n / 1'000'000'000, (n % 1'000'000'000) / 1'000'000, (n % 1'000'000) / 1'000,
                                    n % 1'000};
    std::string text;
    for (std::uint32_t group : groups) {
        if (!text.empty())
            text += "," + PadThree(group);
        else if (group != 0)
            text = std::to_string(group);
    }
    return text.empty() ? "0" : text;
}

std::string RealText(double x, Grouping grouping)
{
    // The fixed format writes every digit of any double exactly, so counts of 10^15 bytes and
    // more never turn into an exponent.
    char buffer[400];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, std::trunc(x),
                                            std::chars_format::fixed, 0);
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
    const std::string digits = std::to_string(n);
    std::string grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}
