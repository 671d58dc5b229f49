#include "platform/PortableNames.h"

#include "platform/PathCodec.h"

namespace {

bool refused(char16_t c)
{
    switch (c) {
    case u'"':
    case u'*':
    case u'/':
    case u':':
    case u'<':
    case u'>':
    case u'?':
    case u'\\':
    case u'|':
        return true;
    default:
        return c < 0x20 || c == 0x7f;
    }
}

// The length of the device name that the stem of name (before its first dot, blanks at its end aside) is; 0 for none.
qsizetype deviceNameLength(const QString& name)
{
    qsizetype stem = name.indexOf(QLatin1Char('.'));
    if (stem < 0)
        stem = name.size();
    while (stem > 0 && name.at(stem - 1) == QLatin1Char(' '))
        --stem;
    const QStringView s = QStringView(name).left(stem);
    // CONIN$ and CONOUT$ name the console's two ends, as CON names it whole.
    for (const char* device : { "CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$" }) {
        if (s.compare(QLatin1String(device), Qt::CaseInsensitive) == 0)
            return stem;
    }
    // COM1 to COM9 and LPT1 to LPT9, the superscript digits too; COM0 and LPT0 as some systems keep them.
    if (s.size() == 4
        && (s.left(3).compare(QLatin1String("COM"), Qt::CaseInsensitive) == 0
            || s.left(3).compare(QLatin1String("LPT"), Qt::CaseInsensitive) == 0)) {
        const char16_t d = s.at(3).unicode();
        if ((d >= u'0' && d <= u'9') || d == u'\u00b9' || d == u'\u00b2' || d == u'\u00b3')
            return stem;
    }
    return 0;
}

// Whether name is portable as it is; with mended given, the portable name goes there too.
bool portable(const QString& name, QString* mended)
{
    // A name is kept in one normal form: a file system that folds the forms (as the Mac's do) holds "café" typed
    // with its accent as one character and as two as one name, a site's two files of those names as one file.
    const QString composed = name.normalized(QString::NormalizationForm_C);
    bool as = composed == name;
    if (!as && !mended)
        return false;
    QString result = composed;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result.at(i);
        if (c.isHighSurrogate() && i + 1 < result.size() && result.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (refused(c.unicode()) || c.isSurrogate()) {
            if (!mended)
                return false;
            as = false;
            result[i] = QLatin1Char('_');
        }
    }
    for (qsizetype i = result.size();
         i > 0 && (result.at(i - 1) == QLatin1Char('.') || result.at(i - 1) == QLatin1Char(' ')); --i) {
        as = false;
        result[i - 1] = QLatin1Char('_');
    }
    if (result.startsWith(QLatin1Char('.'))) {
        as = false;
        result.prepend(QLatin1Char('_'));
    }
    if (const qsizetype device = deviceNameLength(result)) {
        as = false;
        result.insert(device, QLatin1Char('_'));
    }
    if (mended)
        *mended = as ? name : result;
    return as;
}

} // namespace

QString portableFileName(const QString& name)
{
    QString mended;
    portable(name, &mended);
    return mended;
}

bool isPortableFileName(const QString& name)
{
    return portable(name, nullptr);
}

QString portableNameOfFile(const QString& path)
{
    return portableFileName(PathCodec::fileName(path));
}
