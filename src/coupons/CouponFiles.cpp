#include "coupons/CouponFiles.h"

#include "coupons/CouponList.h"
#include "model/ShoppingCart.h"
#include "platform/AppPaths.h"
#include "platform/FileCopy.h"
#include "platform/Notifier.h"
#include "sitekit/Escape.h"
#include "sitekit/SiteOutput.h"
#include "sitekit/SiteWriter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace CouponFiles {

namespace {

// The lookup, ahead of the line that names the list. A coupon is good until the day before its expiry date, as the
// cart page's own check reads it; a date that cannot be read is no date to be good until.
const char* const kScriptStart = R"php(<?php
// Answers the cart page's coupon check with the whole coupon line of a good code, or "invalid".
// A coupon line reads code,type,value,month/day/year; type 1 is an amount off, 2 a percentage off.
function check_value_in_database($s)
{
)php";

const char* const kScriptLookup = R"php(    if ($filename === null) {
        // The list kept at the end of this script, after __halt_compiler(): one coupon a line.
        $text = file_get_contents(__FILE__, false, null, __COMPILER_HALT_OFFSET__);
    } elseif (is_file($filename) && is_readable($filename)) {
        $text = file_get_contents($filename);
    } else {
        $text = false;
    }
    if (!is_string($text)) {
        return 'invalid';
    }
    $today = date('Ymd');
    foreach (preg_split('/\r\n|\r|\n/', $text) as $line) {
        $line = trim($line, " \t");
        $fields = explode(',', $line);
        if ($line === '' || $fields[0] !== $s || count($fields) < 4) {
            continue;
        }
        if (preg_match('#^\s*(\d{1,2})/(\d{1,2})/(\d{4})\s*$#', $fields[3], $date) === 1
            && checkdate((int) $date[1], (int) $date[2], (int) $date[3])
            && strcmp(sprintf('%04d%02d%02d', $date[3], $date[1], $date[2]), $today) > 0) {
            return $line;
        }
    }
    return 'invalid';
}

header('Content-Type: text/plain; charset=utf-8');
$value = $_GET['value'] ?? null;
echo is_string($value) ? check_value_in_database($value) : 'invalid';
__halt_compiler();
)php";

void reportUnwritten(const QString& path)
{
    notifier().message(QStringLiteral("The coupon file \"%1\" could not be written").arg(QDir::toNativeSeparators(path)));
}

bool writeReporting(const QString& path, const QString& text)
{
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
    return couponsPath.isEmpty() ? QString::fromLatin1(kListName) : couponsPath;
}

bool isServerPath(const QString& location)
{
    static const QRegularExpression absolute(QStringLiteral(R"(^(/|\\\\|[A-Za-z]:[\\/]))"));
    return absolute.match(location.trimmed()).hasMatch();
}

QString CreateCouponPHP(const QString& location, const QString& listText)
{
    const bool onServer = isServerPath(location);
    QString script = QString::fromLatin1(kScriptStart);
    script += QStringLiteral("    $filename = ") + (onServer ? Escape::phpString(location.trimmed()) : QStringLiteral("null"))
        + QStringLiteral(";\n");
    script += QString::fromLatin1(kScriptLookup);
    if (!onServer)
        script += listText;
    return script;
}

bool CreateCoupon(const QString& folder, const QString& location, const CouponList& list)
{
    QDir().mkpath(folder);
    const QString listText = list.listText();
    const bool scriptWritten
        = writeReporting(QDir(folder).filePath(QLatin1String(kScriptName)), CreateCouponPHP(location, listText));
    const bool listWritten = writeReporting(QDir(folder).filePath(QLatin1String(kListName)), listText);
    return scriptWritten && listWritten;
}

bool writeSiteScript()
{
    return writeSiteScript(listLocation(shoppingcart.couponsPath));
}

bool writeSiteScript(const QString& location)
{
    QString listText;
    readList(listPath(), &listText);
    const SiteWriter site(siteOutputFolder());
    const QString script = CreateCouponPHP(location, listText);
    if (site.writeText(QString(), QLatin1String(kScriptName), script))
        return true;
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
