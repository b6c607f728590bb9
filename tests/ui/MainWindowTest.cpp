/*
 * Opens the main window and the details dialog on made-up drives and checks layout, captions,
 * keys, clicks and every text of the dialog. The forms, DriveReport and DriveCount are globals
 * that Start fills afresh. The dialog is modal, so a click that opens it does not return until it
 * is closed: what a case does with the open dialog is passed to ClickDrive or queued with Later
 * beforehand, and it must end by closing the dialog. Checks on the state left behind follow after
 * that.
 */
#include "FormsFixture.h"
#include "WorkedCases.h"

#include "ui/MainLayout.h"

#include "platform/vcl/TPageControl.h"

namespace {

using MainWindowTest = FormsTest;

// Every text the dialog shows of a drive, in label order.
std::vector<std::string> DialogTexts()
{
    std::vector<std::string> all;
    // Cases use positions in this list, so the order must stay: 0 is the drive type, 4 the volume
    // label, 10 the total in bytes, 14 the drive's name and 15 the note on CDFS.
    for (TLabel* label : {Form2->Label5, Form2->Label6, Form2->Label7, Form2->Label8, Form2->Label13, Form2->Label14,
                          Form2->Label15, Form2->Label16, Form2->Label20, Form2->Label21, Form2->Label22,
                          Form2->Label23, Form2->Label24, Form2->Label25, Form2->Label26, Form2->Label27})
        all.push_back(label->Caption());
    return all;
}

struct LayoutCase {
    int Drives;
    int Width;
    int PaintBoxWidth;
    int ListBoxLeft;
    // The left edge of the list, its width of 41 and a margin of 8: 433 in the narrow layout and
    // 817 in the wide one.
    int MinClientWidth;
};

TEST_F(MainWindowTest, LayoutWidensFromFourteenDrivesOn)
{
    // Both ends of the range, no drive and all 26 letters, and the two counts on either side of
    // the step.
    const LayoutCase cases[] = {
        {0, worked::NarrowWidth, 369, 384, 384 + 41 + 8},
        {13, worked::NarrowWidth, 369, 384, 384 + 41 + 8},
        {14, worked::WidenedWidth, 738, 768, 768 + 41 + 8},
        {26, worked::WidenedWidth, 738, 768, 768 + 41 + 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Drives);
        Start(ReadableDrives(c.Drives, 0));
        EXPECT_EQ(DriveCount, c.Drives);
        EXPECT_EQ(Form1->ListBox1->Items()->Count(), c.Drives);
        EXPECT_EQ(Form1->Left(), 201);
        EXPECT_EQ(Form1->Top(), 167);
        EXPECT_EQ(Form1->Width(), c.Width);
        EXPECT_EQ(Form1->Height(), 450);
        EXPECT_EQ(Form1->PaintBox1->Width(), c.PaintBoxWidth);
        EXPECT_EQ(Form1->ListBox1->Left(), c.ListBoxLeft);
        EXPECT_EQ(Form1->MinClientWidth(), c.MinClientWidth) << "the list and the margin right of it";
        EXPECT_EQ(Form1->MinClientHeight(), 48 + 161 + 8) << "the list and the margin below it";
        EXPECT_EQ(ChartLeft, 28);
        EXPECT_EQ(ChartTop, 24);
        // Each turn opens its own pair of windows, so the ones just checked are released first.
        Application->ReleaseForms();
    }
}

TEST_F(MainWindowTest, ActivationSetsCaptionAndHeadings)
{
    Start(ReadableDrives(1));
    EXPECT_EQ(Form1->Caption(), "ドライブ使用状況");
    EXPECT_EQ(Form2->Caption(), "ドライブの詳細");
    EXPECT_EQ(Form1->Label1->Caption(), "使用領域");
    EXPECT_EQ(Form1->Label2->Caption(), "空き領域");
    EXPECT_EQ(Form1->Label3->Caption(), "");
    EXPECT_EQ(Form1->Label4->Caption(), "ドライブ名");
    EXPECT_EQ(Form1->Label5->Caption(), "(注CDFSの空きは表示出来ません)");
}

TEST_F(MainWindowTest, ScanListsTheLettersOfTheMaskInOrder)
{
    // B: is left out, to show that rows close up over a gap: C: is row 1. D: cannot be read and is
    // listed all the same, since the list goes by the mask and not by what a drive answers.
    drives::DriveTable table;
    table[0] = ReadableDrive(1000, 500);
    table[2] = ReadableDrive(1000, 500);
    table[3] = UnreadableDrive();
    Start(table);
    ASSERT_EQ(DriveCount, 3);
    EXPECT_EQ(Form1->ListBox1->Items()->Strings(0), "A:");
    EXPECT_EQ(Form1->ListBox1->Items()->Strings(1), "C:");
    EXPECT_EQ(Form1->ListBox1->Items()->Strings(2), "D:");
}

// Fourteen drives, so that the width to come back is the wide 845 and not the narrow 450. The
// second round shows that closing puts the window back each time, not only once.
TEST_F(MainWindowTest, ClosingTheDialogPutsAMovedWindowBackInPlace)
{
    Start(ReadableDrives(14));
    for (int round = 0; round < 2; ++round) {
        Form1->SetLeft(20);
        Form1->SetTop(30);
        Form1->SetWidth(500);
        ClickDrive(0, [] { Form2->Button1->Click(); });
        EXPECT_EQ(Form1->Left(), 201);
        EXPECT_EQ(Form1->Top(), 167);
        EXPECT_EQ(Form1->Width(), 845);
        EXPECT_EQ(Form1->Height(), 450);
        EXPECT_EQ(Form1->PaintBox1->Width(), 738);
        EXPECT_EQ(Form1->ListBox1->Left(), 768);
    }
}

// As the user does it: a click on a drive opens its dialog in the middle of the screen; the back
// button, clicked or taking Return, closes it, and the main window is where it was put.
TEST_F(MainWindowTest, AClickOnADriveOpensItsDialogCentredAndBackClosesIt)
{
    Start(ReadableDrives(3));
    // Each way back is used with one row: the mouse click with C: in row 0, and Return with D: in
    // row 1.
    const std::pair<std::string, std::function<void()>> waysBack[] = {
        {"click", [] { formdriver::ClickControl(Form2->Button1); }},
        {"Return",
         [] {
             // Return goes to whatever has the focus, so the button has to have it first.
             Form2->Button1->SetFocus();
             formdriver::PressKeyOnFocus(Form2, formdriver::TKey::Return);
         }},
    };
    const std::string captions[] = {"ドラィブC", "ドラィブD"};
    for (int row = 0; row < 2; ++row) {
        const auto& [way, back] = waysBack[row];
        SCOPED_TRACE(way);
        bool opened = false;
        bool closedByIt = false;
        std::string caption;
        formdriver::TRect outer;
        // Runs once the click below has opened the dialog. Everything wanted from the open dialog
        // is stored before back() closes it, and the checks come after the click has returned.
        Later([&] {
            opened = Application->ModalForm() == Form2;
            caption = Form2->Label26->Caption();
            outer = formdriver::OuterRect(Form2);
            back();
            closedByIt = Form2->ModalResult() == mrCancel;
            // If the way back did not work, the dialog is closed here, so the case fails at its
            // check instead of hanging in the click.
            if (!closedByIt)
                Form2->Close();
        });
        formdriver::ClickListRow(Form1->ListBox1, row);

        EXPECT_TRUE(opened);
        EXPECT_EQ(caption, captions[row]);
        EXPECT_GE(outer.Width, 401) << "the outer rectangle holds the client area";
        const formdriver::TRect work = formdriver::WorkArea();
        // Compares the gap on the left with the gap on the right, and the next line does the same
        // for top and bottom. One pixel of difference is allowed, as an odd remainder cannot be
        // halved.
        EXPECT_NEAR(outer.Left - work.Left, work.Left + work.Width - (outer.Left + outer.Width), 1);
        EXPECT_NEAR(outer.Top - work.Top, work.Top + work.Height - (outer.Top + outer.Height), 1);
        EXPECT_TRUE(closedByIt);
        EXPECT_FALSE(Form2->Visible());
        EXPECT_EQ(Application->ModalForm(), nullptr);
        EXPECT_EQ((std::vector<int>{Form1->Left(), Form1->Top(), Form1->Width(), Form1->Height()}),
                  (std::vector<int>{201, 167, 450, 450}));
    }
    EXPECT_TRUE(Shown.empty());
}

TEST_F(MainWindowTest, ClickOpensTheDialogOnlyForAReadableDrive)
{
    drives::DriveTable table;
    table[2] = ReadableDrive(1000, 500);
    table[3] = UnreadableDrive();
    Start(table);
    int opened = 0;
    // Counts how often the dialog really comes up, which also catches one that opens and closes
    // again at once.
    Form2->OnActivate = [&opened](TObject*) { ++opened; };

    ClickDrive(0, [] { Form2->Close(); });
    EXPECT_EQ(opened, 1);
    ClickDrive(0, [] { Form2->Close(); });
    EXPECT_EQ(opened, 2) << "a second click on the same drive opens it again";

    // The focus may come back to the list some time after the dialog closes. Waiting here makes
    // sure the list has it before the second drive is clicked, so the check below tells whether
    // that click took it away.
    ASSERT_TRUE(RunUntil([] { return Form1->ListBox1->Focused(); }));
    // No function is passed, because no dialog may open. The drive is still queried, which leaves
    // VolumeValid false in the report.
    ClickDrive(1);
    EXPECT_FALSE(DriveReport.VolumeValid);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(Application->ModalForm(), nullptr);
    EXPECT_TRUE(Form1->ListBox1->Focused());
    EXPECT_TRUE(Shown.empty());
}

TEST_F(MainWindowTest, ArrowKeysOpenTheDialogAtEachChange)
{
    Start(ReadableDrives(3));
    std::vector<std::string> opened;
    Form2->OnActivate = [&opened](TObject*) {
        opened.push_back(Form2->Label26->Caption());
        // The dialog is still being activated here, so closing it is put off until that is done.
        // Otherwise the key press would wait in the modal dialog.
        Later([] { Form2->Close(); });
    };
    // Setting the row from code opens nothing, so C: is missing from the expected names. The two
    // presses then move to D: and E:.
    Form1->ListBox1->SetItemIndex(0);
    for (int press = 0; press < 2; ++press)
        formdriver::PressKey(Form1->ListBox1, formdriver::TKey::Down);
    EXPECT_EQ(opened, (std::vector<std::string>{"ドラィブD", "ドラィブE"}));
}

TEST_F(MainWindowTest, TheListIsMultiSelectAndItsKeyPressHandlerLeavesEveryOtherKeyAlone)
{
    Start(ReadableDrives(3));
    EXPECT_TRUE(Form1->ListBox1->MultiSelect());
    for (const char32_t typed : {U'a', U'C', U' ', U'\n', U'\x1b', U'ド'}) {
        // The handler takes the key by reference and could swallow or replace it, so each turn
        // passes a copy and compares it with the original.
        char32_t key = typed;
        Form1->ListBox1->OnKeyPress(Form1->ListBox1, key);
        EXPECT_EQ(key, typed) << static_cast<unsigned>(typed);
    }
    EXPECT_EQ(Application->ModalForm(), nullptr);
}

// The selection does not change on the only drive, nor on the drive just shown: Return and the
// keypad's Enter still open it, and arrows still open the drive they move to.
TEST_F(MainWindowTest, ReturnAndEnterOpenTheCurrentDriveAgain)
{
    Start(ReadableDrives(1));
    std::vector<std::string> opened;
    Form2->OnActivate = [&opened](TObject*) {
        opened.push_back(Form2->Label26->Caption());
        Later([] { Form2->Close(); });
    };
    Form1->ListBox1->SetItemIndex(0);
    formdriver::PressKey(Form1->ListBox1, formdriver::TKey::Return);
    formdriver::PressKey(Form1->ListBox1, formdriver::TKey::Enter);
    // With one drive there is no row below, so Down changes nothing and opens nothing. The two
    // names expected come from Return and Enter.
    formdriver::PressKey(Form1->ListBox1, formdriver::TKey::Down);
    EXPECT_EQ(opened, (std::vector<std::string>{"ドラィブC", "ドラィブC"}));
    EXPECT_EQ(Application->ModalForm(), nullptr);
    EXPECT_TRUE(Form1->ListBox1->Focused());
}

TEST_F(MainWindowTest, NoCurrentItemQueriesNothing)
{
    Start(ReadableDrives(2));
    DriveReport.DriveNameText = "untouched";
    Form1->ListBox1->SetItemIndex(-1);
    // Set after the row is cleared, so that only ShowDetails can overwrite it. A query would put a
    // real label here.
    DriveReport.VolumeLabelText = "untouched";
    Form1->ShowDetails();
    EXPECT_EQ(DriveReport.VolumeLabelText, "untouched");
    EXPECT_EQ(Application->ModalForm(), nullptr);
}

TEST_F(MainWindowTest, DialogShowsTheSecondDriveInAllSixteenLabels)
{
    drives::DriveTable table;
    // The two drives are made to differ in everything the dialog shows, down to the name length of
    // 12 and the cluster sizes. A label that was not refilled for the second drive then stands out
    // in the loop at the end.
    table[2] = ReadableDrive(2'000'000'000, 500'000'000, "FAT", "SYSTEM");
    table[2]->Volume->MaxComponentLength = 12;
    table[3] = ReadableDrive(700'000'000, 0, "CDFS", "DISC");
    table[3]->Type = drives::DRIVE_CDROM;
    table[3]->Volume->Serial = 7;
    table[3]->Geometry->SectorsPerCluster = 1;
    table[3]->Geometry->BytesPerSector = 2048;
    Start(table);

    std::vector<std::string> first, second;
    const auto texts = DialogTexts;
    ClickDrive(0, [&] {
        first = texts();
        Form2->Close();
    });
    ClickDrive(1, [&] {
        second = texts();
        Form2->Close();
    });

    // The cluster count of 170,898 is 700,000,000 / 4096 rounded down, so it does not follow the
    // sector values set above, which would give 341,796. The three unit texts are read from
    // DriveReport, which the second click filled last.
    const std::vector<std::string> expectedSecond = {
        "CD-ROM",
        "1",
        "2,048",
        "170,898",
        "DISC",
        "7",
        "CDFS",
        "使用可能",
        "700,000,000　バイト",
        "0　バイト",
        "700,000,000　バイト",
        DriveReport.UsedUnitText,
        DriveReport.FreeUnitText,
        DriveReport.TotalUnitText,
        "ドラィブD",
        "ファイルシステムCDFSの空きは表示できません",
    };
    EXPECT_EQ(second, expectedSecond);
    // The loop reads both lists by the same index, so a difference in length has to stop the case
    // here.
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_NE(first[i], second[i]) << "label " << i << " kept the first drive's text";
}

// The dialog starts on TabSheet3. The case changes the page and closes through Button1, then opens
// another drive: the page must still be TabSheet2, so neither closing nor a new drive may set it
// back.
TEST_F(MainWindowTest, TheTabInFrontIsKeptAcrossShows)
{
    Start(ReadableDrives(2));
    TTabSheet* atFirstShow = nullptr;
    TTabSheet* atSecondShow = nullptr;
    ClickDrive(0, [&] {
        atFirstShow = Form2->PageControl1->ActivePage();
        Form2->PageControl1->SetActivePage(Form2->TabSheet2);
        Form2->Button1->Click();
    });
    ClickDrive(1, [&] {
        atSecondShow = Form2->PageControl1->ActivePage();
        Form2->Close();
    });
    EXPECT_EQ(atFirstShow, Form2->TabSheet3);
    EXPECT_EQ(atSecondShow, Form2->TabSheet2);
}

TEST_F(MainWindowTest, RepaintBehindTheOpenDialogLeavesItOnTheClickedDrive)
{
    // The first and the last drive have different shares in use, a quarter and three quarters, so
    // their discs differ in shape. The chart queries in list order and ends with E:, whose values
    // would replace those of C: in a dialog that read the shared report.
    drives::DriveTable table;
    table[2] = ReadableDrive(10'000'000'000, 7'500'000'000); // a quarter used
    table[3] = ReadableDrive(4'000'000'000, 1'000'000'000, "FAT32", "OTHER");
    table[4] = ReadableDrive(20'000'000'000, 5'000'000'000, "ext4", "LAST"); // three quarters used
    table[4]->Type = drives::DRIVE_REMOTE;
    Start(table);

    const auto texts = DialogTexts;
    // What the disc draws, and where; its colours follow from the shape.
    const auto disc = [] {
        // Keeps the kind and the numbers of each drawing step, so two discs are equal only when
        // the same shapes are drawn in the same order and places.
        std::vector<std::pair<TCanvasOperationKind, std::vector<int>>> shapes;
        for (const TCanvasOperation& operation :
             RecordPaint(Form2->PaintBox1, [] { Form2->PaintBox1Paint(Form2->PaintBox1); }))
            shapes.emplace_back(operation.Kind, operation.Args);
        return shapes;
    };

    std::vector<std::string> atShow, afterRepaint, lastDrive;
    decltype(disc()) discAtShow, discAfterRepaint, discOfLastDrive;
    std::string queriedLast;
    ClickDrive(0, [&] {
        atShow = texts();
        discAtShow = disc();
        // The list cannot take the focus while the dialog is modal; the paint still asks for it.
        Form1->PaintBox1Paint(Form1->PaintBox1);
        // Noted right after the chart's paint and before the dialog's texts are read again. It
        // proves that DriveReport had moved on to E: while the dialog still had to show C:.
        queriedLast = DriveReport.DriveNameText;
        afterRepaint = texts();
        discAfterRepaint = disc();
        Form2->Close();
    });
    ClickDrive(2, [&] {
        lastDrive = texts();
        discOfLastDrive = disc();
        Form2->Close();
    });

    EXPECT_EQ(queriedLast, "E:") << "the chart behind the dialog queried every drive";
    EXPECT_EQ(atShow[14], "ドラィブC");
    EXPECT_EQ(atShow[10], "10,000,000,000　バイト");
    EXPECT_EQ(afterRepaint, atShow);
    EXPECT_EQ(discAfterRepaint, discAtShow);
    // What the chart's last query would have brought is really different, so the test can see it.
    EXPECT_EQ(lastDrive[14], "ドラィブE");
    EXPECT_EQ(lastDrive[0], "ネットワーク");
    EXPECT_NE(discOfLastDrive, discAtShow);
    EXPECT_TRUE(Shown.empty());
}

} // namespace

namespace {

// The panel of 41 starts at 292 and ends at the client height of 333, and the pages take the 292
// above it. The dialog already has this layout before it is first shown.
TEST_F(FormsTest, DialogPanelAtTheBottomAndPagesFillTheRest)
{
    Start(ReadableDrives(1));
    EXPECT_EQ(Form2->ClientWidth(), 401);
    EXPECT_EQ(Form2->ClientHeight(), 333);
    EXPECT_EQ(Form2->Panel1->Top(), 292);
    EXPECT_EQ(Form2->Panel1->Width(), 401);
    EXPECT_EQ(Form2->Panel1->Height(), 41);
    EXPECT_EQ(Form2->PageControl1->Width(), 401);
    EXPECT_EQ(Form2->PageControl1->Height(), 292);
    EXPECT_EQ(Form2->PageControl1->ActivePage(), Form2->TabSheet3);
    EXPECT_FALSE(Form2->Visible());
}

} // namespace
