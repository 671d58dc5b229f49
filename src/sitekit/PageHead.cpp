/*
 * Builds the markup a page's frame needs from the project's settings: the head block, the body
 * start tag and the style sheet link. The three body tag methods differ only in the kind they pass
 * to bodyTagOr, which calls buildBodyTag and falls back to the tag made before. They read the
 * run's frame, so it must be set first. They return the tag without storing it, but making one
 * also copies the background picture to the output.
 */
#include <QRegularExpression>

#include <optional>

#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "platform/PathCodec.h"
#include "platform/PortableNames.h"
#include "sitekit/Escape.h"
#include "sitekit/PageTemplate.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteOutput.h"
#include "sitekit/SiteRun.h"
#include "sitekit/SiteWriter.h"

namespace {

// Decides the class name, the path to the background picture and whether the tag calls
// initValues().
enum class BodyKind { Index, Individual, NoJS };

// SiteRun::createbodycustom1 tests the same two settings before it takes the body tag out of
// body2. The two must agree, or a page would carry two body tags or lose the template's own.
bool customTemplateInUse(const SiteRun& run)
{
    return !run.project().prefs.CustomPathField.isEmpty() && run.project().prefs.CustomBox;
}

// The body tag of one of the three builders; no value when the background image cannot be reached.
std::optional<QString> buildBodyTag(const SiteRun& run, const PageFrame& frame, BodyKind kind)
{
    // The three values are filled in by one arg call, so a "%1" inside a setting is not taken for
    // a placeholder.
    QString tag = QStringLiteral("<body class=\"%1\" bgcolor=\"#%2\" text=\"#%3\"")
                      .arg(kind == BodyKind::Individual ? QStringLiteral("Bodyhtml") : QStringLiteral("BodyHtml"),
                          Escape::htmlAttribute(run.project().prefs.BGColor),
                          Escape::htmlAttribute(run.project().prefs.TextPrefColor));

    if (!run.project().prefs.BGIMagePath.isEmpty()) {
        const std::optional<QString> source = PathCodec::resolveInExistingFolder(run.project().prefs.BGIMagePath);
        // The name becomes part of the page's markup and of the output, so one that is no plain
        // file name stops the tag just as an unreachable folder does.
        const QString name = source ? portableNameOfFile(*source) : QString();
        if (!source || !PathCodec::isSafeComponent(name))
            return std::nullopt;
        // only a picture is published; a refused or failed copy still names the file
        run.output().copyPicture(*source, QString(), name);
        // Product pages lie one folder down: "bg.gif" is named "../bg.gif" there.
        const QString prefix = kind == BodyKind::Individual ? QStringLiteral("../") : QString();
        tag += QStringLiteral(" background=\"%1\"").arg(Escape::htmlAttribute(prefix + name));
    }

    // The entries refer to the project's own strings and are used only within this function.
    const struct {
        const char* attribute;
        const QString& colour;
    } links[] = { { "link", run.project().prefs.LinkColor }, { "vlink", run.project().prefs.VLinkColor },
        { "Alink", run.project().prefs.ALinkColor } };
    for (const auto& link : links) {
        // "^!^!" counts as no colour, like an empty setting, and the attribute is left out.
        if (!link.colour.isEmpty() && link.colour != QLatin1String("^!^!"))
            tag += QStringLiteral(" %1=\"#%2\"").arg(QLatin1String(link.attribute), Escape::htmlAttribute(link.colour));
    }

    bool onload = false;
    switch (kind) {
    case BodyKind::Index:
        onload = !run.context().payPalButtons && !run.project().shoppingcart.bevelGoogle;
        break;
    case BodyKind::Individual:
        // PayPalAlt2 matters only with PayPal buttons. With both on and bevelGoogle off, product
        // pages call initValues() while index pages do not.
        onload = !run.project().shoppingcart.bevelGoogle
            && !(run.context().payPalButtons && !run.project().shoppingcart.PayPalAlt2);
        break;
    case BodyKind::NoJS:
        onload = false;
        break;
    }
    // Kept apart from the tag because a custom template's tag needs the bare call; it must stay
    // the same code as in the attribute below.
    const QString call = onload ? QStringLiteral("initValues();") : QString();
    if (onload)
        tag += QStringLiteral(" onload=\"initValues();\"");
    tag += QLatin1Char('>') + App.KCr;

    // Comes last, since the template's own tag replaces the generated one whole, with its colours,
    // background and line end. Only the call is carried over.
    if (customTemplateInUse(run))
        tag = frame.CreateBodyCustom(call, tag);
    return tag;
}

// On failure the message is shown and the page still gets a usable tag, the one passed in as
// before.
QString bodyTagOr(const SiteRun& run, BodyKind kind, const QString& before)
{
    const std::optional<QString> tag = buildBodyTag(run, run.frame(), kind);
    if (!tag) {
        notifier().message(QStringLiteral("Error on CreateBody"));
        return before;
    }
    return *tag;
}

} // namespace

