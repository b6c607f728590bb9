/*
 * Checks how a series of free-space readings becomes a fill rate and a time to full, and how both
 * are worded. Each list of readings, with made-up times, goes in order into a history of its own,
 * whose estimate is compared with the expected one. The wording test builds its estimates by hand,
 * without a history.
 */
#include "report/FillRate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

constexpr std::uint64_t Terabyte = 1'000'000'000'000;
constexpr std::uint64_t Megabyte = 1'000'000;

struct Reading {
    double Second;
    std::uint64_t Free;
    std::uint64_t Total = Terabyte;
    std::uint32_t Serial = 0x1234;
    bool Readable = true;
};

struct EstimateCase {
    const char* Name;
    std::vector<Reading> Readings;
    // Positive while free space falls, negative while it grows: 12 MB gained in 6 s is expected as
    // -2e6.
    std::optional<double> Rate; // bytes a second; none when no rate may be told
};

std::optional<FillEstimate> EstimateAfter(const std::vector<Reading>& readings)
{
    FillHistory history;
    const FillClock::time_point start{};
    for (const Reading& r : readings) {
        const auto at =
            start + std::chrono::duration_cast<FillClock::duration>(std::chrono::duration<double>(r.Second));
        // The order differs from that of Reading: readability comes before the byte counts.
        history.Add({at, r.Readable, r.Free, r.Total, r.Serial});
    }
    return history.Estimate();
}

// Free space falling by step bytes every 2 s, from `from`, for count readings starting at second t0.
std::vector<Reading> Falling(double t0, std::uint64_t from, std::uint64_t step, int count)
{
    // The subtraction is unsigned, so from must be at least step * (count - 1). Falling(0, g, 20
    // MB, 6) ends at second 10 with g - 100 MB.
    std::vector<Reading> readings;
    for (int i = 0; i < count; ++i)
        readings.push_back({t0 + 2.0 * i, from - step * static_cast<std::uint64_t>(i)});
    return readings;
}

