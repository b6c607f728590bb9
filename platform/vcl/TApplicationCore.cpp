// What TApplication does the same on every windowing system: the forms' bookkeeping, the activation
// and the exception boundary. The event loop, the fonts and the error box are the backend's.
#include "platform/vcl/TApplication.h"

#include "platform/vcl/EventBoundary.h"
#include "platform/vcl/TForm.h"

#include <cstdio>
#include <exception>

TApplication::TApplication(TComponent* Owner) : TComponent(Owner) {}

TApplication::~TApplication()
{
    // Done in the body, before the members are destroyed, so a FormDestroyed call made meanwhile
    // still finds FModalForms alive.
    DestroyComponents();
}

void TApplication::SetLargestFormSize(int Width, int Height)
{
    FLargestFormWidth = Width;
    FLargestFormHeight = Height;
}

void TApplication::SetDefaultFont(const std::string& Name, int PixelHeight)
{
    FDefaultFontName = Name;
    FDefaultFontHeight = PixelHeight;
    ApplyFonts();
}

void TApplication::SetFontSubstitutes(const std::string& Family, const std::vector<std::string>& Substitutes)
{
    // Dropping the earlier entry first keeps at most one list per family, the latest; a family set
    // again moves to the end.
    std::erase_if(FFontSubstitutes, [&](const auto& entry) { return entry.first == Family; });
    FFontSubstitutes.emplace_back(Family, Substitutes);
    ApplyFonts();
}

void TApplication::FormCreated(TForm* Form)
{
    // Once the main form is destroyed or ReleaseForms has run, the next form created takes the
    // role.
    if (!FMainForm)
        FMainForm = Form;
    // An OnCreate that throws is dealt with inside CallHandler, so the form is still shown
    // afterwards if its flag asks for it.
    CallHandler(Form, [Form] {
        if (Form->OnCreate)
            Form->OnCreate(Form);
    });
    if (Form->FShowAfterCreate)
        Form->Show();
}

bool TApplication::Terminated() const
{
    return FTerminated;
}

void TApplication::HandleException(TObject*)
{
    // Outside a catch there is no current exception, and the call does nothing.
    std::exception_ptr failure = std::current_exception();
    if (!failure)
        return;
    try {
        std::rethrow_exception(failure);
    } catch (const Exception& e) {
        ShowException(e);
    } catch (...) {
        ShowException(Exception(""));
    }
}

// Before the windowing system is there (or after it), the failure still reaches the user.
void TApplication::ShowException(const Exception& E)
{
    // Asked before Initialized(), so a presenter receives failures even without a windowing
    // system.
    if (FPresenter) {
        FPresenter(Title(), E.Message());
        return;
    }
    if (!Initialized()) {
        std::fprintf(stderr, "%s: %s\n", Title().c_str(), E.Message().c_str());
        return;
    }
    ShowErrorBox(E);
}

void TApplication::SetExceptionPresenter(TExceptionPresenter Presenter)
{
    FPresenter = std::move(Presenter);
}

TForm* TApplication::MainForm() const
{
    return FMainForm;
}

TForm* TApplication::ActiveForm() const
{
    return FActiveForm;
}

TForm* TApplication::ModalForm() const
{
    return FModalForms.empty() ? nullptr : FModalForms.back();
}

void TApplication::ReleaseForms()
{
    // The forms go first and the fields are reset after, so nothing their destruction changes here
    // survives; clearing FTerminated gives the next forms a fresh start.
    DestroyComponents();
    FMainForm = nullptr;
    FActiveForm = nullptr;
    FModalForms.clear();
    FTerminated = false;
}

void TApplication::ActivateForm(TForm* Form)
{
    if (Form == FActiveForm)
        return;
    // Set before the handler runs: if OnActivate activates the same form again, the check above
    // returns and the handler is not re-entered.
    FActiveForm = Form;
    Form->FEverActivated = true;
    CallHandler(Form, [Form] {
        if (Form->OnActivate)
            Form->OnActivate(Form);
    });
}

void TApplication::FormClosed(TForm* Form)
{
    // Closing any other form leaves the program running.
    if (Form == FMainForm)
        Terminate();
}

void TApplication::FormHidden(TForm* Form)
{
    if (FActiveForm == Form)
        FActiveForm = nullptr;
}

void TApplication::FormDestroyed(TForm* Form)
{
    // These are plain pointers that would dangle once the form is gone.
    if (FMainForm == Form)
        FMainForm = nullptr;
    if (FActiveForm == Form)
        FActiveForm = nullptr;
    std::erase(FModalForms, Form);
}
