#pragma once

#include <cstdint>
#include <string>

// Where one bar of the chart goes: its top-left corner and the width of its used part, in the
// paint box's pixels.
struct TBarPlace {
    int BarLeft = 0;
    int BarTop = 0;
    int UsedWidth = 0;
};

inline constexpr int BarLength = 200;
inline constexpr int BarHeight = 20;
inline constexpr int RowsPerColumn = 13;
inline constexpr int ColumnPitch = 370;
inline constexpr int RowPitch = 25;

// The used share of a drive as the chart draws it: an unreadable drive counts as full, and a
// readable volume of no bytes as empty, so the share is always from 0 to 1.
double UsedRatioOf(bool volumeValid, double usedSize, double totalSize);

// 200 times the share, formed with a 64-bit significand (where it is exact) and truncated without
// rounding to double first, so the double nearest to 0.015 gives 2.
int UsedWidthOf(double usedRatio);

// Slots run down the first column of 13 rows, then down the second.
TBarPlace BarPlaceOf(int chartLeft, int chartTop, std::uint32_t slot, double usedRatio);

// What one bar shows: a refresh that finds every bar as the last paint drew it has nothing to paint.
struct TBarPicture {
    std::string Name;
    bool Valid = false;
    int UsedWidth = 0;
    std::string UsedText;
    std::string FreeText;
    bool operator==(const TBarPicture&) const = default;
};
