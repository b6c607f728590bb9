#pragma once

// Case tables checked twice: on the pure geometry and through the painted forms. Each table lives
// here once, so the two levels cannot drift apart.

#include "ui/DiscGeometry.h"

#include <cstdint>

namespace worked {

// The used part of a bar 200 long, for a drive of 1000 bytes with Used of them used. 15 of 1000
// is the double nearest to 0.015; 200 times it lies just below 3, and rounded to double first it
// would be 3.
struct UsedWidthCase {
    std::uint64_t Used;
    int Width;
};
inline constexpr UsedWidthCase UsedWidths[] = {
    {0, 0}, {250, 50}, {500, 100}, {999, 199}, {1000, 200}, {15, 2},
};

// Where the bar of a slot stands, from the chart origin 28, 24: thirteen slots down the first
// column, then the second.
struct SlotCase {
    unsigned Slot;
    int Left;
    int Top;
};
inline constexpr SlotCase Slots[] = {
    {0, 28, 24}, {1, 28, 49}, {12, 28, 324}, {13, 398, 24}, {14, 398, 49}, {25, 398, 324},
};

// The main window's width before and after it widens for a second column of bars.
inline constexpr int NarrowWidth = 450;
inline constexpr int WidenedWidth = 845;

// The disc in the default paint box, 175 x 110, of DiscTotal bytes at the used shares 0, 0.001,
// 0.25, 0.5, 0.75, 0.98, 0.995, 0.996 and 1.
struct DiscCase {
    double UsedBytes;
    double Theta;
    int RawX, RawY;
    int X, Y; // the start point after the left-end adjustment
    TDiscFace Face;
    TDiscRim Rim;
};
inline constexpr double DiscTotal = 10'000'000'000.0;
inline constexpr DiscCase DiscShares[] = {
    {0.0, 3.141592653589793, 5, 40, 6, 39, TDiscFace::Pie, TDiscRim::FreeOnly},
    {10'000'000.0, 3.1478758388969728, 5, 39, 6, 38, TDiscFace::Pie, TDiscRim::FreeOnly},
    {2'500'000'000.0, 4.71238898038469, 86, 5, 86, 5, TDiscFace::Pie, TDiscRim::FreeOnly},
    {5'000'000'000.0, 6.283185307179586, 169, 39, 169, 39, TDiscFace::Pie, TDiscRim::FreeOnly},
    {7'500'000'000.0, 7.853981633974483, 87, 75, 87, 75, TDiscFace::Pie, TDiscRim::WithUsed},
    {9'800'000'000.0, 9.299114254625788, 5, 44, 6, 43, TDiscFace::Pie, TDiscRim::WithUsed},
    // Nearly full: the start point keeps below the axis while a pixel is free, and with less than a
    // pixel free the disc is a full drive's; lifted onto the axis, these two drew a purple rim and an
    // empty-looking face.
    {9'950'000'000.0, 9.393362034233482, 5, 41, 6, 41, TDiscFace::Pie, TDiscRim::WithUsed},
    {9'960'000'000.0, 9.39964521954066, 5, 40, 6, 39, TDiscFace::Ellipse, TDiscRim::WithUsed},
    {DiscTotal, 9.42477796076938, 5, 40, 6, 39, TDiscFace::Ellipse, TDiscRim::WithUsed},
};

} // namespace worked
