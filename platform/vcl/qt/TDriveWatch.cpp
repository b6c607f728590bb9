#include "platform/vcl/TDriveWatch.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

// The kernel marks the process's mount table with POLLPRI each time a mount comes, goes or
// changes, and clears the mark when it is polled: the table is never read here, only waited on.
struct TNativeDriveWatch {
    int Table = -1;
    QSocketNotifier* Notifier = nullptr;
};

void TDriveWatch::StartNative()
{
    if (!QCoreApplication::instance())
        return;
    const int table = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    // Without /proc the drives stay as the first scan found them, as before there was a watch.
    if (table < 0)
        return;
    FNative = new TNativeDriveWatch{table, new QSocketNotifier(table, QSocketNotifier::Exception)};
    QObject::connect(FNative->Notifier, &QSocketNotifier::activated, [this] { Noticed(); });
}

void TDriveWatch::StopNative()
{
    if (!FNative)
        return;
    delete FNative->Notifier;
    ::close(FNative->Table);
    delete FNative;
    FNative = nullptr;
}
