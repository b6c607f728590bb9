/*
 * Checks, case by case, the status and the exact output of AnswerProgramQuestion.
 */
#include "app/ProgramQuestions.h"

#include "ProgramVersion.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(AnswerProgramQuestion, HelpEndsWithTheVersionAndVersionSaysItAloneAnythingElseOpensTheWindows)
{
    const std::string version = std::string("driveusage ") + ProgramVersion + "\n";
    struct Case {
        std::vector<std::string> Arguments;
        std::optional<int> Status;
        std::string Out;
    };
    // No status means the windows should open, and nothing may be printed then. The last row shows
    // that help wins even when --version comes first.
    const Case cases[] = {
        {{}, std::nullopt, ""},
        {{"table.json"}, std::nullopt, ""},
        {{"--helpful"}, std::nullopt, ""},
        {{"--version"}, 0, version},
        {{"--help"}, 0, "Usage: driveusage\n\n" + version},
        {{"-h"}, 0, "Usage: driveusage\n\n" + version},
        {{"table.json", "--version", "--help"}, 0, "Usage: driveusage\n\n" + version},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        EXPECT_EQ(AnswerProgramQuestion(c.Arguments, "driveusage", "Usage: driveusage\n", out), c.Status)
            << testing::PrintToString(c.Arguments);
        EXPECT_EQ(out.str(), c.Out) << testing::PrintToString(c.Arguments);
    }
    // An empty version would still match above, as both sides are built from it.
    EXPECT_NE(std::string(ProgramVersion), "");
}

} // namespace
