#include "platform/vcl/TCanvas.h"

#include "platform/vcl/QtConversion.h"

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

}

TCanvas::TCanvas()
    : FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()), FFont(std::make_unique<TFont>())
{
    Pen = FPen.get();
    Brush = FBrush.get();
    Font = FFont.get();
}

TCanvas::~TCanvas() = default;

void TCanvas::Attach(QPainter* Painter)
{
    FPainter = Painter;
    if (FPainter) {
        FPainter->setRenderHint(QPainter::Antialiasing, false);
        FPainter->setRenderHint(QPainter::TextAntialiasing, false);
    }
}

void TCanvas::Detach()
{
    FPainter = nullptr;
}

QPainter* TCanvas::Painter() const
{
    return FPainter;
}

void TCanvas::StartRecording()
{
    FRecorded.clear();
    FRecording = true;
}

std::vector<TCanvasOperation> TCanvas::TakeRecording()
{
    FRecording = false;
    return std::exchange(FRecorded, {});
}

bool TCanvas::Recording() const
{
    return FRecording;
}

void TCanvas::Record(TCanvasOperationKind Kind, std::vector<int> Args, const std::string& Text)
{
    if (!FRecording)
        return;
    TCanvasOperation operation;
    operation.Kind = Kind;
    operation.Args = std::move(Args);
    operation.Text = Text;
    operation.PenColor = Pen->Color;
    operation.PenStyle = Pen->Style;
    operation.PenWidth = Pen->Width;
    operation.BrushColor = Brush->Color;
    operation.BrushStyle = Brush->Style;
    operation.FontName = Font->Name;
    operation.FontHeight = Font->Height;
    operation.FontSize = Font->Size();
    operation.FontStyle = Font->Style;
    operation.FontColor = Font->Color;
    FRecorded.push_back(std::move(operation));
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2)
{
    Record(TCanvasOperationKind::Rectangle, {X1, Y1, X2, Y2});
    if (!FPainter)
        return;
    QRect area(QPoint(std::min(X1, X2), std::min(Y1, Y2)), QPoint(std::max(X1, X2) - 1, std::max(Y1, Y2) - 1));
    if (area.isEmpty())
        return;
    if (Brush->Style == bsSolid)
        FPainter->fillRect(area, ToQColor(Brush->Color));
    if (Pen->Style == psClear)
        return;
    QColor color = ToQColor(Pen->Color);
    int thickness = std::max(1, Pen->Width);
    int across = std::min(thickness, area.width());
    int down = std::min(thickness, area.height());
    FPainter->fillRect(QRect(area.left(), area.top(), area.width(), down), color);
    FPainter->fillRect(QRect(area.left(), area.bottom() + 1 - down, area.width(), down), color);
    FPainter->fillRect(QRect(area.left(), area.top(), across, area.height()), color);
    FPainter->fillRect(QRect(area.right() + 1 - across, area.top(), across, area.height()), color);
}

void TCanvas::TextOut(int X, int Y, const std::string& Text)
{
    Record(TCanvasOperationKind::TextOut, {X, Y}, Text);
    if (!FPainter)
        return;
    QFont font = ToQFont(*Font, TTextSmoothing::Aliased);
    QFontMetrics metrics(font);
    QString text = ToQString(Text);
    if (Brush->Style == bsSolid)
        FPainter->fillRect(QRect(X, Y, metrics.horizontalAdvance(text), metrics.ascent() + metrics.descent()),
                           ToQColor(Brush->Color));
    FPainter->setFont(font);
    FPainter->setPen(ToQColor(Font->Color));
    FPainter->drawText(QPoint(X, Y + metrics.ascent()), text);
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2)
{
    Record(TCanvasOperationKind::Ellipse, {X1, Y1, X2, Y2});
    if (!FPainter)
        return;
    QRectF outline = OutlineRect(X1, Y1, X2, Y2);
    if (outline.width() < 0 || outline.height() < 0)
        return;
    DrawCurve(outline.toAlignedRect(), [&](QPainter& painter) {
        painter.setPen(ToQPen(*Pen));
        painter.setBrush(ToQBrush(*Brush));
        painter.drawEllipse(outline);
    });
}

void TCanvas::Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4)
{
    DrawArc(TCanvasOperationKind::Arc, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

void TCanvas::Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4)
{
    DrawArc(TCanvasOperationKind::Pie, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

void TCanvas::DrawArc(TCanvasOperationKind Kind, int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4)
{
    Record(Kind, {X1, Y1, X2, Y2, X3, Y3, X4, Y4});
    if (!FPainter)
        return;
    TQtArc arc = ToQtArc(X1, Y1, X2, Y2, X3, Y3, X4, Y4);
    if (arc.Outline.width() < 0 || arc.Outline.height() < 0)
        return;
    DrawCurve(arc.Outline.toAlignedRect(), [&](QPainter& painter) {
        painter.setPen(ToQPen(*Pen));
        if (Kind == TCanvasOperationKind::Pie) {
            painter.setBrush(ToQBrush(*Brush));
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
void TCanvas::DrawCurve(const QRect& Bounds, const std::function<void(QPainter&)>& Draw)
{
    const qreal ratio = FPainter->device() ? FPainter->device()->devicePixelRatioF() : 1;
    if (ratio <= 1) {
        Draw(*FPainter);
        return;
    }
    const int reach = std::max(1, Pen->Width) + 1;
    const QRect area = Bounds.adjusted(-reach, -reach, reach, reach);
    QImage curve(area.size(), QImage::Format_ARGB32_Premultiplied);
    curve.fill(Qt::transparent);
    QPainter painter(&curve);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.translate(-area.topLeft());
    Draw(painter);
    painter.end();
    FPainter->save();
    FPainter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    FPainter->drawImage(area, curve);
    FPainter->restore();
}

void TCanvas::MoveTo(int X, int Y)
{
    Record(TCanvasOperationKind::MoveTo, {X, Y});
    FPenX = X;
    FPenY = Y;
}

void TCanvas::LineTo(int X, int Y)
{
    Record(TCanvasOperationKind::LineTo, {X, Y});
    int x = FPenX;
    int y = FPenY;
    FPenX = X;
    FPenY = Y;
    if (!FPainter || Pen->Style == psClear)
        return;
    // Bresenham's walk, stopping before the end point.
    QColor color = ToQColor(Pen->Color);
    int thickness = std::max(1, Pen->Width);
    int offset = (thickness - 1) / 2;
    int dx = std::abs(X - x);
    int dy = -std::abs(Y - y);
    int stepX = x < X ? 1 : -1;
    int stepY = y < Y ? 1 : -1;
    int error = dx + dy;
    while (x != X || y != Y) {
        FPainter->fillRect(QRect(x - offset, y - offset, thickness, thickness), color);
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

int TCanvas::PenPosX() const
{
    return FPenX;
}

int TCanvas::PenPosY() const
{
    return FPenY;
}
