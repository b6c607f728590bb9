/*
 * Builds the drive tables the benchmarks paint from, with A: in slot 0. One table is computed from
 * constants, so it is the same on every run. The other is filled by asking a given provider for
 * the type, volume, geometry and space of each drive it lists.
 */
#include "BenchDrives.h"

#include <array>
#include <cstdint>
#include <string>

namespace bench {

drives::DriveTable TwentySixDrives()
{
    drives::DriveTable table;
    for (std::size_t index = 0; index < table.size(); ++index) {
        const std::uint64_t total = 80026361856ull;
        // Free space grows by a twenty-sixth of the total per letter: A: has none free, Z: about
        // 25/26.
        const std::uint64_t free = total / 26 * index;
        // The cluster counts divide by 4096 because 8 sectors of 512 bytes make one cluster:
        // 80026361856 bytes give 19537686 clusters, which fits 32 bits.
        table[index] = drives::FixedDrive{
            .Type = drives::DRIVE_FIXED,
            .Volume = drives::DriveVolume{.Label = "DATA" + std::to_string(index),
                                          .Serial = 2621315627u,
                                          .MaxComponentLength = 255,
                                          .FileSystem = "NTFS"},
            .Geometry = drives::DriveGeometry{.SectorsPerCluster = 8,
                                              .BytesPerSector = 512,
                                              .FreeClusters = static_cast<std::uint32_t>(free / 4096),
                                              .TotalClusters = static_cast<std::uint32_t>(total / 4096)},
            .Space = drives::DriveSpace{.FreeBytesAvailable = free, .TotalBytes = total, .TotalFreeBytes = free},
        };
    }
    return table;
}

drives::DriveTable CopyOfDrives(drives::DriveServices& services)
{
    drives::DriveTable table;
    for (const std::string& name : drives::DriveNamesOf(services.GetLogicalDrives())) {
        const std::string root = name + "\\";
        // The letter picks the slot, "C:" giving 2, so letters that are not listed keep their
        // default entry. Names must start with a capital letter.
        const auto index = static_cast<std::size_t>(name[0] - 'A');
        // One report, so that the copy's figures come from one look at the drive.
        const drives::ReportScope scope(services, root);
        drives::FixedDrive drive;
        drive.Type = services.GetDriveTypeA(root);
        std::array<char, 256> label{};
        std::array<char, 256> fileSystem{};
        drives::DriveVolume volume;
        std::uint32_t flags = 0;
        // Each part is stored only when its query succeeds; after a failure it keeps its default,
        // while the type and the other parts are still copied.
        if (services.GetVolumeInformationA(root, label, volume.Serial, volume.MaxComponentLength, flags, fileSystem)) {
            volume.Label = label.data();
            volume.FileSystem = fileSystem.data();
            drive.Volume = volume;
        }
        drives::DriveGeometry geometry;
        if (services.GetDiskFreeSpaceA(root, geometry.SectorsPerCluster, geometry.BytesPerSector, geometry.FreeClusters,
                                       geometry.TotalClusters))
            drive.Geometry = geometry;
        drives::DriveSpace space;
        if (services.GetDiskFreeSpaceExA(root, space.FreeBytesAvailable, space.TotalBytes, space.TotalFreeBytes))
            drive.Space = space;
        table[index] = drive;
    }
    return table;
}

} // namespace bench
