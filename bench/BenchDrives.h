#pragma once

#include "platform/drives/FixedDriveServices.h"

namespace bench {

// Every letter A to Z a readable NTFS drive of about 80 GB, each with its own share used.
drives::DriveTable TwentySixDrives();

// What services answer now for each of their drives, as a table, so that a paint over the fixed
// provider draws exactly the drives that one over those services draws.
drives::DriveTable CopyOfDrives(drives::DriveServices& services);

} // namespace bench
