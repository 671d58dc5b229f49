/*
 * Finds the watermark setups kept in one folder of the user's data and reads them into memory.
 * Listing first makes sure the folder exists, creating it if needed, and only then scans it, so an
 * empty list means a folder without setups, while no list means the folder could not be made.
 */
#include "imaging/SavedSetups.h"

#include "platform/AppPaths.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString watermarkFolder()
{
    return AppPaths::userDataFile(QStringLiteral("watermark"));
}

bool CheckForWatermarkFolder()
{
    const QString folder = watermarkFolder();
    if (QFileInfo::exists(folder))
        return true;
    // mkpath also creates missing parent folders.
    if (QDir().mkpath(folder))
        return true;
    notifier().message(QStringLiteral("unable to open watermark folder, make sure writeable,  aborting"));
    return false;
}

std::optional<QList<SavedSetup>> listSavedSetups()
{
    if (!CheckForWatermarkFolder())
        return std::nullopt;
    QList<SavedSetup> listing;
    const QDir dir(watermarkFolder());
    // QDir leaves out hidden and system files unless these flags ask for them.
    const QFileInfoList items = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& item : items) {
        const QString name = item.fileName();
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        const QString extension = dot < 0 ? name : name.mid(dot + 1);
        if (!fw::equals(extension, QStringLiteral("zntss")))
            continue;
        // The name ends in ".zntss", so the cut is always found.
        SavedSetup setup { name.left(name.indexOf(QStringLiteral(".zntss"), 0, Qt::CaseInsensitive)), QString() };
        QFile file(item.filePath());
        if (file.open(QIODevice::ReadOnly))
            setup.text = QString::fromUtf8(file.readAll());
        listing.append(setup);
    }
    return listing;
}
