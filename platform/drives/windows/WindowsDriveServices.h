#pragma once

#include "platform/drives/DriveServices.h"
#include "platform/drives/windows/WindowsKernel.h"

#include <chrono>
#include <memory>

namespace drives {

class BoundedProbe;
class NetworkDriveProbe;
struct DriveAnswer;

struct WindowsDriveOptions {
    std::shared_ptr<WindowsKernel> Kernel;     // null: kernel32 itself
    std::chrono::milliseconds Wait{2000};      // how long a query of a network drive waits for it
};

// The drive services over kernel32. Local drives are asked directly; a network drive is asked on a
// worker thread with a bounded wait, as on Linux, so a lost server makes the drive unreadable after
// the wait instead of freezing the windows.
class WindowsDriveServices final : public DriveServices {
public:
    WindowsDriveServices();
    explicit WindowsDriveServices(WindowsDriveOptions options);
    ~WindowsDriveServices() override;

    WindowsDriveServices(const WindowsDriveServices&) = delete;
    WindowsDriveServices& operator=(const WindowsDriveServices&) = delete;

    std::uint32_t GetLogicalDrives() override;
    bool GetVolumeInformationA(std::string_view rootPathName, std::span<char> volumeNameBuffer,
                               std::uint32_t& volumeSerialNumber, std::uint32_t& maximumComponentLength,
                               std::uint32_t& fileSystemFlags, std::span<char> fileSystemNameBuffer) override;
    std::uint32_t GetDriveTypeA(std::string_view rootPathName) override;
    bool GetDiskFreeSpaceA(std::string_view rootPathName, std::uint32_t& sectorsPerCluster,
                           std::uint32_t& bytesPerSector, std::uint32_t& numberOfFreeClusters,
                           std::uint32_t& totalNumberOfClusters) override;
    bool GetDiskFreeSpaceExA(std::string_view rootPathName, std::uint64_t& freeBytesAvailableToCaller,
                             std::uint64_t& totalNumberOfBytes, std::uint64_t& totalNumberOfFreeBytes) override;

private:
    enum class Question { Volume, Geometry, Space };

    DriveAnswer Ask(std::string_view rootPathName, Question question);

    std::shared_ptr<WindowsKernel> kernel_;
    std::shared_ptr<NetworkDriveProbe> network_;
    std::unique_ptr<BoundedProbe> bounded_;
};

} // namespace drives
