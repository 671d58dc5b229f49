/*
 * Makes the HTML heading rows above the product columns, in a general form and in a checkout form.
 * Both may put a search row first, then write the cells the settings turn on, and end with the
 * run's rowLineEnd. Both ask shortLayout whether to use the short set of columns or the full one,
 * so they agree on it. An exception shows a message and yields a fallback instead of a half-built
 * row.
 */
#include <algorithm>

#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/Notifier.h"
#include "sitekit/Escape.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SearchBox.h"
#include "sitekit/SiteRun.h"

namespace {

// The title goes through EncodingToHTMLpartial before it is wrapped, so callers pass the stored
// title as it is.
QString bold(const QString& title)
{
    return QStringLiteral("<b>") + EncodingToHTMLpartial(title) + QStringLiteral("</b>");
}

// Either setting is enough for the short layout, which drops the title4field, title6field and
// comments cells and lets title5field span two columns.
bool shortLayout(const SiteRun& run)
{
    return run.context().payPalButtons || run.project().shoppingcart.bevelGoogle;
}

// A caption that points at the thumbnails tells nothing true on a page without any: a text-only build, or a page
// whose products have no picture.
bool captionShown(const SiteRun& run, const QString& caption)
{
    // Only the word thumbnail, in any letter case, makes a caption depend on pictures; a reworded
    // or translated caption without it is shown regardless.
    if (!caption.contains(QLatin1String("thumbnail"), Qt::CaseInsensitive))
        return true;
    if (run.project().shoppingcart.CreateHTMLOnly)
        return false;
    // One product with a picture is enough; with no products the answer is false.
    return std::any_of(run.project().prefs.products.cbegin(), run.project().prefs.products.cend(),
        [](const Product& p) { return !p.imagePath.isEmpty(); });
}

} // namespace

QString SiteRun::CreateTopicsLine() const
{
    try {
        const QString& cr = App.KCr;
        QString text;
        if (project().shoppingcart.searchbox) {
            text += QStringLiteral("<tr class=\"SearchRow\"><td align=\"right\" colspan=\"%1\">")
                        .arg(shortLayout(*this) ? 5 : 6)
                + CreateSearch(*this) + QStringLiteral("</td></tr>") + cr;
        }
        // Five columns, plus one for each optional heading: with both indship and Comments on, the
        // caption spans 7.
        const int columns = 5 + (project().prefs.indship ? 1 : 0) + (project().prefs.Comments ? 1 : 0);
        if (captionShown(*this, project().prefs.TextindexClick))
            text += QStringLiteral("<tr class=\"TopicLine\"><td colspan=\"%1\">").arg(columns)
                + bold(project().prefs.TextindexClick) + QStringLiteral("</td></tr>") + cr;
        text += QStringLiteral("<tr>") + cr;
        text += QStringLiteral("<td>") + bold(project().prefs.title1field) + QStringLiteral("</td>") + cr;
        text += QStringLiteral("<td>") + bold(project().prefs.title2field) + QStringLiteral("</td>") + cr;
        text += QStringLiteral("<td align=\"center\">") + bold(project().prefs.title3field) + QStringLiteral("</td>")
            + cr;
        // The three cells before this and the double one here make five columns, the same span the
        // search row gets in this layout.
        if (shortLayout(*this)) {
            text += QStringLiteral("<td colspan=\"2\">") + bold(project().prefs.title5field) + QStringLiteral("</td>")
                + cr;
        } else {
            if (project().prefs.indship)
                text += QStringLiteral("<td align=\"center\">") + bold(project().prefs.title6field)
                    + QStringLiteral("</td>") + cr;
            text += QStringLiteral("<td>") + bold(project().prefs.title4field) + QStringLiteral("</td>") + cr;
            if (project().prefs.Comments)
                text += QStringLiteral("<td align=\"center\"><b>Comments</b></td>") + cr;
            text += (project().shoppingcart.SingleOptionPulldown ? QStringLiteral("<td align=\"center\" colspan=\"3\">")
                                                                 : QStringLiteral("<td align=\"center\">"))
                + bold(project().prefs.title5field) + QStringLiteral("</td>") + cr;
        }
        text += QStringLiteral("</tr>") + cr + context().rowLineEnd;
        return text;
    } catch (...) {
        // The text built before the exception is local and is dropped; pageTags.topicline is
        // returned in its place.
        notifier().message(QStringLiteral("Error in CreateTopicLine"));
        return pageTags.topicline;
    }
}

// kind chooses the extras: 0 gives the search row and the delete column, 1 the delete column only,
// and 2 lets FinalAlignleft move the last title to the left. The short layout has no delete column
// for any kind.
QString SiteRun::CreateTopicsLineCheckout(int kind) const
{
    try {
        const QString& cr = App.KCr;
        const QString& bg = m_frame.titleBGText;
        // The background text runs straight into the attributes with no blank added, so bg has to
        // bring its own. The lambda holds bg and cr by reference and is used only inside this
        // call.
        const auto cell = [&](const QString& attributes, const QString& content) {
            return QStringLiteral("<td ") + bg + attributes + QStringLiteral(">") + content + QStringLiteral("</td>")
                + cr;
        };
        QString text;
        if (project().shoppingcart.searchbox && kind == 0)
            text += QStringLiteral("<tr>") + cell(QStringLiteral("align=\"right\" colspan=\"6\""), CreateSearch(*this))
                + QStringLiteral("</tr>") + cr;
        text += QStringLiteral("<tr>") + cr;
        // Without the product ID the second title spans both places, so the number of columns
        // stays the same.
        if (project().shoppingcart.CartProductID) {
            text += cell(QString(), bold(project().prefs.title1field));
            text += cell(QString(), bold(project().prefs.title2field));
        } else {
            text += cell(QStringLiteral("colspan=\"2\""), bold(project().prefs.title2field));
        }
        const QString center = QStringLiteral("align = center");
        text += cell(center, bold(project().prefs.title3field));
        if (shortLayout(*this)) {
            text += cell(QStringLiteral("colspan=\"2\""), bold(project().prefs.title5field));
        } else {
            // The optional cells come in the same order as in CreateTopicsLine, but the comments
            // heading is taken from the CommentsText setting instead of a fixed word.
            if (project().prefs.indship)
                text += cell(center, bold(project().prefs.title6field));
            text += cell(center, bold(project().prefs.title4field));
            if (project().prefs.Comments)
                text += cell(
                    center, QStringLiteral("<b>") + project().shoppingcart.CommentsText + QStringLiteral("</b>"));
            text += cell(kind == 2 && project().shoppingcart.FinalAlignleft ? QStringLiteral("align=left") : center,
                bold(project().prefs.title5field));
            // DeleteTitle is dereferenced here, so it must be set whenever the full layout runs
            // with kind 0 or 1.
            if (kind == 0 || kind == 1)
                text += cell(center, QStringLiteral("<b>") + *project().linked.DeleteTitle + QStringLiteral("</b>"));
        }
        return text + QStringLiteral("</tr>") + cr + context().rowLineEnd;
    } catch (...) {
        // Nothing stands in for the row here: the caller gets an empty text, where
        // CreateTopicsLine falls back on a page tag.
        notifier().message(QStringLiteral("Error in CreateTopicLine"));
        return QString();
    }
}
