/*
 * Checks the watch, which reads the drives, writes a round and sleeps until the next one is due.
 * RunWatch gets a fake clock, output and drive source, so hours of watching would take no real
 * time and each reading is known in advance. FillingDrives supplies the readings, FakeClock ends
 * the run after a set number of sleeps, and FakeOutput keeps one text per round for the tests to
 * compare. The last tests go through RunReportCommand with a FakeHost that hands out the same
 * fakes.
 */
#include "tools/ReportWatch.h"
#include "platform/text/Utf8.h"
#include "tests/tools/ReportLines.h"
#include "tools/ReportCommand.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

const std::string Fixtures = REPORT_FIXTURES;

// Time moves only when the watch sleeps; the watch is asked to stop after Rounds sleeps, or from
// inside a round with StopNow.
class FakeClock final : public WatchClock {
public:
    // One sleep follows each written round, so a count of 5 lets five rounds be written: the fifth
    // sleep reports the stop and no sixth round begins.
    explicit FakeClock(int rounds) : Rounds(rounds) {}

    FillClock::time_point Now() override { return Time; }
    bool SleepUntil(FillClock::time_point until) override
    {
        // The length has to be noted before Time moves; afterwards the difference would be zero
        // and the tests could not see the interval.
        Sleeps.push_back(until - Time);
        // The maximum keeps the time from running backwards when the watch asks for a moment that
        // has already passed.
        Time = std::max(Time, until);
        if (static_cast<int>(Sleeps.size()) >= Rounds)
            Stop = true;
        // False tells the watch that it was stopped and must not start another round.
        return !Stop;
    }
    bool StopRequested() override { return Stop; }

    int Rounds;
    // Set by SleepUntil after the last sleep, or directly by a test from OnRound to stop the watch
    // while the drives are being read.
    bool Stop = false;
    // The start does not enter the results: the tests compare lengths of sleep, not points in
    // time.
    FillClock::time_point Time = FillClock::time_point{} + 1h;
    std::vector<FillClock::duration> Sleeps;
};

class FakeOutput final : public WatchOutput {
public:
    // Refuses once AcceptedWrites texts are stored and does not store the refused one, so Writes
    // holds exactly what got through. The text is copied into a string because a view does not
    // keep its characters alive after the call.
    bool Write(std::string_view text) override
    {
        if (Writes.size() == AcceptedWrites)
            return false;
        Writes.emplace_back(text);
        return true;
    }

    // The default is a number no test can reach, so an output refuses only where a test lowers it.
    std::size_t AcceptedWrites = SIZE_MAX;
    std::vector<std::string> Writes;
};

// The unit text in ReadableRow is written out for this total: 1,000,000,000 / 1,048,576 is 953.67,
// shown as 953,6MB. A change here needs a change there.
constexpr std::uint64_t Total = 1'000'000'000;
constexpr std::uint64_t StartFree = 500'000'000;
// 2 MB a round of 2 s: 1 MB a second.
constexpr std::uint64_t FallEachRound = 2'000'000;

// Free must not be above Total, since the used bytes are an unsigned difference. The serial number
// tells volumes under one letter apart: the swap test changes it alone and expects the rate to
// start again.
DriveRow ReadableRow(const std::string& drive, std::uint64_t free, std::uint32_t serial)
{
    DriveRow row;
    TDriveReport& report = row.Query.Report;
    report.DriveNameText = drive;
    report.VolumeValid = true;
    row.MountPoint = "/" + drive.substr(0, 1);
    report.SerialNumber = serial;
    report.FreeBytesAvailable = free;
    report.TotalBytes = Total;
    report.UsedBytes = Total - free;
    row.Query.CaptionText = "ドラィブ" + drive.substr(0, 1);
    row.Query.TotalBytesText = std::to_string(Total);
    report.TotalUnitText = "953,6MB";
    return row;
}

// C: fills at 1 MB a second, D: cannot be read, E: stays as it is.
struct FillingDrives {
    // Free space is worked out before Round goes up: the first call gives 500,000,000, the second
    // 498,000,000. OnRound then gets the number counted from 1, after the rows are built, so what
    // it does cannot change this round's rows. At 2,000,000 a round the space lasts 250 rounds,
    // and beyond that the unsigned difference would wrap; the tests stay at six or fewer.
    std::vector<DriveRow> operator()()
    {
        DriveRow unreadable;
        unreadable.Query.Report.DriveNameText = "D:";
        unreadable.Query.Report.VolumeValid = false;
        unreadable.MountPoint = "/d";
        std::vector<DriveRow> rows{ReadableRow("C:", StartFree - Round * FallEachRound, 7), unreadable,
                                   ReadableRow("E:", StartFree, 9)};
        ++Round;
        if (OnRound)
            OnRound(Round);
        return rows;
    }
    // Counts the finished calls. A test can set it beforehand to get a later reading straight
    // away.
    std::uint64_t Round = 0;
    std::function<void(std::uint64_t)> OnRound;
};

