#include "LinuxDriveServices.h"

#include "LinuxVolumeProbe.h"

#include "platform/drives/DebugLog.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <unistd.h>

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
        DebugLog([&] { return "probe of " + mount.Target + " failed: " + CurrentExceptionText(); });
        return std::nullopt;
    }
}

// The same probe on a worker of the bounded wait, which it may outlive: it keeps its own share of
// the probe and its own copy of the mount.
BoundedProbe::Question<VolumeFacts> ProbeOnAWorker(std::shared_ptr<VolumeProbe> probe, const MountEntry& mount, int key,
                                                   std::optional<MountIdentity> expected, ProbeDepth depth)
{
    return {key,
            [probe = std::move(probe), mount, expected = std::move(expected), depth] {
                return probe->Probe(mount, expected, depth);
            },
            mount.Target};
}

// FAT and FAT32 by the volume's own boot sector, else by the version udev or libblkid found, and
// only where neither is known by the cluster count statvfs gives, which a FUSE driver may count
// in units of its own.
std::string FileSystemNameOf(std::string_view type, const VolumeFacts& facts)
{
    if (type == "vfat" && facts.Boot)
        return facts.Boot->FileSystem;
    if (type == "vfat" && facts.MediumVersion.starts_with("FAT"))
        return facts.MediumVersion == "FAT32" ? "FAT32" : "FAT";
    return FileSystemNameFor(type, facts.Space.Blocks);
}

// For DRIVEUSAGE_DEBUG: writes a line for each mount that is no drive by the table alone, and
// returns the others, which the scan goes on to judge.
std::vector<std::pair<int, std::string>> LogMountsThatAreNoDrives(const std::vector<MountEntry>& mounts)
{
    std::vector<std::pair<int, std::string>> candidates;
    for (const MountEntry& mount : mounts) {
        if (IsDriveMount(mount)) {
            candidates.emplace_back(mount.Id, mount.Target);
            continue;
        }
        DebugLog([&] {
            return "left out " + mount.Target + " (" + mount.FileSystemType + "): " +
                   (IsPlumbingMount(mount) ? "a container engine's, snapd's or the kubelet's own mount"
                                           : "no drive by its place or file-system type");
        });
    }
    return candidates;
}

// For DRIVEUSAGE_DEBUG: writes why each of the candidates found no letter.
void LogCandidatesLeftOut(const std::vector<std::pair<int, std::string>>& candidates,
                          const std::vector<MountEntry>& standing, const std::vector<LinuxDrive>& drives,
                          const std::vector<MountEntry>& leftOut)
{
    std::unordered_set<int> standingIds, driveIds, noLetterIds;
    for (const MountEntry& mount : standing)
        standingIds.insert(mount.Id);
    for (const LinuxDrive& drive : drives)
        driveIds.insert(drive.Mount.Id);
    for (const MountEntry& mount : leftOut)
        noLetterIds.insert(mount.Id);
    for (const auto& [id, target] : candidates) {
        if (driveIds.contains(id))
            continue;
        const char* why = !standingIds.contains(id) ? "another mount stands for its file system, or one on top hides it"
                          : noLetterIds.contains(id) ? "no drive letter left"
                                                     : "empty (no blocks) or not readable";
        // clang 14 cannot capture a structured binding in a lambda.
        const std::string& mountPoint = target;
        DebugLog([&] { return "left out " + mountPoint + ": " + why; });
    }
}

} // namespace

// The mount table's file, kept open from the scan that read it (a mounttable::MountTableWatch):
// asked after an answer by path, its mark proves the path led to a mount the scan saw.
class LinuxDriveServices::TableMark {
public:
    explicit TableMark(const std::filesystem::path& file) : watch_(file.c_str()) {}

    // The table as it is now, read through the marked descriptor; empty where it cannot be read.
    // sizeHint, the size of the table at the last reading, spares the copies of a growing text: a
    // table of thousands of mounts is hundreds of kilobytes.
    std::string Read(std::size_t sizeHint)
    {
        std::string text;
        const int fd = watch_.Descriptor();
        if (fd < 0)
            return text;
        std::size_t length = 0;
        text.resize(std::max<std::size_t>(sizeHint + sizeHint / 4, 16384));
        for (;;) {
            if (text.size() - length < 4096)
                text.resize(text.size() * 2);
            const ssize_t count = ::read(fd, text.data() + length, text.size() - length);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                break;
            length += static_cast<std::size_t>(count);
        }
        text.resize(length);
        return text;
    }

