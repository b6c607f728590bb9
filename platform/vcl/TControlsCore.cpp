// What the smaller controls do the same on every windowing system: the properties they only keep,
// the page order of a page control, and the click and paint events raised through the exception
// boundary.
#include "platform/vcl/Backend.h"
#include "platform/vcl/EventBoundary.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TBevel.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPaintBox.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TTabSheet.h"

#include <utility>

TTabSheet* TPageControl::ActivePage() const
{
    // An index outside the page list, such as -1, gives nullptr, so callers must be ready for no
    // active page.
    int index = TabIndex();
    return index >= 0 && index < PageCount() ? FPages[static_cast<std::size_t>(index)] : nullptr;
}

int TPageControl::PageCount() const
{
    return static_cast<int>(FPages.size());
}

TTabSheet* TPageControl::Pages(int Index) const
{
    if (Index < 0 || Index >= PageCount())
        return nullptr;
    return FPages[static_cast<std::size_t>(Index)];
}

TBevelCut TPanel::BevelInner() const
{
    return FBevelInner;
}

TBevelCut TPanel::BevelOuter() const
{
    return FBevelOuter;
}

int TPanel::BorderWidth() const
{
    // A cut other than bvNone adds 1: bvRaised outside with bvNone inside gives 1, two visible
    // cuts give 2.
    return (FBevelOuter != bvNone ? 1 : 0) + (FBevelInner != bvNone ? 1 : 0);
}

void TButton::Click()
{
    // An unset OnClick makes this do nothing. TForm::FormKey calls it too, when Escape stands for
    // the cancel button.
    CallHandler(this, [this] {
        if (OnClick)
            OnClick(this);
    });
}

TPaintBox::~TPaintBox() = default;

TCanvas* TPaintBox::Canvas()
{
    return FCanvas.get();
}

TAccessibleRole TPaintBox::AccessibleRole() const
{
    return FAccessibleRole;
}

void TPaintBox::SetAccessibleRole(TAccessibleRole Value)
{
    FAccessibleRole = Value;
}

const std::string& TPaintBox::AccessibleName() const
{
    return FAccessibleName;
}

void TPaintBox::SetAccessibleName(const std::string& Value)
{
    if (Value == FAccessibleName)
        return;
    // The field takes the new name before the notice goes out, so the old one is kept aside to
    // pass along.
    const std::string oldName = std::exchange(FAccessibleName, Value);
    AccessibleNameChanged(this, oldName);
}

const std::vector<TAccessibleItem>& TPaintBox::AccessibleItems() const
{
    return FAccessibleItems;
}

// Every paint hands over the whole list; only a real change is worth a screen reader's attention.
void TPaintBox::SetAccessibleItems(std::vector<TAccessibleItem> Value)
{
    if (Value == FAccessibleItems)
        return;
    // Counted before the move replaces the list: going from five items to three passes 5.
    const int oldCount = static_cast<int>(FAccessibleItems.size());
    FAccessibleItems = std::move(Value);
    AccessibleItemsChanged(this, oldCount);
}

TBevelShape TBevel::Shape() const
{
    return FShape;
}

TTabSheet::~TTabSheet()
{
    // The page control must still exist here. Owners destroy the last created first, which holds
    // to this when both have the same owner and the sheet was created after its page control.
    FPageControl->RemovePage(this);
}

TPageControl* TTabSheet::PageControl() const
{
    return FPageControl;
}

int TTabSheet::PageIndex() const
{
    // The position is searched for, not stored, so it stays right when other pages are removed; -1
    // means the sheet is not in the list.
    for (int i = 0; i < FPageControl->PageCount(); ++i)
        if (FPageControl->Pages(i) == this)
            return i;
    return -1;
}

// Font and brush colour are set afresh at each paint, so what a handler changed in them during the
// last one does not carry over. With a null painter the handler still runs, but no device is
// attached for it.
void TPaintBox::PaintOn(TNativePainter* Painter)
{
    *FCanvas->Font = FFont;
    FCanvas->Brush->Color = FColor;
    if (Painter)
        FCanvas->Attach(DeviceOn(Painter));
    {
        TPaintScope scope;
        CallHandler(this, [this] {
            if (OnPaint)
                OnPaint(this);
        });
    }
    // The painter belongs to the caller, so the canvas lets go of it as soon as the handler is
    // done.
    FCanvas->Detach();
}
