// Both forms as a screen reader finds them through Qt's accessibility interfaces.
#include "tests/ui/FormsFixture.h"

#include "report/SizeUnitText.h"
#include "ui/AccessibleTexts.h"

#include "platform/vcl/qt/QtAccessibility.h"
#include "platform/vcl/qt/QtConversion.h"
#include "platform/vcl/qt/QtHandles.h"

#include <QAccessible>
#include <QWidget>

#include <string>
#include <vector>

namespace {

// Qt keeps one interface per object and owns it, so the pointers can be compared with each other
// and must not be deleted here.
QAccessibleInterface* InterfaceOf(const TControl* Control)
{
    return QAccessible::queryAccessibleInterface(QtWidget(Control));
}

std::string NameOf(const QAccessibleInterface* Node)
{
    return Node->text(QAccessible::Name).toStdString();
}

// Walks depth first, each object before its children. The result goes through a parameter because
// the ASSERT macros need a function returning void; a failed one ends only the current level, and
// the caller goes on with its next child.
void CollectTree(QAccessibleInterface* Node, std::vector<QAccessibleInterface*>& Nodes)
{
    Nodes.push_back(Node);
    for (int i = 0; i < Node->childCount(); ++i) {
        QAccessibleInterface* child = Node->child(i);
        ASSERT_NE(child, nullptr) << NameOf(Node) << " child " << i;
        // Links must agree both ways: a child's index leads back to it, and its parent is the
        // object it was reached from. A reader moves among siblings and upwards by these.
        ASSERT_EQ(Node->indexOfChild(child), i) << NameOf(child);
        ASSERT_EQ(child->parent(), Node) << NameOf(child);
        CollectTree(child, Nodes);
    }
}

// Every object a reader reaches from the window, the window first.
std::vector<QAccessibleInterface*> TreeOf(const TForm* Form)
{
    std::vector<QAccessibleInterface*> nodes;
    CollectTree(InterfaceOf(Form), nodes);
    return nodes;
}

// The objects of the tree with that role, by name.
std::vector<std::string> NamesWithRole(const std::vector<QAccessibleInterface*>& Nodes, QAccessible::Role Role)
{
    // The names keep the order of the walk, so comparing them with a list also checks the reading
    // order.
    std::vector<std::string> names;
    for (const QAccessibleInterface* node : Nodes)
        if (node->role() == Role)
            names.push_back(NameOf(node));
    return names;
}

bool InTree(const std::vector<QAccessibleInterface*>& Nodes, const TControl* Control)
{
    // Matches by the underlying widget and not by name, so a control is found even if it has no
    // name.
    return std::any_of(Nodes.begin(), Nodes.end(),
                       [Control](const QAccessibleInterface* node) { return node->object() == QtWidget(Control); });
}

// Nothing a reader stops at is empty: the only objects without a name are the lists and the tab
// row, which are named by their entries.
void ExpectNoNamelessObjects(const std::vector<QAccessibleInterface*>& Nodes)
{
    for (const QAccessibleInterface* node : Nodes) {
        const QAccessible::Role role = node->role();
        // Panes are passed over along with the lists and the tab row.
        if (role == QAccessible::List || role == QAccessible::PageTabList || role == QAccessible::Pane)
            continue;
        EXPECT_FALSE(NameOf(node).empty()) << "role " << role;
        // Client is the role Qt gives a plain widget that has none of its own, so finding it means
        // that a reader would hear no useful kind of object.
        EXPECT_NE(role, QAccessible::Client) << NameOf(node);
    }
}

// The parts of an accessibility event that the tests compare, copied out because the event itself
// lasts only for the callback. Child is the index of an entry within Object, or -1 when the event
// concerns the object as a whole. Object serves for identity and is not dereferenced.
struct TAnnouncement {
    QAccessible::Event Type;
    const QObject* Object;
    int Child;
    bool operator==(const TAnnouncement&) const = default;
};

class AccessibilityTest : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        // The handler holds this, so TearDown has to replace it before the fixture goes away. It
        // is set after the base SetUp, and whatever Start announces is recorded too; tests that
        // look at announcements therefore clear the list just before the step they check.
        WatchAnnouncements([this](const QAccessibleEvent& Event) {
            Announced.push_back({Event.type(), Event.object(), Event.child()});
        });
    }

    void TearDown() override
    {
        WatchAnnouncements({});
        FormsTest::TearDown();
    }

    // Looks for one announcement among whatever else has arrived, in any order. Tests that must
    // also rule out extra announcements compare the whole of Announced instead.
    bool WasAnnounced(const TAnnouncement& Wanted) const
    {
        return std::find(Announced.begin(), Announced.end(), Wanted) != Announced.end();
    }

    // The chart's entries as a reader finds them after a paint.
    static std::vector<std::string> ChartEntries()
    {
        // Painting directly brings the entries up to date without waiting for the window system to
        // ask for a paint.
        Form1->PaintBox1Paint(Form1->PaintBox1);
        QAccessibleInterface* chart = InterfaceOf(Form1->PaintBox1);
        EXPECT_EQ(chart->role(), QAccessible::List);
        std::vector<std::string> names;
        for (int i = 0; i < chart->childCount(); ++i) {
            EXPECT_EQ(chart->child(i)->role(), QAccessible::ListItem);
            names.push_back(NameOf(chart->child(i)));
        }
        return names;
    }

    // Grows in order of arrival until a test clears it.
    std::vector<TAnnouncement> Announced;
};