    bool Changed() { return watch_.Changed(); }
    bool ChangeSeen() const { return watch_.ChangeSeen(); }

private:
    mounttable::MountTableWatch watch_;
};

LinuxDriveServices::LinuxDriveServices() : LinuxDriveServices(LinuxDriveOptions{}) {}

LinuxDriveServices::LinuxDriveServices(LinuxDriveOptions options) : options_(std::move(options))
{
    if (!options_.Probe)
        options_.Probe = std::make_shared<LinuxVolumeProbe>();
    probe_ = std::make_unique<BoundedProbe>(options_.Wait, options_.Clock);
}

LinuxDriveServices::~LinuxDriveServices() = default;

int LinuxDriveServices::ProbeKeyOf(const MountEntry& mount)
{
    const auto [place, fresh] = probeKeys_.try_emplace(FileSystemKeyOf(mount), nextProbeKey_);
    if (fresh)
        nextProbeKey_ = nextProbeKey_ == std::numeric_limits<int>::max() ? 1 : nextProbeKey_ + 1;
    return place->second;
}

void LinuxDriveServices::Scan()
{
    // Opened before it is read, so that no change after the reading escapes the mark.
    tableMark_ = std::make_unique<TableMark>(options_.MountInfo);
    const std::string table = tableMark_->Read(tableSize_);
    tableSize_ = table.size();
    std::vector<MountEntry> mounts = ParseMountInfo(table);
    std::vector<std::pair<int, std::string>> candidates; // for the debug lines only
    if (DebugLogSink())
        candidates = LogMountsThatAreNoDrives(mounts);
    // A mount that went takes its identity along; a new mount with its ID is someone else.
    std::unordered_set<int> mounted;
    mounted.reserve(mounts.size());
    for (const MountEntry& mount : mounts)
        mounted.insert(mount.Id);
    std::erase_if(identities_, [&](const auto& identity) { return !mounted.contains(identity.first); });

    // One mount stands for each file system that may become a drive, and only that one is asked:
    // the answer depends on the file system alone, so its bind mounts would only repeat it, and a
    // file system that hangs holds one worker, whatever number of places it is mounted at. Mounts
    // that may hang are asked the checked probe all at the same time, so that several lost servers
    // cost one wait; it tells the empty ones and records who each mount is, for the later check
    // that it is still the same. Local disks and RAM disks answer at once, and are asked only
    // whether they are empty, by path, and only while letters are left to give: on a host of
    // thousands of them most find no letter and are asked nothing.
    const std::vector<MountEntry> standing = StandingMounts(std::move(mounts));
    std::unordered_map<int, DeviceFacts> devices;
    devices.reserve(standing.size());
    std::unordered_set<int> empty;
    std::vector<MountEntry> mayHang;
    std::vector<std::pair<int, std::optional<VolumeFacts>>> answers;
    for (const MountEntry& mount : standing) {
        const DeviceFacts& device = devices[mount.Id] = options_.Probe->Device(mount);
        if (ProbeRoadFor(mount, device) != ProbeRoad::OnTheSpot)
            mayHang.push_back(mount);
    }
    // Keys of the file systems that are gone go with them; the others keep theirs, so that a worker
    // still stuck with a file system keeps it busy whichever of its mounts stands for it now.
    std::unordered_set<FileSystemKey, FileSystemKeyHash> present;
    present.reserve(standing.size());
    for (const MountEntry& mount : standing)
        present.insert(FileSystemKeyOf(mount));
    std::erase_if(probeKeys_, [&](const auto& key) { return !present.contains(key.first); });
    if (!mayHang.empty()) {
        std::vector<BoundedProbe::Question<VolumeFacts>> questions;
        questions.reserve(mayHang.size());
        for (const MountEntry& mount : mayHang)
            questions.push_back(
                ProbeOnAWorker(options_.Probe, mount, ProbeKeyOf(mount), std::nullopt, ProbeDepth::Space));
        auto late = probe_->RunAll(std::move(questions));
        for (std::size_t i = 0; i < mayHang.size(); ++i)
            answers.emplace_back(mayHang[i].Id, std::move(late[i]));
    }
    for (const auto& [id, answer] : answers) {
        if (!answer)
            continue;
        identities_.insert_or_assign(id, answer->Identity);
        if (answer->Space.Blocks == 0)
            empty.insert(id);
    }
    const auto isEmpty = [&](const MountEntry& mount) {
        if (ProbeRoadFor(mount, devices[mount.Id]) != ProbeRoad::OnTheSpot)
            return empty.contains(mount.Id);
        return IsEmptyByPath(mount);
    };
    std::vector<MountEntry> leftOut;
    std::vector<LinuxDrive> drives =
        SelectLetters(standing, isEmpty, drives_ ? *drives_ : std::vector<LinuxDrive>{}, &leftOut,
                      [&](const MountEntry& mount) { return DriveTypeFor(mount, devices[mount.Id]); });
    if (DebugLogSink())
        LogCandidatesLeftOut(candidates, standing, drives, leftOut);
    // Whether those without a letter that answer at once are empty is asked when someone wants
    // the list; those that may hang were asked above.
    leftOut_.reset();
    unjudgedLeftOut_.clear();
    for (MountEntry& mount : leftOut) {
        const bool onTheSpot = ProbeRoadFor(mount, devices[mount.Id]) == ProbeRoad::OnTheSpot;
        if (onTheSpot || !empty.contains(mount.Id))
            unjudgedLeftOut_.emplace_back(std::move(mount), onTheSpot);
    }
    for (LinuxDrive& drive : drives) {
        drive.Device = devices[drive.Mount.Id];
        drive.Type = DriveTypeFor(drive.Mount, drive.Device);
        drive.Road = ProbeRoadFor(drive.Mount, drive.Device);
        drive.ProbeKey = ProbeKeyOf(drive.Mount);
        // A drive that answers at once is asked who it is only now that it has a letter.
        if (drive.Road == ProbeRoad::OnTheSpot) {
            if (auto answer = ProbeOnTheSpot(*options_.Probe, drive.Mount, std::nullopt, ProbeDepth::Space))
                identities_.insert_or_assign(drive.Mount.Id, answer->Identity);
        }
    }
    drives_ = std::move(drives);
    driveOfLetter_.fill(-1);
    for (std::size_t i = 0; i < drives_->size(); ++i)
        driveOfLetter_[static_cast<std::size_t>((*drives_)[i].Letter - 'A')] = static_cast<int>(i);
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
        letters.reserve(drives.size());
        for (const LinuxDrive& drive : drives)
            letters.emplace_back(drive.Letter, drive.Mount.Id, FileSystemKeyOf(drive.Mount));
        return letters;
    };
    const auto before = shown(*drives_);
    Scan();
    if (report_)
        report_->Taken.reset();
    round_.fill(std::nullopt);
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
    const int drive = driveOfLetter_[static_cast<std::size_t>(index)];
    return drive < 0 ? nullptr : &drives[static_cast<std::size_t>(drive)];
}

