#pragma once

#include "platform/vcl/TNotifier.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <string>

// A client of the freedesktop notification service on the session bus. Every call is sent without
// waiting for its answer: a desktop without the service (or without a session bus) answers with an
// error later or never, and the windows go on meanwhile.
class TNotificationsClient : public QObject {
    Q_OBJECT
public:
    explicit TNotificationsClient(std::function<void(const std::string& Key)> Opened);

    void Notify(const QString& AppName, const QString& IconName, const TNotification& Value);

public slots:
    void ActionInvoked(uint Id, const QString& Action);
    void NotificationClosed(uint Id, uint Reason);

private:
    bool Listen();

    std::function<void(const std::string&)> FOpened;
    // The service's id of each notification still shown, and the key it was sent with.
    std::map<uint, std::string> FKeys;
    bool FListening = false;
};
