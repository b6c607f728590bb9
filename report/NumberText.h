#pragma once

#include <cstdint>
#include <string>

enum class Grouping { Plain, Grouped };

// n in decimal with "," between groups of three digits: 1234567 gives "1,234,567".
std::string GroupDigits(std::uint32_t n);

// n (0 to 999) with leading zeros to three digits.
std::string PadThree(std::uint32_t n);

// A whole byte count held in a double, in decimal, every digit written (no exponent), optionally
// grouped like GroupDigits. A fraction is dropped; a negative value keeps its sign in front of the
// grouping.
std::string RealText(double x, Grouping grouping);

// n in decimal with "," between groups of three digits, for any 64-bit count: byte counts above
// 2^53 are written from the integer, since a double no longer holds every such count.
std::string GroupDigits64(std::uint64_t n);
