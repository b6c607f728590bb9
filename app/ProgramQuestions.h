#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// The two questions a windowed program answers on the terminal instead of opening its windows:
// "--help" (helpText, which ends with the version line) and "--version" ("driveusage 1.0.0").
// Answers the exit status when arguments hold one of them, else nothing.
std::optional<int> AnswerProgramQuestion(const std::vector<std::string>& arguments, const std::string& programName,
                                         const std::string& helpText, std::ostream& out);
