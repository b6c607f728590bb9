/*
 * Runs functions posted from other code on the loop's own thread, by sending each as a heap
 * pointer in a private message to a message-only window. The window procedure takes the pointer
 * back, calls the function and stores what it throws. Run, RunUntil and ProcessMessages share one
 * Dispatch, which asks the filter first and rethrows a stored exception once the system's frames
 * are gone. An atomic pointer to the one loop lets PostToEventLoop find it.
 */
#include "platform/vcl/win32/Win32EventLoop.h"

#include "platform/vcl/Backend.h"
#include "platform/windows/LastError.h"
#include "platform/windows/WindowsApi.h"

#include <atomic>
#include <stdexcept>
#include <utility>

namespace win32 {

namespace {

// Its LParam owns a TAction, so each message taken from the queue must end in one delete: in
// Procedure or in the destructor's drain.
constexpr UINT RunAction = WM_APP + 1;
const wchar_t* const WindowClass = L"driveusage.EventLoop";

std::atomic<TEventLoop*> CurrentLoop{nullptr};

using TAction = std::function<void()>;

} // namespace

struct TEventLoop::TState {
    HWND Window = nullptr;
    std::exception_ptr Failure;
    TMessageFilter Filter;

    void Dispatch(MSG& Message)
    {
        if (Filter && Filter(Message))
            return;
        TranslateMessage(&Message);
        DispatchMessageW(&Message);
        // With a nested RunUntil inside an action, the inner Dispatch throws through that action,
        // the outer Procedure stores the exception again and the outer Dispatch throws it on.
        RethrowFailure();
    }

    static LRESULT CALLBACK Procedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
    {
        if (Message != RunAction)
            return DefWindowProcW(Window, Message, WParam, LParam);
        std::unique_ptr<TAction> action(reinterpret_cast<TAction*>(LParam));
        auto* state = reinterpret_cast<TState*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
        try {
            (*action)();
        } catch (...) {
            // The first failure is kept: a system loop, such as a message box's, can run several
            // actions before Dispatch returns.
            if (state && !state->Failure)
                state->Failure = std::current_exception();
        }
        return 0;
    }

    void RethrowFailure()
    {
        if (Failure)
            std::rethrow_exception(std::exchange(Failure, nullptr));
    }
};

TEventLoop::TEventLoop() : F(std::make_unique<TState>())
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &TState::Procedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = WindowClass;
    // Registered once per process; a second loop finds the class there.
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw std::runtime_error("the event loop's window class cannot be registered: " + windows::LastErrorText());
    // A message-only window: it receives posted messages and is never shown.
    F->Window = CreateWindowExW(0, WindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    if (!F->Window)
        throw std::runtime_error("the event loop's window cannot be made: " + windows::LastErrorText());
    SetWindowLongPtrW(F->Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(F.get()));
    TEventLoop* none = nullptr;
    if (!CurrentLoop.compare_exchange_strong(none, this)) {
        // No destructor runs after a constructor throws, so the window is destroyed here.
        DestroyWindow(F->Window);
        throw std::logic_error("an event loop exists already");
    }
}

TEventLoop::~TEventLoop()
{
    CurrentLoop.store(nullptr);
    // The system drops a destroyed window's messages without a word: the actions they carry are
    // taken out first so they are destroyed, not leaked.
    MSG message;
    while (PeekMessageW(&message, F->Window, RunAction, RunAction, PM_REMOVE))
        delete reinterpret_cast<TAction*>(message.lParam);
    DestroyWindow(F->Window);
}

bool TEventLoop::Post(std::function<void()> Action)
{
    auto action = std::make_unique<TAction>(std::move(Action));
    if (!PostMessageW(F->Window, RunAction, 0, reinterpret_cast<LPARAM>(action.get())))
        return false;
    // The loop's thread may have run and deleted the action by now, so the pointer is only let go,
    // never read.
    action.release();
    return true;
}

void TEventLoop::ProcessMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Left for Run, which is the one that ends on it.
            PostQuitMessage(static_cast<int>(message.wParam));
            // Going on would peek the reposted quit again and again.
            break;
        }
        F->Dispatch(message);
    }
}

int TEventLoop::Run()
{
    MSG message;
    for (;;) {
        // Three outcomes, not a plain true or false: 0 is WM_QUIT, -1 a failure, anything else a
        // message.
        BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0)
            return static_cast<int>(message.wParam);
        if (got == -1)
            throw std::runtime_error("the message queue cannot be read");
        F->Dispatch(message);
    }
}

bool TEventLoop::RunUntil(const std::function<bool()>& Done)
{
    MSG message;
    // Done is asked again only after a message, so a change made on another thread needs a post to
    // wake the wait.
    while (!Done()) {
        BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        if (got == -1)
            throw std::runtime_error("the message queue cannot be read");
        F->Dispatch(message);
    }
    return true;
}

void TEventLoop::Dispatch(MSG& Message)
{
    F->Dispatch(Message);
}

void TEventLoop::SetMessageFilter(TMessageFilter Filter)
{
    F->Filter = std::move(Filter);
}

void TEventLoop::Quit(int ExitCode)
{
    // Reaches the calling thread's queue, so it must be called on the loop's thread.
    PostQuitMessage(ExitCode);
}

TEventLoop* TEventLoop::Current()
{
    return CurrentLoop.load();
}

} // namespace win32

// On false, whether there is no loop or the queue refused it, Action is destroyed without running.
bool PostToEventLoop(std::function<void()> Action)
{
    win32::TEventLoop* loop = win32::TEventLoop::Current();
    return loop && loop->Post(std::move(Action));
}
