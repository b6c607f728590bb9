#include "ConsoleWatchHost.h"

#include "tools/StandardOutput.h"

#include "platform/windows/WindowsApi.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ostream>

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

namespace {

std::atomic<bool> StopAsked{false};
// Set by the handler, so that a wait that began just before Ctrl+C ends at once.
HANDLE StopEvent = nullptr;

BOOL WINAPI AskToStop(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
        // A second Ctrl+C ends the program at once, for a round stuck behind a reader that takes
        // nothing.
        if (StopAsked.exchange(true))
            return FALSE;
        if (StopEvent)
            SetEvent(StopEvent);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

ConsoleWatchHost::ConsoleWatchHost(std::ostream& out, void* handle) : FOut(out), FHandle(handle) {}

ConsoleWatchHost::~ConsoleWatchHost()
{
    if (FModeChanged)
        SetConsoleMode(static_cast<HANDLE>(FHandle), FSavedMode);
    SetConsoleCtrlHandler(AskToStop, FALSE);
    if (StopEvent) {
        CloseHandle(StopEvent);
        StopEvent = nullptr;
    }
}

WatchScreen ConsoleWatchHost::Begin()
{
    StopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(AskToStop, TRUE);
    // A console draws in place only once it takes escape sequences (Windows 10 on); an older one,
    // a pipe or a file gets the rounds one after another.
    DWORD mode = 0;
    const HANDLE handle = static_cast<HANDLE>(FHandle);
    if (!GetConsoleMode(handle, &mode))
        return WatchScreen::Appended;
    if (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING)
        return WatchScreen::InPlace;
    if (!SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING))
        return WatchScreen::Appended;
    FSavedMode = mode;
    FModeChanged = true;
    return WatchScreen::InPlace;
}

FillClock::time_point ConsoleWatchHost::Now()
{
    return FillClock::now();
}

bool ConsoleWatchHost::StopRequested()
{
    return StopAsked;
}

bool ConsoleWatchHost::SleepUntil(FillClock::time_point until)
{
    while (!StopRequested()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Now());
        if (left.count() <= 0)
            return true;
        const auto wait = static_cast<DWORD>(std::min<std::int64_t>(left.count(), 60'000));
        if (StopEvent)
            WaitForSingleObject(StopEvent, wait);
        else
            Sleep(wait);
    }
    return false;
}

bool ConsoleWatchHost::Write(std::string_view text)
{
    errno = 0;
    FOut << text << std::flush;
    if (FOut)
        return true;
    FWriteProblem = errno;
    return false;
}

int ConsoleWatchHost::FailureStatus(std::ostream& err)
{
    // A reader that went away (| more, closed) is how a watch into a pipe ends.
    return FWriteProblem == EPIPE ? 0 : WriteFailure(FWriteProblem, err);
}
