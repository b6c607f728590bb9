#include "platform/vcl/qt/QtCanvasDevice.h"

#include "platform/vcl/TCanvas.h"
#include "platform/vcl/qt/QtConversion.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

// Where Qt draws an arc of the ellipse inscribed in (X1, Y1)-(X2, Y2): the outline rectangle, which
// leaves out the right and bottom edge as the Windows calls do, and the angles in 1/16 degree.
struct TQtArc {
    QRectF Outline;
    int StartAngle = 0;
    int SpanAngle = 0;
};

// The outline runs through the centres of the outermost pixels, left .. right - 1 and top .. bottom - 1,
// as the Windows calls draw it.
QRectF OutlineRect(int X1, int Y1, int X2, int Y2)
{
    int left = std::min(X1, X2);
    int right = std::max(X1, X2);
    int top = std::min(Y1, Y2);
    int bottom = std::max(Y1, Y2);
    return QRectF(left + 0.5, top + 0.5, right - left - 1, bottom - top - 1);
}

// The only place where rays become Qt angles. A ray from the centre meets the ellipse where its image
// in the ellipse's circle coordinates (each axis divided by its half-axis) meets the unit circle, and
// Qt measures arcs by that parametric angle. Screen y grows downward, so counterclockwise on the
// screen is Qt's positive direction once y is flipped.
TQtArc ToQtArc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4)
{
    TQtArc arc;
    arc.Outline = OutlineRect(X1, Y1, X2, Y2);
    double centreX = (X1 + X2) / 2.0;
    double centreY = (Y1 + Y2) / 2.0;
    double halfWidth = std::abs(X2 - X1) / 2.0;
    double halfHeight = std::abs(Y2 - Y1) / 2.0;
    if (halfWidth == 0)
        halfWidth = 1;
    if (halfHeight == 0)
        halfHeight = 1;
    auto rayAngle = [&](int x, int y) {
        return std::atan2(-(y - centreY) / halfHeight, (x - centreX) / halfWidth) * 180.0 / std::numbers::pi;
    };
    double start = rayAngle(X3, Y3);
    double end = rayAngle(X4, Y4);
    double span = end - start;
    // Counterclockwise from start to end; the same ray twice is the whole ellipse.
    while (span <= 0)
        span += 360.0;
    while (span > 360.0)
        span -= 360.0;
    arc.StartAngle = static_cast<int>(std::lround(start * 16));
    arc.SpanAngle = std::clamp(static_cast<int>(std::lround(span * 16)), 0, 360 * 16);
    return arc;
}

QPen ToQPen(const TPen& pen)
{
    if (pen.Style == psClear)
        return QPen(Qt::NoPen);
    QPen qtPen(ToQColor(pen.Color));
    qtPen.setWidth(std::max(1, pen.Width));
    return qtPen;
}

QBrush ToQBrush(const TBrush& brush)
{
    if (brush.Style == bsClear)
        return QBrush(Qt::NoBrush);
    return QBrush(ToQColor(brush.Color));
}

} // namespace

TQtCanvasDevice::TQtCanvasDevice(QPainter& Painter) : FPainter(Painter)
{
    FPainter.setRenderHint(QPainter::Antialiasing, false);
    FPainter.setRenderHint(QPainter::TextAntialiasing, false);
}

void TQtCanvasDevice::Rectangle(const TCanvas& Canvas, int X1, int Y1, int X2, int Y2)
{
    const TPen* Pen = Canvas.Pen;
    const TBrush* Brush = Canvas.Brush;
    QRect area(QPoint(std::min(X1, X2), std::min(Y1, Y2)), QPoint(std::max(X1, X2) - 1, std::max(Y1, Y2) - 1));
    if (area.isEmpty())
        return;
    if (Brush->Style == bsSolid)
        FPainter.fillRect(area, ToQColor(Brush->Color));
    if (Pen->Style == psClear)
        return;
    QColor color = ToQColor(Pen->Color);
    int thickness = std::max(1, Pen->Width);
    int across = std::min(thickness, area.width());
    int down = std::min(thickness, area.height());
    FPainter.fillRect(QRect(area.left(), area.top(), area.width(), down), color);
    FPainter.fillRect(QRect(area.left(), area.bottom() + 1 - down, area.width(), down), color);
    FPainter.fillRect(QRect(area.left(), area.top(), across, area.height()), color);
    FPainter.fillRect(QRect(area.right() + 1 - across, area.top(), across, area.height()), color);
}

