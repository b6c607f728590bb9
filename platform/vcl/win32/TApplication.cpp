#include "platform/vcl/TApplication.h"

#include "platform/vcl/Backend.h"
#include "platform/vcl/EDisplayUnavailable.h"
#include "platform/vcl/EventBoundary.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/win32/Win32EventLoop.h"
#include "platform/vcl/win32/Win32Fonts.h"
#include "platform/vcl/win32/Win32Handles.h"
#include "platform/vcl/win32/Win32Widget.h"
#include "platform/windows/Utf16.h"

#include <imm.h>

#include <exception>
#include <memory>

namespace {

std::unique_ptr<win32::TEventLoop> TheEventLoop;

}

// Never destroyed: forms may still be alive when main returns, and their windows cannot be taken
// down once the process is on its way out. Finalize releases everything while it is safe.
TApplication* Application = new TApplication(nullptr);

// A Windows desktop is there whenever the program runs; only making a window can tell otherwise.
std::optional<std::string> TApplication::NoDisplayReason()
{
    return std::nullopt;
}

void TApplication::Initialize()
{
    if (TheEventLoop)
        return;
    // Deliberate: the system's input method stays off for the program's windows, since none of the
    // library's controls takes typed text: a letter typed into a list selects the item it begins
    // even where the user's input method was on, and the start does not set the input method up
    // for the first focus (its window, its library and COM: about 9 ms of CPU under Wine). Before
    // the first window, which would otherwise get the input method's window beside it.
    ImmDisableIME(static_cast<DWORD>(-1));
    win32::RegisterWindowClasses();
    try {
        TheEventLoop = std::make_unique<win32::TEventLoop>();
    } catch (const std::exception& e) {
        throw EDisplayUnavailable(std::string("no window can be made here: ") + e.what());
    }
    TheEventLoop->SetMessageFilter([](MSG& message) { return win32::HandleNavigationKey(message); });
    ApplyFonts();
}

// The controls take the faces again, so a change after the windows exist shows at once.
void TApplication::ApplyFonts()
{
    win32::SetFontFaces(FDefaultFontName, FFontSubstitutes);
    for (win32::TWidget* widget : win32::TWidget::All())
        widget->ApplyFont();
}

bool TApplication::Initialized() const
{
    return TheEventLoop != nullptr;
}

void TApplication::Run()
{
    if (!FMainForm || !TheEventLoop)
        return;
    FTerminated = false;
    if (!FMainForm->Visible())
        FMainForm->Show();
    if (FTerminated)
        return;
    FRunLoop = ToNative(TheEventLoop.get());
    for (;;) {
        try {
            TheEventLoop->Run();
            break;
        } catch (...) {
            // An action posted to the loop failed; the loop goes on, as after a failed handler.
            HandleException(nullptr);
        }
    }
    FRunLoop = nullptr;
}

void TApplication::Terminate()
{
    FTerminated = true;
    if (FRunLoop)
        ToWin32(FRunLoop)->Quit(0);
}

void TApplication::ShowErrorBox(const Exception& E)
{
    // Over the window the user is looking at, which it blocks until it is answered.
    HWND owner = FActiveForm && FActiveForm->Visible() ? WindowOf(FActiveForm) : nullptr;
    MessageBoxW(owner, win32::Wide(E.Message()).c_str(), win32::Wide(Title()).c_str(),
                MB_OK | MB_ICONERROR | (owner ? MB_APPLMODAL : MB_TASKMODAL));
}

// The program's name as the user knows it: the executable's file name without its folder and
// without ".exe".
std::string TApplication::Title() const
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t folder = path.find_last_of(L"\\/");
    std::wstring name = folder == std::wstring::npos ? path : path.substr(folder + 1);
    const std::size_t dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos && dot > 0)
        name.resize(dot);
    return windows::Utf8FromUtf16(name);
}

void TApplication::Finalize()
{
    ReleaseForms();
    TheEventLoop.reset();
    win32::ReleaseFonts();
}
