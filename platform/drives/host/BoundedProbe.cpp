#include "BoundedProbe.h"

#include <algorithm>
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

struct BoundedProbe::Answer {
    bool Ready = false;
    std::optional<VolumeFacts> Facts;
};

BoundedProbe::BoundedProbe(std::shared_ptr<VolumeProbe> probe, std::chrono::milliseconds wait)
    : probe_(std::move(probe)), wait_(wait), state_(std::make_shared<State>())
{
}

BoundedProbe::~BoundedProbe() = default;

// Called with the state locked. Null when the mount is still busy or no thread can be had.
std::shared_ptr<BoundedProbe::Answer> BoundedProbe::Start(const MountEntry& mount,
                                                          const std::optional<MountIdentity>& expected,
                                                          ProbeDepth depth)
{
    if (state_->Busy.contains(mount.Id))
        return nullptr;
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
        return nullptr;
    }
    return answer;
}

std::optional<VolumeFacts> BoundedProbe::Run(const MountEntry& mount, const std::optional<MountIdentity>& expected,
                                             ProbeDepth depth)
{
    std::unique_lock lock(state_->Mutex);
    const auto answer = Start(mount, expected, depth);
    if (!answer || !state_->Done.wait_for(lock, wait_, [&] { return answer->Ready; }))
        return std::nullopt;
    return std::move(answer->Facts);
}

std::vector<std::optional<VolumeFacts>> BoundedProbe::RunAll(const std::vector<MountEntry>& mounts, ProbeDepth depth)
{
    std::unique_lock lock(state_->Mutex);
    std::vector<std::shared_ptr<Answer>> answers;
    for (const MountEntry& mount : mounts)
        answers.push_back(Start(mount, std::nullopt, depth));
    state_->Done.wait_for(lock, wait_, [&] {
        return std::all_of(answers.begin(), answers.end(), [](const auto& answer) { return !answer || answer->Ready; });
    });
    std::vector<std::optional<VolumeFacts>> facts;
    for (const auto& answer : answers)
        facts.push_back(answer && answer->Ready ? std::move(answer->Facts) : std::nullopt);
    return facts;
}

} // namespace drives
