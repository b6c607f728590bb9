#include "platform/vcl/TCanvas.h"
#include "platform/vcl/win32/Win32CanvasDevice.h"
#include "platform/windows/Utf16.h"
#include "platform/windows/WindowsApi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

namespace {

// Pixels as 0x00BBGGRR, the form library's colour values, so probes name them as the forms do.
constexpr TColor Paper = clWhite;
constexpr TColor Black = clBlack;
constexpr TColor Blue = clBlue;
constexpr TColor Fuchsia = clFuchsia;

struct Probe {
    int X, Y;
    TColor Expected;
};

// A canvas drawing through GDI into a 32-bit bitmap in memory, read back pixel by pixel.
class Win32CanvasPixels : public testing::Test {
protected:
    ~Win32CanvasPixels() override { Release(); }

    void Draw(const std::function<void(TCanvas&)>& paint, int width = 200, int height = 120)
    {
        Release();
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        Dc = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        Bitmap = CreateDIBSection(Dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_TRUE(Dc && Bitmap);
        Bits = static_cast<const std::uint32_t*>(bits);
        Width = width;
        Height = height;
        Old = SelectObject(Dc, Bitmap);
        RECT all{0, 0, width, height};
        FillRect(Dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        {
            TCanvas canvas;
            canvas.Attach(std::make_unique<TWin32CanvasDevice>(Dc));
            paint(canvas);
            canvas.Detach();
        }
        GdiFlush();
    }

    // The DIB holds 0x00RRGGBB; the probes are in 0x00BBGGRR.
    TColor At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= Width || y >= Height) {
            ADD_FAILURE() << x << "," << y << " is outside the bitmap";
            return Paper;
        }
        std::uint32_t pixel = Bits[y * Width + x];
        return (pixel & 0xFF) << 16 | (pixel & 0xFF00) | (pixel >> 16 & 0xFF);
    }

    void Expect(std::initializer_list<Probe> probes) const
    {
        for (Probe p : probes)
            EXPECT_EQ(At(p.X, p.Y), p.Expected) << "at " << p.X << "," << p.Y;
    }

    HDC Dc = nullptr;

private:
    void Release()
    {
        if (Dc) {
            SelectObject(Dc, Old);
            DeleteObject(Bitmap);
            DeleteDC(Dc);
        }
        Dc = nullptr;
    }

