// Where a drive lives, as the windows word it: the dialog's title and the drive list's hint.
#include "FormsFixture.h"

#include "ui/DrivePlace.h"
#include "platform/vcl/qt/QtHandles.h"

#include <QHelpEvent>
#include <QListWidget>
#include <QToolTip>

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

drives::FixedDrive PlacedDrive(std::string mountPoint)
{
    drives::FixedDrive drive = ReadableDrive(1000, 500);
    drive.MountPoint = std::move(mountPoint);
    return drive;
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
            shown = QtWidget(Form2)->windowTitle().toStdString();
            Form2->Close();
        });
        EXPECT_EQ(shown, title);
    }

    // No dialog for a drive that cannot be read, so nothing to name.
    ClickDrive(4);
    EXPECT_EQ(Form2->Caption(), cases[3].second);
    EXPECT_TRUE(Shown.empty());
}

// The tip that shows where the mouse rests, asked as the window system asks.
std::string HintAt(QWidget* viewport, QPoint place)
{
    QHelpEvent help(QEvent::ToolTip, place, viewport->mapToGlobal(place));
    QCoreApplication::sendEvent(viewport, &help);
    return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
}

TEST_F(DrivePlaceWindowsTest, ListHintAddsThePlaceOfTheItemUnderTheMouse)
{
    drives::DriveTable table;
    table[2] = PlacedDrive("/");
    table[3] = PlacedDrive("/media/user/My Disk");
    table[4] = UnreadableDrive();
    Start(table);
    auto* list = static_cast<QListWidget*>(QtWidget(Form1->ListBox1));
    const std::string hint = "クリックすると詳細表示します";

    const std::string expected[] = {hint + "\n/", hint + "\n/media/user/My Disk", hint + "\nE:\\"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(HintAt(list->viewport(), list->visualItemRect(list->item(i)).center()), expected[i]) << i;

    // Below the last item the list's own hint shows as it is, and the hint itself never changes.
    const QRect last = list->visualItemRect(list->item(2));
    ASSERT_LT(last.bottom() + 10, list->viewport()->height());
    EXPECT_EQ(HintAt(list->viewport(), QPoint(last.center().x(), last.bottom() + 10)), hint);
    EXPECT_EQ(Form1->ListBox1->Hint(), hint);
    EXPECT_TRUE(Shown.empty());
}

} // namespace
