#include "PosixWatchHost.h"

#include "StandardOutput.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t StopSignal = 0;
// The handler's byte wakes a wait that began just before the signal came, which a flag alone
// could not.
int WakeRead = -1;
int WakeWrite = -1;

extern "C" void AskToStop(int signal)
{
    const int saved = errno;
    StopSignal = signal;
    if (WakeWrite >= 0) [[maybe_unused]]
        const ssize_t ignored = write(WakeWrite, "", 1);
    errno = saved;
}

void CatchStop(int signal)
{
    struct sigaction action {};
    action.sa_handler = AskToStop;
    sigemptyset(&action.sa_mask);
    // A round being written is finished, not cut; a second Ctrl+C ends the program at once, for a
    // round stuck behind a reader that takes nothing.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(signal, &action, nullptr);
}

// A terminal that understands no cursor movement gets the rounds one after another.
bool TerminalRedraws()
{
    if (isatty(STDOUT_FILENO) != 1)
        return false;
    const char* terminal = std::getenv("TERM");
    return terminal && *terminal && std::string(terminal) != "dumb";
}

} // namespace

PosixWatchHost::~PosixWatchHost()
{
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    for (int* end : {&WakeRead, &WakeWrite}) {
        if (*end >= 0)
            close(*end);
        *end = -1;
    }
}

WatchScreen PosixWatchHost::Begin()
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
        WakeRead = ends[0];
        WakeWrite = ends[1];
    }
    CatchStop(SIGINT);
    CatchStop(SIGTERM);
    // A reader that went away shows as EPIPE on the next write, which ends the watch quietly.
    std::signal(SIGPIPE, SIG_IGN);
    return TerminalRedraws() ? WatchScreen::InPlace : WatchScreen::Appended;
}

FillClock::time_point PosixWatchHost::Now()
{
    return FillClock::now();
}

bool PosixWatchHost::StopRequested()
{
    return StopSignal != 0;
}

bool PosixWatchHost::SleepUntil(FillClock::time_point until)
{
    while (!StopRequested()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Now());
        if (left.count() <= 0)
            return true;
        pollfd wake{.fd = WakeRead, .events = POLLIN, .revents = 0};
        poll(&wake, WakeRead >= 0 ? 1 : 0, static_cast<int>(std::min<std::int64_t>(left.count(), 60'000)));
    }
    return false;
}

bool PosixWatchHost::Write(std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = write(STDOUT_FILENO, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            FWriteProblem = errno;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

int PosixWatchHost::FailureStatus(std::ostream& err)
{
    // A reader that went away (| head) is how a watch into a pipe ends.
    return FWriteProblem == EPIPE ? 0 : WriteFailure(FWriteProblem, err);
}
