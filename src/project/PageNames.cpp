#include "project/PageNames.h"

#include "platform/FileCopy.h"
#include "platform/FrameworkText.h"
#include "platform/PathCodec.h"

namespace {

// The base names of the files a build writes beside the index page with a page suffix or as scripts: an index or
// album page of one of these names would replace one of them, or be replaced.
const char* const kSiteOwnNames[] = {
    "search",
    "checkout",
    "viewcart",
    "checkout1",
    "clearcart",
    "process",
    "coupon",
    "orderkit",
    "orderrules",
    "orderitems",
    "orderadhoc",
    "orderprices",
    "orderspool",
    "constants",
    "CallerService",
    "APIError",
    "GetExpressCheckoutDetails",
    "DoExpressCheckoutPayment",
    "ReviewOrder",
};

bool hasControlCharacter(const QString& s)
{
    for (const QChar c : s) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

QString settled(QString& value, const QString& factory, const QString& suffix, const char* what)
{
    // An empty name is the factory one, as an empty "file_index_name" element loads.
    if (value.isEmpty()) {
        value = factory;
        return QString();
    }
    const QString problem = pageBaseNameProblem(value, suffix);
    if (problem.isEmpty())
        return QString();
    const QString message = QStringLiteral("This project names its %1 \"%2\", which %3: the %1 is \"%4\" instead.")
                                .arg(QLatin1String(what), value + suffix, problem, factory + suffix);
    value = factory;
    return message;
}

} // namespace

const QStringList& pageSuffixes()
{
    static const QStringList suffixes = { QStringLiteral(".html"), QStringLiteral(".htm"), QStringLiteral(".asp"),
        QStringLiteral(".php"), QStringLiteral(".shtml") };
    return suffixes;
}

QString pageBaseNameProblem(const QString& base, const QString& suffix)
{
    const QString name = base + suffix;
    if (base.isEmpty())
        return QStringLiteral("has no name before its suffix");
    if (!PathCodec::isSafeComponent(name) || hasControlCharacter(name))
        return QStringLiteral("is not one plain file name");
    if (base.startsWith(QLatin1Char('.')))
        return QStringLiteral("names a hidden file");
    if (name.toUtf8().size() > kMaxReplacedNameBytes)
        return QStringLiteral("is too long for a file name");
    for (const char* own : kSiteOwnNames) {
        if (fw::equals(base, QLatin1String(own)))
            return QStringLiteral("is the name of another file of the site");
    }
    return QString();
}

QStringList settlePageNames(Prefs& p)
{
    QStringList messages;
    // An empty suffix is the factory one, as an empty "File_Suffix" element loads.
    if (p.filesuffix.isEmpty())
        p.filesuffix = QStringLiteral(".html");
    if (!pageSuffixes().contains(p.filesuffix, Qt::CaseInsensitive)) {
        messages << QStringLiteral("This project gives its pages the suffix \"%1\", which is not a suffix of web "
                                   "pages: the pages end in \".html\" instead.")
                        .arg(p.filesuffix);
        p.filesuffix = QStringLiteral(".html");
    }
    for (const QString& m : { settled(p.FileIndexName, QStringLiteral("index"), p.filesuffix, "index page"),
             settled(p.AfileIndexName, QStringLiteral("albums"), p.filesuffix, "album page") }) {
        if (!m.isEmpty())
            messages << m;
    }
    return messages;
}
