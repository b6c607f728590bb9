#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QString>

namespace {

// Linking this library is all a program does to carry the icon: as soon as its application object
// exists, every window it opens gets the picture in its title bar and task switcher.
void UseProgramIcon()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/driveusage/driveusage.png")));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(UseProgramIcon)