// The line under C:'s sizes in one round of the table, or "" when there is none.
std::string RateLineOfC(const std::string& round)
{
    const auto lines = Lines(round);
    const auto total = std::find_if(lines.begin(), lines.end(),
                                    [](const std::string& line) { return line.find("総容量") != std::string::npos; });
    // The order of the conditions matters: the end is ruled out before the line after the total is
    // looked at.
    if (total == lines.end() || total + 1 == lines.end() || (total + 1)->empty())
        return {};
    return *(total + 1);
}

TEST(ReportWatch, EachDrivesRateShowsFromTheThirdRoundUnderItsSizes)
{
    FakeClock clock(5);
    FakeOutput output;
    FillingDrives drives;
    // std::ref makes the watch count on this object and not on a copy, so a test can look at Round
    // afterwards.
    EXPECT_EQ(RunWatch(WatchSettings{}, std::ref(drives), clock, output), WatchEnd::Stopped);
    ASSERT_EQ(output.Writes.size(), 5u);

    // A round's readings 2 s apart; from the third, 4 s of steady fall make a trend.
    EXPECT_EQ(clock.Sleeps, std::vector<FillClock::duration>(5, 2s));
    // 2,000,000 bytes in 2 s make 1,000,000 a second. In the third round 496,000,000 bytes are
    // free, which gives 496 s until the drive is full.
    const double rate = static_cast<double>(FallEachRound) / 2.0;
    for (std::size_t round = 0; round < output.Writes.size(); ++round) {
        const std::string& text = output.Writes[round];
        const std::string line = RateLineOfC(text);
        // The index starts at 0, so this covers the first two rounds, whose readings span at most
        // 2 s and show no rate.
        if (round < 2) {
            EXPECT_EQ(line, "") << "round " << round + 1 << "\n" << text;
            continue;
        }
        const double free = static_cast<double>(StartFree - round * FallEachRound);
        // The expected words come from FillRateText itself, so this test pins the figures and the
        // place of the line and not its whole wording.
        const std::string words = FillRateText(FillEstimate{rate, free / rate});
        ASSERT_NE(words.find("減少中・約"), std::string::npos) << words;
        // Under the figures, where the values of the lines above begin.
        const auto lines = Lines(text);
        const std::string totalLine = *std::find_if(lines.begin(), lines.end(), [](const std::string& each) {
            return each.find("総容量") != std::string::npos;
        });
        // A byte position just behind the caption's colon and its two spaces. The comparison below
        // turns it into screen columns, because the full-width caption takes more bytes than
        // columns.
        const std::size_t column = totalLine.find("：  ") + std::string("：  ").size();
        EXPECT_EQ(line, std::string(utf8::DisplayWidth(totalLine.substr(0, column)), ' ') + words)
            << "round " << round + 1 << "\n"
            << text;
        // Only the filling drive has a rate: one such line in the round.
        std::size_t rateLines = 0;
        // Each match adds one. E: does not change and D: has no readings, so a second match would
        // mean a rate shown for a drive that is not filling.
        for (const std::string& each : Lines(text))
            rateLines += each.find("毎秒") != std::string::npos;
        EXPECT_EQ(rateLines, 1u) << text;
    }
}

