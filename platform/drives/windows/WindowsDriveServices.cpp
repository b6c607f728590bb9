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
    if (TypeOf(rootPathName) != DRIVE_REMOTE)
        return ((*kernel_).*question)(rootPathName);
    return bounded_->Run(BoundedProbe::Question<Answer>{
        DriveIndexOfRootPath(rootPathName),
        [kernel = kernel_, root = std::string(rootPathName), question] { return ((*kernel).*question)(root); }});
}

// A drive's report asks its volume, its type and both space figures, and each of them needs the
// type: as the answer, or to choose where the question is asked. The system asks its mount manager
// for every type, which costs more than the figures themselves, so one type serves the questions
// of one report; outside a report each question asks anew, and no type is older than its report.
std::uint32_t WindowsDriveServices::TypeOf(std::string_view rootPathName)
{
    const bool ofReport = report_ && report_->Root == rootPathName;
    if (ofReport && report_->Type)
        return *report_->Type;
    const std::uint32_t type = kernel_->DriveType(rootPathName);
    if (ofReport)
        report_->Type = type;
    return type;
}

void WindowsDriveServices::BeginReport(std::string_view rootPathName)
{
    report_ = OpenReport{std::string(rootPathName), std::nullopt};
}

void WindowsDriveServices::EndReport()
{
    report_.reset();
}

std::uint32_t WindowsDriveServices::LogicalDrives()
{
    return kernel_->LogicalDrives();
}

std::uint32_t WindowsDriveServices::DriveType(std::string_view rootPathName)
{
    return TypeOf(rootPathName);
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
