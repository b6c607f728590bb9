#pragma once

#include "platform/vcl/TStrings.h"
#include "platform/vcl/TWinControl.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Index is the item under the mouse; HintStr comes in as the control's Hint and goes out as the
// hint to show.
using TItemHintEvent = std::function<void(TObject* Sender, int Index, std::string& HintStr)>;

class TListBox : public TWinControl {
public:
    TListBox(TComponent* Owner, TWinControl* Parent); // backend
    ~TListBox() override;                             // backend

    TStrings* Items(); // backend
    // The current item, the one with the focus rectangle; -1 when there is none.
    int ItemIndex() const;          // backend
    void SetItemIndex(int Value);   // backend; raises no OnClick
    bool Selected(int Index) const; // backend
    int ItemHeight() const;
    void SetItemHeight(int Value); // backend
    bool MultiSelect() const;
    void SetMultiSelect(bool Value); // backend
    // What a screen reader reads for each item, where it says more than the item's text (a drive's
    // figures after its letter); an item without one, or with an empty one, reads as its text.
    const std::vector<std::string>& ItemAccessibleNames() const;
    void SetItemAccessibleNames(std::vector<std::string> Value);
    void SetFont(const TFont& Value) override; // backend
    void SetColor(TColor Value) override;      // backend

    // Raised on every change of the selection or of the current item made by the user, by mouse or
    // keyboard, and on a click on the current item. Not raised when code sets ItemIndex.
    TNotifyEvent OnClick;
    // Raised for each typed character before the list handles it; setting Key to 0 swallows it.
    TKeyPressEvent OnKeyPress;
    // Raised each time the hint is about to show over an item, while ShowHint is on, so the hint
    // can speak of that item. Away from the items the list's Hint shows as it is.
    TItemHintEvent OnItemHint;

private:
    class TListBoxStrings;
    // The backend hands the names to the platform's screen-reader interface; Previous were the names
    // before, so that a reader is told only of a change.
    void ApplyItemAccessibleNames(const std::vector<std::string>& Previous); // backend

    std::unique_ptr<TListBoxStrings> FItems;
    std::vector<std::string> FItemAccessibleNames;
    int FItemHeight = 0;
    bool FMultiSelect = false;
};
