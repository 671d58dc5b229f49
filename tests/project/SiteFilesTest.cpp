#include "model/Prefs.h"
#include "platform/SecretStore.h"
#include "project/SiteFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString plainDigest(const QString& path)
{
    return QString::fromLatin1(QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace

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
