/*
 * Feeds one alarm a series of readings of a drive and checks which of them raise a notice and what
 * it says. ReadingOf turns a short table row into the alarm's own reading, and Told collects the
 * indexes that were told. The alarm remembers earlier readings, so their order matters and each
 * series gets a new alarm. Time comes only from the readings, so ten minutes pass without waiting.
 */
#include "ui/LowSpaceAlarm.h"

#include "report/SizeUnitText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t GB = 1024ull * 1024 * 1024;
constexpr std::uint64_t MB = 1024ull * 1024;
// Any fixed point would do, since the cases depend on the time between readings.
const FillClock::time_point Start{};

// One reading: the free bytes of a drive of total bytes, the seconds since the start, and the time
// to full when the drive has an estimate.
struct Reading {
    std::chrono::seconds At;
    std::uint64_t Free;
    // An empty pair of braces in a row means no estimate; it is there to reach the fields after
    // it.
    std::optional<double> SecondsToFull = std::nullopt;
    bool ReadOnly = false;
    bool Readable = true;
    // With 100 GB, 5 % is 5 GB and 1 % is 1 GB, so rows that leave the total out meet the 1 GB
    // limit and the 1 % limit at the same point.
    std::uint64_t Total = 100 * GB;
};

TLowSpaceReading ReadingOf(const Reading& r)
{
    TLowSpaceReading reading{.At = Start + r.At,
                             .Readable = r.Readable,
                             .ReadOnly = r.ReadOnly,
                             .FreeBytes = r.Free,
                             .TotalBytes = r.Total,
                             .Estimate = std::nullopt};
    // The rate is the same made-up value for every estimate, as only the time to full decides
    // about a notice. Without a time the reading carries no estimate at all, not one of zero
    // seconds.
    if (r.SecondsToFull)
        reading.Estimate = FillEstimate{.BytesPerSecond = 1.0 * MB, .SecondsToFull = r.SecondsToFull};
    return reading;
}

// The indexes of the readings that raise a notice.
std::vector<int> Told(const std::vector<Reading>& readings)
{
    // One alarm takes the whole series, since a crossing exists only in comparison with the
    // reading before it.
    TLowSpaceAlarm alarm;
    std::vector<int> told;
    for (int i = 0; i < static_cast<int>(readings.size()); ++i)
        if (alarm.Add("E:", ReadingOf(readings[static_cast<std::size_t>(i)])))
            told.push_back(i);
    return told;
}