BoundedProbe::Counts LinuxDriveServices::ProbeWorkers() const
{
    return probe_->WorkerCounts();
}

std::optional<VolumeFacts> LinuxDriveServices::Ask(const LinuxDrive& drive, ProbeDepth depth)
{
    const auto identity = identities_.find(drive.Mount.Id);
    const auto expected = identity == identities_.end() ? std::nullopt : std::optional(identity->second);
    auto facts = drive.Road == ProbeRoad::OnTheSpot
                     ? ProbeOnTheSpot(*options_.Probe, drive.Mount, expected, depth)
                     : probe_->Run(ProbeOnAWorker(options_.Probe, drive.Mount, drive.ProbeKey, expected, depth));
    if (!facts)
        DebugLog([&] { return std::string{drive.Letter} + ": (" + drive.Mount.Target + ") cannot be read"; });
    return facts;
}

// A drive's report asks its volume and both space figures, each its own kernel question; inside
// the report one answer serves them all, so a figure is never older than the report it appears
// in, or than the round that report belongs to. A question outside a report is a report of its own.
std::optional<VolumeFacts> LinuxDriveServices::Answer(const LinuxDrive& drive)
{
    const int letter = drive.Letter - 'A';
    OpenReport* const report = report_ && report_->Letter == letter ? &*report_ : nullptr;
    if (report && report->Taken && report->Taken->MountId == drive.Mount.Id)
        return report->Taken->Facts;
    std::optional<Look> look = std::exchange(round_[static_cast<std::size_t>(letter)], std::nullopt);
    if (!look) {
        if (auto facts = Ask(drive, ProbeDepth::Volume))
            look = Look{drive.Mount.Id, std::move(*facts)};
    }
    if (!look)
        return std::nullopt;
    if (report)
        report->Taken = look;
    return std::move(look->Facts);
}

