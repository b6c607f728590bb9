#pragma once

#include "platform/drives/host/VolumeProbe.h"

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace drives {

// Asks each mount on a worker thread of its own and waits a bounded time for the answer, so a file
// system that does not answer (a lost network server) cannot freeze the caller. A mount's worker
// lives as long as the mount is asked, so handing it a probe costs a wake-up, not a new thread. A
// mount whose probe is still running counts as unreadable at once: its one worker stays blocked,
// and no other thread is sent after it.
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

    // Ends the workers of every mount not in mountIds, once they are no longer needed.
    void KeepWorkersOf(const std::set<int>& mountIds);

private:
    struct Answer;
    struct Worker;
    struct State;
    struct Slot {
        std::shared_ptr<Worker> Shared;
        std::thread Thread;
    };

    // A worker's life: takes one probe at a time until told to stop.
    static void Serve(const std::shared_ptr<State>& state, const std::shared_ptr<VolumeProbe>& probe,
                      const std::shared_ptr<Worker>& worker);
    std::shared_ptr<Answer> Start(const MountEntry& mount, const std::optional<MountIdentity>& expected,
                                  ProbeDepth depth);
    Slot* WorkerFor(int mountId);

    std::shared_ptr<VolumeProbe> probe_;
    std::chrono::milliseconds wait_;
    std::shared_ptr<State> state_;
    std::map<int, Slot> workers_; // by mount ID; touched only by the owner's thread, under the state's lock
};

} // namespace drives
