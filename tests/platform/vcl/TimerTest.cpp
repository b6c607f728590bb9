/*
 * Tests timers, and the drive watch that follows the same clock, by moving a manual clock forward
 * instead of waiting, so that tick counts and their order are exact. AdvanceClock runs the ticks
 * that fall due, and the handlers set by Timer note their names in Ticks. One case goes back to
 * the system's clock to see ticks arrive through the event loop.
 */
#include "VclTestSupport.h"

#include "platform/vcl/Exception.h"
#include "platform/vcl/TDriveWatch.h"
#include "platform/vcl/TTimer.h"

#include <chrono>
#include <memory>

namespace {

using namespace std::chrono_literals;

// Timers owned by a component of the test's own, on the manual clock unless a case says otherwise.
class Timers : public VclTest {
protected:
    void SetUp() override
    {
        VclTest::SetUp();
        TTimer::UseManualClock(true);
    }

    // The timers go first, while the clock they were made on is still in use. The clock setting is
    // static and would otherwise stay manual for later cases.
    void TearDown() override
    {
        Owner.reset();
        TTimer::UseManualClock(false);
        VclTest::TearDown();
    }

    // A timer that writes its name into Ticks at each tick.
    TTimer* Timer(const std::string& name, unsigned interval, bool enabled = true)
    {
        // Owner deletes it, so the returned pointer is valid until TearDown.
        auto* timer = new TTimer(Owner.get());
        timer->SetEnabled(enabled);
        timer->SetInterval(interval);
        timer->OnTimer = [this, name, timer](TObject* sender) {
            EXPECT_EQ(sender, timer);
            Ticks.push_back(name);
        };
        return timer;
    }

    std::unique_ptr<TComponent> Owner = std::make_unique<TComponent>(nullptr);
    std::vector<std::string> Ticks;
};

TEST_F(Timers, StartEnabledEverySecondAsTheClassLibrarysDo)
{
    TTimer timer(Owner.get());
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 1000u);
}

TEST_F(Timers, TickEveryIntervalWhileEnabledInTheOrderOfTheirTimes)
{
    Timer("two", 2000);
    Timer("three", 3000);
    Timer("off", 1000, false);
    Timer("never", 0);
    TTimer::AdvanceClock(1999ms);
    EXPECT_TRUE(Ticks.empty());
    // The timer two is due at 2000, 4000 and 6000, three at 3000 and 6000; never is enabled, but
    // an interval of 0 gives no ticks.
    TTimer::AdvanceClock(4001ms); // to 6000: both due then, the older first
    EXPECT_EQ(Ticks, (std::vector<std::string>{"two", "three", "two", "two", "three"}));
}

TEST_F(Timers, EnablingOrANewIntervalStartsTheIntervalAnew)
{
    TTimer* timer = Timer("t", 2000);
    TTimer::AdvanceClock(1500ms);
    // Even an unchanged value starts the count again: the tick moves from 2000 to 3500, and the
    // next advance reaches just 3000.
    timer->SetInterval(2000);
    TTimer::AdvanceClock(1500ms);
    EXPECT_TRUE(Ticks.empty());
    timer->SetEnabled(false);
    TTimer::AdvanceClock(5000ms);
    EXPECT_TRUE(Ticks.empty());
    timer->SetEnabled(true);
    TTimer::AdvanceClock(1999ms);
    EXPECT_TRUE(Ticks.empty());
    TTimer::AdvanceClock(1ms);
    EXPECT_EQ(Ticks.size(), 1u);
}

TEST_F(Timers, AHandlerMayStopItsTimerAndAFailureIsShownAndTheTimerGoesOn)
{
    TTimer* once = Timer("once", 100);
    once->OnTimer = [this](TObject* sender) {
        Ticks.push_back("once");
        static_cast<TTimer*>(sender)->SetEnabled(false);
    };
    TTimer* failing = Timer("failing", 300);
    failing->OnTimer = [](TObject*) { throw Exception("the tick failed"); };
    TTimer::AdvanceClock(1000ms);
    EXPECT_EQ(Ticks, std::vector<std::string>{"once"});
    // Due at 300, 600 and 900: an exception stops neither the timer nor AdvanceClock, and each one
    // reaches the presenter.
    ASSERT_EQ(Shown.size(), 3u);
    EXPECT_EQ(Shown[0].second, "the tick failed");
}

TEST_F(Timers, TickFromTheEventLoopOnTheSystemsClock)
{
    TTimer::UseManualClock(false);
    TTimer* timer = Timer("t", 1);
    ASSERT_TRUE(RunUntil([&] { return Ticks.size() >= 3; }));
    timer->SetEnabled(false);
    // Read after the stop, since more than three ticks may have come by then.
    const std::size_t stopped = Ticks.size();
    formdriver::Settle();
    EXPECT_EQ(Ticks.size(), stopped);
}

TEST_F(Timers, AWatchRaisesOneChangeForABurstOfNoticesAfterItsDelay)
{
    TDriveWatch watch(Owner.get());
    int changes = 0;
    watch.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &watch);
        ++changes;
    };
    for (int i = 0; i < 6; ++i) {
        watch.Noticed();
        TTimer::AdvanceClock(20ms);
    }
    EXPECT_EQ(changes, 0);
    // The six notices took 6 x 20 = 120 ms, so this completes one Delay counted from the first of
    // them, not from the last.
    TTimer::AdvanceClock(TDriveWatch::Delay - 120ms);
    EXPECT_EQ(changes, 1);
    TTimer::AdvanceClock(10s);
    EXPECT_EQ(changes, 1);
    // A stream of notices is followed at the pace of the delay, not put off for as long as it lasts.
    for (int i = 0; i < 50; ++i) {
        watch.Noticed();
        TTimer::AdvanceClock(TDriveWatch::Delay / 5);
    }
    // Fifty steps of a fifth of the Delay make ten Delays with one change each, plus the one from
    // the burst above.
    EXPECT_EQ(changes, 11);
}

} // namespace
