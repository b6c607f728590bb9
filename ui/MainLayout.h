#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The main window's fixed place and size, which every activation restores.
inline constexpr int MainWindowLeft = 201;
inline constexpr int MainWindowTop = 167;
inline constexpr int MainWindowWidth = 450;
inline constexpr int MainWindowHeight = 450;

// Where the form description puts the paint box's width and the list, which one column needs.
inline constexpr int NarrowPaintBoxWidth = 369;
inline constexpr int NarrowListBoxLeft = 384;

// From this many drives on, the chart's second column is in use and the window widens for it.
inline constexpr int WideLayoutDriveCount = 14;
inline constexpr int WidePaintBoxWidth = 738;
inline constexpr int WideListBoxLeft = 768;

// The width times the double nearest to 1.88, which lies a little below 1.88. The product is
// formed with a 64-bit significand (exact for every int width) and truncated, so 450 gives 845,
// not 846.
int WidenedWidthOf(int width);

// How often the main window asks every drive again while it is on the screen.
inline constexpr unsigned RefreshInterval = 2000;
