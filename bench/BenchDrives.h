#pragma once

#include "platform/drives/FixedDriveServices.h"

namespace bench {

// Every letter A to Z a readable NTFS drive of about 80 GB, each with its own share used.
drives::DriveTable TwentySixDrives();

} // namespace bench
