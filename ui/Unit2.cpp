#include "Unit2.h"

#include "AccessibleTexts.h"
#include "DiscGeometry.h"
#include "DrivePlace.h"
#include "FormFonts.h"

#include "report/Captions.h"
#include "report/DriveReport.h"

#include "platform/text/Utf8.h"

namespace {

// The byte counts of the usage tab stand right-justified in one column.
constexpr int ByteColumnLeft = 140;
constexpr int ByteColumnWidth = 160;
// The least room between a caption of the usage tab and its byte count, and between the count and
// the size with a unit after it.
constexpr int ByteCaptionGap = 2;
constexpr int ByteUnitGap = 6;
// Where the sizes with a unit stand; their right edges line up with the end of the bevel.
constexpr int UnitColumnLeft = 305;

// Caption labels stand right-justified in fixed boxes; value labels follow their text.
// clang-format off
TControlDescription CaptionLabel(const char* name, const char* parent, int left, int top, int width,
                                 const char* caption)
{
    return {.Name = name, .Kind = TControlKind::Label, .Parent = parent, .Left = left, .Top = top,
            .Width = width, .Height = 12, .Caption = caption, .Alignment = taRightJustify};
}

TControlDescription ValueLabel(const char* name, const char* parent, int left, int top)
{
    return {.Name = name, .Kind = TControlKind::Label, .Parent = parent, .Left = left, .Top = top,
            .Height = 12, .Caption = name, .AutoSize = true};
}

TControlDescription FixedLabel(const char* name, int left, int top, int width, TAlignment alignment)
{
    return {.Name = name, .Kind = TControlKind::Label, .Parent = "TabSheet3", .Left = left, .Top = top,
            .Width = width, .Height = 12, .Caption = name, .Alignment = alignment};
}

TControlDescription LegendPanel(const char* name, int top, TColor color)
{
    return {.Name = name, .Kind = TControlKind::Panel, .Parent = "TabSheet3", .Left = 20, .Top = top,
            .Width = 20, .Height = 20, .Color = color, .BevelInner = bvLowered, .BevelOuter = bvLowered};
}

TControlDescription Sheet(const char* name, const char* caption)
{
    return {.Name = name, .Kind = TControlKind::TabSheet, .Parent = "PageControl1", .Caption = caption};
}
// clang-format on

// The longest counts of the used and free rows can need more room than their captions leave; the
// count then moves right, into the gap before the unit column, rather than write over its caption.
// Deliberate: a byte count grows to the left over the room before it.
void KeepClearOfCaption(TLabel* bytes, const TLabel* caption)
{
    bytes->SetLeft(ByteColumnLeft);
    const int overlap = caption->Left() + caption->Width() + ByteCaptionGap - bytes->Left();
    if (overlap > 0)
        bytes->SetLeft(ByteColumnLeft + overlap);
}

// A count that had to move right can reach the size after it, where fonts draw it wider (GDI's
// for 2^64 - 1 bytes): the size then moves right as far as it must, into the margin after the bevel.
// Deliberate: the size with a unit keeps clear of its byte count.
void KeepClearOfCount(TLabel* unit, const TLabel* bytes)
{
    unit->SetLeft(UnitColumnLeft);
    const int unitTextLeft = unit->Left() + unit->Width() - unit->TextWidth();
    const int overlap = bytes->Left() + bytes->Width() + ByteUnitGap - unitTextLeft;
    if (overlap > 0)
        unit->SetLeft(UnitColumnLeft + overlap);
}

} // namespace

