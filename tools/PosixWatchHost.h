#pragma once

#include "ReportWatch.h"

// A watch on Linux: the monotonic clock, SIGINT and SIGTERM as the request to stop, and standard
// output written with write(2) as each round is made. Only one may exist, since signals are the
// process's.
class PosixWatchHost final : public WatchHost, private WatchClock, private WatchOutput {
public:
    PosixWatchHost() = default;
    ~PosixWatchHost() override;
    PosixWatchHost(const PosixWatchHost&) = delete;
    PosixWatchHost& operator=(const PosixWatchHost&) = delete;

    WatchScreen Begin() override;
    WatchClock& Clock() override { return *this; }
    WatchOutput& Output() override { return *this; }
    int FailureStatus(std::ostream& err) override;

private:
    FillClock::time_point Now() override;
    bool SleepUntil(FillClock::time_point until) override;
    bool StopRequested() override;
    bool Write(std::string_view text) override;

    int FWriteProblem = 0;
};