// The first reading is only a base, as is the first after an unreadable one or after a change of
// the total: a drive found low there stays quiet. The ten minutes run from the notice that was
// told. After one at 2 s, the crossing at 62 s is quiet and does not restart them, 601 s is still
// inside, and 602 s, exactly 600 s later, is told again. A drive that is read-only raises nothing,
// even with one second left.
TEST(LowSpaceAlarmTest, ANoticeComesOnlyForACrossingSeenWhileRunningAtMostOncePerReasonInTenMinutes)
{
    const struct {
        const char* Case;
        std::vector<Reading> Readings;
        // Indexes count from 0, and an empty list means that the whole series stays quiet.
        std::vector<int> Told;
    } cases[] = {
        {"above everything", {{0s, 50 * GB}, {2s, 40 * GB}}, {}},
        // 5 % of 100 GB is 5 GB: below it, but above 1 GB, is not low yet.
        {"below 5 % but above 1 GB", {{0s, 50 * GB}, {2s, 2 * GB}}, {}},
        {"below 5 % and 1 GB", {{0s, 50 * GB}, {2s, 1 * GB - 1}}, {1}},
        {"exactly 1 GB is not below it", {{0s, 50 * GB}, {2s, 1 * GB}}, {}},
        // On a 10 GB drive 5 % is 512 MB: the smaller of the two decides.
        {"small drive: 5 % decides",
         {{0s, 5 * GB, {}, false, true, 10 * GB},
          {2s, 600 * MB, {}, false, true, 10 * GB},
          {4s, 500 * MB, {}, false, true, 10 * GB}},
         {2}},
        // On a 10 GB drive 1 % is 102 MB: low first, then very low, each told.
        {"low, then below 1 %: two reasons, two notices",
         {{0s, 5 * GB, {}, false, true, 10 * GB},
          {2s, 400 * MB, {}, false, true, 10 * GB},
          {4s, 200 * MB, {}, false, true, 10 * GB},
          {6s, 50 * MB, {}, false, true, 10 * GB},
          {8s, 40 * MB, {}, false, true, 10 * GB}},
         {1, 3}},
        // On a 100 GB drive 1 % is 1 GB: both lines at once.
        {"both at once are one notice", {{0s, 50 * GB}, {2s, 100 * MB}, {4s, 50 * MB}}, {1}},
        {"already low at start", {{0s, 500 * MB}, {2s, 400 * MB}, {4s, 300 * MB}}, {}},
        {"already low at start, once above, then low again", {{0s, 500 * MB}, {2s, 2 * GB}, {4s, 500 * MB}}, {2}},
        {"back and forth within ten minutes: once",
         {{0s, 2 * GB}, {2s, 500 * MB}, {60s, 2 * GB}, {62s, 500 * MB}, {601s, 2 * GB}, {602s, 500 * MB}},
         {1, 5}},
        {"back and forth just inside ten minutes",
         {{0s, 2 * GB}, {2s, 500 * MB}, {600s, 2 * GB}, {601s, 500 * MB}},
         {1}},
        {"time to full under ten minutes", {{0s, 50 * GB}, {2s, 49 * GB, 900.0}, {4s, 48 * GB, 599.0}}, {2}},
        {"an estimate that appears under ten minutes",
         {{0s, 50 * GB}, {2s, 49 * GB}, {4s, 48 * GB, 300.0}, {6s, 47 * GB, 200.0}},
         {2}},
        {"ten minutes to full is not under it", {{0s, 50 * GB}, {2s, 49 * GB, 600.0}}, {}},
        {"read-only: never", {{0s, 50 * GB, {}, true}, {2s, 0, {}, true}, {4s, 0, 1.0, true}}, {}},
        {"read-only, always 0 free", {{0s, 0, {}, true}, {2s, 0, {}, true}}, {}},
        {"unreadable readings start over",
         {{0s, 50 * GB}, {2s, 0, {}, false, false}, {4s, 500 * MB}, {6s, 400 * MB}},
         {}},
        {"another volume under the name starts over",
         {{0s, 50 * GB}, {2s, 500 * MB, {}, false, true, 50 * GB}, {4s, 400 * MB, {}, false, true, 50 * GB}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        EXPECT_EQ(Told(c.Readings), c.Told);
    }
}

TEST(LowSpaceAlarmTest, TheNoticeNamesTheDriveAndTellsItsFreeSpaceShareAndRateWhenKnown)
{
    TLowSpaceAlarm alarm;
    // A wholly free drive as the base, so that the next reading is a crossing. Its result is not
    // looked at.
    alarm.Add("E:", ReadingOf({0s, 8 * MB, {}, false, true, 8 * MB}));
    // Below 5 % (409.6 KB) with no estimate yet.
    std::optional<TLowSpaceNotice> notice = alarm.Add("E:", ReadingOf({2s, 300 * 1024, {}, false, true, 8 * MB}));
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->Title, "ドライブ E: の空き領域が残りわずかです");
    // 300 KB of 8192 KB is 3.66 %, shown as 3. With no estimate the body ends after the share.
    EXPECT_EQ(notice->Body, "空き領域 " + SizeUnitText(300.0 * 1024) + " (3%)");
    // Below 1 % (83.9 KB), the rate known.
    TLowSpaceReading reading = ReadingOf({4s, 80 * 1024, {}, false, true, 8 * MB});
    // The numbers fit together: 80 KB at 256 KB a second last 0.3125 seconds. The reading is both
    // below 1 % and under ten minutes, and still gives one notice.
    reading.Estimate = FillEstimate{.BytesPerSecond = 256.0 * 1024, .SecondsToFull = 0.3125};
    // The name changes while the alarm stays the same. A first reading would be a quiet base, so
    // the notice shows that the state belongs to the alarm and the name serves the text.
    notice = alarm.Add("F:", reading);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->Title, "ドライブ F: の空き領域が残りわずかです");
    EXPECT_EQ(notice->Body, "空き領域 " + SizeUnitText(80.0 * 1024) + " (0%)\n" + FillRateText(*reading.Estimate));
}

TEST(LowSpaceAlarmTest, TheShareIsWholePercentRoundedDownAndTheRateOnlyWhenKnown)
{
    // 49 of 1000 is 4.9 % and shows as 4, and 9 of 1000 shows as 0. The row with a total of 0 must
    // give 0 % and not divide by it.
    const struct {
        std::uint64_t Free;
        std::uint64_t Total;
        const char* Share;
    } cases[] = {
        {49, 1000, " (4%)"}, {50, 1000, " (5%)"},     {9, 1000, " (0%)"},
        {0, 1000, " (0%)"},  {1000, 1000, " (100%)"}, {0, 0, " (0%)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Free);
        const std::string body = LowSpaceBody(c.Free, c.Total, std::nullopt);
        // The space and the bracket belong to the comparison: without them the ending for 0 %
        // would also fit 100 %.
        EXPECT_TRUE(body.ends_with(c.Share)) << body;
        EXPECT_EQ(body.find('\n'), std::string::npos);
    }
}

} // namespace
