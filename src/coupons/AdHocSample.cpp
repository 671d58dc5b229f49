#include "coupons/AdHocSample.h"

#include "platform/AppPaths.h"
#include "platform/FileCopy.h"
#include "platform/FileMeta.h"

#include <QDir>

namespace AdHocSample {

QString folder()
{
    return AppPaths::userDataFile(QLatin1String(kFolderName));
}

QString pageText(const QString& header, const QString& cost, const QString& body)
{
    // The code carries the merchant's text as typed, letters outside ASCII included: the page names its encoding,
    // or the browser would read it in its own.
    const QStringList lines = {
        QStringLiteral("<html><head><meta charset=\"utf-8\"><title>Demo ad hoc</title> "),
        header + QStringLiteral("</head>"),
        QStringLiteral("<body>"),
        QStringLiteral("My Product || Costs ") + cost + QStringLiteral("   <br> ") + body,
        QStringLiteral("<BR>"),
        QStringLiteral("<BR>"),
        QStringLiteral("<b>Note that you also need to copy the other files that are in the samples folder for the ad "
                       "hoc cart to work</B><BR>"),
        QStringLiteral("</body></html>"),
    };
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool writePage(const QString& folder, const QString& text)
{
    if (!QDir().mkpath(folder))
        return false;
    const QString path = QDir(folder).filePath(QLatin1String(kPageName));
    if (!writeFileReplacing(path, text.toUtf8()))
        return false;
    FileMeta::setCreatorType(path, QStringLiteral("????"), QStringLiteral("????"));
    return true;
}

} // namespace AdHocSample
