#include "platform/text/Utf8.h"
#include "tools/ReportCommand.h"
#include "tools/ReportTable.h"
#include "tests/tools/ReportLines.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string Fixtures = REPORT_FIXTURES;

struct Result {
    int Status = -1;
    std::string Out;
    std::string Err;
};

Result RunReport(const std::vector<std::string>& arguments)
{
    std::ostringstream out;
    std::ostringstream err;
    Result result;
    result.Status = RunReportCommand(arguments, out, err);
    result.Out = out.str();
    result.Err = err.str();
    return result;
}

TEST(ReportText, NoControlCharacterOfAHostTextReachesTheTerminal)
{
    // C0 (ESC), C1 (the one-character CSI, NEL), DEL and a byte that is not UTF-8; the no-break
    // space just past C1 is an ordinary character.
    DriveRow row;
    row.Drive = "C:";
    row.Readable = true;
    row.Label = "A\x1b[2J\xC2\x9B" "31m\x7F\xC2\xA0";
    row.FileSystem = "x\xC2\x85\x9B";
    const std::vector<DriveRow> rows{row};

    const auto lines = Lines(TableText(rows));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "          ボリュームラベル：  A\uFFFD[2J\uFFFD" "31m\uFFFD\u00A0"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "          ファイルシステム：  x\uFFFD\uFFFD"), lines.end());

    // The JSON keeps the text, every control character escaped, and reads back unchanged.
    const std::string json = JsonText(rows);
    EXPECT_NE(json.find(R"("label": "A\u001b[2J\u009b31m\u007f)" "\u00A0\""), std::string::npos) << json;
    EXPECT_EQ(json.find("\xC2\x9B"), std::string::npos);
    EXPECT_EQ(json.find("\xC2\x85"), std::string::npos);
    EXPECT_EQ(nlohmann::json::parse(json)["drives"][0]["label"], row.Label);
}

TEST(ReportCommand, JsonHasExactlyTheKeysAndTheWindowsTexts)
{
    const Result result = RunReport({"--json", "--drives", Fixtures + "/three-drives.json"});
    ASSERT_EQ(result.Status, 0) << result.Err;
    EXPECT_TRUE(result.Err.empty());
    const auto document = nlohmann::ordered_json::parse(result.Out);
    ASSERT_EQ(document.size(), 1u);
    const auto& drives = document.at("drives");
    ASSERT_EQ(drives.size(), 3u);

    std::vector<std::string> keys;
    for (const auto& [key, value] : drives[0].items())
        keys.push_back(key);
    const std::vector<std::string> expectedKeys{
        "drive",    "readable",  "mountPoint", "type",       "label",      "serial", "fileSystem", "longNames", "sectorsPerCluster",
        "bytesPerSector", "clusters", "usedBytes", "freeBytes", "totalBytes", "used", "free", "total",
        "caption",  "cdfsNote"};
    EXPECT_EQ(keys, expectedKeys);

    const nlohmann::ordered_json c = drives[0];
    EXPECT_EQ(c["drive"], "C:");
    EXPECT_EQ(c["readable"], true);
    EXPECT_EQ(c["mountPoint"], "/");
    EXPECT_EQ(c["type"], "固定ディスク");
    EXPECT_EQ(c["label"], "システム");
    EXPECT_EQ(c["serial"], "-1673651669");
    EXPECT_EQ(c["fileSystem"], "NTFS");
    EXPECT_EQ(c["longNames"], "使用可能");
    EXPECT_EQ(c["sectorsPerCluster"], "8");
    EXPECT_EQ(c["bytesPerSector"], "512");
    EXPECT_EQ(c["clusters"], "19,535,599");
    EXPECT_EQ(c["usedBytes"], "50,026,361,856　バイト");
    EXPECT_EQ(c["freeBytes"], "30,000,000,000　バイト");
    EXPECT_EQ(c["totalBytes"], "80,026,361,856　バイト");
    EXPECT_EQ(c["used"], "47,70GB");
    EXPECT_EQ(c["free"], "28,61GB");
    EXPECT_EQ(c["total"], "76,31GB");
    EXPECT_EQ(c["caption"], "ドラィブC");
    EXPECT_EQ(c["cdfsNote"], "");

    // Letter order, whatever the order of the table file.
    // A drive that cannot be read still says where it lives; one the table places nowhere lives at its root.
    EXPECT_EQ(drives[1], nlohmann::ordered_json::parse(
                             R"({"drive": "D:", "readable": false, "mountPoint": "/media/user/SD CARD"})"));
    EXPECT_EQ(drives[2]["drive"], "Q:");
    EXPECT_EQ(drives[2]["mountPoint"], "Q:\\");
    EXPECT_EQ(drives[2]["type"], "CD-ROM");
    EXPECT_EQ(drives[2]["total"], "648,2MB");
    EXPECT_EQ(drives[2]["free"], "0KB");
    EXPECT_EQ(drives[2]["cdfsNote"], "ファイルシステムCDFSの空きは表示できません");
}

