// What a screen reader finds in a window the backend paints itself: the system's object for its
// client area, with the controls the window draws (labels, paint boxes) added after its child windows.
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TListBox.h"
#include "platform/vcl/TPaintBox.h"
#include "platform/vcl/win32/Win32Widget.h"

#include <oleacc.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace win32 {

namespace {

// Declared here: the one MinGW's import library provides reads as garbage.
const IID AccessibleIid = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// The screen reader's libraries, loaded when one first asks a window for its object: most runs
// have no screen reader, and oleacc and oleaut32, with the COM libraries they bring (ole32 among
// them), cost every start ~9 ms under Wine. Only from the system folder: a DLL of the same name
// beside the program is not taken. Null where they cannot be loaded, and then the windows answer
// as the system's own do.
struct AccessibilityLibraries {
    decltype(&CreateStdAccessibleObject) CreateStdObject;
    decltype(&LresultFromObject) ResultFromObject;
    decltype(&SysAllocStringLen) AllocString;
    decltype(&CoInitializeEx) JoinCom;
    decltype(&CoUninitialize) LeaveCom;
};

template <class Function>
bool Bind(HMODULE Library, Function& Bound, const char* Name)
{
    // Through void*: a function of the library has its own type, not GetProcAddress's FARPROC.
    Bound = Library ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(Library, Name))) : nullptr;
    return Bound != nullptr;
}

