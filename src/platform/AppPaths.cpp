/*
 * Works out the program's per-user and shipped data folders. User folders are created on request,
 * while the shipped folder is only computed, from an override or the executable's place.
 */
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include "platform/PathCodec.h"

namespace {

// Empty means no override, so the folder is derived from the executable.
QString g_shippedDataDir;

QString madeLocation(QStandardPaths::StandardLocation location)
{
    const QString dir = QStandardPaths::writableLocation(location);
    // The result of mkpath is not checked, so a returned path may not exist.
    if (!dir.isEmpty())
        QDir().mkpath(dir);
    return dir;
}

} // namespace

void AppPaths::setProgramNames()
{
    // Qt builds the user data and config paths from these names, so they must be set before those
    // folders are asked for.
    QCoreApplication::setOrganizationName(QStringLiteral("Kestrix"));
    QCoreApplication::setApplicationName(QStringLiteral("Kestrix"));
}

QString AppPaths::userDataDir()
{
    return madeLocation(QStandardPaths::AppDataLocation);
}

QString AppPaths::userDataFile(const QString& name)
{
    return PathCodec::join(userDataDir(), name);
}

QString AppPaths::configDir()
{
    return madeLocation(QStandardPaths::AppConfigLocation);
}

QString AppPaths::recentItemsFile()
{
    return PathCodec::join(configDir(), QStringLiteral("com.kvrdesign.Kestrix.RecentItems"));
}

QString AppPaths::shippedDataDir()
{
    if (!g_shippedDataDir.isEmpty())
        return g_shippedDataDir;
    // A program in /opt/app/bin gets /opt/app/share/kestrix.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/kestrix"));
}

QString AppPaths::shippedDataPath(const QString& relative)
{
    return PathCodec::join(shippedDataDir(), relative);
}

void AppPaths::setShippedDataDir(const QString& dir)
{
    g_shippedDataDir = dir.isEmpty() ? QString() : QDir::cleanPath(dir);
}
