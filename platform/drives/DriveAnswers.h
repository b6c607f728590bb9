#pragma once

#include <cstdint>
#include <string>

// What a drive answers to the three questions of its report, as every provider gives it: the
// kernel32 calls, the Linux mounts and a fixed table alike. DriveServices turns them into the
// Windows-shaped calls' buffers and out-parameters, in one place.
namespace drives {

// GetVolumeInformationA's answer.
struct DriveVolume {
    std::string Label; // exact, as the medium or the system has it
    std::uint32_t Serial = 0;
    std::uint32_t MaxComponentLength = 255;
    std::uint32_t Flags = 0; // FILE_* file-system flags
    std::string FileSystem;
};

// GetDiskFreeSpaceA's answer.
struct DriveGeometry {
    std::uint32_t SectorsPerCluster = 0;
    std::uint32_t BytesPerSector = 0;
    std::uint32_t FreeClusters = 0;
    std::uint32_t TotalClusters = 0;
};

// GetDiskFreeSpaceExA's answer.
struct DriveSpace {
    std::uint64_t FreeBytesAvailable = 0;
    std::uint64_t TotalBytes = 0;
    std::uint64_t TotalFreeBytes = 0;
};

} // namespace drives
