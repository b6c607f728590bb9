#include "DriveUsageApp.h"

#include "platform/drives/HostProvider.h"

#include <memory>

int main()
{
    return RunDriveUsage(drives::MakeHostDriveServices());
}
