// Thousands of paints and dialog openings must not make the program grow. Memory is the resident
// set, taken after a warm-up (fonts, caches and the allocator's pools settle in the first rounds)
// and again at the end; the bound is generous, so only a real leak per round can cross it.
#include "bench/BenchDrives.h"
#include "platform/drives/FixedDriveServices.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/qt/QtHandles.h"
#include "report/DriveReport.h"
#include "ui/FormFonts.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define DRIVEUSAGE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DRIVEUSAGE_ASAN 1
#endif
#endif

#ifdef DRIVEUSAGE_ASAN
// AddressSanitizer holds freed memory back for a while; a small quarantine keeps the resident set
// about what the program itself holds.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=4:thread_local_quarantine_size_kb=64";
}
#endif

namespace {

#ifdef DRIVEUSAGE_ASAN
constexpr std::int64_t AllowedGrowth = 32 << 20;
#else
constexpr std::int64_t AllowedGrowth = 8 << 20;
#endif

std::int64_t ResidentBytes()
{
    long pages = 0;
    long resident = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return -1;
    const int read = std::fscanf(statm, "%ld %ld", &pages, &resident);
    std::fclose(statm);
    return read == 2 ? static_cast<std::int64_t>(resident) * sysconf(_SC_PAGESIZE) : -1;
}

class Soak : public ::testing::Test {
protected:
    void SetUp() override
    {
        drives::UseDriveServices(std::make_unique<drives::FixedDriveServices>(bench::TwentySixDrives()));
        UseFormFonts();
        Application->Initialize();
        Application->SetExceptionPresenter(
            [this](const std::string&, const std::string& message) { Errors += message + "\n"; });
        Application->CreateForm(Form1);
        Application->CreateForm(Form2);
        Form1->Show();
        QCoreApplication::processEvents();
        ASSERT_EQ(DriveCount, 26);
    }

    void TearDown() override
    {
        Application->ReleaseForms();
        Application->SetExceptionPresenter({});
    }

    // One paint of the chart, through the widget's paint event as the window system asks for it.
    static void PaintChart() { QtWidget(Form1->PaintBox1)->repaint(); }

    // Opens the details dialog for a drive as a click does, and closes it from inside its modal loop.
    bool OpenAndCloseDialog(int row)
    {
        bool wasOpen = false;
        QTimer::singleShot(0, [&] {
            wasOpen = Application->ModalForm() == Form2 && Form2->Visible();
            Form2->Close();
        });
        Form1->ListBox1->SetItemIndex(row);
        Form1->ShowDetails();
        return wasOpen && !Form2->Visible();
    }

    std::string Errors;
};

TEST_F(Soak, TenThousandChartPaintsKeepMemorySteady)
{
    Form1->PaintBox1->Canvas()->StartRecording();
    PaintChart();
    // The paint really draws the drives, at least one operation each.
    ASSERT_GE(Form1->PaintBox1->Canvas()->TakeRecording().size(), 26u);

    for (int round = 0; round < 500; ++round)
        PaintChart();
    const std::int64_t before = ResidentBytes();
    for (int round = 0; round < 10000; ++round)
        PaintChart();
    const std::int64_t after = ResidentBytes();

    ASSERT_GT(before, 0);
    EXPECT_LT(after - before, AllowedGrowth) << "resident set grew from " << before << " to " << after << " bytes";
    EXPECT_EQ(Errors, "");
}

TEST_F(Soak, ThousandDialogOpeningsKeepMemorySteady)
{
    for (int round = 0; round < 50; ++round)
        ASSERT_TRUE(OpenAndCloseDialog(round % 26));
    const std::int64_t before = ResidentBytes();
    int opened = 0;
    for (int round = 0; round < 1000; ++round)
        opened += OpenAndCloseDialog(round % 26) ? 1 : 0;
    const std::int64_t after = ResidentBytes();

    EXPECT_EQ(opened, 1000);
    ASSERT_GT(before, 0);
    EXPECT_LT(after - before, AllowedGrowth) << "resident set grew from " << before << " to " << after << " bytes";
    EXPECT_EQ(Errors, "");
}

} // namespace
