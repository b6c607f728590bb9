#include "WindowsDriveServices.h"

#include "Kernel32.h"

#include "platform/drives/BoundedProbe.h"

#include <map>
#include <mutex>

namespace drives {

// What one question to a drive brought back; a member left empty failed or was not asked.
struct DriveAnswer {
    std::optional<WindowsVolume> Volume;
    std::optional<WindowsGeometry> Geometry;
    std::optional<WindowsSpace> Space;
};

// Carries the questions about a network drive to the bounded probe's workers. The bounded probe
// hands back the facts of a Linux mount, which a Windows drive's answers do not fit, so this probe
// keeps them by drive for the caller and reports only whether they came. The bounded probe runs at
// most one probe per drive at a time, so a drive's slot has one writer, and the caller reads it
// only after its own probe has answered.
class NetworkDriveProbe final : public VolumeProbe {
public:
    explicit NetworkDriveProbe(std::shared_ptr<WindowsKernel> kernel) : kernel_(std::move(kernel)) {}

    DeviceFacts Device(const MountEntry&) override { return {}; }

    std::optional<VolumeFacts> Probe(const MountEntry& mount, const std::optional<MountIdentity>&,
                                     ProbeDepth depth) override
    {
        DriveAnswer answer;
        if (depth == ProbeDepth::Volume) {
            answer.Volume = kernel_->Volume(mount.Target);
        } else {
            answer.Geometry = kernel_->Geometry(mount.Target);
            answer.Space = kernel_->Space(mount.Target);
        }
        const bool answered = answer.Volume || answer.Geometry || answer.Space;
        {
            std::lock_guard lock(mutex_);
            answers_.insert_or_assign(mount.Id, std::move(answer));
        }
        return answered ? std::optional(VolumeFacts{}) : std::nullopt;
    }

    DriveAnswer Take(int driveIndex)
    {
        std::lock_guard lock(mutex_);
        auto node = answers_.extract(driveIndex);
        return node ? std::move(node.mapped()) : DriveAnswer{};
    }

private:
    std::shared_ptr<WindowsKernel> kernel_;
    std::mutex mutex_;
    std::map<int, DriveAnswer> answers_; // by drive index
};

WindowsDriveServices::WindowsDriveServices() : WindowsDriveServices(WindowsDriveOptions{}) {}

WindowsDriveServices::WindowsDriveServices(WindowsDriveOptions options)
    : kernel_(options.Kernel ? std::move(options.Kernel) : std::make_shared<Kernel32>()),
      network_(std::make_shared<NetworkDriveProbe>(kernel_)),
      bounded_(std::make_unique<BoundedProbe>(network_, options.Wait))
{
}

WindowsDriveServices::~WindowsDriveServices() = default;

// Only drive roots are asked, as on Linux: the report never passes anything else, and a path of
// another form would need its own place in the bounded wait.
DriveAnswer WindowsDriveServices::Ask(std::string_view rootPathName, Question question)
{
    const int index = DriveIndexOfRootPath(rootPathName);
    if (index < 0)
        return {};
    if (kernel_->DriveType(rootPathName) == DRIVE_REMOTE) {
        MountEntry drive;
        drive.Id = index;
        drive.Target = std::string(rootPathName);
        // The probe has two depths: the volume, or both free-space questions together.
        const ProbeDepth depth = question == Question::Volume ? ProbeDepth::Volume : ProbeDepth::Space;
        if (!bounded_->Run(drive, std::nullopt, depth))
            return {};
        return network_->Take(index);
    }
    DriveAnswer answer;
    switch (question) {
    case Question::Volume:
        answer.Volume = kernel_->Volume(rootPathName);
        break;
    case Question::Geometry:
        answer.Geometry = kernel_->Geometry(rootPathName);
        break;
    case Question::Space:
        answer.Space = kernel_->Space(rootPathName);
        break;
    }
    return answer;
}

std::uint32_t WindowsDriveServices::GetLogicalDrives()
{
    return kernel_->LogicalDrives();
}

bool WindowsDriveServices::GetVolumeInformationA(std::string_view rootPathName, std::span<char> volumeNameBuffer,
                                                 std::uint32_t& volumeSerialNumber,
                                                 std::uint32_t& maximumComponentLength,
                                                 std::uint32_t& fileSystemFlags, std::span<char> fileSystemNameBuffer)
{
    const auto volume = Ask(rootPathName, Question::Volume).Volume;
    if (!volume)
        return false;
    CopyToBuffer(volume->Label, volumeNameBuffer);
    volumeSerialNumber = volume->Serial;
    maximumComponentLength = volume->MaxComponentLength;
    fileSystemFlags = volume->Flags;
    CopyToBuffer(volume->FileSystem, fileSystemNameBuffer);
    return true;
}

std::uint32_t WindowsDriveServices::GetDriveTypeA(std::string_view rootPathName)
{
    if (DriveIndexOfRootPath(rootPathName) < 0)
        return DRIVE_NO_ROOT_DIR;
    return kernel_->DriveType(rootPathName);
}

bool WindowsDriveServices::GetDiskFreeSpaceA(std::string_view rootPathName, std::uint32_t& sectorsPerCluster,
                                             std::uint32_t& bytesPerSector, std::uint32_t& numberOfFreeClusters,
                                             std::uint32_t& totalNumberOfClusters)
{
    const auto geometry = Ask(rootPathName, Question::Geometry).Geometry;
    if (!geometry)
        return false;
    sectorsPerCluster = geometry->SectorsPerCluster;
    bytesPerSector = geometry->BytesPerSector;
    numberOfFreeClusters = geometry->FreeClusters;
    totalNumberOfClusters = geometry->TotalClusters;
    return true;
}

bool WindowsDriveServices::GetDiskFreeSpaceExA(std::string_view rootPathName,
                                               std::uint64_t& freeBytesAvailableToCaller,
                                               std::uint64_t& totalNumberOfBytes,
                                               std::uint64_t& totalNumberOfFreeBytes)
{
    const auto space = Ask(rootPathName, Question::Space).Space;
    if (!space)
        return false;
    freeBytesAvailableToCaller = space->FreeBytesAvailable;
    totalNumberOfBytes = space->TotalBytes;
    totalNumberOfFreeBytes = space->TotalFreeBytes;
    return true;
}

} // namespace drives
