#include "imaging/SavedSetups.h"

#include "model/WaterVars.h"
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
    if (QDir().mkpath(folder))
        return true;
    notifier().message(QStringLiteral("unable to open watermark folder, make sure writeable,  aborting"));
    return false;
}

std::optional<SavedSetupListing> listSavedSetups()
{
    if (!CheckForWatermarkFolder())
        return std::nullopt;
    SavedSetupListing listing;
    const QDir dir(watermarkFolder());
    const QFileInfoList items = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& item : items) {
        const QString name = item.fileName();
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        const QString extension = dot < 0 ? name : name.mid(dot + 1);
        if (!fw::equals(extension, QStringLiteral("zntss")))
            continue;
        // The name ends in ".zntss", so the cut is always found.
        listing.names << name.left(name.indexOf(QStringLiteral(".zntss"), 0, Qt::CaseInsensitive));
        QFile file(item.filePath());
        listing.texts << (file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString());
    }
    return listing;
}

void SavedSetupsLoad()
{
    const std::optional<SavedSetupListing> listing = listSavedSetups();
    if (!listing)
        return;
    WaterVars.SavedSetupList = listing->names;
    WaterVars.SavedSetupListText = listing->texts;
}
