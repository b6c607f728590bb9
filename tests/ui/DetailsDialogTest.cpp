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

} // namespace
