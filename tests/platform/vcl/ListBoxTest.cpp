/*
 * Drives a multi-select list box of three rows on a form, by clicks and keys from formdriver and
 * by calls from code. The fixture's OnClick handler notes the ItemIndex at each report, so a case
 * compares the whole sequence and not just the final state. Input by the user is expected to
 * report, changes made by code are not.
 */
#include "VclTestSupport.h"

namespace {

TFormDescription ListDescription()
{
    return {.Name = "ListForm",
            .Width = 200,
            .Height = 240,
            .Visible = true,
            .Controls = {
                {.Name = "ListBox1",
                 .Kind = TControlKind::ListBox,
                 .Left = 10,
                 .Top = 10,
                 .Width = 60,
                 .Height = 161,
                 .Font = {.Height = -19},
                 .TabOrder = 0,
                 .ItemHeight = 19,
                 .MultiSelect = true},
            }};
}

class TListForm : public TForm {
public:
    explicit TListForm(TComponent* Owner) : TForm(Owner, ListDescription()) {}
};

class ListBox : public VclTest {
protected:
    void SetUp() override
    {
        VclTest::SetUp();
        // A skip in the base SetUp returns from that function only; without this check a form
        // would be created where there can be no windows.
        if (IsSkipped())
            return;
        Application->CreateForm(Form);
        List = Form->FindComponent<TListBox>("ListBox1");
        for (const char* drive : {"A:", "C:", "D:"})
            List->Items()->Add(drive);
        List->OnClick = [this](TObject* sender) {
            EXPECT_EQ(sender, List);
            Clicks.push_back(List->ItemIndex());
        };
        List->SetFocus();
    }

    TListForm* Form = nullptr;
    TListBox* List = nullptr;
    std::vector<int> Clicks; // ItemIndex at each OnClick
};

TEST_F(ListBox, RowsAreItemHeightHigh)
{
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(formdriver::ListRowRect(List, row).Height, 19);
    EXPECT_EQ(List->Items()->Strings(1), "C:");
    EXPECT_THROW(List->Items()->Strings(3), Exception);
}

TEST_F(ListBox, EveryClickOnAnItemIsReportedAlsoOnTheCurrentOne)
{
    ClickItem(List, 1);
    ClickItem(List, 1);
    ClickItem(List, 2);
    EXPECT_EQ(Clicks, (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(List->ItemIndex(), 2);
}

TEST_F(ListBox, ArrowKeysReportEachChangeAndNothingAtTheEnds)
{
    // Selecting by code raises no OnClick, so the record below starts with the keys alone.
    List->SetItemIndex(0);
    EXPECT_TRUE(Clicks.empty());
    using formdriver::TKey;
    for (TKey key : {TKey::Down, TKey::Down, TKey::Down, TKey::Up, TKey::Home, TKey::Home})
        formdriver::PressKey(List, key);
    // From row 0 the three Downs give 1, 2 and nothing at the last row, Up gives 1, the first Home
    // 0 and the second nothing.
    EXPECT_EQ(Clicks, (std::vector<int>{1, 2, 1, 0}));
}

TEST_F(ListBox, KeyPressSeesTheCharacterAndCanSwallowIt)
{
    std::vector<char32_t> typed;
    List->OnKeyPress = [&](TObject*, char32_t& key) {
        typed.push_back(key);
        // A key set to 0 does not reach the search by letter, so d leaves the list on C: and no
        // second click is noted.
        if (key == U'd')
            key = 0;
    };
    List->SetItemIndex(0);
    // Typing a letter moves to the item that starts with it, a change like any other.
    formdriver::TypeLetter(List, 'c');
    formdriver::TypeLetter(List, 'd');
    EXPECT_EQ(typed, (std::vector<char32_t>{U'c', U'd'}));
    EXPECT_EQ(Clicks, (std::vector<int>{1}));
    EXPECT_EQ(List->ItemIndex(), 1);
}

TEST_F(ListBox, ControlClickSelectsSeveralAndItemIndexIsTheLastClicked)
{
    ClickItem(List, 0);
    formdriver::ClickListRow(List, 2, formdriver::THeld::Control);
    EXPECT_EQ(Clicks, (std::vector<int>{0, 2}));
    EXPECT_TRUE(List->Selected(0));
    EXPECT_TRUE(List->Selected(2));
    EXPECT_EQ(List->ItemIndex(), 2);
}

TEST_F(ListBox, ItemsInsertedAndDeletedByCodeLeaveTheOthersSelectionAndRaiseNoClick)
{
    ClickItem(List, 0);
    formdriver::ClickListRow(List, 2, formdriver::THeld::Control); // A: and D:, D: current
    Clicks.clear();
    List->Items()->Insert(1, "B:");
    List->Items()->Insert(4, "E:");
    // The list is A: B: C: D: E: by now; D: moves from row 3 to 2, and its selection and ItemIndex
    // go with it.
    List->Items()->Delete(2); // C:
    ASSERT_EQ(List->Items()->Count(), 4);
    EXPECT_EQ(List->Items()->Strings(1), "B:");
    EXPECT_EQ(List->Items()->Strings(2), "D:");
    EXPECT_EQ(List->Items()->Strings(3), "E:");
    EXPECT_TRUE(List->Selected(0));
    EXPECT_FALSE(List->Selected(1));
    EXPECT_TRUE(List->Selected(2));
    EXPECT_FALSE(List->Selected(3));
    EXPECT_EQ(List->ItemIndex(), 2);
    formdriver::Settle();
    EXPECT_TRUE(Clicks.empty());
    // With four items, 4 is still a place to insert at, as it was for E:, but 5 is not; Delete
    // needs an existing row, so 4 already fails.
    EXPECT_THROW(List->Items()->Insert(5, "Z:"), Exception);
    EXPECT_THROW(List->Items()->Delete(4), Exception);
}

} // namespace
