#include "platform/vcl/TControl.h"

#include "platform/vcl/TForm.h"
#include "platform/vcl/TWinControl.h"
#include "platform/vcl/qt/QtConversion.h"
#include "platform/vcl/qt/QtHandles.h"

#include <QWidget>

#include <algorithm>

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
    delete ToQt(FWidget);
}

int TControl::Left() const
{
    return ToQt(FWidget)->x();
}

void TControl::SetLeft(int Value)
{
    ToQt(FWidget)->move(Value, ToQt(FWidget)->y());
}

int TControl::Top() const
{
    return ToQt(FWidget)->y();
}

void TControl::SetTop(int Value)
{
    ToQt(FWidget)->move(ToQt(FWidget)->x(), Value);
}

int TControl::Width() const
{
    return ToQt(FWidget)->width();
}

void TControl::SetWidth(int Value)
{
    ToQt(FWidget)->resize(std::max(0, Value), ToQt(FWidget)->height());
    if (FAlign != alNone && FParent)
        FParent->AlignControls();
}

int TControl::Height() const
{
    return ToQt(FWidget)->height();
}

void TControl::SetHeight(int Value)
{
    ToQt(FWidget)->resize(ToQt(FWidget)->width(), std::max(0, Value));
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
    return !ToQt(FWidget)->isHidden();
}

void TControl::SetVisible(bool Value)
{
    ToQt(FWidget)->setVisible(Value);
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
    ToQt(FWidget)->update();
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
    ToQt(FWidget)->setFont(ToQFont(FFont));
    ToQt(FWidget)->update();
}

TColor TControl::Color() const
{
    return FColor;
}

void TControl::SetColor(TColor Value)
{
    FColor = Value;
    ToQt(FWidget)->update();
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
    ToQt(FWidget)->setToolTip(ShowHint ? ToQString(Hint) : QString());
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
    ToQt(FWidget)->update();
}

TNativeWidget* TControl::Widget() const
{
    return FWidget;
}

void TControl::SetWidget(TNativeWidget* Widget)
{
    FWidget = Widget;
}
