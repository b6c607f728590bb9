// driveusage's own start, word for word as its main() does it; StartProbe.cpp ends it after the
// first complete paint of the main window.
#include "app/DriveUsageApp.h"
#include "platform/drives/linux/LinuxDriveServices.h"

#include <memory>

int main()
{
    return RunDriveUsage(std::make_unique<drives::LinuxDriveServices>());
}
