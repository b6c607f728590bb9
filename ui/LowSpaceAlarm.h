#pragma once

#include "report/FillRate.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// When a drive that fills is worth a desktop notification, and what it says.
//
// Three reasons, each told on its own: the free space falls below 5 % of the drive and below 1 GB
// (both, so a large drive is not called full with hundreds of gigabytes left), below 1 %, and the
// time to full at the current rate falls below 10 minutes. A reason is told only when a reading
// crosses into it while the program runs: the first reading of a drive (at start, after it came
// back readable, or another volume under its name) only tells where it stands, so a drive that was
// already nearly full says nothing until it has been above the line once. An estimate that appears
// is a crossing: nobody knew the time to full before. At most one notice per reason every
// QuietPeriod; a crossing inside it is not told later. Read-only file systems never fill (a CD or a
// squashfs always shows 0 free) and are never told.

enum class TLowSpaceReason { Low, VeryLow, SoonFull };

struct TLowSpaceReading {
    FillClock::time_point At;
    bool Readable = false;
    bool ReadOnly = false;
    std::uint64_t FreeBytes = 0;
    std::uint64_t TotalBytes = 0;
    std::optional<FillEstimate> Estimate;
};

struct TLowSpaceNotice {
    std::string Title;
    std::string Body;
    bool operator==(const TLowSpaceNotice&) const = default;
};

class TLowSpaceAlarm {
public:
    static constexpr FillClock::duration QuietPeriod = std::chrono::minutes(10);
    static constexpr double LowShare = 0.05;
    static constexpr std::uint64_t LowBytes = 1024ull * 1024 * 1024; // the windows' GB
    static constexpr double VeryLowShare = 0.01;
    static constexpr double SoonSeconds = 600.0;

    // One reading of the drive; a notice when it crosses into a reason that may be told now.
    // Several reasons crossed by one reading make one notice.
    std::optional<TLowSpaceNotice> Add(const std::string& driveName, const TLowSpaceReading& reading);

private:
    struct TReasonState {
        bool Seen = false;
        bool Inside = false;
        std::optional<FillClock::time_point> Told;
    };
    std::array<TReasonState, 3> FStates;
    std::uint64_t FTotalBytes = 0;
};

// "ドライブ E: の空き領域が残りわずかです"
std::string LowSpaceTitle(const std::string& driveName);
// "空き領域 40,0MB (3%)", then on a second line the rate when it is known.
std::string LowSpaceBody(std::uint64_t freeBytes, std::uint64_t totalBytes,
                         const std::optional<FillEstimate>& estimate);
