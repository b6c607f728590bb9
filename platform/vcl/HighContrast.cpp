#include "platform/vcl/HighContrast.h"

namespace {

constexpr TColor SystemColorFlag = 0xFF000000;

bool IsSystemColor(TColor Color)
{
    return (Color & SystemColorFlag) == SystemColorFlag;
}

} // namespace

// Deliberate: under high contrast the forms' fixed text colours give way to the scheme's.
TColor TextColorOn(TColor Text, TColor Ground, TColorScheme Scheme)
{
    if (Scheme != TColorScheme::HighContrast || !IsSystemColor(Ground))
        return Text;
    return Ground == clWindow ? clWindowText : clBtnText;
}
