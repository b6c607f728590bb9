#include "DriveUsageApp.h"

#include "platform/drives/host/HostDriveServices.h"

#include <memory>

int main()
{
    return RunDriveUsage(std::make_unique<drives::HostDriveServices>());
}
