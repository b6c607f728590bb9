#include "platform/drives/windows/WindowsDriveServices.h"
#include "tests/platform/drives/windows/VolumeAnswer.h"

#include "platform/windows/WindowsApi.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

// The drives that the Windows test pass sets up in its Wine prefix (scripts/wine-prefix), with the
// label and serial given to both by the build.
namespace drives {
namespace {

class WineDrivesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DRIVEUSAGE_WINE_DRIVES"))
            GTEST_SKIP() << "skipped: the drives of scripts/wine-prefix are not set up (run scripts/test-windows)";
    }

    WindowsDriveServices Services;
};

TEST_F(WineDrivesTest, RunsUnderTheJapaneseAnsiCodePage)
{
    // Under code page 932 the ANSI calls would answer the label in Shift-JIS; the provider must not
    // depend on it.
    EXPECT_EQ(GetACP(), 932u);
}

TEST_F(WineDrivesTest, LettersAndTypes)
{
    const std::uint32_t mask = Services.GetLogicalDrives();
    for (char letter : {'C', 'D', 'E', 'N'}) {
        SCOPED_TRACE(letter);
        EXPECT_NE(mask & (1u << (letter - 'A')), 0u);
    }
    EXPECT_EQ(mask & (1u << ('Q' - 'A')), 0u);

    struct Case {
        const char* Root;
        std::uint32_t Type;
    };
    for (const Case& c : {Case{"C:\\", DRIVE_FIXED}, Case{"D:\\", DRIVE_FIXED}, Case{"E:\\", DRIVE_CDROM},
                          Case{"N:\\", DRIVE_REMOTE}, Case{"Q:\\", DRIVE_NO_ROOT_DIR}}) {
        SCOPED_TRACE(c.Root);
        EXPECT_EQ(Services.GetDriveTypeA(c.Root), c.Type);
    }
}

TEST_F(WineDrivesTest, VolumesAnswerInUtf8)
{
    const Volume d = AskVolume(Services, "D:\\");
    ASSERT_TRUE(d.Readable);
    EXPECT_STREQ(d.Label.data(), WINE_DRIVE_LABEL);
    EXPECT_EQ(d.Serial, static_cast<std::uint32_t>(WINE_DRIVE_SERIAL));
    EXPECT_STREQ(d.FileSystem.data(), "NTFS");
    EXPECT_EQ(d.MaxComponentLength, 255u);

    const Volume e = AskVolume(Services, "E:\\");
    ASSERT_TRUE(e.Readable);
    EXPECT_STREQ(e.FileSystem.data(), "CDFS");

    // The network drive's answers come through the bounded wait.
    const Volume n = AskVolume(Services, "N:\\");
    ASSERT_TRUE(n.Readable);
    EXPECT_STREQ(n.FileSystem.data(), "NTFS");
    std::uint64_t available = 0, total = 0, totalFree = 0;
    ASSERT_TRUE(Services.GetDiskFreeSpaceExA("N:\\", available, total, totalFree));
    EXPECT_GT(total, 0u);

    EXPECT_FALSE(AskVolume(Services, "Q:\\").Readable);
}

} // namespace
} // namespace drives
