#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace drives {

struct WindowsVolume {
    std::string Label; // UTF-8
    std::uint32_t Serial = 0;
    std::uint32_t MaxComponentLength = 0;
    std::uint32_t Flags = 0;
    std::string FileSystem; // UTF-8
};

struct WindowsGeometry {
    std::uint32_t SectorsPerCluster = 0;
    std::uint32_t BytesPerSector = 0;
    std::uint32_t FreeClusters = 0;
    std::uint32_t TotalClusters = 0;
};

struct WindowsSpace {
    std::uint64_t FreeBytesAvailable = 0;
    std::uint64_t TotalBytes = 0;
    std::uint64_t TotalFreeBytes = 0;
};

// The place where the Windows provider asks the system, one question per call, with root paths
// and answers in UTF-8. Tests put a stand-in here. Calls may come from several threads at once and
// may block for as long as the drive does (a lost network server).
class WindowsKernel {
public:
    virtual ~WindowsKernel() = default;

    virtual std::uint32_t LogicalDrives() = 0;
    virtual std::uint32_t DriveType(std::string_view rootPathName) = 0;
    virtual std::optional<WindowsVolume> Volume(std::string_view rootPathName) = 0;
    virtual std::optional<WindowsGeometry> Geometry(std::string_view rootPathName) = 0;
    virtual std::optional<WindowsSpace> Space(std::string_view rootPathName) = 0;
};

} // namespace drives
