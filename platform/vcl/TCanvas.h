#pragma once

#include "platform/vcl/TBrush.h"
#include "platform/vcl/TCanvasDevice.h"
#include "platform/vcl/TCanvasOperation.h"
#include "platform/vcl/TFont.h"
#include "platform/vcl/TPen.h"

#include <memory>
#include <string>
#include <vector>

// Drawing with the semantics of the Windows calls of the same names: Rectangle fills X1..X2-1 x
// Y1..Y2-1 and outlines its outermost pixels; TextOut fills the character cells with the brush when it
// is solid; Ellipse, Arc and Pie use the ellipse inscribed in the rectangle, arcs running
// counterclockwise on screen from the ray through (X3, Y3) to the ray through (X4, Y4); LineTo leaves
// out its end point. No anti-aliasing. Without a device attached the calls only record.
class TCanvas {
public:
    TCanvas();
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TPen* Pen;
    TBrush* Brush;
    TFont* Font;

    void Rectangle(int X1, int Y1, int X2, int Y2);
    void TextOut(int X, int Y, const std::string& Text);
    void Ellipse(int X1, int Y1, int X2, int Y2);
    void Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
    void Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
    void MoveTo(int X, int Y);
    void LineTo(int X, int Y);
    int PenPosX() const;
    int PenPosY() const;

    void StartRecording();
    std::vector<TCanvasOperation> TakeRecording(); // also stops recording
    bool Recording() const;

    // The backend's device of the current paint; nullptr outside it.
    void Attach(std::unique_ptr<TCanvasDevice> Device);
    void Detach();
    TCanvasDevice* Device() const;

private:
    void Record(TCanvasOperationKind Kind, std::vector<int> Args, const std::string& Text = {});

    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TBrush> FBrush;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TCanvasDevice> FDevice;
    int FPenX = 0;
    int FPenY = 0;
    bool FRecording = false;
    std::vector<TCanvasOperation> FRecorded;
};
