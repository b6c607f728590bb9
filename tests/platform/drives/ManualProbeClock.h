#pragma once

#include "platform/drives/ProbeClock.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

namespace drives {

// A clock for tests that stands still until Advance is called, so a bounded wait runs out exactly
// when the test says the mount has had its time, and never because the machine was slow.
class ManualProbeClock final : public ProbeClock {
public:
    TimePoint Now() override
    {
        std::lock_guard lock(mutex_);
        return now_;
    }

    void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& woken, TimePoint deadline) override
    {
        const Sleeper sleeper{lock.mutex(), &woken};
        {
            std::lock_guard own(mutex_);
            if (now_ >= deadline)
                return;
            sleepers_.push_back(sleeper);
        }
        // Advance can only take the sleeper's lock once this has let go of it, so its wake-up is
        // never missed.
        woken.wait(lock);
        std::lock_guard own(mutex_);
        sleepers_.erase(std::find(sleepers_.begin(), sleepers_.end(), sleeper));
    }

    // Moves the time on and wakes every waiter to look at it. Call it while the provider whose
    // waits sleep here still exists.
    void Advance(std::chrono::steady_clock::duration by)
    {
        std::vector<Sleeper> sleepers;
        {
            std::lock_guard own(mutex_);
            now_ += by;
            sleepers = sleepers_;
        }
        for (const Sleeper& sleeper : sleepers) {
            std::lock_guard theirs(*sleeper.Mutex);
            sleeper.Woken->notify_all();
        }
    }

private:
    struct Sleeper {
        std::mutex* Mutex;
        std::condition_variable* Woken;
        bool operator==(const Sleeper&) const = default;
    };

    std::mutex mutex_;
    TimePoint now_{};
    std::vector<Sleeper> sleepers_;
};

} // namespace drives
