#include <algorithm>

#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/Notifier.h"
#include "sitekit/Escape.h"
#include "sitekit/SearchBox.h"
#include "sitekit/ShoppingcartFrontEnd.h"

namespace {

QString bold(const QString& title)
{
    return QStringLiteral("<b>") + EncodingToHTMLpartial(title) + QStringLiteral("</b>");
}

bool shortLayout()
{
    return ShoppingcartFrontEnd.context().payPalButtons || shoppingcart.bevelGoogle;
}

// A caption that points at the thumbnails tells nothing true on a page without any: a text-only build, or a page
// whose products have no picture.
bool captionShown(const QString& caption)
{
    if (!caption.contains(QLatin1String("thumbnail"), Qt::CaseInsensitive))
        return true;
    if (shoppingcart.CreateHTMLOnly)
        return false;
    return std::any_of(prefs.paths.cbegin(), prefs.paths.cend(), [](const QString& p) { return !p.isEmpty(); });
}

} // namespace

void ShoppingcartFrontEndModule::CreateTopicsLine()
{
    try {
        const QString& cr = App.KCr;
        QString text;
        if (shoppingcart.searchbox) {
            text += QStringLiteral("<tr class=\"SearchRow\"><td align=\"right\" colspan=\"%1\">")
                        .arg(shortLayout() ? 5 : 6)
                + CreateSearch() + QStringLiteral("</td></tr>") + cr;
        }
        const int columns = 5 + (prefs.indship ? 1 : 0) + (prefs.Comments ? 1 : 0);
        if (captionShown(prefs.TextindexClick))
            text += QStringLiteral("<tr class=\"TopicLine\"><td colspan=\"%1\">").arg(columns)
                + bold(prefs.TextindexClick) + QStringLiteral("</td></tr>") + cr;
        text += QStringLiteral("<tr>") + cr;
        text += QStringLiteral("<td>") + bold(prefs.title1field) + QStringLiteral("</td>") + cr;
        text += QStringLiteral("<td>") + bold(prefs.title2field) + QStringLiteral("</td>") + cr;
        text += QStringLiteral("<td align=\"center\">") + bold(prefs.title3field) + QStringLiteral("</td>") + cr;
        if (shortLayout()) {
            text += QStringLiteral("<td colspan=\"2\">") + bold(prefs.title5field) + QStringLiteral("</td>") + cr;
        } else {
            if (prefs.indship)
                text
                    += QStringLiteral("<td align=\"center\">") + bold(prefs.title6field) + QStringLiteral("</td>") + cr;
            text += QStringLiteral("<td>") + bold(prefs.title4field) + QStringLiteral("</td>") + cr;
            if (prefs.Comments)
                text += QStringLiteral("<td align=\"center\"><b>Comments</b></td>") + cr;
            text += (shoppingcart.SingleOptionPulldown ? QStringLiteral("<td align=\"center\" colspan=\"3\">")
                                                       : QStringLiteral("<td align=\"center\">"))
                + bold(prefs.title5field) + QStringLiteral("</td>") + cr;
        }
        text += QStringLiteral("</tr>") + cr + ShoppingcartFrontEnd.context().rowLineEnd;
        ShoppingcartFrontEnd.topicline = text;
    } catch (...) {
        notifier().message(QStringLiteral("Error in CreateTopicLine"));
    }
}

QString ShoppingcartFrontEndModule::CreateTopicsLineCheckout(int kind)
{
    try {
        const QString& cr = App.KCr;
        const QString& bg = ShoppingcartFrontEnd.titleBGText;
        const auto cell = [&](const QString& attributes, const QString& content) {
            return QStringLiteral("<td ") + bg + attributes + QStringLiteral(">") + content + QStringLiteral("</td>")
                + cr;
        };
        QString text;
        if (shoppingcart.searchbox && kind == 0)
            text += QStringLiteral("<tr>") + cell(QStringLiteral("align=\"right\" colspan=\"6\""), CreateSearch())
                + QStringLiteral("</tr>") + cr;
        text += QStringLiteral("<tr>") + cr;
        if (shoppingcart.CartProductID) {
            text += cell(QString(), bold(prefs.title1field));
            text += cell(QString(), bold(prefs.title2field));
        } else {
            text += cell(QStringLiteral("colspan=\"2\""), bold(prefs.title2field));
        }
        const QString center = QStringLiteral("align = center");
        text += cell(center, bold(prefs.title3field));
        if (shortLayout()) {
            text += cell(QStringLiteral("colspan=\"2\""), bold(prefs.title5field));
        } else {
            if (prefs.indship)
                text += cell(center, bold(prefs.title6field));
            text += cell(center, bold(prefs.title4field));
            if (prefs.Comments)
                text += cell(center, QStringLiteral("<b>") + shoppingcart.CommentsText + QStringLiteral("</b>"));
            text += cell(kind == 2 && shoppingcart.FinalAlignleft ? QStringLiteral("align=left") : center,
                bold(prefs.title5field));
            if (kind == 0 || kind == 1)
                text
                    += cell(center, QStringLiteral("<b>") + *cartLinkedSettings().DeleteTitle + QStringLiteral("</b>"));
        }
        return text + QStringLiteral("</tr>") + cr + ShoppingcartFrontEnd.context().rowLineEnd;
    } catch (...) {
        notifier().message(QStringLiteral("Error in CreateTopicLine"));
        return QString();
    }
}