    HBITMAP Bitmap = nullptr;
    HGDIOBJ Old = nullptr;
    const std::uint32_t* Bits = nullptr;
    int Width = 0;
    int Height = 0;
};

// The bar of a quarter-used drive 200 columns long: the used part takes exactly the first 50.
TEST_F(Win32CanvasPixels, AQuarterUsedBarsBluePartEndsAtTheFiftiethColumn)
{
    auto bar = [](TCanvas& c) {
        c.Brush->Color = clBlue;
        c.Rectangle(0, 10, 50, 30);
        c.Brush->Color = clFuchsia;
        c.Rectangle(50, 10, 200, 30);
    };
    Draw(bar, 220);
    Expect({{0, 20, Black}, {1, 20, Blue}, {48, 20, Blue}, {49, 20, Black}, {50, 20, Black}, {51, 20, Fuchsia},
            {198, 20, Fuchsia}, {199, 20, Black}, {25, 29, Black}, {25, 30, Paper}});

    // Without a pen the fills alone meet at the same column.
    Draw([&](TCanvas& c) {
        c.Pen->Style = psClear;
        bar(c);
    }, 220);
    Expect({{0, 10, Blue}, {49, 29, Blue}, {50, 10, Fuchsia}, {199, 29, Fuchsia}, {200, 20, Paper},
            {49, 30, Paper}, {0, 9, Paper}});
}

TEST_F(Win32CanvasPixels, RectangleFillsUpToButNotIncludingItsRightAndBottomEdge)
{
    Draw([](TCanvas& c) {
        c.Brush->Color = clBlue;
        c.Rectangle(10, 10, 20, 15);
        c.Brush->Color = clFuchsia;
        c.Rectangle(20, 10, 30, 15);   // shares x = 20 with the first and meets it without overlap
        c.Rectangle(40, 10, 40, 30);   // no width: nothing
    });
    Expect({{10, 10, Black}, {19, 14, Black}, {19, 12, Black}, {15, 10, Black}, {11, 11, Blue}, {18, 13, Blue},
            {20, 12, Black}, {21, 12, Fuchsia}, {29, 14, Black}, {30, 12, Paper}, {15, 15, Paper}, {9, 12, Paper},
            {40, 15, Paper}});
}

TEST_F(Win32CanvasPixels, LineToLeavesOutItsEndPoint)
{
    Draw([](TCanvas& c) {
        c.MoveTo(87, 75);
        c.LineTo(87, 90);
        c.MoveTo(10, 10);
        c.LineTo(20, 20);
    });
    for (int y = 75; y < 90; ++y)
        EXPECT_EQ(At(87, y), Black) << y;
    Expect({{87, 90, Paper}, {87, 74, Paper}, {10, 10, Black}, {19, 19, Black}, {20, 20, Paper}});
}

// The disc's top face with a used wedge drawn over it, as the usage disc does.
void DrawFaceWithWedge(TCanvas& c, int x3, int y3)
{
    c.Brush->Color = clFuchsia;
    c.Ellipse(5, 5, 169, 75);
    c.Brush->Color = clBlue;
    c.Pie(5, 5, 169, 75, x3, y3, 5, 39);
}

TEST_F(Win32CanvasPixels, PieRunsCounterclockwiseFromTheFirstRayToTheSecond)
{
    // A quarter used: the wedge from the top counterclockwise to the left end is the upper left quarter.
    Draw([](TCanvas& c) { DrawFaceWithWedge(c, 86, 5); });
    Expect({{50, 25, Blue}, {125, 25, Fuchsia}, {50, 55, Fuchsia}, {125, 55, Fuchsia}, {3, 40, Paper}});

    // Three quarters used: everything but the lower left quarter.
    Draw([](TCanvas& c) { DrawFaceWithWedge(c, 87, 75); });
    Expect({{50, 25, Blue}, {125, 25, Blue}, {125, 55, Blue}, {50, 55, Fuchsia}});

    // An empty drive: rays a pixel apart give a wedge of almost no width, not the whole face.
    Draw([](TCanvas& c) { DrawFaceWithWedge(c, 6, 39); });
    Expect({{50, 25, Fuchsia}, {125, 55, Fuchsia}});
}

TEST_F(Win32CanvasPixels, RaysMeetTheEllipseWhereTheyCrossIt)
{
    Draw([](TCanvas& c) {
        c.Pen->Style = psClear;
        c.Brush->Color = clBlue;
        c.Pie(0, 0, 200, 100, 200, 0, 0, 50);
    }, 201, 101);
    Expect({{150, 20, Blue}, {160, 25, Paper}, {50, 25, Blue}, {100, 75, Paper}});
}

TEST_F(Win32CanvasPixels, EllipseOutlinesTheOutermostPixelsOfItsRectangle)
{
    Draw([](TCanvas& c) {
        c.Brush->Color = clFuchsia;
        c.Ellipse(5, 5, 169, 75);
    });
    Expect({{87, 5, Black}, {87, 74, Black}, {5, 40, Black}, {168, 40, Black}, {87, 4, Paper}, {87, 75, Paper},
            {4, 40, Paper}, {169, 40, Paper}, {87, 40, Fuchsia}, {7, 40, Fuchsia}, {6, 6, Paper}});
}

TEST_F(Win32CanvasPixels, ArcFromTheLeftEndToTheRightEndIsTheLowerHalf)
{
    Draw([](TCanvas& c) { c.Arc(5, 20, 169, 90, 5, 55, 169, 55); });
    EXPECT_EQ(At(87, 89), Black);
    for (int x = 30; x < 150; ++x)
        EXPECT_EQ(At(x, 20), Paper) << x;
}

// Every pixel of a disc drawn with the colours the forms use is one of those colours: a blended
// edge pixel would be a third colour.
TEST_F(Win32CanvasPixels, CurvesAreDrawnWithoutAntiAliasing)
{
    Draw([](TCanvas& c) { DrawFaceWithWedge(c, 87, 75); });
    std::set<TColor> colours;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
            colours.insert(At(x, y));
    EXPECT_EQ(colours, (std::set<TColor>{Paper, Black, Blue, Fuchsia}));
}

TEST_F(Win32CanvasPixels, TextCellsTakeTheBrushColourAndGlyphsTheFontColourOnly)
{
    SIZE cell{};
    Draw([&](TCanvas& c) {
        c.Font->Name = "ＭＳ Ｐゴシック";
        c.Font->Charset = SHIFTJIS_CHARSET;
        c.Font->SetSize(12);
        c.Font->Style = {fsBold};
        c.Font->Color = clBlue;
        c.Brush->Color = clBtnFace;
        c.TextOut(8, 24, "C:");
        // The font is still selected while the canvas's device is attached.
        GetTextExtentPoint32W(Dc, L"C:", 2, &cell);
        c.Brush->Style = bsClear;
        c.TextOut(100, 24, "C:");
    });
    ASSERT_GT(cell.cx, 0);
    const TColor face = static_cast<TColor>(GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(At(8, 24), face);
    EXPECT_EQ(At(7, 24), Paper);
    std::set<TColor> colours;
    bool glyph = false;
    for (int x = 8; x < 8 + cell.cx; ++x)
        for (int y = 24; y < 24 + cell.cy; ++y)
            colours.insert(At(x, y));
    EXPECT_EQ(colours, (std::set<TColor>{face, Blue}));
    EXPECT_EQ(At(100, 24), Paper);
    for (int x = 100; x < 100 + cell.cx; ++x)
        for (int y = 24; y < 24 + cell.cy; ++y)
            glyph = glyph || At(x, y) == Blue;
    EXPECT_TRUE(glyph);
}

// The forms' face is proportional: set in a fixed-pitch face the drive list's headings overlap. Under
// Wine the prefix maps it to a proportional Japanese face; on Windows it is the face itself.
TEST_F(Win32CanvasPixels, TheFormsFaceIsAProportionalJapaneseFace)
{
    TEXTMETRICW metrics{};
    std::wstring face(LF_FACESIZE, L'\0');
    Draw([&](TCanvas& c) {
        c.Font->Name = "ＭＳ Ｐゴシック";
        c.Font->Charset = SHIFTJIS_CHARSET;
        c.Font->SetSize(9);
        c.TextOut(0, 0, "ドライブ");
        GetTextMetricsW(Dc, &metrics);
        // The count includes the terminating null.
        face.resize(std::max(1, GetTextFaceW(Dc, LF_FACESIZE, face.data())) - 1);
    });
    SCOPED_TRACE(windows::Utf8FromUtf16(face));
    EXPECT_EQ(metrics.tmCharSet, 128) << "Shift JIS";
    // The flag's name says the opposite of its meaning: set, the pitch is variable.
    EXPECT_TRUE(metrics.tmPitchAndFamily & TMPF_FIXED_PITCH);
    EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, 12);
}

}
