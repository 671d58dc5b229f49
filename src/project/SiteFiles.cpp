#include "project/SiteFiles.h"

#include "model/Prefs.h"
#include "platform/FileCopy.h"
#include "platform/OutputFolder.h"
#include "platform/PathCodec.h"
#include "platform/RegularFile.h"
#include "platform/SecretStore.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// A list longer than this is no list a build wrote: 16 MB name about 100,000 files, far more than a site of the
// largest photo shoot holds, and are read in well under a second. A longer file of that name, which someone else put
// there, would cost seconds and a lot of memory at each Create and folder import.
constexpr qint64 kMaxListBytes = 16LL * 1024 * 1024;
// The list's format, which the writer and the reader of its written layout spell "1".
constexpr int kFormat = 1;
constexpr char16_t kAbout[]
    = u"The files that Kestrix wrote into this folder when it built the site. Kestrix reads this "
      u"list at its next build; the site does not need it.";

// The mark of a keyed project key, which lists of older builds (a plain digest, hex only) never begin with.
constexpr char kKeyedPrefix[] = "k1:";

// A project's file as the system knows it, so that two spellings of one path are one project.
QString projectPath(const QString& projectFile)
{
    const QString native = PathCodec::toNative(projectFile);
    const QString canonical = QFileInfo(native).canonicalFilePath();
    return canonical.isEmpty() ? native : canonical;
}

// The list's text is written here directly, a few hundred instructions an entry, where a QJsonObject an entry cost
// tens of thousands. It is the text QJsonDocument::toJson(Indented) made of the same list, byte for byte, which older
// builds wrote and lists of one site are compared by: the keys in the order Qt sorts them, four blanks an indentation
// level, whole numbers in digits and the escapes below. It goes into a buffer sized for the longest text the list can
// give (six bytes a UTF-16 unit, as "\uxxxx"), through a cursor.
class ListTextWriter {
public:
    explicit ListTextWriter(qsizetype bound)
        : m_text(bound, Qt::Uninitialized)
        , m_p(m_text.data())
    {
    }

    // The longest text a string or a number can give.
    static qsizetype bound(QStringView s) { return 2 + 6 * s.size(); }
    static constexpr qsizetype kNumberBound = 32;

    template <std::size_t N> void put(const char (&text)[N])
    {
        std::memcpy(m_p, text, N - 1);
        m_p += N - 1;
    }

    // A text as a JSON string: UTF-8, with '"', '\\' and the control characters escaped (\b \f \n \r \t, the others
    // as \u00xx), and a surrogate without its other half as \uxxxx. '/' and DEL stand as they are.
    void putString(QStringView s)
    {
        char* p = m_p;
        *p++ = '"';
        const qsizetype n = s.size();
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t u = s[i].unicode();
            if (u >= 0x20 && u < 0x80 && u != u'"' && u != u'\\') {
                *p++ = char(u);
                continue;
            }
            char escape = 0;
            switch (u) {
            case u'"':
                escape = '"';
                break;
            case u'\\':
                escape = '\\';
                break;
            case u'\b':
                escape = 'b';
                break;
            case u'\f':
                escape = 'f';
                break;
            case u'\n':
                escape = 'n';
                break;
            case u'\r':
                escape = 'r';
                break;
            case u'\t':
                escape = 't';
                break;
            default:
                break;
            }
            if (escape) {
                *p++ = '\\';
                *p++ = escape;
            } else if (u < 0x20) {
                p = hex4(p, u);
            } else if (u < 0x800) {
                *p++ = char(0xc0 | (u >> 6));
                *p++ = char(0x80 | (u & 0x3f));
            } else if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(s[i + 1].unicode())) {
                const char32_t c = QChar::surrogateToUcs4(u, s[i + 1].unicode());
                ++i;
                *p++ = char(0xf0 | (c >> 18));
                *p++ = char(0x80 | ((c >> 12) & 0x3f));
                *p++ = char(0x80 | ((c >> 6) & 0x3f));
                *p++ = char(0x80 | (c & 0x3f));
            } else if (QChar::isSurrogate(u)) {
                p = hex4(p, u);
            } else {
                *p++ = char(0xe0 | (u >> 12));
                *p++ = char(0x80 | ((u >> 6) & 0x3f));
                *p++ = char(0x80 | (u & 0x3f));
            }
        }
        *p++ = '"';
        m_p = p;
    }

    // A number of the list as a value made from double(n) is written: in digits while the double holds it exactly
    // (at most 2^53 either side of 0), as the shortest text that reads back as the double beyond that.
    void putNumber(qint64 n)
    {
        constexpr qint64 kExact = qint64(1) << 53;
        if (n >= -kExact && n <= kExact) {
            m_p = std::to_chars(m_p, m_p + kNumberBound, n).ptr;
        } else {
            const QByteArray text = QByteArray::number(double(n), 'g', QLocale::FloatingPointShortest);
            std::memcpy(m_p, text.constData(), text.size());
            m_p += text.size();
        }
    }

    QByteArray take()
    {
        m_text.truncate(m_p - m_text.constData());
        return std::move(m_text);
    }

