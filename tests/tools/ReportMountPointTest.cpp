// Where each drive lives, as driveusage-report shows it for mounts of this host with odd names.
#include "tools/ReportTable.h"

#include "platform/drives/host/HostDriveServices.h"
#include "tests/tools/ReportLines.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

const std::string Replacement = "\xEF\xBF\xBD";

// A kernel in which no volume answers: every mount is a drive and none can be read, which is when
// the user needs its place most.
class SilentProbe final : public drives::VolumeProbe {
public:
    drives::DeviceFacts Device(const drives::MountEntry&) override { return {}; }
    std::optional<drives::VolumeFacts> Probe(const drives::MountEntry&, const std::optional<drives::MountIdentity>&,
                                             drives::ProbeDepth) override
    {
        return std::nullopt;
    }
};

TEST(ReportMountPoint, OddNamesStayOnTheDrivesLineAndReadBackFromJson)
{
    // Named for this process: other builds may run the same test at the same time.
    const std::string mountInfo =
        ::testing::TempDir() + "report-mount-point-" + std::to_string(getpid()) + ".mountinfo";
    std::ofstream(mountInfo, std::ios::binary) << "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                                  "2 1 8:17 / /media/user/My\\040Disk rw - vfat /dev/sdb1 rw\n"
                                                  "3 1 0:41 / /mnt/new\\012line rw - tmpfs tmpfs rw\n"
                                                  "4 1 0:42 / /mnt/caf\xE9 rw - tmpfs tmpfs rw\n";
    drives::HostDriveOptions options;
    options.MountInfo = mountInfo;
    options.Probe = std::make_shared<SilentProbe>();
    drives::UseDriveServices(std::make_unique<drives::HostDriveServices>(options));
    const std::vector<DriveRow> rows = CollectDriveRows();
    drives::UseDriveServices(nullptr);
    std::remove(mountInfo.c_str());

    const std::vector<std::string> places{"/", "/media/user/My Disk", "/mnt/new" + Replacement + "line",
                                          "/mnt/caf" + Replacement};
    const std::vector<std::string> expectedTable{
        "C:  ボリュームを読み取れません  " + places[0], "",
        "D:  ボリュームを読み取れません  " + places[1], "",
        "E:  ボリュームを読み取れません  " + places[2], "",
        "F:  ボリュームを読み取れません  " + places[3],
    };
    EXPECT_EQ(Lines(TableText(rows)), expectedTable);

    const auto drives = nlohmann::json::parse(JsonText(rows)).at("drives");
    ASSERT_EQ(drives.size(), places.size());
    for (std::size_t i = 0; i < places.size(); ++i)
        EXPECT_EQ(drives[i].at("mountPoint"), places[i]) << i;
}

} // namespace
