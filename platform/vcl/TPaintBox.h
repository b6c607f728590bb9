#pragma once

#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TControl.h"

#include <memory>
#include <string>
#include <vector>

// What a screen reader is told a paint box shows: the toolkit sees only pixels, so the form says what
// they mean. None keeps the paint box out of the accessible tree, as a drawing that says nothing.
enum class TAccessibleRole { None, List, Image };

// One entry of a drawn list as a screen reader reads it, with its place on the paint box.
struct TAccessibleItem {
    std::string Name;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const TAccessibleItem&) const = default;
};

// A transparent area that its OnPaint handler draws on. Before every OnPaint the canvas's font is set
// to the paint box's Font and the brush colour to its Color; pen and other brush settings carry over
// from one paint to the next.
class TPaintBox : public TControl {
public:
    TPaintBox(TComponent* Owner, TWinControl* Parent); // backend
    ~TPaintBox() override;

    TCanvas* Canvas();
    TNotifyEvent OnPaint;

    // Runs one paint on the given painter as the platform would: canvas set-up, then OnPaint through
    // the exception boundary.
    void PaintOn(TNativePainter* Painter);

    TAccessibleRole AccessibleRole() const;
    void SetAccessibleRole(TAccessibleRole Value);
    const std::string& AccessibleName() const;
    // Screen readers are told when the name changes.
    void SetAccessibleName(const std::string& Value);
    // The entries of a list role, in reading order; screen readers are told what changed.
    const std::vector<TAccessibleItem>& AccessibleItems() const;
    void SetAccessibleItems(std::vector<TAccessibleItem> Value);

private:
    // The backend's drawing device over the painter it paints with.
    static std::unique_ptr<TCanvasDevice> DeviceOn(TNativePainter* Painter); // backend

    std::unique_ptr<TCanvas> FCanvas;
    TAccessibleRole FAccessibleRole = TAccessibleRole::None;
    std::string FAccessibleName;
    std::vector<TAccessibleItem> FAccessibleItems;
};
