#include "project/SiteFiles.h"

#include "model/Prefs.h"
#include "platform/FileCopy.h"
#include "platform/PathCodec.h"
#include "platform/RegularFile.h"
#include "platform/SecretStore.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

#include <sys/stat.h>

namespace {

// A list longer than this is no list a build wrote: 16 MB name about 100,000 files, far more than a site of the
// largest photo shoot holds, and are read in well under a second. A longer file of that name, which someone else put
// there, would cost seconds and a lot of memory at each Create and folder import.
constexpr qint64 kMaxListBytes = 16LL * 1024 * 1024;
constexpr int kFormat = 1;

QString listPath(const QString& folder)
{
    return PathCodec::join(folder, QLatin1String(kSiteFileListName));
}

// The mark of a keyed project key, which lists of older builds (a plain digest, hex only) never begin with.
constexpr char kKeyedPrefix[] = "k1:";

// A project's file as the system knows it, so that two spellings of one path are one project.
QString projectPath(const QString& projectFile)
{
    const QString native = PathCodec::toNative(projectFile);
    const QString canonical = QFileInfo(native).canonicalFilePath();
    return canonical.isEmpty() ? native : canonical;
}

} // namespace

bool SiteFileList::contains(const QString& relative) const
{
    for (const SiteFileEntry& e : files) {
        if (e.path == relative)
            return true;
    }
    return false;
}

QStringList SiteFileList::paths() const
{
    QStringList list;
    list.reserve(files.size());
    for (const SiteFileEntry& e : files)
        list << e.path;
    return list;
}

std::optional<SiteFileList> readSiteFileList(const QString& folder)
{
    const auto bytes = readRegularFile(listPath(folder), kMaxListBytes);
    if (!bytes)
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes);
    const QJsonObject root = doc.object();
    if (!doc.isObject() || root.value(QStringLiteral("format")).toInt() != kFormat)
        return std::nullopt;
    SiteFileList list;
    const QJsonObject project = root.value(QStringLiteral("project")).toObject();
    list.projectName = project.value(QStringLiteral("name")).toString();
    list.projectKey = project.value(QStringLiteral("key")).toString();
    const QJsonArray files = root.value(QStringLiteral("files")).toArray();
    for (const QJsonValue& v : files) {
        const QJsonObject o = v.toObject();
        SiteFileEntry e;
        e.path = o.value(QStringLiteral("path")).toString();
        e.size = qint64(o.value(QStringLiteral("size")).toDouble(-1));
        e.modified = qint64(o.value(QStringLiteral("modified")).toDouble(-1));
        e.changed = qint64(o.value(QStringLiteral("changed")).toDouble(-1));
        // A path that would lead out of the folder is no entry a build wrote.
        if (PathCodec::isSafeRelativePath(e.path))
            list.files << e;
    }
    return list;
}

bool writeSiteFileList(const QString& folder, const SiteFileList& list)
{
    // By path, so that two builds of one site write one list: the pictures' threads finish in any order.
    QList<SiteFileEntry> entries = list.files;
    std::stable_sort(
        entries.begin(), entries.end(), [](const SiteFileEntry& a, const SiteFileEntry& b) { return a.path < b.path; });
    QJsonArray files;
    for (const SiteFileEntry& e : entries) {
        QJsonObject entry { { QStringLiteral("path"), e.path }, { QStringLiteral("size"), double(e.size) },
            { QStringLiteral("modified"), double(e.modified) } };
        if (e.changed >= 0)
            entry.insert(QStringLiteral("changed"), double(e.changed));
        files.append(entry);
    }
    const QJsonObject root {
        { QStringLiteral("format"), kFormat },
        { QStringLiteral("about"),
            QStringLiteral("The files that Kestrix wrote into this folder when it built the site. Kestrix reads this "
                           "list at its next build; the site does not need it.") },
        { QStringLiteral("project"),
            QJsonObject { { QStringLiteral("name"), list.projectName }, { QStringLiteral("key"), list.projectKey } } },
        { QStringLiteral("files"), files },
    };
    return writeFileReplacing(listPath(folder), QJsonDocument(root).toJson(QJsonDocument::Indented));
}

std::optional<SiteFileEntry> siteFileEntry(const QString& folder, const QString& relative)
{
    // One lstat: the times as the file system keeps them, with none of the time zone look-ups that QFileInfo's
    // dates make, which cost more than the rest for a site of thousands of files.
    struct stat st { };
    if (::lstat(QFile::encodeName(PathCodec::join(folder, relative)).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    const auto ms = [](const timespec& t) { return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000; };
    return SiteFileEntry { relative, qint64(st.st_size), ms(st.st_mtim), ms(st.st_ctim) };
}

bool siteFileUnchanged(const QString& folder, const SiteFileEntry& entry)
{
    const auto now = siteFileEntry(folder, entry.path);
    return now && now->size == entry.size && now->modified == entry.modified
        && (entry.changed < 0 || now->changed == entry.changed);
}

QString siteListProjectName(const QString& projectFile)
{
    return projectFile.isEmpty() ? QString() : PathCodec::fileName(projectFile);
}

QString siteListProjectKey(const QString& projectFile)
{
    if (projectFile.isEmpty())
        return QString();
    const QString digest = SecretStore::keyedDigest("sitelist", projectPath(projectFile).toUtf8());
    return digest.isEmpty() ? QString() : QLatin1String(kKeyedPrefix) + digest;
}

QString openProjectName()
{
    return siteListProjectName(prefs.albumFilePath);
}

QString openProjectKey()
{
    return siteListProjectKey(prefs.albumFilePath);
}

bool isOpenProjectKey(const QString& listed)
{
    if (listed.isEmpty() || prefs.albumFilePath.isEmpty())
        return false;
    if (listed.startsWith(QLatin1String(kKeyedPrefix)))
        return listed == openProjectKey();
    // A list of an older build: the plain digest of the path.
    return listed
        == QString::fromLatin1(
            QCryptographicHash::hash(projectPath(prefs.albumFilePath).toUtf8(), QCryptographicHash::Sha256).toHex());
}
