/*
 * Prepares a site's output folders, writes its logo picture and builds the HTML bar that shows the
 * logo as a link. The LogoPop preference steers both picture and bar, with "2" selecting the
 * custom logo. The bar refers to the picture by file name alone, so both must derive that name in
 * the same way. No function returns a result; the problems that are reported go to the notifier.
 */
#include "imaging/OutputFolders.h"

#include "imaging/ProductImageJob.h"
#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/Resources.h"
#include "platform/FileMeta.h"
#include "platform/Notifier.h"
#include "platform/PathCodec.h"
#include "platform/PortableNames.h"
#include "sitekit/Escape.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteOutput.h"
#include "sitekit/SiteRun.h"
#include "sitekit/SiteWriter.h"

#include <QFileInfo>

namespace {

const char* const kFolderError = "Error on Folder Create";
const QString kBuiltInLogo = QStringLiteral("wcreated.jpg");

} // namespace

void FolderCreate(const SiteRun& run)
{
    const SiteWriter site = run.output();
    bool ok = !site.root().isEmpty();
    for (const char* folder : { "images", "thumbnails", "pages", "scripts", "includes" })
        ok = site.makeFolder(QLatin1String(folder)) && ok;
    if (!ok)
        notifier().message(QString::fromLatin1(kFolderError));
}

void LogoCreate(const SiteRun& run)
{
    const SiteWriter site = run.output();
    if (run.project().prefs.LogoPop != QLatin1String("2")) {
        const QString target = site.filePath(QString(), kBuiltInLogo);
        const QImage logo = wcreated3();
        if (target.isEmpty() || logo.isNull()) {
            notifier().message(QString::fromLatin1(kFolderError));
            return;
        }
        const QByteArray jpeg = jpegBytes(logo, kLogoJpegQuality);
        if (jpeg.isEmpty() || !site.writeBytes(QString(), kBuiltInLogo, jpeg))
            notifier().message(QStringLiteral("Unable to make created logo"));
        FileMeta::setCreatorType(target, QStringLiteral("ogle"), QStringLiteral("JPEG"));
        return;
    }
    if (site.root().isEmpty()) {
        notifier().message(QString::fromLatin1(kFolderError));
        return;
    }
    // A custom logo that is gone is passed over without a word; the bar still names it.
    const QString source = PathCodec::toNative(run.project().prefs.CustomLogoPath);
    // The native form serves only the check on disk; copyPicture is handed the path as the
    // preferences store it.
    if (!run.project().prefs.CustomLogoPath.isEmpty() && QFileInfo(source).isFile())
        site.copyPicture(
            run.project().prefs.CustomLogoPath, QString(), portableNameOfFile(run.project().prefs.CustomLogoPath));
}

void CreateBar(const SiteRun& run, PageFrame& frame)
{
    // A build starts from nothing: a bar that cannot be made is no bar, not the bar of an earlier build.
    frame.create.clear();
    frame.Create2.clear();
    const bool custom = run.project().prefs.LogoPop == QLatin1String("2");
    int w = 250;
    int h = 75;
    QString img = kBuiltInLogo;
    if (custom) {
        // Must be the same portable name LogoCreate passes to copyPicture, or the bar would point
        // at a picture that does not exist.
        const QString name = portableNameOfFile(run.project().prefs.CustomLogoPath);
        if (run.project().prefs.CustomLogoCanvas.isNull() || name.isEmpty()) {
            notifier().message(QStringLiteral("Error on CreateBar"));
            return;
        }
        w = run.project().prefs.CustomLogoCanvas.width();
        h = run.project().prefs.CustomLogoCanvas.height();
        img = name;
    }
    // Only "0" (built-in logo) and "2" (custom logo) get a bar; any other value leaves both
    // strings empty.
    if (run.project().prefs.LogoPop != QLatin1String("0") && !custom)
        return;
    const QString cr = App.KCr;
    // URL encoding comes first, as it makes the name fit for a link; the HTML escaping then
    // protects the attribute that holds the finished link.
    const QString src = Escape::htmlAttribute(Prefs::URLEncode(img));
    QString bar = QStringLiteral("<br>  ") + cr;
    bar += QStringLiteral("<table  class=\"LogoTable\" border= \"1\" width=\"") + QString::number(w);
    bar += QStringLiteral("\" align=\"center\">  <tr>");
    bar += QStringLiteral("<td><a href=\"") + Escape::htmlAttribute(run.project().prefs.CustomLogoLink);
    bar += QStringLiteral("\"><img src=\"") + src + QLatin1Char('"');
    bar += QStringLiteral(" width=\"") + QString::number(w);
    bar += QStringLiteral("\" height=\"") + QString::number(h);
    // The logo is the link's only content, so its alt text says where the link goes.
    const QString alt = custom ? (run.project().prefs.CustomLogoLink.isEmpty() ? QFileInfo(img).completeBaseName()
                                                                               : run.project().prefs.CustomLogoLink)
                               : QStringLiteral("Created with Kestrix");
    bar += QStringLiteral("\" border=\"0\" alt=\"") + Escape::htmlAttribute(alt) + QStringLiteral("\" ></a></td>") + cr;
    bar += QStringLiteral("</tr> </table> ") + cr;
    frame.create = bar;
    frame.Create2 = bar;
    // Create2 is the same bar for pages one folder down: "wcreated.jpg" becomes "../wcreated.jpg".
    // The 10 is the length of the searched text, so the file name after it is kept. Only the
    // picture's address changes; the link target stays as entered.
    frame.Create2.replace(frame.Create2.indexOf(QStringLiteral("<img src=\"")), 10, QStringLiteral("<img src=\"../"));
}
