#pragma once

#include "platform/drives/ProbeClock.h"
#include "platform/drives/linux/VolumeProbe.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

namespace drives {

// Asks mounts that may hang on worker threads and waits a bounded time for each answer, so a file
// system that does not answer (a lost network server, a FUSE daemon that stopped) cannot freeze
// the caller. The workers stay for the next probe, so handing one over costs a wake-up, not a new
// thread; a worker is made only when a queued probe finds no free one, which in practice means
// the others are stuck. A mount whose probe is still queued or running counts as unreadable at
// once: the one worker stuck with it stays blocked, and no other is sent after it. No worker
// exists until the first probe is handed over.
class BoundedProbe {
public:
    BoundedProbe(std::shared_ptr<VolumeProbe> probe, std::chrono::milliseconds wait,
                 std::shared_ptr<ProbeClock> clock = nullptr);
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

    // How the workers stand at one moment. Workers == Starting + Idle + Running while the prober
    // lives; Queued + Running is the number of mounts with a probe outstanding.
    struct Counts {
        std::size_t Workers = 0;
        std::size_t Starting = 0; // made, not yet waiting for a probe
        std::size_t Idle = 0;     // waiting for a probe
        std::size_t Running = 0;  // inside a probe, where it may block as long as the file system does
        std::size_t Queued = 0;   // probes no worker has taken yet
    };
    Counts WorkerCounts() const;

private:
    struct Answer;
    struct Job;
    struct Worker;
    struct State;
    struct Slot {
        std::shared_ptr<Worker> Shared;
        std::thread Thread;
    };

    // A worker's life: takes the queued probes one at a time until told to stop.
    static void Serve(const std::shared_ptr<State>& state, const std::shared_ptr<VolumeProbe>& probe,
                      const std::shared_ptr<Worker>& worker);
    // Admitting the probes and waiting for their answers are two steps, both with the state locked:
    // a probe is admitted at once or not at all, and only the wait is bounded.
    std::vector<std::shared_ptr<Answer>> Admit(std::span<const MountEntry> mounts,
                                               const std::optional<MountIdentity>& expected, ProbeDepth depth);
    void AwaitAnswers(std::unique_lock<std::mutex>& lock, const std::vector<std::shared_ptr<Answer>>& answers);
    std::shared_ptr<Answer> Queue(const MountEntry& mount, const std::optional<MountIdentity>& expected,
                                  ProbeDepth depth);
    bool AddWorker();
    bool StaffQueuedProbes();
    void Unqueue(const std::shared_ptr<Answer>& answer);

    std::shared_ptr<VolumeProbe> probe_;
    std::chrono::milliseconds wait_;
    std::shared_ptr<ProbeClock> clock_;
    std::shared_ptr<State> state_;
    std::vector<Slot> workers_; // changed only under the state's lock
};

} // namespace drives
