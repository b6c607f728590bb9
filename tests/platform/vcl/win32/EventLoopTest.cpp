/*
 * Checks the Win32 event loop with real loops on the test's own thread. Actions go in through the
 * loop's Post or the free PostToEventLoop and run only while ProcessMessages or Run takes them
 * out. PostToEventLoop answers false while no loop exists, so each test keeps its loop local and
 * leaves none behind for the next.
 */
#include "platform/vcl/Backend.h"
#include "platform/vcl/win32/Win32EventLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(Win32EventLoop, PostedActionsRunInOrderOnTheLoopsThreadOnlyWhenMessagesAreProcessed)
{
    EXPECT_FALSE(PostToEventLoop([] {})) << "no loop yet";
    win32::TEventLoop loop;
    std::vector<std::string> ran;
    std::thread::id ranOn;
    ASSERT_TRUE(PostToEventLoop([&] { ran.push_back("first"); }));
    std::thread other([&] {
        PostToEventLoop([&] {
            ran.push_back("from another thread");
            ranOn = std::this_thread::get_id();
        });
    });
    // Joining before the queue is processed fixes the order of the two posts and lets the test
    // read ran without a lock.
    other.join();
    EXPECT_TRUE(ran.empty());
    loop.ProcessMessages();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "from another thread"}));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(Win32EventLoop, RunDispatchesUntilQuitAndAnswersItsCode)
{
    win32::TEventLoop loop;
    int steps = 0;
    // Each action posts the next, so Run must wait for messages rather than stop at an empty queue.
    std::function<void()> step = [&] {
        // Calls one and two post again; the third finds 3 < 3 false and quits with 7.
        if (++steps < 3)
            loop.Post(step);
        else
            loop.Quit(7);
    };
    loop.Post(step);
    EXPECT_EQ(loop.Run(), 7);
    EXPECT_EQ(steps, 3);
}

TEST(Win32EventLoop, AnExceptionFromAnActionReachesTheCallerAndTheLoopGoesOn)
{
    win32::TEventLoop loop;
    bool later = false;
    loop.Post([] { throw std::runtime_error("broken handler"); });
    loop.Post([&] { later = true; });
    EXPECT_THROW(loop.ProcessMessages(), std::runtime_error);
    // Whether the second action already ran in the throwing call is left open; it must have run by
    // the end of this one.
    loop.ProcessMessages();
    EXPECT_TRUE(later);

    loop.Post([] { throw std::runtime_error("broken handler"); });
    EXPECT_THROW(loop.Run(), std::runtime_error);
}

TEST(Win32EventLoop, ActionsStillQueuedWhenTheLoopGoesAreDestroyedWithoutRunning)
{
    auto resource = std::make_shared<int>(0);
    bool ran = false;
    {
        win32::TEventLoop loop;
        loop.Post([resource, &ran] { ran = true; });
        // The queued action holds the second reference, so the fall from 2 to 1 below shows that
        // the action itself was destroyed.
        EXPECT_EQ(resource.use_count(), 2);
    }
    EXPECT_FALSE(ran);
    EXPECT_EQ(resource.use_count(), 1);
    EXPECT_FALSE(PostToEventLoop([] {}));
    // A new loop on the same thread starts with an empty queue.
    win32::TEventLoop again;
    again.ProcessMessages();
    EXPECT_FALSE(ran);
}

} // namespace
