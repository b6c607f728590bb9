/*
 * Checks TCanvas in two ways. The pixel tests draw into an offscreen bitmap and probe single
 * pixels on both sides of an edge, which settles the columns and rows a shape covers and the
 * direction in which curves run. The recording tests read back a list of operations, each with the
 * pen, brush and font in force at its call. The paint box test uses such a recording to see which
 * tools are reset between paints.
 */
#include "VclTestSupport.h"

#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TPaintBox.h"

#include <cstdint>
#include <set>

namespace {

// 0xRRGGBB, as the pixels are read back.
constexpr std::uint32_t Paper = 0xFFFFFF;
constexpr std::uint32_t Black = 0x000000;
constexpr std::uint32_t Blue = 0x0000FF;
constexpr std::uint32_t Fuchsia = 0xFF00FF;

// A canvas drawing on the platform's own device into a white bitmap, read back pixel by pixel.
class CanvasPixels : public VclTest {
protected:
    void Draw(const std::function<void(TCanvas&)>& paint, int width = 200, int height = 120)
    {
        // Each call replaces Image, so At reads the latest drawing only and a test can draw
        // several pictures in turn.
        Image = formdriver::DrawOffscreen(width, height, paint);
    }

    std::uint32_t At(int x, int y) const { return Image.At(x, y); }

