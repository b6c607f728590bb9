// A drive table file comes from the user: whatever it holds, reading it either gives a table or
// throws DriveTableError; any other exception, a crash or a hang is a fault. A table that reads
// is then queried drive by drive, so extreme figures also go through the report's number texts:
// each size with a unit follows the unit rules, the label comes back exactly (cut to its buffer),
// and every drive says where it lives.
#include "platform/drives/DriveTableFile.h"
#include "report/DiscardedOutput.h"
#include "report/DriveReport.h"
#include "report/QueryDrive.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

bool AllDigits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The figure of a GB case and above, worked out here from its decimal digits rather than by
// steps of division: k groups of three are dropped, one unit up for each, until at most six
// digits remain; then "0," below a thousand, or the first five characters of the grouping.
std::string LargeUnitText(double size)
{
    const double scaled = std::trunc(size * 0x1p-20);
    const std::string digits = std::to_string(scaled >= 0x1p64 ? UINT64_MAX : static_cast<std::uint64_t>(scaled));
    const std::size_t dropped = digits.size() > 6 ? (digits.size() - 4) / 3 : 0;
    static constexpr const char* Units[] = {"GB", "TB", "PB", "EB", "ZB", "YB"};
    const std::string kept = digits.substr(0, digits.size() - 3 * dropped);
    if (kept.size() <= 3)
        return "0," + std::string(3 - kept.size(), '0') + kept + Units[dropped];
    const std::string grouped = kept.substr(0, kept.size() - 3) + "," + kept.substr(kept.size() - 3);
    return grouped.substr(0, 5) + Units[dropped];
}

void CheckUnitText(double size, const std::string& text)
{
    if (text.size() > 7)
        std::abort();
    if (size < 1e6) {
        // Kilobytes, 0 to 976: no comma, no cut.
        if (!text.ends_with("KB") || !AllDigits(std::string_view(text).substr(0, text.size() - 2)))
            std::abort();
    } else if (size < 1e9) {
        // 950 to 951,171 thousandths of a MB: "0,9dd" below one unit, else the cut grouping.
        const std::string_view figure = std::string_view(text).substr(0, text.size() - 2);
        const bool belowOne = figure.starts_with("0,9") && figure.size() == 5 && AllDigits(figure.substr(2));
        if (!text.ends_with("MB") || (!belowOne && (figure[0] == '0' || figure.find(',') == std::string_view::npos)))
            std::abort();
    } else if (text != LargeUnitText(size)) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    drives::DriveTable table;
    try {
        table = drives::ParseDriveTable(text, "fuzz.json");
    } catch (const drives::DriveTableError&) {
        return 0;
    }
    const drives::DriveTable asRead = table;
    drives::UseDriveServices(std::make_unique<drives::FixedDriveServices>(std::move(table)));
    DiscardedOutput output;
    for (const std::string& drive : drives::DriveNamesOf(drives::GetLogicalDrives())) {
        QueryDrive(drive, output);
        // Every drive that is listed lives somewhere, if only at its root path.
        if (drives::GetDriveMountPoint(drive + "\\").empty())
            std::abort();
        if (!DriveReport.VolumeValid)
            continue;
        const auto& volume = asRead[static_cast<std::size_t>(drive[0] - 'A')]->Volume;
        if (!volume)
            std::abort();
        const std::string_view label = std::string_view(volume->Label).substr(0, volume->Label.find('\0'));
        if (!label.starts_with(DriveReport.VolumeLabelText) ||
            DriveReport.VolumeLabelText.size() + 4 < std::min<std::size_t>(label.size(), 256))
            std::abort();
        CheckUnitText(DriveReport.UsedSize, DriveReport.UsedUnitText);
        CheckUnitText(DriveReport.FreeSize, DriveReport.FreeUnitText);
        CheckUnitText(DriveReport.TotalSize, DriveReport.TotalUnitText);
        if (DriveReport.UsedBytes + DriveReport.FreeBytesAvailable != DriveReport.TotalBytes &&
            !(DriveReport.UsedBytes == 0 && DriveReport.FreeBytesAvailable > DriveReport.TotalBytes))
            std::abort();
    }
    return 0;
}
