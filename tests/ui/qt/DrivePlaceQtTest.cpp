// The drive list's hint as Qt shows it where the mouse rests.
#include "tests/ui/FormsFixture.h"

#include "platform/vcl/qt/QtHandles.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QListWidget>
#include <QToolTip>

namespace {

using DrivePlaceWindowsTest = FormsTest;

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
    table[5] = PlacedDrive("/mnt/\x1b[2J\nnew\u2066line");
    Start(table);
    auto* list = static_cast<QListWidget*>(QtWidget(Form1->ListBox1));
    const std::string hint = "クリックすると詳細表示します";

    const std::string expected[] = {hint + "\n/", hint + "\n/media/user/My Disk", hint + "\nE:\\",
                                    hint + "\n/mnt/\uFFFD[2J\uFFFDnew\uFFFDline"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(HintAt(list->viewport(), list->visualItemRect(list->item(i)).center()), expected[i]) << i;

    // Below the last item the list's own hint shows as it is, and the hint itself never changes.
    const QRect last = list->visualItemRect(list->item(3));
    ASSERT_LT(last.bottom() + 10, list->viewport()->height());
    EXPECT_EQ(HintAt(list->viewport(), QPoint(last.center().x(), last.bottom() + 10)), hint);
    EXPECT_EQ(Form1->ListBox1->Hint(), hint);
    EXPECT_TRUE(Shown.empty());
}

} // namespace
