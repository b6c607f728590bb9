#include "tools/ReportCommand.h"
#include "tools/StandardOutput.h"

#include <cstdio>
#include <iostream>
#include <sstream>

int main(int argc, char** argv)
{
    // The report is put together first and written in one piece, so that a failed write is noticed
    // and answered with a failing status rather than leaving a cut-off report behind a success.
    std::ostringstream out;
    const int status = RunReportCommand(std::vector<std::string>(argv + 1, argv + argc), std::cin, out, std::cerr);
    return WriteAndClose(stdout, out.view(), status, std::cerr);
}
