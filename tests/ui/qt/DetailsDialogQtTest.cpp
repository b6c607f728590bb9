// The byte counts of the details dialog as Qt's labels draw them, against the same text drawn uncut.
#include "tests/ui/FormsFixture.h"

#include "platform/vcl/qt/QtConversion.h"
#include "platform/vcl/qt/QtHandles.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <utility>

namespace {

using DetailsDialogTest = FormsTest;

// The first and last columns where something other than the background is drawn in the band.
std::optional<std::pair<int, int>> InkColumns(const QImage& image, int top, int height, int left, int right,
                                              QColor background)
{
    std::optional<std::pair<int, int>> ink;
    for (int x = left; x < right; ++x)
        for (int y = top; y < top + height; ++y)
            if (image.pixelColor(x, y) != background) {
                ink = std::pair{ink ? ink->first : x, x};
                break;
            }
    return ink;
}

// Where the ink of a right-justified text ends up when its right edge is at rightEdge and nothing
// cuts it.
std::pair<int, int> UncutInk(TLabel* label, int rightEdge, QColor background)
{
    const int width = 400;
    QImage image(width, label->Height(), QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.setFont(ToQFont(*label->Font()));
    painter.setPen(ToQColor(label->Font()->Color));
    painter.drawText(QRect(0, 0, width, label->Height()), Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine,
                     ToQString(label->Caption()));
    painter.end();
    const auto ink = InkColumns(image, 0, label->Height(), 0, width, background);
    return {ink->first - width + rightEdge, ink->second - width + rightEdge};
}

TEST_F(DetailsDialogTest, ByteCountsOfHugeVolumesShowEveryDigitClearOfTheirNeighbours)
{
    constexpr std::uint64_t TenTo14 = 100'000'000'000'000;
    constexpr std::uint64_t TwoTo50 = 1ull << 50;
    constexpr std::uint64_t Max64 = 18446744073709551615ull;
    drives::DriveTable table;
    table[2] = ReadableDrive(TwoTo50, TenTo14);
    table[3] = ReadableDrive(TenTo14, 0);
    table[4] = ReadableDrive(Max64, TwoTo50);
    table[5] = ReadableDrive(Max64, Max64);
    table[6] = ReadableDrive(Max64, 0);
    table[7] = ReadableDrive(Max64, 1);
    Start(table);

    const struct {
        const char *Used, *Free, *Total;
    } cases[] = {
        {"1,025,899,906,842,624", "100,000,000,000,000", "1,125,899,906,842,624"},
        {"100,000,000,000,000", "0", "100,000,000,000,000"},
        {"18,445,618,173,802,708,991", "1,125,899,906,842,624", "18,446,744,073,709,551,615"},
        {"0", "18,446,744,073,709,551,615", "18,446,744,073,709,551,615"},
        {"18,446,744,073,709,551,615", "0", "18,446,744,073,709,551,615"},
        {"18,446,744,073,709,551,614", "1", "18,446,744,073,709,551,615"},
    };
    for (int item = 0; item < 6; ++item) {
        const auto& expected = cases[item];
        SCOPED_TRACE(expected.Total);
        bool opened = false;
        ClickDrive(item, [&] {
            opened = true;
            Form2->PageControl1->SetActivePage(Form2->TabSheet3);
            QWidget* sheet = QtWidget(Form2->Label20)->parentWidget();
            const QImage image = sheet->grab().toImage();
            const QColor background = image.pixelColor(10, Form2->Label20->Top());
            const struct {
                TLabel *Caption, *Bytes, *Unit;
                const char* Text;
            } rows[] = {
                {Form2->Label17, Form2->Label20, Form2->Label23, expected.Used},
                {Form2->Label18, Form2->Label21, Form2->Label24, expected.Free},
                {Form2->Label19, Form2->Label22, Form2->Label25, expected.Total},
            };
            for (const auto& row : rows) {
                SCOPED_TRACE(row.Bytes->Name());
                EXPECT_EQ(row.Bytes->Caption(), row.Text + std::string("　バイト"));
                const int top = row.Bytes->Top();
                const int height = row.Bytes->Height();
                const int captionRight = row.Caption->Left() + row.Caption->Width();
                const auto caption = InkColumns(image, top, height, row.Caption->Left(), captionRight, background);
                const auto unit = UncutInk(row.Unit, row.Unit->Left() + row.Unit->Width(), background);
                // Searched up to where the unit's text begins: a count that ran into it would end short.
                const auto bytes = InkColumns(image, top, height, captionRight, unit.first, background);
                ASSERT_TRUE(caption && bytes);
                const int rightEdge = row.Bytes->Left() + row.Bytes->Width();
                const auto uncut = UncutInk(row.Bytes, rightEdge, background);
                EXPECT_NEAR(bytes->first, uncut.first, 1) << "leading digits cut";
                EXPECT_NEAR(bytes->second, uncut.second, 1);
                EXPECT_GT(bytes->first, caption->second + 1) << "written over its caption";
                EXPECT_LT(bytes->second, unit.first - 1) << "written over its unit";
                // The right edge stays where it is whenever the room before it is enough: at
                // every count of the total row, and up to nineteen digits in the others.
                if (row.Bytes == Form2->Label22 || std::string(row.Text).size() <= 25) {
                    EXPECT_EQ(rightEdge, 300);
                }
            }
            Form2->Close();
        });
        EXPECT_TRUE(opened);
    }
    EXPECT_TRUE(Shown.empty());
}

} // namespace
