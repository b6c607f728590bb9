/*
 * Sends each notification to the process-wide sink if one is set, otherwise to the desktop, and
 * reports opened ones to OnOpen.
 */
#include "platform/vcl/TNotifier.h"

#include "platform/vcl/TApplication.h"

namespace {

// A local static, built on first use and shared by every notifier; empty means no diversion.
std::function<void(const TNotification&)>& Diversion()
{
    static std::function<void(const TNotification&)> sink;
    return sink;
}

} // namespace

TNotifier::TNotifier(TComponent* Owner) : TComponent(Owner) {}

TNotifier::~TNotifier()
{
    StopNative();
}

void TNotifier::Notify(const TNotification& Value)
{
    if (Diversion())
        Diversion()(Value);
    else
        NotifyNative(Value);
}

void TNotifier::Opened(const std::string& Key)
{
    CallHandler(this, [this, &Key] {
        if (OnOpen)
            OnOpen(this, Key);
    });
}

void TNotifier::DivertTo(std::function<void(const TNotification&)> Sink)
{
    Diversion() = std::move(Sink);
}
