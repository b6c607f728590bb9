/*
 * Checks how a JSON drive table is read, from a file with LoadDriveTable and from text with
 * ParseDriveTable. A good table becomes entries indexed by letter, in which a drive or section
 * that isn't given stays empty. A bad one throws a DriveTableError, and its whole message is
 * compared, so any change of wording, position or key path shows up here. The name handed to
 * ParseDriveTable serves as the start of the message.
 */
#include "platform/drives/DriveTableFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

using namespace drives;

TEST(DriveTableFile, ReadsDrivesAndMissingSectionsAsFailingServices)
{
    // The fixture folder is a string literal from the build, joined to the file name by the
    // compiler.
    const DriveTable table = LoadDriveTable(DRIVE_TABLE_FIXTURES "/two-drives.json");
    ASSERT_TRUE(table[2].has_value());
    EXPECT_EQ(table[2]->Type, 3u);
    EXPECT_EQ(table[2]->Volume->Label, "SYSTEM");
    // Above 2147483647, so a serial read as a signed 32-bit number would not survive; the total
    // bytes below need more than 32 bits.
    EXPECT_EQ(table[2]->Volume->Serial, 2621315627u);
    EXPECT_EQ(table[2]->Geometry->TotalClusters, 19535599u);
    EXPECT_EQ(table[2]->Space->TotalBytes, 80026361856u);

    ASSERT_TRUE(table[0].has_value());
    EXPECT_EQ(table[0]->Type, 2u);
    // A drive listed with a type alone keeps its entry but has none of the sections.
    EXPECT_FALSE(table[0]->Volume || table[0]->Geometry || table[0]->Space);
    // B isn't listed, so it has no entry at all, unlike A.
    EXPECT_FALSE(table[1].has_value());
}

TEST(DriveTableFile, BadTablesNameTheFileTheDriveAndTheKey)
{
    struct Case {
        // Raw bytes, not always valid UTF-8: one case holds the lone byte 0xFF.
        const char* json;
        const char* message;
    };
    // Columns count from 1 and start again on each line, so a lone brace fails at column 2, just
    // past its end. A drive goes by its place in the list until its letter is known, then by the
    // letter; keys inside a section carry its name, as in volume.label. Some numbers sit just past
    // a limit: 4294967296 would become 0, a valid type, if cut to 32 bits before the range check,
    // and 18446744073709551616 is one more than 64 bits hold. 3.0 and 1e3 are whole but refused
    // for how they are written.
    const Case cases[] = {
        {"{", "t.json: not valid JSON (line 1, column 2)"},
        {"{\"drives\": [\n  {\"letter\": \"C\",, }\n]}", "t.json: not valid JSON (line 2, column 18)"},
        {"{\"drives\": [{\"letter\": \"\xFF\"}]}", "t.json: not valid JSON (line 1, column 25)"},
        {R"({"drives": [{"letter": "C", "type": 1e500}]})", "t.json: not valid JSON (a number too large to be read)"},
        {"[]", "t.json: not a drive table (an object with the key \"drives\")"},
        {R"({"drives": {}})", "t.json: key \"drives\": must be a list"},
        {R"({"drives": [], "extra": 1})", "t.json: key \"extra\": unknown key"},
        {R"({"drives": [{"letter": "C", "type": 3}], "drives": []})", "t.json: key \"drives\": given twice"},
        {R"({"drives": [3]})", "t.json: drive #1: must be an object"},
        {R"({"drives": [{"type": 3}]})", "t.json: drive #1, key \"letter\": missing"},
        {R"({"drives": [{"letter": "c", "type": 3}]})",
         "t.json: drive #1, key \"letter\": must be a drive letter from A to Z"},
        {R"({"drives": [{"letter": "CD", "type": 3}]})",
         "t.json: drive #1, key \"letter\": must be a drive letter from A to Z"},
        {R"({"drives": [{"letter": "C", "letter": "D", "type": 3}]})", "t.json: drive #1, key \"letter\": given twice"},
        {R"({"drives": [{"letter": "C", "type": 3}, {"letter": "C", "type": 3}]})",
         "t.json: drive C:, key \"letter\": drive listed twice"},
        {R"({"drives": [{"letter": "D", "type": -1}]})",
         "t.json: drive D:, key \"type\": number out of range (0 to 6)"},
        {R"({"drives": [{"letter": "D", "type": 7}]})", "t.json: drive D:, key \"type\": number out of range (0 to 6)"},
        {R"({"drives": [{"letter": "D", "type": 4294967296}]})",
         "t.json: drive D:, key \"type\": number out of range (0 to 6)"},
        {R"({"drives": [{"letter": "D", "type": 1.5}]})",
         "t.json: drive D:, key \"type\": must be a whole number from 0 to 6"},
        {R"({"drives": [{"letter": "D", "type": 3.0}]})",
         "t.json: drive D:, key \"type\": must be written as a whole number, without a decimal point or exponent"},
        {R"({"drives": [{"letter": "D", "type": "3"}]})",
         "t.json: drive D:, key \"type\": must be a whole number from 0 to 6"},
        {R"({"drives": [{"letter": "D", "type": 3, "colour": 1}]})", "t.json: drive D:, key \"colour\": unknown key"},
        {R"({"drives": [{"letter": "D", "type": 3, "\u001b]0;x\u0007\u009b2J": 1}]})",
         "t.json: drive D:, key \"\uFFFD]0;x\uFFFD\uFFFD"
         "2J\": unknown key"}, // a key must not drive the terminal
        {R"({"drives": [{"letter": "D", "type": 3, "volume": 5}]})",
         "t.json: drive D:, key \"volume\": must be an object or null"},
        {R"({"drives": [{"letter": "E", "type": 3, "volume": {"label": "", "serial": 1, "fileSystem": "FAT"}}]})",
         "t.json: drive E:, key \"volume.maxComponentLength\": missing"},
        {R"({"drives": [{"letter": "E", "type": 3, "volume": {"label": 5, "serial": 1, "maxComponentLength": 255, "fileSystem": "FAT"}}]})",
         "t.json: drive E:, key \"volume.label\": must be a text"},
        {R"({"drives": [{"letter": "C", "type": 3}, {"letter": "E", "type": 3,
              "volume": {"label": "A", "serial": 1, "maxComponentLength": 255, "fileSystem": "FAT", "label": "B"}}]})",
         "t.json: drive E:, key \"volume.label\": given twice"},
        {R"({"drives": [{"letter": "E", "type": 3, "space": {"freeBytesAvailable": 1, "totalBytes": 18446744073709551616, "totalFreeBytes": 0}}]})",
         "t.json: drive E:, key \"space.totalBytes\": number out of range (0 to 18446744073709551615)"},
        {R"({"drives": [{"letter": "E", "type": 3, "space": {"freeBytesAvailable": 1e3, "totalBytes": 0, "totalFreeBytes": 0}}]})",
         "t.json: drive E:, key \"space.freeBytesAvailable\": must be written as a whole number, without a decimal "
         "point or exponent"},
        {R"({"drives": [{"letter": "E", "type": 3, "geometry": {"sectorsPerCluster": 1, "bytesPerSector": 512, "freeClusters": 0, "totalClusters": 0, "x": 0}}]})",
         "t.json: drive E:, key \"geometry.x\": unknown key"},
    };
    for (const auto& c : cases) {
        try {
            ParseDriveTable(c.json, "t.json");
            // Reached only when no error was thrown. It records the failure without leaving the
            // loop, so the other cases still run.
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const DriveTableError& error) {
            EXPECT_EQ(std::string(error.what()), c.message) << c.json;
        }
    }
}

