// What TPaintBox does the same on every windowing system: what it tells screen readers, and a paint
// raised through the exception boundary, a failure shown once the paint is over.
#include "platform/vcl/TPaintBox.h"

#include "platform/vcl/Backend.h"
#include "platform/vcl/EventBoundary.h"
#include "platform/vcl/TApplication.h"

#include <utility>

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
    const int oldCount = static_cast<int>(FAccessibleItems.size());
    FAccessibleItems = std::move(Value);
    AccessibleItemsChanged(this, oldCount);
}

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
    FCanvas->Detach();
}
