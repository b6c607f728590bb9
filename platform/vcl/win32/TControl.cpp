/*
 * Forwards a control's place, size, visibility, font and hint to its native widget, which holds
 * the geometry: getters read it there, and each setter passes the other three values back
 * unchanged. The widget must be set before these are used, since only WindowOf checks for null.
 */
#include "platform/vcl/TControl.h"

#include "platform/vcl/TWinControl.h"
#include "platform/vcl/win32/Win32Handles.h"
#include "platform/vcl/win32/Win32Widget.h"

#include <algorithm>

using win32::TWidget;

HWND WindowOf(const TControl* Control)
{
    TWidget* widget = ToWin32(Control->Widget());
    if (!widget)
        return nullptr;
    // Whoever asks for the window needs it: a form that put its windows off makes them now.
    widget->MakeWindows();
    // A control without a window of its own answers with its host's window.
    return widget->Window() ? widget->Window() : widget->HostWindow();
}

TControl::~TControl()
{
    // The parent forgets this control first, or a later AlignControls would reach a deleted one.
    if (FParent)
        std::erase(FParent->FControls, this);
    delete ToWin32(FWidget);
}

int TControl::Left() const
{
    return ToWin32(FWidget)->X();
}

void TControl::SetLeft(int Value)
{
    TWidget* widget = ToWin32(FWidget);
    widget->SetGeometry(Value, widget->Y(), widget->Width(), widget->Height());
}

int TControl::Top() const
{
    return ToWin32(FWidget)->Y();
}

void TControl::SetTop(int Value)
{
    TWidget* widget = ToWin32(FWidget);
    widget->SetGeometry(widget->X(), Value, widget->Width(), widget->Height());
}

int TControl::Width() const
{
    return ToWin32(FWidget)->Width();
}

void TControl::SetWidth(int Value)
{
    TWidget* widget = ToWin32(FWidget);
    // A negative width becomes 0: -5 gives 0.
    widget->SetGeometry(widget->X(), widget->Y(), std::max(0, Value), widget->Height());
    if (FAlign != alNone && FParent)
        FParent->AlignControls();
}

int TControl::Height() const
{
    return ToWin32(FWidget)->Height();
}

void TControl::SetHeight(int Value)
{
    TWidget* widget = ToWin32(FWidget);
    widget->SetGeometry(widget->X(), widget->Y(), widget->Width(), std::max(0, Value));
    if (FAlign != alNone && FParent)
        FParent->AlignControls();
}

bool TControl::Visible() const
{
    return !ToWin32(FWidget)->Hidden();
}

void TControl::SetVisible(bool Value)
{
    ToWin32(FWidget)->SetHidden(!Value);
    if (FParent)
        FParent->AlignControls();
}

void TControl::SetFont(const TFont& Value)
{
    FFont = Value;
    ToWin32(FWidget)->ApplyFont();
}

void TControl::SetHint(const std::string& Hint, bool ShowHint)
{
    FHint = Hint;
    FShowHint = ShowHint;
    // An empty hint stays off even when ShowHint is true, though FShowHint keeps the value asked
    // for.
    ToWin32(FWidget)->SetHintShown(ShowHint && !Hint.empty());
}

void TControl::Invalidate()
{
    ToWin32(FWidget)->Repaint();
}
