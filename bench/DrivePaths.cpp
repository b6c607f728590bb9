// Prints the mount point of every drive the host provider lists, NUL-separated, so that df can be
// asked about exactly the same file systems as driveusage-report.
#include "platform/drives/host/HostDriveServices.h"

#include <cstdio>

int main()
{
    drives::HostDriveServices services;
    for (const drives::HostDrive& drive : services.Drives()) {
        std::fwrite(drive.Mount.Target.data(), 1, drive.Mount.Target.size(), stdout);
        std::fputc('\0', stdout);
    }
    return 0;
}
