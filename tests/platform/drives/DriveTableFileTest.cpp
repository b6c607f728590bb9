#include "platform/drives/DriveTableFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace drives;

TEST(DriveTableFile, ReadsDrivesAndMissingSectionsAsFailingServices)
{
    const DriveTable table = LoadDriveTable(DRIVE_TABLE_FIXTURES "/two-drives.json");
    ASSERT_TRUE(table[2].has_value());
    EXPECT_EQ(table[2]->Type, 3u);
    EXPECT_EQ(table[2]->Volume->Label, "SYSTEM");
    EXPECT_EQ(table[2]->Volume->Serial, 2621315627u);
    EXPECT_EQ(table[2]->Geometry->TotalClusters, 19535599u);
    EXPECT_EQ(table[2]->Space->TotalBytes, 80026361856u);

    ASSERT_TRUE(table[0].has_value());
    EXPECT_EQ(table[0]->Type, 2u);
    EXPECT_FALSE(table[0]->Volume || table[0]->Geometry || table[0]->Space);
    EXPECT_FALSE(table[1].has_value());
}

TEST(DriveTableFile, BadTablesNameTheFileTheDriveAndTheKey)
{
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {"{", "t.json: not valid JSON"},
        {"[]", "t.json: not a drive table"},
        {R"({"drives": {}})", "t.json: key \"drives\": not a list"},
        {R"({"drives": [], "extra": 1})", "t.json: key \"extra\": unknown key"},
        {R"({"drives": [{"type": 3}]})", "t.json: drive #1: key \"letter\": missing"},
        {R"({"drives": [{"letter": "c", "type": 3}]})", "t.json: drive #1: key \"letter\": not a drive letter"},
        {R"({"drives": [{"letter": "CD", "type": 3}]})", "t.json: drive #1: key \"letter\": not a drive letter"},
        {R"({"drives": [{"letter": "C", "type": 3}, {"letter": "C", "type": 3}]})",
         "t.json: drive C:: key \"letter\": drive listed twice"},
        {R"({"drives": [{"letter": "D", "type": -1}]})", "t.json: drive D:: key \"type\": number out of range"},
        {R"({"drives": [{"letter": "D", "type": 4294967296}]})", "t.json: drive D:: key \"type\": number out of range"},
        {R"({"drives": [{"letter": "D", "type": 3.5}]})", "t.json: drive D:: key \"type\": number out of range"},
        {R"({"drives": [{"letter": "D", "type": "3"}]})", "t.json: drive D:: key \"type\": not a whole number"},
        {R"({"drives": [{"letter": "D", "type": 3, "colour": 1}]})", "t.json: drive D:: key \"colour\": unknown key"},
        {R"({"drives": [{"letter": "D", "type": 3, "volume": 5}]})", "t.json: drive D:: key \"volume\": not an object"},
        {R"({"drives": [{"letter": "E", "type": 3, "volume": {"label": "", "serial": 1, "fileSystem": "FAT"}}]})",
         "t.json: drive E:: key \"volume.maxComponentLength\": missing"},
        {R"({"drives": [{"letter": "E", "type": 3, "space": {"freeBytesAvailable": 1, "totalBytes": 18446744073709551616, "totalFreeBytes": 0}}]})",
         "t.json: drive E:: key \"space.totalBytes\": number out of range"},
        {R"({"drives": [{"letter": "E", "type": 3, "geometry": {"sectorsPerCluster": 1, "bytesPerSector": 512, "freeClusters": 0, "totalClusters": 0, "x": 0}}]})",
         "t.json: drive E:: key \"geometry.x\": unknown key"},
    };
    for (const auto& c : cases) {
        try {
            ParseDriveTable(c.json, "t.json");
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const DriveTableError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
        }
    }
}

TEST(DriveTableFile, UnreadableFileIsNamed)
{
    try {
        LoadDriveTable("/nonexistent/drives.json");
        ADD_FAILURE() << "no error";
    } catch (const DriveTableError& error) {
        EXPECT_EQ(std::string(error.what()), "/nonexistent/drives.json: cannot be read");
    }
}

TEST(DriveTableFile, LargestValuesOfEachTypeAreAccepted)
{
    const DriveTable table = ParseDriveTable(R"({"drives": [{"letter": "Z", "type": 4294967295,
        "space": {"freeBytesAvailable": 18446744073709551615, "totalBytes": 0, "totalFreeBytes": 0}}]})", "t.json");
    EXPECT_EQ(table[25]->Type, 4294967295u);
    EXPECT_EQ(table[25]->Space->FreeBytesAvailable, 18446744073709551615u);
}

} // namespace
