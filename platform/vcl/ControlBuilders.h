#pragma once

#include "platform/vcl/TFont.h"
#include "platform/vcl/TFormDescription.h"

class TComponent;
class TControl;
class TWinControl;

// A font as a description changes it: what the description leaves out comes from Parent.
TFont ResolveFont(const TFont& Parent, const TFontDescription& Description);

// Builds one described control on Parent, owned by Owner, with everything its description gives it
// except its tab order and alignment, which wait until its siblings are there. Throws an Exception
// when the description cannot be built (a tab sheet off a page control).
TControl* BuildControl(TComponent* Owner, TWinControl& Parent, const TControlDescription& Item);
