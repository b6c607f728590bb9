#include "BenchDrives.h"

#include <cstdint>
#include <string>

namespace bench {

drives::DriveTable TwentySixDrives()
{
    drives::DriveTable table;
    for (std::size_t index = 0; index < table.size(); ++index) {
        const std::uint64_t total = 80026361856ull;
        const std::uint64_t free = total / 26 * index;
        table[index] = drives::FixedDrive{
            .Type = drives::DRIVE_FIXED,
            .Volume = drives::FixedVolume{.Label = "DATA" + std::to_string(index), .Serial = 2621315627u,
                                          .MaxComponentLength = 255, .FileSystem = "NTFS"},
            .Geometry = drives::FixedGeometry{.SectorsPerCluster = 8, .BytesPerSector = 512,
                                              .FreeClusters = static_cast<std::uint32_t>(free / 4096),
                                              .TotalClusters = static_cast<std::uint32_t>(total / 4096)},
            .Space = drives::FixedSpace{.FreeBytesAvailable = free, .TotalBytes = total, .TotalFreeBytes = free},
        };
    }
    return table;
}

} // namespace bench
