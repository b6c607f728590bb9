#pragma once

#include "platform/vcl/Exception.h"
#include "platform/vcl/TFormDescription.h"
#include "platform/vcl/TWinControl.h"

#include <string>

class TApplication;
class TPageControl;

// The keys a form answers wherever its focus is, once the focused control has left them unused:
// Escape, and the chords that turn the pages (Ctrl+Tab and Ctrl+PageDown forward, Ctrl+Shift+Tab
// and Ctrl+PageUp back).
enum class TFormKey { Escape, NextPage, PreviousPage };

// A top-level window built with all its controls from a form description. Left, Top, Width and
// Height are the outer frame where the platform reports one; ClientWidth and ClientHeight the inside.
class TForm : public TWinControl {
public:
    TForm(TComponent* Owner, const TFormDescription& Description); // backend
    ~TForm() override;

    // The control of that name built from the description. A name that was not built, or a control
    // of another kind than T, is a slip in the form's code: it stops the form's construction at once,
    // with an Exception that names the control, instead of a null pointer found at its first use.
    template <class T>
    T* FindComponent(const std::string& Name)
    {
        TComponent* component = ComponentByName(Name);
        if (T* control = dynamic_cast<T*>(component))
            return control;
        throw Exception(component ? "The control " + Name + " of form " + this->Name() + " is of another kind"
                                  : "Form " + this->Name() + " has no control " + Name);
    }

    TNotifyEvent OnCreate;
    TNotifyEvent OnActivate;

    int Left() const override;          // backend
    void SetLeft(int Value) override;   // backend
    int Top() const override;           // backend
    void SetTop(int Value) override;    // backend
    int Width() const override;         // backend
    void SetWidth(int Value) override;  // backend
    int Height() const override;        // backend
    void SetHeight(int Value) override; // backend
    bool Visible() const override;      // backend
    void SetVisible(bool Value) override;
    void SetCaption(const std::string& Value) override; // backend
    void SetColor(TColor Value) override;               // backend

    // Shows the window and makes it the active form (OnActivate when it was not).
    void Show(); // backend
    void Hide(); // backend
    // Shows the window modally, runs a nested event loop until ModalResult is set, hides the window
    // and gives the activation back to the form that had it. Returns the modal result.
    int ShowModal();
    // A modal form: ModalResult becomes mrCancel. Otherwise the window is hidden; for the main form
    // that ends TApplication::Run.
    void Close(); // backend
    int ModalResult() const;
    void SetModalResult(int Value);
    bool Modal() const;

    int ClientWidth() const;         // backend
    void SetClientWidth(int Value);  // backend
    int ClientHeight() const;        // backend
    void SetClientHeight(int Value); // backend
    // The smallest client area the user can size the window to; 0 × 0, the default, sets none. Sizes
    // set by code are kept even where they are smaller.
    void SetMinClientSize(int Width, int Height);
    int MinClientWidth() const;
    int MinClientHeight() const;
    TFormBorderStyle BorderStyle() const;
    TPosition Position() const;
    // True once the form has been activated at least once.
    bool EverActivated() const;

    // A key the focused control left unused: Escape clicks the form's cancel button; a page chord
    // turns the pages of the page control that holds the focus, else of the form's first one, and
    // gives that page control the focus, so that the tab in front is where the keyboard is. False
    // where the form has nothing for the key.
    bool FormKey(TFormKey Key);

private:
    friend class TApplication;
    friend class TFormWidget;
    void BuildControls(const TFormDescription& Description);
    void CloseRequested(bool& Accept);
    // The backend's parts of building: the window's place and size from the description, and the
    // keyboard's way through a container's controls.
    void PlaceAsDescribed(const TFormDescription& Description); // backend
    void ChainTabOrder(TWinControl& Container);                 // backend
    // Hands the minimum client size to the window system, never above the size the code has set.
    void ApplyMinClientSize(); // backend
    // The backend's part of ShowModal: shows the window modally, runs the event loop (FModalLoop while
    // it runs) until ModalResult is set, and hides the window. EndModalLoop tells that loop the
    // result is set; TakeBackActivation activates this form again after a modal form it opened.
    void RunModal();           // backend
    void EndModalLoop();       // backend
    void TakeBackActivation(); // backend

    TFormBorderStyle FBorderStyle = bsSizeable;
    TPosition FPosition = poDesigned;
    int FModalResult = mrNone;
    bool FModal = false;
    bool FEverActivated = false;
    bool FShowAfterCreate = false;
    int FMinClientWidth = 0;
    int FMinClientHeight = 0;
    TNativeEventLoop* FModalLoop = nullptr;
};
