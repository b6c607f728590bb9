// What TControl does the same on every windowing system: its place among its parent's controls and
// the properties it only keeps. Geometry, visibility and painting are the backend's.
#include "platform/vcl/TControl.h"

#include "platform/vcl/Backend.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TWinControl.h"

#include <utility>

TControl::TControl(TComponent* Owner, TWinControl* Parent) : TComponent(Owner), FParent(Parent)
{
    if (FParent) {
        FParent->FControls.push_back(this);
        // Font and colour start as copies of the parent's, so the parent must have its own set
        // before its controls are created.
        FFont = *FParent->Font();
        FColor = FParent->Color();
    }
}

void TControl::SetBounds(int Left, int Top, int Width, int Height)
{
    // The setters are virtual, so a form's bounds go through its own overrides. The four steps are
    // separate changes: an aligned control may be laid out again between them.
    SetLeft(Left);
    SetTop(Top);
    SetWidth(Width);
    SetHeight(Height);
}

std::string TControl::Caption() const
{
    return FCaption;
}

void TControl::SetCaption(const std::string& Value)
{
    const std::string oldCaption = std::exchange(FCaption, Value);
    Invalidate();
    // Setting the same caption again repaints but sends no notice. The field already holds the new
    // text when the notice goes out, hence the saved old one.
    if (oldCaption != Value)
        AccessibleNameChanged(this, oldCaption);
}

TFont* TControl::Font()
{
    return &FFont;
}

const TFont* TControl::Font() const
{
    return &FFont;
}

TColor TControl::Color() const
{
    return FColor;
}

void TControl::SetColor(TColor Value)
{
    FColor = Value;
    Invalidate();
}

TAlign TControl::Align() const
{
    return FAlign;
}

void TControl::SetAlign(TAlign Value)
{
    FAlign = Value;
    if (FParent)
        FParent->AlignControls();
}

std::string TControl::Hint() const
{
    return FHint;
}

bool TControl::ShowHint() const
{
    return FShowHint;
}

TWinControl* TControl::Parent() const
{
    return FParent;
}

TForm* TControl::ParentForm() const
{
    const TControl* control = this;
    // A button on a panel on a form takes two steps up. If the topmost control is no form, the
    // cast gives nullptr.
    while (control->FParent)
        control = control->FParent;
    return dynamic_cast<TForm*>(const_cast<TControl*>(control));
}

TNativeWidget* TControl::Widget() const
{
    return FWidget;
}

void TControl::SetWidget(TNativeWidget* Widget)
{
    FWidget = Widget;
}
