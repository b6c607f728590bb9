#pragma once

#include "platform/vcl/TBrush.h"
#include "platform/vcl/TFont.h"
#include "platform/vcl/TPen.h"

#include <string>
#include <vector>

enum class TCanvasOperationKind { Rectangle, TextOut, Ellipse, Arc, Pie, MoveTo, LineTo };

// One drawing call as a canvas received it, with the tools in force at that moment.
struct TCanvasOperation {
    TCanvasOperationKind Kind = TCanvasOperationKind::MoveTo;
    std::vector<int> Args{}; // the call's integer arguments in order
    std::string Text{};      // TextOut only
    TColor PenColor = clBlack;
    TPenStyle PenStyle = psSolid;
    int PenWidth = 1;
    TColor BrushColor = clWhite;
    TBrushStyle BrushStyle = bsSolid;
    std::string FontName{};
    int FontHeight = 0;
    int FontSize = 0;
    TFontStyles FontStyle{};
    TColor FontColor = clBlack;

    bool operator==(const TCanvasOperation& Other) const = default;
};

// "Pie(5, 5, 169, 75, 86, 5, 5, 39)" and the like, for test failure messages.
std::string ToString(const TCanvasOperation& Operation);
