#include "generator/IndexRows.h"

#include "cartbuttons/ButtonsForCart.h"
#include "imaging/ProductImageWriter.h"
#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "sitekit/BuyNowCell.h"
#include "sitekit/CartFormNames.h"
#include "sitekit/CartScriptValues.h"
#include "sitekit/Escape.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/ShoppingcartFrontEnd.h"

#include <stdexcept>

namespace {

// An element of a per-page list; a missing one is a failure of the row.
template <class List> auto element(const List& list, qsizetype i)
{
    if (i < 0 || i >= list.size())
        throw std::out_of_range("price list");
    return list.at(i);
}

// What one product row is being built with.
struct RowContext {
    int i = 0; // product index on the page
    int n = 0; // its number of price entries
    bool pullDown = false; // all entries in one pull-down
    QString stripe; // bgcolor attribute of the priced row, or ""
    int itemNumber = 0; // cart item number of the next entry
};

class RowWriter {
public:
    explicit RowWriter(ShoppingcartFrontEndModule& m)
        : m_m(m)
    {
    }

    QString optionName(const PriceEntry& entry, int i) const
    {
        if (entry.own)
            return m_m.products.value(i).ownOption(entry.option).name;
        return project().shoppingcart.optionTable.at(size_t(entry.option)).name;
    }

    QString cartDescription(const RowContext& r, const QString& option) const
    {
        const int global = r.i + int(m_m.productsWritten);
        return m_m.SetSCDesc(m_m.products.value(r.i).name, option, m_m.products.value(r.i).shortDescription,
            m_m.products.value(r.i).imagePath, global);
    }

    QString suffix(int k) const { return CartForm::rowKey(m_m.CurrentOptionNum, k); }

    // The add-to-cart control of the cookie cart around the script arguments.
    static QString addToCartButton(const QString& arguments, const QString& anchor)
    {
        return ButtonsForCart.ButtonAddToCartCreate(arguments, 0, anchor);
    }

    QString ownCartCells(RowContext& r, int k, const QString& cartDescriptionArgs, const QString& costArg)
    {
        const QString& cr = App.KCr;
        const QString sfx = suffix(k);
        const QString quantity = m_m.SetSCQuantity(sfx);
        const QString ship = element(m_m.priceEntries, m_m.CurrentCost - 1).shipping;
        QString args;
        args.reserve(cartDescriptionArgs.size() + quantity.size() + costArg.size() + 256);
        fw::append(args, cartDescriptionArgs, QLatin1String(","), quantity, QLatin1String(","), costArg,
            QLatin1String(","), CartScript::quotedInAttribute(ship));
        if (project().prefs.Comments)
            fw::append(args, QLatin1String(", document.form."), CartForm::commentsName(sfx), QLatin1String(".value"));

        QString html;
        html.reserve(1024 + 2 * args.size());
        if (project().prefs.indship) {
            fw::append(html, QLatin1String("<td align=\"center\""), r.stripe, QLatin1String(">"), cr,
                Escape::htmlText(ShoppingcartFrontEnd.context().currencySign), Escape::htmlText(ship),
                QLatin1String("</td>"), cr);
        }
        const QString anchor = QString::number(r.itemNumber);
        fw::append(
            html, QLatin1String("<td valign=\"middle\" align=\"center\" "), r.stripe, QLatin1String(" nowrap> "), cr);
        html += m_m.CreateQuantity(m_m.CurrentOptionNum, k, false);
        fw::append(html, addToCartButton(args, anchor), QLatin1String("</td>"), cr);
        r.itemNumber += r.pullDown ? r.n : 1;
        if (project().prefs.Comments) {
            fw::append(html, QLatin1String("<td align=\"center\" "), r.stripe, QLatin1String("> "), cr,
                QLatin1String(" <input name=\""), CartForm::commentsName(sfx), QLatin1String("\""),
                Escape::ariaLabel(QStringLiteral("Comments")),
                QLatin1String(" onChange=\"Calculate()\" size=\"12\"  onBlur=\"setCookie("), args,
                QLatin1String(");return false;\">"), cr, QLatin1String("</td>"), cr);
        }
        fw::append(html, QLatin1String("<td align=\"center\" "), r.stripe,
            QLatin1String(r.pullDown ? " colspan=\"3\"> " : "> "), cr, QLatin1String(" <input name=\""),
            CartForm::lineTotalName(sfx), QLatin1String("\""), Escape::ariaLabel(project().prefs.title5field),
            QLatin1String(" onChange=\"Calculate()\" size=\"12\" value=\"0\">"), QLatin1String("</td>"), cr);
        return html;
    }