    formdriver::TPixels Image;
};

TEST_F(CanvasPixels, RectangleFillsUpToButNotIncludingItsRightAndBottomEdge)
{
    Draw([](TCanvas& c) {
        c.Brush->Color = clBlue;
        // Covers x 10 to 19 and y 10 to 14. The outline lies inside those bounds, which leaves x
        // 11 to 18 and y 11 to 13 for the fill.
        c.Rectangle(10, 10, 20, 15);
        c.Brush->Color = clFuchsia;
        c.Rectangle(20, 10, 30, 15); // shares x = 20 with the first and meets it without overlap
        c.Rectangle(40, 10, 40, 30); // no width: nothing
    });
    struct Probe {
        int X, Y;
        std::uint32_t Expected;
    };
    // Columns 19 and 20 are both black: the two outlines stand side by side, neither drawn over
    // the other.
    for (Probe p :
         {Probe{10, 10, Black}, Probe{19, 14, Black}, Probe{19, 12, Black}, Probe{15, 10, Black}, Probe{11, 11, Blue},
          Probe{18, 13, Blue}, Probe{20, 12, Black}, Probe{21, 12, Fuchsia}, Probe{29, 14, Black}, Probe{30, 12, Paper},
          Probe{15, 15, Paper}, Probe{9, 12, Paper}, Probe{40, 15, Paper}}) {
        SCOPED_TRACE(std::to_string(p.X) + "," + std::to_string(p.Y));
        EXPECT_EQ(At(p.X, p.Y), p.Expected);
    }
}

// The bar of a quarter-used drive 200 columns long: the used part takes exactly the first 50.
TEST_F(CanvasPixels, AQuarterUsedBarsBluePartEndsAtTheFiftiethColumn)
{
    auto bar = [](TCanvas& c) {
        c.Brush->Color = clBlue;
        c.Rectangle(0, 10, 50, 30);
        c.Brush->Color = clFuchsia;
        c.Rectangle(50, 10, 200, 30);
    };
    struct Probe {
        int X, Y;
        std::uint32_t Expected;
    };
    // Wider than the bar's 200 columns, so that there is paper to probe beyond its right end.
    Draw(bar, 220);
    for (Probe p : {Probe{0, 20, Black}, Probe{1, 20, Blue}, Probe{48, 20, Blue}, Probe{49, 20, Black},
                    Probe{50, 20, Black}, Probe{51, 20, Fuchsia}, Probe{198, 20, Fuchsia}, Probe{199, 20, Black},
                    Probe{25, 29, Black}, Probe{25, 30, Paper}})
        EXPECT_EQ(At(p.X, p.Y), p.Expected) << "outlined, at " << p.X << "," << p.Y;

    // Without a pen the fills alone meet at the same column.
    Draw(
        [&](TCanvas& c) {
            // With no outline the fill has to take over the border pixels: column 49 turns blue
            // and column 50 fuchsia, with no gap between them.
            c.Pen->Style = psClear;
            bar(c);
        },
        220);
    for (Probe p : {Probe{0, 10, Blue}, Probe{49, 29, Blue}, Probe{50, 10, Fuchsia}, Probe{199, 29, Fuchsia},
                    Probe{200, 20, Paper}, Probe{49, 30, Paper}, Probe{0, 9, Paper}})
        EXPECT_EQ(At(p.X, p.Y), p.Expected) << "without a pen, at " << p.X << "," << p.Y;
}

TEST_F(CanvasPixels, LineToLeavesOutItsEndPoint)
{
    Draw([](TCanvas& c) {
        c.MoveTo(87, 75);
        c.LineTo(87, 90);
        c.MoveTo(10, 10);
        c.LineTo(20, 20);
        // The pen position still moves to the end point, though that pixel is not drawn, so a
        // following LineTo would start there.
        EXPECT_EQ(c.PenPosX(), 20);
        EXPECT_EQ(c.PenPosY(), 20);
    });
    // The line from 75 to 90 covers rows 75 to 89.
    for (int y = 75; y < 90; ++y)
        EXPECT_EQ(At(87, y), Black) << y;
    EXPECT_EQ(At(87, 90), Paper);
    EXPECT_EQ(At(87, 74), Paper);
    EXPECT_EQ(At(10, 10), Black);
    EXPECT_EQ(At(19, 19), Black);
    EXPECT_EQ(At(20, 20), Paper);
}

// The disc's top face with a used wedge drawn over it, as the usage disc does.
void DrawFaceWithWedge(TCanvas& c, int x3, int y3)
{
    c.Brush->Color = clFuchsia;
    c.Ellipse(5, 5, 169, 75);
    c.Brush->Color = clBlue;
    // The rays leave the ellipse's centre, (87, 40). The first goes through (x3, y3) and varies
    // with the usage; the second is fixed near the left end, at (5, 39).
    c.Pie(5, 5, 169, 75, x3, y3, 5, 39);
}

TEST_F(CanvasPixels, PieRunsCounterclockwiseFromTheFirstRayToTheSecond)
{
    // A quarter used: the wedge from the top counterclockwise to the left end is the upper left quarter.
    Draw([](TCanvas& c) { DrawFaceWithWedge(c, 86, 5); });
    EXPECT_EQ(At(50, 25), Blue);
    EXPECT_EQ(At(125, 25), Fuchsia);
    EXPECT_EQ(At(50, 55), Fuchsia);
    EXPECT_EQ(At(125, 55), Fuchsia);
    EXPECT_EQ(At(3, 40), Paper);

    // Three quarters used: everything but the lower left quarter.
    Draw([](TCanvas& c) { DrawFaceWithWedge(c, 87, 75); });
    EXPECT_EQ(At(50, 25), Blue);
    EXPECT_EQ(At(125, 25), Blue);
    EXPECT_EQ(At(125, 55), Blue);
    EXPECT_EQ(At(50, 55), Fuchsia);

    // An empty drive: rays a pixel apart give a wedge of almost no width, not the whole face.
    Draw([](TCanvas& c) { DrawFaceWithWedge(c, 6, 39); });
    // Seen from the centre, (6, 39) lies a trace higher than (5, 39), so the counterclockwise turn
    // between them is tiny. With the points swapped it would be nearly a full turn.
    EXPECT_EQ(At(50, 25), Fuchsia);
    EXPECT_EQ(At(125, 55), Fuchsia);
}

// Every pixel of a disc drawn with the colours the forms use is one of those colours: a blended
// edge pixel would be a third colour.
TEST_F(CanvasPixels, CurvesAreDrawnWithoutAntiAliasing)
{
    Draw([](TCanvas& c) { DrawFaceWithWedge(c, 87, 75); });
    std::set<std::uint32_t> colours;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
            colours.insert(At(x, y));
    // The sets must be equal, so all four colours have to appear as well; a blank bitmap would
    // fail.
    EXPECT_EQ(colours, (std::set<std::uint32_t>{Paper, Black, Blue, Fuchsia}));
}

TEST_F(CanvasPixels, RaysMeetTheEllipseWhereTheyCrossIt)
{
    // On a flat ellipse the ray through the corner (200, 0) is 45 degrees in the ellipse's own
    // circle, not on the screen; (150, 20) lies inside the wedge only when measured that way.
    Draw(
        [](TCanvas& c) {
            c.Pen->Style = psClear;
            c.Brush->Color = clBlue;
            c.Pie(0, 0, 200, 100, 200, 0, 0, 50);
        },
        201, 101);
    // Measured from the centre (100, 50) in half-axes of 100 and 50, (150, 20) is 0.5 across and
    // 0.6 up, about 50 degrees and past the 45-degree ray. (160, 25) is 0.6 across and 0.5 up,
    // about 40 degrees, and falls short of it.
    EXPECT_EQ(At(150, 20), Blue);
    EXPECT_EQ(At(160, 25), Paper);
    EXPECT_EQ(At(50, 25), Blue);
    EXPECT_EQ(At(100, 75), Paper);
}

TEST_F(CanvasPixels, EllipseOutlinesTheOutermostPixelsOfItsRectangle)
{
    Draw([](TCanvas& c) {
        c.Brush->Color = clFuchsia;
        c.Ellipse(5, 5, 169, 75);
    });
    struct Probe {
        int X, Y;
        std::uint32_t Expected;
    };
    // The extreme pixels are x 5 and 168, y 5 and 74, because right and bottom are exclusive. (6,
    // 6) stays paper: the curve passes well clear of the corner.
    for (Probe p : {Probe{87, 5, Black}, Probe{87, 74, Black}, Probe{5, 40, Black}, Probe{168, 40, Black},
                    Probe{87, 4, Paper}, Probe{87, 75, Paper}, Probe{4, 40, Paper}, Probe{169, 40, Paper},
                    Probe{87, 40, Fuchsia}, Probe{7, 40, Fuchsia}, Probe{6, 6, Paper}}) {
        SCOPED_TRACE(std::to_string(p.X) + "," + std::to_string(p.Y));
        EXPECT_EQ(At(p.X, p.Y), p.Expected);
    }
}

TEST_F(CanvasPixels, ArcFromTheLeftEndToTheRightEndIsTheLowerHalf)
{
    // Counterclockwise from the left end leads through the bottom, whose last row is 89. The top
    // row, 20, must stay untouched.
    Draw([](TCanvas& c) { c.Arc(5, 20, 169, 90, 5, 55, 169, 55); });
    EXPECT_EQ(At(87, 89), Black);
    EXPECT_EQ(At(87, 20), Paper);
    for (int x = 30; x < 150; ++x)
        EXPECT_EQ(At(x, 20), Paper) << x;
}

TEST_F(CanvasPixels, TextCellsTakeTheBrushColourAndGlyphsTheFontColourOnly)
{
    int cellWidth = 0;
    Draw([&](TCanvas& c) {
        c.Font->Name = "ＭＳ Ｐゴシック";
        c.Font->Charset = SHIFTJIS_CHARSET;
        c.Font->SetSize(12);
        c.Font->Style = {fsBold};
        c.Font->Color = clBlue;
        c.Brush->Color = clBtnFace;
        c.TextOut(8, 24, "C:");
        // Measured here, while the font is set up as for the text; the probes below use it as the
        // width of the cell.
        cellWidth = formdriver::TextWidth(*c.Font, "C:");
        // With a clear brush the second text must leave the paper around its glyphs as it was.
        c.Brush->Style = bsClear;
        c.TextOut(100, 24, "C:");
    });
    const std::uint32_t face = formdriver::ShownRgb(clBtnFace);
    EXPECT_EQ(At(8, 24), face);
    EXPECT_EQ(At(7, 24), Paper);
    std::set<std::uint32_t> colours;
    for (int x = 8; x < 8 + cellWidth; ++x)
        for (int y = 24; y < 24 + 16; ++y)
            colours.insert(At(x, y));
    // Just two colours in the cell: the glyph edges are not blended with the background.
    EXPECT_EQ(colours, (std::set<std::uint32_t>{face, Blue}));
    EXPECT_EQ(At(100, 24), Paper);
    bool glyph = false;
    for (int x = 100; x < 100 + cellWidth; ++x)
        for (int y = 24; y < 24 + 16; ++y)
            glyph = glyph || At(x, y) == Blue;
    EXPECT_TRUE(glyph);
}

TEST(CanvasRecording, RecordsEveryCallWithTheToolsInForceAndNeedsNoPainter)
{
    // No device is attached, yet the calls below must be recorded.
    TCanvas canvas;
    canvas.Rectangle(0, 0, 5, 5); // before recording: not kept
    canvas.StartRecording();
    canvas.Pen->Color = clBlack;
    canvas.Brush->Color = clBlue;
    canvas.Rectangle(28, 24, 78, 44);
    canvas.Font->Name = "ＭＳ Ｐゴシック";
    canvas.Font->Color = clBlue;
    canvas.Font->SetSize(12);
    canvas.Font->Style = {fsBold};
    canvas.Brush->Color = clBtnFace;
    canvas.TextOut(8, 24, "C:");
    canvas.Pen->Color = clPurple;
    canvas.Arc(5, 6, 169, 76, 5, 41, 169, 41);
    canvas.MoveTo(87, 75);
    canvas.LineTo(87, 90);
    // Taking the list also ends the recording, so the Ellipse after it is dropped and a second
    // take is empty.
    std::vector<TCanvasOperation> recorded = canvas.TakeRecording();
    canvas.Ellipse(0, 0, 1, 1); // after taking: not kept

    // Five drawing calls, MoveTo included. Changes to pen, brush and font are not entries of their
    // own but show up in the operations that follow them.
    ASSERT_EQ(recorded.size(), 5u);
    EXPECT_EQ(ToString(recorded[0]), "Rectangle(28, 24, 78, 44)");
    EXPECT_EQ(recorded[0].BrushColor, clBlue);
    EXPECT_EQ(recorded[0].PenColor, clBlack);
    EXPECT_EQ(ToString(recorded[1]), "TextOut(8, 24, \"C:\")");
    EXPECT_EQ(recorded[1].BrushColor, clBtnFace);
    EXPECT_EQ(recorded[1].FontColor, clBlue);
    EXPECT_EQ(recorded[1].FontHeight, -16);
    EXPECT_EQ(recorded[1].FontSize, 12);
    EXPECT_EQ(recorded[1].FontStyle, TFontStyles{fsBold});
    EXPECT_EQ(recorded[1].FontName, "ＭＳ Ｐゴシック");
    EXPECT_EQ(ToString(recorded[2]), "Arc(5, 6, 169, 76, 5, 41, 169, 41)");
    EXPECT_EQ(recorded[2].PenColor, clPurple);
    EXPECT_EQ(recorded[3].Kind, TCanvasOperationKind::MoveTo);
    EXPECT_EQ(ToString(recorded[4]), "LineTo(87, 90)");
    EXPECT_TRUE(canvas.TakeRecording().empty());
}

TEST(FontSize, PointsAt96PixelsPerInch)
{
    struct Case {
        int Points, Height;
    };
    // The height is minus the points times 96 / 72, rounded: 8 points give 10.67, so -11, and 10
    // give 13.33, so -13. The way back has to round too, as 13 * 72 / 96 is 9.75 and must read as
    // 10.
    for (Case c : {Case{12, -16}, Case{9, -12}, Case{8, -11}, Case{10, -13}, Case{14, -19}}) {
        TFont font;
        font.SetSize(c.Points);
        EXPECT_EQ(font.Height, c.Height) << c.Points;
        EXPECT_EQ(font.Size(), c.Points) << c.Points;
    }
}

TFormDescription PaintBoxDescription()
{
    // The font is set on the form alone; the test below expects the paint box to draw with it.
    return {
        .Name = "PaintForm",
        .Width = 200,
        .Height = 200,
        .Font = {.Name = "ＭＳ Ｐゴシック", .Charset = SHIFTJIS_CHARSET, .Height = -12},
        .Controls = {
            {.Name = "PaintBox1", .Kind = TControlKind::PaintBox, .Left = 8, .Top = 24, .Width = 100, .Height = 100}}};
}

class TPaintForm : public TForm {
public:
    explicit TPaintForm(TComponent* Owner) : TForm(Owner, PaintBoxDescription()) {}
};

class PaintBoxCanvas : public VclTest {};

TEST_F(PaintBoxCanvas, EachPaintStartsWithTheBoxsFontAndColourAndKeepsThePen)
{
    TPaintForm* form = nullptr;
    Application->CreateForm(form);
    auto* box = form->FindComponent<TPaintBox>("PaintBox1");
    // Set once, before the first paint, and expected in both recordings.
    box->Canvas()->Pen->Color = clNavy;
    box->OnPaint = [box](TObject*) {
        TCanvas* c = box->Canvas();
        c->Rectangle(0, 0, 10, 10);
        // Changed after the drawing, so these values would show up in the second paint's recording
        // if the box did not reset them.
        c->Font->Name = "other";
        c->Brush->Color = clBlue;
    };
    for (int paint = 0; paint < 2; ++paint) {
        box->Canvas()->StartRecording();
        formdriver::PaintBoxPixelsOver(box, 0xFFFFFF);
        std::vector<TCanvasOperation> recorded = box->Canvas()->TakeRecording();
        ASSERT_EQ(recorded.size(), 1u);
        EXPECT_EQ(recorded[0].FontName, "ＭＳ Ｐゴシック");
        EXPECT_EQ(recorded[0].FontHeight, -12);
        EXPECT_EQ(recorded[0].BrushColor, clBtnFace);
        EXPECT_EQ(recorded[0].PenColor, clNavy);
    }
    // The canvas must not hold on to a device once the painting is over.
    EXPECT_EQ(box->Canvas()->Device(), nullptr);
}

} // namespace
