#include "platform/vcl/qt/PlatformPlugin.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace {

std::string PluginName(const std::string& name)
{
    return name.substr(0, name.find(':'));
}

// The folders Qt looks in for platform plugins, in its order.
QStringList PlatformPluginFolders()
{
    QStringList folders;
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM_PLUGIN_PATH"))
        folders << qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    for (const QString& folder :
         qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts))
        folders << folder + QStringLiteral("/platforms");
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    return folders;
}

bool Names(const QJsonObject& metaData, const QString& name)
{
    if (!metaData.value(QStringLiteral("IID"))
             .toString()
             .contains(QStringLiteral("QPlatformIntegrationFactoryInterface")))
        return false;
    const QJsonArray keys =
        metaData.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("Keys")).toArray();
    return std::any_of(keys.begin(), keys.end(),
                       [&](const QJsonValue& key) { return key.toString().compare(name, Qt::CaseInsensitive) == 0; });
}

} // namespace

bool PlatformPluginLoads(const std::string& Name)
{
    const QString name = QString::fromStdString(PluginName(Name));
    for (const QString& folder : PlatformPluginFolders()) {
        for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) {
            // The metadata is read from the file; only a plugin of that name is loaded, which also
            // finds the libraries it needs missing.
            QPluginLoader loader(file.absoluteFilePath());
            if (Names(loader.metaData(), name) && loader.load())
                return true;
        }
    }
    return false;
}

std::string PlatformPluginPackage(const std::string& Name)
{
    const std::string name = PluginName(Name);
    if (name.starts_with("wayland"))
        return "qt6-wayland";
    // Debian 12 keeps X11's plugin and the built-in ones with the Qt GUI library itself and puts the
    // rest in qt6-qpa-plugins.
    if (name == "vnc")
        return "qt6-qpa-plugins";
    return "libqt6gui6";
}

std::string MissingPluginMessage(const TPlatformCandidate& Candidate)
{
    return "cannot load Qt's platform plugin \"" + PluginName(Candidate.Name) +
           "\", which shows the windows: install the Debian package " + PlatformPluginPackage(Candidate.Name);
}
