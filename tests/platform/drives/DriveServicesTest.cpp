/*
 * Checks how drive letters, bit masks, root paths and fixed-size text buffers are converted, and
 * what the drive functions answer from a table of made-up drives. Those functions ask whichever
 * provider UseDriveServices was last given, so the provider is state shared by the tests. A test
 * that installs a table therefore takes it away again at its end, and the test without a provider
 * puts back the one it found.
 */
#include "platform/drives/DriveServices.h"
#include "platform/drives/DriveTableFile.h"
#include "platform/drives/FixedDriveServices.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace drives;

// Reads up to the first nul, so the buffer must already hold one.
std::string BufferText(const std::array<char, 8>& buffer)
{
    return std::string(buffer.data());
}

TEST(CopyToBuffer, FitsAndEndsWithNul)
{
    // Filled with x beforehand, so the nul after abc can only come from CopyToBuffer and not from
    // memory that happened to be zero.
    std::array<char, 8> buffer;
    buffer.fill('x');
    CopyToBuffer("abc", buffer);
    EXPECT_EQ(BufferText(buffer), "abc");

    // Ten characters for eight bytes: seven are kept and the last byte is the nul.
    CopyToBuffer("abcdefghij", buffer);
    EXPECT_EQ(BufferText(buffer), "abcdefg");
}

TEST(CopyToBuffer, LongTextIsCutBeforeAPartialCharacter)
{
    std::array<char, 8> buffer;
    CopyToBuffer("ab日本語", buffer); // 2 + 3 + 3 + 3 bytes: only "ab日" fits whole in 7
    EXPECT_EQ(BufferText(buffer), "ab日");

    // Of 256 bytes one goes to the nul, and the other 255 hold exactly 85 characters of three
    // bytes, so this cut falls between two characters and loses nothing more.
    std::array<char, 256> label;
    std::string long300;
    for (int i = 0; i < 100; ++i)
        long300 += "ラ"; // 300 bytes
    CopyToBuffer(long300, label);
    EXPECT_EQ(std::string(label.data()).size(), 255u);
}

// Bit 0 is A: and bit 25 is Z:, so 0b1101 (bits 0, 2 and 3) gives A:, C: and D:. Bits 26 to 31
// have no letter and are passed over, which is why 0xFC000000 gives an empty list.
TEST(DriveNamesOf, LettersOfTheSetBitsInOrder)
{
    EXPECT_EQ(DriveNamesOf(0b1101), (std::vector<std::string>{"A:", "C:", "D:"}));
    EXPECT_TRUE(DriveNamesOf(0).empty());
    EXPECT_TRUE(DriveNamesOf(0xFC000000u).empty());

    const auto all = DriveNamesOf(0xFFFFFFFFu);
    ASSERT_EQ(all.size(), 26u);
    EXPECT_EQ(all.front(), "A:");
    EXPECT_EQ(all.back(), "Z:");
}

// The index counts from A as 0 and takes either case of the letter. Anything but exactly three
// characters of the right kind gives -1, including a forward slash or text after the backslash.
TEST(DriveIndexOfRootPath, OnlyLetterColonBackslash)
{
    EXPECT_EQ(DriveIndexOfRootPath("A:\\"), 0);
    EXPECT_EQ(DriveIndexOfRootPath("Z:\\"), 25);
    EXPECT_EQ(DriveIndexOfRootPath("c:\\"), 2);
    for (const char* bad : {"", "C:", "C:/", "1:\\", "CC:\\", "C:\\x"})
        EXPECT_EQ(DriveIndexOfRootPath(bad), -1) << bad;
}

TEST(DriveServices, NoProviderChosenIsAnErrorNotACrash)
{
    // Passing nullptr leaves no provider; the one that was in use is handed back and must be moved
    // in again below.
    auto previous = UseDriveServices(nullptr);
    EXPECT_THROW(GetLogicalDrives(), std::logic_error);
    UseDriveServices(std::move(previous));
}