// The paths and reasons below are a POSIX system's.
#ifndef _WIN32
TEST(DriveTableFile, AFileThatCannotBeReadIsNamedWithTheReason)
{
    // mkdtemp writes the name it chose over the six X, so this must be an array that can be
    // changed, not a pointer to a literal.
    char folder[] = "/tmp/driveusage-table-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::filesystem::path unreadable = std::filesystem::path(folder) / "locked.json";
    // The temporary stream is closed at the end of this statement, before the permissions go. The
    // text is a valid table, so the only thing left to complain of is the access.
    std::ofstream(unreadable) << R"({"drives": []})";
    std::filesystem::permissions(unreadable, std::filesystem::perms::none);

    struct Case {
        std::string Path;
        std::string Message;
    };
    // A folder can be opened for reading on POSIX and fails only later, so it has a message of its
    // own. In the last path the escape byte is replaced by U+FFFD while the harmless [2J after it
    // stays.
    std::vector<Case> cases{
        {"/nonexistent/drives.json", "/nonexistent/drives.json: cannot be read: No such file or directory"},
        {folder, std::string(folder) + ": is a directory"},
        {"/dev/null/drives.json", "/dev/null/drives.json: cannot be read: Not a directory"},
        {"/nonexistent/\x1b[2J.json", "/nonexistent/\uFFFD[2J.json: cannot be read: No such file or directory"},
    };
    // Root reads any file whatever its permissions.
    if (geteuid() != 0)
        cases.push_back({unreadable.string(), unreadable.string() + ": cannot be read: Permission denied"});
    for (const Case& c : cases) {
        try {
            LoadDriveTable(c.Path);
            ADD_FAILURE() << "no error for " << c.Path;
        } catch (const DriveTableError& error) {
            EXPECT_EQ(std::string(error.what()), c.Message);
        }
    }
    // Deleting a file needs write access to its folder, not to the file, so the locked one goes
    // too.
    std::filesystem::remove_all(folder);
}
#endif

// The top of each range is still accepted: 6 for the type, 4294967295 for 32-bit fields and
// 18446744073709551615 for 64-bit ones. Empty texts pass as well, and the sizes aren't compared
// with each other: more bytes are available here than the total of 0.
TEST(DriveTableFile, LargestValuesOfEachTypeAreAccepted)
{
    const DriveTable table = ParseDriveTable(R"({"drives": [{"letter": "Z", "type": 6,
        "volume": {"label": "", "serial": 4294967295, "maxComponentLength": 4294967295, "fileSystem": ""},
        "space": {"freeBytesAvailable": 18446744073709551615, "totalBytes": 0, "totalFreeBytes": 0}}]})",
                                             "t.json");
    EXPECT_EQ(table[25]->Type, 6u);
    EXPECT_EQ(table[25]->Volume->Serial, 4294967295u);
    // A double can't hold this number and would round it up to 2 to the 64th, so it also shows
    // that the digits were read as an integer.
    EXPECT_EQ(table[25]->Space->FreeBytesAvailable, 18446744073709551615u);
}

} // namespace
