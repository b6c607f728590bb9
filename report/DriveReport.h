#pragma once

#include <cstdint>
#include <string>

// What the program last learned about one drive. Each query overwrites it, whichever drive and
// whichever road (a paint of the chart or a click on a drive name) asked.
struct TDriveReport {
    bool VolumeValid = true;
    std::uint64_t FreeBytesAvailable = 0;
    std::uint64_t TotalBytes = 0;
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
};

// The one record of the program, with static storage for the whole run.
extern TDriveReport DriveReport;
