#include "project/FolderImport.h"

#include "model/FileTypes.h"
#include "model/Prefs.h"
#include "platform/FileMeta.h"
#include "platform/FrameworkText.h"
#include "project/SiteFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>

#include <dirent.h>
#include <sys/stat.h>

namespace {

// The picture kinds taken when the full set of readers is present.
const char* const kTakenKinds[] = {
    "image/jpeg",
    "image/gif",
    "image/pict",
    "image/png",
    "image/svg",
    "image/tiff",
    "image/x-bmp",
    "image/x-macpaint",
    "image/x-photoshop",
    "image/x-pict",
    "image/x-png",
    "image/x-tiff",
    "image/x-targa",
    "image/x-sgi",
    "image/x-rgb",
    "image/x-quicktime",
};

// The text after the last "." of a name, the whole name when it has none.
QString extensionOf(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.mid(dot + 1);
}

} // namespace

bool folderImportTakesKind(const QString& kind, int quick)
{
    if (quick == 0)
        return fw::equals(kind, QStringLiteral("image/jpeg")) || fw::equals(kind, QStringLiteral("image/gif"));
    if (fw::equals(kind, QStringLiteral("special/folder")) || fw::equals(kind, QStringLiteral("text")))
        return false;
    for (const char* taken : kTakenKinds) {
        if (fw::equals(kind, QLatin1String(taken)))
            return true;
    }
    return false;
}

QString folderImportProductName(const QString& fileName, const QString& kind)
{
    if (fw::equals(kind, QStringLiteral("image/jpeg")))
        return fileName;
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? fileName + QLatin1Char('.') : fileName.left(dot + 1);
    return stem + QStringLiteral("jpg");
}

namespace {

// The files of `folder` whose names are not UTF-8 text, as the names read, in name order; hidden ones and those
// that are no file (or link to none) left out. The folder's own listing cannot name them: it reads every name as
// UTF-8, and the name it gives leads to no file.
QStringList namesNotText(const QString& folder)
{
    QStringList names;
    const QByteArray path = QFile::encodeName(folder);
    DIR* dir = ::opendir(path.constData());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name.startsWith('.'))
            continue;
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8(name);
        struct stat st;
        if (!utf8.hasError() || ::fstatat(::dirfd(dir), entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode))
            continue;
        names << text;
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(),
        [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

} // namespace

QString folderImportNotTextMessage(const QStringList& names)
{
    return QStringLiteral("These pictures of the folder were not imported: their names are not UTF-8 text, which a "
                          "project cannot keep. Rename them and import them again.\n")
        + names.join(QLatin1Char('\n'));
}

QList<FolderImportItem> folderImportItems(const QString& folder, int quick, QStringList* notText)
{
    QList<FolderImportItem> items;
    if (folder.isEmpty())
        return items;
    const QDir dir(folder);
    if (!dir.exists())
        return items;
    if (notText) {
        for (const QString& name : namesNotText(folder)) {
            const QString kind = FileTypes::typeOf(dir.filePath(name));
            if (fw::equals(extensionOf(name), QStringLiteral("JPG")) || folderImportTakesKind(kind, quick))
                *notText << name;
        }
    }
    // A site built into this folder left files of its own (its logo), which are no products.
    // Looked up by name, once per file: a folder of thousands of photos beside a long list stays quick.
    QSet<QString> builtHere;
    if (const std::optional<SiteFileList> list = readSiteFileList(folder)) {
        for (const SiteFileEntry& e : list->files) {
            if (!e.path.contains(QLatin1Char('/')))
                builtHere.insert(e.path);
        }
    }
    // Hidden files are not listed; a broken link is not listed either (it counts as a system entry).
    const QFileInfoList entries
        = dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        if (entry.isHidden() || builtHere.contains(entry.fileName()))
            continue;
        const QFileInfo file = entry.isSymLink() ? QFileInfo(entry.canonicalFilePath()) : entry;
        if (!file.exists() || file.isHidden())
            continue;
        const QString name = file.fileName();
        const QString path = file.absoluteFilePath();
        const QString kind = FileTypes::typeOf(path);
        bool taken = false;
        if (fw::equals(extensionOf(name), QStringLiteral("JPG"))) {
            FileMeta::setCreatorType(path, QStringLiteral("ogle"), QStringLiteral("JPEG"));
            taken = !file.isDir();
        } else {
            taken = folderImportTakesKind(kind, quick);
        }
        if (!taken)
            continue;
        items.append({ Prefs::GetFullPath(path), folderImportProductName(name, kind) });
    }
    return items;
}

Product folderImportProduct(
    const FolderImportItem& item, const QString& optionFlags, bool nameInShortDesc, bool nameInLongDesc)
{
    return Product { .name = item.name,
        .description = nameInLongDesc ? item.name : QString(),
        .shortDescription = nameInShortDesc ? item.name : QString(),
        .optionFlags = optionFlags,
        .imagePath = item.path,
        .ownOptions
        = { OwnOption { .name = QString(), .cost = QStringLiteral("0"), .shipping = QStringLiteral("0") } } };
}
