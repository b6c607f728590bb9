/*
 * Decides which mouse and key actions on a list are clicks and calls the list's handlers through
 * CallHandler. Released only returns its verdict and leaves RaiseClick to the caller, whereas
 * KeyHandled raises the click itself.
 */
#include "platform/vcl/TListBoxClicks.h"

#include "platform/vcl/TApplication.h"
#include "platform/vcl/TListBox.h"

#include <utility>

TListBoxClicks::TListBoxClicks(TListBox* ListBox) : FListBox(ListBox) {}

void TListBoxClicks::Pressed(bool LeftOnItem, TListSelection Before)
{
    FPressing = true;
    FPressedOnItem = LeftOnItem;
    FBeforePress = std::move(Before);
}

bool TListBoxClicks::Pressing() const
{
    return FPressing;
}

bool TListBoxClicks::Released(const TListSelection& After)
{
    // Without a press before it, a release is no click, even if the selection differs.
    const bool clicked = FPressing && (FPressedOnItem || After != FBeforePress);
    FPressing = FPressedOnItem = false;
    return clicked;
}

bool TListBoxClicks::KeyHandled(const TListSelection& Before, const TListSelection& After)
{
    if (After == Before)
        return false;
    RaiseClick();
    return true;
}

bool TListBoxClicks::KeyTyped(char32_t& Key)
{
    CallHandler(FListBox, [this, &Key] {
        if (FListBox->OnKeyPress)
            FListBox->OnKeyPress(FListBox, Key);
    });
    // Key is a reference, so a character replaced by the handler reaches the caller too.
    return Key != 0;
}

void TListBoxClicks::RaiseClick()
{
    CallHandler(FListBox, [this] {
        if (FListBox->OnClick)
            FListBox->OnClick(FListBox);
    });
}