TEST(FixedDriveServices, AnswersPerLetterAndFailsWhereTheTableSaysSo)
{
    // The table is indexed by letter, 0 for A. A and Z have a type only, C has every section, and
    // the other letters have no drive at all.
    DriveTable table;
    table[0] = FixedDrive{};
    table[0]->Type = DRIVE_REMOVABLE;
    table[2] =
        FixedDrive{.Type = DRIVE_FIXED,
                   .Volume = DriveVolume{.Label = "OS", .Serial = 7, .MaxComponentLength = 255, .FileSystem = "NTFS"},
                   .Geometry = DriveGeometry{8, 512, 3, 100},
                   .Space = DriveSpace{10, 20, 11}};
    table[25] = FixedDrive{};
    table[25]->Type = DRIVE_REMOTE;
    UseDriveServices(std::make_unique<FixedDriveServices>(table));

    // One bit for each listed drive, whether or not its sections are filled in.
    EXPECT_EQ(GetLogicalDrives(), (1u << 0) | (1u << 2) | (1u << 25));
    EXPECT_EQ(GetDriveTypeA("A:\\"), DRIVE_REMOVABLE);
    EXPECT_EQ(GetDriveTypeA("B:\\"), DRIVE_NO_ROOT_DIR);

    std::array<char, 256> label{};
    std::array<char, 256> fileSystem{};
    std::uint32_t serial = 0, length = 0, flags = 0;
    EXPECT_FALSE(GetVolumeInformationA("A:\\", label, serial, length, flags, fileSystem));
    ASSERT_TRUE(GetVolumeInformationA("C:\\", label, serial, length, flags, fileSystem));
    EXPECT_EQ(std::string(label.data()), "OS");
    EXPECT_EQ(std::string(fileSystem.data()), "NTFS");
    EXPECT_EQ(serial, 7u);

    std::uint32_t sectors = 0, bytes = 0, freeClusters = 0, clusters = 0;
    // Z: is listed without a geometry and Q: further down isn't listed at all; the caller sees the
    // same failure for both.
    EXPECT_FALSE(GetDiskFreeSpaceA("Z:\\", sectors, bytes, freeClusters, clusters));
    EXPECT_TRUE(GetDiskFreeSpaceA("C:\\", sectors, bytes, freeClusters, clusters));
    EXPECT_EQ(clusters, 100u);

    std::uint64_t available = 0, total = 0, totalFree = 0;
    EXPECT_FALSE(GetDiskFreeSpaceExA("Q:\\", available, total, totalFree));
    EXPECT_TRUE(GetDiskFreeSpaceExA("C:\\", available, total, totalFree));
    EXPECT_EQ(total, 20u);
    UseDriveServices(nullptr);
}

// A drive listed without a mount point answers with its root path, in capitals even when asked as
// e:\. A drive that isn't listed, or a path that isn't a root path such as E:, gives an empty
// text.
TEST(FixedDriveServices, MountPointIsTheTablesElseTheRootPath)
{
    UseDriveServices(std::make_unique<FixedDriveServices>(ParseDriveTable(R"({"drives": [
        {"letter": "C", "type": 3, "mountPoint": "/"},
        {"letter": "D", "type": 4, "mountPoint": "/net/my share"},
        {"letter": "E", "type": 2}
    ]})",
                                                                          "t.json")));
    EXPECT_EQ(GetDriveMountPoint("C:\\"), "/");
    EXPECT_EQ(GetDriveMountPoint("d:\\"), "/net/my share");
    EXPECT_EQ(GetDriveMountPoint("E:\\"), "E:\\");
    EXPECT_EQ(GetDriveMountPoint("e:\\"), "E:\\");
    EXPECT_EQ(GetDriveMountPoint("F:\\"), "");
    EXPECT_EQ(GetDriveMountPoint("E:"), "");
    UseDriveServices(nullptr);

    try {
        ParseDriveTable(R"({"drives": [{"letter": "C", "type": 3, "mountPoint": 1}]})", "t.json");
        ADD_FAILURE() << "a mount point that is not a text was accepted";
    } catch (const DriveTableError& error) {
        // Only the drive and the key are looked for here, not the full wording.
        const std::string message = error.what();
        EXPECT_NE(message.find("C:"), std::string::npos) << message;
        EXPECT_NE(message.find("mountPoint"), std::string::npos) << message;
    }
}

} // namespace
