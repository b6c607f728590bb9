#include "Unit1.h"

#include "AccessibleTexts.h"
#include "BarGeometry.h"
#include "DrivePlace.h"
#include "FormFonts.h"
#include "MainLayout.h"
#include "Unit2.h"

#include "report/Captions.h"
#include "report/DriveReport.h"
#include "report/QueryDrive.h"

#include "platform/drives/DriveServices.h"

#include <algorithm>
#include <utility>

namespace {

const std::string MainCaption = "ドライブ使用状況";
// The notifications' program name, and the icon's name as installed in the icon theme.
const std::string ProgramName = "driveusage";

const std::string UsedHeading = UsedCaption;
const std::string FreeHeading = FreeCaption;
const std::string DriveNameHeading = "ドライブ名";
const std::string CdfsHeading = "(注CDFSの空きは表示出来ません)";

constexpr int ChartIndent = 20;
constexpr int NameIndent = 20;
constexpr int UsedTextOffset = 210;
constexpr int FreeTextOffset = 280;
constexpr int NameFontSize = 12;
constexpr int SizeFontSize = 9;
// What the window keeps around the list when the user makes it smaller: the chart's own margin.
constexpr int ListMargin = 8;

// Where the chart's queries send the dialog's texts. The main window still repaints behind the open
// dialog, and the dialog must go on showing the drive it was opened for, not the chart's last drive;
// while it is hidden the texts reach it as from any query.
// Deliberate: the open dialog keeps its drive.
class TChartOutput final : public ReportOutput {
public:
    explicit TChartOutput(TForm1& Form) : FForm(Form) {}

    void ShowDriveType(const std::string& text) override
    {
        if (DialogClosed())
            FForm.ShowDriveType(text);
    }
    void ShowUsedBytes(const std::string& text) override
    {
        if (DialogClosed())
            FForm.ShowUsedBytes(text);
    }
    void ShowFreeBytes(const std::string& text) override
    {
        if (DialogClosed())
            FForm.ShowFreeBytes(text);
    }
    void ShowTotalBytes(const std::string& text) override
    {
        if (DialogClosed())
            FForm.ShowTotalBytes(text);
    }
    void ShowDriveCaption(const std::string& text) override
    {
        if (DialogClosed())
            FForm.ShowDriveCaption(text);
    }
    void FocusDriveList() override { FForm.FocusDriveList(); }

private:
    static bool DialogClosed() { return !Form2 || !Form2->Visible(); }
    TForm1& FForm;
};

} // namespace

// clang-format off
const TFormDescription TFORM1{
    .Name = "Form1",
    .Left = MainWindowLeft,
    .Top = MainWindowTop,
    .ClientWidth = 576,
    .ClientHeight = 527,
    .BorderStyle = bsSizeable,
    .BorderIcons = {biSystemMenu, biMinimize},
    .Position = poDesigned,
    .Color = clBtnFace,
    .Font = {.Name = FormFontName, .Charset = SHIFTJIS_CHARSET, .Height = -12, .Color = clWindowText,
             .Style = TFontStyles{}},
    .Visible = true,
    .Controls =
        {
            {.Name = "PaintBox1", .Kind = TControlKind::PaintBox, .Left = 8, .Top = 24, .Width = 369, .Height = 369},
            {.Name = "Label1", .Kind = TControlKind::Label, .Left = 244, .Top = 24, .Height = 12,
             .Caption = UsedHeading, .AutoSize = true, .Font = {.Color = clBlue}},
            // Deliberate: fuchsia on the face, below 4.5 : 1; it is the key to the bars' free part.
            {.Name = "Label2", .Kind = TControlKind::Label, .Left = 310, .Top = 24, .Height = 12,
             .Caption = FreeHeading, .AutoSize = true, .Font = {.Color = clFuchsia}},
            {.Name = "Label3", .Kind = TControlKind::Label, .Left = 392, .Top = 8, .Height = 12,
             .Caption = "Label3", .AutoSize = true},
            {.Name = "Label4", .Kind = TControlKind::Label, .Left = 12, .Top = 8, .Height = 12,
             .Caption = DriveNameHeading, .AutoSize = true, .Font = {.Color = clBlue}},
            {.Name = "Label5", .Kind = TControlKind::Label, .Left = 64, .Top = 8, .Height = 12,
             .Caption = "Label5", .AutoSize = true, .Font = {.Color = clWindowText}},
            // Deliberate: MultiSelect; a click still opens the dialog of the current item only.
            {.Name = "ListBox1", .Kind = TControlKind::ListBox, .Left = 384, .Top = 48, .Width = 41, .Height = 161,
             .Font = {.Name = FormFontName, .Charset = SHIFTJIS_CHARSET, .Height = -19, .Color = clNavy,
                      .Style = TFontStyles{fsBold}},
             .TabOrder = 0, .ItemHeight = 19, .MultiSelect = true, .Hint = "クリックすると詳細表示します",
             .ShowHint = true},
        },
};
// clang-format on

