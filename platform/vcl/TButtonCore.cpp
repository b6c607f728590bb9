// What TButton does the same on every windowing system: a click raised through the exception
// boundary.
#include "platform/vcl/TButton.h"

#include "platform/vcl/TApplication.h"

bool TButton::Cancel() const
{
    return FCancel;
}

void TButton::SetCancel(bool Value)
{
    FCancel = Value;
}

void TButton::Click()
{
    CallHandler(this, [this] {
        if (OnClick)
            OnClick(this);
    });
}
