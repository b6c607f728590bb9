#include "LinuxDriveServices.h"

#include "platform/drives/BoundedProbe.h"
#include "LinuxVolumeProbe.h"


#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

namespace drives {

namespace {

// Not a flag the report reads; answered for the sake of a faithful interface.
constexpr std::uint32_t FILE_READ_ONLY_VOLUME = 0x00080000;

// A probe that throws has not read the volume.
std::optional<VolumeFacts> ProbeOnTheSpot(VolumeProbe& probe, const MountEntry& mount,
                                          const std::optional<MountIdentity>& expected, ProbeDepth depth)
{
    try {
        return probe.Probe(mount, expected, depth);
    } catch (...) {
        return std::nullopt;
    }
}

std::string ReadText(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

} // namespace

LinuxDriveServices::LinuxDriveServices() : LinuxDriveServices(LinuxDriveOptions{}) {}

LinuxDriveServices::LinuxDriveServices(LinuxDriveOptions options) : options_(std::move(options))
{
    if (!options_.Probe)
        options_.Probe = std::make_shared<LinuxVolumeProbe>();
    probe_ = std::make_unique<BoundedProbe>(options_.Probe, options_.Wait, options_.Clock);
}

LinuxDriveServices::~LinuxDriveServices() = default;

void LinuxDriveServices::Scan()
{
    const std::vector<MountEntry> mounts = ParseMountInfo(ReadText(options_.MountInfo));

    // Every mount that may become a drive is asked once here: the answers tell empty file systems
    // apart and record who each mount is, for the later check that it is still the same mount.
    // Local disks and RAM disks answer at once; the others are asked all at the same time, so
    // that several lost servers cost one wait.
    std::vector<MountEntry> candidates;
    std::copy_if(mounts.begin(), mounts.end(), std::back_inserter(candidates), IsDriveMount);
    std::map<int, DeviceFacts> devices;
    std::vector<MountEntry> mayHang;
    std::vector<std::pair<int, std::optional<VolumeFacts>>> answers;
    for (const MountEntry& mount : candidates) {
        const DeviceFacts& device = devices[mount.Id] = options_.Probe->Device(mount);
        if (ProbeRoadFor(mount, device) == ProbeRoad::OnTheSpot)
            answers.emplace_back(mount.Id, ProbeOnTheSpot(*options_.Probe, mount, std::nullopt, ProbeDepth::Space));
        else
            mayHang.push_back(mount);
    }
    if (!mayHang.empty()) {
        auto late = probe_->RunAll(mayHang, ProbeDepth::Space);
        for (std::size_t i = 0; i < mayHang.size(); ++i)
            answers.emplace_back(mayHang[i].Id, std::move(late[i]));
    }
    // A mount that went takes its identity along; a new mount with its ID is someone else.
    std::erase_if(identities_, [&](const auto& identity) {
        return std::none_of(mounts.begin(), mounts.end(),
                            [&](const MountEntry& mount) { return mount.Id == identity.first; });
    });
    std::set<int> empty;
    for (const auto& [id, answer] : answers) {
        if (!answer)
            continue;
        identities_.insert_or_assign(id, answer->Identity);
        if (answer->Space.Blocks == 0)
            empty.insert(id);
    }
    std::vector<MountEntry> leftOut;
    std::vector<LinuxDrive> drives = SelectDrives(
        mounts, [&](const MountEntry& mount) { return empty.contains(mount.Id); },
        drives_ ? *drives_ : std::vector<LinuxDrive>{}, &leftOut);
    leftOut_.clear();
    for (const MountEntry& mount : leftOut)
        leftOut_.push_back(mount.Target);
    for (LinuxDrive& drive : drives) {
        drive.Device = devices[drive.Mount.Id];
        drive.Type = DriveTypeFor(drive.Mount, drive.Device);
        drive.Road = ProbeRoadFor(drive.Mount, drive.Device);
    }
    drives_ = std::move(drives);
}

bool LinuxDriveServices::Rescan()
{
    if (!drives_) {
        Scan();
        return true;
    }
    const auto shown = [](const std::vector<LinuxDrive>& drives) {
        // Mount IDs are used again once free: the device tells a new file system at an old ID.
        std::vector<std::tuple<char, int, FileSystemKey>> letters;
        for (const LinuxDrive& drive : drives)
            letters.emplace_back(drive.Letter, drive.Mount.Id, FileSystemKeyOf(drive.Mount));
        return letters;
    };
    const auto before = shown(*drives_);
    Scan();
    recent_.reset();
    return shown(*drives_) != before;
}

const std::vector<LinuxDrive>& LinuxDriveServices::Drives()
{
    if (!drives_)
        Scan();
    return *drives_;
}

const LinuxDrive* LinuxDriveServices::DriveAt(std::string_view rootPathName)
{
    const int index = DriveIndexOfRootPath(rootPathName);
    if (index < 0)
        return nullptr;
    const auto& drives = Drives();
    const auto found = std::find_if(drives.begin(), drives.end(),
                                    [&](const LinuxDrive& drive) { return drive.Letter == 'A' + index; });
    return found == drives.end() ? nullptr : &*found;
}

BoundedProbe::Counts LinuxDriveServices::ProbeWorkers() const
{
    return probe_->WorkerCounts();
}

std::optional<VolumeFacts> LinuxDriveServices::Ask(const LinuxDrive& drive, ProbeDepth depth)
{
    const auto identity = identities_.find(drive.Mount.Id);
    const auto expected = identity == identities_.end() ? std::nullopt : std::optional(identity->second);
    if (drive.Road == ProbeRoad::OnTheSpot)
        return ProbeOnTheSpot(*options_.Probe, drive.Mount, expected, depth);
    return probe_->Run(drive.Mount, expected, depth);
}

// A drive's report asks its volume and both space figures in a row, each its own kernel question;
// one answer serves all three, in whatever order they come. Each question takes it once, so a
// question asked again, or a question of another drive, asks the kernel anew: a figure is never
// older than the report it appears in.
std::optional<VolumeFacts> LinuxDriveServices::Answer(const LinuxDrive& drive, bool RecentAnswer::*question)
{
    if (recent_ && recent_->MountId == drive.Mount.Id && !((*recent_).*question)) {
        (*recent_).*question = true;
        return recent_->Facts;
    }
    recent_.reset();
    auto facts = Ask(drive, ProbeDepth::Volume);
    if (facts) {
        recent_ = RecentAnswer{drive.Mount.Id, *facts};
        (*recent_).*question = true;
    }
    return facts;
}

std::uint32_t LinuxDriveServices::GetLogicalDrives()
{
    std::uint32_t mask = 0;
    for (const LinuxDrive& drive : Drives())
        mask |= 1u << (drive.Letter - 'A');
    return mask;
}

bool LinuxDriveServices::GetVolumeInformationA(std::string_view rootPathName, std::span<char> volumeNameBuffer,
                                              std::uint32_t& volumeSerialNumber,
                                              std::uint32_t& maximumComponentLength,
                                              std::uint32_t& fileSystemFlags, std::span<char> fileSystemNameBuffer)
{
    const LinuxDrive* drive = DriveAt(rootPathName);
    if (!drive)
        return false;
    const auto facts = Answer(*drive, &RecentAnswer::ServedVolume);
    if (!facts)
        return false;
    const std::string_view type = drive->Mount.FileSystemType;
    CopyToBuffer(facts->Label, volumeNameBuffer);
    volumeSerialNumber = facts->Serial;
    maximumComponentLength = MaxComponentLengthFor(type, facts->Space.NameMax);
    fileSystemFlags = facts->Space.ReadOnly ? FILE_READ_ONLY_VOLUME : 0;
    CopyToBuffer(FileSystemNameFor(type, facts->Space.Blocks), fileSystemNameBuffer);
    return true;
}

std::uint32_t LinuxDriveServices::GetDriveTypeA(std::string_view rootPathName)
{
    const LinuxDrive* drive = DriveAt(rootPathName);
    return drive ? drive->Type : DRIVE_NO_ROOT_DIR;
}

bool LinuxDriveServices::GetDiskFreeSpaceA(std::string_view rootPathName, std::uint32_t& sectorsPerCluster,
                                          std::uint32_t& bytesPerSector, std::uint32_t& numberOfFreeClusters,
                                          std::uint32_t& totalNumberOfClusters)
{
    const LinuxDrive* drive = DriveAt(rootPathName);
    if (!drive)
        return false;
    const auto facts = Answer(*drive, &RecentAnswer::ServedFreeSpace);
    if (!facts)
        return false;
    const DiskGeometry geometry = GeometryFor(facts->Space, drive->Device.LogicalBlockSize);
    sectorsPerCluster = geometry.SectorsPerCluster;
    bytesPerSector = geometry.BytesPerSector;
    numberOfFreeClusters = geometry.FreeClusters;
    totalNumberOfClusters = geometry.TotalClusters;
    return true;
}

bool LinuxDriveServices::GetDiskFreeSpaceExA(std::string_view rootPathName, std::uint64_t& freeBytesAvailableToCaller,
                                            std::uint64_t& totalNumberOfBytes, std::uint64_t& totalNumberOfFreeBytes)
{
    const LinuxDrive* drive = DriveAt(rootPathName);
    if (!drive)
        return false;
    const auto facts = Answer(*drive, &RecentAnswer::ServedFreeSpaceEx);
    if (!facts)
        return false;
    const DiskGeometry geometry = GeometryFor(facts->Space, drive->Device.LogicalBlockSize);
    freeBytesAvailableToCaller = geometry.FreeBytesAvailable;
    totalNumberOfBytes = geometry.TotalBytes;
    totalNumberOfFreeBytes = geometry.TotalFreeBytes;
    return true;
}

std::vector<std::string> LinuxDriveServices::GetFileSystemsLeftOut()
{
    Drives();
    return leftOut_;
}

std::string LinuxDriveServices::GetDriveMountPoint(std::string_view rootPathName)
{
    const LinuxDrive* drive = DriveAt(rootPathName);
    // Exact: a mount point may hold any byte but NUL, and a program reading the report needs them
    // all. Whoever shows it to a person makes it printable.
    return drive ? drive->Mount.Target : std::string();
}

} // namespace drives