private:
    static char* hex4(char* p, char16_t u)
    {
        static constexpr char kDigits[] = "0123456789abcdef";
        *p++ = '\\';
        *p++ = 'u';
        for (int shift = 12; shift >= 0; shift -= 4)
            *p++ = kDigits[(u >> shift) & 0xf];
        return p;
    }

    QByteArray m_text;
    char* m_p;
};

// The whole list, its files in the order given.
QByteArray siteFileListText(const SiteFileList& list, const QList<const SiteFileEntry*>& entries)
{
    using W = ListTextWriter;
    // The fixed text of the list and of an entry, with room to spare.
    constexpr qsizetype kListText = 256;
    constexpr qsizetype kEntryText = 160;
    qsizetype bound = kListText + W::bound(kAbout) + W::bound(list.projectKey) + W::bound(list.projectName);
    for (const SiteFileEntry* e : entries)
        bound += kEntryText + 3 * W::kNumberBound + W::bound(e->path);
    W out(bound);
    out.put("{\n    \"about\": ");
    out.putString(kAbout);
    out.put(",\n    \"files\": [\n");
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const SiteFileEntry& e = *entries.at(i);
        out.put("        {\n");
        if (e.changed >= 0) {
            out.put("            \"changed\": ");
            out.putNumber(e.changed);
            out.put(",\n");
        }
        out.put("            \"modified\": ");
        out.putNumber(e.modified);
        out.put(",\n            \"path\": ");
        out.putString(e.path);
        out.put(",\n            \"size\": ");
        out.putNumber(e.size);
        if (i + 1 < entries.size())
            out.put("\n        },\n");
        else
            out.put("\n        }\n");
    }
    static_assert(kFormat == 1);
    out.put("    ],\n    \"format\": 1,\n    \"project\": {\n        \"key\": ");
    out.putString(list.projectKey);
    out.put(",\n        \"name\": ");
    out.putString(list.projectName);
    out.put("\n    }\n}\n");
    return out.take();
}

// ---- Reading ----

enum class ListPart { Whole, ProjectOnly };

// Reads a list laid out exactly as siteFileListText writes it, the lists of every build (and those of older builds,
// the same text without the change times), without the cost of a QJsonDocument: a tenth of it, and no QJsonObject an
// entry. It takes only a strict part of JSON, so that whatever it reads, QJsonDocument reads alike: the keys in that
// order, whole numbers of at most 15 digits, strings with no \\u escape and well-formed UTF-8.
// Any other text, JSON or not, is left to readListByQJson.
class WrittenLayout {
public:
    explicit WrittenLayout(const QByteArray& bytes)
        : m_p(reinterpret_cast<const uchar*>(bytes.constData()))
        , m_end(m_p + bytes.size())
    {
    }

