#include "FormsFixture.h"

#include <cstdint>

namespace {

// 0xRRGGBB, as the pixels are read back.
constexpr std::uint32_t Blue = 0x0000FF;
constexpr std::uint32_t Fuchsia = 0xFF00FF;
constexpr std::uint32_t Black = 0x000000;
constexpr std::uint32_t Purple = 0x800080;
constexpr std::uint32_t Navy = 0x000080;
constexpr std::uint32_t Backdrop = 0x0AC80A; // in no form's palette, so anything drawn stands out

// One paint of the box over the backdrop, on the platform's own drawing device.
formdriver::TPixels Render(TPaintBox* paintBox)
{
    return formdriver::PaintBoxPixelsOver(paintBox, Backdrop);
}

bool AnyPixelIs(const formdriver::TPixels& image, formdriver::TRect area, std::uint32_t colour)
{
    for (int y = area.Top; y < area.Top + area.Height; ++y)
        for (int x = area.Left; x < area.Left + area.Width; ++x)
            if (image.At(x, y) == colour)
                return true;
    return false;
}

using PixelTest = FormsTest;

struct Probe {
    int X, Y;
    std::uint32_t Colour;
};

TEST_F(PixelTest, BarOfAQuarterUsedDrive)
{
    drives::DriveTable table;
    table[2] = ReadableDrive(1000, 750);
    Start(table);
    const formdriver::TPixels image = Render(Form1->PaintBox1);

    const Probe probes[] = {
        {40, 34, Blue},      // inside the used part, 28 to 77
        {150, 34, Fuchsia},  // inside the free part, 78 to 227
        {28, 34, Black},     // left outline
        {227, 34, Black},    // the free part's outline is its last column
        {150, 24, Black},    // top outline
        {150, 43, Black},    // bottom outline, row 43
        {150, 44, Backdrop}, // the bar ends above row 44
        {232, 34, Backdrop}, // the gap before the used size
        {150, 10, Backdrop}, // the chart paints no background
    };
    for (const auto& p : probes)
        EXPECT_EQ(image.At(p.X, p.Y), p.Colour) << p.X << "," << p.Y;

    const formdriver::TRect nameCells{8, 24, 8, 16}; // the first character cell of "C:"
    EXPECT_TRUE(AnyPixelIs(image, nameCells, Blue)) << "the name is blue";
    EXPECT_FALSE(AnyPixelIs(image, nameCells, Backdrop)) << "the name stands on the window's colour";
    EXPECT_TRUE(AnyPixelIs(image, {238, 24, 30, 12}, Black)) << "the used size is black";

    // The window shows that same paint, with the form's colour where the paint leaves the backdrop.
    const formdriver::TPixels screen = formdriver::PaintBoxPixels(Form1->PaintBox1);
    ASSERT_EQ(screen.Width, image.Width);
    ASSERT_EQ(screen.Height, image.Height);
    const std::uint32_t formColour = formdriver::ShownRgb(Form1->Color());
    int differing = 0;
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x) {
            const std::uint32_t painted = image.At(x, y);
            if (screen.At(x, y) != (painted == Backdrop ? formColour : painted) && ++differing <= 5)
                ADD_FAILURE() << "on screen at " << x << "," << y << ": " << std::hex << screen.At(x, y)
                              << " where the paint gave " << painted;
        }
}

struct DiscProbeCase {
    double UsedShare;
    std::vector<Probe> Probes;
};

TEST_F(PixelTest, DiscTopFaceAndRim)
{
    Start(ReadableDrives(1));
    const DiscProbeCase cases[] = {
        {0.25, {{50, 25, Blue}, {130, 50, Fuchsia}, {50, 52, Fuchsia}, {130, 78, Purple}, {45, 78, Purple},
                {87, 100, Backdrop}}},
        {0.75, {{50, 25, Blue}, {130, 50, Blue}, {50, 52, Fuchsia}, {130, 78, Navy}, {45, 78, Purple},
                {87, 100, Backdrop}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.UsedShare);
        DriveReport.TotalSize = 10'000'000'000.0;
        DriveReport.UsedSize = DriveReport.TotalSize * c.UsedShare;
        DriveReport.FreeSize = DriveReport.TotalSize - DriveReport.UsedSize;
        Form2->FormActivate(Form2); // the disc draws the sizes the dialog takes when it is shown
        const formdriver::TPixels image = Render(Form2->PaintBox1);
        for (const auto& p : c.Probes)
            EXPECT_EQ(image.At(p.X, p.Y), p.Colour) << p.X << "," << p.Y;
    }
}

} // namespace
