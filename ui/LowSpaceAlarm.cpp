/*
 * Decides from successive readings of one drive when to raise a notice, and words it. Each reason
 * keeps its own state, and a notice needs a step from outside to inside between two readings.
 * Unusable readings or a changed total size wipe that state, including the quiet period.
 */
#include "LowSpaceAlarm.h"

#include "report/Captions.h"
#include "report/SizeUnitText.h"

namespace {

bool Inside(TLowSpaceReason reason, const TLowSpaceReading& reading)
{
    const double free = static_cast<double>(reading.FreeBytes);
    const double total = static_cast<double>(reading.TotalBytes);
    switch (reason) {
    case TLowSpaceReason::Low:
        // On a 10 GB drive the 5 % share, 512 MB, is the tighter limit; on a 100 GB drive 1 GB is.
        return free < total * TLowSpaceAlarm::LowShare && reading.FreeBytes < TLowSpaceAlarm::LowBytes;
    case TLowSpaceReason::VeryLow:
        return free < total * TLowSpaceAlarm::VeryLowShare;
    case TLowSpaceReason::SoonFull:
        return reading.Estimate && reading.Estimate->SecondsToFull &&
               *reading.Estimate->SecondsToFull < TLowSpaceAlarm::SoonSeconds;
    }
    return false;
}

} // namespace

std::optional<TLowSpaceNotice> TLowSpaceAlarm::Add(const std::string& driveName, const TLowSpaceReading& reading)
{
    // What cannot be written to, and a drive of no size, starts over when it can.
    if (!reading.Readable || reading.ReadOnly || reading.TotalBytes == 0 || reading.TotalBytes != FTotalBytes) {
        FStates = {};
        // A usable new size carries on into the loop, where Seen is still false, so this reading
        // only records its position.
        FTotalBytes = reading.Readable && !reading.ReadOnly ? reading.TotalBytes : 0;
        if (FTotalBytes == 0)
            return std::nullopt;
    }
    bool tell = false;
    // The index doubles as the reason's enum value, so the array's size must match the enum. The
    // loop does not stop at a crossing, because the later reasons need their state updated too.
    for (std::size_t i = 0; i < FStates.size(); ++i) {
        TReasonState& state = FStates[i];
        const bool inside = Inside(static_cast<TLowSpaceReason>(i), reading);
        const bool crossed = state.Seen && inside && !state.Inside;
        state.Seen = true;
        state.Inside = inside;
        // Told at 10:00, a crossing at 10:05 stays silent yet leaves Inside set, so the reason
        // must be left and entered again to be told.
        if (crossed && (!state.Told || reading.At - *state.Told >= QuietPeriod)) {
            state.Told = reading.At;
            tell = true;
        }
    }
    if (!tell)
        return std::nullopt;
    return TLowSpaceNotice{.Title = LowSpaceTitle(driveName),
                           .Body = LowSpaceBody(reading.FreeBytes, reading.TotalBytes, reading.Estimate)};
}

std::string LowSpaceTitle(const std::string& driveName)
{
    return "ドライブ " + driveName + " の空き領域が残りわずかです";
}

std::string LowSpaceBody(std::uint64_t freeBytes, std::uint64_t totalBytes, const std::optional<FillEstimate>& estimate)
{
    // Whole percent rounded down: a drive below 1 % never reads 1 %.
    const std::uint64_t percent =
        totalBytes == 0 ? 0 : static_cast<std::uint64_t>(static_cast<long double>(freeBytes) * 100 / totalBytes);
    std::string body = std::string(FreeCaption) + " " + SizeUnitText(static_cast<double>(freeBytes)) + " (" +
                       std::to_string(percent) + "%)";
    if (estimate)
        body += "\n" + FillRateText(*estimate);
    return body;
}
