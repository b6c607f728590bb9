/*
 * Turns the command line of driveusage-report into one run: a usage error, the help, the version,
 * a single report or a watch. The arguments are first read into an options record, and nothing
 * else happens until all of them have been accepted. The source of the drives is then installed
 * through drives::UseDriveServices, which has to come before any rows are collected. A single
 * report goes to the given output stream, while a watch writes through its host. OutputKindOf
 * reads the arguments with the same parser, so its answer cannot disagree with what a run accepts.
 */
#include "ReportCommand.h"

#include "ProgramVersion.h"
#include "ReportTable.h"
#include "ReportWatch.h"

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

// The help speaks of the system it runs on: where the drives come from, the help option its users
// type, and where the licence lies in the package.
#ifdef _WIN32
constexpr const char* HostHelpText = R"(On Windows the drives are the drive letters the system has; each one's place
is its root folder.
)";
// Ten characters, as is the padded text for the other systems, so that "this text" lines up with
// the other descriptions in the help.
constexpr const char* HelpOptionText = "--help, /?";
constexpr const char* LicenceText = R"(Licence: MIT, copyright (c) 2026 the driveusage authors; see
licenses\driveusage.txt beside the program.
)";
#else
constexpr const char* HostHelpText = R"(On Linux the drives are the mounted file systems: "/" is C:, the others follow
from D: in mount order; each one's place is its mount point.
)";
constexpr const char* HelpOptionText = "--help    ";
constexpr const char* LicenceText = R"(Licence: MIT, copyright (c) 2026 the driveusage authors; see LICENSE.
)";
#endif

std::string HelpText()
{
    return std::string(R"(Usage: driveusage-report [--json] [--drives FILE] [--watch [SECONDS]]

Shows, for every drive in letter order, where it lives and what the driveusage
windows show of it: drive type, volume label, serial number, file system, long
names, geometry, used, free and total bytes, the sizes with their units, the
caption and the CDFS note. A drive whose volume cannot be read is listed as
such, with its place.

)") + HostHelpText +
           R"(
Options:
  --json          one JSON object {"version": ..., "drives": [...]} instead of
                  the table: counts as numbers, texts exact
  --drives FILE   the drives of a drive table file instead of the host's;
                  - reads the table from standard input
  --watch [SECONDS]
                  the report again every SECONDS (2 if not given, 0.1 to
                  86400), in place on a terminal, one after another elsewhere,
                  with how fast each drive fills and when it will be full;
                  with --json one object a line, with "fillBytesPerSecond"
                  and "secondsToFull"; Ctrl+C ends it
  )" + HelpOptionText +
           R"(      this text
  --version       the version

Exit status: 0, also for a watch ended by Ctrl+C or by its reader going away;
1 when the report cannot be written (a full disk); 2 when an option or the
drive table cannot be used.
)" + LicenceText;
}

// Windows' own console programs answer /? (and -?, /h, /help, in any case) with their help.
bool IsHelpOption(const std::string& argument)
{
    if (argument == "--help" || argument == "-h")
        return true;
#ifdef _WIN32
    // Only A to Z are lowered, independent of the locale: "/HELP" matches as "/help", and bytes of
    // UTF-8 text stay as they are.
    std::string lower = argument;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower == "/?" || lower == "-?" || lower == "/h" || lower == "/help";
#else
    return false;
#endif
}

// An empty DriveTable means the host's own drives, and an empty Watch means a single report.
struct Options {
    bool Json = false;
    bool Help = false;
    bool Version = false;
    std::optional<std::string> DriveTable;
    std::optional<FillClock::duration> Watch;
};

constexpr FillClock::duration DefaultWatchInterval = std::chrono::seconds(2);

// The argument after "--watch" is its SECONDS unless it is another option.
bool IsOption(const std::string& argument)
{
    // A single dash does not make an option here, apart from the help forms: in "--watch -5" the
    // "-5" is read as the interval, while in "--watch --json" the default interval applies and
    // "--json" is read next.
    return argument.starts_with("--") || IsHelpOption(argument);
}

std::string WatchIntervalProblem(const std::string& text)
{
    return "invalid interval '" + text + "' for '--watch': a number of seconds from 0.1 to 86400";
}

// The one name of a drive table that is not a file.
constexpr const char* StandardInputName = "-";

