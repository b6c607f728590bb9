#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Runs driveusage-report with its arguments (without the program name) and answers the exit
// status: 0, or 2 for a command line or drive table that cannot be used. in is read only for
// "--drives -". Whether out could take the report is for its owner to find out (WriteAndClose).
int RunReportCommand(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
                     std::ostream& err);
