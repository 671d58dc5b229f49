/*
 * Keeps a fixed table of file types and answers questions from it: a type by its name, the
 * wildcard patterns of a type, the type of a file on disk, and the filter lines for a file
 * chooser. The table writes extensions in two forms, "*.txt" and ".jpg", and both patterns and
 * typeOfFile even out the difference. Lookups go through the rows from the top and stop at the
 * first match, so the row order decides between types that share an extension.
 */
#include "model/FileTypes.h"

#include <QFileInfo>
#include <QHash>

// The table is built on the first call and stays unchanged until the program ends, so pointers
// into it, as byName returns them, stay valid. Order matters to typeOf: ".png" stands under both
// "image/png" and "image/x-png", and the earlier row, "image/png", is the answer. A new row placed
// above an old one with the same extension would change that answer.
const QList<FileType>& FileTypes::members()
{
    static const QList<FileType> kMembers = {
        { QStringLiteral("text"), QStringLiteral("*.txt"), QStringLiteral("TEXT"), QStringLiteral("R*ch") },
        { QStringLiteral("anytype"), QStringLiteral("*.*"), QStringLiteral("????"), QStringLiteral("????") },
        { QStringLiteral("application/binary"), QString(), QStringLiteral("????"), QStringLiteral("????") },
        { QStringLiteral("image/jpeg"), QStringLiteral(".jpe;.jpeg;.jpg"), QStringLiteral("JPEG"),
            QStringLiteral("ogle") },
        { QStringLiteral("image/gif"), QStringLiteral(".gif"), QStringLiteral("GIFf"), QStringLiteral("ogle") },
        { QStringLiteral("image/ief"), QStringLiteral(".ief"), QStringLiteral("IEF "), QStringLiteral("GKON") },
        { QStringLiteral("image/pict"), QStringLiteral(".pict;.pic;.pct"), QStringLiteral("????"),
            QStringLiteral("????") },
        { QStringLiteral("image/png"), QStringLiteral(".png"), QStringLiteral("PNGf"), QStringLiteral("ogle") },
        { QStringLiteral("image/svg"), QStringLiteral(".svg;.svgz"), QStringLiteral("????"), QStringLiteral("????") },
        { QStringLiteral("image/svg-xml"), QStringLiteral(".svg;.svgz"), QStringLiteral("????"),
            QStringLiteral("????") },
        { QStringLiteral("image/tiff"), QStringLiteral(".jfx;.tif;.tiff"), QStringLiteral("TIFF"),
            QStringLiteral("????") },
        { QStringLiteral("image/x-bmp"), QStringLiteral(".bmp"), QStringLiteral("????"), QStringLiteral("????") },
        { QStringLiteral("image/x-fits"), QStringLiteral(".fit"), QStringLiteral("FITS"), QStringLiteral("GKON") },
        { QStringLiteral("image/x-macpaint"), QStringLiteral(".pntg;.pnt;.mac"), QStringLiteral("????"),
            QStringLiteral("????") },
        { QStringLiteral("image/x-macpict"), QStringLiteral(".pict"), QStringLiteral("PICT"), QStringLiteral("ttxt") },
        { QStringLiteral("image/x-pbm"), QStringLiteral(".pbm"), QStringLiteral("PPGM"), QStringLiteral("GKON") },
        { QStringLiteral("image/x-photoshop"), QStringLiteral(".psd"), QStringLiteral("????"), QStringLiteral("????") },
        { QStringLiteral("image/x-pgm"), QStringLiteral(".pgm"), QStringLiteral("PPGM"), QStringLiteral("GKON") },
        { QStringLiteral("image/x-pict"), QStringLiteral(".mac;.pct;.pic;.pict"), QStringLiteral("PICT"),
            QStringLiteral("????") },
        { QStringLiteral("image/x-png"), QStringLiteral(".png"), QStringLiteral("????"), QStringLiteral("????") },
        { QStringLiteral("image/x-xwd"), QStringLiteral(".x10;.x11;.xwd"), QStringLiteral("XWDd"),
            QStringLiteral("GKON") },
        { QStringLiteral("image/x-xpm"), QStringLiteral(".xpm"), QStringLiteral("XPM "), QStringLiteral("GKON") },
        { QStringLiteral("image/x-xpixmap"), QStringLiteral(".xpm"), QStringLiteral("XPM "), QStringLiteral("GKON") },
        { QStringLiteral("image/x-xbm"), QStringLiteral(".xbm"), QStringLiteral("XBM "), QStringLiteral("GKON") },
        { QStringLiteral("image/x-xbitmap"), QStringLiteral(".xbm"), QStringLiteral("XBM "), QStringLiteral("GKON") },
        { QStringLiteral("image/x-tiff"), QStringLiteral(".tif;.tiff"), QStringLiteral("????"),
            QStringLiteral("????") },
        { QStringLiteral("image/x-targa"), QStringLiteral(".targa;.tga"), QStringLiteral("????"),
            QStringLiteral("????") },
        { QStringLiteral("image/x-sgi"), QStringLiteral(".sgi;.rgb"), QStringLiteral("????"), QStringLiteral("????") },
        { QStringLiteral("image/x-rgb"), QStringLiteral(".rgb;.rgba"), QStringLiteral(".SGI"), QStringLiteral("ogle") },
        { QStringLiteral("image/x-quicktime"), QStringLiteral(".qtif;.qti"), QStringLiteral("????"),
            QStringLiteral("????") },
        { QStringLiteral("image/x-ppm"), QStringLiteral(".ppm"), QStringLiteral("PPGM"), QStringLiteral("GKON") },
        { QStringLiteral("special/folder"), QString(), QStringLiteral("fold"), QStringLiteral("MACS") },
        { QStringLiteral("css"), QStringLiteral("*.css"), QStringLiteral("????"), QStringLiteral("????") },
    };
    return kMembers;
}

