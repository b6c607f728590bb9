#pragma once

#include "platform/vcl/TComponent.h"
#include "platform/vcl/TObject.h"

#include <functional>
#include <string>

struct TNativeNotifier;

// One desktop notification. Key comes back to OnOpen when the user opens it.
struct TNotification {
    std::string Key;
    std::string Title;
    std::string Body;
    bool operator==(const TNotification&) const = default;
};

using TNotificationEvent = std::function<void(TObject* Sender, const std::string& Key)>;

// Tells the user something through the desktop's notifications, outside the windows: the
// freedesktop notification service on Linux, a balloon of the notification area on Windows. Where
// the desktop has nothing to show them with, nothing happens. Nothing is asked of the desktop until
// the first notification, so a program that never notifies starts as fast as before.
class TNotifier : public TComponent {
public:
    explicit TNotifier(TComponent* Owner);
    ~TNotifier() override;

    // The program's name and the icon's name in the desktop's icon theme, for the service to show.
    std::string AppName;
    std::string IconName;

    void Notify(const TNotification& Value);
    // Raised through the exception boundary when the user opens a notification (its default action).
    TNotificationEvent OnOpen;

    // The user opened the notification of this key; the backend calls it, and a test may stand in.
    void Opened(const std::string& Key);

    // Every notification of the process goes to Sink instead of the desktop, from now on, or to the
    // desktop again when Sink is empty. For tests, which must not show notifications on the
    // developer's desktop.
    static void DivertTo(std::function<void(const TNotification&)> Sink);

private:
    void NotifyNative(const TNotification& Value); // backend
    void StopNative();                             // backend

    TNativeNotifier* FNative = nullptr;
};
