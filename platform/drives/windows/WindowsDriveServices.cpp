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
std::optional<Answer> WindowsDriveServices::Ask(std::string_view rootPathName,
                                                std::optional<Answer> (WindowsKernel::*question)(std::string_view))
{
    if (kernel_->DriveType(rootPathName) != DRIVE_REMOTE)
        return ((*kernel_).*question)(rootPathName);
    return bounded_->Run(BoundedProbe::Question<Answer>{
        DriveIndexOfRootPath(rootPathName),
        [kernel = kernel_, root = std::string(rootPathName), question] { return ((*kernel).*question)(root); }});
}

std::uint32_t WindowsDriveServices::LogicalDrives()
{
    return kernel_->LogicalDrives();
}

std::uint32_t WindowsDriveServices::DriveType(std::string_view rootPathName)
{
    return kernel_->DriveType(rootPathName);
}

std::optional<DriveVolume> WindowsDriveServices::Volume(std::string_view rootPathName)
{
    return Ask(rootPathName, &WindowsKernel::Volume);
}

std::optional<DriveGeometry> WindowsDriveServices::Geometry(std::string_view rootPathName)
{
    return Ask(rootPathName, &WindowsKernel::Geometry);
}

std::optional<DriveSpace> WindowsDriveServices::Space(std::string_view rootPathName)
{
    return Ask(rootPathName, &WindowsKernel::Space);
}

} // namespace drives
