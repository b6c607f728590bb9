#pragma once

#include "platform/vcl/TComponent.h"
#include "platform/vcl/TObject.h"

#include <chrono>

class TTimer;
struct TNativeDriveWatch;

// Tells when the host's drives may have changed: a file system mounted or unmounted, a volume that
// arrived or left. The host's notices come from the event loop, never from polling, and a burst of
// them (a desktop mounting six partitions at once) raises OnChange once, Delay after the first.
class TDriveWatch : public TComponent {
public:
    static constexpr std::chrono::milliseconds Delay{250};

    explicit TDriveWatch(TComponent* Owner);
    ~TDriveWatch() override;

    TNotifyEvent OnChange;

    // One notice of the host; the backend calls it, and a test may stand in for the host.
    void Noticed();

private:
    void StartNative(); // backend
    void StopNative();  // backend
    void DelayEnded(TObject* Sender);

    TTimer* FDelay;
    TNativeDriveWatch* FNative = nullptr;
};
