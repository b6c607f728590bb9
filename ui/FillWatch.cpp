/*
 * Turns each refresh's reports into fill estimates, their words and low-space notices, per drive
 * name. A round is a run of Note calls closed by EndRound, which drops the drives not noted and
 * hands over the notices collected. The change flag covers the whole round, so it is read after
 * EndRound and before the next Note.
 */
#include "FillWatch.h"

#include "platform/drives/DriveServices.h"

namespace {

// GetVolumeInformationA's flag for a volume mounted read-only.
constexpr std::uint32_t ReadOnlyVolume = 0x00080000;

} // namespace

void TFillWatch::Note(const TDriveReport& report)
{
    // The flag is cleared here and not in EndRound, where the caller would lose it before reading
    // it.
    if (!FInRound) {
        FInRound = true;
        FWordsChanged = false;
    }
    // A name not yet known gets an empty history and a fresh alarm.
    TDrive& drive = FDrives[report.DriveNameText];
    drive.Read = true;
    // A query that failed leaves the previous drive's counts behind: they are not this drive's.
    const bool readable = report.VolumeValid;
    const FillSample sample{.At = Now(),
                            .Readable = readable,
                            .FreeBytes = readable ? report.FreeBytesAvailable : 0,
                            .TotalBytes = readable ? report.TotalBytes : 0,
                            .SerialNumber = readable ? report.SerialNumber : 0};
    // Added before estimating, so the estimate includes this reading.
    drive.History.Add(sample);
    const std::optional<FillEstimate> estimate = drive.History.Estimate();
    std::string words = estimate ? FillRateText(*estimate) : std::string();
    if (words != drive.Words) {
        drive.Words = std::move(words);
        FWordsChanged = true;
    }
    const TLowSpaceReading reading{
        .At = sample.At,
        .Readable = readable,
        .ReadOnly = readable && (report.DriveType == drives::DRIVE_CDROM || (report.FileSystemFlags & ReadOnlyVolume)),
        .FreeBytes = sample.FreeBytes,
        .TotalBytes = sample.TotalBytes,
        .Estimate = estimate};
    if (std::optional<TLowSpaceNotice> notice = drive.Alarm.Add(report.DriveNameText, reading))
        FNotices.push_back({report.DriveNameText, std::move(*notice)});
}

std::vector<TFillWatch::TNotice> TFillWatch::EndRound()
{
    FInRound = false;
    // A forgotten drive that had words counts as a change, since its text must leave the chart.
    std::erase_if(FDrives, [this](const auto& entry) {
        FWordsChanged = FWordsChanged || (!entry.second.Read && !entry.second.Words.empty());
        return !entry.second.Read;
    });
    for (auto& [name, drive] : FDrives)
        drive.Read = false;
    std::vector<TNotice> notices = std::move(FNotices);
    FNotices.clear();
    return notices;
}

std::string TFillWatch::WordsOf(const std::string& driveName) const
{
    const auto found = FDrives.find(driveName);
    return found == FDrives.end() ? std::string() : found->second.Words;
}
