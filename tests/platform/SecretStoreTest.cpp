#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "platform/AppPaths.h"
#include "platform/SecretStore.h"
#include "support/QtPrinters.h"

namespace {

// Each test gets its own key file in a fresh folder, so no test sees another's key.
class SecretStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        SecretStore::setKeyFile(keyPath());
    }
    void TearDown() override { SecretStore::setKeyFile(QString()); }
    QString keyPath() const { return m_dir.filePath(QStringLiteral("config/secret.key")); }

    QTemporaryDir m_dir;
};

mode_t modeOf(const QString& path)
{
    struct stat st { };
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 0777;
}

} // namespace

TEST_F(SecretStoreTest, RoundTrip)
{
    const QStringList secrets = { QStringLiteral("s3cret"), QString::fromUtf8("p\xC3\xA4ss \xE2\x82\xAC <&> \"'"),
        QStringLiteral("line one\r\nline two"), QString(1000, QLatin1Char('k')) };
    for (const QString& plain : secrets) {
        SCOPED_TRACE(plain.left(40).toStdString());
        const QString stored = SecretStore::protect(plain);
        EXPECT_TRUE(SecretStore::isProtected(stored));
        EXPECT_FALSE(stored.contains(plain));
        // fit for a settings element: printable ASCII, no markup, no blank, no line end
        for (QChar c : stored)
            EXPECT_TRUE(c.unicode() > 32 && c.unicode() < 127 && c != QLatin1Char('<') && c != QLatin1Char('&'));
        EXPECT_EQ(SecretStore::unprotect(stored), plain);
    }
    // a fresh nonce for each value: equal prefixes of two secrets do not show in their protected forms
    EXPECT_NE(SecretStore::protect(QStringLiteral("same a")).left(20),
        SecretStore::protect(QStringLiteral("same b")).left(20));
}

TEST_F(SecretStoreTest, EmptyStaysEmptyAndPlainTextIsNotProtected)
{
    EXPECT_EQ(SecretStore::protect(QString()), QString());
    EXPECT_FALSE(QFileInfo::exists(keyPath())); // no key is made for nothing
    EXPECT_FALSE(SecretStore::isProtected(QString()));
    EXPECT_FALSE(SecretStore::isProtected(QStringLiteral("hunter2")));
    EXPECT_EQ(SecretStore::unprotect(QStringLiteral("hunter2")), std::nullopt);
    EXPECT_EQ(SecretStore::unprotect(QString()), std::nullopt);
}

TEST_F(SecretStoreTest, TamperedOrDamagedValuesDoNotDecrypt)
{
    const QString stored = SecretStore::protect(QStringLiteral("transaction key"));
    ASSERT_TRUE(SecretStore::unprotect(stored));
    const QByteArray box = QByteArray::fromBase64(stored.mid(5).toLatin1());

    QByteArray flipped = box;
    flipped[flipped.size() - 1] = char(flipped.at(flipped.size() - 1) ^ 1); // one bit of the ciphertext
    QByteArray nonce = box;
    nonce[0] = char(nonce.at(0) ^ 0x80); // one bit of the nonce
    const QStringList damaged = {
        QStringLiteral("enc1:") + QString::fromLatin1(flipped.toBase64()),
        QStringLiteral("enc1:") + QString::fromLatin1(nonce.toBase64()),
        QStringLiteral("enc1:") + QString::fromLatin1(box.left(box.size() - 1).toBase64()), // cut short
        QStringLiteral("enc1:") + QString::fromLatin1(box.left(20).toBase64()), // shorter than a nonce
        QStringLiteral("enc1:"),
        QStringLiteral("enc1:not base64!"),
        stored + QStringLiteral("AAAA"),
    };
    for (const QString& d : damaged) {
        SCOPED_TRACE(d.toStdString());
        EXPECT_TRUE(SecretStore::isProtected(d));
        EXPECT_EQ(SecretStore::unprotect(d), std::nullopt);
    }
}

TEST_F(SecretStoreTest, MissingOrOtherKeyDoesNotDecryptAndIsNotReplacedOnRead)
{
    const QString stored = SecretStore::protect(QStringLiteral("pin 1234"));
    ASSERT_TRUE(QFile::remove(keyPath()));
    EXPECT_EQ(SecretStore::unprotect(stored), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(keyPath())); // reading never makes a key

    // a new key is made by the next protect; the old value stays unreadable, the new one reads
    const QString again = SecretStore::protect(QStringLiteral("pin 5678"));
    EXPECT_EQ(SecretStore::unprotect(again), QStringLiteral("pin 5678"));
    EXPECT_EQ(SecretStore::unprotect(stored), std::nullopt);
}

TEST_F(SecretStoreTest, DamagedKeyFileIsKeptAndRefused)
{
    QDir().mkpath(QFileInfo(keyPath()).absolutePath());
    QFile key(keyPath());
    ASSERT_TRUE(key.open(QIODevice::WriteOnly));
    key.write("short");
    key.close();
    EXPECT_EQ(SecretStore::protect(QStringLiteral("x")), QString()); // nothing stored in the clear
    QFile back(keyPath());
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), QByteArray("short")); // and the file is not overwritten
}

TEST_F(SecretStoreTest, KeyFileIsTheOwnersOnly)
{
    SecretStore::protect(QStringLiteral("x"));
    ASSERT_TRUE(QFileInfo::exists(keyPath()));
    EXPECT_EQ(modeOf(keyPath()), mode_t(0600));
    EXPECT_EQ(QFileInfo(keyPath()).size(), 32);

    // a key whose mode was loosened is made the owner's again when it is read
    ::chmod(QFile::encodeName(keyPath()).constData(), 0644);
    const QString stored = SecretStore::protect(QStringLiteral("y"));
    EXPECT_EQ(SecretStore::unprotect(stored), QStringLiteral("y"));
    EXPECT_EQ(modeOf(keyPath()), mode_t(0600));
}

TEST(SecretStoreDefault, KeyLivesInTheConfigFolder)
{
    SecretStore::setKeyFile(QString());
    EXPECT_EQ(QFileInfo(SecretStore::keyFile()).absolutePath(), AppPaths::configDir());
    const QString stored = SecretStore::protect(QStringLiteral("default key"));
    EXPECT_EQ(SecretStore::unprotect(stored), QStringLiteral("default key"));
    EXPECT_EQ(modeOf(SecretStore::keyFile()), mode_t(0600));
}

TEST_F(SecretStoreTest, AnUnchangedValueKeepsItsProtectedFormSoResavesAreIdentical)
{
    const QString first = SecretStore::protect(QStringLiteral("api login"));
    EXPECT_EQ(SecretStore::protect(QStringLiteral("api login")), first);
    EXPECT_NE(SecretStore::protect(QStringLiteral("other")), first);

    // a value read from a file is written back in the form it was read in
    const QString fromFile = SecretStore::protect(QStringLiteral("from file"));
    EXPECT_EQ(SecretStore::unprotect(fromFile), QStringLiteral("from file"));
    EXPECT_EQ(SecretStore::protect(QStringLiteral("from file")), fromFile);

    // with a new key the remembered form no longer opens, so a fresh one is made under the new key
    ASSERT_TRUE(QFile::remove(keyPath()));
    const QString renewed = SecretStore::protect(QStringLiteral("api login"));
    EXPECT_NE(renewed, first);
    EXPECT_EQ(SecretStore::unprotect(renewed), QStringLiteral("api login"));
}