    QString entryCells(RowContext& r, int k)
    {
        const QString& cr = App.KCr;
        const QString option = optionName(element(m_m.priceEntries, m_m.lastselectedoption + k), r.i);
        const QString cost = element(m_m.priceEntries, m_m.CurrentCost).cost;
        QString html = QStringLiteral("<td align=\"center\"") + r.stripe + QStringLiteral(" > ") + cr
            + EncodingToHTMLpartial(option) + cr + QStringLiteral("</td>") + cr;
        html += QStringLiteral("<td align=\"center\"") + r.stripe + QStringLiteral(" >") + cr
            + Escape::htmlText(ShoppingcartFrontEnd.context().currencySign) + Escape::htmlText(cost)
            + QStringLiteral("</td>") + cr;
        ++m_m.CurrentCost;
        const QString description = cartDescription(r, option);

        if (project().shoppingcart.bevelGoogle || ShoppingcartFrontEnd.context().payPalButtons) {
            // The same cell as the product page's order table.
            return html
                + buyNowCell({ description, m_m.products.value(r.i).name, m_m.products.value(r.i).shortDescription,
                    option, cost, m_m.CurrentCost })
                + cr;
        }
        const QString descriptionArgs = QStringLiteral("'") + QString::number(r.itemNumber) + QStringLiteral("',")
            + CartScript::quotedInAttribute(description);
        const QString costArg = CartScript::quotedInAttribute(cost);
        return html + ownCartCells(r, k, descriptionArgs, costArg);
    }

    QString pullDownCells(RowContext& r)
    {
        const QString& cr = App.KCr;
        const QString number = QString::number(r.i);
        const QString control = QLatin1String("document.form.Option00") + number;
        QString html;
        html.reserve(4096);
        fw::append(html, QLatin1String("<td "), r.stripe, QLatin1String(" colspan=\"2\">"),
            QLatin1String("<select name=\"Option00"), number, QLatin1String("\" size=\"1\""),
            Escape::ariaLabel(project().prefs.title2field), QLatin1String(">"), cr);
        for (int j = 0; j < r.n; ++j) {
            const QString option = optionName(element(m_m.priceEntries, m_m.lastselectedoption + j), r.i);
            const QString cost = element(m_m.priceEntries, m_m.CurrentCost).cost;
            // The value holds the sign as typed (the attribute escape keeps it whole), so the script reads the
            // same characters the shopper sees.
            const QString s = QStringLiteral(" @ ") + ShoppingcartFrontEnd.context().currencySign + cost;
            fw::append(html, QLatin1String(j == 0 ? "<option selected value=\"" : "<option value=\""),
                Escape::htmlAttribute(cartDescription(r, option) + s), QLatin1String("\">"),
                EncodingToHTMLpartial(option), Escape::htmlText(s), QLatin1String("</option>"), cr);
            ++m_m.CurrentCost;
        }
        fw::append(html, QLatin1String("</select></td>"), cr);
        // The chosen option's item number, description and price come from the pull-down when the button is
        // pressed. Entry j of the product is item number (first item number + j), as in the one-row-per-entry
        // layout, so no two entries of the page share an item number. The price is the text after the last " @ "
        // with the currency sign (however long) taken off its front; the cart description cannot hold " @ ", as
        // its blanks are encoded.
        const QString descriptionArgs = CartForm::pulldownItemExpression(r.itemNumber, control) + QStringLiteral(",")
            + control + QStringLiteral(".value");
        const QString costArg = CartForm::pulldownCostExpression(control, ShoppingcartFrontEnd.context().currencySign);
        html += ownCartCells(r, 0, descriptionArgs, costArg);
        return html;
    }

private:
    ShoppingcartFrontEndModule& m_m;
};

QString descriptionPart(const QString& x)
{
    if (fw::trim(x).isEmpty())
        return QStringLiteral("&nbsp;");
    return ShoppingcartFrontEnd.rbody + x + ShoppingcartFrontEnd.rbodyend + App.KCr;
}

} // namespace

