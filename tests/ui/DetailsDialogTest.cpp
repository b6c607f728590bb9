#include "FormsFixture.h"

#include <string>

namespace {

using DetailsDialogTest = FormsTest;

TEST_F(DetailsDialogTest, FromTheKeyboardArrowOpensTabReachesTheBackButtonAndReturnCloses)
{
    Start(ReadableDrives(3));
    Form1->SetLeft(20);
    Form1->SetTop(30);
    Form1->ListBox1->SetItemIndex(0);
    Form1->ListBox1->SetFocus();
    ASSERT_TRUE(RunUntil([] { return Form1->ListBox1->Focused(); }));

    bool opened = false;
    bool backButtonFocused = false;
    bool closedByReturn = false;
    std::string caption;
    Later([&] {
        opened = Application->ModalForm() == Form2;
        caption = Form2->Label26->Caption();
        for (int tabs = 0; tabs < 4 && !Form2->Button1->Focused(); ++tabs)
            formdriver::PressKeyOnFocus(Form2, formdriver::TKey::Tab);
        backButtonFocused = Form2->Button1->Focused();
        formdriver::PressKeyOnFocus(Form2, formdriver::TKey::Return);
        closedByReturn = Form2->ModalResult() == mrCancel;
        if (!closedByReturn)
            Form2->Close();
    });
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

} // namespace
