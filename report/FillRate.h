#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

// How fast a drive's free space changes, from the figures the windows already ask for every few
// seconds. Nothing is kept across runs.

using FillClock = std::chrono::steady_clock;

// One reading of a drive: the space free to the caller and what identifies the volume behind the
// name, so that a remount or another medium starts a new history.
struct FillSample {
    FillClock::time_point At;
    bool Readable = false;
    std::uint64_t FreeBytes = 0;
    std::uint64_t TotalBytes = 0;
    std::uint32_t SerialNumber = 0;
};

struct FillEstimate {
    // Bytes a second by which the free space falls: positive while the drive fills, negative while
    // space is freed.
    double BytesPerSecond = 0.0;
    // At the current rate; only while the drive fills.
    std::optional<double> SecondsToFull;
};

// The readings of one drive over the last minute.
//
// The rule: a rate is told only for a steady trend, the longest run of the latest readings in which
// the free space moved one way only (unchanged readings allowed, so a bursty copy still counts). Of
// that run, the readings of the last RateWindow give the rate, from at least MinimumReadings spanning
// at least MinimumSpan, the free space moving between at least MinimumMoves of them; its size must
// reach the floor, the smaller of 1 MB/s and 0.1 % of the drive a minute, so that a log line or a
// journal commit is not taken for a fill. A turn the other way ends the run at once, and a pace
// change is followed within RateWindow.
class FillHistory {
public:
    static constexpr FillClock::duration Kept = std::chrono::seconds(60);
    static constexpr FillClock::duration RateWindow = std::chrono::seconds(10);
    static constexpr FillClock::duration MinimumSpan = std::chrono::seconds(4);
    static constexpr std::size_t MinimumReadings = 3;
    static constexpr std::size_t MinimumMoves = 2;
    // Readings further apart than this (a suspended machine, a stalled refresh) do not make a trend.
    static constexpr FillClock::duration LongestGap = std::chrono::seconds(10);

    // A reading of another volume, an unreadable drive, a clock that went back or a long gap starts
    // the history again from this reading.
    void Add(const FillSample& sample);
    std::optional<FillEstimate> Estimate() const;

private:
    bool Continues(const FillSample& sample) const;
    std::deque<FillSample> FSamples;
};

// The words for an estimate, with the unit texts of the windows: "毎秒 120MB 減少中・約 13 分で満杯",
// "毎秒 4,882MB 増加中".
std::string FillRateText(const FillEstimate& estimate);
