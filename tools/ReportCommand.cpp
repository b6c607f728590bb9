#include "ReportCommand.h"

#include "ProgramVersion.h"
#include "ReportTable.h"

#include "platform/drives/DriveTableFile.h"
#include "platform/drives/FixedDriveServices.h"
#include "platform/drives/HostProvider.h"

#include <istream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <utility>

namespace {

constexpr const char* ProgramName = "driveusage-report";

constexpr const char* HelpText = R"(Usage: driveusage-report [--json] [--drives FILE]

Shows, for every drive in letter order, where it lives and what the driveusage
windows show of it: drive type, volume label, serial number, file system, long
names, geometry, used, free and total bytes, the sizes with their units, the
caption and the CDFS note. A drive whose volume cannot be read is listed as
such, with its place.

On Linux the drives are the mounted file systems: "/" is C:, the others follow
from D: in mount order; each one's place is its mount point.

Options:
  --json          one JSON object {"version": ..., "drives": [...]} instead of
                  the table: counts as numbers, texts exact
  --drives FILE   the drives of a drive table file instead of the host's;
                  - reads the table from standard input
  --help          this text
  --version       the version

Exit status: 0; 1 when the report cannot be written (a full disk); 2 when an
option or the drive table cannot be used.
Licence: MIT, copyright (c) 2026 the driveusage authors; see LICENSE.
)";

struct Options {
    bool Json = false;
    bool Help = false;
    bool Version = false;
    std::optional<std::string> DriveTable;
};

// The one name of a drive table that is not a file.
constexpr const char* StandardInputName = "-";

std::string VersionLine()
{
    return std::string(ProgramName) + " " + ProgramVersion + "\n";
}

int Refuse(std::ostream& err, const std::string& problem)
{
    err << ProgramName << ": " << problem << "\n"
        << "Try '" << ProgramName << " --help' for more information.\n";
    return 2;
}

} // namespace

int RunReportCommand(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
                     std::ostream& err)
{
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--json") {
            options.Json = true;
        } else if (argument == "--help" || argument == "-h") {
            options.Help = true;
        } else if (argument == "--version") {
            options.Version = true;
        } else if (argument == "--drives") {
            if (i + 1 == arguments.size())
                return Refuse(err, "option '--drives' needs a file");
            options.DriveTable = arguments[++i];
        } else if (argument.starts_with("--drives=")) {
            options.DriveTable = argument.substr(9);
        } else {
            return Refuse(err, "unknown option '" + argument + "'");
        }
    }
    if (options.Help) {
        out << HelpText << "\n" << VersionLine();
        return 0;
    }
    if (options.Version) {
        out << VersionLine();
        return 0;
    }

    if (options.DriveTable) {
        try {
            drives::DriveTable table =
                *options.DriveTable == StandardInputName
                    ? drives::ParseDriveTable(std::string(std::istreambuf_iterator<char>(in), {}), "standard input")
                    : drives::LoadDriveTable(drives::PathFromUtf8(*options.DriveTable));
            drives::UseDriveServices(std::make_unique<drives::FixedDriveServices>(std::move(table)));
        } catch (const std::exception& error) {
            // The message says what to mend in the file; the hint about the options would not help.
            err << ProgramName << ": cannot use drive table: " << error.what() << "\n";
            return 2;
        }
    } else {
        drives::UseDriveServices(drives::MakeLinuxDriveServices());
    }

    const std::vector<DriveRow> rows = CollectDriveRows();
    out << (options.Json ? JsonText(rows) : TableText(rows));
    out.flush();
    // A file system that found no letter is in neither the report nor the windows; its user should
    // learn that it exists.
    err << LeftOutText(ProgramName, drives::GetFileSystemsLeftOut());
    return 0;
}
