#pragma once

#include "platform/vcl/TCanvasDevice.h"

#include <memory>

// The device context's handle as <windows.h> declares it, without including it here.
struct HDC__;

// A canvas's drawing on a GDI device context, the Windows calls themselves. The context comes back as
// it was given once the device goes: its own pen, brush and font selected again, its colours and
// modes restored.
class TWin32CanvasDevice : public TCanvasDevice {
public:
    explicit TWin32CanvasDevice(HDC__* Dc);
    ~TWin32CanvasDevice() override;
    TWin32CanvasDevice(const TWin32CanvasDevice&) = delete;
    TWin32CanvasDevice& operator=(const TWin32CanvasDevice&) = delete;

    void Rectangle(const TCanvas& Canvas, int X1, int Y1, int X2, int Y2) override;
    void TextOut(const TCanvas& Canvas, int X, int Y, const std::string& Text) override;
    void Ellipse(const TCanvas& Canvas, int X1, int Y1, int X2, int Y2) override;
    void Arc(const TCanvas& Canvas, bool Pie, int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) override;
    void Line(const TCanvas& Canvas, int X1, int Y1, int X2, int Y2) override;

private:
    struct TState;
    std::unique_ptr<TState> F;
};
