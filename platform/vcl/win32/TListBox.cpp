#include "platform/vcl/TListBox.h"

#include "platform/vcl/Exception.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TListBoxClicks.h"
#include "platform/vcl/win32/Win32Handles.h"
#include "platform/vcl/win32/Win32Widget.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

class TListBoxWidget : public win32::TWidget {
public:
    TListBoxWidget(TListBox* ListBox, TWidget* Parent) : TWidget(ListBox, Parent), FListBox(ListBox), FClicks(ListBox)
    {
        RequestWindow();
    }

    // The list with its final style, its items and the current one, as they were set before.
    void MakeWindow() override
    {
        DWORD style = WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
        if (FMultiSelect)
            style |= LBS_EXTENDEDSEL;
        CreateWindowed(L"LISTBOX", style, WS_EX_CLIENTEDGE, ParentWindowForChild());
        for (const std::string& item : FItems)
            SendMessageW(Window(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(win32::Wide(item).c_str()));
        ApplyFont();
        if (FHasCurrent)
            SetCurrent(FPendingCurrent);
        FitScrollBar();
    }

    // Multiple selection is a style the system list takes only when it is made: a list already made
    // is made again with the items it had (a form's lists are made with their final style, when the
    // form makes its windows).
    void SetMultiSelect(bool Value)
    {
        if (Value == FMultiSelect)
            return;
        FMultiSelect = Value;
        if (!Window())
            return;
        const int current = Current();
        FHasCurrent = current >= 0;
        FPendingCurrent = current;
        DestroyWindowed();
        MakeWindow();
    }

    void ApplyFont() override
    {
        TWidget::ApplyFont();
        // The list sets its rows to the font's height when it gets a font.
        if (Window() && FListBox->ItemHeight() > 0)
            SendMessageW(Window(), LB_SETITEMHEIGHT, 0, MAKELPARAM(FListBox->ItemHeight(), 0));
        FitScrollBar();
    }

    // The box the form gave the list, which its Width() goes on reporting; the window adds its
    // scroll bar's width to it (FitScrollBar).
    void SetGeometry(int X, int Y, int Width, int Height) override
    {
        TWidget::SetGeometry(X, Y, Width, Height);
        FBarRoom = -1;
        FitScrollBar();
    }

    // A list not made yet keeps the items for when it is.
    void Add(const std::string& Text)
    {
        FItems.push_back(Text);
        if (Window())
            SendMessageW(Window(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(win32::Wide(Text).c_str()));
        FitScrollBar();
    }

    // The system list moves the selection and the caret of the other items along; a list not made
    // yet moves its current item so.
    void Insert(int Index, const std::string& Text)
    {
        FItems.insert(FItems.begin() + Index, Text);
        if (Window())
            SendMessageW(Window(), LB_INSERTSTRING, static_cast<WPARAM>(Index),
                         reinterpret_cast<LPARAM>(win32::Wide(Text).c_str()));
        else if (FHasCurrent && Index <= FPendingCurrent)
            ++FPendingCurrent;
        FitScrollBar();
    }

    void Delete(int Index)
    {
        FItems.erase(FItems.begin() + Index);
        if (Window())
            SendMessageW(Window(), LB_DELETESTRING, static_cast<WPARAM>(Index), 0);
        else if (FHasCurrent && Index < FPendingCurrent)
            --FPendingCurrent;
        else if (FHasCurrent && Index == FPendingCurrent)
            FHasCurrent = false;
        FitScrollBar();
    }

    void Clear()
    {
        FItems.clear();
        FHasCurrent = false;
        if (Window())
            SendMessageW(Window(), LB_RESETCONTENT, 0, 0);
        FitScrollBar();
    }

    const std::vector<std::string>& Items() const { return FItems; }

    int Current() const
    {
        if (!FHasCurrent || FItems.empty())
            return -1;
        if (!Window())
            return FPendingCurrent;
        const LRESULT caret = SendMessageW(Window(), LB_GETCARETINDEX, 0, 0);
        return caret >= 0 && caret < static_cast<LRESULT>(FItems.size()) ? static_cast<int>(caret) : -1;
    }

    void SetCurrent(int Index)
    {
        HWND list = Window();
        if (!list) {
            FHasCurrent = Index >= 0 && Index < static_cast<int>(FItems.size());
            FPendingCurrent = Index;
            return;
        }
        if (Index < 0 || Index >= static_cast<int>(FItems.size())) {
            FHasCurrent = false;
            if (FMultiSelect)
                SendMessageW(list, LB_SETSEL, FALSE, -1);
            else
                SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
            return;
        }
        FHasCurrent = true;
        if (FMultiSelect) {
            SendMessageW(list, LB_SETSEL, FALSE, -1);
            SendMessageW(list, LB_SETSEL, TRUE, Index);
            SendMessageW(list, LB_SETCARETINDEX, static_cast<WPARAM>(Index), FALSE);
            SendMessageW(list, LB_SETANCHORINDEX, static_cast<WPARAM>(Index), 0);
        } else {
            SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(Index), 0);
        }
    }

    bool Selected(int Index) const
    {
        if (Index < 0 || Index >= static_cast<int>(FItems.size()))
            return false;
        if (!Window())
            return FHasCurrent && Index == FPendingCurrent;
        return SendMessageW(Window(), LB_GETSEL, static_cast<WPARAM>(Index), 0) > 0;
    }

    // The row under a point of the list's client area, or -1.
    int ItemAt(POINT Point) const
    {
        const LRESULT hit = SendMessageW(Window(), LB_ITEMFROMPOINT, 0, MAKELPARAM(Point.x, Point.y));
        if (HIWORD(hit) != 0 || FItems.empty())
            return -1;
        const int index = LOWORD(hit);
        return index < static_cast<int>(FItems.size()) ? index : -1;
    }

    bool Handle(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result) override
    {
        switch (Message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            const POINT point{static_cast<short>(LOWORD(LParam)), static_cast<short>(HIWORD(LParam))};
            const bool onItem = ItemAt(point) >= 0;
            FClicks.Pressed(onItem, State());
            Result = CallDefault(Message, WParam, LParam);
            if (onItem)
                FHasCurrent = true;
            // The system list waits on the press itself to tell a click from a drag, and takes the
            // release out of the queue when it comes first: then the press is over already.
            if (FClicks.Pressing() && GetCapture() != Window())
                FinishPress();
            return true;
        }
        case WM_LBUTTONUP:
            Result = CallDefault(Message, WParam, LParam);
            if (FClicks.Pressing())
                FinishPress();
            return true;
        case WM_KEYDOWN: {
            const TListSelection before = State();
            Result = CallDefault(Message, WParam, LParam);
            KeyHandled(before);
            return true;
        }
        case WM_CHAR:
            return TypedCharacter(WParam, LParam, Result);
        case WM_SIZE:
            // The window's width holds the scroll bar's too; the list's box stays the one it was given.
            Result = CallDefault(Message, WParam, LParam);
            return true;
        case WM_MOUSEMOVE: {
            // The tip stays only while the mouse is over its item, so moving to the next item asks again.
            const POINT point{static_cast<short>(LOWORD(LParam)), static_cast<short>(HIWORD(LParam))};
            const int item = ItemAt(point);
            if (item != FHintItem && FTooltip)
                SendMessageW(FTooltip, TTM_POP, 0, 0);
            FHintItem = item;
            return TWidget::Handle(Message, WParam, LParam, Result);
        }
        default:
            return TWidget::Handle(Message, WParam, LParam, Result);
        }
    }

