#include "platform/vcl/ScreenFit.h"

#include <algorithm>

int FittingScaleFactor(int Wanted, TBounds Frame, TBounds WorkArea)
{
    int factor = std::max(1, Wanted);
    // In 64 bits: a factor from the environment times a frame size must not wrap around.
    auto fits = [&](long long f) { return Frame.Width * f <= WorkArea.Width && Frame.Height * f <= WorkArea.Height; };
    while (factor > 1 && !fits(factor))
        --factor;
    return factor;
}

TBounds KeptInWorkArea(TBounds Frame, TBounds WorkArea)
{
    const int rightmost = WorkArea.Left + WorkArea.Width - Frame.Width;
    const int lowest = WorkArea.Top + WorkArea.Height - Frame.Height;
    Frame.Left = std::max(WorkArea.Left, std::min(Frame.Left, rightmost));
    Frame.Top = std::max(WorkArea.Top, std::min(Frame.Top, lowest));
    return Frame;
}
