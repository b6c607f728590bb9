#pragma once

#include "platform/vcl/TControl.h"

// A sunken line drawn on its parent: bsTopLine is one line, dark over light, along its top.
class TBevel : public TControl {
public:
    TBevel(TComponent* Owner, TWinControl* Parent); // backend

    TBevelShape Shape() const;
    void SetShape(TBevelShape Value); // backend

private:
    TBevelShape FShape = bsTopLine;
};
