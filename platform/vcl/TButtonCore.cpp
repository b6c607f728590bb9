// What TButton does the same on every windowing system: a click raised through the exception
// boundary.
#include "platform/vcl/TButton.h"

#include "platform/vcl/TApplication.h"

void TButton::Click()
{
    CallHandler(this, [this] {
        if (OnClick)
            OnClick(this);
    });
}