    bool Reflect(UINT Message, WPARAM WParam, LPARAM, LRESULT& Result) override
    {
        if (Message != WM_CTLCOLORLISTBOX)
            return false;
        HDC dc = reinterpret_cast<HDC>(WParam);
        SetTextColor(dc, win32::TextColorRef(FListBox->Font()->Color, FListBox->Color()));
        SetBkColor(dc, win32::ToColorRef(FListBox->Color()));
        Result = reinterpret_cast<LRESULT>(win32::SolidBrush(FListBox->Color()));
        return true;
    }

    std::string HintText() override
    {
        std::string hint = FListBox->Hint();
        POINT cursor;
        if (!FListBox->OnItemHint || !GetCursorPos(&cursor) || !ScreenToClient(Window(), &cursor))
            return hint;
        const int index = ItemAt(cursor);
        if (index >= 0)
            CallHandler(FListBox, [this, index, &hint] { FListBox->OnItemHint(FListBox, index, hint); });
        return hint;
    }

private:
    // Deliberate: the list's window is wider than its box while the bar shows.
    // The list grows by its vertical scroll bar while it shows one, so that the bar takes none of
    // the room the form gave its items: a narrow list of drive letters lost the colon to it, and
    // half the letter where the system draws the bar wider (120 and 144 dpi). The width the system
    // draws is asked of the bar itself.
    void FitScrollBar()
    {
        if (!Window())
            return;
        SCROLLBARINFO bar{};
        bar.cbSize = sizeof(bar);
        int room = 0;
        if (GetScrollBarInfo(Window(), OBJID_VSCROLL, &bar) && !(bar.rgstate[0] & STATE_SYSTEM_INVISIBLE))
            room = bar.rcScrollBar.right - bar.rcScrollBar.left;
        if (room == FBarRoom)
            return;
        FBarRoom = room;
        SetWindowPos(Window(), nullptr, 0, 0, Width() + room, Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // Each typed character goes to OnKeyPress before the list searches for the item it starts.
    bool TypedCharacter(WPARAM WParam, LPARAM LParam, LRESULT& Result)
    {
        const wchar_t unit = static_cast<wchar_t>(WParam);
        if (unit >= 0xD800 && unit < 0xDC00) {
            FHighSurrogate = unit;
            Result = 0;
            return true;
        }
        char32_t key = unit;
        if (unit >= 0xDC00 && unit < 0xE000 && FHighSurrogate)
            key = 0x10000 + ((static_cast<char32_t>(FHighSurrogate) - 0xD800) << 10) + (unit - 0xDC00);
        FHighSurrogate = 0;
        Result = 0;
        // Deliberate: Return acts on the focus rectangle's row when none is current.
        // With no current row (the current drive went while its dialog was open), the focus
        // rectangle still marks one: Return chooses that row, so the key acts where the list shows.
        if (key == U'\r' && !FHasCurrent && !FItems.empty()) {
            const LRESULT caret = SendMessageW(Window(), LB_GETCARETINDEX, 0, 0);
            if (caret >= 0 && caret < static_cast<LRESULT>(FItems.size()))
                SetCurrent(static_cast<int>(caret));
        }
        if (!FClicks.KeyTyped(key) || key > 0xFFFF)
            return true;
        const TListSelection before = State();
        Result = CallDefault(WM_CHAR, static_cast<WPARAM>(key), LParam);
        KeyHandled(before);
        return true;
    }

    void FinishPress()
    {
        if (FClicks.Released(State()))
            FClicks.RaiseClick();
    }

    // A key that changed the selection made a current item.
    void KeyHandled(const TListSelection& Before)
    {
        const TListSelection after = State();
        if (after != Before)
            FHasCurrent = true;
        FClicks.KeyHandled(Before, after);
    }

    // The list's own caret, also where it rests before anyone chose a row.
    TListSelection State() const
    {
        TListSelection state;
        state.Current = FItems.empty() ? -1 : static_cast<int>(SendMessageW(Window(), LB_GETCARETINDEX, 0, 0));
        for (int i = 0; i < static_cast<int>(FItems.size()); ++i)
            if (Selected(i))
                state.Selected.push_back(i);
        return state;
    }

    TListBox* FListBox;
    TListBoxClicks FClicks;
    std::vector<std::string> FItems;
    bool FMultiSelect = false;
    // The list's caret rests on the first row before anyone chose one; that is no current item.
    bool FHasCurrent = false;
    // The current item of a list not made yet.
    int FPendingCurrent = -1;
    int FHintItem = -1;
    wchar_t FHighSurrogate = 0;
    // What the vertical scroll bar adds to the width the form gave the list's window.
    int FBarRoom = 0;
};

// The items live in the list window; a copy keeps their UTF-8 text as it was given.
class TListBox::TListBoxStrings : public TStrings {
public:
    explicit TListBoxStrings(TListBoxWidget* List) : FList(List) {}

    void Add(const std::string& Text) override { FList->Add(Text); }
    void Insert(int Index, const std::string& Text) override
    {
        CheckIndex(Index, Count() + 1);
        FList->Insert(Index, Text);
    }
    void Delete(int Index) override
    {
        CheckIndex(Index, Count());
        FList->Delete(Index);
    }
    int Count() const override { return static_cast<int>(FList->Items().size()); }
    std::string Strings(int Index) const override
    {
        CheckIndex(Index, Count());
        return FList->Items()[static_cast<std::size_t>(Index)];
    }
    void Clear() override { FList->Clear(); }

private:
    TListBoxWidget* FList;
};

namespace {

TListBoxWidget* ListOf(const TListBox* ListBox)
{
    return static_cast<TListBoxWidget*>(ToWin32(ListBox->Widget()));
}

} // namespace

TListBox::TListBox(TComponent* Owner, TWinControl* Parent) : TWinControl(Owner, Parent)
{
    auto* list = new TListBoxWidget(this, Parent ? ToWin32(Parent->ClientWidget()) : nullptr);
    SetWidget(ToNative(list));
    FItems = std::make_unique<TListBoxStrings>(list);
    FColor = clWindow;
}

TListBox::~TListBox() = default;

TStrings* TListBox::Items()
{
    return FItems.get();
}

int TListBox::ItemIndex() const
{
    return ListOf(this)->Current();
}

void TListBox::SetItemIndex(int Value)
{
    ListOf(this)->SetCurrent(Value);
}

bool TListBox::Selected(int Index) const
{
    return ListOf(this)->Selected(Index);
}

void TListBox::SetItemHeight(int Value)
{
    FItemHeight = Value;
    ListOf(this)->ApplyFont();
}

void TListBox::SetMultiSelect(bool Value)
{
    FMultiSelect = Value;
    ListOf(this)->SetMultiSelect(Value);
}

void TListBox::SetFont(const TFont& Value)
{
    TControl::SetFont(Value);
}

void TListBox::SetColor(TColor Value)
{
    FColor = Value;
    ToWin32(Widget())->Repaint();
}

// The client object reads the names from the list when asked; a reader on the current item is told
// when its name changed, as the figures after its letter do when the drive fills, and not at every
// paint that wrote the same figures again.
void TListBox::ApplyItemAccessibleNames(const std::vector<std::string>& Previous)
{
    const int current = ItemIndex();
    win32::TWidget* widget = ToWin32(Widget());
    if (current < 0 || !widget || !widget->Window())
        return;
    const auto index = static_cast<std::size_t>(current);
    const auto nameAt = [index](const std::vector<std::string>& names) {
        return index < names.size() ? names[index] : std::string();
    };
    if (nameAt(Previous) != nameAt(FItemAccessibleNames))
        NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, widget->Window(), OBJID_CLIENT, current + 1);
}
