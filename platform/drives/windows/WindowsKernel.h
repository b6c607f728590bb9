#pragma once

#include "platform/drives/DriveAnswers.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace drives {

// The place where the Windows provider asks the system, one question per call, with root paths
// and answers in UTF-8; the same questions a DriveServices provider answers, before the bounded
// wait. Tests put a stand-in here. Calls may come from several threads at once and may block for
// as long as the drive does (a lost network server).
class WindowsKernel {
public:
    virtual ~WindowsKernel() = default;

    virtual std::uint32_t LogicalDrives() = 0;
    virtual std::uint32_t DriveType(std::string_view rootPathName) = 0;
    virtual std::optional<DriveVolume> Volume(std::string_view rootPathName) = 0;
    virtual std::optional<DriveGeometry> Geometry(std::string_view rootPathName) = 0;
    virtual std::optional<DriveSpace> Space(std::string_view rootPathName) = 0;
};

} // namespace drives