// clang-format off
const TFormDescription TFORM2{
    .Name = "Form2",
    .Left = 192,
    .Top = 107,
    .ClientWidth = 401,
    .ClientHeight = 333,
    .BorderStyle = bsDialog,
    .BorderIcons = {biSystemMenu},
    .Position = poScreenCenter,
    .Color = clBtnFace,
    .Font = {.Name = FormFontName, .Charset = SHIFTJIS_CHARSET, .Height = -12, .Color = clWindowText,
             .Style = TFontStyles{}},
    .Visible = false,
    .Caption = DetailsCaption,
    .Controls =
        {
            {.Name = "Panel1", .Kind = TControlKind::Panel, .Left = 0, .Top = 292, .Width = 401, .Height = 41,
             .Align = alBottom, .BevelInner = bvNone, .BevelOuter = bvNone, .TabOrder = 0},
            {.Name = "Button1", .Kind = TControlKind::Button, .Parent = "Panel1", .Left = 304, .Top = 8,
             .Width = 75, .Height = 25, .Caption = "戻る", .TabOrder = 0},
            {.Name = "PageControl1", .Kind = TControlKind::PageControl, .Left = 0, .Top = 0, .Width = 401,
             .Height = 292, .Align = alClient, .TabOrder = 1, .ActivePage = "TabSheet3"},
            Sheet("TabSheet1", "物理ディスク情報"),
            Sheet("TabSheet2", "ボリューム情報"),
            Sheet("TabSheet3", "使用状況"),
            CaptionLabel("Label1", "TabSheet1", 50, 10, 140, DriveTypeCaption),
            CaptionLabel("Label2", "TabSheet1", 50, 30, 140, SectorsPerClusterCaption),
            CaptionLabel("Label3", "TabSheet1", 50, 50, 140, BytesPerSectorCaption),
            CaptionLabel("Label4", "TabSheet1", 50, 70, 140, ClustersCaption),
            ValueLabel("Label5", "TabSheet1", 195, 10),
            ValueLabel("Label6", "TabSheet1", 195, 30),
            ValueLabel("Label7", "TabSheet1", 195, 50),
            ValueLabel("Label8", "TabSheet1", 195, 70),
            CaptionLabel("Label9", "TabSheet2", 70, 10, 120, VolumeLabelCaption),
            CaptionLabel("Label10", "TabSheet2", 70, 30, 120, SerialCaption),
            CaptionLabel("Label11", "TabSheet2", 70, 50, 120, FileSystemCaption),
            CaptionLabel("Label12", "TabSheet2", 70, 70, 120, LongNamesCaption),
            ValueLabel("Label13", "TabSheet2", 195, 10),
            ValueLabel("Label14", "TabSheet2", 195, 30),
            ValueLabel("Label15", "TabSheet2", 195, 50),
            ValueLabel("Label16", "TabSheet2", 195, 70),
            {.Name = "Label17", .Kind = TControlKind::Label, .Parent = "TabSheet3", .Left = 50, .Top = 12,
             .Height = 12, .Caption = UsedCaption, .AutoSize = true},
            {.Name = "Label18", .Kind = TControlKind::Label, .Parent = "TabSheet3", .Left = 50, .Top = 40,
             .Height = 12, .Caption = FreeCaption, .AutoSize = true},
            {.Name = "Label19", .Kind = TControlKind::Label, .Parent = "TabSheet3", .Left = 50, .Top = 80,
             .Height = 12, .Caption = TotalCaption, .AutoSize = true},
            FixedLabel("Label20", ByteColumnLeft, 12, ByteColumnWidth, taRightJustify),
            FixedLabel("Label21", ByteColumnLeft, 40, ByteColumnWidth, taRightJustify),
            FixedLabel("Label22", ByteColumnLeft, 80, ByteColumnWidth, taRightJustify),
            FixedLabel("Label23", UnitColumnLeft, 12, 60, taRightJustify),
            FixedLabel("Label24", UnitColumnLeft, 40, 60, taRightJustify),
            FixedLabel("Label25", UnitColumnLeft, 80, 60, taRightJustify),
            FixedLabel("Label26", 160, 230, 60, taCenter),
            {.Name = "PaintBox1", .Kind = TControlKind::PaintBox, .Parent = "TabSheet3", .Left = 105, .Top = 110,
             .Width = 175, .Height = 110},
            {.Name = "Bevel1", .Kind = TControlKind::Bevel, .Parent = "TabSheet3", .Left = 20, .Top = 70,
             .Width = 345, .Height = 5, .Shape = bsTopLine},
            LegendPanel("Panel2", 10, clBlue),
            LegendPanel("Panel3", 40, clFuchsia),
            {.Name = "Label27", .Kind = TControlKind::Label, .Parent = "Panel1", .Left = 24, .Top = 16,
             .Height = 12, .Caption = "Label27", .AutoSize = true, .Font = {.Color = clBlue}},
        },
};
// clang-format on