std::vector<Reading> Join(std::vector<Reading> a, const std::vector<Reading>& b)
{
    // Nothing is sorted, so b has to start later than a ends.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(FillRateTest, RateIsToldOnlyForASteadyTrendAboveTheFloor)
{
    const std::uint64_t g = 5000 * Megabyte;
    // Three readings over 4 s can make a trend, over 2 s they cannot. The floor depends on the
    // drive's size: 0.9e6 bytes a second is dropped on a terabyte, 65536 is told on 8 MiB. After a
    // restart earlier readings no longer count: two new ones give no rate, a third after the jump
    // back gives 40 MB over 4 s, 10e6. The faster pace, 50e6, is 500 MB from second 20 to 30;
    // reaching back to 18 would give about 43e6.
    const EstimateCase cases[] = {
        {"steady fill", Falling(0, g, 20 * Megabyte, 6), 10e6},
        {"two readings are not a trend", Falling(0, g, 20 * Megabyte, 2), std::nullopt},
        {"three readings over 2 s are too short",
         {{0, g}, {1, g - Megabyte * 10}, {2, g - Megabyte * 20}},
         std::nullopt},
        {"bursty fill with still readings between",
         {{0, g},
          {2, g},
          {4, g - 40 * Megabyte},
          {6, g - 40 * Megabyte},
          {8, g - 80 * Megabyte},
          {10, g - 80 * Megabyte}},
         8e6},
        {"space being freed", {{0, g}, {2, g + 4 * Megabyte}, {4, g + 8 * Megabyte}, {6, g + 12 * Megabyte}}, -2e6},
        {"noise either way below the floor",
         {{0, g}, {2, g - 100'000}, {4, g + 50'000}, {6, g - 200'000}, {8, g - 150'000}, {10, g - 300'000}},
         std::nullopt},
        {"a steady trickle under 1 MB/s on a large drive", Falling(0, g, 1'800'000, 8), std::nullopt},
        {"a steady trickle on a 8 MiB drive is above its floor",
         {{0, 6 << 20, 8 << 20}, {2, (6 << 20) - 131072, 8 << 20}, {4, (6 << 20) - 262144, 8 << 20}},
         65536.0},
        {"nothing changes", {{0, g}, {2, g}, {4, g}, {6, g}}, std::nullopt},
        {"one file written at once, then nothing",
         {{0, g}, {2, g - 200 * Megabyte}, {4, g - 200 * Megabyte}, {6, g - 200 * Megabyte}},
         std::nullopt},
        {"one file deleted at once, then nothing",
         {{0, g}, {2, g}, {4, g + 200 * Megabyte}, {6, g + 200 * Megabyte}},
         std::nullopt},
        {"a jump back ends the trend",
         {{0, g}, {2, g - 20 * Megabyte}, {4, g - 40 * Megabyte}, {6, g + 100 * Megabyte}, {8, g + 80 * Megabyte}},
         std::nullopt},
        {"a new trend after the jump back",
         {{0, g},
          {2, g - 20 * Megabyte},
          {4, g - 40 * Megabyte},
          {6, g + 100 * Megabyte},
          {8, g + 80 * Megabyte},
          {10, g + 60 * Megabyte}},
         10e6},
        {"a faster pace is followed within the rate window",
         Join(Falling(0, g, 20 * Megabyte, 10), Falling(20, g - 200 * Megabyte, 100 * Megabyte, 6)), 50e6},
        {"another medium under the name starts again",
         Join(Falling(0, g, 20 * Megabyte, 5),
              {{10, g - 100 * Megabyte, Terabyte, 0x9999}, {12, g - 120 * Megabyte, Terabyte, 0x9999}}),
         std::nullopt},
        {"another size under the name starts again",
         Join(Falling(0, g, 20 * Megabyte, 5),
              {{10, g - 100 * Megabyte, 2 * Terabyte}, {12, g - 120 * Megabyte, 2 * Terabyte}}),
         std::nullopt},
        {"an unreadable reading starts again",
         Join(Falling(0, g, 20 * Megabyte, 5),
              {{10, 0, 0, 0, false}, {12, g - 120 * Megabyte}, {14, g - 140 * Megabyte}}),
         std::nullopt},
        {"the last reading unreadable", Join(Falling(0, g, 20 * Megabyte, 5), {{10, 0, 0, 0, false}}), std::nullopt},
        {"a long gap (a suspended machine) starts again",
         Join(Falling(0, g, 20 * Megabyte, 5), {{60, g - 300 * Megabyte}, {62, g - 320 * Megabyte}}), std::nullopt},
        {"after the gap, enough readings make a trend again",
         Join(Falling(0, g, 20 * Megabyte, 5), Falling(60, g - 300 * Megabyte, 2 * Megabyte, 3)), 1e6},
    };
    for (const EstimateCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::optional<FillEstimate> estimate = EstimateAfter(c.Readings);
        // Both sides must agree before either is dereferenced below. A failed ASSERT leaves the
        // whole test, so later cases do not run.
        ASSERT_EQ(estimate.has_value(), c.Rate.has_value());
        if (!estimate)
            continue;
        // fabs keeps the tolerance positive for a negative rate.
        EXPECT_NEAR(estimate->BytesPerSecond, *c.Rate, 1e-6 * std::fabs(*c.Rate));
        const double lastFree = static_cast<double>(c.Readings.back().Free);
        if (*c.Rate > 0) {
            // The time counts from the last reading: the steady fill ends with 4.9e9 bytes free,
            // which at 10e6 a second lasts 490 s.
            ASSERT_TRUE(estimate->SecondsToFull);
            EXPECT_NEAR(*estimate->SecondsToFull, lastFree / *c.Rate, 1e-6);
        } else {
            EXPECT_FALSE(estimate->SecondsToFull);
        }
    }
}

TEST(FillRateTest, HistoryKeepsNoMoreThanAMinute)
{
    // Two hours of steady readings: the estimate still comes from the latest ones, and the pace
    // change at the end is told as it is.
    FillHistory history;
    std::uint64_t free = 900'000 * Megabyte;
    FillClock::time_point at{};
    for (int i = 0; i < 3600; ++i, at += std::chrono::seconds(2), free -= 2 * Megabyte)
        history.Add({at, true, free, Terabyte, 1});
    // The first of these six readings still ends a slow step, so they span five fast ones: 40 MB
    // in 10 s, 4e6. One reading further back would give 42 MB in 12 s, 3.5e6, far outside the
    // tolerance.
    for (int i = 0; i < 6; ++i, at += std::chrono::seconds(2), free -= 8 * Megabyte)
        history.Add({at, true, free, Terabyte, 1});
    const auto estimate = history.Estimate();
    ASSERT_TRUE(estimate);
    EXPECT_NEAR(estimate->BytesPerSecond, 4e6, 1.0);
}

TEST(FillRateTest, WordsForTheRateAndTheTimeToFull)
{
    // 59.2 s already reads as 1 minute and 59.5 minutes as 1 hour, but 47.4 hours stays in hours.
    // A time of 0.2 s reads as 1 second, not 0, and 1e30 s stops at a billion days. A negative
    // rate is worded as growth, without its sign or a time.
    const struct {
        FillEstimate Estimate;
        const char* Text;
    } cases[] = {
        {{104857600, 780}, "毎秒 99,73MB 減少中・約 13 分で満杯"},
        {{-1048576000, std::nullopt}, "毎秒 1,000GB 増加中"},
        {{1048576, 0.2}, "毎秒 0,997MB 減少中・約 1 秒で満杯"},
        {{1048576, 59.2}, "毎秒 0,997MB 減少中・約 1 分で満杯"},
        {{1048576, 59.5 * 60}, "毎秒 0,997MB 減少中・約 1 時間で満杯"},
        {{1048576, 3 * 3600 + 100}, "毎秒 0,997MB 減少中・約 3 時間で満杯"},
        {{1048576, 47.4 * 3600}, "毎秒 0,997MB 減少中・約 47 時間で満杯"},
        {{1048576, 5 * 86400}, "毎秒 0,997MB 減少中・約 5 日で満杯"},
        {{1024, 1e30}, "毎秒 1KB 減少中・約 1000000000 日で満杯"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FillRateText(c.Estimate), c.Text);
}
