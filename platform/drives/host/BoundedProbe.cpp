#include "BoundedProbe.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>

namespace drives {

// Shared with the workers, which may outlive the provider while a mount hangs. One lock guards
// everything here and in every worker.
struct BoundedProbe::State {
    std::mutex Mutex;
    std::condition_variable Done;
};

struct BoundedProbe::Answer {
    bool Ready = false;
    std::optional<VolumeFacts> Facts;
};

struct BoundedProbe::Worker {
    struct Job {
        MountEntry Mount;
        std::optional<MountIdentity> Expected;
        ProbeDepth Depth;
        std::shared_ptr<Answer> Reply;
    };

    std::condition_variable Wake;
    std::optional<Job> Next;
    bool Running = false; // inside the probe, where it may block for as long as the file system does
    bool Stop = false;

    bool Busy() const { return Next || Running; }
};

void BoundedProbe::Serve(const std::shared_ptr<State>& state, const std::shared_ptr<VolumeProbe>& probe,
                         const std::shared_ptr<Worker>& worker)
{
    std::unique_lock lock(state->Mutex);
    for (;;) {
        worker->Wake.wait(lock, [&] { return worker->Next || worker->Stop; });
        if (worker->Stop)
            return;
        auto job = std::move(*worker->Next);
        worker->Next.reset();
        worker->Running = true;
        lock.unlock();
        std::optional<VolumeFacts> facts;
        try {
            facts = probe->Probe(job.Mount, job.Expected, job.Depth);
        } catch (...) {
            // A probe that throws has not read the volume.
        }
        lock.lock();
        worker->Running = false;
        job.Reply->Facts = std::move(facts);
        job.Reply->Ready = true;
        state->Done.notify_all();
    }
}

BoundedProbe::BoundedProbe(std::shared_ptr<VolumeProbe> probe, std::chrono::milliseconds wait)
    : probe_(std::move(probe)), wait_(wait), state_(std::make_shared<State>())
{
}

BoundedProbe::~BoundedProbe()
{
    KeepWorkersOf({});
}

// Called with the state locked. Null when no thread can be had.
BoundedProbe::Slot* BoundedProbe::WorkerFor(int mountId)
{
    const auto found = workers_.find(mountId);
    if (found != workers_.end())
        return &found->second;
    auto worker = std::make_shared<Worker>();
    try {
        std::thread thread(
            [state = state_, probe = probe_, worker] { Serve(state, probe, worker); });
        return &workers_.emplace(mountId, Slot{std::move(worker), std::move(thread)}).first->second;
    } catch (const std::system_error&) {
        return nullptr;
    }
}

// Called with the state locked. Null when the mount is still busy or has no worker.
std::shared_ptr<BoundedProbe::Answer> BoundedProbe::Start(const MountEntry& mount,
                                                          const std::optional<MountIdentity>& expected,
                                                          ProbeDepth depth)
{
    Slot* slot = WorkerFor(mount.Id);
    if (!slot || slot->Shared->Busy())
        return nullptr;
    auto answer = std::make_shared<Answer>();
    slot->Shared->Next = Worker::Job{mount, expected, depth, answer};
    slot->Shared->Wake.notify_one();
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

// A worker waiting for work is joined. One still inside a probe may be blocked in the kernel by a
// server that never answers, and no signal gets it out, so joining could hang the program at exit:
// it is detached instead. It holds its own share of the state and the probe, finishes the probe
// whenever the kernel lets it, sees that it is to stop and ends; its answer is thrown away.
void BoundedProbe::KeepWorkersOf(const std::set<int>& mountIds)
{
    std::vector<std::thread> idle;
    {
        std::lock_guard lock(state_->Mutex);
        for (auto slot = workers_.begin(); slot != workers_.end();) {
            if (mountIds.contains(slot->first)) {
                ++slot;
                continue;
            }
            Worker& worker = *slot->second.Shared;
            worker.Stop = true;
            worker.Wake.notify_one();
            if (worker.Running)
                slot->second.Thread.detach();
            else
                idle.push_back(std::move(slot->second.Thread));
            slot = workers_.erase(slot);
        }
    }
    for (std::thread& thread : idle)
        thread.join();
}

} // namespace drives