TForm2* Form2 = nullptr;

TForm2::TForm2(TComponent* Owner)
    : TForm(Owner, TFORM2),
      Panel1(FindComponent<TPanel>("Panel1")),
      Button1(FindComponent<TButton>("Button1")),
      PageControl1(FindComponent<TPageControl>("PageControl1")),
      TabSheet1(FindComponent<TTabSheet>("TabSheet1")),
      TabSheet2(FindComponent<TTabSheet>("TabSheet2")),
      TabSheet3(FindComponent<TTabSheet>("TabSheet3")),
      Label1(FindComponent<TLabel>("Label1")),
      Label2(FindComponent<TLabel>("Label2")),
      Label3(FindComponent<TLabel>("Label3")),
      Label4(FindComponent<TLabel>("Label4")),
      Label5(FindComponent<TLabel>("Label5")),
      Label6(FindComponent<TLabel>("Label6")),
      Label7(FindComponent<TLabel>("Label7")),
      Label8(FindComponent<TLabel>("Label8")),
      Label9(FindComponent<TLabel>("Label9")),
      Label10(FindComponent<TLabel>("Label10")),
      Label11(FindComponent<TLabel>("Label11")),
      Label12(FindComponent<TLabel>("Label12")),
      Label13(FindComponent<TLabel>("Label13")),
      Label14(FindComponent<TLabel>("Label14")),
      Label15(FindComponent<TLabel>("Label15")),
      Label16(FindComponent<TLabel>("Label16")),
      Label17(FindComponent<TLabel>("Label17")),
      Label18(FindComponent<TLabel>("Label18")),
      Label19(FindComponent<TLabel>("Label19")),
      Label20(FindComponent<TLabel>("Label20")),
      Label21(FindComponent<TLabel>("Label21")),
      Label22(FindComponent<TLabel>("Label22")),
      Label23(FindComponent<TLabel>("Label23")),
      Label24(FindComponent<TLabel>("Label24")),
      Label25(FindComponent<TLabel>("Label25")),
      Label26(FindComponent<TLabel>("Label26")),
      PaintBox1(FindComponent<TPaintBox>("PaintBox1")),
      Bevel1(FindComponent<TBevel>("Bevel1")),
      Panel2(FindComponent<TPanel>("Panel2")),
      Panel3(FindComponent<TPanel>("Panel3")),
      Label27(FindComponent<TLabel>("Label27"))
{
    OnActivate = [this](TObject* Sender) { FormActivate(Sender); };
    PaintBox1->OnPaint = [this](TObject* Sender) { PaintBox1Paint(Sender); };
    PaintBox1->SetAccessibleRole(TAccessibleRole::Image);
    Button1->OnClick = [this](TObject* Sender) { Button1Click(Sender); };
    // Deliberate: Escape closes the dialog as 戻る does.
    Button1->SetCancel(true);
}

