#include "project/ExampleSites.h"

#include "model/Prefs.h"
#include "platform/AppPaths.h"
#include "platform/FileCopy.h"
#include "platform/Notifier.h"
#include "platform/PathCodec.h"
#include "project/FactoryDefaults.h"
#include "project/ProjectCommands.h"
#include "project/ProjectUi.h"
#include "project/ShopletFile.h"

#include <QDir>
#include <QFile>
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

namespace {

    QByteArray contentsOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Where the example `name` is copied in `copies`: its own name, unless a copy there was saved with changes; that
    // one is the merchant's work, so the example goes beside it ("Shop (2).txt", ...) under the first name that is free
    // or still holds the example as shipped. "" when none is.
    QString copyPlace(const QString& copies, const QString& name, const QString& source)
    {
        const QByteArray shipped = contentsOf(source);
        const QFileInfo parts(name);
        const QString suffix = parts.suffix().isEmpty() ? QString() : QLatin1Char('.') + parts.suffix();
        const QString base = name.left(name.size() - suffix.size());
        for (int n = 1; n <= 1000; ++n) {
            const QString candidate
                = PathCodec::join(copies, n == 1 ? name : base + QStringLiteral(" (%1)").arg(n) + suffix);
            if (!QFileInfo::exists(candidate) || (QFileInfo(candidate).isFile() && contentsOf(candidate) == shipped))
                return candidate;
        }
        return QString();
    }

} // namespace

bool load(const QString& name, const QString& folder)
{
    if (name.isEmpty() || !PathCodec::isSafeComponent(name)) {
        projectNotReplaced();
        return false;
    }
    const QString source = PathCodec::join(folder.isEmpty() ? shippedFolder() : folder, name);
    if (!QFileInfo(source).isFile()) {
        // Listed, but no file that can be read (a folder of that name, or gone since the list was made).
        notifier().message(QStringLiteral("Error in Load Prefs XML"));
        projectNotReplaced();
        return false;
    }
    const QString copies = userFolder();
    const QString copy = QDir().mkpath(copies) ? copyPlace(copies, name, source) : QString();
    if (copy.isEmpty() || !copyFileReplacing(source, copy)) {
        notifier().message(QStringLiteral("The example could not be copied to ") + copies);
        projectNotReplaced();
        return false;
    }
    // An example is a whole project: it loads over the factory settings, so that nothing of the project that was
    // open (its payment setup, its colours, its shipping) ends up in the example's site.
    const ProjectSnapshot before = ProjectSnapshot::take();
    applyFactoryProject();
    if (!openShopletDocument(copy)) {
        before.restore();
        refreshWindow();
        projectNotReplaced();
        return false;
    }
    prefs.CustomPathField.clear();
    prefs.CustomBox = false;
    prefs.BasicBox = true;
    prefs.BGIMagePath.clear();
    const QString demo = PathCodec::join(copies, QStringLiteral("Demo"));
    if (QDir().mkpath(demo))
        prefs.outputFolder = demo;
    projectUi().showOutputFolderMark();
    // These settings are how every example opens, not edits of the user's: the example starts unchanged, as the
    // program does, and a Save writes them into the user's copy.
    markProjectUnchanged();
    return true;
}

} // namespace examplesites
