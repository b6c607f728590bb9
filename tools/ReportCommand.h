#pragma once

#include <iosfwd>
#include <string>
#include <vector>

class WatchHost;

// Runs driveusage-report with its arguments (without the program name) and answers the exit
// status: 0, or 2 for a command line or drive table that cannot be used. in is read only for
// "--drives -". Whether out could take the report is for its owner to find out (WriteAndClose).
// What the command writes on its standard output for these arguments: text for people (the table,
// the help, a version line), or the JSON report for programs.
enum class ReportOutputKind { Text, Json };
ReportOutputKind OutputKindOf(const std::vector<std::string>& arguments);

// "--watch" writes its rounds through watchHost as they are made, not on out; without a host it
// reports once.
int RunReportCommand(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out, std::ostream& err,
                     WatchHost* watchHost = nullptr);
