#pragma once

#include "FixedDriveServices.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace drives {

// A drive table that cannot be used; the message names the file, the drive and the key.
class DriveTableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a drive table in JSON:
//   { "drives": [ { "letter": "C", "type": 3, "mountPoint": "/",
//       "volume":   { "label": "...", "serial": 0, "maxComponentLength": 255, "fileSystem": "NTFS" },
//       "geometry": { "sectorsPerCluster": 8, "bytesPerSector": 512, "freeClusters": 0, "totalClusters": 0 },
//       "space":    { "freeBytesAvailable": 0, "totalBytes": 0, "totalFreeBytes": 0 } } ] }
// "volume", "geometry" or "space" null or left out make that service fail for the drive;
// "mountPoint" left out answers the drive's root path, C:\ for C:.
DriveTable LoadDriveTable(const std::filesystem::path& file);

// A file name given as UTF-8 text, such as an argument. Built from char8_t: MinGW's library reads
// the bytes of a plain std::string as Latin-1, so 表.json would name another file there.
std::filesystem::path PathFromUtf8(std::string_view name);

// The same from text already read; sourceName stands for the file in messages.
DriveTable ParseDriveTable(std::string_view text, const std::string& sourceName);

} // namespace drives