void LinuxDriveServices::BeginRound()
{
    round_.fill(std::nullopt);
    const std::vector<LinuxDrive>& drives = Drives();
    // Until the next scan every look would be thrown away.
    if (tableMark_->ChangeSeen())
        return;
    for (const LinuxDrive& drive : drives) {
        const auto identity = identities_.find(drive.Mount.Id);
        if (drive.Road != ProbeRoad::OnTheSpot || identity == identities_.end())
            continue;
        std::optional<VolumeFacts> facts;
        try {
            facts = options_.Probe->ProbeByPath(drive.Mount, identity->second, ProbeDepth::Volume);
        } catch (...) {
            DebugLog([&] { return "look by path at " + drive.Mount.Target + " failed: " + CurrentExceptionText(); });
        }
        if (facts)
            round_[static_cast<std::size_t>(drive.Letter - 'A')] = Look{drive.Mount.Id, std::move(*facts)};
    }
    // Looked at after them all: a table unchanged since the scan proves that each path led to the
    // mount the scan saw, whose file system the look then compared.
    if (tableMark_->Changed())
        round_.fill(std::nullopt);
}

void LinuxDriveServices::EndRound()
{
    round_.fill(std::nullopt);
}

void LinuxDriveServices::BeginReport(std::string_view rootPathName)
{
    report_ = OpenReport{DriveIndexOfRootPath(rootPathName), std::nullopt};
}

void LinuxDriveServices::EndReport()
{
    report_.reset();
}

std::uint32_t LinuxDriveServices::LogicalDrives()
{
    std::uint32_t mask = 0;
    for (const LinuxDrive& drive : Drives())
        mask |= 1u << (drive.Letter - 'A');
    return mask;
}

std::uint32_t LinuxDriveServices::DriveType(std::string_view rootPathName)
{
    const LinuxDrive* drive = DriveAt(rootPathName);
    return drive ? drive->Type : DRIVE_NO_ROOT_DIR;
}

std::optional<DriveVolume> LinuxDriveServices::Volume(std::string_view rootPathName)
{
    const LinuxDrive* drive = DriveAt(rootPathName);
    if (!drive)
        return std::nullopt;
    const auto facts = Answer(*drive);
    if (!facts)
        return std::nullopt;
    // A FUSE driver's device is named by what is on it, as the kernel's driver would name it.
    const std::string_view type =
        facts->MediumType.empty() ? std::string_view(drive->Mount.FileSystemType) : std::string_view(facts->MediumType);
    return DriveVolume{
        .Label = facts->Label,
        .Serial = facts->Serial,
        .MaxComponentLength = MaxComponentLengthFor(type, facts->Space.NameMax),
        .Flags = facts->Space.ReadOnly ? FILE_READ_ONLY_VOLUME : 0,
        .FileSystem = FileSystemNameOf(type, *facts),
    };
}

std::optional<DiskGeometry> LinuxDriveServices::DiskAnswer(std::string_view rootPathName)
{
    const LinuxDrive* drive = DriveAt(rootPathName);
    if (!drive)
        return std::nullopt;
    const auto facts = Answer(*drive);
    if (!facts)
        return std::nullopt;
    return GeometryFor(facts->Space, drive->Device.LogicalBlockSize, facts->Boot);
}

std::optional<DriveGeometry> LinuxDriveServices::Geometry(std::string_view rootPathName)
{
    return DiskAnswer(rootPathName);
}

std::optional<DriveSpace> LinuxDriveServices::Space(std::string_view rootPathName)
{
    return DiskAnswer(rootPathName);
}

bool LinuxDriveServices::IsEmptyByPath(const MountEntry& mount)
{
    std::optional<SpaceFacts> space;
    try {
        space = options_.Probe->SpaceByPath(mount);
    } catch (...) {
        DebugLog([&] { return "look at the space of " + mount.Target + " failed: " + CurrentExceptionText(); });
    }
    // One that cannot be read now is not known to be empty.
    return space && space->Blocks == 0;
}

std::vector<std::string> LinuxDriveServices::GetFileSystemsLeftOut()
{
    Drives();
    if (!leftOut_) {
        leftOut_.emplace();
        for (const auto& [mount, askFirst] : unjudgedLeftOut_) {
            if (!askFirst || !IsEmptyByPath(mount))
                leftOut_->push_back(mount.Target);
        }
        unjudgedLeftOut_.clear();
    }
    return *leftOut_;
}

std::string LinuxDriveServices::GetDriveMountPoint(std::string_view rootPathName)
{
    const LinuxDrive* drive = DriveAt(rootPathName);
    // Exact: a mount point may hold any byte but NUL, and a program reading the report needs them
    // all. Whoever shows it to a person makes it printable.
    return drive ? drive->Mount.Target : std::string();
}

} // namespace drives
