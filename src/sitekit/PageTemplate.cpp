#include "sitekit/PageTemplate.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/ForeignText.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "platform/PathCodec.h"
#include "platform/RegularFile.h"
#include "sitekit/Escape.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteRun.h"

namespace {

const char* const kTagWords[6]
    = { "ZippetTitle", "ZippetHead", "ZippetBody", "ZippetHeader", "ZippetTable", "ZippetFooter" };

} // namespace

namespace PageTemplate {

QString decodeText(const QByteArray& bytes)
{
    return decodeForeignText(bytes);
}

bool accepts(const Segments& segments)
{
    return !segments.body1.isEmpty() || !segments.body2.isEmpty();
}

const QRegularExpression& bodyTagPattern()
{
    // Every line end form ends a line: templates made on the Mac end lines with a lone CR, which "." would
    // otherwise run past.
    static const QRegularExpression re(QStringLiteral("(*ANYCRLF)<body.*>"), QRegularExpression::CaseInsensitiveOption);
    return re;
}

QString builtIn()
{
    static const QString text = QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\" "
                                               "\"http://www.w3.org/TR/REC-html40/loose.dtd\">\r"
                                               "\r"
                                               "<html lang=\"en\">\r"
                                               "<head>\r"
                                               "<title><!--ZippetTitle --></title>\r"
                                               "<!--ZippetHead -->\r"
                                               "</head>\r"
                                               "<!--ZippetBody  -->\r"
                                               "<div align=\"center\">\r"
                                               "<!--ZippetHeader-->\r"
                                               "</div>\r"
                                               "<br>\r"
                                               "<!--ZippetTable -->\r"
                                               "<div align=\"center\"> \r"
                                               "  <!--ZippetFooter-->\r"
                                               "  <p>&nbsp;</p>\r"
                                               "</div>\r"
                                               "</body>\r"
                                               "</html>\r");
    return text;
}

Segments cut(const QString& text)
{
    QString rest = text;
    QString parts[6];
    for (int i = 0; i < 6; ++i) {
        const QString word = QLatin1String(kTagWords[i]);
        const qsizetype at = rest.indexOf(word, 0, Qt::CaseInsensitive);
        if (at < 0)
            continue; // an empty segment; the next placeholder is sought in the same text
        // The segment ends at the "<!--" that opens this placeholder; blanks between it and the tag word are
        // tolerated, anything else means the comment opener is missing and the segment ends at the tag word.
        qsizetype end = at;
        const qsizetype open = rest.lastIndexOf(QLatin1String("<!--"), at);
        if (open >= 0 && fw::trim(rest.mid(open + 4, at - open - 4)).isEmpty())
            end = open;
        parts[i] = rest.left(end);
        const qsizetype close = rest.indexOf(QLatin1String("-->"), at + word.size());
        rest = close < 0 ? rest.mid(at + word.size()) : rest.mid(close + 3);
    }
    return Segments { parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], rest };
}

void store(PageFrame& m, const Segments& s)
{
    m.body1 = s.body1;
    m.body7 = s.body7;
    m.body2 = s.body2;
    m.body3 = s.body3;
    m.body4 = s.body4;
    m.body5 = s.body5;
    m.body6 = s.body6;
}

QString missingPlaceholdersMessage()
{
    QStringList lines { QStringLiteral("Make sure that the following comments are in your custom template") };
    for (const char* word : kTagWords)
        lines << QLatin1String(word);
    lines << QStringLiteral("See the Readme for more information.")
          << QStringLiteral("Insert the above tags and choose try again.");
    return lines.join(App.KCr);
}

QString javaScriptNotice()
{
    return QStringLiteral("<noscript>") + App.KCr
        + QStringLiteral("This site requires JavaScript and cookies to be turned on in your web browser")
        + QStringLiteral("</noscript>") + App.KCr;
}

QString includeScript(const QString& file, int depth)
{
    return QStringLiteral("<SCRIPT language=\"JavaScript\" SRC=\"%1includes/%2\"></SCRIPT>")
        .arg(QStringLiteral("../").repeated(qMax(0, depth)), file);
}

QString siteText(const SiteRun& run, const QString& text)
{
    return siteText(text, run.project().prefs.filesuffix);
}

