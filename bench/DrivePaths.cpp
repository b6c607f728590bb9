// Prints the mount point of every drive the host provider lists, NUL-separated, so that df can be
// asked about exactly the same file systems as driveusage-report.
#include "platform/drives/linux/LinuxDriveServices.h"

#include <cstdio>

int main()
{
    drives::LinuxDriveServices services;
    for (const drives::LinuxDrive& drive : services.Drives()) {
        std::fwrite(drive.Mount.Target.data(), 1, drive.Mount.Target.size(), stdout);
        std::fputc('\0', stdout);
    }
    return 0;
}
