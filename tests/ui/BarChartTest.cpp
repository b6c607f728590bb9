/*
 * Paints the drive bars of Form1's PaintBox1 onto a recording canvas and checks the operations
 * that come out, in order. Each case hands a drive table to Start, which builds both forms over
 * it, and then reads what Paint returns. A readable drive yields five operations and an unreadable
 * one only its name, so where a drive begins in the recording depends on the drives before it.
 * DriveReport, BarLeft, BarTop and UsedWidth are globals: once drives have been painted they hold
 * the values of the last one.
 */
#include "FormsFixture.h"
#include "WorkedCases.h"

#include "report/SizeUnitText.h"

#include <initializer_list>

namespace {

using Kind = TCanvasOperationKind;

class BarChartTest : public FormsTest {
protected:
    // Calls the paint handler directly while the canvas records, so the result is exactly one pass
    // and does not depend on when the platform would repaint.
    std::vector<TCanvasOperation> Paint()
    {
        return RecordPaint(Form1->PaintBox1, [] { Form1->PaintBox1Paint(Form1->PaintBox1); });
    }
};

// Args must match in number and order; for a rectangle they are left, top, right, bottom. The
// checks are not fatal, so a caller asserts the size of the recording before it indexes into it.
void ExpectCall(const TCanvasOperation& op, Kind kind, std::initializer_list<int> args)
{
    EXPECT_EQ(op.Kind, kind) << ToString(op);
    EXPECT_EQ(op.Args, std::vector<int>(args)) << ToString(op);
}

void ExpectName(const TCanvasOperation& op, int x, int y, const std::string& name)
{
    ExpectCall(op, Kind::TextOut, {x, y});
    EXPECT_EQ(op.Text, name);
    EXPECT_EQ(op.FontColor, clBlue);
    EXPECT_EQ(op.BrushColor, clBtnFace);
    EXPECT_EQ(op.FontSize, 12);
    EXPECT_EQ(op.FontStyle, TFontStyles{fsBold});
}

void ExpectSize(const TCanvasOperation& op, int x, int y, const std::string& text)
{
    ExpectCall(op, Kind::TextOut, {x, y});
    EXPECT_EQ(op.Text, text);
    EXPECT_EQ(op.FontColor, clBlack);
    EXPECT_EQ(op.BrushColor, clBtnFace);
    EXPECT_EQ(op.FontSize, 9);
    EXPECT_EQ(op.FontStyle, TFontStyles{fsBold});
}

TEST_F(BarChartTest, OneDriveAQuarterUsedAtTheDesignGeometry)
{
    drives::DriveTable table;
    table[2] = ReadableDrive(1000, 750);
    Start(table);

    const auto ops = Paint();
    ASSERT_EQ(ops.size(), 5u);
    // A quarter of the 200 pixel bar is 50: the used part runs from 28 to 78 and the free part
    // from there to 228.
    ExpectCall(ops[0], Kind::Rectangle, {28, 24, 78, 44});
    EXPECT_EQ(ops[0].BrushColor, clBlue);
    EXPECT_EQ(ops[0].PenColor, clBlack);
    ExpectCall(ops[1], Kind::Rectangle, {78, 24, 228, 44});
    EXPECT_EQ(ops[1].BrushColor, clFuchsia);
    EXPECT_EQ(ops[1].PenColor, clBlack);
    ExpectName(ops[2], 8, 24, "C:");
    // The free size is drawn before the used one although it stands further right: 28 + 280 = 308
    // against 28 + 210 = 238.
    ExpectSize(ops[3], 308, 24, SizeUnitText(750));
    ExpectSize(ops[4], 238, 24, SizeUnitText(250));

    EXPECT_EQ(DriveReport.UsedRatio, 0.25);
    EXPECT_EQ(BarLeft, 28);
    EXPECT_EQ(BarTop, 24);
    EXPECT_EQ(UsedWidth, 50);
}

TEST_F(BarChartTest, UsedWidthAtTheEdgesOfTheRatio)
{
    for (const auto& c : worked::UsedWidths) {
        SCOPED_TRACE(c.Used);
        drives::DriveTable table;
        table[2] = ReadableDrive(1000, 1000 - c.Used);
        Start(table);
        const auto ops = Paint();
        ASSERT_EQ(ops.size(), 5u);
        ExpectCall(ops[0], Kind::Rectangle, {28, 24, 28 + c.Width, 44});
        ExpectCall(ops[1], Kind::Rectangle, {28 + c.Width, 24, 228, 44});
        EXPECT_EQ(UsedWidth, c.Width);
        // Start creates both forms anew for each width, so those of this round are released first.
        Application->ReleaseForms();
    }
}

TEST_F(BarChartTest, AReadableVolumeOfNoBytesHasAnEmptyUsedPart)
{
    drives::DriveTable table;
    table[2] = ReadableDrive(0, 0);
    Start(table);
    const auto ops = Paint();
    ASSERT_EQ(ops.size(), 5u);
    // The used part is still drawn, from 28 to 28, which keeps the count at five operations.
    ExpectCall(ops[0], Kind::Rectangle, {28, 24, 28, 44});
    ExpectCall(ops[1], Kind::Rectangle, {28, 24, 228, 44});
    EXPECT_EQ(DriveReport.UsedRatio, 0.0);
}

TEST_F(BarChartTest, BarsFillTheFirstColumnThenTheSecond)
{
    Start(ReadableDrives(26, 0));
    const auto ops = Paint();
    ASSERT_EQ(ops.size(), 26u * 5u);
    for (const auto& c : worked::Slots) {
        SCOPED_TRACE(c.Slot);
        const auto* bar = &ops[static_cast<std::size_t>(c.Slot) * 5];
        // Every drive is a quarter used, so each bar splits at Left + 50 whatever its size.
        ExpectCall(bar[0], Kind::Rectangle, {c.Left, c.Top, c.Left + 50, c.Top + 20});
        ExpectCall(bar[1], Kind::Rectangle, {c.Left + 50, c.Top, c.Left + 200, c.Top + 20});
        ExpectName(bar[2], c.Left - 20, c.Top, std::string(1, static_cast<char>('A' + c.Slot)) + ":");
        EXPECT_EQ(bar[3].Args, (std::vector<int>{c.Left + 280, c.Top}));
        EXPECT_EQ(bar[4].Args, (std::vector<int>{c.Left + 210, c.Top}));
    }
    EXPECT_EQ(DriveReport.DriveNameText, "Z:");
    // Slot 25 stands 370 pixels right of the first column and 12 rows of 25 pixels down: 24 + 300
    // = 324.
    EXPECT_EQ(BarLeft, 398);
    EXPECT_EQ(BarTop, 324);
}

TEST_F(BarChartTest, AnUnreadableDriveShowsOnlyItsNameAndKeepsItsSlot)
{
    drives::DriveTable table;
    table[2] = ReadableDrive(1000, 750);
    table[3] = UnreadableDrive();
    table[4] = ReadableDrive(1000, 500);
    Start(table);

    const auto ops = Paint();
    // Five operations for C:, one for D: and five for E:, so E: begins at index 6, two rows below
    // C:.
    ASSERT_EQ(ops.size(), 11u);
    ExpectName(ops[2], 8, 24, "C:");
    ExpectName(ops[5], 8, 49, "D:");
    ExpectCall(ops[6], Kind::Rectangle, {28, 74, 128, 94});
    ExpectCall(ops[7], Kind::Rectangle, {128, 74, 228, 94});
    ExpectName(ops[8], 8, 74, "E:");
    EXPECT_EQ(DriveReport.DriveNameText, "E:");
}

TEST_F(BarChartTest, UnreadableDriveCountsAsFull)
{
    drives::DriveTable table;
    table[3] = UnreadableDrive();
    Start(table);
    const auto ops = Paint();
    ASSERT_EQ(ops.size(), 1u);
    ExpectName(ops[0], 8, 24, "D:");
    EXPECT_EQ(DriveReport.UsedRatio, 1.0);
    // No bar is drawn, yet the full ratio still leaves its width of 200 in the global.
    EXPECT_EQ(UsedWidth, 200);
}

TEST_F(BarChartTest, NoDrivesDrawNothingAndQueryNothing)
{
    Start(drives::DriveTable{});
    // A marker in the shared record: a paint that filled in a report would overwrite it.
    DriveReport.DriveNameText = "kept";
    EXPECT_TRUE(Paint().empty());
    EXPECT_EQ(DriveReport.DriveNameText, "kept");
}

} // namespace
