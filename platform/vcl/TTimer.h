#pragma once

#include "platform/vcl/TComponent.h"
#include "platform/vcl/TObject.h"

#include <chrono>
#include <cstdint>
#include <optional>

struct TNativeTimer;

// Raises OnTimer from the event loop every Interval milliseconds while Enabled, each time through
// the exception boundary. An Interval of 0 never fires. Ticks that come due while the loop is busy
// are not made up for: one late tick, then the rhythm goes on from it.
class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* Owner);
    ~TTimer() override;

    bool Enabled() const;
    void SetEnabled(bool Value);
    unsigned Interval() const;
    void SetInterval(unsigned Value); // starts the interval anew

    TNotifyEvent OnTimer;

    // Every timer of the process runs on a clock the program moves itself instead of the system's,
    // from now on or until switched back; a switch starts every running interval anew. For tests,
    // which must never wait on the time of day.
    static void UseManualClock(bool Manual);
    // Moves the manual clock on, raising every tick that comes due on the way in the order of its
    // time, each timer's after the one before. Nothing while the system's clock is in use.
    static void AdvanceClock(std::chrono::milliseconds Elapsed);

private:
    // The native timer follows Enabled and Interval; the backend's part.
    void StartNative(); // backend
    void StopNative();  // backend
    void Restart();
    // One tick, from the native timer or the manual clock.
    void Tick();

    bool FEnabled = true;
    unsigned FInterval = 1000;
    TNativeTimer* FNative = nullptr;
    std::optional<std::int64_t> FManualDue; // on the manual clock, while running there
};
