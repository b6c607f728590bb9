// Where each drive lives, as driveusage-report shows it for mounts of this host with odd names.
#include "tools/ReportTable.h"

#include "platform/drives/linux/LinuxDriveServices.h"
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

// Checks how mount points with odd names travel from a mount table to the report's text. Each test
// writes its own table to a temporary file, installs a LinuxDriveServices that reads it through a
// probe with no answers, and collects the rows with CollectDriveRows. That function takes no
// argument and works on the installed services, so everything needed from them is fetched before
// UseDriveServices(nullptr) and the removal of the file. The formatting functions then work on the
// collected values alone.
const std::string Replacement = "\xEF\xBF\xBD";

// A kernel in which no volume answers: every mount is a drive and none can be read, which is when
// the user needs its place most.
class SilentProbe final : public drives::VolumeProbe {
public:
    drives::DeviceFacts Device(const drives::MountEntry&) override { return {}; }
    std::optional<drives::VolumeFacts> Probe(const drives::MountEntry&, const std::optional<drives::MountIdentity>&,
                                             drives::ProbeDepth) override
    {
        // No facts at all stands for an unreadable volume, which the table test expects as a
        // message in front of the mount point.
        return std::nullopt;
    }
};

TEST(ReportMountPoint, OddNamesStayOnTheDrivesLineAndReadBackFromJson)
{
    // Named for this process: other builds may run the same test at the same time.
    const std::string mountInfo =
        ::testing::TempDir() + "report-mount-point-" + std::to_string(getpid()) + ".mountinfo";
    // The doubled backslashes put the octal escapes \040 (space) and \012 (newline) into the file
    // as text, since a raw space or newline would split the entry. The byte E9 goes in raw and,
    // followed by a space, is not valid UTF-8. The unnamed stream closes at the end of the
    // statement, so the table is complete before it is read.
    std::ofstream(mountInfo, std::ios::binary) << "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                                  "2 1 8:17 / /media/user/My\\040Disk rw - vfat /dev/sdb1 rw\n"
                                                  "3 1 0:41 / /mnt/new\\012line rw - tmpfs tmpfs rw\n"
                                                  "4 1 0:42 / /mnt/caf\xE9 rw - tmpfs tmpfs rw\n";
    drives::LinuxDriveOptions options;
    options.MountInfo = mountInfo;
    options.Probe = std::make_shared<SilentProbe>();
    drives::UseDriveServices(std::make_unique<drives::LinuxDriveServices>(options));
    const std::vector<DriveRow> rows = CollectDriveRows();
    drives::UseDriveServices(nullptr);
    std::remove(mountInfo.c_str());

    const std::vector<std::string> places{"/", "/media/user/My Disk", "/mnt/new" + Replacement + "line",
                                          "/mnt/caf" + Replacement};
    // An empty line separates drives but none follows the last, so four drives give seven lines.
    const std::vector<std::string> expectedTable{
        "C:  ボリュームを読み取れません  " + places[0], "", "D:  ボリュームを読み取れません  " + places[1], "",
        "E:  ボリュームを読み取れません  " + places[2], "", "F:  ボリュームを読み取れません  " + places[3],
    };
    EXPECT_EQ(Lines(TableText(rows)), expectedTable);

    // The JSON is exact: the newline comes back as it is; only the byte that is not UTF-8 cannot.
    const std::vector<std::string> exactPlaces{"/", "/media/user/My Disk", "/mnt/new\nline", "/mnt/caf" + Replacement};
    const auto drives = nlohmann::json::parse(JsonText(rows)).at("drives");
    ASSERT_EQ(drives.size(), exactPlaces.size());
    for (std::size_t i = 0; i < exactPlaces.size(); ++i)
        EXPECT_EQ(drives[i].at("mountPoint"), exactPlaces[i]) << i;
}

TEST(ReportMountPoint, FileSystemsBeyondZAreNamedAsLeftOut)
{
    const std::string mountInfo = ::testing::TempDir() + "report-left-out-" + std::to_string(getpid()) + ".mountinfo";
    {
        // The inner block closes the stream, flushing the table before the services read it.
        std::ofstream table(mountInfo, std::ios::binary);
        table << "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n";
        // Each RAM disk gets its own device number, 0:100 to 0:124, so none looks like a second
        // mount of another.
        for (int i = 0; i < 25; ++i)
            table << 100 + i << " 1 0:" << 100 + i << " / /mnt/ram" << i << " rw - tmpfs tmpfs rw\n";
        table << "200 1 0:200 / /mnt/last\\012one rw - tmpfs tmpfs rw\n";
    }
    drives::LinuxDriveOptions options;
    options.MountInfo = mountInfo;
    options.Probe = std::make_shared<SilentProbe>();
    drives::UseDriveServices(std::make_unique<drives::LinuxDriveServices>(options));
    const std::vector<DriveRow> rows = CollectDriveRows();
    const std::vector<std::string> leftOut = drives::GetFileSystemsLeftOut();
    drives::UseDriveServices(nullptr);
    std::remove(mountInfo.c_str());

    // The table has 27 mounts for the 24 letters C to Z: the disk takes C, ram0 to ram22 take D to
    // Z, and three are left over.
    ASSERT_EQ(rows.size(), 24u);
    EXPECT_EQ(rows.back().MountPoint, "/mnt/ram22");
    EXPECT_EQ(leftOut, (std::vector<std::string>{"/mnt/ram23", "/mnt/ram24", "/mnt/last\none"}));
    // The list keeps the real newline; only the message replaces it, so each place stays on one
    // line.
    EXPECT_EQ(LeftOutText("driveusage-report", leftOut), "driveusage-report: 3 file systems have no drive letter (more "
                                                         "are mounted than there are letters, and disks and network "
                                                         "shares take theirs before RAM disks) "
                                                         "and are left out:\n  /mnt/ram23\n  /mnt/ram24\n  /mnt/last" +
                                                             Replacement + "one\n");
}

} // namespace
