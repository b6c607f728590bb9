#pragma once

#include "platform/drives/windows/WindowsKernel.h"

namespace drives {

// The real kernel32 drive calls, in their wide forms, so labels and file-system names arrive
// whole whatever the ANSI code page, converted to UTF-8 here.
class Kernel32 final : public WindowsKernel {
public:
    // Sets the process's error mode so that asking an empty floppy or card reader fails at once
    // instead of opening the system's "no disk" box.
    Kernel32();

    std::uint32_t LogicalDrives() override;
    std::uint32_t DriveType(std::string_view rootPathName) override;
    std::optional<DriveVolume> Volume(std::string_view rootPathName) override;
    std::optional<DriveGeometry> Geometry(std::string_view rootPathName) override;
    std::optional<DriveSpace> Space(std::string_view rootPathName) override;
};

} // namespace drives
