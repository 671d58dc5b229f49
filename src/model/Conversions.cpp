#include "model/Prefs.h"

#include "platform/FileCopy.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "platform/PathCodec.h"
#include "platform/PortableNames.h"

#include <QHash>
#include <QMutex>
#include <QSet>

#include <array>
#include <string_view>

QString Prefs::NumToABC(int n)
{
    if (n < 0) {
        notifier().message(QStringLiteral("Error in NumtoABC in prefs"));
        return QString();
    }
    if (n < 25)
        return QString(QChar(65 + n));
    if (n < 50)
        return QStringLiteral("a") + QChar(41 + n);
    // Past 49 the plain character codes run into punctuation and beyond ASCII, which breaks the generated field
    // names. From 50 on the code is "b" and n - 50 written in base 26 with the digits A to Z: letters only, and
    // no two numbers share a code.
    QString digits;
    int m = n - 50;
    do {
        digits.prepend(QChar('A' + m % 26));
        m /= 26;
    } while (m > 0);
    return QStringLiteral("b") + digits;
}

QString Prefs::URLEncode(const QString& s)
{
    // The reserved characters keep their fixed codes; "%", "\\", line ends, other control characters and
    // everything beyond ASCII are encoded too, so that a link names exactly the file written on disk.
    static constexpr auto kEncoded = [] {
        std::array<bool, 256> encoded {};
        for (int byte = 0; byte < 256; ++byte)
            encoded[size_t(byte)] = byte >= 0x80 || byte < 0x20 || byte == 0x7F;
        for (const char reserved : std::string_view("#/?=&\t \"<>^{}[]|'%\\"))
            encoded[static_cast<unsigned char>(reserved)] = true;
        return encoded;
    }();
    const QString text = s.trimmed();
    const QByteArray utf8 = text.toUtf8();
    qsizetype encoded = 0;
    for (const char ch : utf8)
        encoded += kEncoded[static_cast<unsigned char>(ch)] ? 1 : 0;
    if (encoded == 0)
        return text; // the usual name: nothing to encode
    QString out(utf8.size() + 2 * encoded, Qt::Uninitialized);
    QChar* to = out.data();
    static const char kHex[] = "0123456789ABCDEF";
    for (const char ch : utf8) {
        const auto byte = static_cast<unsigned char>(ch);
        if (kEncoded[byte]) {
            *to++ = QLatin1Char('%');
            *to++ = QLatin1Char(kHex[byte >> 4]);
            *to++ = QLatin1Char(kHex[byte & 0xF]);
        } else {
            *to++ = QLatin1Char(char(byte));
        }
    }
    return out;
}

QString Prefs::GetFullPath(const QString& item)
{
    return PathCodec::toStored(item);
}

namespace {

// The output image name as the name itself gives it, before it is made portable and shortened.
QString plainImageName(const QString& rawName)
{
    // Links name files through URLEncode, which drops blanks around the name: the file is named without them too.
    const QString name = rawName.trimmed();
    QString result;
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    if (dot < 0) {
        result = name + QStringLiteral(".jpg");
    } else {
        const QString last = name.mid(dot + 1);
        const bool isJpeg = last.compare(QLatin1String("jpeg"), Qt::CaseInsensitive) == 0
            || last.compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0
            || last.compare(QLatin1String("jpe"), Qt::CaseInsensitive) == 0;
        result = isJpeg ? name : name.left(dot + 1) + QStringLiteral("jpg");
    }
    // One file name inside the output folder: no folder separators, no NUL, never "." or "..".
    result.replace(QLatin1Char('/'), QLatin1Char('_'));
    result.remove(QChar(0));
    if (result == QLatin1String(".") || result == QLatin1String(".."))
        result = QStringLiteral("_.jpg");
    return result;
}

// The output image name of rawName; *madePortable tells whether its plain name had to change to be portable.
QString imageName(const QString& rawName, bool* madePortable)
{
    const QString plain = plainImageName(rawName);
    // A site is carried on FAT and NTFS sticks and case-blind file systems too: a name one of them refuses (a
    // character, a device name, an end they drop) or hides (a leading dot, as a name of blanks gave) is mended there.
    const QString portable = portableFileName(plain);
    if (madePortable)
        *madePortable = portable != plain;
    // The same name names the product's page with the page suffix (".shtml" the longest) and may get a number to
    // keep it unique ("_" and up to six digits): shortened so that all of it still fits one file name.
    constexpr qsizetype kLongestPageSuffix = 6;
    constexpr qsizetype kLongestNumber = 7;
    return PathCodec::shortened(portable, kMaxReplacedNameBytes - kLongestPageSuffix - kLongestNumber);
}

} // namespace

