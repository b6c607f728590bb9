// Where a drive lives, as the windows word it: the dialog's title (the list's hint is in qt/).
#include "FormsFixture.h"

#include "ui/DrivePlace.h"

#include <string>
#include <utility>

namespace {

TEST(ShortenedInTheMiddle, KeepsTheStartAndTheLongerEndAtCharacterBoundaries)
{
    struct Case {
        std::string Text;
        std::size_t Max;
        std::string Shown;
    };
    const std::string thirtyTwo = "/mnt/abcdefghijklmnopqrstuvwxyz0"; // 32 characters
    const Case cases[] = {
        {"", 32, ""},
        {"/", 32, "/"},
        {thirtyTwo, 32, thirtyTwo},
        {thirtyTwo + "1", 32, "/mnt/abcde…hijklmnopqrstuvwxyz01"},
        {"/run/media/someone/A VERY LONG VOLUME LABEL OF A USB STICK", 32, "/run/media… LABEL OF A USB STICK"},
        // Three bytes a character: never half of one.
        {"/media/ユーザー/とても長いボリュームラベルの名前です", 10, "/me…ルの名前です"},
        {"/mnt/x", 2, "…x"},
        {"/mnt/x", 1, "…"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortenedInTheMiddle(c.Text, c.Max), c.Shown) << c.Text << " in " << c.Max;
}

using DrivePlaceWindowsTest = FormsTest;

TEST_F(DrivePlaceWindowsTest, DialogTitleNamesTheDriveAndItsPlace)
{
    drives::DriveTable table;
    table[2] = PlacedDrive("/");
    table[3] = PlacedDrive("/home");
    table[4] = PlacedDrive("");
    table[5] = PlacedDrive("/run/media/someone/A VERY LONG VOLUME LABEL OF A USB STICK");
    table[6] = UnreadableDrive();
    // A drive table's place, exact: an escape sequence, a bell, a newline, a right-to-left override.
    table[7] = PlacedDrive("/mnt/\x1b]0;x\a\nnew\u202Eline");
    Start(table);
    ASSERT_EQ(Form2->Caption(), "ドライブの詳細");

    const std::pair<int, std::string> cases[] = {
        {0, "ドライブの詳細 - C: (/)"},
        {1, "ドライブの詳細 - D: (/home)"},
        {2, "ドライブの詳細 - E: (E:\\)"},
        {3, "ドライブの詳細 - F: (/run/medi…BEL OF A USB STICK)"},
    };
    for (const auto& [index, title] : cases) {
        std::string shown;
        ClickDrive(index, [&shown] {
            shown = formdriver::WindowTitle(Form2);
            Form2->Close();
        });
        EXPECT_EQ(shown, title);
    }

    // No dialog for a drive that cannot be read, so nothing to name.
    ClickDrive(4);
    EXPECT_EQ(Form2->Caption(), cases[3].second);

    // What the title cannot show as it is shows as U+FFFD.
    std::string shown;
    ClickDrive(5, [&shown] {
        shown = formdriver::WindowTitle(Form2);
        Form2->Close();
    });
    EXPECT_EQ(shown, "ドライブの詳細 - H: (/mnt/\uFFFD]0;x\uFFFD\uFFFDnew\uFFFDline)");
    EXPECT_TRUE(Shown.empty());
}

} // namespace
