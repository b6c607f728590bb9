#include "BoundedProbe.h"

#include <condition_variable>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

namespace drives {

// Shared with the probe threads, which may outlive the provider while a mount hangs.
struct BoundedProbe::State {
    std::mutex Mutex;
    std::condition_variable Done;
    std::set<int> Busy; // mount IDs with a probe thread still running
};

namespace {

struct Answer {
    bool Ready = false;
    std::optional<VolumeFacts> Facts;
};

} // namespace

BoundedProbe::BoundedProbe(std::shared_ptr<VolumeProbe> probe, std::chrono::milliseconds wait)
    : probe_(std::move(probe)), wait_(wait), state_(std::make_shared<State>())
{
}

BoundedProbe::~BoundedProbe() = default;

std::optional<VolumeFacts> BoundedProbe::Run(const MountEntry& mount, const std::optional<MountIdentity>& expected,
                                             ProbeDepth depth)
{
    std::unique_lock lock(state_->Mutex);
    if (state_->Busy.contains(mount.Id))
        return std::nullopt;

    auto answer = std::make_shared<Answer>();
    state_->Busy.insert(mount.Id);
    try {
        std::thread([state = state_, probe = probe_, mount, expected, depth, answer] {
            std::optional<VolumeFacts> facts;
            try {
                facts = probe->Probe(mount, expected, depth);
            } catch (...) {
                // A probe that throws has not read the volume.
            }
            std::lock_guard guard(state->Mutex);
            answer->Facts = std::move(facts);
            answer->Ready = true;
            state->Busy.erase(mount.Id);
            state->Done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        state_->Busy.erase(mount.Id);
        return std::nullopt;
    }

    if (!state_->Done.wait_for(lock, wait_, [&] { return answer->Ready; }))
        return std::nullopt;
    return std::move(answer->Facts);
}

} // namespace drives