TForm1* Form1 = nullptr;

std::int32_t DriveCount = 0;
std::int32_t ChartLeft = 0;
std::int32_t ChartTop = 0;
std::int32_t BarLeft = 0;
std::int32_t BarTop = 0;
std::int32_t UsedWidth = 0;
TFontStyles NameStyle;

TForm1::TForm1(TComponent* Owner)
    : TForm(Owner, TFORM1),
      PaintBox1(FindComponent<TPaintBox>("PaintBox1")),
      ListBox1(FindComponent<TListBox>("ListBox1")),
      Label1(FindComponent<TLabel>("Label1")),
      Label2(FindComponent<TLabel>("Label2")),
      Label3(FindComponent<TLabel>("Label3")),
      Label4(FindComponent<TLabel>("Label4")),
      Label5(FindComponent<TLabel>("Label5")),
      DriveWatch(new TDriveWatch(this)),
      RefreshTimer(new TTimer(this)),
      Notifier(new TNotifier(this))
{
    DriveWatch->OnChange = [this](TObject* Sender) { DriveWatchChange(Sender); };
    RefreshTimer->SetInterval(RefreshInterval);
    RefreshTimer->OnTimer = [this](TObject* Sender) { RefreshTimerTimer(Sender); };
    Notifier->AppName = ProgramName;
    Notifier->IconName = ProgramName;
    Notifier->OnOpen = [this](TObject* Sender, const std::string& DriveName) { NotifierOpen(Sender, DriveName); };
    OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
    OnActivate = [this](TObject* Sender) { FormActivate(Sender); };
    PaintBox1->OnPaint = [this](TObject* Sender) { PaintBox1Paint(Sender); };
    PaintBox1->SetAccessibleRole(TAccessibleRole::List);
    // A screen reader names the list by the heading above it, and reads each drive with its figures,
    // as the chart beside it shows them.
    ListBox1->SetAccessibleName(DriveNameHeading);
    ListBox1->OnClick = [this](TObject* Sender) { ListBox1Click(Sender); };
    ListBox1->OnKeyPress = [this](TObject* Sender, char32_t& Key) { ListBox1KeyPress(Sender, Key); };
    ListBox1->OnItemHint = [this](TObject* Sender, int Index, std::string& HintStr) {
        ListBox1ItemHint(Sender, Index, HintStr);
    };
}

void TForm1::FormCreate(TObject*)
{
    ListBox1->SetVisible(true);

    // The chart relies on these for every later paint; it never sets them itself.
    TCanvas* canvas = PaintBox1->Canvas();
    canvas->Brush->Style = bsSolid;
    canvas->Pen->Color = clBlack;
    canvas->Pen->Width = 1;
    canvas->Pen->Style = psSolid;
    canvas->Pen->Mode = pmCopy;

    SetCaption(MainCaption);

    DriveCount = 0;
    for (const std::string& name : drives::DriveNamesOf(drives::GetLogicalDrives())) {
        ListBox1->Items()->Add(name);
        ++DriveCount;
    }
    // The window is made where its first activation puts it: made at the designed size and moved at
    // once, it was sized and laid out twice before the first paint.
    PutWindowBack();
}

void TForm1::FormActivate(TObject*)
{
    // Deliberate: every activation puts the window back, so moving or resizing it lasts only until the
    // dialog closes.
    PutWindowBack();

    ChartLeft = PaintBox1->Left() + ChartIndent;
    ChartTop = PaintBox1->Top();

    Label1->SetCaption(UsedHeading);
    Label2->SetCaption(FreeHeading);
    Label3->SetCaption("");
    Label4->SetCaption(DriveNameHeading);
    Label5->SetCaption(CdfsHeading);
}

void TForm1::PutWindowBack()
{
    SetLeft(MainWindowLeft);
    SetTop(MainWindowTop);
    SetHeight(MainWindowHeight);
    SetWidth(MainWindowWidth);

    if (DriveCount >= WideLayoutDriveCount) {
        SetWidth(WidenedWidthOf(Width()));
        PaintBox1->SetWidth(WidePaintBoxWidth);
        ListBox1->SetLeft(WideListBoxLeft);
    }
    // The list is the only way to the details: a window sized smaller by the user keeps it whole.
    SetMinClientSize(ListBox1->Left() + ListBox1->Width() + ListMargin,
                     ListBox1->Top() + ListBox1->Height() + ListMargin);
}

