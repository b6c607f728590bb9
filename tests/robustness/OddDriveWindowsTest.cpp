// Drives at the edges of what a machine can report, shown in both windows: every one gives a
// defined picture, no error box and no drawing outside the paint boxes. Driven through FormDriver.h,
// so the same cases run on every backend.
#include "ui/BarGeometry.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

#include "report/DriveReport.h"

#include "platform/drives/FixedDriveServices.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TCanvasOperation.h"
#include "tests/platform/vcl/FormDriver.h"
#include "tests/robustness/DriveClick.h"
#include "ui/FormFonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::uint64_t Max64 = std::numeric_limits<std::uint64_t>::max();

drives::FixedDrive Drive(std::uint64_t totalBytes, std::uint64_t freeBytes, std::string label = "DATA")
{
    drives::FixedDrive drive;
    drive.Volume = drives::DriveVolume{.Label = std::move(label), .Serial = 0xCAFE, .FileSystem = "ext4"};
    drive.Geometry = drives::DriveGeometry{.SectorsPerCluster = 8,
                                           .BytesPerSector = 512,
                                           .FreeClusters = 0,
                                           .TotalClusters = std::numeric_limits<std::uint32_t>::max()};
    drive.Space = drives::DriveSpace{freeBytes, totalBytes, freeBytes};
    return drive;
}

std::string ThreeHundredByteLabel()
{
    std::string label;
    for (int i = 0; i < 100; ++i)
        label += "デ"; // three bytes each
    return label;
}

bool IsValidUtf8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80         ? 1
                                   : (lead >> 5) == 6  ? 2
                                   : (lead >> 4) == 14 ? 3
                                   : (lead >> 3) == 30 ? 4
                                                       : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

// The drives by letter: what each is, and how much of its bar must be the used part.
struct OddDrive {
    char Letter;
    drives::FixedDrive Drive;
    int UsedWidth;               // -1: not drawn (unreadable)
    std::string ShownLabel = {}; // where it differs from the label: control characters and bad bytes as U+FFFD
};

std::vector<OddDrive> OddDrives()
{
    drives::FixedDrive unreadable;
    unreadable.Type = drives::DRIVE_REMOTE;
    return {
        {'C', Drive(1000, 2000), 0},                                         // free above total
        {'D', Drive(1'000'000'000'000'000ull, 100'000'000'000'000ull), 180}, // 10^15 bytes, 90 % used
        {'E', Drive(Max64, 0), BarLength},                                   // the largest count, full
        {'F', Drive(Max64, Max64), 0},                                       // the largest count, empty
        {'G', Drive(0, 0), 0},                                               // a file system of no bytes
        {'H', Drive(4096, 0, ThreeHundredByteLabel()), BarLength},
        {'I',
         Drive(4096, 4096,
               "BAD\xFF\xFE\xC0\xAF"
               "UTF8"),
         0, "BAD\uFFFD\uFFFD\uFFFD\uFFFDUTF8"},
        {'J',
         Drive(4096, 2048,
               std::string("CTL\x01\x1b[31m\t\r\xC2\x9B"
                           "2J\x7F\u202E",
                           19)),
         100,
         "CTL\uFFFD\uFFFD[31m\uFFFD\uFFFD\uFFFD"
         "2J\uFFFD\uFFFD"}, // C0, C1 (the one-character CSI), DEL, RLO
        {'K', unreadable, -1},
    };
}

class OddDriveWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const auto reason = formdriver::WhyNoWindows())
            GTEST_SKIP() << *reason;
        UseFormFonts();
        Application->Initialize();
        Application->SetExceptionPresenter(
            [this](const std::string&, const std::string& message) { Shown.push_back(message); });
        drives::DriveTable table;
        for (const OddDrive& odd : OddDrives())
            table[static_cast<std::size_t>(odd.Letter - 'A')] = odd.Drive;
        auto services = std::make_unique<drives::FixedDriveServices>(table);
        Services = services.get();
        drives::UseDriveServices(std::move(services));
        Application->CreateForm(Form1);
        Application->CreateForm(Form2);
        Form1->Show();
        formdriver::ProcessMessages();
    }

    void TearDown() override
    {
        Application->ReleaseForms();
        Form1 = nullptr;
        Form2 = nullptr;
        Application->SetExceptionPresenter({});
        drives::UseDriveServices(nullptr);
    }

    // One paint of the box as the window system asks for it, and what it drew.
    static std::vector<TCanvasOperation> Paint(TPaintBox* paintBox)
    {
        paintBox->Canvas()->StartRecording();
        formdriver::PaintBoxPixels(paintBox);
        return paintBox->Canvas()->TakeRecording();
    }

    // Every coordinate a paint gives stays near its paint box: nothing computed from an infinity,
    // a NaN or an overflow reaches the canvas.
    static void ExpectInside(const std::vector<TCanvasOperation>& operations, TPaintBox* paintBox)
    {
        const int limit = 2 * std::max(paintBox->Width(), paintBox->Height()) + 100;
        for (const TCanvasOperation& operation : operations)
            for (int value : operation.Args)
                EXPECT_TRUE(value >= -limit && value <= limit) << ToString(operation);
    }

    // Opens the dialog for the list row as a click does; inDialog runs while it is up and closes it.
    void OpenDialog(int row, std::function<void()> inDialog)
    {
        formdriver::Post([inDialog = std::move(inDialog)] {
            ASSERT_EQ(Application->ModalForm(), Form2);
            inDialog();
            Form2->Close();
        });
        Form1->ListBox1->SetItemIndex(row);
        Form1->ListBox1Click(Form1->ListBox1);
    }

    drives::FixedDriveServices* Services = nullptr;
    std::vector<std::string> Shown;
};