    std::optional<SiteFileList> read(ListPart part)
    {
        SiteFileList list;
        if (!take("{\n    \"about\": ") || !string(nullptr) || !take(",\n    \"files\": [\n"))
            return std::nullopt;
        if (!take("    ],\n")) {
            for (;;) {
                SiteFileEntry e;
                if (!take("        {\n"))
                    return std::nullopt;
                if (take("            \"changed\": ") && !(number(&e.changed) && take(",\n")))
                    return std::nullopt;
                if (!take("            \"modified\": ") || !number(&e.modified) || !take(",\n            \"path\": ")
                    || !string(part == ListPart::Whole ? &e.path : nullptr) || !take(",\n            \"size\": ")
                    || !number(&e.size))
                    return std::nullopt;
                // A path that would lead out of the folder is no entry a build wrote.
                if (part == ListPart::Whole && PathCodec::isSafeRelativePath(e.path))
                    list.files << e;
                if (take("\n        }\n    ],\n"))
                    break;
                if (!take("\n        },\n"))
                    return std::nullopt;
            }
        }
        static_assert(kFormat == 1);
        if (!take("    \"format\": 1,\n    \"project\": {\n        \"key\": ") || !string(&list.projectKey)
            || !take(",\n        \"name\": ") || !string(&list.projectName) || !take("\n    }\n}\n") || m_p != m_end)
            return std::nullopt;
        return list;
    }

private:
    // Takes the text when it stands next.
    template <std::size_t N> bool take(const char (&text)[N])
    {
        constexpr std::size_t n = N - 1;
        if (std::size_t(m_end - m_p) < n || std::memcmp(m_p, text, n) != 0)
            return false;
        m_p += n;
        return true;
    }

    // -?(0|[1-9][0-9]{0,14}): a whole number that a double holds exactly.
    bool number(qint64* out)
    {
        const bool negative = m_p < m_end && *m_p == '-';
        const uchar* p = m_p + (negative ? 1 : 0);
        const uchar* digits = p;
        qint64 n = 0;
        while (p < m_end && *p >= '0' && *p <= '9' && p - digits < 16)
            n = n * 10 + (*p++ - '0');
        const qsizetype count = p - digits;
        if (count == 0 || count > 15 || (*digits == '0' && (count > 1 || negative)))
            return false;
        *out = negative ? -n : n;
        m_p = p;
        return true;
    }

    // The length of the well-formed UTF-8 sequence of a character beyond ASCII at p; 0 for none (a byte that starts
    // no sequence, a sequence cut short, too long for its character, of a surrogate or beyond U+10FFFF).
    static int utf8Length(const uchar* p, const uchar* end)
    {
        const uchar b = *p;
        int n = 0;
        char32_t c = 0;
        if (b >= 0xc2 && b <= 0xdf) {
            n = 2;
            c = b & 0x1f;
        } else if (b >= 0xe0 && b <= 0xef) {
            n = 3;
            c = b & 0x0f;
        } else if (b >= 0xf0 && b <= 0xf4) {
            n = 4;
            c = b & 0x07;
        } else {
            return 0;
        }
        if (end - p < n)
            return 0;
        for (int i = 1; i < n; ++i) {
            if ((p[i] & 0xc0) != 0x80)
                return 0;
            c = (c << 6) | (p[i] & 0x3f);
        }
        const char32_t least[] = { 0, 0, 0x80, 0x800, 0x10000 };
        if (c < least[n] || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
            return 0;
        return n;
    }

    // A string without \\u escapes; its text into *out when out is given.
    bool string(QString* out)
    {
        if (!take("\""))
            return false;
        const uchar* begin = m_p;
        bool escaped = false;
        bool ascii = true;
        const uchar* p = m_p;
        for (;;) {
            if (p == m_end)
                return false;
            const uchar c = *p;
            if (c == '"')
                break;
            if (c < 0x20)
                return false;
            if (c == '\\') {
                if (m_end - p < 2 || !std::strchr("\"\\/bfnrt", p[1]) || p[1] == 0)
                    return false;
                escaped = true;
                p += 2;
            } else if (c >= 0x80) {
                const int n = utf8Length(p, m_end);
                if (n == 0)
                    return false;
                ascii = false;
                p += n;
            } else {
                ++p;
            }
        }
        m_p = p + 1;
        if (!out)
            return true;
        const QByteArrayView text(begin, p - begin);
        if (!escaped) {
            *out = ascii ? QString::fromLatin1(text) : QString::fromUtf8(text);
            return true;
        }
        QByteArray plain;
        plain.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            char c = text[i];
            if (c == '\\') {
                switch (text[++i]) {
                case 'b':
                    c = '\b';
                    break;
                case 'f':
                    c = '\f';
                    break;
                case 'n':
                    c = '\n';
                    break;
                case 'r':
                    c = '\r';
                    break;
                case 't':
                    c = '\t';
                    break;
                default:
                    c = text[i]; // '"', '\\' or '/'
                }
            }
            plain += c;
        }
        *out = QString::fromUtf8(plain);
        return true;
    }

