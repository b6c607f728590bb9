/*
 * Sends each drawing call two ways: Record notes it while recording is on, and the attached
 * device, if there is one, draws it. Neither depends on the other. The pen position is kept here,
 * so it moves even with no device attached.
 */
#include "platform/vcl/TCanvas.h"

#include <utility>

TCanvas::TCanvas()
    : FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()), FFont(std::make_unique<TFont>())
{
    // The public pointers refer to tools the canvas owns; Record reads through them without a
    // check, so they must never be null.
    Pen = FPen.get();
    Brush = FBrush.get();
    Font = FFont.get();
}

TCanvas::~TCanvas() = default;

void TCanvas::Attach(std::unique_ptr<TCanvasDevice> Device)
{
    // A device still attached is destroyed when the new one takes its place.
    FDevice = std::move(Device);
}

void TCanvas::Detach()
{
    FDevice.reset();
}

TCanvasDevice* TCanvas::Device() const
{
    return FDevice.get();
}

void TCanvas::StartRecording()
{
    // Starting again discards operations not yet taken.
    FRecorded.clear();
    FRecording = true;
}

std::vector<TCanvasOperation> TCanvas::TakeRecording()
{
    FRecording = false;
    // Leaves the list empty, so a second take without a new start returns nothing.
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
    // The tools' values are copied, so later changes to pen, brush or font do not alter operations
    // already recorded.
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
    if (FDevice)
        FDevice->Rectangle(*this, X1, Y1, X2, Y2);
}

void TCanvas::TextOut(int X, int Y, const std::string& Text)
{
    Record(TCanvasOperationKind::TextOut, {X, Y}, Text);
    if (FDevice)
        FDevice->TextOut(*this, X, Y, Text);
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2)
{
    Record(TCanvasOperationKind::Ellipse, {X1, Y1, X2, Y2});
    if (FDevice)
        FDevice->Ellipse(*this, X1, Y1, X2, Y2);
}

void TCanvas::Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4)
{
    Record(TCanvasOperationKind::Arc, {X1, Y1, X2, Y2, X3, Y3, X4, Y4});
    // Arc and Pie share one device call; this flag tells them apart.
    if (FDevice)
        FDevice->Arc(*this, false, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

void TCanvas::Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4)
{
    Record(TCanvasOperationKind::Pie, {X1, Y1, X2, Y2, X3, Y3, X4, Y4});
    if (FDevice)
        FDevice->Arc(*this, true, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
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
    // The old position becomes the line's start as the new one is stored: after MoveTo(2, 3),
    // LineTo(10, 3) draws from (2, 3) and leaves the pen at (10, 3).
    int fromX = std::exchange(FPenX, X);
    int fromY = std::exchange(FPenY, Y);
    if (FDevice)
        FDevice->Line(*this, fromX, fromY, X, Y);
}

int TCanvas::PenPosX() const
{
    return FPenX;
}

int TCanvas::PenPosY() const
{
    return FPenY;
}
