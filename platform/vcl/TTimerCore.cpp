/*
 * Runs timers on the native backend or on a clock the program moves, both ending in Tick. Each
 * timer is in a shared list while it lives, which lets a clock switch restart them all. Restart
 * clears both kinds of schedule before setting one.
 */
#include "platform/vcl/TTimer.h"

#include "platform/vcl/TApplication.h"

#include <algorithm>
#include <vector>

namespace {

// Every timer alive, oldest first: the manual clock raises ticks due at the same moment in this order.
std::vector<TTimer*>& Timers()
{
    static std::vector<TTimer*> timers;
    return timers;
}

bool ManualClock = false;
std::int64_t ManualNow = 0;

} // namespace

TTimer::TTimer(TComponent* Owner) : TComponent(Owner)
{
    Timers().push_back(this);
    Restart();
}

TTimer::~TTimer()
{
    StopNative();
    std::erase(Timers(), this);
}

bool TTimer::Enabled() const
{
    return FEnabled;
}

void TTimer::SetEnabled(bool Value)
{
    // Returning here keeps a running interval from starting over; SetInterval restarts even for an
    // equal value.
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    Restart();
}

unsigned TTimer::Interval() const
{
    return FInterval;
}

void TTimer::SetInterval(unsigned Value)
{
    FInterval = Value;
    Restart();
}

void TTimer::Restart()
{
    StopNative();
    FManualDue.reset();
    if (!FEnabled || FInterval == 0)
        return;
    if (ManualClock)
        FManualDue = ManualNow + FInterval;
    else
        StartNative();
}

void TTimer::Tick()
{
    CallHandler(this, [this] {
        if (OnTimer)
            OnTimer(this);
    });
}

void TTimer::UseManualClock(bool Manual)
{
    ManualClock = Manual;
    for (TTimer* timer : Timers())
        timer->Restart();
}

void TTimer::AdvanceClock(std::chrono::milliseconds Elapsed)
{
    if (!ManualClock)
        return;
    const std::int64_t until = ManualNow + Elapsed.count();
    for (;;) {
        // Looked up afresh after every tick: a handler may start, stop or destroy timers.
        TTimer* next = nullptr;
        for (TTimer* timer : Timers()) {
            // The strict comparison between due times leaves a tie to the older timer.
            if (timer->FManualDue && *timer->FManualDue <= until && (!next || *timer->FManualDue < *next->FManualDue))
                next = timer;
        }
        if (!next)
            break;
        ManualNow = *next->FManualDue;
        // Set before Tick, so that a handler's own change of interval or Enabled stands, and the
        // timer is not touched after it may have been destroyed. From 0, an advance of 250 with
        // interval 100 ticks at 100 and 200.
        next->FManualDue = ManualNow + next->FInterval;
        next->Tick();
    }
    ManualNow = until;
}
