#include "FormsFixture.h"

#include "platform/vcl/qt/QtHandles.h"

#include <QColor>
#include <QImage>
#include <QPainter>

namespace {

const QColor Blue(0, 0, 255);
const QColor Fuchsia(255, 0, 255);
const QColor Black(0, 0, 0);
const QColor Purple(128, 0, 128);
const QColor Navy(0, 0, 128);
const QColor Backdrop(10, 200, 10); // in no form's palette, so anything drawn stands out

QImage Render(TPaintBox* paintBox)
{
    QImage image(paintBox->Width(), paintBox->Height(), QImage::Format_RGB32);
    image.fill(Backdrop);
    QPainter painter(&image);
    paintBox->PaintOn(ToNative(&painter));
    painter.end();
    return image;
}

bool AnyPixelIs(const QImage& image, QRect area, const QColor& colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

using PixelTest = FormsTest;

struct Probe {
    int X, Y;
    QColor Colour;
};

TEST_F(PixelTest, BarOfAQuarterUsedDrive)
{
    drives::DriveTable table;
    table[2] = ReadableDrive(1000, 750);
    Start(table);
    const QImage image = Render(Form1->PaintBox1);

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
        EXPECT_EQ(image.pixelColor(p.X, p.Y), p.Colour) << p.X << "," << p.Y;

    const QRect nameCells(8, 24, 8, 16); // the first character cell of "C:"
    EXPECT_TRUE(AnyPixelIs(image, nameCells, Blue)) << "the name is blue";
    EXPECT_FALSE(AnyPixelIs(image, nameCells, Backdrop)) << "the name stands on the window's colour";
    EXPECT_TRUE(AnyPixelIs(image, QRect(238, 24, 30, 12), Black)) << "the used size is black";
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
        const QImage image = Render(Form2->PaintBox1);
        for (const auto& p : c.Probes)
            EXPECT_EQ(image.pixelColor(p.X, p.Y), p.Colour) << p.X << "," << p.Y;
    }
}

} // namespace
