/*
 * Checks the report command and the text builders behind it. Some tests build a DriveRow by hand
 * and pass it to TableText or JsonText; the others go through RunReport, which runs the whole
 * command in this process on string streams and hands back status, output and errors. The expected
 * drives come from a table file in the fixtures directory, so the results do not depend on the
 * disks of the machine. The tests share no changing state and can run in any order.
 */
#include "platform/text/Utf8.h"
#include "tests/tools/ReportLines.h"
#include "tools/ReportCommand.h"
#include "tools/ReportTable.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// REPORT_FIXTURES is a macro the build has to define as a string. The tests append "/" and a file
// name, so it names a directory without a slash at its end.
const std::string Fixtures = REPORT_FIXTURES;

// Status starts at -1, a value no test expects, so a result that was not filled in cannot pass for
// success (0) or a refusal (2).
struct Result {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// Gives the command fresh streams for each call, so nothing carries over from one run to the next.
// The input stands in for standard input and matters just when the arguments read the table from
// "-". No watch host is passed here.
Result RunReport(const std::vector<std::string>& arguments, const std::string& input = {})
{
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    Result result;
    result.Status = RunReportCommand(arguments, in, out, err);
    result.Out = out.str();
    result.Err = err.str();
    return result;
}

// Reads in binary mode so that line ends reach the command as they are in the file. A file that
// cannot be opened gives an empty string, not an error, so a missing fixture shows up later as a
// refused table.
std::string ReadFixture(const std::string& name)
{
    std::ifstream file(Fixtures + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST(ReportText, HostTextsAreExactInTheJsonAndPrintableInTheTable)
{
    // C0 (ESC), C1 (the one-character CSI, NEL), DEL, a right-to-left override and an isolate, and a
    // byte that is not UTF-8; the no-break space just past C1 is an ordinary character.
    DriveRow row;
    // The caption is left unset. That is why the first table line below has four spaces after
    // "C:": two before the empty caption and two after it.
    row.Query.Report.DriveNameText = "C:";
    row.MountPoint = "/mnt/\u202Egnp.exe\x1b]0;x\a";
    // The literal is split before "31m" because a hex escape takes every hex digit that follows:
    // "\x9B31" would be read as one escape instead of the byte 9B and the text "31".
    row.Query.Report.VolumeLabelText = "A\x1b[2J\xC2\x9B"
                                       "31m\x7F\xC2\xA0\u2067";
    // C2 85 is the valid two-byte form of NEL. The 9B after it is a continuation byte with nothing
    // to continue, so it is the one byte here that is not UTF-8.
    row.Query.Report.FileSystemText = "x\xC2\x85\x9B";
    const std::vector<DriveRow> rows{row};

    const auto lines = Lines(TableText(rows));
    // Each control character is replaced by one U+FFFD and the printable rest of its sequence
    // stays: ESC and BEL go, "]0;x" remains as harmless text.
    EXPECT_EQ(lines.front(), "C:    /mnt/\uFFFDgnp.exe\uFFFD]0;x\uFFFD");
    // The two bytes C2 9B are one character and so give one U+FFFD, not two. The no-break space
    // has to come through unchanged, which pins the upper end of the C1 range.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "          ボリュームラベル：  A\uFFFD[2J\uFFFD"
                        "31m\uFFFD\u00A0\uFFFD"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "          ファイルシステム：  x\uFFFD\uFFFD"), lines.end());

    // The JSON carries every character, escaped where it could act on a terminal, and reads back
    // exactly; only the byte that is not UTF-8 cannot be carried and becomes U+FFFD.
    const std::string json = JsonText(rows);
    EXPECT_NE(json.find(R"("label": "A\u001b[2J\u009b31m\u007f)"
                        "\u00A0"
                        R"(\u2067")"),
              std::string::npos)
        << json;
    // Looks for the unescaped characters anywhere in the document, so a field that skips the
    // escaping fails here even if the label is right.
    for (const char* raw : {"\x1b", "\xC2\x9B", "\xC2\x85", "\u202E", "\u2067"})
        EXPECT_EQ(json.find(raw), std::string::npos) << json;
    const auto drive = nlohmann::json::parse(json).at("drives").at(0);
    EXPECT_EQ(drive.at("label"), row.Query.Report.VolumeLabelText);
    EXPECT_EQ(drive.at("mountPoint"), row.MountPoint);
    // NEL survives the round trip. The stray byte comes back as U+FFFD, so this field is compared
    // with a literal and not with the row's own text.
    EXPECT_EQ(drive.at("fileSystem"), "x\xC2\x85\uFFFD");
}

TEST(ReportText, EscapesTagCharactersAsSurrogatePairs)
{
    DriveRow row;
    row.Query.Report.DriveNameText = "C:";
    row.Query.Report.VolumeValid = false;
    // \U takes exactly eight digits, so the "b" is a letter of its own. It shows that the text
    // after the pair is kept.
    row.MountPoint = "/mnt/a\U000E0041b";
    const std::string json = JsonText({row});
    EXPECT_NE(json.find(R"("/mnt/a\udb40\udc41b")"), std::string::npos) << json;
    EXPECT_EQ(nlohmann::json::parse(json).at("drives").at(0).at("mountPoint"), row.MountPoint);
}

TEST(ReportCommand, JsonHasCountsAsIntegersAndTheWindowsTextsUnderTextKeys)
{
    const Result result = RunReport({"--json", "--drives", Fixtures + "/three-drives.json"});
    ASSERT_EQ(result.Status, 0) << result.Err;
    EXPECT_TRUE(result.Err.empty());
    // ordered_json keeps the keys in the order of the text. The plain json type sorts them, and
    // the checks on the first key and on the key order would then say nothing about the output.
    const auto document = nlohmann::ordered_json::parse(result.Out);
    ASSERT_EQ(document.size(), 2u);
    EXPECT_EQ(document.begin().key(), "version");
    EXPECT_TRUE(document.at("version").is_string());
    EXPECT_FALSE(document.at("version").get<std::string>().empty());
    const auto& drives = document.at("drives");
    ASSERT_EQ(drives.size(), 3u);

    std::vector<std::string> keys;
    for (const auto& [key, value] : drives[0].items())
        keys.push_back(key);
    // The vectors are compared element by element, so a key that is added, dropped or moved fails
    // the test. A change to the JSON's fields has to be made here too.
    const std::vector<std::string> expectedKeys{"drive",
                                                "readable",
                                                "mountPoint",
                                                "type",
                                                "typeText",
                                                "label",
                                                "serial",
                                                "serialText",
                                                "fileSystem",
                                                "longNames",
                                                "longNamesText",
                                                "sectorsPerCluster",
                                                "sectorsPerClusterText",
                                                "bytesPerSector",
                                                "bytesPerSectorText",
                                                "clusters",
                                                "clustersText",
                                                "usedBytes",
                                                "usedBytesText",
                                                "freeBytes",
                                                "freeBytesText",
                                                "totalFreeBytes",
                                                "totalBytes",
                                                "totalBytesText",
                                                "usedText",
                                                "freeText",
                                                "totalText",
                                                "captionText",
                                                "cdfsNoteText"};
    EXPECT_EQ(keys, expectedKeys);

    // Every count a number of its own type, every display text a string.
    const nlohmann::ordered_json c = drives[0];
    // The parser stores a whole number without a sign as unsigned. A count written as a string,
    // with a fraction or with a minus sign would be of another type and fail.
    for (const char* count : {"type", "serial", "sectorsPerCluster", "bytesPerSector", "clusters", "usedBytes",
                              "freeBytes", "totalFreeBytes", "totalBytes"})
        EXPECT_TRUE(c.at(count).is_number_unsigned()) << count;
    for (const auto& [key, value] : c.items()) {
        // Reads as "if the key ends in Text, the value is a string"; other keys pass whatever they
        // hold.
        EXPECT_TRUE(!key.ends_with("Text") || value.is_string()) << key;
    }

    EXPECT_EQ(c["drive"], "C:");
    EXPECT_EQ(c["readable"], true);
    EXPECT_EQ(c["mountPoint"], "/");
    EXPECT_EQ(c["type"], 3);
    EXPECT_EQ(c["typeText"], "固定ディスク");
    EXPECT_EQ(c["label"], "システム");
    // The number and its text show the same 32 bits, unsigned here and signed in the text:
    // 2,621,315,627 - 4,294,967,296 = -1,673,651,669.
    EXPECT_EQ(c["serial"], 2621315627u);
    EXPECT_EQ(c["serialText"], "-1673651669");
    EXPECT_EQ(c["fileSystem"], "NTFS");
    EXPECT_EQ(c["longNames"], true);
    EXPECT_EQ(c["longNamesText"], "使用可能");
    EXPECT_EQ(c["sectorsPerCluster"], 8);
    EXPECT_EQ(c["sectorsPerClusterText"], "8");
    EXPECT_EQ(c["bytesPerSector"], 512);
    EXPECT_EQ(c["bytesPerSectorText"], "512");
    EXPECT_EQ(c["clusters"], 19535599);
    EXPECT_EQ(c["clustersText"], "19,535,599");
    // 4 GB are reserved: free in total, but not to the caller, so they count as used.
    EXPECT_EQ(c["usedBytes"], 50026361856u);
    EXPECT_EQ(c["usedBytesText"], "50,026,361,856　バイト");
    EXPECT_EQ(c["freeBytes"], 30000000000u);
    EXPECT_EQ(c["freeBytesText"], "30,000,000,000　バイト");
    EXPECT_EQ(c["totalFreeBytes"], 34000000000u);
    EXPECT_EQ(c["totalBytes"], 80026361856u);
    EXPECT_EQ(c["totalBytesText"], "80,026,361,856　バイト");
    // The short texts have a decimal comma and are cut, not rounded. 50,026,361,856 / 1,048,576 is
    // 47,708 and shows as 47,70; the total gives 76,319 and shows as 76,31, where rounding would
    // make it 76,32.
    EXPECT_EQ(c["usedText"], "47,70GB");
    EXPECT_EQ(c["freeText"], "28,61GB");
    EXPECT_EQ(c["totalText"], "76,31GB");
    EXPECT_EQ(c["captionText"], "ドラィブC");
    EXPECT_EQ(c["cdfsNoteText"], "");

    // Letter order, whatever the order of the table file.
    // A drive that cannot be read still says where it lives; one the table places nowhere lives at its root.
    EXPECT_EQ(drives[1], nlohmann::ordered_json::parse(
                             R"({"drive": "D:", "readable": false, "mountPoint": "/media/user/SD CARD"})"));
    EXPECT_EQ(drives[2]["drive"], "Q:");
    EXPECT_EQ(drives[2]["mountPoint"], "Q:\\");
    EXPECT_EQ(drives[2]["type"], 5);
    EXPECT_EQ(drives[2]["typeText"], "CD-ROM");
    EXPECT_EQ(drives[2]["longNames"], true);
    EXPECT_EQ(drives[2]["serial"], 0);
    EXPECT_EQ(drives[2]["totalText"], "648,2MB");
    EXPECT_EQ(drives[2]["freeText"], "0KB");
    EXPECT_EQ(drives[2]["cdfsNoteText"], "ファイルシステムCDFSの空きは表示できません");
}

TEST(ReportCommand, DashReadsTheDriveTableFromStandardInput)
{
    const std::string table = ReadFixture("three-drives.json");
    const Result fromFile = RunReport({"--json", "--drives", Fixtures + "/three-drives.json"});
    const Result fromInput = RunReport({"--json", "--drives", "-"}, table);
    ASSERT_EQ(fromInput.Status, 0) << fromInput.Err;
    EXPECT_EQ(fromInput.Out, fromFile.Out);
    // The value may also be joined to the option with "=", and the table output, like the JSON,
    // must not depend on where the drive table was read from.
    EXPECT_EQ(RunReport({"--drives=-"}, table).Out, RunReport({"--drives", Fixtures + "/three-drives.json"}).Out);

    // The text breaks off inside the array. The refusal has to leave the output empty, so that a
    // reader of it does not get half a report, and the message says "standard input" where a
    // file's name would stand.
    const Result broken = RunReport({"--drives", "-"}, "{ \"drives\": [");
    EXPECT_EQ(broken.Status, 2);
    EXPECT_TRUE(broken.Out.empty());
    EXPECT_TRUE(broken.Err.starts_with("driveusage-report: cannot use drive table: standard input")) << broken.Err;
}

TEST(ReportText, FileSystemsLeftOutAreCountedAndNamedPrintably)
{
    // With nothing left out the text is empty, without even a heading. One entry and several
    // differ in "system has" and "is" against "systems have" and "are", so both forms are spelled
    // out.
    EXPECT_EQ(LeftOutText("driveusage-report", {}), "");
    EXPECT_EQ(LeftOutText("driveusage-report", {"/mnt/a"}),
              "driveusage-report: 1 file system has no drive letter (more are mounted than there are letters, and "
              "disks and network "
              "shares take theirs before RAM disks) "
              "and is left out:\n  /mnt/a\n");
    // The line feed inside the second name is replaced like the other control characters.
    // Otherwise "line" would start a line of its own and look like a further entry.
    EXPECT_EQ(LeftOutText("driveusage-report", {"/mnt/a", "/mnt/new\nline\u202E"}),
              "driveusage-report: 2 file systems have no drive letter (more are mounted than there are letters, and "
              "disks and network "
              "shares take theirs before RAM disks) "
              "and are left out:\n  /mnt/a\n  /mnt/new\uFFFDline\uFFFD\n");
}

TEST(ReportCommand, TableAlignsTheValuesOfEveryDrive)
{
    const Result result = RunReport({"--drives", Fixtures + "/three-drives.json"});
    ASSERT_EQ(result.Status, 0) << result.Err;
    const auto lines = Lines(result.Out);

    EXPECT_EQ(lines.front(), "C:  ドラィブC  /");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "D:  ボリュームを読み取れません  /media/user/SD CARD"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Q:  ドラィブQ  Q:\\"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  ファイルシステムCDFSの空きは表示できません"), lines.end());

    // Every caption ends in "：" at the same column, and the usage rows end at the same column.
    std::size_t captionEnd = 0;
    // Widths are measured in screen columns because bytes and columns differ for Japanese text. A
    // caption of eight full-width characters after 10 spaces ends at 10 + 16 = 26, and one of four
    // after 18 spaces at 18 + 8 = 26.
    std::vector<std::size_t> usageEnds;
    for (const std::string& line : lines) {
        // This is the full-width colon, so the ASCII one in "C:" does not match and the heading
        // lines are skipped.
        const auto colon = line.find("：");
        if (colon == std::string::npos)
            continue;
        const std::size_t end = utf8::DisplayWidth(line.substr(0, colon));
        // Zero means that no caption has been seen yet. The first one sets the column for the
        // captions of all drives.
        if (captionEnd == 0)
            captionEnd = end;
        EXPECT_EQ(end, captionEnd) << line;
        if (line.find("　バイト") != std::string::npos)
            usageEnds.push_back(utf8::DisplayWidth(line));
    }
    // Two readable drives with three usage rows each make six; D: has none. The ends are compared
    // within each drive and not between the two, whose figures may differ in length.
    ASSERT_EQ(usageEnds.size(), 6u);
    EXPECT_EQ(usageEnds[0], usageEnds[1]);
    EXPECT_EQ(usageEnds[1], usageEnds[2]);
    EXPECT_EQ(usageEnds[3], usageEnds[4]);
    EXPECT_EQ(usageEnds[4], usageEnds[5]);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "                  使用領域：  50,026,361,856　バイト  47,70GB"),
              lines.end());
}

