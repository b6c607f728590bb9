#pragma once

#include "platform/drives/BoundedProbe.h"
#include "platform/drives/DriveServices.h"
#include "platform/drives/ProbeClock.h"
#include "platform/drives/linux/MountRules.h"
#include "platform/drives/linux/VolumeProbe.h"
#include "platform/linux/MountTable.h"

#include <array>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace drives {

// Where the host provider looks; the defaults are the running system's.
struct LinuxDriveOptions {
    std::filesystem::path MountInfo = mounttable::MountTablePath;
    std::shared_ptr<VolumeProbe> Probe;   // null: the kernel itself
    std::chrono::milliseconds Wait{2000}; // how long a query waits for a mount that may hang
    std::shared_ptr<ProbeClock> Clock;    // null: the steady clock
};

// The drive services over the host's mounted file systems: "/" is C:, the other mounts that hold
// data follow from D: in mount order, disks and shares chosen before RAM disks where letters run
// short. The letter table is taken at the first call and kept until Rescan, which keeps the
// letters of the file systems that stay. Each file system is asked through the one mount that
// stands for it, and one that may hang holds at most one worker.
class LinuxDriveServices final : public DriveServices {
public:
    LinuxDriveServices();
    explicit LinuxDriveServices(LinuxDriveOptions options);
    ~LinuxDriveServices() override;

    LinuxDriveServices(const LinuxDriveServices&) = delete;
    LinuxDriveServices& operator=(const LinuxDriveServices&) = delete;

    // The drives with their letters, in letter order; scans the mounts on first use.
    const std::vector<LinuxDrive>& Drives();

    bool Rescan() override;

    // The threads that wait on mounts that may hang; none until such a mount is asked.
    BoundedProbe::Counts ProbeWorkers() const;

    // The mount point that stands for the drive's file system, as the scan chose it.
    std::string GetDriveMountPoint(std::string_view rootPathName) override;
    std::vector<std::string> GetFileSystemsLeftOut() override;

    // A round looks at every drive that answers at once by its mount point's path alone, where its
    // file system allows, and keeps those answers only if the mount table has not changed since
    // the scan, checked once after them all: then each path led to the mount the scan saw. Any
    // other drive, or one reported again, takes the checked probe of its own.
    void BeginRound() override;
    void EndRound() override;

    // A report's questions are all answered from one answer of the kernel, or from the round's
    // look at the drive, which the report then takes for its own.
    void BeginReport(std::string_view rootPathName) override;
    void EndReport() override;

protected:
    std::uint32_t LogicalDrives() override;
    std::uint32_t DriveType(std::string_view rootPathName) override;
    std::optional<DriveVolume> Volume(std::string_view rootPathName) override;
    std::optional<DriveGeometry> Geometry(std::string_view rootPathName) override;
    std::optional<DriveSpace> Space(std::string_view rootPathName) override;

private:
    class TableMark;

    void Scan();
    // The key of a file system's probes on a worker, the same for as long as it stays mounted.
    int ProbeKeyOf(const MountEntry& mount);
    // Whether a file system that answers at once is empty, by one question to its path.
    bool IsEmptyByPath(const MountEntry& mount);
    const LinuxDrive* DriveAt(std::string_view rootPathName);
    // What the kernel answered of one file system, at one look.
    struct Look {
        int MountId = 0;
        VolumeFacts Facts;
    };
    // The report in progress: its drive's letter index, and the look that serves its questions
    // once one has been taken.
    struct OpenReport {
        int Letter = -1;
        std::optional<Look> Taken;
    };

    std::optional<VolumeFacts> Ask(const LinuxDrive& drive, ProbeDepth depth);
    std::optional<VolumeFacts> Answer(const LinuxDrive& drive);
    // Both free-space questions are answered from one statfs, as a geometry and a byte count.
    std::optional<DiskGeometry> DiskAnswer(std::string_view rootPathName);

    LinuxDriveOptions options_;
    std::unique_ptr<BoundedProbe> probe_;
    std::optional<std::vector<LinuxDrive>> drives_;
    // Mount points of the file systems that found no letter, once asked for; until then the mounts
    // themselves, each with whether it must still be asked if it is empty.
    std::optional<std::vector<std::string>> leftOut_;
    std::vector<std::pair<MountEntry, bool>> unjudgedLeftOut_;
    std::map<int, MountIdentity> identities_; // by mount ID, as the last scan saw them
    std::unordered_map<FileSystemKey, int, FileSystemKeyHash> probeKeys_;
    int nextProbeKey_ = 1;
    std::optional<OpenReport> report_;
    std::unique_ptr<TableMark> tableMark_;        // the table as the last scan read it
    std::size_t tableSize_ = 0;                   // its length in bytes
    std::array<std::optional<Look>, 26> round_{}; // by letter, the looks of the round in progress
    std::array<int, 26> driveOfLetter_{};         // index into drives_, -1 for none
};

} // namespace drives
