#pragma once

#include <cstdint>
#include <string>

// What the program last learned about one drive. Each query overwrites it, whichever drive and
// whichever road (a paint of the chart or a click on a drive name) asked.
struct TDriveReport {
    bool VolumeValid = true;
    std::uint64_t FreeBytesAvailable = 0;
    std::uint64_t TotalBytes = 0;
    // The counts behind the texts, for a program that reads the report rather than the windows.
    std::uint64_t TotalFreeBytes = 0; // reserved blocks included: free, but not to the caller
    std::uint64_t UsedBytes = 0;      // everything not free to the caller
    std::uint32_t DriveType = 0;
    std::uint32_t SerialNumber = 0;
    std::uint32_t FileSystemFlags = 0;
    std::uint32_t MaximumComponentLength = 0;
    std::uint32_t SectorsPerCluster = 0;
    std::uint32_t BytesPerSector = 0;
    std::uint32_t ClusterCount = 0;
    double FreeSize = 0.0;
    double TotalSize = 0.0;
    double UsedSize = 0.0;
    double UsedRatio = 0.0;
    std::string VolumeLabelText;
    std::string ClusterCountText;
    std::string BytesPerSectorText;
    std::string SectorsPerClusterText;
    std::string CdfsNoteText;
    std::string LongNameText;
    std::string SerialText;
    std::string FileSystemText;
    std::string DriveNameText;
    std::string FreeUnitText;
    std::string UsedUnitText;
    std::string TotalUnitText;

    bool operator==(const TDriveReport&) const = default;
};

// The one record of the program, with static storage for the whole run.
extern TDriveReport DriveReport;