TEST(ReportWatch, RoundsAreAppendedOrRedrawnInPlace)
{
    struct Case {
        WatchScreen Screen;
        const char* Name;
    };
    for (const Case c : {Case{WatchScreen::Appended, "appended"}, Case{WatchScreen::InPlace, "in place"}}) {
        FakeClock clock(3);
        FakeOutput output;
        FillingDrives drives;
        RunWatch(WatchSettings{.Screen = c.Screen}, std::ref(drives), clock, output);
        ASSERT_EQ(output.Writes.size(), 3u) << c.Name;
        // A fresh source gives the same first reading as the watched one. As no rate shows yet,
        // the first round must equal the plain table.
        const std::string table = TableText(FillingDrives{}());
        for (std::size_t round = 0; round < output.Writes.size(); ++round) {
            const std::string& text = output.Writes[round];
            // In place, each round starts with the redraw, the first one too. Appended, the first
            // starts with nothing and the later ones with the empty line that parts them.
            std::string lead;
            if (c.Screen == WatchScreen::InPlace)
                lead = RedrawText;
            else if (round > 0)
                lead = "\n";
            EXPECT_TRUE(text.starts_with(lead + "C:  ドラィブC  /C\n")) << c.Name << " round " << round + 1 << "\n"
                                                                        << text;
            // The one escape sequence is the redraw's, and only in place.
            EXPECT_EQ(std::count(text.begin(), text.end(), '\x1b'), c.Screen == WatchScreen::InPlace ? 2 : 0) << c.Name;
            EXPECT_TRUE(text.ends_with("\n")) << c.Name;
        }
        // Appended rounds read as the plain report's blocks, one empty line between them.
        if (c.Screen == WatchScreen::Appended) {
            FillingDrives second;
            // Skips to the second reading, with 498,000,000 bytes free. The second round is the
            // last that can be compared with the plain table, as a rate line appears from the
            // third.
            second.Round = 1;
            EXPECT_EQ(output.Writes[1], "\n" + TableText(second()));
        }
        EXPECT_EQ(output.Writes[0], std::string(c.Screen == WatchScreen::InPlace ? RedrawText : "") + table) << c.Name;
    }
}

TEST(ReportWatch, JsonLinesCarryTheRateAndTimeToFullAsNumbers)
{
    FakeClock clock(4);
    FakeOutput output;
    FillingDrives drives;
    RunWatch(WatchSettings{.Format = WatchFormat::JsonLines}, std::ref(drives), clock, output);
    ASSERT_EQ(output.Writes.size(), 4u);
    for (std::size_t round = 0; round < output.Writes.size(); ++round) {
        const std::string& line = output.Writes[round];
        ASSERT_TRUE(line.ends_with("\n"));
        // One line feed, at the end, means a whole document on one line, so a reader can take the
        // stream line by line.
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
        const auto document = nlohmann::ordered_json::parse(line);
        EXPECT_EQ(document.begin().key(), "version");
        const auto& c = document.at("drives").at(0);
        EXPECT_EQ(c.at("freeBytes"), StartFree - round * FallEachRound);
        if (round < 2) {
            // The keys are there from the first round and hold null until there is a trend, so a
            // reader need not check whether they exist.
            EXPECT_TRUE(c.at("fillBytesPerSecond").is_null()) << line;
            EXPECT_TRUE(c.at("secondsToFull").is_null()) << line;
        } else {
            const std::uint64_t rate = FallEachRound / 2;
            EXPECT_EQ(c.at("fillBytesPerSecond"), rate) << line;
            ASSERT_TRUE(c.at("secondsToFull").is_number_integer()) << line;
            const auto free = StartFree - round * FallEachRound;
            // Adding rate - 1 before dividing rounds up, so a started second counts as a whole
            // one. Here the division is even: (496,000,000 + 999,999) / 1,000,000 = 496.
            EXPECT_EQ(c.at("secondsToFull").get<std::uint64_t>(), (free + rate - 1) / rate) << line;
        }
        // The readable drive's keys end with the two; the unreadable and the steady one say null.
        std::vector<std::string> keys;
        for (const auto& [key, value] : c.items())
            keys.push_back(key);
        EXPECT_EQ(std::vector<std::string>(keys.end() - 2, keys.end()),
                  (std::vector<std::string>{"fillBytesPerSecond", "secondsToFull"}));
        for (const auto& other : {document.at("drives").at(1), document.at("drives").at(2)}) {
            EXPECT_TRUE(other.at("fillBytesPerSecond").is_null()) << line;
            EXPECT_TRUE(other.at("secondsToFull").is_null()) << line;
        }
        // Five keys are drive, readable and mountPoint, as in the plain report, and the two rate
        // keys.
        EXPECT_EQ(document.at("drives").at(1).size(), 5u) << line;
    }
}

