#pragma once

#include <string>

class TCanvas;

// What a backend draws a canvas's operations on during a paint. The canvas records the operations
// and keeps the pen position itself; the device only draws, with the canvas's pen, brush and font, and
// keeps the Windows semantics the canvas promises.
class TCanvasDevice {
public:
    virtual ~TCanvasDevice() = default;

    virtual void Rectangle(const TCanvas& Canvas, int X1, int Y1, int X2, int Y2) = 0;
    virtual void TextOut(const TCanvas& Canvas, int X, int Y, const std::string& Text) = 0;
    virtual void Ellipse(const TCanvas& Canvas, int X1, int Y1, int X2, int Y2) = 0;
    // Pie fills with the brush; Arc only strokes.
    virtual void Arc(const TCanvas& Canvas, bool Pie, int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4,
                     int Y4) = 0;
    // From (X1, Y1) towards (X2, Y2), leaving out the end point.
    virtual void Line(const TCanvas& Canvas, int X1, int Y1, int X2, int Y2) = 0;
};
