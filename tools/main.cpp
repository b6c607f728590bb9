#include "tools/ReportCommand.h"

#include <iostream>

int main(int argc, char** argv)
{
    return RunReportCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