    const uchar* m_p;
    const uchar* m_end;
};

// Any other text: what QJsonDocument makes of it.
std::optional<SiteFileList> readListByQJson(const QByteArray& bytes, ListPart part)
{
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    const QJsonObject root = doc.object();
    if (!doc.isObject() || root.value(QStringLiteral("format")).toInt() != kFormat)
        return std::nullopt;
    SiteFileList list;
    const QJsonObject project = root.value(QStringLiteral("project")).toObject();
    list.projectName = project.value(QStringLiteral("name")).toString();
    list.projectKey = project.value(QStringLiteral("key")).toString();
    if (part == ListPart::ProjectOnly)
        return list;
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

std::optional<SiteFileList> readList(const OutputFolder& folder, ListPart part)
{
    const auto bytes = readRegularFileAt(folder.descriptor(), QLatin1String(kSiteFileListName), kMaxListBytes);
    if (!bytes)
        return std::nullopt;
    if (auto list = WrittenLayout(*bytes).read(part))
        return list;
    return readListByQJson(*bytes, part);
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

std::optional<SiteFileList> readSiteFileList(const OutputFolder& folder)
{
    return readList(folder, ListPart::Whole);
}

std::optional<SiteFileList> readSiteFileList(const QString& folder)
{
    const auto opened = OutputFolder::open(folder);
    return opened ? readSiteFileList(*opened) : std::nullopt;
}

std::optional<SiteFileList> readSiteFileListProject(const OutputFolder& folder)
{
    return readList(folder, ListPart::ProjectOnly);
}

std::optional<SiteFileList> readSiteFileListProject(const QString& folder)
{
    const auto opened = OutputFolder::open(folder);
    return opened ? readSiteFileListProject(*opened) : std::nullopt;
}

bool writeSiteFileList(const OutputFolder& folder, const SiteFileList& list)
{
    // By path, so that two builds of one site write one list: the pictures' threads finish in any order.
    QList<const SiteFileEntry*> entries;
    entries.reserve(list.files.size());
    for (const SiteFileEntry& e : list.files)
        entries << &e;
    std::stable_sort(entries.begin(), entries.end(),
        [](const SiteFileEntry* a, const SiteFileEntry* b) { return a->path < b->path; });
    return writeFileReplacingBeneath(folder, QLatin1String(kSiteFileListName), siteFileListText(list, entries));
}

bool writeSiteFileList(const QString& folder, const SiteFileList& list)
{
    const auto opened = OutputFolder::open(folder);
    return opened && writeSiteFileList(*opened, list);
}

std::optional<SiteFileEntry> siteFileEntry(const OutputFolder& folder, const QString& relative)
{
    // One fstatat in the file's folder as the output folder holds it: the times as the file system keeps them, with
    // none of the time zone look-ups that QFileInfo's dates make, which cost more than the rest for a site of
    // thousands of files.
    const qsizetype slash = relative.lastIndexOf(QLatin1Char('/'));
    const int in = folder.folder(slash < 0 ? QStringView() : QStringView(relative).left(slash));
    struct stat st { };
    // (The name encoded as QFile::encodeName encodes it, without a copy of it first.)
    if (in < 0
        || ::fstatat(in, QStringView(relative).mid(slash + 1).toLocal8Bit().constData(), &st, AT_SYMLINK_NOFOLLOW) != 0
        || !S_ISREG(st.st_mode))
        return std::nullopt;
    const auto ms = [](const timespec& t) { return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000; };
    return SiteFileEntry { relative, qint64(st.st_size), ms(st.st_mtim), ms(st.st_ctim) };
}

std::optional<SiteFileEntry> siteFileEntry(const QString& folder, const QString& relative)
{
    const auto opened = OutputFolder::open(folder);
    return opened ? siteFileEntry(*opened, relative) : std::nullopt;
}

bool siteFileUnchanged(const OutputFolder& folder, const SiteFileEntry& entry)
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
