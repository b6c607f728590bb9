/*
 * Implements a control on top of a QWidget: geometry and visibility live in the widget, while
 * caption, font, colour, alignment and hint are kept in fields. The constructor leaves the widget
 * null, and the methods that reach for it need SetWidget to have run first. Changes of visibility
 * or alignment, and of an aligned control's size, make the parent lay out its controls again.
 */
#include "platform/vcl/TControl.h"

#include "platform/vcl/QtConversion.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TWinControl.h"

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
    // Qt deletes child widgets along with their parent, so controls whose widgets sit inside this
    // one must be destroyed before this point, or their widgets would be deleted twice.
    delete FWidget;
}

int TControl::Left() const
{
    return FWidget->x();
}

void TControl::SetLeft(int Value)
{
    FWidget->move(Value, FWidget->y());
}

int TControl::Top() const
{
    return FWidget->y();
}

void TControl::SetTop(int Value)
{
    FWidget->move(FWidget->x(), Value);
}

int TControl::Width() const
{
    return FWidget->width();
}

void TControl::SetWidth(int Value)
{
    // A negative width is taken as 0, so -5 asks the widget for width 0.
    FWidget->resize(std::max(0, Value), FWidget->height());
    if (FAlign != alNone && FParent)
        FParent->AlignControls();
}

int TControl::Height() const
{
    return FWidget->height();
}

void TControl::SetHeight(int Value)
{
    FWidget->resize(FWidget->width(), std::max(0, Value));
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
    // Reads the widget's own hidden flag, so a control inside a hidden parent can still count as
    // visible.
    return !FWidget->isHidden();
}

void TControl::SetVisible(bool Value)
{
    FWidget->setVisible(Value);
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
    FWidget->update();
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
    FWidget->setFont(ToQFont(FFont));
    FWidget->update();
}

TColor TControl::Color() const
{
    return FColor;
}

void TControl::SetColor(TColor Value)
{
    FColor = Value;
    FWidget->update();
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
    // An empty tooltip makes Qt show none, while FHint keeps the text for Hint() to return.
    FWidget->setToolTip(ShowHint ? ToQString(Hint) : QString());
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
    FWidget->update();
}

QWidget* TControl::Widget() const
{
    return FWidget;
}

void TControl::SetWidget(QWidget* Widget)
{
    FWidget = Widget;
}
