/*
 * Carries the recent-items list between disk and memory as one block of data, leaving its format
 * to the manager; both directions get their path from one function, which reports an empty path
 * itself, so callers just return.
 */
#include "project/RecentItemsFile.h"

#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/RecentItemsManager.h"
#include "platform/AppPaths.h"
#include "platform/FileCopy.h"
#include "platform/FileMeta.h"
#include "platform/Notifier.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The file holds at most a few records of a path each; anything much larger is not ours.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

} // namespace

QString RecentItemsFile()
{
    const QString path = AppPaths::recentItemsFile();
    if (path.isEmpty())
        notifier().message(QStringLiteral("error in app.RecentItemsFile"));
    return path;
}

void loadRecentItems(RecentItemsManager& manager)
{
    const QString path = RecentItemsFile();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        notifier().message(QStringLiteral("I couldn't build the Recent Items menu."));
        return;
    }
    // A longer file is not refused: the manager gets its first 16,777,216 bytes.
    manager.setData(file.read(kMaxFileSize));
}

void SaveRecentItems()
{
    // Runs first, so the default folders are saved even when the recent-items path is empty or its
    // write fails.
    prefs.SaveDefaultFolders();
    const QString path = RecentItemsFile();
    if (path.isEmpty())
        return;
    if (!writeFileReplacing(path, App.RecentItems.data())) {
        notifier().message(QStringLiteral("I couldn't save the Recent Items menu."));
        return;
    }
    // Set after the write, so the codes land on the new file.
    FileMeta::setCreatorType(path, QStringLiteral("KVRC"), QStringLiteral("TEXT"));
}
