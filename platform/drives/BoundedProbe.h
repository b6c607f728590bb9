#pragma once

#include "platform/drives/ProbeClock.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace drives {

// Asks drives that may hang on worker threads and waits a bounded time for each answer, so a file
// system that does not answer (a lost network server, a FUSE daemon that stopped) cannot freeze
// the caller. Each question names its drive by a key (a mount ID, a drive letter's index); what it
// asks and what it answers are the provider's. The workers stay for the next probe, so handing one
// over costs a wake-up, not a new thread; a worker is made only when a queued probe finds no free
// one, which in practice means the others are stuck. A drive whose probe is still queued or running
// counts as unreadable at once: the one worker stuck with it stays blocked, and no other is sent
// after it. No worker exists until the first probe is handed over.
class BoundedProbe {
public:
    explicit BoundedProbe(std::chrono::milliseconds wait, std::shared_ptr<ProbeClock> clock = nullptr);
    ~BoundedProbe();

    BoundedProbe(const BoundedProbe&) = delete;
    BoundedProbe& operator=(const BoundedProbe&) = delete;

    // One question to the drive named by Key. Ask runs on a worker and may block for as long as the
    // drive does, past the wait and past the prober's own life, so it holds its own share of
    // whatever it reads from. An empty answer, or one that throws, means the drive is unreadable.
    // Name is what DRIVEUSAGE_DEBUG's lines call the drive (its mount point); it is read only while
    // Run or RunAll has not returned, so it may view what the caller holds.
    template <class Answer>
    struct Question {
        int Key = 0;
        std::function<std::optional<Answer>()> Ask;
        std::string_view Name = {};
    };

    // Empty when the question fails, its drive is still busy with an earlier one, or it does not
    // answer in time.
    template <class Answer>
    std::optional<Answer> Run(Question<Answer> question)
    {
        std::vector<Question<Answer>> one;
        one.push_back(std::move(question));
        return std::move(RunAll(std::move(one)).front());
    }

    // The same for many drives at once, waiting the bounded time for all of them together, so a
    // scan that meets several stuck servers waits once, not once per server.
    template <class Answer>
    std::vector<std::optional<Answer>> RunAll(std::vector<Question<Answer>> questions)
    {
        std::vector<Task> tasks;
        std::vector<std::shared_ptr<std::optional<Answer>>> slots;
        for (Question<Answer>& question : questions) {
            // The worker writes the answer before it reports it ready, and the caller reads it
            // only once it is: a late answer goes into a slot that nobody reads any more.
            auto slot = std::make_shared<std::optional<Answer>>();
            tasks.push_back(
                Task{question.Key, [slot, ask = std::move(question.Ask)] { *slot = ask(); }, question.Name});
            slots.push_back(std::move(slot));
        }
        const std::vector<bool> answered = RunTasks(std::move(tasks));
        std::vector<std::optional<Answer>> answers;
        for (std::size_t i = 0; i < slots.size(); ++i)
            answers.push_back(answered[i] ? std::move(*slots[i]) : std::nullopt);
        return answers;
    }

    // How the workers stand at one moment. Workers == Starting + Idle + Running while the prober
    // lives; Queued + Running is the number of drives with a probe outstanding.
    struct Counts {
        std::size_t Workers = 0;
        std::size_t Starting = 0; // made, not yet waiting for a probe
        std::size_t Idle = 0;     // waiting for a probe
        std::size_t Running = 0;  // inside a probe, where it may block as long as the drive does
        std::size_t Queued = 0;   // probes no worker has taken yet
    };
    Counts WorkerCounts() const;

private:
    // A question with its answer type taken out: Ask keeps its answer where the caller will look.
    struct Task {
        int Key = 0;
        std::function<void()> Ask;
        std::string_view Name;
    };
    struct Reply;
    struct Job;
    struct Worker;
    struct State;
    struct Slot {
        std::shared_ptr<Worker> Shared;
        std::thread Thread;
    };

    // For each task, whether it answered within the wait.
    std::vector<bool> RunTasks(std::vector<Task> tasks);
    // A worker's life: takes the queued probes one at a time until told to stop.
    static void Serve(const std::shared_ptr<State>& state, const std::shared_ptr<Worker>& worker);
    // Admitting the probes and waiting for their answers are two steps, both with the state locked:
    // a probe is admitted at once or not at all, and only the wait is bounded.
    std::vector<std::shared_ptr<Reply>> Admit(std::vector<Task> tasks);
    void AwaitReplies(std::unique_lock<std::mutex>& lock, const std::vector<std::shared_ptr<Reply>>& replies);
    std::shared_ptr<Reply> Queue(Task task);
    bool AddWorker();
    bool StaffQueuedProbes();
    void Unqueue(const std::shared_ptr<Reply>& reply);

    std::chrono::milliseconds wait_;
    std::shared_ptr<ProbeClock> clock_;
    std::shared_ptr<State> state_;
    std::vector<Slot> workers_; // changed only under the state's lock
};

} // namespace drives