TEST(ReportCommand, TableAlignsTheValuesOfEveryDrive)
{
    const Result result = RunReport({"--drives", Fixtures + "/three-drives.json"});
    ASSERT_EQ(result.Status, 0) << result.Err;
    const auto lines = Lines(result.Out);

    EXPECT_EQ(lines.front(), "C:  ドラィブC  /");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "D:  ボリュームを読み取れません  /media/user/SD CARD"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Q:  ドラィブQ  Q:\\"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  ファイルシステムCDFSの空きは表示できません"), lines.end());

    // Every caption ends in "：" at the same column, and the usage rows end at the same column.
    std::size_t captionEnd = 0;
    std::vector<std::size_t> usageEnds;
    for (const std::string& line : lines) {
        const auto colon = line.find("：");
        if (colon == std::string::npos)
            continue;
        const std::size_t end = utf8::DisplayWidth(line.substr(0, colon));
        if (captionEnd == 0)
            captionEnd = end;
        EXPECT_EQ(end, captionEnd) << line;
        if (line.find("　バイト") != std::string::npos)
            usageEnds.push_back(utf8::DisplayWidth(line));
    }
    ASSERT_EQ(usageEnds.size(), 6u);
    EXPECT_EQ(usageEnds[0], usageEnds[1]);
    EXPECT_EQ(usageEnds[1], usageEnds[2]);
    EXPECT_EQ(usageEnds[3], usageEnds[4]);
    EXPECT_EQ(usageEnds[4], usageEnds[5]);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "                  使用領域：  50,026,361,856　バイト  47,70GB"),
              lines.end());
}

TEST(ReportCommand, RefusesWhatItCannotUseWithStatusTwo)
{
    struct Case {
        std::vector<std::string> Arguments;
        const char* Mentions;
    };
    const Case cases[] = {
        {{"--verbose"}, "unknown option '--verbose'"},
        {{"C:"}, "unknown option 'C:'"},
        {{"--drives"}, "'--drives' needs a file"},
        {{"--drives", Fixtures + "/missing.json"}, "missing.json"},
        {{"--drives", Fixtures + "/broken.json"}, "broken.json"},
    };
    for (const Case& c : cases) {
        const Result result = RunReport(c.Arguments);
        EXPECT_EQ(result.Status, 2) << c.Mentions;
        EXPECT_TRUE(result.Out.empty()) << c.Mentions;
        EXPECT_NE(result.Err.find(c.Mentions), std::string::npos) << result.Err;
        EXPECT_TRUE(result.Err.starts_with("driveusage-report: ")) << result.Err;
    }
}

TEST(ReportCommand, HelpDescribesTheOptions)
{
    const Result result = RunReport({"--help"});
    EXPECT_EQ(result.Status, 0);
    EXPECT_TRUE(result.Err.empty());
    for (const char* option : {"--json", "--drives FILE", "--help"})
        EXPECT_NE(result.Out.find(option), std::string::npos) << option;
}

} // namespace
