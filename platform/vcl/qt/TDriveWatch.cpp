#include "platform/vcl/TDriveWatch.h"

#include "platform/linux/MountTable.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <memory>

// The process's mount table is watched, never read: the kernel marks the watch's descriptor each
// time a mount comes, goes or changes, Qt's event loop sees the mark as an exceptional condition,
// and its poll clears it.
struct TNativeDriveWatch {
    mounttable::MountTableWatch Table;
    QSocketNotifier* Notifier = nullptr;
};

void TDriveWatch::StartNative()
{
    if (!QCoreApplication::instance())
        return;
    auto native = std::make_unique<TNativeDriveWatch>();
    // Without /proc the drives stay as the first scan found them, as before there was a watch.
    if (native->Table.Descriptor() < 0)
        return;
    native->Notifier = new QSocketNotifier(native->Table.Descriptor(), QSocketNotifier::Exception);
    FNative = native.release();
    QObject::connect(FNative->Notifier, &QSocketNotifier::activated, [this] { Noticed(); });
}

void TDriveWatch::StopNative()
{
    if (!FNative)
        return;
    delete FNative->Notifier;
    delete FNative;
    FNative = nullptr;
}
