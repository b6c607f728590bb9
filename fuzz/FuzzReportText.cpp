// driveusage-report writes texts that come from the drives (labels, file-system names, mount
// points) to a terminal and into JSON. Whatever bytes they hold: the table is valid UTF-8 and
// carries no control character (C0, DEL or C1) but its own line breaks, and no bidirectional or
// invisible format character, so a label can neither drive the terminal nor reorder a line;
// widths stay in bounds; the JSON carries none of them raw either, reads back as JSON, gives every
// text that was valid UTF-8 back exactly, and its counts are integers.
#include "Utf8.h"

#include "platform/text/Utf8.h"
#include "tools/ReportTable.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void CheckShown(const std::string& text, bool lineBreaksAllowed)
{
    if (!fuzz::IsValidUtf8(text) || fuzz::HasControl(text, lineBreaksAllowed) || fuzz::HasHiddenFormat(text))
        std::abort();
}

// A JSON string key that must give text back exactly when text is valid UTF-8.
void CheckExact(const nlohmann::json& drive, const char* key, const std::string& text)
{
    if (fuzz::IsValidUtf8(text) && drive.at(key) != text)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (utf8::DisplayWidth(bytes) > 2 * bytes.size())
        std::abort();
    CheckShown(utf8::PrintableText(bytes), false);

    // The first half is the label, the rest the file-system name; the label is the mount point of
    // a drive that can be read, the file-system name that of one that cannot.
    DriveRow row;
    TDriveReport& report = row.Query.Report;
    report.DriveNameText = "C:";
    report.VolumeLabelText = std::string(bytes.substr(0, size / 2));
    report.FileSystemText = std::string(bytes.substr(size / 2));
    row.MountPoint = report.VolumeLabelText;
    report.SerialText = "1";
    report.SerialNumber = 4294967295u;
    report.TotalBytes = UINT64_MAX;
    DriveRow unreadable;
    unreadable.Query.Report.DriveNameText = "D:";
    unreadable.Query.Report.VolumeValid = false;
    unreadable.MountPoint = report.FileSystemText;
    const std::vector<DriveRow> rows{row, unreadable};

    CheckShown(TableText(rows), true);
    const std::string json = JsonText(rows);
    CheckShown(json, true);
    const auto document = nlohmann::json::parse(json, nullptr, false);
    if (document.is_discarded() || document["drives"].size() != 2 || !document["version"].is_string())
        std::abort();
    const auto& drives = document["drives"];
    CheckExact(drives[0], "label", report.VolumeLabelText);
    CheckExact(drives[0], "fileSystem", report.FileSystemText);
    CheckExact(drives[0], "mountPoint", row.MountPoint);
    CheckExact(drives[1], "mountPoint", unreadable.MountPoint);
    if (drives[0]["serial"] != 4294967295u || drives[0]["totalBytes"] != UINT64_MAX)
        std::abort();
    return 0;
}
