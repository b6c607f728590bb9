/*
 * Feeds TFillWatch made-up drive readings on a clock the test owns and checks the fill estimates
 * and low-space notices that result. A round notes each reading and then ends, and only the end
 * hands back the notices; WordsOf and WordsChanged are asked after that. Estimates need several
 * rounds, so the outcome of a step depends on all rounds before it in the same case.
 */
#include "ui/FillWatch.h"

#include "platform/drives/DriveServices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t MB = 1024ull * 1024;

// Serial number and type are the same for every reading, so the drives differ by name and a case
// sets only what it is about.
TDriveReport Reading(const std::string& name, std::uint64_t freeBytes, std::uint64_t totalBytes = 100 * MB)
{
    TDriveReport report;
    report.DriveNameText = name;
    report.VolumeValid = true;
    report.FreeBytesAvailable = freeBytes;
    report.TotalBytes = totalBytes;
    report.SerialNumber = 7;
    report.DriveType = drives::DRIVE_FIXED;
    return report;
}

class FillWatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The watch reads the fixture's Now at each call, so time passes only when Round moves it
        // and the rates come out exact.
        Watch.Now = [this] { return Now; };
    }

    // One refresh round over the readings, 2 s after the last; the notices it raised.
    std::vector<TFillWatch::TNotice> Round(const std::vector<TDriveReport>& readings)
    {
        Now += 2s;
        for (const TDriveReport& reading : readings)
            Watch.Note(reading);
        return Watch.EndRound();
    }

    TFillWatch Watch;
    FillClock::time_point Now{};
};

TEST_F(FillWatchTest, WordsComeWithAnEstimateAndGoWithAnUnreadableDriveOrAForgottenOneEachChangeTold)
{
    // E: fills by 4 MB a round, 2 MB a second; C: stays.
    std::uint64_t free = 90 * MB;
    std::vector<bool> changed;
    for (int i = 0; i < 5; ++i) {
        Round({Reading("C:", 50 * MB), Reading("E:", free)});
        // The loop notes 90, 86, 82, 78 and 74 MB free and leaves this variable at 70, one step
        // past the last reading.
        free -= 4 * MB;
        changed.push_back(Watch.WordsChanged());
    }
    const std::string words = Watch.WordsOf("E:");
    ASSERT_FALSE(words.empty());
    // The step is added back to get the last reading: 74 MB at 2 MB a second is 37 seconds to
    // full.
    EXPECT_EQ(words,
              FillRateText(FillEstimate{.BytesPerSecond = 2.0 * MB, .SecondsToFull = (free + 4 * MB) / (2.0 * MB)}));
    EXPECT_EQ(Watch.WordsOf("C:"), "");
    EXPECT_EQ(Watch.WordsOf("Q:"), "");
    // Told on the round the words came and on each round their time to full moved.
    EXPECT_FALSE(changed[0]);
    EXPECT_FALSE(changed[1]);
    // Two readings are not enough for an estimate; the third brings the first words.
    EXPECT_TRUE(changed[2]);

    Round({Reading("C:", 50 * MB)});
    EXPECT_EQ(Watch.WordsOf("E:"), "") << "E: was not read: it went";
    EXPECT_TRUE(Watch.WordsChanged());
    Round({Reading("C:", 50 * MB)});
    // The loss of the words is told once; a further round without E: changes nothing.
    EXPECT_FALSE(Watch.WordsChanged());

    for (int i = 0; i < 5; ++i)
        Round({Reading("E:", free -= 4 * MB)});
    ASSERT_FALSE(Watch.WordsOf("E:").empty());
    // This time the drive is noted but invalid, where before it was left out of the round; both
    // must clear its words.
    TDriveReport unreadable = Reading("E:", 0);
    unreadable.VolumeValid = false;
    Round({unreadable});
    EXPECT_EQ(Watch.WordsOf("E:"), "");
    EXPECT_TRUE(Watch.WordsChanged());
}

TEST_F(FillWatchTest, ANoticeNamesItsDriveAndReadOnlyVolumesNeverRaiseOne)
{
    TDriveReport cd = Reading("Q:", 50 * MB);
    cd.DriveType = drives::DRIVE_CDROM;
    TDriveReport readOnly = Reading("R:", 50 * MB);
    readOnly.FileSystemFlags = 0x00080000; // FILE_READ_ONLY_VOLUME
    // Takes the report by value, so cd and readOnly keep their 50 MB and can be passed again each
    // round.
    const auto nearlyFull = [](TDriveReport report) {
        report.FreeBytesAvailable = 512 * 1024;
        return report;
    };
    // Starts all three with plenty of room, so that the next round is a drop to low space and not
    // a first sight of it.
    EXPECT_TRUE(Round({Reading("E:", 50 * MB), cd, readOnly}).empty());
    const std::vector<TFillWatch::TNotice> notices =
        Round({Reading("E:", 512 * 1024), nearlyFull(cd), nearlyFull(readOnly)});
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].DriveName, "E:");
    EXPECT_EQ(notices[0].Notice.Title, LowSpaceTitle("E:"));
    // Three readings make an estimate, seconds from full: the other reason, told on its own.
    const std::vector<TFillWatch::TNotice> soon =
        Round({Reading("E:", 256 * 1024), nearlyFull(cd), nearlyFull(readOnly)});
    ASSERT_EQ(soon.size(), 1u);
    EXPECT_EQ(soon[0].DriveName, "E:");
    // The body must carry the same words the watch gives for the drive after this round.
    EXPECT_NE(soon[0].Notice.Body.find(Watch.WordsOf("E:")), std::string::npos) << soon[0].Notice.Body;
    EXPECT_TRUE(Round({Reading("E:", 128 * 1024), nearlyFull(cd), nearlyFull(readOnly)}).empty())
        << "still below, still filling: no new crossing";
}

} // namespace
