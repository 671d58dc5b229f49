#include "imaging/PictureFrame.h"

#include "imaging/ProductImageWriter.h"
#include "platform/AppPaths.h"
#include "platform/Notifier.h"
#include "sitekit/Escape.h"
#include "sitekit/SiteOutput.h"
#include "sitekit/SiteRun.h"
#include "sitekit/SiteWriter.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {

const char* const kParts[] = { "tl.gif", "t.gif", "tr.gif", "l.gif", "r.gif", "bl.gif", "b.gif", "br.gif" };
constexpr int kDefaultFrameWidth = 20;

} // namespace

SiteRun::PictureFrameParts CreatePictureFrameParts(const SiteRun& run, int frameSet)
{
    // Copied even when the folder cannot be made: a build that fails here does not try again for every page.
    int frameWidth = 0;
    const SiteWriter site = run.output();
    if (!site.makeFolder(QStringLiteral("images"))) {
        notifier().message(QStringLiteral("Error in CreatePictureFrameparts"));
        return SiteRun::PictureFrameParts::copied(frameWidth);
    }
    for (const char* part : kParts) {
        const QString source
            = AppPaths::shippedDataPath(QStringLiteral("frames/f%1_%2").arg(frameSet).arg(QLatin1String(part)));
        const QString name = QStringLiteral("FR_") + QLatin1String(part);
        // The copy replaces an older part, or a link of its name, as a whole, and one that cannot be copied leaves it
        // as it was; a part the program no longer has goes once the site is written without it.
        if (QFileInfo(source).isFile())
            site.copyFile(source, QStringLiteral("images"), name);
        else
            site.removeStaleFile(QStringLiteral("images"), name);
        if (qstrcmp(part, "t.gif") == 0) {
            // Read back as the site holds it, through its own folder.
            constexpr qint64 kLargestPart = 4 * 1024 * 1024;
            QByteArray bytes = site.read(QStringLiteral("images"), name, kLargestPart).value_or(QByteArray());
            QBuffer buffer(&bytes);
            QImageReader reader(&buffer);
            reader.setDecideFormatFromContent(true); // the parts are copied whatever their format
            const QSize size = reader.size();
            frameWidth = size.isValid() && size.height() > 0 ? size.height() : kDefaultFrameWidth;
        }
    }
    return SiteRun::PictureFrameParts::copied(frameWidth);
}

QString CreatePictureFrame(
    const SiteRun& run, const QString& source, int width, int height, int level, const QString& link)
{
    const QString eol = QStringLiteral("\n");
    const QString fw = QString::number(run.imageResults.pictureFrame().PictureFrameSizeFromImage());
    const QString w = QString::number(width);
    const QString h = QString::number(height);
    const QString p = level == 1 ? QStringLiteral("../") : QString();
    const QString src = Escape::htmlAttribute(source);
    // The frame's parts are decoration: an empty alt text keeps screen readers from naming them.
    auto img = [&p](const char* part) { return QStringLiteral("<img alt=\"\" src=\"") + p + QLatin1String(part); };

    QString tags;
    tags += img("images/FR_tl.gif\"  border=\"0\" >");
    tags += img("images/FR_t.gif\" width=\"") + w + QStringLiteral("\" height=\"") + fw
        + QStringLiteral("\"  border=\"0\" >");
    tags += img("images/FR_tr.gif\"  border=\"0\" ><br>");
    tags += img("images/FR_l.gif\" width=\"") + fw + QStringLiteral("\" height=\"") + h
        + QStringLiteral("\"  border=\"0\" >");
    tags += QStringLiteral("<img src=\"") + p + src + QStringLiteral("\" width=\"") + w + QStringLiteral("\" height=\"")
        + h + QStringLiteral("\" alt=\"") + src + QStringLiteral("\" border=\"0\">");
    tags += img("images/FR_r.gif\" width=\"") + fw + QStringLiteral("\" height=\"") + h
        + QStringLiteral("\"  border=\"0\" ><br>");
    tags += img("images/FR_bl.gif\"  border=\"0\" >");
    tags += img("images/FR_b.gif\" width=\"") + w + QStringLiteral("\" height=\"") + fw
        + QStringLiteral("\"  border=\"0\" >");
    tags += img("images/FR_br.gif\" border=\"0\" >");

    QString cell = QStringLiteral("<td nowrap>");
    if (!link.isEmpty())
        cell += QStringLiteral("<a href=\"") + Escape::htmlAttribute(link) + QStringLiteral("\">");
    cell += tags;
    if (!link.isEmpty())
        cell += QStringLiteral("</a>");
    cell += QStringLiteral("</td>");

    return QStringLiteral("<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\">") + eol + QStringLiteral("<tr>")
        + eol + cell + eol + QStringLiteral("</tr>") + eol + QStringLiteral("</table>") + eol;
}
