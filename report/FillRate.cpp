#include "FillRate.h"

#include "SizeUnitText.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double Megabyte = 1e6;
constexpr double ShareOfDriveAMinute = 0.001;
constexpr double SecondsAMinute = 60.0;
// Below a kilobyte a second the unit texts would say "0KB".
constexpr double SmallestTold = 1024.0;

double SecondsBetween(FillClock::time_point from, FillClock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

double FloorOf(std::uint64_t totalBytes)
{
    const double share = static_cast<double>(totalBytes) * ShareOfDriveAMinute / SecondsAMinute;
    return std::max(SmallestTold, std::min(Megabyte, share));
}

// -1, 0 or 1 as the free space fell, stayed or rose.
int DirectionOf(const FillSample& earlier, const FillSample& later)
{
    return (later.FreeBytes < earlier.FreeBytes) - (later.FreeBytes > earlier.FreeBytes);
}

} // namespace

bool FillHistory::Continues(const FillSample& sample) const
{
    if (FSamples.empty() || !sample.Readable)
        return false;
    const FillSample& last = FSamples.back();
    return last.Readable && last.TotalBytes == sample.TotalBytes && last.SerialNumber == sample.SerialNumber &&
           sample.At > last.At && sample.At - last.At <= LongestGap;
}

void FillHistory::Add(const FillSample& sample)
{
    if (!Continues(sample))
        FSamples.clear();
    FSamples.push_back(sample);
    while (sample.At - FSamples.front().At > Kept)
        FSamples.pop_front();
}

std::optional<FillEstimate> FillHistory::Estimate() const
{
    if (FSamples.size() < MinimumReadings || !FSamples.back().Readable)
        return std::nullopt;
    const FillSample& last = FSamples.back();

    // Walk back over the steady run, no further than the rate window.
    auto first = FSamples.rbegin();
    int direction = 0;
    std::size_t moves = 0;
    for (auto earlier = std::next(first); earlier != FSamples.rend(); ++earlier) {
        if (last.At - earlier->At > RateWindow)
            break;
        const int step = DirectionOf(*earlier, *first);
        if (step != 0 && direction != 0 && step != direction)
            break;
        if (step != 0) {
            direction = step;
            ++moves;
        }
        first = earlier;
    }
    const auto readings = static_cast<std::size_t>(std::distance(FSamples.rbegin(), first)) + 1;
    // One file written or deleted at once is a step, not a pace: it takes two moves to make one.
    if (readings < MinimumReadings || moves < MinimumMoves || last.At - first->At < MinimumSpan)
        return std::nullopt;

    const double fallen = static_cast<double>(first->FreeBytes) - static_cast<double>(last.FreeBytes);
    const double rate = fallen / SecondsBetween(first->At, last.At);
    if (std::fabs(rate) < FloorOf(last.TotalBytes))
        return std::nullopt;

    FillEstimate estimate{rate, std::nullopt};
    if (rate > 0)
        estimate.SecondsToFull = static_cast<double>(last.FreeBytes) / rate;
    return estimate;
}

namespace {

std::string TimeToFullText(double seconds)
{
    // Each unit while its figure stays below the next unit's; seconds are rounded up, so a drive
    // that still has room is never said to be full in 0 seconds.
    const double wholeSeconds = std::max(1.0, std::ceil(seconds));
    if (wholeSeconds < 60)
        return "約 " + std::to_string(static_cast<int>(wholeSeconds)) + " 秒で満杯";
    const double minutes = std::round(seconds / 60);
    if (minutes < 60)
        return "約 " + std::to_string(static_cast<int>(minutes)) + " 分で満杯";
    const double hours = std::round(seconds / 3600);
    if (hours < 48)
        return "約 " + std::to_string(static_cast<int>(hours)) + " 時間で満杯";
    const double days = std::min(std::round(seconds / 86400), 1e9);
    return "約 " + std::to_string(static_cast<long long>(days)) + " 日で満杯";
}

} // namespace

std::string FillRateText(const FillEstimate& estimate)
{
    const bool filling = estimate.BytesPerSecond > 0;
    std::string text = "毎秒 " + SizeUnitText(std::fabs(estimate.BytesPerSecond)) + (filling ? " 減少中" : " 増加中");
    if (filling && estimate.SecondsToFull)
        text += "・" + TimeToFullText(*estimate.SecondsToFull);
    return text;
}
