#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QString>

namespace {

// Linking this library is all a program does to carry the icon: as soon as its application object
// exists, every window it opens gets the picture in its title bar and task switcher, and the name
// of the menu entry it belongs to (Wayland's app id), so docks show the entry's name and icon.
void UseProgramIcon()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/driveusage/driveusage.png")));
        QGuiApplication::setDesktopFileName(QStringLiteral(DRIVEUSAGE_APP_ID));
    }
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(UseProgramIcon)
