// What TForm does the same on every windowing system: building its controls from the description,
// the bookkeeping of a modal show, the modal result and the close request. The window, its frame and
// its loops are the backend's.
#include "platform/vcl/TForm.h"

#include "platform/vcl/ControlBuilders.h"
#include "platform/vcl/Exception.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TTabSheet.h"

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

TForm::~TForm()
{
    // The base destructor would do this too late: the controls take themselves off their parent's
    // list and may call on the form, so they must go while it is still whole.
    DestroyComponents();
    if (Application)
        Application->FormDestroyed(this);
}

// Works in three passes: create the controls in the order described, put the active pages in
// front, then chain the tab order and lay out. A control whose parent has not been built by its
// turn stops the construction with an Exception.
void TForm::BuildControls(const TFormDescription& Description)
{
    SetName(Description.Name);
    FBorderStyle = Description.BorderStyle;
    FPosition = Description.Position;
    FShowAfterCreate = Description.Visible;
    // Font and colour come before the controls, since a control copies both from its parent when
    // constructed.
    TWinControl::SetFont(ResolveFont(TFont{}, Description.Font));
    SetColor(Description.Color);
    SetCaption(Description.Caption);
    PlaceAsDescribed(Description);

    // The empty name stands for the form. Other entries are added as they are built, so a parent
    // must be listed before its children, and a control that is no TWinControl cannot be one.
    std::map<std::string, TWinControl*> containers{{"", this}};
    std::vector<TWinControl*> inOrder{this};
    for (const TControlDescription& item : Description.Controls) {
        auto parentFound = containers.find(item.Parent);
        if (parentFound == containers.end())
            throw Exception("Control '" + item.Name + "' has no parent '" + item.Parent + "'");
        TControl* control = BuildControl(this, *parentFound->second, item);
        if (auto* winControl = dynamic_cast<TWinControl*>(control)) {
            winControl->SetTabOrder(item.TabOrder);
            containers[item.Name] = winControl;
            inOrder.push_back(winControl);
        }
        if (item.Align != alNone)
            control->SetAlign(item.Align);
    }

    // A sheet is listed after the page control it sits on, so ActivePage can be resolved only once
    // the first pass is over. A name that fits no sheet of this page control is passed over
    // without an error.
    for (const TControlDescription& item : Description.Controls) {
        if (item.Kind != TControlKind::PageControl)
            continue;
        auto* pageControl = dynamic_cast<TPageControl*>(containers[item.Name]);
        auto* page = dynamic_cast<TTabSheet*>(ComponentByName(item.ActivePage));
        if (pageControl && page && page->PageControl() == pageControl)
            pageControl->SetActivePage(page);
    }

    // Follows creation order, which the map sorted by name would lose: an outer container is laid
    // out before those inside it, so they start from its new size.
    for (TWinControl* container : inOrder) {
        ChainTabOrder(*container);
        container->AlignControls();
    }
}

void TForm::SetVisible(bool Value)
{
    if (Value)
        Show();
    else
        Hide();
}

namespace {

// Searches the ownership tree depth first in creation order, testing a component before what it
// owns.
template <class T>
T* FirstOwned(const TComponent* Owner, const std::function<bool(T*)>& Wanted)
{
    for (int i = 0; i < Owner->ComponentCount(); ++i) {
        if (auto* found = dynamic_cast<T*>(Owner->Components(i)); found && Wanted(found))
            return found;
        if (T* found = FirstOwned<T>(Owner->Components(i), Wanted))
            return found;
    }
    return nullptr;
}

// Follows the parent links rather than ownership: the form may own a control that sits deep inside
// another.
bool HoldsFocus(const TWinControl* Control)
{
    if (Control->Focused())
        return true;
    for (int i = 0; i < Control->ControlCount(); ++i)
        if (auto* child = dynamic_cast<const TWinControl*>(Control->Controls(i)); child && HoldsFocus(child))
            return true;
    return false;
}

} // namespace

