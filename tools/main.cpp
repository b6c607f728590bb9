#include "tools/PosixWatchHost.h"
#include "tools/ReportCommand.h"
#include "tools/StandardOutput.h"

#include <cstdio>
#include <iostream>
#include <sstream>

int main(int argc, char** argv)
{
    // The report is put together first and written in one piece, so that a failed write is noticed
    // and answered with a failing status rather than leaving a cut-off report behind a success. A
    // watch writes each round whole as it is made.
    std::ostringstream out;
    PosixWatchHost watch;
    const int status =
        RunReportCommand(std::vector<std::string>(argv + 1, argv + argc), std::cin, out, std::cerr, &watch);
    return WriteAndClose(stdout, out.view(), status, std::cerr);
}