QString siteText(const QString& text, const QString& suffix)
{
    if (fw::equals(suffix, QStringLiteral(".php")))
        return Escape::phpPageMarkup(text);
    const bool asp = fw::equals(suffix, QStringLiteral(".asp"));
    if (!asp && !fw::equals(suffix, QStringLiteral(".shtml")))
        return text;
    QString out = text;
    // "<!-- #" is a comment to the browser as "<!--#" is, and no directive to the server.
    out.replace(QLatin1String("<!--#"), QLatin1String("<!-- #"));
    if (asp) {
        // "<%" opens no tag in a browser, which shows "&lt;%" alike; "run&#97;t" reads as "runat" in text and is no
        // attribute the server knows inside a script tag.
        out.replace(QLatin1String("<%"), QLatin1String("&lt;%"));
        for (qsizetype at = out.indexOf(QLatin1String("runat"), 0, Qt::CaseInsensitive); at >= 0;
             at = out.indexOf(QLatin1String("runat"), at + 5, Qt::CaseInsensitive)) {
            const QString a = QStringLiteral("&#%1;").arg(out.at(at + 3).unicode());
            out.replace(at + 3, 1, a);
        }
    }
    return out;
}

Around assembleAround(const SiteRun& run, const Frame& frame)
{
    const QString& cr = App.KCr;
    const PageFrame& shared = run.frame(); // what every page of the run is framed with
    // Markup pieces: trimmed where the page asks for it, and kept from opening PHP code on a PHP page.
    const auto markup = [&frame](const QString& s) { return frame.phpPage ? Escape::phpPageMarkup(s) : s; };
    const auto piece = [&frame, &markup](const QString& s) { return markup(frame.trimPieces ? fw::trim(s) : s); };
    Around page;
    QString& before = page.before;
    before = frame.preprocessing ? run.project().shoppingcart.PreprocessingText : QString();
    before += frame.serverCode;
    before += piece(shared.body1) + markup(frame.title) + piece(shared.body7);
    before += frame.beforeHead;
    before += piece(shared.headHTML);
    if (frame.cssLink)
        before += SiteRun::CreateCSSlinkHead(frame.depth);
    before += frame.trimPieces ? fw::trim(frame.scripts) : frame.scripts;
    before += piece(run.createbodycustom1(shared.body2));
    before += cr + piece(frame.bodyTag) + cr;
    before += frame.bodyStart;
    before += markup(shared.body3) + cr;
    before += markup(shared.hbody) + cr + includeScript(QStringLiteral("above.js"), frame.depth) + cr
        + markup(shared.hbodyend);
    before += markup(shared.body4) + cr;
    QString& after = page.after;
    after = markup(shared.body5) + cr;
    after += markup(shared.fbody) + cr + includeScript(QStringLiteral("below.js"), frame.depth) + cr
        + markup(shared.fbodyend) + cr;
    after += markup(frame.depth > 0 ? shared.Create2 : shared.create) + cr;
    after += markup(shared.body6);
    return page;
}

QString assemble(const SiteRun& run, const Frame& frame)
{
    const Around around = assembleAround(run, frame);
    return around.before + frame.content + around.after;
}

} // namespace PageTemplate

bool SiteRun::loadCustom(PageFrame& frame) const
{
    QString text;
    if (project().prefs.BasicBox) {
        text = PageTemplate::builtIn();
    } else {
        const QString path = PathCodec::toNative(project().prefs.CustomPathField);
        const QFileInfo info(path);
        if (!path.isEmpty() && info.exists()) {
            // A template is a page: a file larger than this is none, and a pipe or device is never waited on.
            constexpr qint64 kMaxTemplateBytes = 16LL * 1024 * 1024;
            QString reason;
            const auto bytes = readRegularFile(path, kMaxTemplateBytes, &reason);
            if (!bytes) {
                notifier().message(
                    QStringLiteral("An Error occurred in Load Custom\n\n") + refusedFileMessage(path, reason));
                return false;
            }
            text = PageTemplate::decodeText(*bytes);
        }
    }

    const PageTemplate::Segments segments = PageTemplate::cut(text);
    if (!PageTemplate::accepts(segments)) {
        // The run goes on with the built-in template; the project keeps the merchant's choice, so the message comes
        // again with every build until the template is mended or another is chosen.
        notifier().message(PageTemplate::missingPlaceholdersMessage());
        PageTemplate::store(frame, PageTemplate::cut(PageTemplate::builtIn()));
        return false;
    }
    PageTemplate::store(frame, segments);
    return true;
}

QString SiteRun::createbodycustom1(const QString& text) const
{
    if (project().prefs.CustomPathField.isEmpty() || !project().prefs.CustomBox)
        return text;
    const QRegularExpressionMatch m = PageTemplate::bodyTagPattern().match(text);
    if (!m.hasMatch())
        return text;
    QString result = text;
    result.remove(m.capturedStart(), m.capturedLength());
    return result;
}
