#pragma once

#include <exception>
#include <functional>
#include <memory>

struct tagMSG;

namespace win32 {

// The thread's message queue as the form library's event loop. Actions handed to PostToEventLoop,
// from any thread, run on the thread that made the loop, one per message, in the order they were
// posted. Only one loop exists at a time; other threads stop posting before it goes.
class TEventLoop {
public:
    TEventLoop();
    // Actions still queued are destroyed without running.
    ~TEventLoop();
    TEventLoop(const TEventLoop&) = delete;
    TEventLoop& operator=(const TEventLoop&) = delete;

    // false when the queue did not take it (the loop is being destroyed, the queue is full).
    bool Post(std::function<void()> Action);
    // Dispatches what is queued now, without waiting for more.
    void ProcessMessages();
    // Dispatches messages, waiting for them, until Quit; answers Quit's code.
    int Run();
    void Quit(int ExitCode);
    // Dispatches messages, waiting for them, until Done holds (asked before each wait) or Quit;
    // answers false on Quit, which stays queued for the loop outside: a modal window's own loop.
    bool RunUntil(const std::function<bool()>& Done);

    // Sees each message before it is translated and dispatched; true when it has handled it, so
    // the window it was meant for never gets it. The keys that move between the controls of a
    // window are the windows' business, not one control's.
    using TMessageFilter = std::function<bool(tagMSG& Message)>;
    void SetMessageFilter(TMessageFilter Filter);

    // An exception that leaves an action must not unwind through the system's frames of the message
    // dispatch: it is caught there and thrown again from ProcessMessages or Run once the dispatch
    // has returned, and the loop can be run again.

    static TEventLoop* Current();

private:
    struct TState;
    std::unique_ptr<TState> F;
};

} // namespace win32