QString outputImageName(const QString& rawName)
{
    return imageName(rawName, nullptr);
}

namespace {

// The unique output image names of a whole list, in one pass over the names that were portable as they were and one
// over those made portable.
QStringList uniqueOutputImageNames(const QStringList& names)
{
    // Names are handed out in list order. A product keeps its plain name unless an earlier product has it; then
    // "_2", "_3" ... goes before the extension, skipping every plain name of the list so that no later product
    // loses its own. Compared without regard to case, as the web server and the file system may be. A name made
    // portable never takes the name of a product whose name was portable already: those keep the names they had
    // before names were made portable, which stored sites and their links rely on.
    QStringList bases;
    bases.reserve(names.size());
    QList<bool> mended;
    mended.reserve(names.size());
    QSet<QString> plain;
    plain.reserve(names.size());
    for (const QString& n : names) {
        bool madePortable = false;
        bases << imageName(n, &madePortable);
        mended << madePortable;
        if (!madePortable)
            plain.insert(bases.last().toLower());
    }
    QSet<QString> used;
    used.reserve(names.size());
    // Per base (letter case aside) the first number not yet tried: a number once taken or plain stays so.
    QHash<QString, int> nextNumber;
    QStringList result(names.size());
    for (const bool pass : { false, true }) {
        for (qsizetype i = 0; i < bases.size(); ++i) {
            if (mended.at(i) != pass)
                continue;
            const QString& base = bases.at(i);
            QString name = base;
            const QString key = base.toLower();
            if (used.contains(key) || (pass && plain.contains(key))) {
                const int dot = int(base.lastIndexOf(QLatin1Char('.')));
                int& n = nextNumber[key];
                if (n < 2)
                    n = 2;
                for (;; ++n) {
                    name = base.left(dot) + QLatin1Char('_') + QString::number(n) + base.mid(dot);
                    const QString lower = name.toLower();
                    if (!used.contains(lower) && !plain.contains(lower))
                        break;
                }
                ++n;
            }
            used.insert(name.toLower());
            result[i] = name;
        }
    }
    return result;
}

// A build asks for the names of the same list once or more per product, from several threads. The list of the
// last call is kept with its names; a list that shares its data with it is the same list (Qt copies a shared list
// before it changes it), so the names are looked up instead of made afresh.
struct UniqueNamesCache {
    QMutex mutex;
    QStringList names;
    QStringList unique;
};

UniqueNamesCache& uniqueNamesCache()
{
    static UniqueNamesCache cache;
    return cache;
}

} // namespace

QString uniqueOutputImageName(const QStringList& names, int index)
{
    if (index < 0 || index >= names.size())
        return QString();
    UniqueNamesCache& cache = uniqueNamesCache();
    const QMutexLocker lock(&cache.mutex);
    if (cache.names.constData() != names.constData() || cache.names.size() != names.size()) {
        cache.names = names;
        cache.unique = uniqueOutputImageNames(names);
    }
    return cache.unique.at(index);
}

QString Prefs::MakeIndividualPageName(
    const QString& name, int globalIndex, bool useImageAsFileName, const QStringList& allNames) const
{
    if (!useImageAsFileName)
        return QStringLiteral("p00") + QString::number(qint64(globalIndex) + 1) + filesuffix;
    const QStringList names = allNames.isEmpty() ? productNames(products) : allNames;
    if (globalIndex >= 0 && globalIndex < names.size() && names.at(globalIndex) == name)
        return uniqueOutputImageName(names, globalIndex) + filesuffix;
    return outputImageName(name) + filesuffix;
}