TEST(ReportWatch, AnotherVolumeUnderTheNameStartsItsRateAgain)
{
    FakeClock clock(6);
    FakeOutput output;
    FillingDrives filling;
    // From the fourth round C: is another disk, as after a swap of media, still filling.
    const DriveSource drives = [&] {
        std::vector<DriveRow> rows = filling();
        // Round has already gone up in the call above, so 4 means the fourth reading. The free
        // space goes on falling evenly, so the serial number alone can tell the watch that the
        // volume is another.
        if (filling.Round >= 4)
            rows[0].Query.Report.SerialNumber = 8;
        return rows;
    };
    RunWatch(WatchSettings{}, drives, clock, output);
    ASSERT_EQ(output.Writes.size(), 6u);
    std::vector<bool> shown;
    for (const std::string& text : output.Writes)
        shown.push_back(!RateLineOfC(text).empty());
    // Readings 1 to 3 make the first rate. The fourth counts as a first reading again, so the next
    // rate appears with the sixth.
    EXPECT_EQ(shown, (std::vector<bool>{false, false, true, false, false, true}));
}

TEST(ReportWatch, AStopDuringARoundLeavesItUnwrittenAndAFailedWriteEndsTheWatch)
{
    {
        FakeClock clock(100);
        FakeOutput output;
        // OnRound runs while the drives are being read, so the stop comes between reading and
        // writing: three rounds are read, two are written. The clock's own limit of 100 sleeps is
        // far enough away not to end the watch first.
        FillingDrives drives{.OnRound = [&](std::uint64_t round) { clock.Stop = round == 3; }};
        EXPECT_EQ(RunWatch(WatchSettings{.Format = WatchFormat::JsonLines}, std::ref(drives), clock, output),
                  WatchEnd::Stopped);
        EXPECT_EQ(output.Writes.size(), 2u);
        EXPECT_EQ(drives.Round, 3u);
    }
    {
        FakeClock clock(100);
        FakeOutput output;
        // The third write is refused. The watch has to end there without sleeping again, which is
        // why two sleeps go with three readings.
        output.AcceptedWrites = 2;
        FillingDrives drives;
        EXPECT_EQ(RunWatch(WatchSettings{}, std::ref(drives), clock, output), WatchEnd::OutputFailed);
        EXPECT_EQ(output.Writes.size(), 2u);
        EXPECT_EQ(drives.Round, 3u);
        EXPECT_EQ(clock.Sleeps.size(), 2u);
    }
}

TEST(ReportWatch, ARoundLongerThanTheIntervalIsFollowedAtOnceWithoutABurst)
{
    FakeClock clock(4);
    FakeOutput output;
    // Reading the drives takes 3 s in the second round and 1 s in the others.
    FillingDrives drives{.OnRound = [&](std::uint64_t round) { clock.Time += round == 2 ? 3s : 1s; }};
    RunWatch(WatchSettings{}, std::ref(drives), clock, output);
    EXPECT_EQ(clock.Sleeps, (std::vector<FillClock::duration>{1s, 0s, 1s, 1s}));
}

