#pragma once

#include "tools/ReportWatch.h"

#include <iosfwd>

// A watch on Windows: the monotonic clock, Ctrl+C, Ctrl+Break and the console's closing as the
// request to stop, and the rounds written to standard output as each is made. On a console that
// takes escape sequences each round is drawn in place of the last; the console's mode is put back
// when the host goes. Only one may exist, since the console's handlers are the process's.
class ConsoleWatchHost final : public WatchHost, private WatchClock, private WatchOutput {
public:
    // out: the standard output stream; handle: its HANDLE, as void* so that no header needs <windows.h>.
    ConsoleWatchHost(std::ostream& out, void* handle);
    ~ConsoleWatchHost() override;
    ConsoleWatchHost(const ConsoleWatchHost&) = delete;
    ConsoleWatchHost& operator=(const ConsoleWatchHost&) = delete;

    WatchScreen Begin() override;
    WatchClock& Clock() override { return *this; }
    WatchOutput& Output() override { return *this; }
    int FailureStatus(std::ostream& err) override;

private:
    FillClock::time_point Now() override;
    bool SleepUntil(FillClock::time_point until) override;
    bool StopRequested() override;
    bool Write(std::string_view text) override;

    std::ostream& FOut;
    void* FHandle;
    bool FModeChanged = false;
    unsigned long FSavedMode = 0;
    int FWriteProblem = 0;
};
