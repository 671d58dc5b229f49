/*
 * Makes the text of the coupon lookup script from a PHP template and writes it, either together
 * with the list file into a given folder or alone into a site's output. Both routes take the text
 * from CreateCouponPHP(), which asks isServerPath() whether the script names a list on the server
 * or carries the list text itself. A failed write is reported here, so a caller that gets false
 * need show nothing more. Nothing is kept between calls: the list for a site's script is read from
 * the per-user folder each time.
 */
#include "coupons/CouponFiles.h"

#include "coupons/CouponList.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/AppPaths.h"
#include "platform/FileCopy.h"
#include "platform/Notifier.h"
#include "sitekit/Escape.h"
#include "sitekit/ProgramTemplate.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/ScriptFile.h"
#include "sitekit/SiteOutput.h"
#include "sitekit/SiteRun.h"
#include "sitekit/SiteWriter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace CouponFiles {

namespace {

    void reportUnwritten(const QString& path)
    {
        notifier().message(
            QStringLiteral("The coupon file \"%1\" could not be written").arg(QDir::toNativeSeparators(path)));
    }

    bool writeReporting(const QString& path, const QString& text)
    {
        // UTF-8 here matches the decoding in readList(), so a code with accented letters comes
        // back as it was written.
        if (writeFileReplacing(path, text.toUtf8()))
            return true;
        reportUnwritten(path);
        return false;
    }

} // namespace

QString folder()
{
    return AppPaths::userDataDir();
}

QString listPath()
{
    return AppPaths::userDataFile(QLatin1String(kListName));
}

QString scriptPath()
{
    return AppPaths::userDataFile(QLatin1String(kScriptName));
}

QString listLocation(const QString& couponsPath)
{
    // Only an empty setting gives the default name. One made of blanks comes back as typed, and
    // isServerPath() then finds no path in it.
    return couponsPath.isEmpty() ? QString::fromLatin1(kListName) : couponsPath;
}

bool isServerPath(const QString& location)
{
    // "/home/shop/coupon.txt" and "C:\lists\coupon.txt" match, as does a leading double backslash;
    // "lists/coupon.txt" and "C:coupon.txt" do not.
    static const QRegularExpression absolute(QStringLiteral(R"(^(/|\\\\|[A-Za-z]:[\\/]))"));
    return absolute.match(location.trimmed()).hasMatch();
}

QString CreateCouponPHP(const ProjectSettings& settings, const QString& location, const QString& listText)
{
    // A list on the server is named by the script, in the one line that the lookup and the order scripts read as
    // text (a line end or other control character is no part of a path); any other is kept in the script, after its
    // end.
    const bool onServer = isServerPath(location);
    QString path = location.trimmed();
    path.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
    const QString script = ProgramTemplate::fill(QStringLiteral("coupons/coupon.php"),
        { ProgramTemplate::code(
              "LIST_FILE", onServer ? ProgramTemplate::phpLiteral(path) : ProgramTemplate::fixed("null")),
            ProgramTemplate::code("COUPON_LIST", ScriptFile::phpRoutines(QStringLiteral("sitekit/coupon-list.php"))),
            ProgramTemplate::code("HOUR_COUNTS", ScriptFile::phpRoutines(QStringLiteral("sitekit/hour-counts.php"))),
            ProgramTemplate::code(
                "MERCHANT_NOTICE", ScriptFile::phpRoutines(QStringLiteral("sitekit/merchant-notice.php"))),
            ProgramTemplate::php("BLANK_PAGE", ScriptFile::dataFolderBlankPage()),
            // The merchant hears of a list that cannot be read where the order mail goes.
            ProgramTemplate::php("NOTICE_TO", Escape::mailHeader(settings.prefs.phpto)),
            ProgramTemplate::php("NOTICE_FROM", Escape::mailHeader(settings.prefs.phpfrom)) })
                               .text();
    return onServer ? script : script + listText;
}

bool CreateCoupon(
    const ProjectSettings& settings, const QString& folder, const QString& location, const CouponList& list)
{
    QDir().mkpath(folder);
    // Made once, so that the script and the list file hold the same coupons.
    const QString listText = list.listText();
    const bool scriptWritten = writeReporting(
        QDir(folder).filePath(QLatin1String(kScriptName)), CreateCouponPHP(settings, location, listText));
    // Both writes run before their results are joined: a script that fails must not keep the list
    // from being written.
    const bool listWritten = writeReporting(QDir(folder).filePath(QLatin1String(kListName)), listText);
    return scriptWritten && listWritten;
}

bool writeSiteScript(const SiteRun& run)
{
    return writeSiteScript(run, listLocation(run.project().shoppingcart.couponsPath));
}

bool writeSiteScript(const SiteRun& run, const QString& location)
{
    QString listText;
    // The result is not tested, because readList() leaves the text as it is on failure: without a
    // list file the script is still written, with an empty list.
    readList(listPath(), &listText);
    const SiteWriter site = run.output();
    const QString script = CreateCouponPHP(run.project(), location, listText);
    if (site.writeText(QString(), QLatin1String(kScriptName), script))
        return true;
    // The path can come back empty; the message then names the bare file name.
    const QString target = site.filePath(QString(), QLatin1String(kScriptName));
    reportUnwritten(target.isEmpty() ? QString::fromLatin1(kScriptName) : target);
    return false;
}

bool readList(const QString& path, QString* text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *text = QString::fromUtf8(file.readAll());
    return true;
}

} // namespace CouponFiles