TEST(WatchIntervalOf, TakesSecondsFromATenthToADay)
{
    struct Case {
        const char* Text;
        std::optional<FillClock::duration> Interval;
    };
    // Both limits are accepted, 0.1 and 86400, and the values just outside are not. The form is
    // plain digits with at most one point inside: leading zeros pass, but a sign, an exponent, a
    // bare leading point, a space or a unit does not.
    const Case cases[] = {
        {"2", 2s},
        {"1", 1s},
        {"0.5", 500ms},
        {"0.1", 100ms},
        {"86400", 86400s},
        {"1.25", 1250ms},
        {"007", 7s},
        {"0", std::nullopt},
        {"0.0", std::nullopt},
        {"0.09", std::nullopt},
        {"86400.5", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"1e3", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {".5", std::nullopt},
        {"1.2.3", std::nullopt},
        {" 1", std::nullopt},
        {"1s", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto interval = WatchIntervalOf(c.Text);
        // Has to be an ASSERT: the comparison below reads both values and must not be reached when
        // one of them is empty.
        ASSERT_EQ(interval.has_value(), c.Interval.has_value()) << c.Text;
        if (interval) {
            // A decimal such as 0.1 has no exact binary form, so the result is rounded to
            // milliseconds before it is compared.
            EXPECT_EQ(std::chrono::round<std::chrono::milliseconds>(*interval), *c.Interval) << c.Text;
        }
    }
}

// The system's side, faked: the rounds of a command line run at once.
class FakeHost final : public WatchHost {
public:
    // Counts its calls so that the tests can tell whether a command got as far as starting the
    // watch. The screen it returns decides how the rounds begin, here with an empty line between
    // them.
    WatchScreen Begin() override
    {
        ++Begun;
        return WatchScreen::Appended;
    }
    WatchClock& Clock() override { return FClock; }
    WatchOutput& Output() override { return FOutput; }
    // The text and the status 1 are this fake's own, so a test that sees them knows that the
    // command passed on the host's answer. Refused arguments give 2.
    int FailureStatus(std::ostream& err) override
    {
        err << "failed\n";
        return 1;
    }

    int Begun = 0;
    FakeClock FClock{3};
    FakeOutput FOutput;
};

TEST(ReportCommand, WatchTakesAnIntervalOrTwoSecondsAndRunsThroughTheHost)
{
    const std::string table = Fixtures + "/three-drives.json";
    struct Case {
        std::vector<std::string> Arguments;
        FillClock::duration Interval;
        bool Json;
    };
    // The interval is optional: an option after "--watch", or nothing at all, leaves it at 2 s. A
    // number may follow as its own argument or after "=".
    const std::vector<Case> cases{
        {{"--watch", "--drives", table}, 2s, false},
        {{"--drives", table, "--watch"}, 2s, false},
        {{"--watch", "5", "--drives", table}, 5s, false},
        {{"--watch=0.5", "--drives", table}, 500ms, false},
        {{"--watch", "--json", "--drives", table}, 2s, true},
        {{"--json", "--watch", "1", "--drives=" + table}, 1s, true},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& argument : c.Arguments)
            shown += argument + " ";
        FakeHost host;
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        // A watch that is stopped counts as success. The rounds go to the host's output, so the
        // command's own streams have to stay empty.
        EXPECT_EQ(RunReportCommand(c.Arguments, in, out, err, &host), 0) << shown << err.str();
        EXPECT_EQ(host.Begun, 1) << shown;
        EXPECT_EQ(out.str(), "") << shown;
        EXPECT_EQ(err.str(), "") << shown;
        EXPECT_EQ(host.FClock.Sleeps, std::vector<FillClock::duration>(3, c.Interval)) << shown;
        ASSERT_EQ(host.FOutput.Writes.size(), 3u) << shown;
        if (c.Json) {
            EXPECT_EQ(nlohmann::json::parse(host.FOutput.Writes[2]).at("drives").size(), 3u) << shown;
        } else {
            // The third round is looked at because it begins with the line feed that the first one
            // does not have.
            EXPECT_TRUE(host.FOutput.Writes[2].starts_with("\nC:  ドラィブC  /\n")) << shown;
        }
        EXPECT_EQ(OutputKindOf(c.Arguments), c.Json ? ReportOutputKind::Json : ReportOutputKind::Text) << shown;
    }

    // A round that cannot be written ends the command with the host's status.
    FakeHost failing;
    // Even the first round is refused, so the command ends without a sleep.
    failing.FOutput.AcceptedWrites = 0;
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunReportCommand({"--watch", "--drives", table}, in, out, err, &failing), 1);
    EXPECT_EQ(err.str(), "failed\n");
}

TEST(ReportCommand, WatchRefusesAnIntervalThatIsNotSecondsWithStatusTwo)
{
    // "-1" is taken as the interval and refused as such, although "--drives" after "--watch" is
    // not. "--watch=" gives an empty interval, which is refused and not replaced by the 2 s
    // default.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--watch", "0"},
                                                      {"--watch", "-1"},
                                                      {"--watch", "abc"},
                                                      {"--watch=0"},
                                                      {"--watch="},
                                                      {"--watch", "2s", "--json"},
                                                      {"--watch", "1e9"},
                                                      {"--watch", "100000"}}) {
        FakeHost host;
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        // The 8 is the length of "--watch=", so what remains is the value as it must be quoted in
        // the message.
        const std::string value = arguments[0] == "--watch" ? arguments[1] : arguments[0].substr(8);
        EXPECT_EQ(RunReportCommand(arguments, in, out, err, &host), 2) << value;
        // The interval is checked before the host is touched, so a refused command does not start
        // a watch.
        EXPECT_EQ(host.Begun, 0) << value;
        EXPECT_EQ(out.str(), "") << value;
        EXPECT_TRUE(err.str().starts_with("driveusage-report: invalid interval '" + value + "' for '--watch'"))
            << err.str();
        EXPECT_NE(err.str().find("--help"), std::string::npos) << err.str();
        // Holds for the case with "--json" as well: the command prints an error there, not a
        // report.
        EXPECT_EQ(OutputKindOf(arguments), ReportOutputKind::Text) << value;
    }
}

} // namespace
