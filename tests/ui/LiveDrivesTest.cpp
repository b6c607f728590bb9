/*
 * Runs the real windows against a drive table that changes under them, and checks the list,
 * layout, chart, open dialog and low-space notices. Start hands the services object to the program
 * and keeps a plain pointer, through which a case swaps the table. Nothing is noticed until time
 * passes, so a case then moves the TTimer clock by the watch's delay or by a refresh interval.
 * Painting comes later still, so paint checks let the event loop run with RunUntil or Settle and
 * then read the shared Paints counter.
 */
#include "FormsFixture.h"
#include "WorkedCases.h"

#include "ui/MainLayout.h"

#include "report/FillRate.h"
#include "report/SizeUnitText.h"

#include "platform/vcl/TNotifier.h"

#include <chrono>

namespace {

using namespace std::chrono_literals;

// Answers from a table that the case changes while the windows are open, and counts the volume
// queries, so a case can tell whether the drives were asked at all, and those asked outside a
// round of reports.
class LiveDriveServices final : public drives::FixedDriveServices {
public:
    using FixedDriveServices::FixedDriveServices;

    // Counts first and then lets the base class answer from the table, so counting changes nothing
    // the windows see. A query with no round open raises both counters.
    bool GetVolumeInformationA(std::string_view rootPathName, std::span<char> volumeNameBuffer,
                               std::uint32_t& volumeSerialNumber, std::uint32_t& maximumComponentLength,
                               std::uint32_t& fileSystemFlags, std::span<char> fileSystemNameBuffer) override
    {
        ++VolumeQueries;
        if (!InRound)
            ++QueriesOutsideARound;
        return FixedDriveServices::GetVolumeInformationA(rootPathName, volumeNameBuffer, volumeSerialNumber,
                                                         maximumComponentLength, fileSystemFlags, fileSystemNameBuffer);
    }

    // InRound is a plain flag and not a depth: a nested round would be closed by the first
    // EndRound, and the queries after it would count as outside. The check reports such nesting
    // where it begins.
    void BeginRound() override
    {
        EXPECT_FALSE(InRound) << "rounds do not nest";
        InRound = true;
        ++Rounds;
    }
    void EndRound() override { InRound = false; }

    int VolumeQueries = 0;
    int QueriesOutsideARound = 0;
    int Rounds = 0;
    bool InRound = false;
};

class LiveDrivesTest : public FormsTest {
protected:
    // The services must be in place before the forms are created, because the forms read the
    // drives through them. Call it once per set of forms; a case that starts again releases the
    // old forms first.
    void Start(drives::DriveTable table)
    {
        auto services = std::make_unique<LiveDriveServices>(std::move(table));
        Drives = services.get();
        drives::UseDriveServices(std::move(services));
        Application->CreateForm(Form1);
        Application->CreateForm(Form2);
        // Stands in for the form's own paint handler and still calls it, so the chart is drawn as
        // usual while each paint is counted.
        Form1->PaintBox1->OnPaint = [](TObject* sender) {
            ++Paints;
            Form1->PaintBox1Paint(sender);
        };
        // The paints that come with opening the windows are let through first and then forgotten,
        // so a case counts from zero.
        formdriver::Settle();
        Paints = 0;
    }

    // The host tells of a change, and the watch's delay runs out.
    static void MountTableChanged()
    {
        // Both steps are needed: the notice alone only starts the delay, and the list is brought
        // up to date when the clock has moved by the whole of it.
        Form1->DriveWatch->Noticed();
        TTimer::AdvanceClock(TDriveWatch::Delay);
    }

    static std::vector<std::string> Items()
    {
        std::vector<std::string> items;
        for (int i = 0; i < Form1->ListBox1->Items()->Count(); ++i)
            items.push_back(Form1->ListBox1->Items()->Strings(i));
        return items;
    }

    // Takes capital letters A to Z and puts each at its distance from 'A', so "CD" fills entries 2
    // and 3. The order of the letters is lost: "CDFE" gives the same table as "CDEF".
    static drives::DriveTable Letters(const std::string& letters)
    {
        drives::DriveTable table;
        for (char letter : letters)
            table[static_cast<std::size_t>(letter - 'A')] = ReadableDrive(1000, 750);
        return table;
    }