QString CreateFormLine(ShoppingcartFrontEndModule& m, int i)
{
    const QString& cr = App.KCr;
    const int b = project().prefs.indship ? 5 : 4;
    const QString spacer = project().shoppingcart.ThemeBlankBG ? QStringLiteral(" bgcolor=\"#")
            + Escape::htmlAttribute(project().shoppingcart.ThemeBlankBGColor) + QStringLiteral("\" ")
                                                               : QString();
    RowContext r;
    r.i = i;
    r.itemNumber = m.TempStartNumber;
    if (i < 0 || i >= m.tempcount.size())
        return QString();
    try {
        r.n = m.tempcount.at(i);
        RowWriter writer(m);

        QString encoded = EncodingToHTMLpartial(m.products.value(i).shortDescription);
        encoded.replace(QLatin1Char('\r'), QLatin1String("<br>"));
        const QString linked = project().shoppingcart.showdescriptionaslink ? QStringLiteral("<a href=\"pages/")
                + Prefs::URLEncode(productPageName(i)) + QStringLiteral("\">") + cr + encoded + QStringLiteral("</a>")
                                                                            : encoded;

        QString html;
        if (r.n <= 0) {
            html += QStringLiteral("<tr> ") + cr + QStringLiteral("<td> ") + CreateName(m, i)
                + QStringLiteral("</td><td colspan=\"") + QString::number(b) + QStringLiteral("\">&nbsp;</td></tr>")
                + cr;
            html += QStringLiteral("<tr> ") + cr + QStringLiteral("<td> ") + descriptionPart(linked)
                + QStringLiteral("</td><td colspan=\"") + QString::number(b) + QStringLiteral("\">&nbsp;</td></tr>")
                + cr;
            html += QStringLiteral("<tr><td colspan=\"") + QString::number(b + (project().prefs.Comments ? 2 : 1))
                + QStringLiteral("\" height=\"10\"") + spacer + QStringLiteral(" >&nbsp;</td></tr>") + cr;
            return html;
        }

        r.pullDown = project().shoppingcart.SingleOptionPulldown;
        const int n = r.n;
        html += QStringLiteral("<tr>") + cr;
        if (r.pullDown || (n >= 3 && *project().linked.descriptionAlignText))
            html += QStringLiteral("<td rowspan=\"4\"> ") + cr;
        else if (n >= 3)
            html += QStringLiteral("<td rowspan=\"") + QString::number(n) + QStringLiteral("\"> ") + cr;
        else
            html += QStringLiteral("<td> ") + cr;
        html += CreateName(m, i) + QStringLiteral("</td>") + cr;

        for (int k = 0; k < n; ++k) {
            if (project().shoppingcart.ThemeStripe) {
                r.stripe = QStringLiteral(" bgcolor=\"#")
                    + Escape::htmlAttribute(m.ColorCurrentRow ? project().shoppingcart.ThemeStripeColor1
                                                              : project().shoppingcart.ThemeStripeColor2)
                    + QStringLiteral("\" ");
                m.ColorCurrentRow = !m.ColorCurrentRow;
            }
            const bool lastEntry = k == n - 1;
            if (lastEntry && k > 0) {
                html += QStringLiteral("<tr> ");
                if (!*project().linked.descriptionAlignText) {
                    html += QStringLiteral("<td> ") + cr
                        + descriptionPart(project().shoppingcart.DescriptionHide ? QStringLiteral("&nbsp;") : linked)
                        + QStringLiteral("</td>");
                }
            }
            if (!(lastEntry && n >= 3)) {
                if (r.pullDown)
                    html += QStringLiteral("</tr> <tr> ") + cr;
                else if (n >= 3)
                    html += QStringLiteral("<tr> ") + cr;
            }
            html += r.pullDown ? writer.pullDownCells(r) : writer.entryCells(r, k);
            html += QStringLiteral("</tr>") + cr;
            if (n == 1 || r.pullDown) {
                html += QStringLiteral("<tr>") + QStringLiteral("<td> ") + cr + descriptionPart(encoded)
                    + (project().prefs.indship || r.pullDown
                            ? QStringLiteral("</td><td colspan=\"5\">&nbsp;</td></tr>")
                            : QStringLiteral("</td><td colspan=\"4\">&nbsp;</td></tr>"));
            }
            if (r.pullDown)
                break;
        }
        m.TempStartNumber = r.itemNumber;
        html += QStringLiteral("<tr><td colspan=\"") + QString::number(b + (r.pullDown ? 2 : 1))
            + QStringLiteral("\" height=\"10\"") + spacer + QStringLiteral(" >&nbsp;</td></tr>") + cr;
        m.lastselectedoption += n;
        return html;
    } catch (...) {
        notifier().message(QStringLiteral("Error in CreateFormLine"));
        return QString();
    }
}
