/*
 * Checks how the usage disc is drawn by comparing lists of drawing operations instead of pixels.
 * Each test puts sizes into the global DriveReport, activates Form2 so that it takes them, and
 * records one paint of its box. The recording is cut down to Call values and compared, in order,
 * with a list built from a worked row, with a full drive's paint, or at chosen positions.
 */
#include "FormsFixture.h"
#include "WorkedCases.h"

namespace {

using Kind = TCanvasOperationKind;

struct Call {
    Kind What;
    std::vector<int> Args;
    TColor Pen;
    std::optional<TColor> Brush; // only where something is filled
};

std::vector<Call> CallsOf(const std::vector<TCanvasOperation>& ops)
{
    std::vector<Call> calls;
    for (const auto& op : ops) {
        // The brush is kept for filled shapes only, so a brush left selected while an arc or line
        // is drawn cannot make two lists differ.
        const bool fills = op.Kind == Kind::Ellipse || op.Kind == Kind::Pie;
        calls.push_back({op.Kind, op.Args, op.PenColor, fills ? std::optional<TColor>(op.BrushColor) : std::nullopt});
    }
    return calls;
}

bool operator==(const Call& a, const Call& b)
{
    return a.What == b.What && a.Args == b.Args && a.Pen == b.Pen && a.Brush == b.Brush;
}

std::ostream& operator<<(std::ostream& out, const Call& call)
{
    out << static_cast<int>(call.What) << "(";
    for (int arg : call.Args)
        out << arg << ",";
    return out << ") pen " << std::hex << call.Pen << std::dec;
}

// One row of the worked example for the default paint box, 175 x 110, of 10,000,000,000 bytes.
struct DiscRow {
    // Not read by WorkedCalls; it gives the sizes to paint and labels a failure.
    double Used;
    int X, Y; // the start point after the left-end adjustment
    bool WholeFace;
    bool UsedRim;
};

// What the worked example says the disc draws for that row.
std::vector<Call> WorkedCalls(const DiscRow& row)
{
    std::vector<Call> calls = {
        {Kind::Arc, {5, 20, 169, 90, 5, 55, 169, 55}, clBlack, {}},
        {Kind::Ellipse, {5, 5, 169, 75}, clBlack, clFuchsia},
        {Kind::MoveTo, {5, 40}, clBlack, {}},
        {Kind::LineTo, {5, 55}, clBlack, {}},
        {Kind::MoveTo, {168, 40}, clBlack, {}},
        {Kind::LineTo, {168, 55}, clBlack, {}},
    };
    // A full drive's start point, 6,39, is also that of an empty one, so a pie could not tell them
    // apart; the full face is a whole ellipse.
    if (row.WholeFace)
        calls.push_back({Kind::Ellipse, {5, 5, 169, 75}, clBlack, clBlue});
    else
        calls.push_back({Kind::Pie, {5, 5, 169, 75, row.X, row.Y, 5, 39}, clBlack, clBlue});
    // With three quarters used the boundary line runs from 87,75 down to 87,90.
    if (row.UsedRim) {
        calls.push_back({Kind::MoveTo, {row.X, row.Y}, clBlack, {}});
        calls.push_back({Kind::LineTo, {row.X, row.Y + 15}, clBlack, {}});
    }
    for (int i = 1; i <= 14; ++i)
        calls.push_back({Kind::Arc, {5, 5 + i, 169, 75 + i, 5, 40 + i, 169, 40 + i}, clPurple, {}});
    // The navy arcs come after all the purple ones because they paint over them, from the start
    // point to the right end.
    if (row.UsedRim)
        for (int i = 1; i <= 14; ++i)
            calls.push_back({Kind::Arc, {5, 5 + i, 169, 75 + i, row.X, row.Y + i, 169, 40 + i}, clNavy, {}});
    return calls;
}

constexpr double Total = 10'000'000'000.0;

class UsageDiscTest : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        Start(ReadableDrives(1));
    }

    static std::vector<Call> PaintDisc(double used, double total, double free)
    {
        DriveReport.UsedSize = used;
        DriveReport.TotalSize = total;
        DriveReport.FreeSize = free;
        // The disc draws the sizes the dialog takes when it is shown.
        Form2->FormActivate(Form2);
        return CallsOf(RecordPaint(Form2->PaintBox1, [] { Form2->PaintBox1Paint(Form2->PaintBox1); }));
    }
};

TEST_F(UsageDiscTest, EveryRowOfTheWorkedExample)
{
    static_assert(worked::DiscTotal == Total);
    for (const auto& c : worked::DiscShares) {
        const DiscRow row{c.UsedBytes, c.X, c.Y, c.Face == TDiscFace::Ellipse, c.Rim == TDiscRim::WithUsed};
        SCOPED_TRACE(row.Used);
        EXPECT_EQ(PaintDisc(row.Used, Total, Total - row.Used), WorkedCalls(row));
    }
}

TEST_F(UsageDiscTest, AVolumeOfNoBytesIsDrawnAsAnEmptyDrive)
{
    // With a total of 0 there is no share to compute; the expected start 6,39 is that of the row
    // with nothing used.
    EXPECT_EQ(PaintDisc(0.0, 0.0, 0.0), WorkedCalls({0.0, 6, 39, false, false}));
}

TEST_F(UsageDiscTest, LessThanAPixelFreeIsDrawnAsAFullDriveAtAnySize)
{
    const int boxes[][2] = {{175, 110}, {350, 220}, {91, 61}};
    for (const auto& box : boxes) {
        Form2->PaintBox1->SetWidth(box[0]);
        Form2->PaintBox1->SetHeight(box[1]);
        // The worked rows hold for 175 x 110 only, so each size is compared with its own full
        // drive.
        const auto full = PaintDisc(Total, Total, 0.0);
        for (const double used : {Total - 1.0, Total * 0.99999}) {
            SCOPED_TRACE(testing::Message() << box[0] << "x" << box[1] << ", used " << used);
            EXPECT_EQ(PaintDisc(used, Total, Total - used), full);
        }
    }
}

TEST_F(UsageDiscTest, FollowsThePaintBoxSizeAtEachPaint)
{
    Form2->PaintBox1->SetWidth(101);
    Form2->PaintBox1->SetHeight(61);
    const auto calls = PaintDisc(0.0, Total, Total);
    ASSERT_GE(calls.size(), 7u);
    // Half of 101 x 61 is 50 and 30 in whole numbers, so the right edge is 2 * 50 - 5 = 95.
    EXPECT_EQ(calls[0].Args, (std::vector<int>{5, 20, 95, 40, 5, 30, 95, 30}));
    EXPECT_EQ(calls[4].Args, (std::vector<int>{94, 15}));
    EXPECT_EQ(calls[6].Args, (std::vector<int>{5, 5, 95, 25, 6, 14, 5, 14}));
}

} // namespace
