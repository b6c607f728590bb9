// The main window over the kernel32 provider, with a stand-in kernel whose drives change while the
// window is open: a network drive mapped or removed sends no notice, the refresh tick finds it.
#include "tests/ui/FormsFixture.h"

#include "platform/drives/windows/WindowsDriveServices.h"

#include <atomic>
#include <chrono>

namespace {

// Every drive a fixed disk of 1000 bytes, a quarter used; which letters exist, the case decides.
class ChangingKernel final : public drives::WindowsKernel {
public:
    std::atomic<std::uint32_t> Mask{0};

    std::uint32_t LogicalDrives() override { return Mask; }
    std::uint32_t DriveType(std::string_view root) override
    {
        return Exists(root) ? drives::DRIVE_FIXED : drives::DRIVE_NO_ROOT_DIR;
    }
    std::optional<drives::DriveVolume> Volume(std::string_view root) override
    {
        return Exists(root) ? std::optional(drives::DriveVolume{"DATA", 1, 255, 0, "NTFS"}) : std::nullopt;
    }
    std::optional<drives::DriveGeometry> Geometry(std::string_view root) override
    {
        return Exists(root) ? std::optional(drives::DriveGeometry{1, 512, 0, 2}) : std::nullopt;
    }
    std::optional<drives::DriveSpace> Space(std::string_view root) override
    {
        return Exists(root) ? std::optional(drives::DriveSpace{750, 1000, 750}) : std::nullopt;
    }

private:
    bool Exists(std::string_view root) const
    {
        const int index = drives::DriveIndexOfRootPath(root);
        return index >= 0 && (Mask >> index) & 1u;
    }
};

using KernelDrivesTest = FormsTest;

std::vector<std::string> Items()
{
    std::vector<std::string> items;
    for (int i = 0; i < Form1->ListBox1->Items()->Count(); ++i)
        items.push_back(Form1->ListBox1->Items()->Strings(i));
    return items;
}

TEST_F(KernelDrivesTest, ADriveMappedOrRemovedWhileTheWindowIsOpenShowsAtTheNextTickOrNotice)
{
    if (const auto reason = formdriver::WhyNoWindows())
        GTEST_SKIP() << *reason;
    auto kernel = std::make_shared<ChangingKernel>();
    kernel->Mask = 1u << 2;
    drives::UseDriveServices(std::make_unique<drives::WindowsDriveServices>(drives::WindowsDriveOptions{kernel}));
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    ASSERT_EQ(Items(), std::vector<std::string>{"C:"});

    kernel->Mask = (1u << 2) | (1u << 25);
    TTimer::AdvanceClock(std::chrono::milliseconds(RefreshInterval - 1));
    EXPECT_EQ(Items(), std::vector<std::string>{"C:"});
    TTimer::AdvanceClock(std::chrono::milliseconds(1));
    EXPECT_EQ(Items(), (std::vector<std::string>{"C:", "Z:"}));

    // A stick pulled sends its removal: the list follows without waiting for the tick.
    kernel->Mask = 1u << 2;
    Form1->DriveWatch->Noticed();
    TTimer::AdvanceClock(TDriveWatch::Delay);
    EXPECT_EQ(Items(), std::vector<std::string>{"C:"});
}

} // namespace
