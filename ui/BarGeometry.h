#pragma once

#include "report/DriveReport.h"

#include <cstdint>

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

// Whether two reports of a drive draw the same bar: the same name and validity, and for a drive that
// can be read the same used width and size texts. A refresh that finds every bar as the last paint
// drew it has nothing to paint; what an unreadable drive's record still holds is never drawn.
bool SameBar(const TDriveReport& drawn, const TDriveReport& now);
