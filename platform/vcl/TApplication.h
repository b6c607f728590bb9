#pragma once

#include "platform/vcl/Exception.h"
#include "platform/vcl/NativeHandles.h"
#include "platform/vcl/TComponent.h"

#include <functional>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TForm;

// The one application object: owns the forms, runs the event loop and shows failures.
class TApplication : public TComponent {
public:
    explicit TApplication(TComponent* Owner);
    ~TApplication() override;

    // Prepares the windowing system: X11 where DISPLAY is set and the user has not chosen a platform,
    // else Wayland; sizes scaled by the desktop's factor made whole. Throws EDisplayUnavailable, with
    // one line that says why and what to do, when no display can be opened; the process goes on, and
    // the caller decides how to end.
    void Initialize();        // backend
    bool Initialized() const; // backend

    // The face that texts take where a control names none, and its height in pixels. Without it the
    // platform's default font stays.
    void SetDefaultFont(const std::string& Name, int PixelHeight);
    // The installed faces to draw with, first found first, where Family is not installed.
    void SetFontSubstitutes(const std::string& Family, const std::vector<std::string>& Substitutes);
    // The largest outer size a window of the program takes, in 96-dpi pixels; before Initialize. A
    // desktop's scale is lowered where that window would not fit the screen's work area at it.
    void SetLargestFormSize(int Width, int Height);

    // Allocates a T, stores it in Reference before its construction, constructs it with this as owner,
    // makes the first one the main form, runs its OnCreate through the exception boundary and shows it
    // when its description marks it visible. A failed construction sets Reference back to nullptr and
    // goes on to the caller.
    template <class T>
    void CreateForm(T*& Reference)
    {
        void* storage = ::operator new(sizeof(T));
        Reference = static_cast<T*>(storage);
        try {
            ::new (storage) T(this);
        } catch (...) {
            ::operator delete(storage);
            Reference = nullptr;
            throw;
        }
        FormCreated(Reference);
    }

    // Shows the main form if it is hidden and dispatches events until the main form is closed.
    void Run();       // backend
    void Terminate(); // backend
    bool Terminated() const;

    // Inside a catch: an Exception goes to ShowException; anything else as an Exception with no text.
    void HandleException(TObject* Sender);
    // The standard error box: modal, critical icon, OK button, titled Title().
    void ShowException(const Exception& E);

    // Replaces the error box, so tests can observe it without blocking; an empty function restores it.
    using TExceptionPresenter = std::function<void(const std::string& Title, const std::string& Message)>;
    void SetExceptionPresenter(TExceptionPresenter Presenter);

    // The executable's base name.
    std::string Title() const; // backend
    TForm* MainForm() const;
    TForm* ActiveForm() const;
    // The innermost form shown with ShowModal, or nullptr.
    TForm* ModalForm() const;

    // Destroys every form and forgets the main form (used between test cases).
    void ReleaseForms();
    // Destroys the forms and the windowing system; for the end of the entry function. Without it they
    // last until the process ends.
    void Finalize(); // backend

    // Why no window can be shown here (no DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM), if so.
    static std::optional<std::string> NoDisplayReason(); // backend

private:
    friend class TForm;
    void FormCreated(TForm* Form);
    // The form becomes the active one; OnActivate when it was not already.
    void ActivateForm(TForm* Form);
    void FormClosed(TForm* Form);
    // A hidden form is no longer the active one; the next show activates it again.
    void FormHidden(TForm* Form);
    void FormDestroyed(TForm* Form);
    // The windowing system's own error box, once the windowing system is there.
    void ShowErrorBox(const Exception& E); // backend
    // Hands the fonts stated so far to the windowing system, once it is there.
    void ApplyFonts(); // backend

    std::vector<TForm*> FModalForms;
    TForm* FMainForm = nullptr;
    TForm* FActiveForm = nullptr;
    bool FTerminated = false;
    TExceptionPresenter FPresenter;
    std::string FDefaultFontName;
    int FDefaultFontHeight = 0;
    std::vector<std::pair<std::string, std::vector<std::string>>> FFontSubstitutes;
    int FLargestFormWidth = 0;
    int FLargestFormHeight = 0;
    TNativeEventLoop* FRunLoop = nullptr;
};

extern TApplication* Application;

// Calls a handler so that nothing it throws leaves: what escapes goes to Application->HandleException.
void CallHandler(TObject* Sender, const std::function<void()>& Handler) noexcept;
