/*
 * Encrypts short texts with a key kept in a file of its own, and makes keyed digests with a subkey
 * of that key. A protected form is the prefix followed by the base64 of nonce, authentication tag
 * and ciphertext. Each call reads the key file anew into a Key that wipes itself; protect and
 * keyedDigest make the file when it is not there, unprotect does not. What protect makes and
 * unprotect opens is remembered under the plain text, behind a mutex, so that protect can give the
 * same form again.
 */
#include "platform/SecretStore.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <cerrno>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/AppPaths.h"
#include "platform/PathCodec.h"

namespace {

// The protected form last made or read for each value, so that saving a project again writes the same bytes
// while a credential is unchanged (a fresh nonce at every save would make every save differ).
QMutex g_knownMutex;
QHash<QString, QString> g_known;

void remember(const QString& plain, const QString& stored)
{
    QMutexLocker lock(&g_knownMutex);
    g_known.insert(plain, stored);
}

QString known(const QString& plain)
{
    QMutexLocker lock(&g_knownMutex);
    // A value not seen yet gives a null string, which protect takes as nothing to reuse.
    return g_known.value(plain);
}

const QString kPrefix = QStringLiteral("enc1:");
QString g_keyFile;

bool sodiumReady()
{
    // The static runs sodium_init once, even with several threads; it gives 1 when the library was
    // already set up, which counts as ready too.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// A key that is wiped when it goes out of scope.
class Key {
public:
    Key() { sodium_memzero(m_bytes, sizeof m_bytes); }
    ~Key() { sodium_memzero(m_bytes, sizeof m_bytes); }
    // Not copyable, so that no second copy of the bytes is left to wipe.
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    unsigned char* data() { return m_bytes; }
    const unsigned char* data() const { return m_bytes; }

private:
    unsigned char m_bytes[crypto_secretbox_KEYBYTES];
};

bool readAll(int fd, unsigned char* into, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, into + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        // An end of file before size bytes means a key cut short, and is a failure like a read
        // error.
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    // The file must hold the key and nothing else.
    unsigned char extra;
    return ::read(fd, &extra, 1) == 0;
}

bool writeAll(int fd, const unsigned char* from, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, from + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

bool loadKey(Key& key)
{
    const QByteArray path = QFile::encodeName(SecretStore::keyFile());
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct stat st;
    // The checks are made on the open descriptor, so they concern the very file that is read. A
    // failure may leave part of a key in key, so callers use it only on true.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && readAll(fd, key.data(), crypto_secretbox_KEYBYTES);
    // The key is for its owner only, whoever loosened the mode.
    if (ok && (st.st_mode & 077))
        ::fchmod(fd, S_IRUSR | S_IWUSR);
    ::close(fd);
    return ok;
}

// Makes the key file on first use. O_EXCL keeps a key that another process made meanwhile.
bool makeKey(Key& key)
{
    const QString file = SecretStore::keyFile();
    // The result is not looked at: without the folder, the open below fails.
    QDir().mkpath(PathCodec::parentPath(file));
    const QByteArray path = QFile::encodeName(file);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    // A file that is there but does not load, such as one cut short, is left as it is and gives
    // false; a new key would make every form made with the old one unreadable.
    if (fd < 0)
        return errno == EEXIST && loadKey(key);
    randombytes_buf(key.data(), crypto_secretbox_KEYBYTES);
    bool ok = writeAll(fd, key.data(), crypto_secretbox_KEYBYTES) && ::fsync(fd) == 0;
    // close comes first in the expression so that it runs even after a failed write, and its own
    // error counts as well.
    ok = (::close(fd) == 0) && ok;
    if (!ok)
        ::unlink(path.constData()); // never leave a half-written key behind
    return ok;
}

// The text in a protected form, opened with key; no value when the form is damaged or made with another key.
std::optional<QString> opened(const QString& stored, const Key& key)
{
    const auto decoded = QByteArray::fromBase64Encoding(
        stored.mid(kPrefix.size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const QByteArray& box = *decoded;
    const qsizetype overhead = qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
    // Nonce and tag take 24 + 16 = 40 bytes; anything shorter would make the message size below
    // negative. Exactly 40 is an empty message.
    if (box.size() < overhead)
        return std::nullopt;
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    QByteArray message(box.size() - overhead, Qt::Uninitialized);
    const auto boxed = static_cast<unsigned long long>(box.size()) - crypto_secretbox_NONCEBYTES;
    const int failed = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(message.data()),
        nonce + crypto_secretbox_NONCEBYTES, boxed, nonce, key.data());
    // The tag is checked before anything is decrypted, so a changed byte or another key ends here.
    if (failed)
        return std::nullopt;
    const QString plain = QString::fromUtf8(message);
    sodium_memzero(message.data(), size_t(message.size()));
    return plain;
}

} // namespace

QString SecretStore::keyFile()
{
    if (!g_keyFile.isEmpty())
        return g_keyFile;
    return PathCodec::join(AppPaths::configDir(), QStringLiteral("secret.key"));
}

void SecretStore::setKeyFile(const QString& path)
{
    {
        QMutexLocker lock(&g_knownMutex);
        // The remembered forms belong to the key of the old file.
        g_known.clear();
    }
    g_keyFile = path;
}

bool SecretStore::isProtected(const QString& stored)
{
    return stored.startsWith(kPrefix);
}

QString SecretStore::protect(const QString& plain)
{
    // An empty result stands for an empty text and for a failure alike.
    if (plain.isEmpty() || !sodiumReady())
        return QString();
    Key key;
    // Loading comes first, so a key is made only when none could be read.
    if (!loadKey(key) && !makeKey(key))
        return QString();
    // The same protected form again, as long as it still opens with the key in force.
    if (const QString same = known(plain); !same.isEmpty() && opened(same, key) == plain)
        return same;

    const QByteArray message = plain.toUtf8();
    QByteArray box(
        qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + message.size(), Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    // A fresh random nonce for each new form: the same nonce used twice with one key would reveal
    // how two texts relate.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
        reinterpret_cast<const unsigned char*>(message.constData()), static_cast<unsigned long long>(message.size()),
        nonce, key.data());
    const QString stored = kPrefix + QString::fromLatin1(box.toBase64());
    remember(plain, stored);
    return stored;
}

std::optional<QString> SecretStore::unprotect(const QString& stored)
{
    if (!isProtected(stored) || !sodiumReady())
        return std::nullopt;
    // No key is made here, since a new one could not open an existing form.
    Key key;
    if (!loadKey(key))
        return std::nullopt;
    const std::optional<QString> plain = opened(stored, key);
    // A later protect of the unchanged text then gives back this very form.
    if (plain)
        remember(*plain, stored);
    return plain;
}

QString SecretStore::keyedDigest(const char* purpose, const QByteArray& data)
{
    // One key file serves both the encryption and the derivation, so their key sizes must agree.
    static_assert(crypto_secretbox_KEYBYTES == crypto_kdf_KEYBYTES);
    if (!sodiumReady())
        return QString();
    Key key;
    if (!loadKey(key) && !makeKey(key))
        return QString();
    char context[crypto_kdf_CONTEXTBYTES] = {};
    // The context has 8 bytes, filled up with zeros, and a longer purpose is cut: purposes must
    // differ within their first 8 characters to get different subkeys.
    for (size_t i = 0; i < sizeof context && purpose[i] != '\0'; ++i)
        context[i] = purpose[i];
    unsigned char subkey[crypto_generichash_KEYBYTES];
    crypto_kdf_derive_from_key(subkey, sizeof subkey, 1, context, key.data());
    unsigned char digest[32];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(data.constData()),
        static_cast<unsigned long long>(data.size()), subkey, sizeof subkey);
    sodium_memzero(subkey, sizeof subkey);
    // 32 bytes become 64 hex digits.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), sizeof digest).toHex());
}
