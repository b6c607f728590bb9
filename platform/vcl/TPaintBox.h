#pragma once

#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TControl.h"

#include <memory>

// A transparent area that its OnPaint handler draws on. Before every OnPaint the canvas's font is set
// to the paint box's Font and the brush colour to its Color; pen and other brush settings carry over
// from one paint to the next.
class TPaintBox : public TControl {
public:
    TPaintBox(TComponent* Owner, TWinControl* Parent);
    ~TPaintBox() override;

    TCanvas* Canvas();
    TNotifyEvent OnPaint;

    // Runs one paint on the given painter as the platform would: canvas set-up, then OnPaint through
    // the exception boundary.
    void PaintOn(TNativePainter* Painter);

private:
    // The backend's drawing device over the painter it paints with.
    static std::unique_ptr<TCanvasDevice> DeviceOn(TNativePainter* Painter);

    std::unique_ptr<TCanvas> FCanvas;
};