    // Not owned: the object belongs to the program from UseDriveServices on.
    LiveDriveServices* Drives = nullptr;
    // Static, since the paint handler and the RunUntil conditions capture nothing. It therefore
    // outlives a case, and Start sets it back to zero.
    static inline int Paints = 0;
};

TEST_F(LiveDrivesTest, TheListFollowsTheDrivesAndTheSelectedDriveStaysSelectedWhileItIsThere)
{
    // Selected and ItemIndex are rows before and after the change, -1 for none. The selection
    // follows the letter and not the row: with E: on row 2 of C, D, E, losing C: moves it to row
    // 1. When the selected drive itself goes, no neighbour takes its place.
    const struct {
        const char* Before;
        int Selected;
        const char* After;
        std::vector<std::string> Items;
        int ItemIndex;
    } cases[] = {
        {"CDE", 1, "CDEG", {"C:", "D:", "E:", "G:"}, 1},
        {"CDE", 1, "CE", {"C:", "E:"}, -1},
        {"CDE", 2, "DE", {"D:", "E:"}, 1},
        {"CDE", 2, "CDFE", {"C:", "D:", "E:", "F:"}, 2},
        {"CEF", -1, "CDF", {"C:", "D:", "F:"}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Before) + " -> " + c.After);
        Start(Letters(c.Before));
        Form1->ListBox1->SetItemIndex(c.Selected);
        Drives->Table() = Letters(c.After);
        MountTableChanged();
        EXPECT_EQ(Items(), c.Items);
        EXPECT_EQ(DriveCount, static_cast<int>(c.Items.size()));
        EXPECT_EQ(Form1->ListBox1->ItemIndex(), c.ItemIndex);
        // The list allows several selected rows, so the current row alone does not prove the
        // selection. Each row is asked, and with ItemIndex -1 none may be selected.
        for (int i = 0; i < static_cast<int>(c.Items.size()); ++i)
            EXPECT_EQ(Form1->ListBox1->Selected(i), i == c.ItemIndex) << i;
        // The chart has to be painted anew too, also where the number of drives stays the same, as
        // from CEF to CDF.
        EXPECT_TRUE(RunUntil([] { return Paints > 0; }));
        // The next turn of the loop creates both forms again, so these have to go first.
        Application->ReleaseForms();
    }
}

TEST_F(LiveDrivesTest, TheWindowWidensAtFourteenDrivesAndNarrowsAtThirteenWhereTheUserPutIt)
{
    Start(ReadableDrives(13));
    // Any place other than the starting one will do: it shows that a change of layout alters the
    // width and leaves the window where it was moved.
    Form1->SetLeft(120);
    Drives->Table() = ReadableDrives(14);
    MountTableChanged();
    EXPECT_EQ(Form1->Width(), worked::WidenedWidth);
    EXPECT_EQ(Form1->PaintBox1->Width(), 738);
    EXPECT_EQ(Form1->ListBox1->Left(), 768);
    EXPECT_EQ(Form1->Left(), 120);
    Drives->Table() = ReadableDrives(13);
    MountTableChanged();
    EXPECT_EQ(Form1->Width(), worked::NarrowWidth);
    EXPECT_EQ(Form1->PaintBox1->Width(), 369);
    EXPECT_EQ(Form1->ListBox1->Left(), 384);
    EXPECT_EQ(Form1->Left(), 120);
}

// Calls Noticed directly, as MountTableChanged would run the delay out after each notice. The
// clock stands still during the burst, so one millisecond before the delay ends the list is still
// the old one, and the last millisecond brings E: in.
TEST_F(LiveDrivesTest, ABurstOfNoticesIsOneLookAtTheDrivesAfterTheDelay)
{
    Start(Letters("CD"));
    Drives->Table() = Letters("CDE");
    for (int i = 0; i < 6; ++i)
        Form1->DriveWatch->Noticed();
    TTimer::AdvanceClock(TDriveWatch::Delay - 1ms);
    EXPECT_EQ(Items(), (std::vector<std::string>{"C:", "D:"}));
    TTimer::AdvanceClock(1ms);
    EXPECT_EQ(Items(), (std::vector<std::string>{"C:", "D:", "E:"}));
}

