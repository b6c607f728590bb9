/*
 * Sends desktop notifications over the D-Bus session bus and reports when the user opens one.
 * NotifyNative creates the client on first use; the client connects to the server's signals before
 * it sends. FKeys, from the server's id to the caller's key, ties the parts together: the reply to
 * a call fills it, ActionInvoked looks the key up, and NotificationClosed drops it.
 */
#include "platform/vcl/TNotifier.h"

#include "QtNotifications.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>
#include <QVariantMap>

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
const QString DefaultAction = QStringLiteral("default");
const QString OpenLabel = QStringLiteral("開く");

// Without an address and without the usual socket, the bus library would start a bus of its own
// through X11 and wait for it: no bus, no notifications.
bool SessionBusNamed()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("bus")));
}

} // namespace

struct TNativeNotifier {
    TNotificationsClient* Client = nullptr;
};

TNotificationsClient::TNotificationsClient(std::function<void(const std::string& Key)> Opened)
    : FOpened(std::move(Opened))
{
}

bool TNotificationsClient::Listen()
{
    // The signals are connected once, since a second connection would run the slots twice per
    // signal. A failed attempt leaves FListening false, so the next notification tries again.
    if (FListening)
        return true;
    if (!SessionBusNamed())
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    bus.connect(Service, Path, Interface, QStringLiteral("ActionInvoked"), this, SLOT(ActionInvoked(uint, QString)));
    bus.connect(Service, Path, Interface, QStringLiteral("NotificationClosed"), this,
                SLOT(NotificationClosed(uint, uint)));
    FListening = true;
    return true;
}

void TNotificationsClient::Notify(const QString& AppName, const QString& IconName, const TNotification& Value)
{
    if (!Listen())
        return;
    // A drive told again replaces its notification on the desktop rather than stacking another.
    uint replaces = 0;
    // With no entry for the key, replaces stays 0, which asks the server for a new notification.
    for (const auto& [id, key] : FKeys)
        if (key == Value.Key)
            replaces = id;
    QVariantMap hints;
    const QString desktopEntry = QGuiApplication::desktopFileName();
    if (!desktopEntry.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), desktopEntry);
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
    // The actions are a flat list of pairs, name then label. The final -1 leaves the display time
    // to the server.
    call << AppName << replaces << IconName << QString::fromStdString(Value.Title) << QString::fromStdString(Value.Body)
         << QStringList{DefaultAction, OpenLabel} << hints << static_cast<int>(-1);
    // The call does not wait for the server. The watcher is a child of the client, so deleting the
    // client also drops the pending reply.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this,
                     [this, key = Value.Key, replaces](QDBusPendingCallWatcher* finished) {
                         const QDBusPendingReply<uint> reply = *finished;
                         finished->deleteLater();
                         // After an error the earlier id, if there was one, keeps its entry.
                         if (reply.isError())
                             return;
                         // Erase first, then store: a server that replaces notification 7 answers
                         // with 7 again, and the other order would delete the entry just written.
                         FKeys.erase(replaces);
                         FKeys[reply.value()] = key;
                     });
}

void TNotificationsClient::ActionInvoked(uint Id, const QString& Action)
{
    const auto found = FKeys.find(Id);
    if (found == FKeys.end() || Action != DefaultAction)
        return;
    // Copied, because the callback may lead to changes in FKeys that would invalidate the
    // iterator.
    const std::string key = found->second;
    FOpened(key);
}

void TNotificationsClient::NotificationClosed(uint Id, uint)
{
    // A later notification with the same key then finds no id and starts afresh.
    FKeys.erase(Id);
}

void TNotifier::NotifyNative(const TNotification& Value)
{
    if (!QCoreApplication::instance())
        return;
    // The callback holds a pointer to this notifier, so the client must not outlive it.
    if (!FNative)
        FNative = new TNativeNotifier{new TNotificationsClient([this](const std::string& Key) { Opened(Key); })};
    FNative->Client->Notify(QString::fromStdString(AppName), QString::fromStdString(IconName), Value);
}

void TNotifier::StopNative()
{
    if (!FNative)
        return;
    // The struct does not delete its client, so the client goes first, while the pointer can still
    // be read.
    delete FNative->Client;
    delete FNative;
    FNative = nullptr;
}
