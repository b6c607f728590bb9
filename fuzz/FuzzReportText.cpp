// driveusage-report writes texts that come from the drives (labels, file-system names, mount
// points) to a terminal and into JSON. Whatever bytes they hold: the table carries no control
// character but its own line breaks (a label must not drive the terminal), widths stay in bounds,
// and the JSON reads back as JSON.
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
    if (DisplayWidth(bytes) > 2 * bytes.size())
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

    for (const char c : TableText(rows)) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\n') || byte == 0x7F)
            std::abort();
    }
    const auto document = nlohmann::json::parse(JsonText(rows), nullptr, false);
    if (document.is_discarded() || document["drives"].size() != 2)
        std::abort();
    return 0;
}
