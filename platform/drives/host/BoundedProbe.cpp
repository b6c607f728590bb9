#include "BoundedProbe.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <iterator>
#include <mutex>
#include <set>
#include <system_error>

namespace drives {

namespace {

// How long a scan waits without any answer before it takes a queued probe to be stuck behind a
// hanging one and adds a worker. Healthy probes answer in microseconds; a slow machine only makes
// one more worker than needed.
constexpr std::chrono::milliseconds StallBeforeNewWorker{10};

} // namespace

struct BoundedProbe::Answer {
    bool Ready = false;
    std::optional<VolumeFacts> Facts;
};

struct BoundedProbe::Job {
    MountEntry Mount;
    std::optional<MountIdentity> Expected;
    ProbeDepth Depth;
    std::shared_ptr<Answer> Reply;
};

struct BoundedProbe::Worker {
    bool Running = false; // inside the probe, where it may block for as long as the file system does
};

// Shared with the workers, which may outlive the provider while a mount hangs. One lock guards
// everything here and in every worker.
struct BoundedProbe::State {
    std::mutex Mutex;
    std::condition_variable Work;
    std::condition_variable Done;
    std::deque<Job> Queued;
    std::set<int> Busy; // mount IDs with a probe queued or running
    std::size_t Idle = 0;     // waiting for a probe
    std::size_t Starting = 0; // made, but not yet waiting: on a loaded machine that can take a while
    bool Stop = false;
};

BoundedProbe::BoundedProbe(std::shared_ptr<VolumeProbe> probe, std::chrono::milliseconds wait)
    : probe_(std::move(probe)), wait_(wait), state_(std::make_shared<State>())
{
}

// An idle worker is joined. One still inside a probe may be blocked in the kernel by a server that
// never answers, and no signal gets it out, so joining could hang the program at exit: it is
// detached instead. It holds its own share of the state and the probe, finishes the probe whenever
// the kernel lets it, sees that it is to stop and ends; its answer is thrown away.
BoundedProbe::~BoundedProbe()
{
    std::vector<std::thread> idle;
    {
        std::lock_guard lock(state_->Mutex);
        state_->Stop = true;
        state_->Work.notify_all();
        for (Slot& slot : workers_) {
            if (slot.Shared->Running)
                slot.Thread.detach();
            else
                idle.push_back(std::move(slot.Thread));
        }
        workers_.clear();
    }
    for (std::thread& thread : idle)
        thread.join();
}

void BoundedProbe::Serve(const std::shared_ptr<State>& state, const std::shared_ptr<VolumeProbe>& probe,
                         const std::shared_ptr<Worker>& worker)
{
    std::unique_lock lock(state->Mutex);
    --state->Starting;
    for (;;) {
        ++state->Idle;
        state->Work.wait(lock, [&] { return state->Stop || !state->Queued.empty(); });
        --state->Idle;
        if (state->Stop)
            return;
        Job job = std::move(state->Queued.front());
        state->Queued.pop_front();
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
        state->Busy.erase(job.Mount.Id);
        job.Reply->Facts = std::move(facts);
        job.Reply->Ready = true;
        state->Done.notify_all();
    }
}

// Called with the state locked.
bool BoundedProbe::AddWorker()
{
    auto worker = std::make_shared<Worker>();
    try {
        std::thread thread([state = state_, probe = probe_, worker] { Serve(state, probe, worker); });
        workers_.push_back(Slot{std::move(worker), std::move(thread)});
        ++state_->Starting;
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

// Called with the state locked. Null when the mount is still busy.
std::shared_ptr<BoundedProbe::Answer> BoundedProbe::Queue(const MountEntry& mount,
                                                          const std::optional<MountIdentity>& expected,
                                                          ProbeDepth depth)
{
    if (!state_->Busy.insert(mount.Id).second)
        return nullptr;
    auto answer = std::make_shared<Answer>();
    state_->Queued.push_back(Job{mount, expected, depth, answer});
    state_->Work.notify_one();
    return answer;
}

std::optional<VolumeFacts> BoundedProbe::Run(const MountEntry& mount, const std::optional<MountIdentity>& expected,
                                             ProbeDepth depth)
{
    std::unique_lock lock(state_->Mutex);
    const auto answer = Queue(mount, expected, depth);
    // More probes than idle workers: the others are stuck, or a scan left probes queued behind them.
    if (state_->Queued.size() > state_->Idle + state_->Starting && !AddWorker() && answer &&
        state_->Idle + state_->Starting == 0) {
        state_->Queued.pop_back();
        state_->Busy.erase(mount.Id);
        return std::nullopt;
    }
    if (!answer || !state_->Done.wait_for(lock, wait_, [&] { return answer->Ready; }))
        return std::nullopt;
    return std::move(answer->Facts);
}

std::vector<std::optional<VolumeFacts>> BoundedProbe::RunAll(const std::vector<MountEntry>& mounts, ProbeDepth depth)
{
    std::unique_lock lock(state_->Mutex);
    std::vector<std::shared_ptr<Answer>> answers;
    for (const MountEntry& mount : mounts)
        answers.push_back(Queue(mount, std::nullopt, depth));
    const auto answered = [&] {
        return std::count_if(answers.begin(), answers.end(), [](const auto& answer) { return !answer || answer->Ready; });
    };
    const auto deadline = std::chrono::steady_clock::now() + wait_;
    // One worker takes the probes in turn; another is added only while the queue stands still.
    if (!state_->Queued.empty() && state_->Idle + state_->Starting == 0)
        AddWorker();
    for (auto before = answered(); before < std::ssize(answers);) {
        const auto until = std::min(deadline, std::chrono::steady_clock::now() + StallBeforeNewWorker);
        state_->Done.wait_until(lock, until, [&] { return answered() == std::ssize(answers); });
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        const auto now = answered();
        if (now == before && !state_->Queued.empty() && state_->Idle + state_->Starting == 0)
            AddWorker();
        before = now;
    }
    std::vector<std::optional<VolumeFacts>> facts;
    for (const auto& answer : answers)
        facts.push_back(answer && answer->Ready ? std::move(answer->Facts) : std::nullopt);
    return facts;
}

} // namespace drives
