#include "WindowsDriveServices.h"

#include "Kernel32.h"

#include "platform/drives/BoundedProbe.h"

#include <string>

namespace drives {

WindowsDriveServices::WindowsDriveServices() : WindowsDriveServices(WindowsDriveOptions{}) {}

WindowsDriveServices::WindowsDriveServices(WindowsDriveOptions options)
    : kernel_(options.Kernel ? std::move(options.Kernel) : std::make_shared<Kernel32>()),
      bounded_(std::make_unique<BoundedProbe>(options.Wait))
{
}

WindowsDriveServices::~WindowsDriveServices() = default;

// A local drive is asked on the spot. A network drive is asked on a worker, at most one question
// per drive at a time: the worker keeps its own share of the kernel and the root path, since a
// lost server can hold it past the wait and past this provider.
template <class Answer>
std::optional<Answer> WindowsDriveServices::Ask(std::string_view rootPathName, TypeUse use,
                                                std::optional<Answer> (WindowsKernel::*question)(std::string_view))
{
    if (TypeOf(rootPathName, use) != DRIVE_REMOTE)
        return ((*kernel_).*question)(rootPathName);
    return bounded_->Run(BoundedProbe::Question<Answer>{
        DriveIndexOfRootPath(rootPathName),
        [kernel = kernel_, root = std::string(rootPathName), question] { return ((*kernel).*question)(root); }});
}

// A drive's report asks its volume, its type and both space figures in a row, and each of them
// needs the type: as the answer, or to choose where the question is asked. The system asks its
// mount manager for every type, which costs more than the figures themselves, so one type serves
// the four questions of one report. Each question takes it once: a question asked again, or a
// question of another drive, asks the kernel anew, and no type is older than its report.
std::uint32_t WindowsDriveServices::TypeOf(std::string_view rootPathName, TypeUse use)
{
    if (recentType_ && recentType_->Root == rootPathName && !recentType_->Served[use]) {
        recentType_->Served[use] = true;
        return recentType_->Type;
    }
    recentType_ = RecentType{std::string(rootPathName), kernel_->DriveType(rootPathName), {}};
    recentType_->Served[use] = true;
    return recentType_->Type;
}

std::uint32_t WindowsDriveServices::LogicalDrives()
{
    return kernel_->LogicalDrives();
}

std::uint32_t WindowsDriveServices::DriveType(std::string_view rootPathName)
{
    return TypeOf(rootPathName, ForDriveType);
}

std::optional<DriveVolume> WindowsDriveServices::Volume(std::string_view rootPathName)
{
    return Ask(rootPathName, ForVolume, &WindowsKernel::Volume);
}

std::optional<DriveGeometry> WindowsDriveServices::Geometry(std::string_view rootPathName)
{
    return Ask(rootPathName, ForGeometry, &WindowsKernel::Geometry);
}

std::optional<DriveSpace> WindowsDriveServices::Space(std::string_view rootPathName)
{
    return Ask(rootPathName, ForSpace, &WindowsKernel::Space);
}

} // namespace drives
