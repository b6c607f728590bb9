#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace drives {

// The time in which a bounded wait for a probe runs out. The provider uses the steady clock; tests
// put in one that moves only when they say so, so that no answer is ever lost to a slow machine.
class ProbeClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~ProbeClock() = default;

    virtual TimePoint Now() = 0;

    // Called and returning with lock held. Returns when woken is notified (or spuriously), or once
    // deadline has passed on this clock; the caller checks again what it waits for.
    virtual void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& woken, TimePoint deadline) = 0;
};

class SteadyProbeClock final : public ProbeClock {
public:
    TimePoint Now() override { return std::chrono::steady_clock::now(); }

    void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& woken, TimePoint deadline) override
    {
        woken.wait_until(lock, deadline);
    }
};

} // namespace drives
