#include "HostProvider.h"

#ifdef _WIN32
#include "platform/drives/windows/WindowsDriveServices.h"
#else
#include "platform/drives/host/HostDriveServices.h"
#endif

namespace drives {

std::unique_ptr<DriveServices> MakeHostDriveServices()
{
#ifdef _WIN32
    return std::make_unique<WindowsDriveServices>();
#else
    return std::make_unique<HostDriveServices>();
#endif
}

} // namespace drives
