/*
 * Picks the drive services at compile time: the Windows ones where _WIN32 is defined, the Linux
 * ones otherwise.
 */
#include "HostProvider.h"

#ifdef _WIN32
#include "platform/drives/windows/WindowsDriveServices.h"
#else
#include "platform/drives/linux/LinuxDriveServices.h"
#endif

namespace drives {

std::unique_ptr<DriveServices> MakeHostDriveServices()
{
#ifdef _WIN32
    return std::make_unique<WindowsDriveServices>();
#else
    return std::make_unique<LinuxDriveServices>();
#endif
}

} // namespace drives