// Every name is followed by a semicolon, the last one too; nameFilters accepts such a list because
// it skips empty parts.
QString FileTypes::All()
{
    QString all;
    for (const FileType& t : members())
        all += t.Name + QLatin1Char(';');
    return all;
}

// Ignores letter case and blanks around the name, so " Image/PNG" finds "image/png". Returns null
// for an unknown or empty name, which callers must check.
const FileType* FileTypes::byName(const QString& name)
{
    for (const FileType& t : members()) {
        if (t.Name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

// Gives wildcards in table order: ".jpe;.jpeg;.jpg" becomes "*.jpe", "*.jpeg", "*.jpg", while
// "*.txt" stays as it is. The list is empty for an unknown name and for a type without extensions,
// such as "special/folder".
QStringList FileTypes::patterns(const QString& name)
{
    const FileType* t = byName(name);
    if (!t)
        return {};
    // "*.*" as a wildcard asks for a dot in the name; "*" also takes in files without an
    // extension.
    if (t->Extensions == QLatin1String("*.*"))
        return { QStringLiteral("*") };
    QStringList out;
    for (const QString& e : t->Extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        out << (e.startsWith(QLatin1Char('*')) ? e : QLatin1Char('*') + e);
    return out;
}

namespace {

QString typeOfFile(const QFileInfo& info)
{
    // Tested before the suffix, so that a folder called "photos.png" counts as a folder and not as
    // a picture.
    if (info.isDir())
        return QStringLiteral("special/folder");
    // Only the part after the last dot counts: "a.b.gif" gives "gif".
    const QString suffix = info.suffix();
    if (suffix.isEmpty())
        return QString();
    for (const FileType& t : FileTypes::members()) {
        // The catch-all row never names a type: a file with an unlisted suffix gets an empty text,
        // not "anytype".
        if (t.Extensions == QLatin1String("*.*"))
            continue;
        // Each extension is taken as a copy because it is stripped to its bare letters first:
        // "*.txt" loses the star, then the dot, and ".jpg" only the dot, to compare with a suffix
        // that has neither.
        for (QString e : t.Extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (e.startsWith(QLatin1Char('*')))
                e.remove(0, 1);
            if (e.startsWith(QLatin1Char('.')))
                e.remove(0, 1);
            if (e.compare(suffix, Qt::CaseInsensitive) == 0)
                return t.Name;
        }
    }
    return QString();
}

} // namespace

QString FileTypes::typeOf(const QString& path)
{
    return typeOfFile(QFileInfo(path));
}

namespace {

// A kind as people read it in a chooser: "JPEG images", not "image/jpeg".
QString readableKind(const QString& name)
{
    // Holds the kinds whose wording the general rule below would get wrong or make clumsy. Keys
    // must be in lower case, since the name is lowered before the lookup.
    static const QHash<QString, QString> named = {
        { QStringLiteral("text"), QStringLiteral("Text files") },
        { QStringLiteral("anytype"), QStringLiteral("All files") },
        { QStringLiteral("css"), QStringLiteral("Style sheets") },
        { QStringLiteral("image/svg-xml"), QStringLiteral("SVG images") },
        { QStringLiteral("image/x-photoshop"), QStringLiteral("Photoshop images") },
        { QStringLiteral("image/x-macpaint"), QStringLiteral("MacPaint images") },
        { QStringLiteral("image/x-macpict"), QStringLiteral("PICT images") },
        { QStringLiteral("image/x-quicktime"), QStringLiteral("QuickTime images") },
        { QStringLiteral("image/x-targa"), QStringLiteral("Targa images") },
        { QStringLiteral("image/x-xpixmap"), QStringLiteral("XPM images") },
        { QStringLiteral("image/x-xbitmap"), QStringLiteral("XBM images") },
    };
    const QString lower = name.toLower();
    if (named.contains(lower))
        return named.value(lower);
    // Drops "image/" (six characters) and then a leading "x-", so "image/png" and "image/x-png"
    // both read "PNG images"; nameFilters needs this sameness to drop doubles.
    if (lower.startsWith(QLatin1String("image/"))) {
        QString kind = lower.mid(6);
        if (kind.startsWith(QLatin1String("x-")))
            kind = kind.mid(2);
        return kind.toUpper() + QStringLiteral(" images");
    }
    return name;
}

} // namespace

QStringList FileTypes::nameFilters(const QString& names)
{
    QStringList filters;
    QStringList kinds;
    QStringList allPatterns;
    bool allPictures = true;
    for (const QString& n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const FileType* t = byName(n);
        if (!t)
            continue;
        const QStringList p = patterns(t->Name);
        if (p.isEmpty())
            continue;
        // Two names of one kind ("image/png", "image/x-png") give one filter.
        const QString filter
            = readableKind(t->Name) + QStringLiteral(" (") + p.join(QLatin1Char(' ')) + QLatin1Char(')');
        // The whole text is compared, patterns included: "image/tiff" and "image/x-tiff" both
        // stay, as only the first lists "*.jfx".
        if (filters.contains(filter))
            continue;
        // One accepted type outside "image/" is enough to lose the "Pictures" heading for good.
        allPictures = allPictures && t->Name.startsWith(QLatin1String("image/"), Qt::CaseInsensitive);
        kinds << readableKind(t->Name);
        filters << filter;
        for (const QString& one : p) {
            // Kinds can overlap, as "image/x-sgi" and "image/x-rgb" do in "*.rgb"; the combined
            // filter names such a pattern once.
            if (!allPatterns.contains(one))
                allPatterns << one;
        }
    }
    if (filters.size() > 1) {
        // "*" already covers every other pattern, so it stands alone in the combined filter.
        if (allPatterns.contains(QStringLiteral("*")))
            allPatterns = { QStringLiteral("*") };
        // A mixed list is headed by its kinds: "text;css" starts with "Text files, Style sheets
        // (*.txt *.css)".
        filters.prepend((allPictures ? QStringLiteral("Pictures") : kinds.join(QStringLiteral(", ")))
            + QStringLiteral(" (") + allPatterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return filters;
}
