/*
 * Looks through the whole argument list for exact spellings, writes the matching text to the given
 * stream and returns 0, or returns an empty optional so that the caller carries on.
 */
#include "ProgramQuestions.h"

#include "ProgramVersion.h"

#include <algorithm>
#include <ostream>

namespace {

std::string VersionLine(const std::string& programName)
{
    return programName + " " + ProgramVersion + "\n";
}

} // namespace

// Deliberate: the windowed programs answer these two on the terminal rather than ignore them.
std::optional<int> AnswerProgramQuestion(const std::vector<std::string>& arguments, const std::string& programName,
                                         const std::string& helpText, std::ostream& out)
{
    const auto asked = [&](std::initializer_list<const char*> spellings) {
        return std::any_of(arguments.begin(), arguments.end(), [&](const std::string& argument) {
            return std::find(spellings.begin(), spellings.end(), argument) != spellings.end();
        });
    };
    // Help is tested first, so it wins whatever the order: "--version -h" prints the help, whose
    // last line is the version anyway.
    if (asked({"--help", "-h"})) {
        out << helpText << "\n" << VersionLine(programName);
        return 0;
    }
    if (asked({"--version"})) {
        out << VersionLine(programName);
        return 0;
    }
    return std::nullopt;
}