TEST_F(LiveDrivesTest, TheRefreshRepaintsOnlyWhatChangedAndAsksNothingWhileHidden)
{
    Start(Letters("CD"));
    const TDriveReport before = DriveReport;
    // Opening the windows has already asked the drives, so the counters start again here. One
    // refresh of C: and D: then costs one volume query per drive, two in all.
    Drives->VolumeQueries = Drives->QueriesOutsideARound = Drives->Rounds = 0;
    TTimer::AdvanceClock(std::chrono::milliseconds(RefreshInterval));
    EXPECT_EQ(Drives->VolumeQueries, 2);
    EXPECT_EQ(Drives->Rounds, 1); // the chart's drives, asked as one round
    // Pending paints get their chance to run first; without this a zero count would prove nothing.
    formdriver::Settle();
    EXPECT_EQ(Paints, 0);
    EXPECT_EQ(DriveReport.DriveNameText, before.DriveNameText); // the refresh leaves no trace

    // A file written on D: moves its bar by a pixel: the chart is painted again.
    (*Drives->Table()[3]).Space->FreeBytesAvailable = 740;
    TTimer::AdvanceClock(std::chrono::milliseconds(RefreshInterval));
    // D: goes from 250 to 260 used of 1000, enough to change the drawn bar. The next refresh finds
    // the same numbers again and must leave the count at 1.
    EXPECT_TRUE(RunUntil([] { return Paints == 1; }));
    TTimer::AdvanceClock(std::chrono::milliseconds(RefreshInterval));
    formdriver::Settle();
    EXPECT_EQ(Paints, 1);
    EXPECT_EQ(Drives->QueriesOutsideARound, 0);
    EXPECT_FALSE(Drives->InRound);

    // Ten seconds cover several refresh intervals, so a timer still asking behind the hidden
    // window would show up in the count.
    Form1->Hide();
    Drives->VolumeQueries = 0;
    TTimer::AdvanceClock(10s);
    EXPECT_EQ(Drives->VolumeQueries, 0);
}

// Noticed is not called here, so only the periodic refresh can bring Z: into the list.
TEST_F(LiveDrivesTest, TheRefreshFindsADriveThatCameWithoutANotice)
{
    // A network drive mapped on Windows tells nobody; the drive mask on the tick finds it.
    Start(Letters("CD"));
    Drives->Table() = Letters("CDZ");
    TTimer::AdvanceClock(std::chrono::milliseconds(RefreshInterval));
    EXPECT_EQ(Items(), (std::vector<std::string>{"C:", "D:", "Z:"}));
}

TEST_F(LiveDrivesTest, TheOpenDialogKeepsItsDriveWhenItGoesAndTheListGetsTheFocusBack)
{
    drives::DriveTable table = Letters("CD");
    // D: gets a size, file system and label unlike those of C:, so a dialog that slipped to the
    // remaining drive would show other texts.
    table[3] = ReadableDrive(8000, 2000, "FAT32", "STICK");
    Start(table);
    std::vector<std::string> inDialog;
    // The function runs while the dialog is open. It notes three captions, removes D:, lets both
    // the watch and the refresh run, and compares the captions with what the labels say then.
    // Button1 closes the dialog at the end so that the click can return.
    ClickDrive(1, [&] {
        inDialog = {Form2->Label13->Caption(), Form2->Label20->Caption(), Form2->Label26->Caption()};
        Drives->Table() = Letters("C");
        MountTableChanged();
        TTimer::AdvanceClock(std::chrono::milliseconds(RefreshInterval));
        EXPECT_TRUE(RunUntil([] { return Paints > 0; }));
        EXPECT_EQ(Items(), std::vector<std::string>{"C:"});
        EXPECT_EQ(inDialog, (std::vector<std::string>{Form2->Label13->Caption(), Form2->Label20->Caption(),
                                                      Form2->Label26->Caption()}));
        EXPECT_EQ(Form2->ShownReport.TotalSize, 8000.0);
        Form2->Button1->Click();
    });
    EXPECT_EQ(inDialog[0], "STICK");
    EXPECT_EQ(Application->ModalForm(), nullptr);
    // The clicked drive is no longer in the list, so no row is current, yet the list still takes
    // the focus.
    EXPECT_EQ(Form1->ListBox1->ItemIndex(), -1);
    EXPECT_TRUE(RunUntil([] { return Form1->ListBox1->Focused(); }));
}

