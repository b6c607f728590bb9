#pragma once

#include "platform/vcl/TWinControl.h"

class TPanel : public TWinControl {
public:
    TPanel(TComponent* Owner, TWinControl* Parent); // backend

    TBevelCut BevelInner() const;
    void SetBevelInner(TBevelCut Value); // backend
    TBevelCut BevelOuter() const;
    void SetBevelOuter(TBevelCut Value); // backend
    // Pixels taken by the bevels on each side.
    int BorderWidth() const;

private:
    TBevelCut FBevelInner = bvNone;
    TBevelCut FBevelOuter = bvRaised;
};