TEST_F(AccessibilityTest, MainWindowIsAFrameWithItsHeadingsAsLabelsAndItsChartAsAList)
{
    Start(ReadableDrives(2));
    formdriver::ProcessMessages();
    Form1->PaintBox1Paint(Form1->PaintBox1);

    const auto nodes = TreeOf(Form1);
    // The walk puts the window first, so front() is the form itself.
    EXPECT_EQ(nodes.front()->role(), QAccessible::Window);
    EXPECT_EQ(NameOf(nodes.front()), "ドライブ使用状況");
    EXPECT_EQ(NamesWithRole(nodes, QAccessible::StaticText),
              (std::vector<std::string>{"使用領域", "空き領域", "ドライブ名", "(注CDFSの空きは表示出来ません)"}));
    // The empty Label3 says nothing and is left out.
    EXPECT_FALSE(InTree(nodes, Form1->Label3));
    EXPECT_TRUE(InTree(nodes, Form1->PaintBox1));
    EXPECT_TRUE(InTree(nodes, Form1->ListBox1));
    EXPECT_EQ(InterfaceOf(Form1->PaintBox1)->childCount(), 2);
    ExpectNoNamelessObjects(nodes);
}

TEST_F(AccessibilityTest, ChartHasOneEntryPerSlotInSlotOrder)
{
    // The counts stand around the column limit of 13: a single drive, a full first column, the
    // first entry of the second column, and both columns full.
    for (const int count : {1, 13, 14, 26}) {
        SCOPED_TRACE(count);
        // The second argument shifts the drives so that the last one is always Z:. With 13 drives
        // the first letter is 'A' + 13, which is N, so an entry's slot differs from its drive
        // number except when all 26 are there.
        Start(ReadableDrives(count, 26 - count));
        formdriver::ProcessMessages();
        std::vector<std::string> expected;
        for (int i = 0; i < count; ++i) {
            // Each drive has its own total, so swapped entries would show. The second one has 2000
            // bytes, 500 used and 1500 free.
            const double total = 1000.0 * (i + 1);
            expected.push_back(std::string(1, static_cast<char>('A' + 26 - count + i)) + ": 使用領域 " +
                               SizeUnitText(total / 4) + " 空き領域 " + SizeUnitText(total * 3 / 4));
        }
        EXPECT_EQ(ChartEntries(), expected);

        // Each entry lies on its row of its column, the drive name at its left.
        QAccessibleInterface* chart = InterfaceOf(Form1->PaintBox1);
        // Entry rectangles are in screen coordinates; taking off the chart's origin makes them
        // independent of where the window stands.
        const QPoint origin = QtWidget(Form1->PaintBox1)->mapToGlobal(QPoint(0, 0));
        const QRect last = chart->child(count - 1)->rect();
        // For 14 drives the last is row 0 of the second column, at 378,24; for 26 it is row 12, at
        // 378,324. The columns adjoin, since 8 + 370 is 378.
        EXPECT_EQ(last.topLeft() - origin, QPoint(count > 13 ? 378 : 8, 24 + 25 * ((count - 1) % 13)));
        EXPECT_EQ(last.size(), QSize(370, 20));
        // Rebuilds the forms for the next count. After the last count this leaves a fixture that
        // is set up, as the framework's own closing TearDown expects.
        TearDown();
        SetUp();
    }
}