void TForm2::FormActivate(TObject*)
{
    // A repaint of the chart behind the open dialog queries every drive again; the dialog must not
    // then show the last of them.
    // Deliberate: the disc keeps the drive the dialog was opened for.
    ShownReport = DriveReport;
    const TDriveReport& shown = ShownReport;
    Label6->SetCaption(shown.SectorsPerClusterText);
    Label7->SetCaption(shown.BytesPerSectorText);
    Label8->SetCaption(shown.ClusterCountText);
    Label23->SetCaption(shown.UsedUnitText);
    Label24->SetCaption(shown.FreeUnitText);
    Label25->SetCaption(shown.TotalUnitText);
    Label27->SetCaption(shown.CdfsNoteText);
    // Deliberate: control and invisible format characters of the host's texts show as U+FFFD.
    Label13->SetCaption(utf8::PrintableText(shown.VolumeLabelText));
    Label14->SetCaption(shown.SerialText);
    Label15->SetCaption(utf8::PrintableText(shown.FileSystemText));
    Label16->SetCaption(shown.LongNameText);
    KeepClearOfCaption(Label20, Label17);
    KeepClearOfCaption(Label21, Label18);
    KeepClearOfCaption(Label22, Label19);
    KeepClearOfCount(Label23, Label20);
    KeepClearOfCount(Label24, Label21);
    KeepClearOfCount(Label25, Label22);
    PaintBox1->SetAccessibleName(DiscSharesText(shown.UsedSize, shown.TotalSize, shown.FreeSize));
    // Read with the title as the dialog opens, so that a screen reader gives the figures at once.
    SetAccessibleDescription(UsageFiguresText(shown));
}

void TForm2::Button1Click(TObject*)
{
    Form2->Close();
}

void TForm2::PaintBox1Paint(TObject*)
{
    TCanvas* canvas = PaintBox1->Canvas();
    canvas->Pen->Style = psSolid;
    canvas->Pen->Color = clBlack;
    canvas->Brush->Style = bsSolid;

    const TDiscPlan plan = DiscPlanOf(PaintBox1->Width(), PaintBox1->Height(), ShownReport.UsedSize,
                                      ShownReport.TotalSize, ShownReport.FreeSize);
    const int w = plan.W;
    const int h = plan.H;
    const int right = 2 * w - DiscMargin;
    const int faceBottom = 2 * h - FaceBottomInset;
    const int faceMiddle = h - RimDepth;

    // The bottom edge of the rim: the lower half of the face's ellipse moved down by the rim's depth.
    canvas->Arc(DiscMargin, DiscMargin + RimDepth, right, faceBottom + RimDepth, DiscMargin, h, right, h);

    canvas->Brush->Color = clFuchsia;
    canvas->Ellipse(DiscMargin, DiscMargin, right, faceBottom);

    canvas->MoveTo(DiscMargin, faceMiddle);
    canvas->LineTo(DiscMargin, h);
    canvas->MoveTo(right - 1, faceMiddle);
    canvas->LineTo(right - 1, h);

    canvas->Brush->Color = clBlue;
    if (plan.Face == TDiscFace::Pie)
        canvas->Pie(DiscMargin, DiscMargin, right, faceBottom, plan.StartX, plan.StartY, DiscMargin, faceMiddle - 1);
    else
        canvas->Ellipse(DiscMargin, DiscMargin, right, faceBottom);

    if (plan.Rim == TDiscRim::WithUsed) {
        canvas->MoveTo(plan.StartX, plan.StartY);
        canvas->LineTo(plan.StartX, plan.StartY + RimDepth);
    }
    // The rim's visible front is fourteen copies of the face's front half, one pixel apart.
    canvas->Pen->Color = clPurple;
    for (int i = 1; i < RimDepth; ++i)
        canvas->Arc(DiscMargin, DiscMargin + i, right, faceBottom + i, DiscMargin, faceMiddle + i, right,
                    faceMiddle + i);
    if (plan.Rim == TDiscRim::WithUsed) {
        canvas->Pen->Color = clNavy;
        for (int i = 1; i < RimDepth; ++i)
            canvas->Arc(DiscMargin, DiscMargin + i, right, faceBottom + i, plan.StartX, plan.StartY + i, right,
                        faceMiddle + i);
    }
}