std::string VersionLine()
{
    return std::string(ProgramName) + " " + ProgramVersion + "\n";
}

// Returns the exit status for a bad command line, so that a caller can print the problem and leave
// in one statement.
int Refuse(std::ostream& err, const std::string& problem)
{
    err << ProgramName << ": " << problem << "\n"
        << "Try '" << ProgramName << " --help' for more information.\n";
    return 2;
}

// The options of the command line, or what is wrong with it.
std::string ReadOptions(const std::vector<std::string>& arguments, Options& options)
{
    // Reading stops at the first problem, with the options before it already stored, so options
    // may be used only when the returned text is empty. When an option is repeated, the last value
    // wins.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--json") {
            options.Json = true;
        } else if (IsHelpOption(argument)) {
            options.Help = true;
        } else if (argument == "--version") {
            options.Version = true;
        } else if (argument == "--drives") {
            if (i + 1 == arguments.size())
                return "option '--drives' needs a file";
            // The next argument is the file whatever it looks like, which lets "-" through; the
            // increment keeps it from being read again as an option.
            options.DriveTable = arguments[++i];
        } else if (argument.starts_with("--drives=")) {
            // Skips the 9 characters of "--drives=", so "--drives=a.txt" gives "a.txt".
            options.DriveTable = argument.substr(9);
        } else if (argument == "--watch" || argument.starts_with("--watch=")) {
            const bool attached = argument != "--watch";
            // Only the detached form can go without a number. After "--watch=" the text is always
            // parsed, even when it is empty.
            if (!attached && (i + 1 == arguments.size() || IsOption(arguments[i + 1]))) {
                options.Watch = DefaultWatchInterval;
                continue;
            }
            const std::string text = attached ? argument.substr(8) : arguments[++i];
            options.Watch = WatchIntervalOf(text);
            if (!options.Watch)
                return WatchIntervalProblem(text);
        } else {
            return "unknown option '" + argument + "'";
        }
    }
    return {};
}

} // namespace

ReportOutputKind OutputKindOf(const std::vector<std::string>& arguments)
{
    // Help and version come before the report in a run, so "--json --help" counts as text, as does
    // a command line that is refused.
    Options options;
    const bool usable = ReadOptions(arguments, options).empty();
    return usable && options.Json && !options.Help && !options.Version ? ReportOutputKind::Json
                                                                       : ReportOutputKind::Text;
}

int RunReportCommand(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out, std::ostream& err,
                     WatchHost* watchHost)
{
    Options options;
    if (const std::string problem = ReadOptions(arguments, options); !problem.empty())
        return Refuse(err, problem);
    if (options.Help) {
        out << HelpText() << "\n" << VersionLine();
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
            // Reached only once the table has been read in full; if reading throws, no services
            // are installed and the run ends with 2.
            drives::UseDriveServices(std::make_unique<drives::FixedDriveServices>(std::move(table)));
        } catch (const std::exception& error) {
            // The message says what to mend in the file; the hint about the options would not help.
            err << ProgramName << ": cannot use drive table: " << error.what() << "\n";
            return 2;
        }
    } else {
        drives::UseDriveServices(drives::MakeHostDriveServices());
    }

    if (options.Watch && watchHost) {
        // Begin runs while the settings are filled in, so the host is ready before the first round
        // and its answer decides how rounds follow each other.
        const WatchSettings settings{
            .Interval = *options.Watch,
            .Format = options.Json ? WatchFormat::JsonLines : WatchFormat::Table,
            .Screen = watchHost->Begin(),
        };
        // The collecting function is passed, not its rows, so that the drives can be asked anew
        // during the watch.
        const WatchEnd end = RunWatch(settings, CollectDriveRows, watchHost->Clock(), watchHost->Output());
        err << LeftOutText(ProgramName, drives::GetFileSystemsLeftOut());
        return end == WatchEnd::Stopped ? 0 : watchHost->FailureStatus(err);
    }

    const std::vector<DriveRow> rows = CollectDriveRows();
    out << (options.Json ? JsonText(rows) : TableText(rows));
    // Flushed before the note on err, so that the report comes first when both streams end up on
    // the same terminal.
    out.flush();
    // A file system that found no letter is in neither the report nor the windows; its user should
    // learn that it exists.
    err << LeftOutText(ProgramName, drives::GetFileSystemsLeftOut());
    return 0;
}