TEST_F(AccessibilityTest, AnUnreadableDriveKeepsItsSlotAndSaysSo)
{
    drives::DriveTable table = ReadableDrives(3);
    // Index 3 is D:, the middle one of C:, D: and E:, so the entry after it shows that the slot
    // was not closed up.
    table[3] = UnreadableDrive();
    Start(table);
    const std::vector<std::string> entries = ChartEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1], "D: 読み取れません");
    EXPECT_EQ(entries[2].substr(0, 3), "E: ");
}

TEST_F(AccessibilityTest, ChangedEntriesAreAnnounced)
{
    Start(ReadableDrives(3));
    ChartEntries();
    QObject* chart = QtWidget(Form1->PaintBox1);
    // A copy of the entries as painted, from which the changed lists below are made.
    const std::vector<TAccessibleItem> drawn = Form1->PaintBox1->AccessibleItems();

    Announced.clear();
    // A repaint with the same drives must stay silent, or a reader would be interrupted each time
    // the window is redrawn.
    Form1->PaintBox1Paint(Form1->PaintBox1);
    EXPECT_TRUE(Announced.empty()) << "nothing changed";

    std::vector<TAccessibleItem> changed = drawn;
    changed[1].Name = "D: 読み取れません";
    Form1->PaintBox1->SetAccessibleItems(changed);
    // Only the entry that changed is told, by its index 1, and not the chart as a whole.
    EXPECT_EQ(Announced, (std::vector<TAnnouncement>{{QAccessible::NameChanged, chart, 1}}));

    Announced.clear();
    // A different number of entries is told once as a reorder of the whole chart, with child -1;
    // no entry is named, although entry 1 still carries its changed text.
    changed.pop_back();
    Form1->PaintBox1->SetAccessibleItems(changed);
    EXPECT_EQ(Announced, (std::vector<TAnnouncement>{{QAccessible::ObjectReorder, chart, -1}}));
    EXPECT_EQ(InterfaceOf(Form1->PaintBox1)->childCount(), 2);
    // An index past the end gives null, so a reader holding an old index finds nothing.
    EXPECT_EQ(InterfaceOf(Form1->PaintBox1)->child(2), nullptr);
}

// Told once per change; the hidden dialog's labels, which every paint of the chart writes, only
// once it is shown; the dialog's title even while hidden, since it is reused for every drive.
TEST_F(AccessibilityTest, CaptionChangesAreAnnouncedOnce)
{
    Start(ReadableDrives(1));
    formdriver::ProcessMessages();
    QObject* form1 = QtWidget(Form1);
    QObject* label1 = QtWidget(Form1->Label1);
    QObject* label3 = QtWidget(Form1->Label3);
    Announced.clear();
    Form1->Label1->SetCaption("使用");
    // The same text a second time must add nothing to the list.
    Form1->Label1->SetCaption("使用");
    Form2->Label13->SetCaption("DATA2");
    Form2->SetCaption("ドライブの詳細 D:");
    // Label13 is missing here because its dialog is hidden. The names read below are current all
    // the same: only the announcement is held back, not the text.
    EXPECT_EQ(Announced, (std::vector<TAnnouncement>{{QAccessible::NameChanged, label1, -1},
                                                     {QAccessible::NameChanged, QtWidget(Form2), -1}}));
    EXPECT_EQ(NameOf(InterfaceOf(Form1->Label1)), "使用");
    EXPECT_EQ(NameOf(InterfaceOf(Form2->Label13)), "DATA2");
    EXPECT_EQ(NameOf(InterfaceOf(Form2)), "ドライブの詳細 D:");

    // The empty label joins the window's objects with its first text.
    Announced.clear();
    // An empty label is not in the tree, so its first text is two changes: the window's objects
    // are reordered, then the label's name is told. The comparison fixes that order.
    Form1->Label3->SetCaption("新");
    EXPECT_EQ(Announced, (std::vector<TAnnouncement>{{QAccessible::ObjectReorder, form1, -1},
                                                     {QAccessible::NameChanged, label3, -1}}));
    EXPECT_TRUE(InTree(TreeOf(Form1), Form1->Label3));
}