bool TForm::FormKey(TFormKey Key)
{
    if (Key == TFormKey::Escape) {
        TButton* cancel = FirstOwned<TButton>(this, [](TButton* button) { return button->Cancel(); });
        // Just the first cancel button found counts; while it is not showing, Escape is left
        // unused.
        if (!cancel || !cancel->Showing())
            return false;
        cancel->Click();
        return true;
    }
    // The page control around the focus comes first; failing that, the first one showing with at
    // least one page.
    TPageControl* pages = FirstOwned<TPageControl>(this, [](TPageControl* p) { return HoldsFocus(p); });
    if (!pages)
        pages = FirstOwned<TPageControl>(this, [](TPageControl* p) { return p->Showing() && p->PageCount() > 0; });
    if (!pages)
        return false;
    pages->SelectNextPage(Key == TFormKey::NextPage);
    // Turning the page can hide the control that had the focus, so this is asked again after the
    // turn.
    if (!HoldsFocus(pages))
        pages->SetFocus();
    return true;
}

void TForm::CloseRequested(bool& Accept)
{
    if (FModal) {
        // The modal loop hides the window once it sees the result.
        SetModalResult(mrCancel);
        // Refused so that the window stays until RunModal ends by itself and hides it.
        Accept = false;
        return;
    }
    Accept = true;
    Application->FormHidden(this);
    Application->FormClosed(this);
}

int TForm::ShowModal()
{
    if (!Application || !Application->Initialized())
        throw Exception("The application has not been initialised");
    if (FModal || Visible())
        throw Exception("Cannot make a visible window modal");
    // Read before the modal show, which moves the activation to this form.
    TForm* previous = Application->ActiveForm();
    // Clears the result of an earlier show, which would otherwise pass for this one's.
    FModalResult = mrNone;
    {
        // However the modal show ends, the form is no longer the modal one.
        struct TModalShow {
            explicit TModalShow(TForm* Form) : FForm(Form)
            {
                FForm->FModal = true;
                Application->FModalForms.push_back(FForm);
            }
            TModalShow(const TModalShow&) = delete;
            TModalShow& operator=(const TModalShow&) = delete;
            ~TModalShow()
            {
                // Erased by value, not popped from the end, so the right entry goes even if this
                // form is not the last one listed.
                std::erase(Application->FModalForms, FForm);
                FForm->FModal = false;
            }
            TForm* FForm;
        } modalShow(this);
        // FModal must already be set here: SetModalResult and CloseRequested test it to end the
        // loop instead of hiding the window.
        RunModal();
    }
    // Copied before the activation goes back, so code run by that cannot change what is returned.
    const int result = FModalResult;
    // The form that had the activation before gets it back, as when the user returns to it.
    if (previous && previous != this && previous->Visible())
        previous->TakeBackActivation();
    return result;
}

void TForm::SetModalResult(int Value)
{
    FModalResult = Value;
    // The value is stored in every case, but a loop is ended only if one is running and the result
    // is not mrNone.
    if (FModal && Value != mrNone && FModalLoop)
        EndModalLoop();
}

int TForm::ModalResult() const
{
    return FModalResult;
}

bool TForm::Modal() const
{
    return FModal;
}

void TForm::SetMinClientSize(int Width, int Height)
{
    // Negative sizes become 0, which sets no minimum: (-1, 300) limits the height alone.
    FMinClientWidth = std::max(0, Width);
    FMinClientHeight = std::max(0, Height);
    ApplyMinClientSize();
}

int TForm::MinClientWidth() const
{
    return FMinClientWidth;
}

int TForm::MinClientHeight() const
{
    return FMinClientHeight;
}

TFormBorderStyle TForm::BorderStyle() const
{
    return FBorderStyle;
}

TPosition TForm::Position() const
{
    return FPosition;
}

bool TForm::EverActivated() const
{
    return FEverActivated;
}
