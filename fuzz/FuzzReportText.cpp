// driveusage-report writes texts that come from the drives (labels, file-system names, mount
// points) to a terminal and into JSON. Whatever bytes they hold: the table is valid UTF-8 and carries no control
// character (C0, DEL or C1) but its own line breaks, so a label cannot drive the terminal; widths
// stay in bounds; the JSON carries none either, reads back as JSON, and gives back a label that was
// valid UTF-8 unchanged.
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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (utf8::DisplayWidth(bytes) > 2 * bytes.size())
        std::abort();

    // The first half is the label, the rest the file-system name; each is a mount point as well,
    // of a drive that can be read and of one that cannot.
    DriveRow row;
    row.Drive = "C:";
    row.Readable = true;
    row.Label = std::string(bytes.substr(0, size / 2));
    row.FileSystem = std::string(bytes.substr(size / 2));
    row.MountPoint = row.Label;
    row.Serial = "1";
    const std::vector<DriveRow> rows{row, DriveRow{.Drive = "D:", .Readable = false, .MountPoint = row.FileSystem}};

    const std::string table = TableText(rows);
    if (!fuzz::IsValidUtf8(table) || fuzz::HasControl(table, true))
        std::abort();
    const std::string json = JsonText(rows);
    if (!fuzz::IsValidUtf8(json) || fuzz::HasControl(json, true))
        std::abort();
    const auto document = nlohmann::json::parse(json, nullptr, false);
    if (document.is_discarded() || document["drives"].size() != 2)
        std::abort();
    if (fuzz::IsValidUtf8(row.Label) && document["drives"][0]["label"] != row.Label)
        std::abort();
    return 0;
}
