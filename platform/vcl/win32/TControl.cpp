#include "platform/vcl/TControl.h"

#include "platform/vcl/TForm.h"
#include "platform/vcl/TWinControl.h"
#include "platform/vcl/win32/Win32Handles.h"
#include "platform/vcl/win32/Win32Widget.h"

#include <algorithm>

using win32::TWidget;

HWND WindowOf(const TControl* Control)
{
    TWidget* widget = ToWin32(Control->Widget());
    return widget ? (widget->Window() ? widget->Window() : widget->HostWindow()) : nullptr;
}

TControl::TControl(TComponent* Owner, TWinControl* Parent) : TComponent(Owner), FParent(Parent)
{
    if (FParent) {
        FParent->FControls.push_back(this);
        FFont = *FParent->Font();
        FColor = FParent->Color();
    }
}

TControl::~TControl()
{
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

void TControl::SetBounds(int Left, int Top, int Width, int Height)
{
    SetLeft(Left);
    SetTop(Top);
    SetWidth(Width);
    SetHeight(Height);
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

std::string TControl::Caption() const
{
    return FCaption;
}

void TControl::SetCaption(const std::string& Value)
{
    FCaption = Value;
    ToWin32(FWidget)->Repaint();
}

TFont* TControl::Font()
{
    return &FFont;
}

const TFont* TControl::Font() const
{
    return &FFont;
}

void TControl::SetFont(const TFont& Value)
{
    FFont = Value;
    ToWin32(FWidget)->ApplyFont();
}

TColor TControl::Color() const
{
    return FColor;
}

void TControl::SetColor(TColor Value)
{
    FColor = Value;
    ToWin32(FWidget)->Repaint();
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

void TControl::SetHint(const std::string& Hint, bool ShowHint)
{
    FHint = Hint;
    FShowHint = ShowHint;
    ToWin32(FWidget)->SetHintShown(ShowHint && !Hint.empty());
}

TWinControl* TControl::Parent() const
{
    return FParent;
}

TForm* TControl::ParentForm() const
{
    const TControl* control = this;
    while (control->FParent)
        control = control->FParent;
    return dynamic_cast<TForm*>(const_cast<TControl*>(control));
}

void TControl::Invalidate()
{
    ToWin32(FWidget)->Repaint();
}

TNativeWidget* TControl::Widget() const
{
    return FWidget;
}

void TControl::SetWidget(TNativeWidget* Widget)
{
    FWidget = Widget;
}