const AccessibilityLibraries* Libraries()
{
    static const std::optional<AccessibilityLibraries> libraries = []() -> std::optional<AccessibilityLibraries> {
        const HMODULE oleacc = LoadLibraryExW(L"oleacc.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        const HMODULE oleaut = LoadLibraryExW(L"oleaut32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        const HMODULE ole = LoadLibraryExW(L"ole32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        AccessibilityLibraries found{};
        if (!Bind(oleacc, found.CreateStdObject, "CreateStdAccessibleObject") ||
            !Bind(oleacc, found.ResultFromObject, "LresultFromObject") ||
            !Bind(oleaut, found.AllocString, "SysAllocStringLen") || !Bind(ole, found.JoinCom, "CoInitializeEx") ||
            !Bind(ole, found.LeaveCom, "CoUninitialize"))
            return std::nullopt;
        return found;
    }();
    return libraries ? &*libraries : nullptr;
}

// The object handed to a screen reader goes through COM, which the answering thread must have joined;
// nothing else of the program joins it (the input method, which would, is off). The windows' thread
// joins at its first question, as a single-threaded apartment, and leaves when it ends. A thread that
// joined otherwise before stays as it was.
bool JoinComOnThisThread(const AccessibilityLibraries& Libraries)
{
    struct Membership {
        HRESULT Joined;
        decltype(&CoUninitialize) Leave;
        ~Membership()
        {
            if (SUCCEEDED(Joined))
                Leave();
        }
    };
    thread_local const Membership membership{Libraries.JoinCom(nullptr, COINIT_APARTMENTTHREADED), Libraries.LeaveCom};
    return SUCCEEDED(membership.Joined) || membership.Joined == RPC_E_CHANGED_MODE;
}

// What VariantInit does, without its library: a variant that holds nothing yet.
void MakeEmpty(VARIANT* Variant)
{
    Variant->vt = VT_EMPTY;
}

bool Alive(const TWidget* Widget)
{
    const auto& all = TWidget::All();
    return std::find(all.begin(), all.end(), Widget) != all.end();
}

// A control drawn by its host that has something to say: a label with text, a paint box with a role.
bool Exposed(const TWidget* Widget)
{
    if (!Widget->Control() || !Widget->Showing())
        return false;
    if (const auto* label = dynamic_cast<const TLabel*>(Widget->Control()))
        return !label->Caption().empty();
    if (const auto* paintBox = dynamic_cast<const TPaintBox*>(Widget->Control()))
        return paintBox->AccessibleRole() != TAccessibleRole::None;
    return false;
}

std::vector<const TWidget*> DrawnChildrenOf(HWND Host)
{
    std::vector<const TWidget*> drawn;
    for (const TWidget* widget : TWidget::All())
        if (!widget->Window() && widget->HostWindow() == Host && Exposed(widget))
            drawn.push_back(widget);
    return drawn;
}

const TPaintBox* ListOf(const TWidget* Widget)
{
    const auto* paintBox = dynamic_cast<const TPaintBox*>(Widget->Control());
    return paintBox && paintBox->AccessibleRole() == TAccessibleRole::List ? paintBox : nullptr;
}

BSTR Bstr(const std::string& Text)
{
    const std::wstring wide = Wide(Text);
    // Only a client object asks, and there is none before the libraries are loaded.
    return Libraries()->AllocString(wide.data(), static_cast<UINT>(wide.size()));
}

RECT ScreenRectOf(const TWidget* Widget, int Left, int Top, int Width, int Height)
{
    const HWND host = Widget->HostWindow();
    POINT corner = Widget->OriginIn(host);
    corner.x += Left;
    corner.y += Top;
    ClientToScreen(host, &corner);
    return {corner.x, corner.y, corner.x + Width, corner.y + Height};
}

HRESULT Location(const RECT& Box, long* Left, long* Top, long* Width, long* Height)
{
    *Left = Box.left;
    *Top = Box.top;
    *Width = Box.right - Box.left;
    *Height = Box.bottom - Box.top;
    return S_OK;
}

// What every object here shares: reference counting, no automation, and the answers a simple
// object gives to what it does not support.
class TAccessibleBase : public IAccessible {
public:
    virtual ~TAccessibleBase() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Iid, void** Object) override
    {
        if (!Object)
            return E_POINTER;
        if (IsEqualIID(Iid, IID_IUnknown) || IsEqualIID(Iid, IID_IDispatch) || IsEqualIID(Iid, AccessibleIid)) {
            *Object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *Object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&FReferences); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG left = InterlockedDecrement(&FReferences);
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* Count) override
    {
        *Count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT, BSTR* Value) override
    {
        *Value = nullptr;
        return DISP_E_MEMBERNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT, BSTR* Text) override
    {
        *Text = nullptr;
        return DISP_E_MEMBERNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* Text) override
    {
        *Text = nullptr;
        return DISP_E_MEMBERNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* File, VARIANT, long* Topic) override
    {
        *File = nullptr;
        *Topic = 0;
        return DISP_E_MEMBERNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR* Text) override
    {
        *Text = nullptr;
        return DISP_E_MEMBERNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT, BSTR* Text) override
    {
        *Text = nullptr;
        return DISP_E_MEMBERNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE accSelect(long, VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    LONG FReferences = 1;
};

// The chart: a list whose entries are simple elements, numbered from 1.
class TDrawnList final : public TAccessibleBase {
public:
    TDrawnList(const TWidget* Widget, IDispatch* Parent) : FWidget(Widget), FParent(Parent) { FParent->AddRef(); }
    ~TDrawnList() override { FParent->Release(); }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** Parent) override
    {
        *Parent = FParent;
        FParent->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* Count) override
    {
        *Count = static_cast<long>(Items().size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT Child, IDispatch** Object) override
    {
        *Object = nullptr;
        return Entry(Child) ? S_FALSE : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT Child, BSTR* Name) override
    {
        *Name = nullptr;
        if (Child.vt == VT_I4 && Child.lVal == CHILDID_SELF)
            return S_FALSE;
        const TAccessibleItem* item = Entry(Child);
        if (!item)
            return E_INVALIDARG;
        *Name = Bstr(item->Name);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT Child, VARIANT* Role) override
    {
        Role->vt = VT_I4;
        if (Child.vt == VT_I4 && Child.lVal == CHILDID_SELF)
            Role->lVal = ROLE_SYSTEM_LIST;
        else if (Entry(Child))
            Role->lVal = ROLE_SYSTEM_LISTITEM;
        else
            return E_INVALIDARG;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT Child, VARIANT* State) override
    {
        State->vt = VT_I4;
        State->lVal = STATE_SYSTEM_READONLY | (Alive(FWidget) && FWidget->Showing() ? 0 : STATE_SYSTEM_INVISIBLE);
        return Child.vt == VT_I4 && (Child.lVal == CHILDID_SELF || Entry(Child)) ? S_OK : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* Focus) override
    {
        MakeEmpty(Focus);
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* Selection) override
    {
        MakeEmpty(Selection);
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* Left, long* Top, long* Width, long* Height, VARIANT Child) override
    {
        if (!Alive(FWidget))
            return E_FAIL;
        if (Child.vt == VT_I4 && Child.lVal == CHILDID_SELF)
            return Location(ScreenRectOf(FWidget, 0, 0, FWidget->Width(), FWidget->Height()), Left, Top, Width, Height);
        const TAccessibleItem* item = Entry(Child);
        if (!item)
            return E_INVALIDARG;
        return Location(ScreenRectOf(FWidget, item->Left, item->Top, item->Width, item->Height), Left, Top, Width,
                        Height);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long, VARIANT, VARIANT* End) override
    {
        MakeEmpty(End);
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long, long, VARIANT* Child) override
    {
        MakeEmpty(Child);
        return S_FALSE;
    }

private:
    const std::vector<TAccessibleItem>& Items() const
    {
        static const std::vector<TAccessibleItem> none;
        const TPaintBox* list = Alive(FWidget) ? ListOf(FWidget) : nullptr;
        return list ? list->AccessibleItems() : none;
    }
    const TAccessibleItem* Entry(VARIANT Child) const
    {
        const auto& items = Items();
        if (Child.vt != VT_I4 || Child.lVal < 1 || Child.lVal > static_cast<long>(items.size()))
            return nullptr;
        return &items[static_cast<std::size_t>(Child.lVal - 1)];
    }

    const TWidget* FWidget;
    IDispatch* FParent;
};

// What the control says beyond what the system reads of its window: its own name and description,
// and for a list the names of its items.
const TWinControl* SpokenControl(HWND Window)
{
    const TWidget* widget = TWidget::FromWindow(Window);
    return widget ? dynamic_cast<const TWinControl*>(widget->Control()) : nullptr;
}

bool SaysMore(HWND Window)
{
    const TWinControl* control = SpokenControl(Window);
    if (!control)
        return false;
    const auto* list = dynamic_cast<const TListBox*>(control);
    return !control->AccessibleName().empty() || !control->AccessibleDescription().empty() ||
           (list && !list->ItemAccessibleNames().empty());
}

// An item's own name from the list, for a child number of the system's list object (1 is the first
// item); empty where the item reads as its text.
std::string ItemName(const TWinControl* Control, VARIANT Child)
{
    const auto* list = dynamic_cast<const TListBox*>(Control);
    if (!list || Child.vt != VT_I4 || Child.lVal < 1)
        return {};
    const auto& names = list->ItemAccessibleNames();
    const auto index = static_cast<std::size_t>(Child.lVal - 1);
    return index < names.size() ? names[index] : std::string();
}

bool IsSelf(VARIANT Child)
{
    return Child.vt == VT_I4 && Child.lVal == CHILDID_SELF;
}

// An object standing over the system's object of a window's client area, which it owns and asks
// for what it does not answer itself (its place among the window's objects first).
class TOverSystemObject : public TAccessibleBase {
public:
    TOverSystemObject(HWND Window, IAccessible* System) : FWindow(Window), FSystem(System) {}
    ~TOverSystemObject() override { FSystem->Release(); }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** Parent) override { return FSystem->get_accParent(Parent); }

protected:
    HWND FWindow;
    IAccessible* FSystem;
};

// The drive list: a list named as its control says, whose items are simple elements numbered from 1,
// each read by its own name where it has one, else by its text. Made here rather than left to the
// system's object for a list box, which not every system fills with the items.
class TListObject final : public TOverSystemObject {
public:
    using TOverSystemObject::TOverSystemObject;

    HRESULT STDMETHODCALLTYPE get_accChildCount(long* Count) override
    {
        TListBox* list = List();
        *Count = list ? list->Items()->Count() : 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT, IDispatch** Object) override
    {
        *Object = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT Child, BSTR* Name) override
    {
        TListBox* list = List();
        if (!list)
            return E_FAIL;
        if (IsSelf(Child)) {
            *Name = Bstr(list->AccessibleName());
            return S_OK;
        }
        const int item = Item(Child);
        if (item < 0)
            return E_INVALIDARG;
        const std::string own = ItemName(list, Child);
        *Name = Bstr(own.empty() ? list->Items()->Strings(item) : own);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT Child, BSTR* Text) override
    {
        TListBox* list = List();
        if (!IsSelf(Child) || !list || list->AccessibleDescription().empty())
            return TAccessibleBase::get_accDescription(Child, Text);
        *Text = Bstr(list->AccessibleDescription());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT Child, VARIANT* Role) override
    {
        if (!IsSelf(Child) && Item(Child) < 0)
            return E_INVALIDARG;
        Role->vt = VT_I4;
        Role->lVal = IsSelf(Child) ? ROLE_SYSTEM_LIST : ROLE_SYSTEM_LISTITEM;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT Child, VARIANT* State) override
    {
        if (IsSelf(Child))
            return FSystem->get_accState(Child, State);
        TListBox* list = List();
        const int item = Item(Child);
        if (!list || item < 0)
            return E_INVALIDARG;
        State->vt = VT_I4;
        State->lVal = STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE;
        if (list->Selected(item))
            State->lVal |= STATE_SYSTEM_SELECTED;
        if (item == list->ItemIndex() && GetFocus() == FWindow)
            State->lVal |= STATE_SYSTEM_FOCUSED;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* Focus) override
    {
        TListBox* list = List();
        if (GetFocus() != FWindow || !list) {
            MakeEmpty(Focus);
            return S_FALSE;
        }
        Focus->vt = VT_I4;
        Focus->lVal = list->ItemIndex() >= 0 ? list->ItemIndex() + 1 : CHILDID_SELF;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* Selection) override
    {
        return FSystem->get_accSelection(Selection);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* Left, long* Top, long* Width, long* Height, VARIANT Child) override
    {
        if (IsSelf(Child))
            return FSystem->accLocation(Left, Top, Width, Height, Child);
        const int item = Item(Child);
        RECT box{};
        if (item < 0 ||
            SendMessageW(FWindow, LB_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&box)) == LB_ERR)
            return E_INVALIDARG;
        MapWindowPoints(FWindow, nullptr, reinterpret_cast<POINT*>(&box), 2);
        return Location(box, Left, Top, Width, Height);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long, VARIANT, VARIANT* End) override
    {
        MakeEmpty(End);
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long X, long Y, VARIANT* Child) override
    {
        POINT point{X, Y};
        ScreenToClient(FWindow, &point);
        const LRESULT hit = SendMessageW(FWindow, LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
        Child->vt = VT_I4;
        Child->lVal = HIWORD(hit) ? CHILDID_SELF : static_cast<long>(LOWORD(hit)) + 1;
        return S_OK;
    }

private:
    TListBox* List() const
    {
        const TWidget* widget = TWidget::FromWindow(FWindow);
        return widget ? dynamic_cast<TListBox*>(widget->Control()) : nullptr;
    }
    // The item a child number stands for, from 0; -1 for none.
    int Item(VARIANT Child) const
    {
        TListBox* list = List();
        if (!list || Child.vt != VT_I4 || Child.lVal < 1 || Child.lVal > list->Items()->Count())
            return -1;
        return static_cast<int>(Child.lVal - 1);
    }
};

// A window's client area: the system's object, its child windows numbered first as the system
// numbers them, then the controls the window draws itself.
class TClientObject final : public TOverSystemObject {
public:
    using TOverSystemObject::TOverSystemObject;

    HRESULT STDMETHODCALLTYPE get_accChildCount(long* Count) override
    {
        *Count = SystemCount() + static_cast<long>(DrawnChildrenOf(FWindow).size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT Child, IDispatch** Object) override
    {
        *Object = nullptr;
        const TWidget* drawn = Drawn(Child);
        if (!drawn)
            return FSystem->get_accChild(Child, Object);
        if (ListOf(drawn)) {
            *Object = new TDrawnList(drawn, this);
            return S_OK;
        }
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT Child, BSTR* Name) override
    {
        const TWidget* drawn = Drawn(Child);
        if (!drawn) {
            const TWinControl* control = SpokenControl(FWindow);
            const std::string own = control && IsSelf(Child) ? control->AccessibleName() : std::string();
            if (own.empty())
                return FSystem->get_accName(Child, Name);
            *Name = Bstr(own);
            return S_OK;
        }
        const auto* paintBox = dynamic_cast<const TPaintBox*>(drawn->Control());
        *Name = Bstr(paintBox ? paintBox->AccessibleName() : drawn->Control()->Caption());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT Child, VARIANT* Role) override
    {
        const TWidget* drawn = Drawn(Child);
        if (!drawn)
            return FSystem->get_accRole(Child, Role);
        Role->vt = VT_I4;
        if (dynamic_cast<const TLabel*>(drawn->Control()))
            Role->lVal = ROLE_SYSTEM_STATICTEXT;
        else
            Role->lVal = ListOf(drawn) ? ROLE_SYSTEM_LIST : ROLE_SYSTEM_GRAPHIC;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT Child, VARIANT* State) override
    {
        if (!Drawn(Child))
            return FSystem->get_accState(Child, State);
        State->vt = VT_I4;
        State->lVal = STATE_SYSTEM_READONLY;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT Child, BSTR* Value) override
    {
        return Drawn(Child) ? TAccessibleBase::get_accValue(Child, Value) : FSystem->get_accValue(Child, Value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT Child, BSTR* Text) override
    {
        if (Drawn(Child))
            return TAccessibleBase::get_accDescription(Child, Text);
        const TWinControl* control = SpokenControl(FWindow);
        if (!IsSelf(Child) || !control || control->AccessibleDescription().empty())
            return FSystem->get_accDescription(Child, Text);
        *Text = Bstr(control->AccessibleDescription());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* Focus) override { return FSystem->get_accFocus(Focus); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* Selection) override
    {
        return FSystem->get_accSelection(Selection);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* Left, long* Top, long* Width, long* Height, VARIANT Child) override
    {
        const TWidget* drawn = Drawn(Child);
        if (!drawn)
            return FSystem->accLocation(Left, Top, Width, Height, Child);
        return Location(ScreenRectOf(drawn, 0, 0, drawn->Width(), drawn->Height()), Left, Top, Width, Height);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long Direction, VARIANT Start, VARIANT* End) override
    {
        if (Drawn(Start)) {
            MakeEmpty(End);
            return S_FALSE;
        }
        return FSystem->accNavigate(Direction, Start, End);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long X, long Y, VARIANT* Child) override
    {
        return FSystem->accHitTest(X, Y, Child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT Child) override
    {
        return Drawn(Child) ? DISP_E_MEMBERNOTFOUND : FSystem->accDoDefaultAction(Child);
    }

private:
    long SystemCount() const
    {
        long count = 0;
        FSystem->get_accChildCount(&count);
        return count;
    }
    // The drawn control a child number stands for; none for the window itself and its child windows.
    const TWidget* Drawn(VARIANT Child) const
    {
        if (Child.vt != VT_I4)
            return nullptr;
        const long index = Child.lVal - SystemCount() - 1;
        const std::vector<const TWidget*> drawn = DrawnChildrenOf(FWindow);
        if (index < 0 || index >= static_cast<long>(drawn.size()))
            return nullptr;
        return drawn[static_cast<std::size_t>(index)];
    }
};

} // namespace

LRESULT AnswerClientObject(const TWidget& Host, WPARAM WParam)
{
    if (!Host.Window() || (DrawnChildrenOf(Host.Window()).empty() && !SaysMore(Host.Window())))
        return 0;
    const AccessibilityLibraries* libraries = Libraries();
    if (!libraries || !JoinComOnThisThread(*libraries))
        return 0;
    IAccessible* system = nullptr;
    if (FAILED(
            libraries->CreateStdObject(Host.Window(), OBJID_CLIENT, AccessibleIid, reinterpret_cast<void**>(&system))))
        return 0;
    TOverSystemObject* client = nullptr;
    if (dynamic_cast<const TListBox*>(Host.Control()))
        client = new TListObject(Host.Window(), system);
    else
        client = new TClientObject(Host.Window(), system);
    const LRESULT result = libraries->ResultFromObject(AccessibleIid, WParam, client);
    client->Release();
    return result;
}

} // namespace win32