// What the dialog shows on each tab, as labels under the tab in front, and only there.
TEST_F(AccessibilityTest, DialogIsAModalDialogWithEveryTextUnderItsTab)
{
    drives::DriveTable table;
    table[2] = ReadableDrive(1000, 750, "NTFS", "SYSTEM");
    Start(table);
    const TTabSheet* sheets[] = {Form2->TabSheet1, Form2->TabSheet2, Form2->TabSheet3};
    // The checks below run in a callback while the dialog is open; without this flag the test
    // would also pass if the dialog never opened.
    bool opened = false;
    ClickDrive(0, [&] {
        opened = true;
        QAccessibleInterface* dialog = InterfaceOf(Form2);
        EXPECT_EQ(dialog->role(), QAccessible::Dialog);
        EXPECT_TRUE(dialog->state().modal);
        EXPECT_EQ(NameOf(dialog), Form2->Caption());
        EXPECT_TRUE(QtWidget(Form2)->testAttribute(Qt::WA_KeyboardFocusChange)) << "the focus shows";

        for (int front = 0; front < 3; ++front) {
            SCOPED_TRACE(front);
            Form2->PageControl1->SetActivePage(const_cast<TTabSheet*>(sheets[front]));
            // Read anew after each page turn, since the objects under the tabs change with the
            // page in front.
            const auto nodes = TreeOf(Form2);
            ExpectNoNamelessObjects(nodes);

            std::vector<QAccessibleInterface*> tabs;
            for (QAccessibleInterface* node : nodes)
                if (node->role() == QAccessible::PageTab)
                    tabs.push_back(node);
            ASSERT_EQ(tabs.size(), 3u) << "the tabs and nothing else: no scroll buttons";
            EXPECT_EQ(tabs[0]->parent()->role(), QAccessible::PageTabList);
            EXPECT_EQ(tabs[0]->parent()->childCount(), 3);
            const char* names[] = {"物理ディスク情報", "ボリューム情報", "使用状況"};
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(NameOf(tabs[static_cast<std::size_t>(i)]), names[i]);
                EXPECT_EQ(tabs[static_cast<std::size_t>(i)]->state().selected, i == front) << i;
                EXPECT_FALSE(tabs[static_cast<std::size_t>(i)]->state().focused) << "戻る has the focus";
            }

            // Every label of the page in front with something to say, and of the bottom panel.
            std::vector<std::string> expected;
            // The expected texts come from the sheet's own controls, so a label added to the form
            // later is covered without a change here. Empty labels are left out, as they are from
            // the tree.
            for (int i = 0; i < sheets[front]->ControlCount(); ++i)
                if (auto* label = dynamic_cast<TLabel*>(sheets[front]->Controls(i)); label && !label->Caption().empty())
                    expected.push_back(label->Caption());
            std::vector<std::string> underTab;
            // Only direct children with the label role are taken, so other objects on the page,
            // such as a picture, do not disturb the comparison.
            for (int i = 0; i < tabs[static_cast<std::size_t>(front)]->childCount(); ++i)
                if (tabs[static_cast<std::size_t>(front)]->child(i)->role() == QAccessible::StaticText)
                    underTab.push_back(NameOf(tabs[static_cast<std::size_t>(front)]->child(i)));
            EXPECT_EQ(underTab, expected);
            // Keeps the comparison above from passing on two empty or nearly empty lists.
            EXPECT_GE(expected.size(), 8u);
            // The pages behind must offer nothing, or a reader would come upon text that is not on
            // the screen.
            for (int other = 0; other < 3; ++other) {
                if (other != front) {
                    EXPECT_EQ(tabs[static_cast<std::size_t>(other)]->childCount(), 0);
                }
            }
            EXPECT_EQ(NamesWithRole(nodes, QAccessible::Button), (std::vector<std::string>{"戻る"}));
        }

        // The loop ends with the third page in front, so this tree holds what that page shows. The
        // drive has 750 of 1000 bytes free, hence 25% used and 75% free.
        const auto nodes = TreeOf(Form2);
        EXPECT_EQ(NamesWithRole(nodes, QAccessible::Graphic), (std::vector<std::string>{"使用領域 25% 空き領域 75%"}));
        EXPECT_FALSE(InTree(nodes, Form2->Panel2)) << "a colour swatch says nothing";
        EXPECT_FALSE(InTree(nodes, Form2->Panel3));
        EXPECT_FALSE(InTree(nodes, Form2->Bevel1));
        Form2->Close();
    });
    EXPECT_TRUE(opened);
    // The modal state belongs to the time the dialog is open and must be gone once it has closed.
    EXPECT_FALSE(InterfaceOf(Form2)->state().modal);
}

