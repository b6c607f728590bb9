/*
 * Answers a question on the terminal if one was asked; otherwise makes the host's drive services,
 * hands them to the windowed program and exits with its result.
 */
#include "DriveUsageApp.h"
#include "ProgramQuestions.h"

#include "platform/drives/HostProvider.h"

#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Ends in a newline, and the answer adds another, so a blank line stands before the version.
constexpr const char* HelpText = R"(Usage: driveusage

Shows, for every drive, how much of it is used and how much is free: a bar per
drive in the main window, and a click on a drive name opens its details. Takes
no arguments but these two, which answer here instead of opening the windows.

Options:
  --help      this text
  --version   the version
)";

} // namespace

int main(int argc, char** argv)
{
    // Any other argument is ignored, as it always was.
    if (const auto status =
            AnswerProgramQuestion(std::vector<std::string>(argv + 1, argv + argc), "driveusage", HelpText, std::cout))
        return *status;
    return RunDriveUsage(drives::MakeHostDriveServices());
}
