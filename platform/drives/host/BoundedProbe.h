#pragma once

#include "platform/drives/host/VolumeProbe.h"

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace drives {

// Runs each probe on a thread of its own and waits a bounded time for it, so a file system that
// does not answer (a lost network server) cannot freeze the caller. A mount whose probe is still
// running counts as unreadable at once: it gets no second thread until the first returns.
class BoundedProbe {
public:
    BoundedProbe(std::shared_ptr<VolumeProbe> probe, std::chrono::milliseconds wait);
    ~BoundedProbe();

    BoundedProbe(const BoundedProbe&) = delete;
    BoundedProbe& operator=(const BoundedProbe&) = delete;

    VolumeProbe& Probe() { return *probe_; }

    // Empty when the probe fails, is still busy with this mount, or does not answer in time.
    std::optional<VolumeFacts> Run(const MountEntry& mount, const std::optional<MountIdentity>& expected,
                                   ProbeDepth depth);

    // The same for many mounts at once, waiting the bounded time for all of them together, so a
    // scan that meets several stuck servers waits once, not once per server.
    std::vector<std::optional<VolumeFacts>> RunAll(const std::vector<MountEntry>& mounts, ProbeDepth depth);

private:
    struct Answer;
    std::shared_ptr<Answer> Start(const MountEntry& mount, const std::optional<MountIdentity>& expected,
                                  ProbeDepth depth);

    struct State;

    std::shared_ptr<VolumeProbe> probe_;
    std::chrono::milliseconds wait_;
    std::shared_ptr<State> state_;
};

} // namespace drives
