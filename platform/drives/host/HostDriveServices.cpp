/*
 * Answers Windows-style drive queries from the host's mounted file systems. The first query that
 * needs the drives scans the mount table, probes the candidates and fixes the letters; later ones
 * look the letter up in that result. Volume and space queries then probe the mount again for a
 * bounded time, passing the identity the scan recorded. A volume query leaves its answer in
 * recent_ for the space queries that follow. The cached members are changed without a lock, so
 * calls on one object must not overlap.
 */
#include "HostDriveServices.h"

#include "BoundedProbe.h"
#include "HostVolumeProbe.h"

#include "platform/text/Utf8.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

namespace drives {

namespace {

// Not a flag the report reads; answered for the sake of a faithful interface.
constexpr std::uint32_t FILE_READ_ONLY_VOLUME = 0x00080000;

// Reads to the end of the stream instead of asking for a size, since files under /proc report a
// size of zero. A file that cannot be opened gives empty text, not an error.
std::string ReadText(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

} // namespace

HostDriveServices::HostDriveServices() : HostDriveServices(HostDriveOptions{}) {}

HostDriveServices::HostDriveServices(HostDriveOptions options) : options_(std::move(options))
{
    // Must come before the BoundedProbe is made, which takes its own share of this pointer and
    // calls through it.
    if (!options_.Probe)
        options_.Probe = std::make_shared<HostVolumeProbe>();
    probe_ = std::make_unique<BoundedProbe>(options_.Probe, options_.Wait);
}

// Defined here because the header only declares BoundedProbe, and unique_ptr needs the complete
// type to delete it.
HostDriveServices::~HostDriveServices() = default;

void HostDriveServices::Scan()
{
    const std::vector<MountEntry> mounts = ParseMountInfo(ReadText(options_.MountInfo));

    // Every mount that may become a drive is asked once here, all at the same time: the answers
    // tell empty file systems apart and record who each mount is, for the later check that it
    // is still the same mount.
    std::vector<MountEntry> candidates;
    std::copy_if(mounts.begin(), mounts.end(), std::back_inserter(candidates), IsDriveMount);
    // The answers come back in the order of the candidates, so one index pairs them below.
    const auto answers = probe_->RunAll(candidates, ProbeDepth::Space);
    std::set<int> empty;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        // A mount that gave no answer is not counted as empty and gets no identity; later queries
        // ask it without an expected one.
        if (!answers[i])
            continue;
        identities_.insert_or_assign(candidates[i].Id, answers[i]->Identity);
        if (answers[i]->Space.Blocks == 0)
            empty.insert(candidates[i].Id);
    }
    std::vector<HostDrive> drives =
        SelectDrives(mounts, [&](const MountEntry& mount) { return empty.contains(mount.Id); });
    for (HostDrive& drive : drives) {
        // The device comes first because the drive type is worked out from it.
        drive.Device = probe_->Probe().Device(drive.Mount);
        drive.Type = DriveTypeFor(drive.Mount, drive.Device);
    }
    // Stored last: if anything above throws, drives_ stays unset and the next call scans again.
    drives_ = std::move(drives);
}

const std::vector<HostDrive>& HostDriveServices::Drives()
{
    // Tests whether a scan was stored, not whether it found drives, so an empty result is kept
    // too.
    if (!drives_)
        Scan();
    return *drives_;
}

const HostDrive* HostDriveServices::DriveAt(std::string_view rootPathName)
{
    const int index = DriveIndexOfRootPath(rootPathName);
    if (index < 0)
        return nullptr;
    const auto& drives = Drives();
    const auto found = std::find_if(drives.begin(), drives.end(),
                                    [&](const HostDrive& drive) { return drive.Letter == 'A' + index; });
    // The list does not change after the scan, so the pointer stays valid as long as this object.
    return found == drives.end() ? nullptr : &*found;
}

std::optional<VolumeFacts> HostDriveServices::Ask(const HostDrive& drive, ProbeDepth depth)
{
    const auto identity = identities_.find(drive.Mount.Id);
    return probe_->Run(drive.Mount,
                       identity == identities_.end() ? std::nullopt : std::optional(identity->second), depth);
}

// A drive's report asks its volume and then both space figures in a row, each its own kernel
// question; one answer serves all three. Each space query takes it once, and only right after the
// volume query, so the next report of the drive asks the kernel again.
std::optional<VolumeFacts> HostDriveServices::AskSpace(const HostDrive& drive, bool RecentAnswer::*served)
{
    // With the default 50 ms, a space query 20 ms after the volume answer reuses it. A second
    // query of the same kind at 30 ms, or a first one at 60 ms, asks again. The member pointer
    // selects the flag, so the two kinds of space query do not use up each other's turn.
    if (recent_ && recent_->MountId == drive.Mount.Id && !((*recent_).*served) &&
        std::chrono::steady_clock::now() - recent_->Taken < options_.ShareAnswerFor) {
        (*recent_).*served = true;
        return recent_->Facts;
    }
    return Ask(drive, ProbeDepth::Space);
}

std::uint32_t HostDriveServices::GetLogicalDrives()
{
    std::uint32_t mask = 0;
    for (const HostDrive& drive : Drives())
        mask |= 1u << (drive.Letter - 'A');
    return mask;
}

bool HostDriveServices::GetVolumeInformationA(std::string_view rootPathName, std::span<char> volumeNameBuffer,
                                              std::uint32_t& volumeSerialNumber,
                                              std::uint32_t& maximumComponentLength,
                                              std::uint32_t& fileSystemFlags, std::span<char> fileSystemNameBuffer)
{
    const HostDrive* drive = DriveAt(rootPathName);
    if (!drive)
        return false;
    // Dropped before asking, so that a failed volume query cannot leave an older answer for the
    // space queries.
    recent_.reset();
    const auto facts = Ask(*drive, ProbeDepth::Volume);
    if (!facts)
        return false;
    // The time is taken after the probe returns, so a slow probe does not eat into the sharing
    // window.
    recent_ = RecentAnswer{drive->Mount.Id, *facts, std::chrono::steady_clock::now()};
    const std::string_view type = drive->Mount.FileSystemType;
    CopyToBuffer(facts->Label, volumeNameBuffer);
    volumeSerialNumber = facts->Serial;
    maximumComponentLength = MaxComponentLengthFor(type, facts->Space.NameMax);
    fileSystemFlags = facts->Space.ReadOnly ? FILE_READ_ONLY_VOLUME : 0;
    CopyToBuffer(FileSystemNameFor(type, facts->Space.Blocks), fileSystemNameBuffer);
    return true;
}

std::uint32_t HostDriveServices::GetDriveTypeA(std::string_view rootPathName)
{
    const HostDrive* drive = DriveAt(rootPathName);
    // The type was fixed by the scan, so once that is done this answers without probing, even for
    // a mount that hangs.
    return drive ? drive->Type : DRIVE_NO_ROOT_DIR;
}

bool HostDriveServices::GetDiskFreeSpaceA(std::string_view rootPathName, std::uint32_t& sectorsPerCluster,
                                          std::uint32_t& bytesPerSector, std::uint32_t& numberOfFreeClusters,
                                          std::uint32_t& totalNumberOfClusters)
{
    const HostDrive* drive = DriveAt(rootPathName);
    if (!drive)
        return false;
    const auto facts = AskSpace(*drive, &RecentAnswer::ServedFreeSpace);
    if (!facts)
        return false;
    // Combines the fresh space figures with the block size recorded at the scan. Outputs are
    // written only from here on, so a failed call leaves them untouched.
    const DiskGeometry geometry = GeometryFor(facts->Space, drive->Device.LogicalBlockSize);
    sectorsPerCluster = geometry.SectorsPerCluster;
    bytesPerSector = geometry.BytesPerSector;
    numberOfFreeClusters = geometry.FreeClusters;
    totalNumberOfClusters = geometry.TotalClusters;
    return true;
}

bool HostDriveServices::GetDiskFreeSpaceExA(std::string_view rootPathName, std::uint64_t& freeBytesAvailableToCaller,
                                            std::uint64_t& totalNumberOfBytes, std::uint64_t& totalNumberOfFreeBytes)
{
    const HostDrive* drive = DriveAt(rootPathName);
    if (!drive)
        return false;
    const auto facts = AskSpace(*drive, &RecentAnswer::ServedFreeSpaceEx);
    if (!facts)
        return false;
    // The same conversion as in GetDiskFreeSpaceA, so byte and cluster figures taken from one
    // shared answer describe the same moment.
    const DiskGeometry geometry = GeometryFor(facts->Space, drive->Device.LogicalBlockSize);
    freeBytesAvailableToCaller = geometry.FreeBytesAvailable;
    totalNumberOfBytes = geometry.TotalBytes;
    totalNumberOfFreeBytes = geometry.TotalFreeBytes;
    return true;
}

std::string HostDriveServices::GetDriveMountPoint(std::string_view rootPathName)
{
    const HostDrive* drive = DriveAt(rootPathName);
    // A mount point may hold any byte but "/" and NUL; a newline in it would break a line.
    return drive ? utf8::PrintableText(drive->Mount.Target) : std::string();
}

} // namespace drives
