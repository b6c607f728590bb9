// The refresh goes on reading the drives while the main window is minimised, as Qt minimises it, so
// that a filling drive still notifies, but paints nothing until the window is restored.
#include "tests/ui/FormsFixture.h"

#include "platform/vcl/qt/QtHandles.h"

#include <QWidget>

#include <chrono>

namespace {

using RefreshWindowsTest = FormsTest;

// Counts the volume queries, so the case can tell whether the drives were asked at all.
class CountingDriveServices final : public drives::FixedDriveServices {
public:
    using FixedDriveServices::FixedDriveServices;

    bool GetVolumeInformationA(std::string_view rootPathName, std::span<char> volumeNameBuffer,
                               std::uint32_t& volumeSerialNumber, std::uint32_t& maximumComponentLength,
                               std::uint32_t& fileSystemFlags, std::span<char> fileSystemNameBuffer) override
    {
        ++Queries;
        return FixedDriveServices::GetVolumeInformationA(rootPathName, volumeNameBuffer, volumeSerialNumber,
                                                         maximumComponentLength, fileSystemFlags, fileSystemNameBuffer);
    }

    int Queries = 0;
};

TEST_F(RefreshWindowsTest, AMinimisedWindowReadsTheDrivesButPaintsOnlyOnceRestored)
{
    auto services = std::make_unique<CountingDriveServices>(ReadableDrives(3));
    CountingDriveServices* counted = services.get();
    drives::UseDriveServices(std::move(services));
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    int paints = 0;
    Form1->PaintBox1->OnPaint = [&paints](TObject* sender) {
        ++paints;
        Form1->PaintBox1Paint(sender);
    };
    formdriver::Settle();

    QtWidget(Form1)->showMinimized();
    formdriver::Settle();
    ASSERT_FALSE(Form1->Showing());
    counted->Queries = 0;
    paints = 0;
    (*counted->Table()[2]).Space->FreeBytesAvailable = 10;
    TTimer::AdvanceClock(std::chrono::milliseconds(RefreshInterval));
    EXPECT_EQ(counted->Queries, 3);
    formdriver::Settle();
    EXPECT_EQ(paints, 0);

    QtWidget(Form1)->showNormal();
    ASSERT_TRUE(RunUntil([] { return Form1->Showing(); }));
    formdriver::Settle();
    counted->Queries = 0;
    TTimer::AdvanceClock(std::chrono::milliseconds(RefreshInterval));
    EXPECT_EQ(counted->Queries, 3);
    // The drive that changed while the window was down is drawn as it is now.
    EXPECT_TRUE(RunUntil([&paints] { return paints > 0; }));
}

} // namespace