TEST_F(AccessibilityTest, TheTabInFrontHasTheFocusWhileTheTabRowHasIt)
{
    Start(ReadableDrives(1));
    bool opened = false;
    ClickDrive(0, [&] {
        opened = true;
        QAccessibleInterface* front = InterfaceOf(Form2->PageControl1->ActivePage());
        // At first the focus is elsewhere in the dialog, so the tab row has no focused child to
        // offer.
        EXPECT_EQ(front->parent()->focusChild(), nullptr);
        Form2->PageControl1->SetFocus();
        EXPECT_TRUE(Form2->PageControl1->Focused());
        // The page control holds the keyboard focus, but the tab in front reports it, so that a
        // reader speaks the tab's name and not a nameless row.
        EXPECT_TRUE(front->state().focused);
        EXPECT_EQ(front->parent()->focusChild(), front);
        Form2->Close();
    });
    EXPECT_TRUE(opened);
}

// The list had the focus before the dialog and gets it back; the reader is told which drive is
// current, not only that the list is.
TEST_F(AccessibilityTest, ClosingTheDialogAnnouncesTheCurrentDrive)
{
    Start(ReadableDrives(3));
    formdriver::ProcessMessages();
    Form1->ListBox1->SetItemIndex(1);
    Form1->ListBox1->SetFocus();
    // Lets the focus change made here finish before the list is cleared; otherwise its own
    // announcement could be taken for the one that closing the dialog must bring.
    formdriver::Settle();
    Announced.clear();
    // The closing is arranged before the key is pressed, because Return opens the dialog from the
    // list.
    Later([] { Form2->Close(); });
    formdriver::PressKey(Form1->ListBox1, formdriver::TKey::Return);
    // Child 1 is the item index set above: the second drive, not the list itself.
    const TAnnouncement current{QAccessible::Focus, QtWidget(Form1->ListBox1), 1};
    EXPECT_TRUE(RunUntil([&] { return WasAnnounced(current); }));
    // The list's item and the chart's entry for the same drive must read alike.
    EXPECT_EQ(NameOf(InterfaceOf(Form1->ListBox1)->child(1)), NameOf(InterfaceOf(Form1->PaintBox1)->child(1)));
}

