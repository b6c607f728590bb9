#include "demo/DemoProgram.h"

#include "SampleMachine.h"

#include "app/DriveUsageApp.h"
#include "app/ProgramQuestions.h"
#include "platform/drives/DriveTableFile.h"
#include "platform/drives/FixedDriveServices.h"
#include "platform/vcl/EDisplayUnavailable.h"
#include "platform/vcl/Exception.h"
#include "platform/vcl/TApplication.h"
#include "ui/FormFonts.h"

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// A table that cannot be used is the one failure that ends the demo: it has nothing to show.
constexpr int BadDriveTableStatus = 2;

constexpr const char* HelpText = R"(Usage: driveusage-demo [DRIVES.json]

The driveusage windows on a made-up machine: the drives of the drive table
file DRIVES.json, or the built-in sample machine without one.

Options:
  --help      this text
  --version   the version

Exit status: 0; 2 when the drive table cannot be used.
)";

} // namespace

// The sample machine shows everything the windows can show.
int RunDemo(const std::vector<std::string>& arguments)
{
    if (const auto status = AnswerProgramQuestion(arguments, "driveusage-demo", HelpText, std::cout))
        return *status;
    std::optional<drives::DriveTable> table;
    std::string problem;
    try {
        if (arguments.size() > 1)
            problem = "usage: driveusage-demo [DRIVES.json]";
        else if (arguments.size() == 1)
            table = drives::LoadDriveTable(drives::PathFromUtf8(arguments[0]));
        else
            table = drives::ParseDriveTable(SampleMachineJson, "sample machine");
    } catch (const drives::DriveTableError& error) {
        problem = error.what();
    }

    if (!table) {
        // Also on the terminal, where a script that started the demo can read it, and where it is
        // the only place to say it when there is no display for the error box.
        std::cerr << "driveusage-demo: " << problem << '\n';
        try {
            UseFormFonts();
            Application->Initialize();
        } catch (const EDisplayUnavailable&) {
            // The terminal has the message already; the table is what failed.
            return BadDriveTableStatus;
        }
        Application->ShowException(Exception(problem));
        return BadDriveTableStatus;
    }
    return RunDriveUsage(std::make_unique<drives::FixedDriveServices>(*table));
}