// Return (and the keypad's Enter, which types the same) opens the current drive as a click does: the
// list opens the dialog only when its selection changes, so the keyboard could not otherwise open
// the drive that is already current, nor the only drive of a machine.
// Deliberate: every other key is left alone, so the list keeps its standard keyboard behaviour.
void TForm1::ListBox1KeyPress(TObject*, char32_t& Key)
{
    if (Key != U'\r')
        return;
    Key = 0;
    ShowDetails();
}

void TForm1::ListBox1Click(TObject*)
{
    ShowDetails();
}

void TForm1::ShowDetails()
{
    const int index = ListBox1->ItemIndex();
    if (index < 0)
        return;
    const std::string driveName = ListBox1->Items()->Strings(index);
    QueryDrive(driveName, *this);
    if (DriveReport.VolumeValid) {
        Form2->SetCaption(DetailsCaptionOf(driveName, drives::GetDriveMountPoint(driveName + "\\")));
        Form2->ShowModal();
    }
    ListBox1->SetFocus();
}

// Letters are the program's own on Linux; the place tells which disk a letter stands for.
void TForm1::ListBox1ItemHint(TObject*, int Index, std::string& HintStr)
{
    const std::string name = ListBox1->Items()->Strings(Index);
    HintStr = PlaceHintOf(HintStr, drives::GetDriveMountPoint(name + "\\"));
    if (const std::string words = FillWatch.WordsOf(name); !words.empty())
        HintStr += "\n" + words;
}

void TForm1::PaintBox1Paint(TObject*)
{
    TChartOutput output(*this);
    FPaintedBars.clear();
    std::vector<TAccessibleItem> slots;
    std::vector<std::string> itemNames;
    const drives::ReportRound round;
    for (std::int32_t i = 0; i < DriveCount; ++i) {
        DriveReport.DriveNameText = ListBox1->Items()->Strings(i);
        QueryDrive(std::string(DriveReport.DriveNameText), output);
        ListBox1->SetFocus();
        DriveReport.UsedRatio = UsedRatioOf(DriveReport.VolumeValid, DriveReport.UsedSize, DriveReport.TotalSize);
        PlaceBar(static_cast<std::uint32_t>(i));
        FPaintedBars.push_back(DriveReport);
        slots.push_back(ChartSlotItem(DriveReport, BarLeft, BarTop, FillWatch.WordsOf(DriveReport.DriveNameText)));
        itemNames.push_back(slots.back().Name);
    }
    PaintBox1->SetAccessibleItems(std::move(slots));
    ListBox1->SetItemAccessibleNames(std::move(itemNames));
}

// A burst of mounts has settled: the provider reads its table again, and the letters it keeps
// or frees decide what the list shows.
void TForm1::DriveWatchChange(TObject*)
{
    const bool rescanned = drives::RescanDrives();
    if (!FollowDrives() && rescanned)
        PaintBox1->Invalidate();
}

void TForm1::RefreshTimerTimer(TObject*)
{
    // A minimised window goes on reading the drives, so that a filling drive still notifies.
    if (!Visible())
        return;
    // A network drive mapped or removed on Windows sends no notice; the drive mask tells.
    if (FollowDrives())
        return;
    const std::vector<TDriveReport> now = ChartPicture();
    const bool barsMoved = !std::equal(FPaintedBars.begin(), FPaintedBars.end(), now.begin(), now.end(), SameBar);
    for (const TFillWatch::TNotice& notice : FillWatch.EndRound())
        Notifier->Notify({.Key = notice.DriveName, .Title = notice.Notice.Title, .Body = notice.Notice.Body});
    // Nobody sees a minimised chart, and the window paints anew when it comes back.
    if (Showing() && (barsMoved || FillWatch.WordsChanged()))
        PaintBox1->Invalidate();
}

// The user opened a drive's notification: its details, as a click on its name shows them.
void TForm1::NotifierOpen(TObject*, const std::string& DriveName)
{
    TStrings* items = ListBox1->Items();
    for (int i = 0; i < items->Count(); ++i) {
        if (items->Strings(i) != DriveName)
            continue;
        // An open dialog is the user's: it is not replaced under them.
        if (Form2 && Form2->Visible())
            return;
        ListBox1->SetItemIndex(i);
        ShowDetails();
        return;
    }
}

