#include "ReportWatch.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <utility>

namespace {

// Deliberate: not any positive number. Below a tenth of a second every drive would be read in a
// busy loop; a day is as long as anyone waits for a round.
constexpr double ShortestInterval = 0.1;
constexpr double LongestInterval = 86400.0;

FillSample SampleOf(const DriveRow& row, FillClock::time_point at)
{
    return FillSample{
        .At = at,
        .Readable = row.Query.Report.VolumeValid,
        .FreeBytes = row.Query.Report.FreeBytesAvailable,
        .TotalBytes = row.Query.Report.TotalBytes,
        .SerialNumber = row.Query.Report.SerialNumber,
    };
}

// The readings of each drive name, kept from round to round.
class FillHistories {
public:
    // Adds a round's readings and answers each drive's estimate, in the rows' order. A name that
    // went is forgotten: should it come back, it starts afresh.
    std::vector<std::optional<FillEstimate>> Add(const std::vector<DriveRow>& rows, FillClock::time_point at)
    {
        std::map<std::string, FillHistory> kept;
        std::vector<std::optional<FillEstimate>> estimates;
        for (const DriveRow& row : rows) {
            FillHistory& history = kept[row.Query.Report.DriveNameText];
            if (const auto earlier = FHistories.find(row.Query.Report.DriveNameText); earlier != FHistories.end())
                history = std::move(earlier->second);
            history.Add(SampleOf(row, at));
            estimates.push_back(history.Estimate());
        }
        FHistories = std::move(kept);
        return estimates;
    }

private:
    std::map<std::string, FillHistory> FHistories;
};

std::string RoundText(const WatchSettings& settings, const std::vector<DriveRow>& rows,
                      const std::vector<std::optional<FillEstimate>>& estimates, bool first)
{
    if (settings.Format == WatchFormat::JsonLines) {
        std::vector<DriveFillFigures> fills;
        fills.reserve(estimates.size());
        for (const auto& estimate : estimates)
            fills.push_back(estimate ? DriveFillFigures{estimate->BytesPerSecond, estimate->SecondsToFull}
                                     : DriveFillFigures{});
        return JsonLineText(rows, fills);
    }
    std::vector<std::string> rateLines;
    rateLines.reserve(estimates.size());
    for (const auto& estimate : estimates)
        rateLines.push_back(estimate ? FillRateText(*estimate) : std::string());
    // Appended rounds stand apart as the drives of one round do, by an empty line.
    const std::string lead = settings.Screen == WatchScreen::InPlace ? std::string(RedrawText) : first ? "" : "\n";
    return lead + TableText(rows, rateLines);
}

} // namespace

WatchEnd RunWatch(const WatchSettings& settings, const DriveSource& source, WatchClock& clock, WatchOutput& output)
{
    FillHistories histories;
    FillClock::time_point next = clock.Now();
    for (bool first = true; !clock.StopRequested(); first = false) {
        const FillClock::time_point at = clock.Now();
        const std::vector<DriveRow> rows = source();
        const auto estimates = histories.Add(rows, at);
        // Asked to stop while the drives were read: the round is left unwritten rather than cut.
        if (clock.StopRequested())
            break;
        if (!output.Write(RoundText(settings, rows, estimates, first)))
            return WatchEnd::OutputFailed;
        // Rounds keep to their beat; one that took longer than the interval is followed at once,
        // with no burst to catch up.
        next = std::max(next + settings.Interval, clock.Now());
        if (!clock.SleepUntil(next))
            break;
    }
    return WatchEnd::Stopped;
}

std::optional<FillClock::duration> WatchIntervalOf(std::string_view text)
{
    // Digits with at most one decimal point among or after them: no sign, exponent, "inf" or "nan".
    const std::size_t point = text.find('.');
    const bool digitsOnly =
        std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
    if (text.empty() || !digitsOnly || text.front() == '.' ||
        (point != std::string_view::npos && text.find('.', point + 1) != std::string_view::npos))
        return std::nullopt;
    double seconds = 0.0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (problem != std::errc() || end != text.data() + text.size() || seconds < ShortestInterval ||
        seconds > LongestInterval)
        return std::nullopt;
    return std::chrono::duration_cast<FillClock::duration>(std::chrono::duration<double>(seconds));
}
