#include "platform/vcl/TTimer.h"

#include <QCoreApplication>
#include <QTimer>

struct TNativeTimer {
    QTimer Timer;
};

void TTimer::StartNative()
{
    // Without the windowing system there is no event loop to raise the ticks.
    if (!QCoreApplication::instance())
        return;
    FNative = new TNativeTimer;
    // Coarse: the system may move a tick by a few percent to wake the machine once for several.
    FNative->Timer.setTimerType(Qt::CoarseTimer);
    QObject::connect(&FNative->Timer, &QTimer::timeout, [this] { Tick(); });
    FNative->Timer.start(static_cast<int>(FInterval));
}

void TTimer::StopNative()
{
    delete FNative;
    FNative = nullptr;
}
