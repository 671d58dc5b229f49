/*
 * Holds the reading and writing of a site's file list to a second implementation built on
 * QJsonDocument, and checks which project keys count as the open project's. Lists go into
 * temporary folders through writeSiteFileList, and their bytes are compared with those of
 * listTextByQJson. Texts put there by hand are read with readSiteFileList and
 * readSiteFileListProject, and the results compared with listByQJson's by way of describe. The key
 * test works on shared state, prefs.albumFilePath and the key file of SecretStore, so both must be
 * set before the calls that depend on them, and they are reset at its end.
 */
#include "model/Prefs.h"
#include "platform/PathCodec.h"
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
#include <functional>
#include <limits>

#include <gtest/gtest.h>

namespace {

// The SHA-256 of the path's UTF-8 bytes as 64 lowercase hex digits, with no mark before them. Two
// spellings of one path give two digests, so callers pass the canonical path.
QString plainDigest(const QString& path)
{
    return QString::fromLatin1(QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// The list's text as QJsonDocument makes it, the way the list was written before its text was written directly: the
// standard a list's bytes are held to.
QByteArray listTextByQJson(const SiteFileList& list)
{
    // A copy, since the list is const and the caller's order must stay as it is.
    QList<SiteFileEntry> entries = list.files;
    // Stable, so entries of equal paths stay in the order given. QString compares by UTF-16 units,
    // so capitals come before small letters: "KVRDefault.css" sorts ahead of "images/a.jpg".
    std::stable_sort(
        entries.begin(), entries.end(), [](const SiteFileEntry& a, const SiteFileEntry& b) { return a.path < b.path; });
    QJsonArray files;
    for (const SiteFileEntry& e : entries) {
        // The order of insertion here does not matter: QJsonObject keeps its keys sorted, so the
        // text has "changed", "modified", "path", "size". Numbers pass through a double, so
        // 9007199254740993 comes out as 9007199254740992, and the writer under test has to round
        // the same way.
        QJsonObject entry { { QStringLiteral("path"), e.path }, { QStringLiteral("size"), double(e.size) },
            { QStringLiteral("modified"), double(e.modified) } };
        // A negative change time means that none is known, and the key is left out. So -1 and -7
        // give the same text, while 0 is a time and is written.
        if (e.changed >= 0)
            entry.insert(QStringLiteral("changed"), double(e.changed));
        files.append(entry);
    }
    // These keys are sorted too, which puts "about" and "files" before "format" and "project" in
    // the text.
    const QJsonObject root {
        { QStringLiteral("format"), 1 },
        { QStringLiteral("about"),
            QStringLiteral("The files that Kestrix wrote into this folder when it built the site. Kestrix reads this "
                           "list at its next build; the site does not need it.") },
        { QStringLiteral("project"),
            QJsonObject { { QStringLiteral("name"), list.projectName }, { QStringLiteral("key"), list.projectKey } } },
        { QStringLiteral("files"), files },
    };
    // The indented form has four blanks to a level and a line end after the last brace, and both
    // count in the comparison of bytes.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QByteArray contents(const QString& file)
{
    // A file that cannot be opened gives the same empty result as an empty one, so a missing list
    // shows as a difference from the expected text.
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A text of the given UTF-16 units.
QString units(std::initializer_list<char16_t> list)
{
    // Units are appended one by one with no check of pairs, so units({ 0xd800 }) is a string of
    // one lone surrogate, which decoding UTF-8 would not yield.
    QString s;
    for (const char16_t u : list)
        s += QChar(u);
    return s;
}

QString everyControlCharacter()
{
    // Starts at U+0000, which a QString holds like any other character because it keeps its own
    // length.
    QString s;
    for (char16_t u = 0; u < 0x20; ++u)
        s += QChar(u);
    // DEL is added by itself: JSON demands escapes only below 0x20, so 0x7f is a control character
    // that may stand in a string as it is.
    return s + QChar(0x7f);
}

// The default change time is not negative, so an entry gets its "changed" key unless a case passes
// a negative one.
SiteFileEntry entry(
    const QString& path, qint64 size = 10, qint64 modified = 1700000000123, qint64 changed = 1700000000456)
{
    return SiteFileEntry { path, size, modified, changed };
}

// A list's text read as QJsonDocument reads it, the way lists were read before the written layout was read
// directly: the standard the reader is held to.
std::optional<SiteFileList> listByQJson(const QByteArray& bytes)
{
    // Text that does not parse gives a null document, whose object() is empty. No error is looked
    // at here; the check of isObject() below turns such text away.
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    const QJsonObject root = doc.object();
    // toInt() gives 0 for a missing value or one that is no number, so the text "1" is refused as
    // a format while 1.0 is accepted.
    if (!doc.isObject() || root.value(QStringLiteral("format")).toInt() != 1)
        return std::nullopt;
    SiteFileList list;
    // A project of another kind becomes an empty object. The list still counts, with an empty name
    // and key.
    const QJsonObject project = root.value(QStringLiteral("project")).toObject();
    list.projectName = project.value(QStringLiteral("name")).toString();
    list.projectKey = project.value(QStringLiteral("key")).toString();
    // Files that are no array count as none, and an entry that is no object becomes an empty one,
    // with an empty path and -1 for its numbers.
    for (const QJsonValue& v : root.value(QStringLiteral("files")).toArray()) {
        const QJsonObject o = v.toObject();
        SiteFileEntry e;
        e.path = o.value(QStringLiteral("path")).toString();
        // A missing value or one of another kind reads as -1, so "size": true gives -1. Fractions
        // are cut off: 1.5 becomes 1, and 2e3 becomes 2000.
        e.size = qint64(o.value(QStringLiteral("size")).toDouble(-1));
        e.modified = qint64(o.value(QStringLiteral("modified")).toDouble(-1));
        // The -1 for a missing key matches the writing side, which leaves the key out for negative
        // times. An entry written with -7 therefore reads back with -1.
        e.changed = qint64(o.value(QStringLiteral("changed")).toDouble(-1));
        // An entry whose path fails this check is skipped by itself; the other entries and the
        // list remain.
        if (PathCodec::isSafeRelativePath(e.path))
            list.files << e;
    }
    return list;
}

// Everything a read list holds, in one text, so that a failure shows where two differ.
QString describe(const std::optional<SiteFileList>& list)
{
    // A refused list needs a text of its own, since an accepted but empty one reads "name [] key
    // []" and the two must not compare equal.
    if (!list)
        return QStringLiteral("no list");
    QString text = QStringLiteral("name [%1] key [%2]").arg(list->projectName, list->projectKey);
    for (const SiteFileEntry& e : list->files) {
        text += QStringLiteral("\n[%1] %2 %3 %4").arg(e.path).arg(e.size).arg(e.modified).arg(e.changed);
        // Adds each UTF-16 unit in hex, "a" as 61, because control characters and lone surrogates
        // may look alike or vanish when a failure is printed.
        for (const QChar c : e.path)
            text += QStringLiteral(" %1").arg(c.unicode(), 0, 16);
    }
    return text;
}

// Makes the result expected of readSiteFileListProject from a full reading: name and key stay, the
// files go, and no list stays no list.
std::optional<SiteFileList> withoutFiles(std::optional<SiteFileList> list)
{
    if (list)
        list->files.clear();
    return list;
}

} // namespace

// The list's text is byte for byte what QJsonDocument writes for it, for every path a file system can hold and
// more: quotes, backslashes, every control character, text beyond ASCII, surrogates without their other half,
// numbers near and beyond what a double holds exactly, lists of older builds without change times, no files at all.
TEST(SiteFilesTest, TheListIsWrittenAsQJsonDocumentWritesIt)
{
    // 2^53, or 9007199254740992. Up to here a double holds every whole number; kExact + 1 has no
    // double of its own and rounds to kExact, while kExact + 2 is exact again.
    constexpr qint64 kExact = qint64(1) << 53;
    struct Case {
        const char* name;
        SiteFileList list;
    };
    // Some cases turn on the sorting. In "paths of one text keep their order" the sizes must come
    // out as 3, 1, 2, 4: "A" sorts first, and the three entries for "a" keep their order. In the
    // surrogate case, 0xdc00, 0xd83d, 0xde00 is a lone half followed by a whole pair, so a writer
    // must escape the first unit and join the other two into one character.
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
    // One folder serves all cases, so every write goes over the list of the case before. Anything
    // left of a longer list would show in the comparison.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stops the test on failure, as the file could still hold the text of the case before.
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
    // Must come before the first openProjectKey(), because the keyed digest depends on the key
    // file in use. This one lies in the temporary folder and goes away with it.
    SecretStore::setKeyFile(dir.filePath(QStringLiteral("secret.key")));
    const QString file = dir.filePath(QStringLiteral("shop.txt"));
    const QString other = dir.filePath(QStringLiteral("other.txt"));
    // The files are empty but have to exist: canonicalFilePath() gives an empty string for a file
    // that is not there.
    for (const QString& f : { file, other }) {
        QFile out(f);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    }
    // The link leads to the folder it lies in, so link/shop.txt and shop.txt are two spellings of
    // one file.
    ASSERT_TRUE(QFile::link(dir.path(), dir.filePath(QStringLiteral("link"))));
    // Resolved, as the temporary folder may itself be reached through a link, and the plain digest
    // is of the path without links.
    const QString canonical = QFileInfo(file).canonicalFilePath();

    // openProjectKey() takes no argument and goes by this path, so it has to be set before each
    // key is made.
    prefs.albumFilePath = other;
    const QString otherKey = openProjectKey();
    prefs.albumFilePath = file;
    const QString ownKey = openProjectKey();
    // Same project, other key file: the digest made next may differ from ownKey through the key
    // alone.
    SecretStore::setKeyFile(dir.filePath(QStringLiteral("another.key")));
    const QString anotherKeysDigest = openProjectKey();
    // Back to the first key before anything is checked, since isOpenProjectKey judges by the key
    // file in use. That ownKey comes out again below also shows that the key outlasts a change of
    // key file.
    SecretStore::setKeyFile(dir.filePath(QStringLiteral("secret.key")));

    EXPECT_TRUE(ownKey.startsWith(QStringLiteral("k1:")));
    EXPECT_EQ(openProjectKey(), ownKey); // the same at every build
    // The mark alone is not enough: what follows it must not be the plain digest.
    EXPECT_FALSE(ownKey.contains(plainDigest(canonical)));
    struct Case {
        const char* name;
        QString opened; // the project file as opened ("" never saved)
        QString listed;
        bool same;
    };
    // The mark decides which digest a listed key is held against, so the right plain digest after
    // "k1:" still fails. In the last case both the listed key and openProjectKey() are empty, and
    // a bare comparison of the two would wrongly say yes.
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
        // The project has to be opened before the call, as isOpenProjectKey is given only the
        // listed key.
        prefs.albumFilePath = c.opened;
        EXPECT_EQ(isOpenProjectKey(c.listed), c.same);
    }
    prefs.albumFilePath.clear();
    EXPECT_EQ(openProjectKey(), QString());
    // The key file and prefs outlive this test, and left alone they would point other tests in the
    // same run at a folder that is deleted with dir.
    SecretStore::setKeyFile(QString());
    prefs.reset();
}

// Every list reads as QJsonDocument reads it: the lists this program writes, those of older builds, and any other
// file of that name, JSON laid out otherwise, with odd values, or no JSON at all. So does the reading of whose list
// it is, without its files.
TEST(SiteFilesTest, AListReadsAsQJsonDocumentReadsIt)
{
    // The start of a list in the written layout, up to where its entries go; head + tail alone is
    // a list with no files. With the keys sorted, "format" and "project" follow the files, so a
    // reader meets a wrong format only after passing the entries.
    const QByteArray head = "{\n    \"about\": \"x\",\n    \"files\": [\n";
    const QByteArray tail = "    ],\n    \"format\": 1,\n    \"project\": {\n        \"key\": \"k1:ab\",\n        "
                            "\"name\": \"s\"\n    }\n}\n";
    // A list of one entry laid out as the program writes it, with these lines for the entry's fields.
    auto one = [&](const QByteArray& fields) { return head + "        {\n" + fields + "\n        }\n" + tail; };
    auto paths = [&](const QByteArray& path) {
        return one("            \"modified\": 2,\n            \"path\": \"" + path + "\",\n            \"size\": 3");
    };
    struct Case {
        const char* name;
        QByteArray text;
    };
    // The text this program writes for a list of these paths.
    auto writtenFor = [](std::initializer_list<QString> paths) {
        // A folder for this text alone; it is deleted on return, after contents() has read the
        // file.
        QTemporaryDir dir;
        SiteFileList list { QString::fromUtf8("Caf\xc3\xa9 \"1\""), QStringLiteral("k1:00"), {} };
        for (const QString& path : paths)
            list.files << entry(path);
        // Gives every text made here one entry without a "changed" key, next to those that have
        // it.
        list.files << entry(QStringLiteral("old"), 5, 6, -1);
        writeSiteFileList(dir.path(), list);
        return contents(dir.filePath(QLatin1String(kSiteFileListName)));
    };
    // Paths such as "../out" are put into the text like the others; it is in reading that
    // PathCodec::isSafeRelativePath sifts them.
    const QByteArray written = writtenFor({ QStringLiteral("index.html"), QStringLiteral("pages/a\\b \"c\".html"),
        QString::fromUtf8("pages/\xe2\x82\xac\xf0\x9f\x98\x80.html"), QStringLiteral("tab\there"),
        QStringLiteral("../out"), QStringLiteral("a//b"), QStringLiteral("/abs"), QString(), QStringLiteral("./x"),
        units({ 0xfffe, 0xffff }) });
    // Much of this differs from the written layout by one detail, where a reader made for that
    // layout could part from QJsonDocument. For instance, 999999999999999 has fifteen digits and
    // 1000000000000000 sixteen. In "numbers of other kinds" the values "7", null and true must
    // each give -1, and "-0" gives size 0. "a NUL byte in it" passes the length 10 because a C
    // string would end after "index".
    const Case cases[] = {
        { "as this program writes it", written },
        { "as this program writes it, with paths that need \\u escapes",
            writtenFor({ QStringLiteral("a\x01\x1f\x7f"), units({ 0xd800, u'x' }), units({ u'y', 0xdc00 }) }) },
        { "no files", head + tail },
        { "an entry of an older build",
            one("            \"modified\": 1,\n            \"path\": \"a\",\n            \"size\": 2") },
        { "numbers at the edge of the digits read",
            one("            \"changed\": 999999999999999,\n            \"modified\": -999999999999999,\n"
                "            \"path\": \"a\",\n            \"size\": 0") },
        { "numbers of more digits",
            one("            \"changed\": 1000000000000000,\n            \"modified\": 90071992547409930,\n"
                "            \"path\": \"a\",\n            \"size\": 123456789012345678901234567890") },
        { "numbers that are no whole numbers",
            one("            \"changed\": 1.5,\n            \"modified\": 2e3,\n            \"path\": \"a\",\n"
                "            \"size\": -0") },
        { "a number with a leading zero",
            one("            \"modified\": 01,\n            \"path\": \"a\",\n            \"size\": 3") },
        { "numbers of other kinds",
            one("            \"changed\": \"7\",\n            \"modified\": null,\n            \"path\": \"a\",\n"
                "            \"size\": true") },
        { "a path that is no string",
            one("            \"modified\": 2,\n            \"path\": 5,\n            \"size\": 3") },
        { "no path", one("            \"modified\": 2,\n            \"size\": 3") },
        { "a key of its own",
            one("            \"modified\": 2,\n            \"path\": \"a\",\n            \"size\": 3,\n"
                "            \"what\": 4") },
        { "a key twice",
            one("            \"modified\": 2,\n            \"path\": \"a\",\n            \"path\": \"b\",\n"
                "            \"size\": 3") },
        { "the keys in another order",
            one("            \"path\": \"a\",\n            \"modified\": 2,\n            \"size\": 3") },
        { "escapes", paths("\\\"\\\\\\/\\b\\f\\n\\r\\t") },
        { "unicode escapes", paths("\\u0041\\u00e9\\u20ac\\ud83d\\ude00\\u0000") },
        { "surrogate escapes without their other half", paths("\\ud800x\\udc00") },
        { "an escape no JSON has", paths("a\\xb") },
        { "a raw control character", paths("a\tb") },
        { "a raw DEL", paths("a\x7f") },
        { "well-formed UTF-8", paths("\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbd\xf0\x90\x80\x80\xf4\x8f\xbf\xbd") },
        { "noncharacters", paths("\xef\xbf\xbe\xef\xbf\xbf\xef\xb7\x90\xf0\x9f\xbf\xbf") },
        { "overlong UTF-8", paths("\xc0\xaf\xe0\x80\xaf") },
        { "a surrogate in UTF-8", paths("\xed\xa0\x80") },
        { "UTF-8 beyond U+10FFFF", paths("\xf4\x90\x80\x80") },
        { "UTF-8 cut short", paths("a\xe2\x82") },
        { "a lone continuation byte", paths("a\x80") },
        { "Windows-1252", paths("Caf\xe9") },
        { "a path that leads out", paths("../x") },
        { "a path of an empty name", paths("a//b") },
        { "an empty path", paths("") },
        { "a comma after the last entry",
            head
                + "        {\n            \"modified\": 2,\n            \"path\": \"a\",\n            \"size\": 3\n    "
                  "    },\n"
                + tail },
        { "compact",
            "{\"about\":\"x\",\"files\":[{\"modified\":2,\"path\":\"a\",\"size\":3}],\"format\":1,\"project\":"
            "{\"key\":\"k\",\"name\":\"n\"}}" },
        { "blanks after the end", head + tail + "  \n\n" },
        { "text after the end", head + tail + "x" },
        { "no line end at the end", (head + tail).chopped(1) },
        { "a byte order mark", "\xef\xbb\xbf" + head + tail },
        { "another format", QByteArray(head + tail).replace("\"format\": 1", "\"format\": 2") },
        { "the format as a text", QByteArray(head + tail).replace("\"format\": 1", "\"format\": \"1\"") },
        { "the format as 1.0", QByteArray(head + tail).replace("\"format\": 1", "\"format\": 1.0") },
        { "no format", "{\"files\": [], \"project\": {\"key\": \"k\", \"name\": \"n\"}}" },
        { "the format twice", "{\"format\": 2, \"format\": 1, \"project\": {\"name\": \"n\"}}" },
        { "no project", "{\"format\": 1, \"files\": [{\"path\": \"a\"}]}" },
        { "a project that is no object", "{\"format\": 1, \"project\": [\"k\", \"n\"]}" },
        { "project values that are no strings", "{\"format\": 1, \"project\": {\"key\": 1, \"name\": null}}" },
        { "files that are no list", "{\"format\": 1, \"files\": {\"path\": \"a\"}}" },
        { "entries that are no objects", "{\"format\": 1, \"files\": [\"a\", 1, null, {\"path\": \"b\"}]}" },
        { "a JSON list", "[1, 2]" },
        { "cut off", written.left(written.size() / 2) },
        { "a NUL byte in it", QByteArray(written).replace("index.html", QByteArray("index\0html", 10)) },
        { "no JSON at all", "<html>not a list</html>" },
        { "empty", "" },
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QLatin1String(kSiteFileListName));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile out(file);
        // Truncated, since the cases differ in length and the end of a longer one would otherwise
        // stay behind the new text.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(out.write(c.text), c.text.size());
        // QFile buffers what is written, and out is still alive during the reads below. Without
        // closing it they could find an empty or partial file.
        out.close();
        // Compared as texts, so that refusing a list counts as a result too: both readers must
        // refuse the same inputs.
        EXPECT_EQ(describe(readSiteFileList(dir.path())), describe(listByQJson(c.text)));
        // The short reading has to refuse whatever the full one refuses, even where the fault lies
        // among the files that it does not return.
        EXPECT_EQ(describe(readSiteFileListProject(dir.path())), describe(withoutFiles(listByQJson(c.text))));
    }
}

// A file of the list's name that is no regular file, or larger than any list a build writes, is no list, however
// it reads.
TEST(SiteFilesTest, NoListIsReadFromAFileThatCannotBeOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QLatin1String(kSiteFileListName));
    SiteFileList list { QStringLiteral("s"), QStringLiteral("k1:0"), { entry(QStringLiteral("index.html")) } };
    ASSERT_TRUE(writeSiteFileList(dir.path(), list));
    const QByteArray written = contents(file);
    // The list reads well at first, so the refusals below come from what each case changes.
    ASSERT_TRUE(readSiteFileList(dir.path()));

    struct Case {
        const char* name;
        // Puts the unfit thing in the list's place. It returns nothing because ASSERT_TRUE can be
        // used only in a function that returns void.
        std::function<void()> make;
    };
    const Case cases[] = {
        { "longer than 16 MB",
            [&] {
                QFile out(file);
                ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
                // Blanks may follow the end of JSON, so this is still a good list and only its
                // length can rule it out. One byte is chopped off and one line end added, which
                // makes it 16777216 bytes longer than the written list.
                out.write(written.chopped(1) + QByteArray(16 * 1024 * 1024, ' ') + '\n');
            } },
        { "a folder",
            [&] {
                // The case before leaves a file of this name, and mkdir fails while the name is
                // taken.
                QFile::remove(file);
                ASSERT_TRUE(QDir().mkdir(file));
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        // Both readers are asked, as each has to turn the file away by itself.
        EXPECT_FALSE(readSiteFileList(dir.path()));
        EXPECT_FALSE(readSiteFileListProject(dir.path()));
    }
}
