/*
 * Checks against the kernel's own mount table that a TDriveWatch reports a mount and an unmount as
 * one change each, a burst of mounts as one, and a quiet table as none. The process first enters a
 * private mount namespace; if that fails, the reason is kept and each test skips itself. The
 * OnChange handler only counts, and the tests run the event loop through formdriver until the
 * count is what they wait for.
 */
#include "tests/platform/vcl/FormDriver.h"

#include "platform/vcl/TApplication.h"
#include "platform/vcl/TDriveWatch.h"

#include "tests/support/PrivateMountNamespace.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Why mounts cannot be made here; empty inside the private mount namespace of this process.
std::string NamespaceProblem;

class DriveWatchOnTheHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!NamespaceProblem.empty())
            GTEST_SKIP() << "skipped: " << NamespaceProblem;
        Application->Initialize();
        Watch = std::make_unique<TDriveWatch>(nullptr);
        Watch->OnChange = [this](TObject*) { ++Changes; };
        formdriver::Settle();
        // Settle lets whatever the new watch reports at its start arrive, and the reset drops it,
        // so a test counts only what it caused.
        Changes = 0;
    }

    void TearDown() override
    {
        for (const std::string& target : Mounted)
            ::umount2(target.c_str(), MNT_DETACH);
    }

    void MountRam(const std::string& target)
    {
        ::mkdir(target.c_str(), 0755);
        ASSERT_EQ(::mount("driveusage-test", target.c_str(), "tmpfs", 0, "size=1m"), 0) << std::strerror(errno);
        // Reached only when the mount succeeded, so TearDown detaches nothing that was never
        // mounted.
        Mounted.push_back(target);
    }

    std::unique_ptr<TDriveWatch> Watch;
    std::vector<std::string> Mounted;
    int Changes = 0;
};

TEST_F(DriveWatchOnTheHost, AMountAndAnUnmountAreEachAChange)
{
    MountRam("/mnt/watched");
    ASSERT_TRUE(formdriver::RunUntil([&] { return Changes == 1; }));
    ASSERT_EQ(::umount("/mnt/watched"), 0);
    // Already unmounted, so TearDown has nothing left to detach.
    Mounted.clear();
    ASSERT_TRUE(formdriver::RunUntil([&] { return Changes == 2; }));
}

TEST_F(DriveWatchOnTheHost, SixMountsAtOnceAreOneChange)
{
    for (int i = 0; i < 6; ++i)
        MountRam("/mnt/burst" + std::to_string(i));
    ASSERT_TRUE(formdriver::RunUntil([&] { return Changes >= 1; }));
    // A second change from the same burst would arrive during this extra wait and make the count
    // 2.
    formdriver::Settle();
    EXPECT_EQ(Changes, 1);
}

TEST_F(DriveWatchOnTheHost, AQuietMountTableIsNoChange)
{
    formdriver::Settle();
    EXPECT_EQ(Changes, 0);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // A private mount namespace of this process: nothing mounted by the tests reaches the machine.
    NamespaceProblem = testsupport::EnterPrivateMountNamespace();
    return RUN_ALL_TESTS();
}