void TQtCanvasDevice::TextOut(const TCanvas& Canvas, int X, int Y, const std::string& Text)
{
    QFont font = ToQFont(*Canvas.Font, TTextSmoothing::Aliased);
    QFontMetrics metrics(font);
    QString text = ToQString(Text);
    if (Canvas.Brush->Style == bsSolid)
        FPainter.fillRect(QRect(X, Y, metrics.horizontalAdvance(text), metrics.ascent() + metrics.descent()),
                          ToQColor(Canvas.Brush->Color));
    FPainter.setFont(font);
    FPainter.setPen(ToQColor(Canvas.Font->Color));
    FPainter.drawText(QPoint(X, Y + metrics.ascent()), text);
}

void TQtCanvasDevice::Ellipse(const TCanvas& Canvas, int X1, int Y1, int X2, int Y2)
{
    QRectF outline = OutlineRect(X1, Y1, X2, Y2);
    if (outline.width() < 0 || outline.height() < 0)
        return;
    DrawCurve(Canvas, outline.toAlignedRect(), [&](QPainter& painter) {
        painter.setPen(ToQPen(*Canvas.Pen));
        painter.setBrush(ToQBrush(*Canvas.Brush));
        painter.drawEllipse(outline);
    });
}

void TQtCanvasDevice::Arc(const TCanvas& Canvas, bool Pie, int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4,
                          int Y4)
{
    TQtArc arc = ToQtArc(X1, Y1, X2, Y2, X3, Y3, X4, Y4);
    if (arc.Outline.width() < 0 || arc.Outline.height() < 0)
        return;
    DrawCurve(Canvas, arc.Outline.toAlignedRect(), [&](QPainter& painter) {
        painter.setPen(ToQPen(*Canvas.Pen));
        if (Pie) {
            painter.setBrush(ToQBrush(*Canvas.Brush));
            painter.drawPie(arc.Outline, arc.StartAngle, arc.SpanAngle);
        } else {
            painter.setBrush(Qt::NoBrush);
            painter.drawArc(arc.Outline, arc.StartAngle, arc.SpanAngle);
        }
    });
}

// On a scaled device Qt would stroke curves at the device resolution, and stacked arcs (the disc's
// rim) leave holes between them there. A curve is drawn at 96 dpi instead and each of its pixels
// becomes a whole square of device pixels, as rectangles and lines do.
void TQtCanvasDevice::DrawCurve(const TCanvas& Canvas, const QRect& Bounds, const std::function<void(QPainter&)>& Draw)
{
    const qreal ratio = FPainter.device() ? FPainter.device()->devicePixelRatioF() : 1;
    if (ratio <= 1) {
        Draw(FPainter);
        return;
    }
    const int reach = std::max(1, Canvas.Pen->Width) + 1;
    const QRect area = Bounds.adjusted(-reach, -reach, reach, reach);
    QImage curve(area.size(), QImage::Format_ARGB32_Premultiplied);
    curve.fill(Qt::transparent);
    QPainter painter(&curve);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.translate(-area.topLeft());
    Draw(painter);
    painter.end();
    FPainter.save();
    FPainter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    FPainter.drawImage(area, curve);
    FPainter.restore();
}

void TQtCanvasDevice::Line(const TCanvas& Canvas, int X1, int Y1, int X2, int Y2)
{
    if (Canvas.Pen->Style == psClear)
        return;
    // Bresenham's walk, stopping before the end point.
    QColor color = ToQColor(Canvas.Pen->Color);
    int thickness = std::max(1, Canvas.Pen->Width);
    int offset = (thickness - 1) / 2;
    int x = X1;
    int y = Y1;
    int dx = std::abs(X2 - x);
    int dy = -std::abs(Y2 - y);
    int stepX = x < X2 ? 1 : -1;
    int stepY = y < Y2 ? 1 : -1;
    int error = dx + dy;
    while (x != X2 || y != Y2) {
        FPainter.fillRect(QRect(x - offset, y - offset, thickness, thickness), color);
        int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x += stepX;
        }
        if (doubled <= dx) {
            error += dx;
            y += stepY;
        }
    }
}
