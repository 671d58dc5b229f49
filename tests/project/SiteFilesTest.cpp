#include "model/Prefs.h"
#include "platform/SecretStore.h"
#include "project/SiteFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <limits>

#include <gtest/gtest.h>

namespace {

QString plainDigest(const QString& path)
{
    return QString::fromLatin1(QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// The list's text as QJsonDocument makes it, the way the list was written before its text was written directly: the
// standard a list's bytes are held to.
QByteArray listTextByQJson(const SiteFileList& list)
{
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
        { QStringLiteral("format"), 1 },
        { QStringLiteral("about"),
            QStringLiteral("The files that Kestrix wrote into this folder when it built the site. Kestrix reads this "
                           "list at its next build; the site does not need it.") },
        { QStringLiteral("project"),
            QJsonObject { { QStringLiteral("name"), list.projectName }, { QStringLiteral("key"), list.projectKey } } },
        { QStringLiteral("files"), files },
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QByteArray contents(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A text of the given UTF-16 units.
QString units(std::initializer_list<char16_t> list)
{
    QString s;
    for (const char16_t u : list)
        s += QChar(u);
    return s;
}

QString everyControlCharacter()
{
    QString s;
    for (char16_t u = 0; u < 0x20; ++u)
        s += QChar(u);
    return s + QChar(0x7f);
}

SiteFileEntry entry(
    const QString& path, qint64 size = 10, qint64 modified = 1700000000123, qint64 changed = 1700000000456)
{
    return SiteFileEntry { path, size, modified, changed };
}

} // namespace

// The list's text is byte for byte what QJsonDocument writes for it, for every path a file system can hold and
// more: quotes, backslashes, every control character, text beyond ASCII, surrogates without their other half,
// numbers near and beyond what a double holds exactly, lists of older builds without change times, no files at all.
TEST(SiteFilesTest, TheListIsWrittenAsQJsonDocumentWritesIt)
{
    constexpr qint64 kExact = qint64(1) << 53;
    struct Case {
        const char* name;
        SiteFileList list;
    };
    const Case cases[] = {
        { "no files", { QStringLiteral("shop.shoplet"), QStringLiteral("k1:00ff"), {} } },
        { "a project never saved", { QString(), QString(), { entry(QStringLiteral("index.html")) } } },
        { "a site of a few files, out of order",
            { QStringLiteral("shop.shoplet"), QStringLiteral("k1:abc"),
                { entry(QStringLiteral("pages/b.html")), entry(QStringLiteral("KVRDefault.css"), 0, 0, 0),
                    entry(QStringLiteral("images/a.jpg"), 123456789, -5, -1),
                    entry(QStringLiteral("pages/a.html"), 1, 2, 3) } } },
        { "paths of one text keep their order",
            { QStringLiteral("s"), QStringLiteral("k"),
                { entry(QStringLiteral("a"), 1), entry(QStringLiteral("a"), 2), entry(QStringLiteral("A"), 3),
                    entry(QStringLiteral("a"), 4) } } },
        { "quotes, backslashes and slashes",
            { QStringLiteral("say \"hi\".shoplet"), QStringLiteral("k1:\\"),
                { entry(QStringLiteral("pages/\"quoted\".html")), entry(QStringLiteral("pages/back\\slash.html")),
                    entry(QStringLiteral("/lead//double/")) } } },
        { "every control character and DEL",
            { everyControlCharacter(), everyControlCharacter(),
                { entry(everyControlCharacter()), entry(QStringLiteral("pages/tab\there\nnew\r.html")) } } },
        { "text beyond ASCII",
            { QString::fromUtf8("Caf\xc3\xa9 \xe2\x82\xac.shoplet"), QString::fromUtf8("\xc2\xa0"),
                { entry(QString::fromUtf8("pages/Caf\xc3\xa9.html")),
                    entry(QString::fromUtf8("pages/\xe2\x82\xac\xe4\xb8\xad\xf0\x9f\x98\x80.html")),
                    entry(units({ 0x80, 0x7ff, 0x800, 0xfffe, 0xffff, 0xfeff, 0xe000 })) } } },
        { "surrogates without their other half",
            { units({ 0xd800 }), units({ u'a', 0xdc00, u'b' }),
                { entry(units({ u'x', 0xd83d })), entry(units({ 0xdc00, 0xd83d, 0xde00 })),
                    entry(units({ 0xd83d, 0xd83d, 0xde00, 0xde00 })), entry(units({ 0xd800, u'/', 0xdfff })),
                    entry(units({ 0xdbff, 0xdfff })) } } },
        { "numbers near and beyond what a double holds exactly",
            { QStringLiteral("n"), QStringLiteral("k"),
                { entry(QStringLiteral("a"), kExact, -kExact, kExact),
                    entry(QStringLiteral("b"), kExact + 1, -kExact - 1, kExact + 2),
                    entry(QStringLiteral("c"), kExact + 2, -kExact - 2, 100000000000000000),
                    entry(QStringLiteral("d"), std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min(),
                        1234567890123456789),
                    entry(QStringLiteral("e"), 1000000000000000, 999999999999999, 0) } } },
        { "older entries without change times",
            { QStringLiteral("old"), QString(),
                { entry(QStringLiteral("x"), 1, 2, -1), entry(QStringLiteral("y"), 1, 2, -7),
                    entry(QStringLiteral("z"), 1, 2, 0) } } },
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeSiteFileList(dir.path(), c.list));
        EXPECT_EQ(contents(dir.filePath(QLatin1String(kSiteFileListName))), listTextByQJson(c.list));
    }
}

// Which project keys of a site's list name the open project: its own keyed digest, by whatever spelling of its path
// it was opened, and the plain digest that older builds wrote; never another project's, another key's, nor any
// key while the project has never been saved.
TEST(SiteFilesTest, AListNamesTheOpenProjectByItsKeyedOrItsOlderPlainDigest)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SecretStore::setKeyFile(dir.filePath(QStringLiteral("secret.key")));
    const QString file = dir.filePath(QStringLiteral("shop.txt"));
    const QString other = dir.filePath(QStringLiteral("other.txt"));
    for (const QString& f : { file, other }) {
        QFile out(f);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link(dir.path(), dir.filePath(QStringLiteral("link"))));
    const QString canonical = QFileInfo(file).canonicalFilePath();

    prefs.albumFilePath = other;
    const QString otherKey = openProjectKey();
    prefs.albumFilePath = file;
    const QString ownKey = openProjectKey();
    SecretStore::setKeyFile(dir.filePath(QStringLiteral("another.key")));
    const QString anotherKeysDigest = openProjectKey();
    SecretStore::setKeyFile(dir.filePath(QStringLiteral("secret.key")));

    EXPECT_TRUE(ownKey.startsWith(QStringLiteral("k1:")));
    EXPECT_EQ(openProjectKey(), ownKey); // the same at every build
    EXPECT_FALSE(ownKey.contains(plainDigest(canonical)));
    struct Case {
        const char* name;
        QString opened; // the project file as opened ("" never saved)
        QString listed;
        bool same;
    };
    const Case cases[] = {
        { "its own keyed digest", file, ownKey, true },
        { "opened through a link to its folder", dir.filePath(QStringLiteral("link/shop.txt")), ownKey, true },
        { "the plain digest of an older build", file, plainDigest(canonical), true },
        { "the plain digest, opened through a link", dir.filePath(QStringLiteral("link/shop.txt")),
            plainDigest(canonical), true },
        { "another project's keyed digest", file, otherKey, false },
        { "another project's plain digest", file, plainDigest(QFileInfo(other).canonicalFilePath()), false },
        { "the digest made with another key", file, anotherKeysDigest, false },
        { "the plain digest under the keyed mark", file, QStringLiteral("k1:") + plainDigest(canonical), false },
        { "no key", file, QString(), false },
        { "a project never saved", QString(), ownKey, false },
        { "a project never saved, no key", QString(), QString(), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.albumFilePath = c.opened;
        EXPECT_EQ(isOpenProjectKey(c.listed), c.same);
    }
    prefs.albumFilePath.clear();
    EXPECT_EQ(openProjectKey(), QString());
    SecretStore::setKeyFile(QString());
    prefs.reset();
}
