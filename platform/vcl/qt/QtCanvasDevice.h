#pragma once

#include "platform/vcl/TCanvasDevice.h"

#include <functional>
#include <string>

class QPainter;
class QRect;

// A canvas's drawing on the painter of one paint, pixel for pixel as the Windows calls draw.
class TQtCanvasDevice : public TCanvasDevice {
public:
    explicit TQtCanvasDevice(QPainter& Painter);

    void Rectangle(const TCanvas& Canvas, int X1, int Y1, int X2, int Y2) override;
    void TextOut(const TCanvas& Canvas, int X, int Y, const std::string& Text) override;
    void Ellipse(const TCanvas& Canvas, int X1, int Y1, int X2, int Y2) override;
    void Arc(const TCanvas& Canvas, bool Pie, int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) override;
    void Line(const TCanvas& Canvas, int X1, int Y1, int X2, int Y2) override;

private:
    void DrawCurve(const TCanvas& Canvas, const QRect& Bounds, const std::function<void(QPainter&)>& Draw);

    QPainter& FPainter;
};
