#pragma once

#include "platform/drives/DriveServices.h"

#include <memory>

namespace drives {

// The drive services of the machine the program runs on: its mounted file systems on Linux,
// kernel32's drives on Windows.
std::unique_ptr<DriveServices> MakeHostDriveServices();

} // namespace drives
