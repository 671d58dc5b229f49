#include "model/Prefs.h"

#include "platform/AppPaths.h"
#include "platform/FileCopy.h"
#include "platform/ForeignText.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "platform/PathCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString kFileName = QStringLiteral("defaultfolders.txt");
const QString kOutLabel = QStringLiteral("default output folder = ");
const QString kInLabel = QStringLiteral("default input folder = ");

// The folder an empty value stands for: the user's Pictures folder, or the home folder when there is none. Never
// the program's own (hidden) data folder, which is no place to look for pictures or to put a site.
QString programFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QDir::cleanPath(!pictures.isEmpty() && QFileInfo(pictures).isDir() ? pictures : QDir::homePath());
}

// The value of one line: everything after its first "=", without the blanks around it. A line without "=" gives
// "". Taking the rest of the line (not only up to a second "=") keeps paths that hold "=" whole.
QString lineValue(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.mid(eq + 1).trimmed();
}

// The folder a stored value names; classic colon paths from the Mac are mapped, "" is the program's folder.
QString folderFromValue(const QString& value)
{
    if (value.isEmpty())
        return programFolder();
    const QString folder = QDir::cleanPath(QDir(programFolder()).absoluteFilePath(PathCodec::toNative(value)));
    // Earlier versions wrote the program's data folder as the default.
    const QString data = QDir::cleanPath(AppPaths::userDataDir());
    if (folder == data || folder.startsWith(data + QLatin1Char('/')))
        return programFolder();
    return folder;
}

} // namespace

void Prefs::SaveDefaultFolders()
{
    if (defaultOutFolder.isEmpty())
        defaultOutFolder = programFolder();
    if (defaultInFolder.isEmpty())
        defaultInFolder = programFolder();
    const QString text = kOutLabel + GetFullPath(defaultOutFolder) + QLatin1Char('\n') + kInLabel
        + GetFullPath(defaultInFolder) + QLatin1Char('\n');
    if (!writeFileReplacing(AppPaths::userDataFile(kFileName), text.toUtf8()))
        notifier().message(QStringLiteral("Error in SavedefaultFolders"));
}

void Prefs::SetDefaultFolders()
{
    const QString path = AppPaths::userDataFile(kFileName);
    if (!QFileInfo::exists(path)) {
        SaveDefaultFolders();
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        notifier().message(QStringLiteral("error in SetDefaultFolders"));
        return;
    }
    const QByteArray bytes = file.readAll();
    // Written as UTF-8; a file edited by hand in another encoding is read as Windows-1252 rather than mangled.
    const QString text = decodeForeignText(bytes);
    const QStringList lines = fw::splitLines(text);
    defaultOutFolder = folderFromValue(lineValue(lines.value(0)));
    defaultInFolder = folderFromValue(lineValue(lines.value(1)));
}
