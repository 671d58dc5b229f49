#include "project/ExampleSites.h"

#include "model/Prefs.h"
#include "platform/AppPaths.h"
#include "platform/FileCopy.h"
#include "platform/Notifier.h"
#include "platform/PathCodec.h"
#include "project/ShopletFile.h"

#include <QDir>
#include <QFileInfo>

namespace examplesites {

QString shippedFolder()
{
    return AppPaths::shippedDataPath(QStringLiteral("support"));
}

QString userFolder()
{
    return AppPaths::userDataFile(QStringLiteral("support"));
}

QStringList list(const QString& folder)
{
    const QDir dir(folder.isEmpty() ? shippedFolder() : folder);
    if (!dir.exists())
        return {};
    QStringList names;
    for (const QFileInfo& item : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString name = item.fileName();
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        if (name.mid(dot + 1).compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0)
            names << name;
    }
    return names;
}

bool load(const QString& name, const QString& folder)
{
    if (name.isEmpty() || !PathCodec::isSafeComponent(name))
        return false;
    const QString source = PathCodec::join(folder.isEmpty() ? shippedFolder() : folder, name);
    if (!QFileInfo(source).isFile())
        return false;
    const QString copies = userFolder();
    const QString copy = PathCodec::join(copies, name);
    if (!QDir().mkpath(copies) || !copyFileReplacing(source, copy)) {
        notifier().message(QStringLiteral("The example could not be copied to ") + copies);
        return false;
    }
    if (!openShopletDocument(copy))
        return false;
    prefs.CustomPathField.clear();
    prefs.CustomBox = false;
    prefs.BasicBox = true;
    prefs.BGIMagePath.clear();
    const QString demo = PathCodec::join(copies, QStringLiteral("Demo"));
    if (QDir().mkpath(demo))
        prefs.outfield = demo;
    return true;
}

} // namespace examplesites
