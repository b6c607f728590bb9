#pragma once

#include "platform/drives/DriveServices.h"
#include "platform/drives/windows/WindowsKernel.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace drives {

class BoundedProbe;

struct WindowsDriveOptions {
    std::shared_ptr<WindowsKernel> Kernel; // null: kernel32 itself
    std::chrono::milliseconds Wait{2000};  // how long a query of a network drive waits for it
};

// The drive services over kernel32. Local drives are asked directly; a network drive is asked on a
// worker thread with the bounded wait, as on Linux, so a lost server makes the drive unreadable
// after the wait instead of freezing the windows.
class WindowsDriveServices final : public DriveServices {
public:
    WindowsDriveServices();
    explicit WindowsDriveServices(WindowsDriveOptions options);
    ~WindowsDriveServices() override;

    WindowsDriveServices(const WindowsDriveServices&) = delete;
    WindowsDriveServices& operator=(const WindowsDriveServices&) = delete;

    // One type serves every question of a report of the drive.
    void BeginReport(std::string_view rootPathName) override;
    void EndReport() override;

protected:
    std::uint32_t LogicalDrives() override;
    std::uint32_t DriveType(std::string_view rootPathName) override;
    std::optional<DriveVolume> Volume(std::string_view rootPathName) override;
    std::optional<DriveGeometry> Geometry(std::string_view rootPathName) override;
    std::optional<DriveSpace> Space(std::string_view rootPathName) override;

private:
    template <class Answer>
    std::optional<Answer> Ask(std::string_view rootPathName,
                              std::optional<Answer> (WindowsKernel::*question)(std::string_view));
    std::uint32_t TypeOf(std::string_view rootPathName);

    std::shared_ptr<WindowsKernel> kernel_;
    std::unique_ptr<BoundedProbe> bounded_;
    // The report in progress: its root path, and its drive's type once asked.
    struct OpenReport {
        std::string Root;
        std::optional<std::uint32_t> Type;
    };
    std::optional<OpenReport> report_;
};

} // namespace drives