bool TForm1::FollowDrives()
{
    const std::vector<std::string> names = drives::DriveNamesOf(drives::GetLogicalDrives());
    TStrings* items = ListBox1->Items();
    const int current = ListBox1->ItemIndex();
    const std::string currentName = current >= 0 ? items->Strings(current) : std::string();

    // Both are in letter order: one walk deletes the items whose drive went and inserts the new
    // ones, so the items that stay keep their selection.
    bool changed = false;
    int item = 0;
    for (const std::string& name : names) {
        for (; item < items->Count() && items->Strings(item) < name; changed = true)
            items->Delete(item);
        if (item < items->Count() && items->Strings(item) == name) {
            ++item;
            continue;
        }
        items->Insert(item++, name);
        changed = true;
    }
    for (; item < items->Count(); changed = true)
        items->Delete(item);
    if (!changed)
        return false;

    const bool wasWide = DriveCount >= WideLayoutDriveCount;
    DriveCount = items->Count();
    // A selected drive that went leaves no selection behind, rather than handing it to a neighbour.
    if (!currentName.empty()) {
        const auto stays = std::find(names.begin(), names.end(), currentName);
        const int now = ListBox1->ItemIndex();
        if (stays == names.end())
            ListBox1->SetItemIndex(-1);
        else if (now < 0 || items->Strings(now) != currentName)
            ListBox1->SetItemIndex(static_cast<int>(stays - names.begin()));
    }
    // The activation's width rule, applied when the drives cross it; the window stays where the
    // user has put it.
    const bool wide = DriveCount >= WideLayoutDriveCount;
    if (wide != wasWide) {
        SetWidth(wide ? WidenedWidthOf(MainWindowWidth) : MainWindowWidth);
        PaintBox1->SetWidth(wide ? WidePaintBoxWidth : NarrowPaintBoxWidth);
        ListBox1->SetLeft(wide ? WideListBoxLeft : NarrowListBoxLeft);
    }
    PaintBox1->Invalidate();
    return true;
}

std::vector<TDriveReport> TForm1::ChartPicture()
{
    // The refresh's own queries leave the record, the dialog's texts and the focus alone: only a
    // paint shows what it asks.
    std::vector<TDriveReport> bars;
    const drives::ReportRound round;
    for (std::int32_t i = 0; i < DriveCount; ++i) {
        TDriveReport bar = ReportOf(ListBox1->Items()->Strings(i)).Report;
        FillWatch.Note(bar);
        bar.UsedRatio = UsedRatioOf(bar.VolumeValid, bar.UsedSize, bar.TotalSize);
        bars.push_back(std::move(bar));
    }
    return bars;
}

void TForm1::PlaceBar(std::uint32_t slot)
{
    const TBarPlace place = BarPlaceOf(ChartLeft, ChartTop, slot, DriveReport.UsedRatio);
    BarLeft = place.BarLeft;
    BarTop = place.BarTop;
    UsedWidth = place.UsedWidth;
    DrawBar(BarLeft, BarTop, UsedWidth);
}

void TForm1::DrawBar(int x, int y, int w)
{
    NameStyle << fsBold;
    TCanvas* canvas = PaintBox1->Canvas();

    if (DriveReport.VolumeValid) {
        canvas->Brush->Color = clBlue;
        canvas->Rectangle(x, y, x + w, y + BarHeight);
        canvas->Brush->Color = clFuchsia;
        canvas->Rectangle(x + w, y, x + BarLength, y + BarHeight);
    }

    canvas->Font->Color = clBlue;
    canvas->Brush->Color = clBtnFace;
    canvas->Font->SetSize(NameFontSize);
    canvas->Font->Style = NameStyle;
    canvas->TextOut(x - NameIndent, y, DriveReport.DriveNameText);

    if (DriveReport.VolumeValid) {
        canvas->Font->SetSize(SizeFontSize);
        canvas->Font->Color = clBlack;
        canvas->TextOut(x + FreeTextOffset, y, DriveReport.FreeUnitText);
        canvas->TextOut(x + UsedTextOffset, y, DriveReport.UsedUnitText);
    }
}

void TForm1::ShowDriveType(const std::string& text)
{
    Form2->Label5->SetCaption(text);
}

void TForm1::ShowUsedBytes(const std::string& text)
{
    Form2->Label20->SetCaption(text);
}

void TForm1::ShowFreeBytes(const std::string& text)
{
    Form2->Label21->SetCaption(text);
}

void TForm1::ShowTotalBytes(const std::string& text)
{
    Form2->Label22->SetCaption(text);
}

void TForm1::ShowDriveCaption(const std::string& text)
{
    Form2->Label26->SetCaption(text);
}

void TForm1::FocusDriveList()
{
    ListBox1->SetFocus();
}
