/*
 * Keeps a control's position, size and visibility in its Qt widget alone, so the getters read them
 * back from Qt, while changes that can upset the layout make the parent align its controls again.
 */
#include "platform/vcl/TControl.h"

#include "platform/vcl/TWinControl.h"
#include "platform/vcl/qt/QtConversion.h"
#include "platform/vcl/qt/QtHandles.h"

#include <QWidget>

#include <algorithm>

TControl::~TControl()
{
    // Taken out first, so that the parent's list holds no pointer to a destroyed control.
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
    // A negative width counts as zero: SetWidth(-5) leaves the widget 0 wide at its old height.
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

bool TControl::Visible() const
{
    // The control's own state, not its parent's: a control not itself hidden counts as visible
    // even inside a hidden parent.
    return !ToQt(FWidget)->isHidden();
}

void TControl::SetVisible(bool Value)
{
    ToQt(FWidget)->setVisible(Value);
    if (FParent)
        FParent->AlignControls();
}

void TControl::SetFont(const TFont& Value)
{
    FFont = Value;
    ToQt(FWidget)->setFont(ToQFont(FFont));
    ToQt(FWidget)->update();
}

void TControl::SetHint(const std::string& Hint, bool ShowHint)
{
    FHint = Hint;
    FShowHint = ShowHint;
    ToQt(FWidget)->setToolTip(ShowHint ? ToQString(Hint) : QString());
}

void TControl::Invalidate()
{
    ToQt(FWidget)->update();
}