// Moving through the list, a reader hears each drive with its figures, and the unreadable one says
// so: the dialog that a readable drive opens would otherwise cut its letter short.
TEST_F(AccessibilityTest, TheDriveListIsNamedByItsHeadingAndReadsEachDriveAsTheChartDoes)
{
    drives::DriveTable table = ReadableDrives(2);
    // Index 1 is B:, just before the readable C: and D:, so the unreadable drive comes first in
    // both the list and the chart.
    table[1] = UnreadableDrive();
    Start(table);
    const std::vector<std::string> entries = ChartEntries();
    QAccessibleInterface* list = InterfaceOf(Form1->ListBox1);
    EXPECT_EQ(NameOf(list), "ドライブ名");
    std::vector<std::string> items;
    for (int i = 0; i < list->childCount(); ++i)
        items.push_back(NameOf(list->child(i)));
    EXPECT_EQ(items, entries);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0], "B: 読み取れません");
    // rfind with position 0 can match only at the start, so this tests the beginning of the text
    // and leaves the figures open.
    EXPECT_EQ(items[1].rfind("C: 使用領域 ", 0), 0u) << items[1];
}

TEST_F(AccessibilityTest, TheDialogIsDescribedByTheFiguresOfItsUsageTab)
{
    Start(ReadableDrives(2));
    std::string description;
    std::string figures;
    ClickDrive(1, [&] {
        // Both texts are copied while the dialog is open and compared after it has closed. The
        // expected one is put together from the labels, so it follows whatever units they show.
        description = InterfaceOf(Form2)->text(QAccessible::Description).toStdString();
        figures = "使用領域 " + Form2->Label23->Caption() + " 空き領域 " + Form2->Label24->Caption() + " 総容量 " +
                  Form2->Label25->Caption();
        Form2->Close();
    });
    // Without this an empty total in both texts would still compare equal.
    EXPECT_FALSE(Form2->Label25->Caption().empty());
    EXPECT_EQ(description, figures);
}

// A page turned from the keyboard brings the focus to its tab, which is then told to be described
// by what its page shows, row by row; the page left behind is told to still show its tab.
TEST_F(AccessibilityTest, APageTurnedFromTheKeyboardIsToldWithWhatItShows)
{
    Start(ReadableDrives(1));
    bool opened = false;
    ClickDrive(0, [&] {
        opened = true;
        Announced.clear();
        // The first press brings TabSheet1 to the front and the second, further down, TabSheet2.
        formdriver::PressKeyOnFocus(Form2, formdriver::TKey::PageDown, formdriver::THeld::Control);
        EXPECT_EQ(Form2->PageControl1->ActivePage(), Form2->TabSheet1);
        EXPECT_TRUE(Form2->PageControl1->Focused());
        // The description is told some time after the page has turned, so the test keeps the event
        // loop running until it arrives.
        EXPECT_TRUE(RunUntil([&] {
            return WasAnnounced({QAccessible::DescriptionChanged, QtWidget(Form2->TabSheet1), -1});
        }));
        const std::string physical = "ドライブの種類： " + Form2->Label5->Caption() + " クラスター当りのセクター： " +
                                     Form2->Label6->Caption() + " セクター当りのバイト： " + Form2->Label7->Caption() +
                                     " クラスタ数： " + Form2->Label8->Caption();
        EXPECT_EQ(InterfaceOf(Form2->TabSheet1)->text(QAccessible::Description).toStdString(), physical);
        // A page that is not in front has an empty description, so its figures are not read out
        // for the wrong tab.
        EXPECT_EQ(InterfaceOf(Form2->TabSheet2)->text(QAccessible::Description).toStdString(), "");

        formdriver::PressKeyOnFocus(Form2, formdriver::TKey::PageDown, formdriver::THeld::Control);
        EXPECT_TRUE(RunUntil([&] {
            // Both must have arrived, in either order: the new tab's description, and the tab left
            // behind told as still shown.
            return WasAnnounced({QAccessible::DescriptionChanged, QtWidget(Form2->TabSheet2), -1}) &&
                   WasAnnounced({QAccessible::ObjectShow, QtWidget(Form2->TabSheet1), -1});
        }));
        Form2->Close();
    });
    EXPECT_TRUE(opened);
}

} // namespace