TEST_F(LiveDrivesTest, AFillingDriveTellsItsRateInTheHintAndTheChartAndNotifiesAndItsNoticeOpensItsDetails)
{
    constexpr std::uint64_t KiB = 1024;
    drives::DriveTable table = Letters("CD");
    std::uint64_t free = 6144 * KiB;
    table[3] = ReadableDrive(8192 * KiB, free, "tmpfs", "FILL");
    Start(table);
    // The fill rate is measured on this clock and the refresh runs on the TTimer clock. Each tick
    // moves both by the same interval; if only one moved, the rate would come out wrong.
    FillClock::time_point now{};
    Form1->FillWatch.Now = [&now] { return now; };
    std::vector<TNotification> notices;
    TNotifier::DivertTo([&notices](const TNotification& notice) { notices.push_back(notice); });
    // D: fills by 256 KiB a tick, 128 KiB a second; C: stays.
    const auto tick = [&] {
        free -= 256 * KiB;
        (*Drives->Table()[3]).Space = drives::DriveSpace{free, 8192 * KiB, free};
        now += std::chrono::milliseconds(RefreshInterval);
        TTimer::AdvanceClock(std::chrono::milliseconds(RefreshInterval));
    };
    // The handler receives the hint by reference and may extend it, so it is given a copy of the
    // list's own hint to work on.
    const auto hintOf = [](int index) {
        std::string hint = Form1->ListBox1->Hint();
        Form1->ListBox1ItemHint(Form1->ListBox1, index, hint);
        return hint;
    };
    // Taken before any rate is known, so that the later checks can tell exactly what was added: a
    // new line with the words for D:, and nothing for C:.
    const std::string quietHints[] = {hintOf(0), hintOf(1)};
    // Six ticks take D: from 6144 to 4608 KiB free. At 128 KiB a second that lasts 36 seconds, so
    // the time to full raises the first notice while more than half of the drive is still free.
    for (int i = 0; i < 6; ++i)
        tick();
    const std::string words = Form1->FillWatch.WordsOf("D:");
    EXPECT_TRUE(words.starts_with("毎秒 " + SizeUnitText(128.0 * KiB) + " 減少中・約 ")) << words;
    EXPECT_EQ(Form1->FillWatch.WordsOf("C:"), "");
    EXPECT_EQ(hintOf(1), quietHints[1] + "\n" + words);
    EXPECT_EQ(hintOf(0), quietHints[0]);
    // The words reach the chart's entry with the next paint, and a screen reader is told.
    EXPECT_TRUE(RunUntil([&] {
        const auto& items = Form1->PaintBox1->AccessibleItems();
        return items.size() == 2 && items[1].Name.ends_with(" " + words);
    }));
    EXPECT_FALSE(Form1->PaintBox1->AccessibleItems()[0].Name.ends_with(words));

    // Under 10 minutes to full as soon as the rate is known, then below 5 % and below 1 %.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].Key, "D:");
    EXPECT_EQ(notices[0].Title, "ドライブ D: の空き領域が残りわずかです");
    // Eighteen more ticks bring 4608 KiB down to exactly 0. At 256 KiB free the share is 3.1 %,
    // below 5 %, and at 0 it is below 1 %, so these last two ticks add the second and the third
    // notice.
    while (free > 0)
        tick();
    ASSERT_EQ(notices.size(), 3u);
    for (const TNotification& notice : notices)
        EXPECT_EQ(notice.Title, "ドライブ D: の空き領域が残りわずかです");
    EXPECT_TRUE(notices[2].Body.starts_with("空き領域 " + SizeUnitText(0.0) + " (0%)")) << notices[2].Body;
    tick();
    EXPECT_EQ(notices.size(), 3u);
    TNotifier::DivertTo({});

    // Opening a notice shows that drive's details, as a click on it does.
    Form1->ListBox1->SetItemIndex(0);
    std::string inDialog;
    // Queued beforehand, because Opened returns only after the dialog is closed. The row is set to
    // C: above, so the label FILL and row 1 can come only from the notice's key.
    Later([&inDialog] {
        ASSERT_EQ(Application->ModalForm(), Form2);
        inDialog = Form2->Label13->Caption();
        Form2->Button1->Click();
    });
    Form1->Notifier->Opened("D:");
    EXPECT_EQ(inDialog, "FILL");
    EXPECT_EQ(Form1->ListBox1->ItemIndex(), 1);
    Form1->Notifier->Opened("Q:"); // a drive that went: nothing
    EXPECT_EQ(Application->ModalForm(), nullptr);
}

} // namespace
