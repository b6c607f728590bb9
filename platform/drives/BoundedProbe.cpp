#include "BoundedProbe.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <iterator>
#include <mutex>
#include <set>
#include <system_error>

namespace drives {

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

// Shared with the workers, which may outlive the prober while a mount hangs. One lock guards
// everything here and in every worker. While Stop is false, under the lock:
//   - every worker is exactly one of Starting, Idle or Running;
//   - Busy holds the mount of every queued probe and of every running one, each once, so
//     Busy.size() == Queued.size() + Running;
//   - a worker is added only when NoFreeWorker(), so there are never more workers than there were
//     mounts with a probe outstanding: a stuck mount holds one thread, never more.
struct BoundedProbe::State {
    std::mutex Mutex;
    std::condition_variable Work;
    std::condition_variable Done;
    std::deque<Job> Queued;
    std::set<int> Busy;
    std::size_t Starting = 0; // on a loaded machine a new thread can take a while to get going
    std::size_t Idle = 0;
    std::size_t Running = 0;
    bool Stop = false;

    // Some queued probe has no worker that will take it: the others are stuck or busy.
    bool NoFreeWorker() const { return Queued.size() > Idle + Starting; }
};

BoundedProbe::BoundedProbe(std::shared_ptr<VolumeProbe> probe, std::chrono::milliseconds wait,
                           std::shared_ptr<ProbeClock> clock)
    : probe_(std::move(probe)), wait_(wait), clock_(clock ? std::move(clock) : std::make_shared<SteadyProbeClock>()),
      state_(std::make_shared<State>())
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
        ++state->Running;
        lock.unlock();
        std::optional<VolumeFacts> facts;
        try {
            facts = probe->Probe(job.Mount, job.Expected, job.Depth);
        } catch (...) {
            // A probe that throws has not read the volume.
        }
        lock.lock();
        worker->Running = false;
        --state->Running;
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

// Called with the state locked. Gives every queued probe a worker of its own if none is free, so
// a probe never waits behind a stuck one; without threads to spare, the free ones take them in turn.
// False when there is no worker at all, so nothing queued will ever be taken.
bool BoundedProbe::StaffQueuedProbes()
{
    while (state_->NoFreeWorker()) {
        const bool added = AddWorker();
        if (!added)
            break;
    }
    return !workers_.empty();
}

// Called with the state locked: takes back a probe that no worker will ever take, as no thread
// could be made at all.
void BoundedProbe::Unqueue(const std::shared_ptr<Answer>& answer)
{
    auto& queued = state_->Queued;
    const auto job = std::find_if(queued.begin(), queued.end(), [&](const Job& j) { return j.Reply == answer; });
    if (job == queued.end())
        return;
    state_->Busy.erase(job->Mount.Id);
    queued.erase(job);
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

// Called with the state locked. Queues a probe for every mount that has none outstanding and sees
// that a worker will take it. An answer is null for a mount still busy with an earlier probe, and
// for every mount when not one thread could be made.
std::vector<std::shared_ptr<BoundedProbe::Answer>> BoundedProbe::Admit(std::span<const MountEntry> mounts,
                                                                       const std::optional<MountIdentity>& expected,
                                                                       ProbeDepth depth)
{
    std::vector<std::shared_ptr<Answer>> answers;
    answers.reserve(mounts.size());
    for (const MountEntry& mount : mounts)
        answers.push_back(Queue(mount, expected, depth));
    if (!StaffQueuedProbes()) {
        for (auto& answer : answers) {
            Unqueue(answer);
            answer = nullptr;
        }
    }
    return answers;
}

// Called with the state locked, which the wait lets go of. Returns when every admitted probe has
// answered or the bounded time is up, whichever comes first.
void BoundedProbe::AwaitAnswers(std::unique_lock<std::mutex>& lock, const std::vector<std::shared_ptr<Answer>>& answers)
{
    const auto allAnswered = [&] {
        return std::all_of(answers.begin(), answers.end(), [](const auto& answer) { return !answer || answer->Ready; });
    };
    const auto deadline = clock_->Now() + wait_;
    while (!allAnswered() && clock_->Now() < deadline)
        clock_->WaitUntil(lock, state_->Done, deadline);
}

std::optional<VolumeFacts> BoundedProbe::Run(const MountEntry& mount, const std::optional<MountIdentity>& expected,
                                             ProbeDepth depth)
{
    std::unique_lock lock(state_->Mutex);
    const auto answers = Admit(std::span(&mount, 1), expected, depth);
    AwaitAnswers(lock, answers);
    const auto& answer = answers.front();
    if (!answer || !answer->Ready)
        return std::nullopt;
    return std::move(answer->Facts);
}

std::vector<std::optional<VolumeFacts>> BoundedProbe::RunAll(const std::vector<MountEntry>& mounts, ProbeDepth depth)
{
    std::unique_lock lock(state_->Mutex);
    const auto answers = Admit(mounts, std::nullopt, depth);
    AwaitAnswers(lock, answers);
    std::vector<std::optional<VolumeFacts>> facts;
    for (const auto& answer : answers)
        facts.push_back(answer && answer->Ready ? std::move(answer->Facts) : std::nullopt);
    return facts;
}

BoundedProbe::Counts BoundedProbe::WorkerCounts() const
{
    std::lock_guard lock(state_->Mutex);
    return Counts{workers_.size(), state_->Starting, state_->Idle, state_->Running, state_->Queued.size()};
}

} // namespace drives