// Optional lines come first. The content-type line has no condition, so the block is never empty,
// and the final trim takes off its line end.
QString SiteRun::CreateHead() const
{
    const QString& cr = App.KCr;
    QString head;
    if (!project().prefs.KeywordsField.isEmpty())
        head += QStringLiteral("<meta name=\"keywords\" content=\"%1\">")
                    .arg(Escape::htmlAttribute(project().prefs.KeywordsField))
            + cr;
    if (!project().prefs.DescriptionField.isEmpty()) {
        head += QStringLiteral("<meta name=\"description\" content=\"%1\">")
                    .arg(Escape::htmlAttribute(project().prefs.DescriptionField))
            + cr;
    }
    if (project().prefs.JSProtect)
        head += QStringLiteral("<META HTTP-EQUIV=\"imagetoolbar\" CONTENT=\"no\">") + cr;
    if (project().shoppingcart.CSSbox) {
        head += QStringLiteral("<LINK type=\"text/css\" rel=\"stylesheet\" href=\"%1\">")
                    .arg(Escape::htmlAttribute(project().shoppingcart.CSSURL))
            + cr;
    }
    head += QStringLiteral("<META HTTP-EQUIV=\"content-type\" CONTENT=\"text/html; charset=utf-8\">") + cr;
    return fw::trim(head);
}

QString SiteRun::createBody() const
{
    return bodyTagOr(*this, BodyKind::Index, pageTags.bodyTag);
}

QString SiteRun::CreateBodyIndivid() const
{
    return bodyTagOr(*this, BodyKind::Individual, pageTags.BodyField1);
}

// Shares its fallback with createBody: both return pageTags.bodyTag when no tag can be made.
QString SiteRun::CreateBodyNoJS() const
{
    return bodyTagOr(*this, BodyKind::NoJS, pageTags.bodyTag);
}

QString PageFrame::CreateBodyCustom(const QString& call, const QString& tag) const
{
    // Matches in body2, which still holds the tag here; createbodycustom1 removes it only from the
    // copy that goes into the page.
    const QRegularExpressionMatch m = PageTemplate::bodyTagPattern().match(body2);
    if (!m.hasMatch())
        return tag;
    const QString found = m.captured(0);

    // The template's own onload value gets the generated call in front of its own code. Besides the plain
    // onload="..." form, blanks around "=" and single quotes are understood.
    static const QRegularExpression onloadAttr(
        QStringLiteral("onload\\s*=\\s*([\"'])"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch a = onloadAttr.match(found);
    if (a.hasMatch()) {
        const QString quote = a.captured(1);
        const qsizetype valueStart = a.capturedEnd(0);
        // The template's closing quote is still in the remainder, so its opening quote is reused.
        // With the call "initValues();", onload = 'go()' becomes onload='initValues();go()'.
        return found.left(a.capturedStart(0)) + QStringLiteral("onload=") + quote + call + found.mid(valueStart);
    }
    // No usable onload attribute: ours goes first, the template's attributes follow. A bare onload of another form
    // stays behind ours, where the browser ignores it.
    return QStringLiteral("<body onload=\"") + call + QLatin1Char('"') + found.mid(5);
}

QString SiteRun::CreateCSSlinkHead(int level)
{
    QString link;
    // The fixed text is 61 characters, so 64 covers it, with three more for each "../". A negative
    // level adds no "../" and is kept out of the sum.
    link.reserve(64 + 3 * qMax(0, level) + App.KCr.size());
    link += QLatin1String("<LINK href=\"");
    for (int k = 0; k < level; ++k)
        link += QLatin1String("../");
    fw::append(link, QLatin1String("KVRDefault.css\" type=\"text/css\" rel=\"stylesheet\">"), App.KCr);
    return link;
}
