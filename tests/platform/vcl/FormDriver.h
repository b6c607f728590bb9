#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class TListBox;
class TPaintBox;
class TWinControl;

// What a test does to the windows as the user would, and what it reads back, without naming the
// toolkit behind them: each backend's test support implements it.
namespace formdriver {

// Handles the events that are waiting, as the event loop would between two of the user's actions.
void ProcessMessages();
// Lets the event loop run until Condition holds, at most five seconds; false if it never held.
bool RunUntil(const std::function<bool()>& Condition);

// A left click in the middle of row Row of the list.
void ClickListRow(TListBox* ListBox, int Row);

enum class TKey { Return, Enter, Escape, Space, Up, Down };
// A key pressed and released while Control has the keyboard.
void PressKey(TWinControl* Control, TKey Key);

// What the paint box shows, one 0xRRGGBB value per device pixel, row by row.
struct TPixels {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Rgb;

    std::uint32_t At(int X, int Y) const { return Rgb[static_cast<std::size_t>(Y) * Width + X]; }
};
TPixels PaintBoxPixels(TPaintBox* PaintBox);

}
