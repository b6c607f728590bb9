#include "platform/drives/BoundedProbe.h"
#include "tests/platform/drives/ManualProbeClock.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace drives {
namespace {

// Drives that answer at once, or hang until released, and count the questions each was asked.
// Held by the questions, so they outlive a prober that left them stuck.
class Drives {
public:
    std::optional<std::string> Ask(int key)
    {
        std::unique_lock lock(mutex_);
        ++calls_[key];
        ++inside_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return !stuck_.contains(key); });
        --inside_;
        changed_.notify_all();
        if (key < 0)
            return std::nullopt;
        return "drive " + std::to_string(key);
    }

    void Hang(int key)
    {
        std::lock_guard lock(mutex_);
        stuck_.insert(key);
    }

    void Release(int key)
    {
        std::lock_guard lock(mutex_);
        stuck_.erase(key);
        changed_.notify_all();
    }

    // Returns once count questions are inside Ask at the same time.
    void WaitUntilInside(int count)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return inside_ == count; });
    }

    int Calls(int key)
    {
        std::lock_guard lock(mutex_);
        return calls_[key];
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<int> stuck_;
    std::map<int, int> calls_;
    int inside_ = 0;
};

using Question = BoundedProbe::Question<std::string>;

class BoundedProbeTest : public ::testing::Test {
protected:
    Question Ask(int key)
    {
        return {key, [drives = drives_, key] { return drives->Ask(key); }};
    }

    // Runs call on a thread of its own and lets the wait run out once stuck questions are inside
    // the drives: by then every healthy one has answered, however slow the machine.
    template <class Call>
    auto RunOutTheWait(int stuck, Call call)
    {
        auto result = std::async(std::launch::async, call);
        drives_->WaitUntilInside(stuck);
        while (bounded_->WorkerCounts().Queued != 0 || bounded_->WorkerCounts().Running != std::size_t(stuck))
            std::this_thread::yield();
        clock_->Advance(Wait);
        return result.get();
    }

    static constexpr std::chrono::milliseconds Wait{2000};
    std::shared_ptr<Drives> drives_ = std::make_shared<Drives>();
    std::shared_ptr<ManualProbeClock> clock_ = std::make_shared<ManualProbeClock>();
    std::unique_ptr<BoundedProbe> bounded_ = std::make_unique<BoundedProbe>(Wait, clock_);
};

TEST_F(BoundedProbeTest, AnswersWhatTheQuestionAnswersAndNothingForAFailureOrAThrow)
{
    struct Case {
        const char* Name;
        std::function<std::optional<std::string>()> Ask;
        std::optional<std::string> Answer;
    };
    const Case cases[] = {
        {"answers", [] { return std::optional<std::string>("DATA"); }, "DATA"},
        {"fails", [] { return std::optional<std::string>(); }, std::nullopt},
        {"throws", []() -> std::optional<std::string> { throw std::runtime_error("gone"); }, std::nullopt},
    };
    EXPECT_EQ(bounded_->WorkerCounts().Workers, 0u) << "no worker before the first question";
    for (const Case& c : cases)
        EXPECT_EQ(bounded_->Run(Question{1, c.Ask}), c.Answer) << c.Name;
    // One question after another: the worker of the first takes the others.
    EXPECT_EQ(bounded_->WorkerCounts().Workers, 1u);
}

TEST_F(BoundedProbeTest, AStuckDriveIsUnreadableAndNotAskedAgainWhileStuck)
{
    drives_->Hang(7);
    EXPECT_EQ(RunOutTheWait(1, [&] { return bounded_->Run(Ask(7)); }), std::nullopt);
    // Still stuck: empty at once, with no second question and no second thread after it.
    EXPECT_EQ(bounded_->Run(Ask(7)), std::nullopt);
    EXPECT_EQ(drives_->Calls(7), 1);
    // Another drive answers as ever, on a worker of its own beside the stuck one.
    EXPECT_EQ(bounded_->Run(Ask(3)), "drive 3");
    EXPECT_EQ(bounded_->Run(Ask(3)), "drive 3");
    EXPECT_EQ(bounded_->WorkerCounts().Workers, 2u);

    // Once it answers, the late answer is thrown away and the next question asks the drive anew.
    drives_->Release(7);
    drives_->WaitUntilInside(0);
    while (bounded_->WorkerCounts().Running != 0)
        std::this_thread::yield();
    EXPECT_EQ(bounded_->Run(Ask(7)), "drive 7");
    EXPECT_EQ(drives_->Calls(7), 2);
}

TEST_F(BoundedProbeTest, SeveralStuckDrivesCostOneWaitTogether)
{
    drives_->Hang(4);
    drives_->Hang(5);
    std::vector<Question> questions{Ask(4), Ask(2), Ask(5), Ask(-1)};
    const auto answers = RunOutTheWait(2, [&] { return bounded_->RunAll(std::move(questions)); });
    const std::vector<std::optional<std::string>> expected{std::nullopt, "drive 2", std::nullopt, std::nullopt};
    EXPECT_EQ(answers, expected);
    // A worker for each drive, made at once, so none waits behind a stuck one.
    EXPECT_EQ(bounded_->WorkerCounts().Workers, 4u);
    drives_->Release(4);
    drives_->Release(5);
}

TEST_F(BoundedProbeTest, GoingAwayDoesNotWaitForAStuckDrive)
{
    drives_->Hang(9);
    EXPECT_EQ(RunOutTheWait(1, [&] { return bounded_->Run(Ask(9)); }), std::nullopt);
    // Joining the stuck worker would block until the drive is released, which happens only once
    // the prober is gone; the test would then hang until ctest's timeout fails it.
    auto gone = std::async(std::launch::async, [&] { bounded_.reset(); });
    gone.get();
    // The question still holds what it reads from, and ends whenever the drive lets it.
    drives_->Release(9);
    drives_->WaitUntilInside(0);
    EXPECT_EQ(drives_->Calls(9), 1);
}

} // namespace
} // namespace drives