TEST(ReportCommand, RefusesWhatItCannotUseWithStatusTwo)
{
    struct Case {
        std::vector<std::string> Arguments;
        const char* Mentions;
    };
    // A bare word such as "C:" is refused as an unknown option too, since the command takes no
    // plain arguments. For a table file that cannot be used, the message has to name the file.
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

TEST(ReportCommand, HelpDescribesTheOptionsAndEndsWithTheVersion)
{
    const Result version = RunReport({"--version"});
    EXPECT_EQ(version.Status, 0);
    EXPECT_TRUE(version.Err.empty());
    EXPECT_TRUE(version.Out.starts_with("driveusage-report ")) << version.Out;
    // Keeps the line feed at the end, which is why the next check asks for more than one character
    // and the last one adds "\n" to the JSON's version.
    const std::string number = version.Out.substr(std::string("driveusage-report ").size());
    // The cast is needed because isdigit is undefined for negative values, which a plain char can
    // hold.
    EXPECT_TRUE(number.size() > 1 && std::isdigit(static_cast<unsigned char>(number[0])) && number.ends_with("\n"))
        << version.Out;

    const Result help = RunReport({"--help"});
    EXPECT_EQ(help.Status, 0);
    EXPECT_TRUE(help.Err.empty());
    for (const char* option : {"--json", "--drives FILE", "--watch [SECONDS]", "--help", "--version"})
        EXPECT_NE(help.Out.find(option), std::string::npos) << option;
    EXPECT_TRUE(help.Out.ends_with("\n\n" + version.Out)) << help.Out;

    // The JSON's version is the same.
    const auto document = nlohmann::json::parse(RunReport({"--json", "--drives", Fixtures + "/three-drives.json"}).Out);
    EXPECT_EQ(document.at("version").get<std::string>() + "\n", number);
}

// Windows' console programs answer /? and its kin with their help; on Linux they are no options.
TEST(ReportCommand, TheSystemsOwnHelpOptionsAnswerWithTheHelp)
{
    const Result help = RunReport({"--help"});
#ifdef _WIN32
    // A constant instead of two test bodies: both branches below are compiled on each system, so
    // neither can fall out of step unnoticed.
    const bool answered = true;
#else
    const bool answered = false;
#endif
    // Capital and small letters are mixed because, where these options are answered, case must not
    // matter.
    for (const char* option : {"/?", "-?", "/h", "/help", "/HELP", "/H"}) {
        const Result result = RunReport({option});
        if (answered) {
            EXPECT_EQ(result.Status, 0) << option;
            EXPECT_EQ(result.Out, help.Out) << option;
            EXPECT_TRUE(result.Err.empty()) << option;
        } else {
            EXPECT_EQ(result.Status, 2) << option;
            EXPECT_NE(result.Err.find("unknown option '" + std::string(option) + "'"), std::string::npos) << result.Err;
        }
    }
    // Slashes that ask for nothing stay unknown everywhere.
    for (const char* other : {"/json", "/x", "/?x"})
        EXPECT_EQ(RunReport({other}).Status, 2) << other;
}

// The help tells where the drives come from and where the licence is on the system it runs on.
TEST(ReportCommand, HelpSpeaksOfTheSystemItRunsOn)
{
    const std::string help = RunReport({"--help"}).Out;
#ifdef _WIN32
    const std::vector<std::string> present{"On Windows", "licenses\\driveusage.txt", "/?"};
    // The absent words catch text meant for the other system. They are matched with case, so
    // "LICENSE" in the Linux help does not collide with "licenses".
    const std::vector<std::string> absent{"Linux", "mount", "see LICENSE"};
#else
    const std::vector<std::string> present{"On Linux", "mount point", "see LICENSE."};
    const std::vector<std::string> absent{"Windows", "licenses", "/?"};
#endif
    for (const std::string& text : present)
        EXPECT_NE(help.find(text), std::string::npos) << text << " missing from\n" << help;
    for (const std::string& text : absent)
        EXPECT_EQ(help.find(text), std::string::npos) << text << " found in\n" << help;
    // Every line fits a console 80 columns wide.
    for (const std::string& line : Lines(help))
        EXPECT_LE(line.size(), 80u) << line;
}

TEST(ReportCommand, OnlyTheJsonReportIsJsonOutput)
{
    struct Case {
        std::vector<std::string> Arguments;
        ReportOutputKind Kind;
    };
    // "--json" counts wherever it stands, but not as the value of "--drives=". Help, version or an
    // argument error turns the result back to Text, because what is then printed is not JSON.
    const std::vector<Case> cases{
        {{}, ReportOutputKind::Text},
        {{"--json"}, ReportOutputKind::Json},
        {{"--drives", "x.json", "--json"}, ReportOutputKind::Json},
        {{"--drives=--json"}, ReportOutputKind::Text},
        {{"--json", "--help"}, ReportOutputKind::Text},
        {{"--json", "--version"}, ReportOutputKind::Text},
        {{"--json", "--unknown"}, ReportOutputKind::Text},
        {{"--json", "--drives"}, ReportOutputKind::Text},
    };
    for (const Case& c : cases) {
        // Joins the arguments so that a failure names the case it came from.
        std::string shown;
        for (const std::string& argument : c.Arguments)
            shown += argument + " ";
        EXPECT_EQ(OutputKindOf(c.Arguments), c.Kind) << shown;
    }
}

} // namespace