TEST_F(OddDriveWindows, ChartDrawsEveryOddDriveWithinItsBar)
{
    const auto operations = Paint(Form1->PaintBox1);
    ExpectInside(operations, Form1->PaintBox1);

    // The used part is the blue rectangle drawn just before the drive's name.
    std::map<std::string, int> usedWidth;
    std::vector<const TCanvasOperation*> rectangles;
    for (const TCanvasOperation& operation : operations) {
        if (operation.Kind == TCanvasOperationKind::Rectangle) {
            rectangles.push_back(&operation);
        } else if (operation.Kind == TCanvasOperationKind::TextOut && operation.Text.size() == 2 &&
                   operation.Text[1] == ':') {
            if (rectangles.size() == 2) {
                ASSERT_EQ(rectangles[0]->BrushColor, clBlue);
                ASSERT_EQ(rectangles[1]->BrushColor, clFuchsia);
                EXPECT_EQ(rectangles[0]->Args[2], rectangles[1]->Args[0]) << operation.Text;
                EXPECT_EQ(rectangles[1]->Args[2] - rectangles[0]->Args[0], BarLength) << operation.Text;
                usedWidth[operation.Text] = rectangles[0]->Args[2] - rectangles[0]->Args[0];
            } else {
                EXPECT_TRUE(rectangles.empty()) << operation.Text;
                usedWidth[operation.Text] = -1;
            }
            rectangles.clear();
        }
    }
    for (const OddDrive& odd : OddDrives()) {
        const std::string name = std::string(1, odd.Letter) + ":";
        ASSERT_TRUE(usedWidth.contains(name)) << name;
        EXPECT_EQ(usedWidth[name], odd.UsedWidth) << name;
    }
    EXPECT_TRUE(Shown.empty());
}

TEST_F(OddDriveWindows, DialogShowsEveryReadableOddDrive)
{
    const auto drivesShown = OddDrives();
    for (int row = 0; row < static_cast<int>(drivesShown.size()); ++row) {
        const OddDrive& odd = drivesShown[static_cast<std::size_t>(row)];
        if (odd.UsedWidth < 0)
            continue;
        SCOPED_TRACE(std::string(1, odd.Letter) + ":");
        bool opened = false;
        OpenDialog(row, [&] {
            opened = true;
            ExpectInside(Paint(Form2->PaintBox1), Form2->PaintBox1);

            const std::string label = Form2->Label13->Caption();
            EXPECT_LE(label.size(), 255u);
            const std::string& shown = odd.ShownLabel.empty() ? odd.Drive.Volume->Label : odd.ShownLabel;
            EXPECT_EQ(shown.compare(0, label.size(), label), 0) << label;
            EXPECT_EQ(label.size(), std::min<std::size_t>(shown.size(), 255)) << label;
            for (const TLabel* bytes : {Form2->Label20, Form2->Label21, Form2->Label22}) {
                const std::string text = bytes->Caption();
                EXPECT_EQ(text.find_first_of("eE-"), std::string::npos) << text; // every digit, never negative
            }
        });
        EXPECT_TRUE(opened);
    }
    EXPECT_TRUE(Shown.empty());
}

TEST_F(OddDriveWindows, ALongLabelIsCutAtACharacterBoundary)
{
    bool opened = false;
    OpenDialog(5, [&] {
        opened = true;
        const std::string label = Form2->Label13->Caption();
        EXPECT_TRUE(IsValidUtf8(label));
        EXPECT_EQ(label.size(), 255u); // 85 whole characters of three bytes
    });
    EXPECT_TRUE(opened);
}

TEST_F(OddDriveWindows, ADriveThatVanishesWhileTheDialogIsOpenIsShownAsUnreadable)
{
    bool opened = false;
    OpenDialog(1, [&] {
        opened = true;
        // The medium is pulled: the chart behind the dialog repaints and the disc repaints.
        (*Services->Table()[3]).Volume.reset();
        (*Services->Table()[3]).Space.reset();
        const auto chart = Paint(Form1->PaintBox1);
        ExpectInside(chart, Form1->PaintBox1);
        ExpectInside(Paint(Form2->PaintBox1), Form2->PaintBox1);

        // D: keeps its slot with its name only.
        bool nameSeen = false;
        int rectanglesBefore = 0;
        for (const TCanvasOperation& operation : chart) {
            if (operation.Kind == TCanvasOperationKind::Rectangle)
                ++rectanglesBefore;
            if (operation.Kind == TCanvasOperationKind::TextOut && operation.Text == "D:") {
                nameSeen = true;
                EXPECT_EQ(rectanglesBefore, 2); // C:'s bar only
            }
        }
        EXPECT_TRUE(nameSeen);
    });
    EXPECT_TRUE(opened);

    // A new click on it opens nothing: the volume cannot be read.
    EXPECT_FALSE(ClickOpensADialog(1));
    EXPECT_FALSE(DriveReport.VolumeValid);
    EXPECT_TRUE(Shown.empty());
}

} // namespace
