#pragma once

#include <vector>

class TListBox;

// What a user's action can change in a list: the current item and the selected ones.
struct TListSelection {
    int Current = -1;
    std::vector<int> Selected;
    bool operator==(const TListSelection&) const = default;
};

// When a list box raises OnClick and OnKeyPress, alike on every backend; the backend's list tells it
// what the user did and what the selection was before and after. A press of the left button is a
// click when it was on an item (the current one too) or changed the selection; a key is one when it
// changed the selection. A typed character goes to OnKeyPress before the list sees it.
class TListBoxClicks {
public:
    explicit TListBoxClicks(TListBox* ListBox);

    // A press (or a double click): whether it was the left button on an item, and the selection
    // before the list handled it.
    void Pressed(bool LeftOnItem, TListSelection Before);
    bool Pressing() const;
    // The press ends with the selection at After: whether it was a click. The click is raised by the
    // backend once the list has finished with the mouse, so that a handler may open a modal window
    // without leaving the list in the middle of a press.
    bool Released(const TListSelection& After);
    // A key the list has handled: OnClick when it changed the selection. Returns whether it did.
    bool KeyHandled(const TListSelection& Before, const TListSelection& After);
    // A typed character to OnKeyPress; false when the handler swallowed it (set it to 0).
    bool KeyTyped(char32_t& Key);
    void RaiseClick();

private:
    TListBox* FListBox;
    bool FPressing = false;
    bool FPressedOnItem = false;
    TListSelection FBeforePress;
};
