// A drive table file comes from the user: whatever it holds, reading it either gives a table or
// throws DriveTableError; any other exception, a crash or a hang is a fault. A table that reads
// is then queried drive by drive, so extreme figures also go through the report's number texts,
// and asked where each drive lives.
#include "platform/drives/DriveTableFile.h"
#include "report/DiscardedOutput.h"
#include "report/QueryDrive.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    drives::DriveTable table;
    try {
        table = drives::ParseDriveTable(text, "fuzz.json");
    } catch (const drives::DriveTableError&) {
        return 0;
    }
    drives::UseDriveServices(std::make_unique<drives::FixedDriveServices>(std::move(table)));
    DiscardedOutput output;
    for (const std::string& drive : drives::DriveNamesOf(drives::GetLogicalDrives())) {
        QueryDrive(drive, output);
        // Every drive that is listed lives somewhere, if only at its root path.
        if (drives::GetDriveMountPoint(drive + "\\").empty())
            std::abort();
    }
    return 0;
}
