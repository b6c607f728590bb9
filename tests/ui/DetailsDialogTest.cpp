/*
 * Drives the details dialog, Form2, from the keyboard and through clicks on the drive list of
 * Form1, and checks focus, closing and label positions. The dialog is modal, so whatever a case
 * does inside it is queued before the key or click that opens it and runs once it is up. That
 * queued action must also close the dialog, or the opening call would not come back. Results are
 * kept in locals and checked after the dialog is gone, except for the label positions, which can
 * only be measured while it is open. Shown stays empty as long as no error message was presented.
 */
#include "FormsFixture.h"

#include <cstdint>
#include <string>

namespace {

using DetailsDialogTest = FormsTest;

TEST_F(DetailsDialogTest, FromTheKeyboardArrowOpensTabReachesTheBackButtonAndReturnCloses)
{
    Start(ReadableDrives(3));
    // A starting place other than the 201, 167 expected at the end, so that the final check cannot
    // pass on a form that never moved.
    Form1->SetLeft(20);
    Form1->SetTop(30);
    Form1->ListBox1->SetItemIndex(0);
    Form1->ListBox1->SetFocus();
    ASSERT_TRUE(RunUntil([] { return Form1->ListBox1->Focused(); }));

    bool opened = false;
    bool backButtonFocused = false;
    bool closedByReturn = false;
    std::string caption;
    // Queued before the Down key is pressed, because that key press opens the dialog and waits in
    // it.
    Later([&] {
        opened = Application->ModalForm() == Form2;
        caption = Form2->Label26->Caption();
        // Stops as soon as the button has the focus; the limit of four turns a button that Tab
        // cannot reach into a failed check instead of an endless loop.
        for (int tabs = 0; tabs < 4 && !Form2->Button1->Focused(); ++tabs)
            formdriver::PressKeyOnFocus(Form2, formdriver::TKey::Tab);
        backButtonFocused = Form2->Button1->Focused();
        formdriver::PressKeyOnFocus(Form2, formdriver::TKey::Return);
        closedByReturn = Form2->ModalResult() == mrCancel;
        // Closes the dialog by hand if Return did not, so that the case fails rather than hangs.
        if (!closedByReturn)
            Form2->Close();
    });
    // Moves the selection from item 0 to item 1, the second of C:, D: and E:, hence the D in the
    // caption.
    formdriver::PressKeyOnFocus(Form1, formdriver::TKey::Down);
    formdriver::ProcessMessages(); // the action above never outlives the test

    EXPECT_TRUE(opened);
    EXPECT_EQ(caption, "ドラィブD");
    EXPECT_TRUE(backButtonFocused);
    EXPECT_TRUE(closedByReturn);
    EXPECT_EQ(Application->ModalForm(), nullptr);
    EXPECT_FALSE(Form2->Visible());
    EXPECT_EQ((std::vector<int>{Form1->Left(), Form1->Top(), Form1->Width(), Form1->Height()}),
              (std::vector<int>{201, 167, 450, 450}));
    EXPECT_TRUE(Form1->ListBox1->Focused());
    EXPECT_TRUE(Shown.empty());
}

TEST_F(DetailsDialogTest, EscapeClosesTheDialogAsBackDoesAndCtrlPageDownTurnsItsTabs)
{
    Start(ReadableDrives(2));
    const std::vector<TTabSheet*> sheets = {Form2->TabSheet1, Form2->TabSheet2, Form2->TabSheet3};
    std::vector<int> turnedTo;
    bool closedByEscape = false;
    ClickDrive(1, [&] {
        // The dialog opens with 戻る focused, on the usage tab.
        for (int turns = 0; turns < 3; ++turns) {
            formdriver::PressKeyOnFocus(Form2, formdriver::TKey::PageDown, formdriver::THeld::Control);
            // Noted after each press, so the list shows the order of the turns and not just where
            // they end.
            turnedTo.push_back(Form2->PageControl1->TabIndex());
        }
        formdriver::PressKeyOnFocus(Form2, formdriver::TKey::Escape);
        closedByEscape = Form2->ModalResult() == mrCancel;
        if (!closedByEscape)
            Form2->Close();
    });
    EXPECT_EQ(turnedTo, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(closedByEscape);
    EXPECT_FALSE(Form2->Visible());
    EXPECT_TRUE(Form1->ListBox1->Focused());

    // Closed while its tabs had the focus, it opens again on 戻る, where Return closes it.
    bool backFocused = false;
    ClickDrive(0, [&] {
        backFocused = Form2->Button1->Focused();
        formdriver::PressKeyOnFocus(Form2, formdriver::TKey::Return);
        if (Form2->ModalResult() != mrCancel)
            Form2->Close();
    });
    EXPECT_TRUE(backFocused);
    EXPECT_TRUE(Shown.empty());
}

// Each byte count stands clear of its caption before it and of the size with a unit after it, in
// whatever font the platform draws them, up to 2^64 - 1 bytes; where the room is enough, the sizes
// keep their column.
TEST_F(DetailsDialogTest, ByteCountsStayClearOfTheirCaptionsAndUnitsAtEverySize)
{
    constexpr std::uint64_t Max64 = 18446744073709551615ull;
    drives::DriveTable table;
    // With nothing free, the 20-digit number is both the total and the used size; the next drive,
    // all free, moves it to the free size. The third has short numbers.
    table[2] = ReadableDrive(Max64, 0);
    table[3] = ReadableDrive(Max64, Max64);
    table[4] = ReadableDrive(1000, 250);
    Start(table);
    for (int item = 0; item < 3; ++item) {
        SCOPED_TRACE(item);
        ClickDrive(item, [&] {
            const struct {
                TLabel *Caption, *Bytes, *Unit;
            } rows[] = {
                {Form2->Label17, Form2->Label20, Form2->Label23},
                {Form2->Label18, Form2->Label21, Form2->Label24},
                {Form2->Label19, Form2->Label22, Form2->Label25},
            };
            for (const auto& row : rows) {
                SCOPED_TRACE(row.Bytes->Caption());
                // The left edge of the drawn text, not of the label: with the text at the right
                // end, a label at 305 that is 80 wide with 30 of text begins at 305 + 80 - 30 =
                // 355.
                const int unitTextLeft = row.Unit->Left() + row.Unit->Width() - row.Unit->TextWidth();
                EXPECT_GE(row.Bytes->Left(), row.Caption->Left() + row.Caption->Width() + 2);
                EXPECT_LE(row.Bytes->Left() + row.Bytes->Width() + 6, unitTextLeft);
                EXPECT_LE(row.Unit->Left() + row.Unit->Width(), Form2->TabSheet3->Width());
                // Only the short numbers surely leave room for the usual column; the long ones may
                // push the unit aside.
                if (item == 2) {
                    EXPECT_EQ(row.Unit->Left(), 305);
                }
            }
            // The checks above are not fatal, so this line is reached even when one fails.
            Form2->Close();
        });
    }
    EXPECT_TRUE(Shown.empty());
}

} // namespace
