#include "tests/ui/FormsFixture.h"

#include "platform/vcl/qt/QtHandles.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <map>
#include <string>

// Runs on a desktop scaled by QT_SCALE_FACTOR; DRIVEUSAGE_DEVICE_FACTOR is the whole factor the forms
// must be scaled by there.
namespace {

const QColor Blue(0, 0, 255);
const QColor Fuchsia(255, 0, 255);
const QColor Navy(0, 0, 128);
const QColor Purple(128, 0, 128);

int ExpectedFactor()
{
    const char* factor = std::getenv("DRIVEUSAGE_DEVICE_FACTOR");
    return factor ? std::atoi(factor) : 1;
}

// The paint box drawn into an image of factor x factor device pixels per pixel, as into the window's
// backing store; factor 1 is the 96-dpi rendering.
QImage Render(TPaintBox* paintBox, int factor = 1)
{
    QImage image(paintBox->Width() * factor, paintBox->Height() * factor, QImage::Format_RGB32);
    image.setDevicePixelRatio(factor);
    image.fill(QtWidget(paintBox)->palette().window().color());
    QPainter painter(&image);
    paintBox->PaintOn(ToNative(&painter));
    return image;
}

// The window as the screen shows it: in device pixels.
QImage Grab(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

std::map<QRgb, double> ColourShares(const QImage& image)
{
    std::map<QRgb, double> shares;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            shares[image.pixel(x, y)] += 1.0 / (image.width() * image.height());
    return shares;
}

class ScaleTest : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        Factor = ExpectedFactor();
    }

    int Factor = 1;
};

TEST_F(ScaleTest, TheMainWindowIsScaledAsAWholeByTheWholeFactor)
{
    Start(ReadableDrives(16));
    EXPECT_EQ(Form1->Width(), 845) << "geometry stays in 96-dpi pixels";
    EXPECT_EQ(Form1->Height(), 450);
    EXPECT_EQ(QtWidget(Form1)->devicePixelRatio(), Factor);
    EXPECT_EQ(QtWidget(Form1)->logicalDpiX(), 96) << "texts and the style keep their 96-dpi sizes";
    const QWindow* window = QtWidget(Form1)->windowHandle();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->frameGeometry().size() * window->devicePixelRatio(), QSize(845 * Factor, 450 * Factor));
    EXPECT_EQ(Grab(QtWidget(Form1)).size(), QSize(Form1->ClientWidth() * Factor, Form1->ClientHeight() * Factor));
}

TEST_F(ScaleTest, BarEdgesFallOnTheScaledColumns)
{
    drives::DriveTable table;
    table[2] = ReadableDrive(1000, 750);
    Start(table);
    const QImage unscaled = Render(Form1->PaintBox1);
    const QImage scaled = Grab(QtWidget(Form1->PaintBox1));
    ASSERT_EQ(scaled.size(), unscaled.size() * Factor);

    const int row = 34; // the middle of the first bar
    int lastBlue = -1;
    for (int x = 0; x < unscaled.width(); ++x)
        if (unscaled.pixelColor(x, row) == Blue)
            lastBlue = x;
    ASSERT_GT(lastBlue, 28);
    int lastScaledBlue = -1;
    for (int x = 0; x < scaled.width(); ++x)
        if (scaled.pixelColor(x, row * Factor) == Blue)
            lastScaledBlue = x;
    EXPECT_EQ(lastScaledBlue + 1, (lastBlue + 1) * Factor) << "the blue part ends at the scaled column";

    // The bar, outline included, is the unscaled bar with every pixel a whole square of device pixels.
    for (int y = 24; y < 44; ++y)
        for (int x = 28; x < 228; ++x)
            for (int dy = 0; dy < Factor; ++dy)
                for (int dx = 0; dx < Factor; ++dx)
                    ASSERT_EQ(scaled.pixel(x * Factor + dx, y * Factor + dy), unscaled.pixel(x, y))
                        << "pixel " << x << "," << y << " device " << dx << "," << dy;
}

TEST_F(ScaleTest, TextsAreDrawnAtTheDeviceResolution)
{
    if (Factor == 1)
        GTEST_SKIP() << "unscaled: device pixels are the 96-dpi pixels";
    Start(ReadableDrives(1));
    const QImage scaled = Grab(QtWidget(Form1->PaintBox1));
    // The drive name "C:" in front of the bar: a text blown up from 96 dpi would be whole squares.
    bool finerThanAPixel = false;
    for (int y = 24; y < 44 && !finerThanAPixel; ++y)
        for (int x = 8; x < 24 && !finerThanAPixel; ++x)
            for (int d = 1; d < Factor * Factor; ++d)
                if (scaled.pixel(x * Factor + d % Factor, y * Factor + d / Factor) !=
                    scaled.pixel(x * Factor, y * Factor))
                    finerThanAPixel = true;
    EXPECT_TRUE(finerThanAPixel);
}

TEST_F(ScaleTest, TheDiscKeepsItsColourSharesAndWholePixelEdges)
{
    Start(ReadableDrives(1));
    DriveReport.TotalSize = 10'000'000'000.0;
    DriveReport.UsedSize = DriveReport.TotalSize * 0.7;
    DriveReport.FreeSize = DriveReport.TotalSize - DriveReport.UsedSize;
    Form2->FormActivate(Form2); // the disc draws the sizes the dialog takes when it is shown
    const QImage unscaledImage = Render(Form2->PaintBox1);
    const auto unscaled = ColourShares(unscaledImage);
    const QImage scaledImage = Render(Form2->PaintBox1, QtWidget(Form2->PaintBox1)->devicePixelRatio());
    ASSERT_EQ(scaledImage.size(), QSize(175, 110) * Factor);
    int notSquare = 0;
    for (int y = 0; y < scaledImage.height(); ++y)
        for (int x = 0; x < scaledImage.width(); ++x)
            notSquare += scaledImage.pixel(x, y) != unscaledImage.pixel(x / Factor, y / Factor);
    EXPECT_EQ(notSquare, 0) << "device pixels that are not those of the 96-dpi disc";
    const auto scaled = ColourShares(scaledImage);
    for (const QColor& colour : {Blue, Fuchsia, Navy, Purple}) {
        SCOPED_TRACE(colour.name().toStdString());
        const double before = unscaled.contains(colour.rgb()) ? unscaled.at(colour.rgb()) : 0;
        const double after = scaled.contains(colour.rgb()) ? scaled.at(colour.rgb()) : 0;
        EXPECT_GT(before, 0.02);
        EXPECT_NEAR(after, before, 0.01);
    }
}

} // namespace
