#include "BoundedProbe.h"

#include "DebugLog.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <system_error>

namespace drives {

struct BoundedProbe::Reply {
    bool Ready = false;
};

struct BoundedProbe::Job {
    Task Question;
    std::shared_ptr<Reply> Done;
};

struct BoundedProbe::Worker {
    bool Running = false; // inside the probe, where it may block for as long as the drive does
};

// Shared with the workers, which may outlive the prober while a mount hangs. One lock guards
// everything here and in every worker. While Stop is false, under the lock:
//   - every worker is exactly one of Starting, Idle or Running;
//   - Busy holds the key of every queued probe and of every running one, each once, so
//     Busy.size() == Queued.size() + Running;
//   - a worker is added only when NoFreeWorker(), so there are never more workers than there were
//     drives with a probe outstanding: a stuck drive holds one thread, never more.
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

BoundedProbe::BoundedProbe(std::chrono::milliseconds wait, std::shared_ptr<ProbeClock> clock)
    : wait_(wait),
      clock_(clock ? std::move(clock) : std::make_shared<SteadyProbeClock>()),
      state_(std::make_shared<State>())
{
}

// An idle worker is joined. One still inside a probe may be blocked in the kernel by a server that
// never answers, and no signal gets it out, so joining could hang the program at exit: it is
// detached instead. It holds its own share of the state and its question, finishes the probe whenever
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

void BoundedProbe::Serve(const std::shared_ptr<State>& state, const std::shared_ptr<Worker>& worker)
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
        try {
            job.Question.Ask();
        } catch (...) {
            // A probe that throws has not read the drive: its answer stays empty.
            DebugLog([&] {
                return "probe of drive " + std::to_string(job.Question.Key) + " failed: " + CurrentExceptionText();
            });
        }
        lock.lock();
        worker->Running = false;
        --state->Running;
        state->Busy.erase(job.Question.Key);
        job.Done->Ready = true;
        state->Done.notify_all();
    }
}

// Called with the state locked.
bool BoundedProbe::AddWorker()
{
    auto worker = std::make_shared<Worker>();
    try {
        std::thread thread([state = state_, worker] { Serve(state, worker); });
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
void BoundedProbe::Unqueue(const std::shared_ptr<Reply>& reply)
{
    auto& queued = state_->Queued;
    const auto job = std::find_if(queued.begin(), queued.end(), [&](const Job& j) { return j.Done == reply; });
    if (job == queued.end())
        return;
    state_->Busy.erase(job->Question.Key);
    queued.erase(job);
}

// Called with the state locked. Null when the drive is still busy.
std::shared_ptr<BoundedProbe::Reply> BoundedProbe::Queue(Task task)
{
    if (!state_->Busy.insert(task.Key).second)
        return nullptr;
    auto reply = std::make_shared<Reply>();
    state_->Queued.push_back(Job{std::move(task), reply});
    state_->Work.notify_one();
    return reply;
}

// Called with the state locked. Queues a probe for every drive that has none outstanding and sees
// that a worker will take it. A reply is null for a drive still busy with an earlier probe, and
// for every drive when not one thread could be made.
std::vector<std::shared_ptr<BoundedProbe::Reply>> BoundedProbe::Admit(std::vector<Task> tasks)
{
    std::vector<std::shared_ptr<Reply>> replies;
    replies.reserve(tasks.size());
    for (Task& task : tasks)
        replies.push_back(Queue(std::move(task)));
    if (!StaffQueuedProbes()) {
        for (auto& reply : replies) {
            Unqueue(reply);
            reply = nullptr;
        }
    }
    return replies;
}

// Called with the state locked, which the wait lets go of. Returns when every admitted probe has
// answered or the bounded time is up, whichever comes first.
void BoundedProbe::AwaitReplies(std::unique_lock<std::mutex>& lock, const std::vector<std::shared_ptr<Reply>>& replies)
{
    const auto allAnswered = [&] {
        return std::all_of(replies.begin(), replies.end(), [](const auto& reply) { return !reply || reply->Ready; });
    };
    const auto deadline = clock_->Now() + wait_;
    while (!allAnswered() && clock_->Now() < deadline)
        clock_->WaitUntil(lock, state_->Done, deadline);
}

std::vector<bool> BoundedProbe::RunTasks(std::vector<Task> tasks)
{
    // Kept for the debug lines only, which name the drives whose wait ran out.
    std::vector<std::pair<int, std::string_view>> names;
    if (DebugLogSink()) {
        for (const Task& task : tasks)
            names.emplace_back(task.Key, task.Name);
    }
    std::unique_lock lock(state_->Mutex);
    const auto replies = Admit(std::move(tasks));
    AwaitReplies(lock, replies);
    std::vector<bool> answered;
    answered.reserve(replies.size());
    for (const auto& reply : replies)
        answered.push_back(reply && reply->Ready);
    lock.unlock();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (answered[i])
            continue;
        DebugLog([&] {
            const auto& [key, name] = names[i];
            const std::string drive = name.empty() ? "drive " + std::to_string(key) : std::string(name);
            return replies[i] ? "bounded wait ran out after " + std::to_string(wait_.count()) + " ms: " + drive
                              : "not asked, an earlier probe of it is still out (or no thread could be made): " + drive;
        });
    }
    return answered;
}

BoundedProbe::Counts BoundedProbe::WorkerCounts() const
{
    std::lock_guard lock(state_->Mutex);
    return Counts{workers_.size(), state_->Starting, state_->Idle, state_->Running, state_->Queued.size()};
}

} // namespace drives
