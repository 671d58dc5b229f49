/*
 * Writes the table rows of one product on an index page. CreateFormLine has CreateName write the
 * product's files, then chooses a layout by the number of price entries: blank cells for none, a
 * row for each entry, or one pull-down holding them all. RowWriter makes the price and cart cells
 * from the run's price list, which must be stored in the run beforehand. Products must be written
 * in page order, because the running counters say where in that flat list a product's entries
 * start and which item number comes next.
 */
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
#include "sitekit/SiteRun.h"

#include <stdexcept>

namespace {

// An element of a per-page list; a missing one is a failure of the row.
template <class List> auto element(const List& list, qsizetype i)
{
    // Throws instead of giving a default, so an index that has run past the price list ends in
    // CreateFormLine's catch and the product's rows are dropped.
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
    bool thumbnail = false; // the site holds the product's thumbnail, which its cart items may show
};

// Makes the cells to the right of the first one. It holds references to the run, its price list
// and the counters, so all three must outlive it and the list must stay in place meanwhile. Two
// counters index the list: lastselectedoption is the product's first entry and stands still during
// its rows, CurrentCost is the next entry to write. With lastselectedoption 4 and k = 1, both lead
// to entry 5.
class RowWriter {
public:
    RowWriter(SiteRun& run, SiteRun::RowCounters& counters)
        : m_run(run)
        , m_prices(run.prices())
        , m_counters(counters)
    {
    }

    // Product i of the page, or an empty one outside the list.
    const Product& product(int i) const
    {
        static const Product none;
        return i >= 0 && i < m_run.products.size() ? m_run.products.at(i) : none;
    }

    // The index counts within the entry's own list: CreateJavaScript stores flag code 31 as own
    // option 31 - 30 = 1, but code 5 as place 5 of the shared option table.
    QString optionName(const PriceEntry& entry, int i) const
    {
        if (entry.own)
            return product(i).ownOption(entry.option).name;
        return m_run.project().shoppingcart.optionTable.at(size_t(entry.option)).name;
    }

    QString cartDescription(const RowContext& r, const QString& option) const
    {
        // The index on this page is shifted by run.productsWritten: index 3 with 20 written gives
        // 23.
        const int global = r.i + int(m_run.productsWritten);
        const Product& p = product(r.i);
        return m_run.SetSCDesc(p.name, option, p.shortDescription, r.thumbnail ? p.imagePath : QString(), global);
    }

    // Ties the quantity, comments and line total fields of one row together. CurrentOptionNum is
    // read and not advanced here; the cart script numbers its rows from the same counter.
    QString suffix(int k) const { return CartForm::rowKey(m_counters.CurrentOptionNum, k); }

    // The add-to-cart control of the cookie cart around the script arguments.
    QString addToCartButton(const QString& arguments, const QString& anchor) const
    {
        return ButtonsForCart.ButtonAddToCartCreate(m_run, arguments, 0, anchor);
    }

    // The cells after the price for the site's own cart. The caller must have moved CurrentCost
    // past the entry already, while r.itemNumber must still be the entry's own number, as it is
    // advanced in here.
    QString ownCartCells(
        const SiteRun& run, RowContext& r, int k, const QString& cartDescriptionArgs, const QString& costArg)
    {
        const QString& cr = App.KCr;
        const QString sfx = suffix(k);
        const QString quantity = m_run.SetSCQuantity(sfx);
        // CurrentCost already stands one past the entry, hence the - 1: after entry 5 it is 6.
        // After a pull-down this reads the last of its entries.
        const QString ship = element(m_prices.priceEntries, m_counters.CurrentCost - 1).shipping;
        const bool comments = m_run.project().prefs.Comments;
        QString args;
        args.reserve(cartDescriptionArgs.size() + quantity.size() + costArg.size() + 256);
        // The order is item number, description, quantity, price, shipping and, with comments on,
        // the comments field's value. The add button and the comments field's setCookie call share
        // this string, so a new argument reaches both.
        fw::append(args, cartDescriptionArgs, QLatin1String(","), quantity, QLatin1String(","), costArg,
            QLatin1String(","), CartScript::quotedInAttribute(ship));
        if (comments)
            fw::append(args, QLatin1String(", document.form."), QLatin1String(CartForm::kComments), sfx,
                QLatin1String(".value"));

        QString html;
        html.reserve(1024 + 2 * args.size());
        if (run.project().prefs.indship) {
            fw::append(html, QLatin1String("<td align=\"center\""), r.stripe, QLatin1String(">"), cr,
                Escape::htmlText(m_run.context().currencySign), Escape::htmlText(ship), QLatin1String("</td>"), cr);
        }
        QString anchor;
        fw::appendNumber(anchor, r.itemNumber);
        fw::append(html, QLatin1String("<td valign=\"middle\" align=\"center\" "), r.stripe, QLatin1String(" nowrap> "),
            cr, m_run.CreateQuantity(m_counters.CurrentOptionNum, k, false), addToCartButton(args, anchor),
            QLatin1String("</td>"), cr);
        // A pull-down uses up a number for each of its entries, as its choice j stands for first
        // number + j. Starting at 7 with three entries, the next product begins at 10. The anchor
        // above needs the number from before this step.
        r.itemNumber += r.pullDown ? r.n : 1;
        if (comments) {
            fw::append(html, QLatin1String("<td align=\"center\" "), r.stripe, QLatin1String("> "), cr,
                QLatin1String(" <input name=\""), QLatin1String(CartForm::kComments), sfx, QLatin1String("\""),
                Escape::ariaLabel(QStringLiteral("Comments")),
                QLatin1String(" onChange=\"Calculate()\" size=\"12\"  onBlur=\"setCookie("), args,
                QLatin1String(");return false;\">"), cr, QLatin1String("</td>"), cr);
        }
        fw::append(html, QLatin1String("<td align=\"center\" "), r.stripe,
            QLatin1String(r.pullDown ? " colspan=\"3\"> " : "> "), cr, QLatin1String(" <input name=\""),
            QLatin1String(CartForm::kLineTotal), sfx, QLatin1String("\""),
            Escape::ariaLabel(run.project().prefs.title5field),
            QLatin1String(" onChange=\"Calculate()\" size=\"12\" value=\"0\">"), QLatin1String("</td>"), cr);
        return html;
    }

    // One entry's cells: option name, price, then the outside checkout's cell or the own cart's
    // cells. The name is found through lastselectedoption + k and the price through CurrentCost,
    // so the entries must be written one by one and in order.
    QString entryCells(RowContext& r, int k)
    {
        const QString& cr = App.KCr;
        const QString option = optionName(element(m_prices.priceEntries, m_counters.lastselectedoption + k), r.i);
        const QString cost = element(m_prices.priceEntries, m_counters.CurrentCost).cost;
        QString html;
        html.reserve(2048);
        fw::append(html, QLatin1String("<td align=\"center\""), r.stripe, QLatin1String(" > "), cr,
            EncodingToHTMLpartial(option), cr, QLatin1String("</td>"), cr);
        fw::append(html, QLatin1String("<td align=\"center\""), r.stripe, QLatin1String(" >"), cr,
            Escape::htmlText(m_run.context().currencySign), Escape::htmlText(cost), QLatin1String("</td>"), cr);
        // Has to move before the cart cells are made: ownCartCells looks back by one for the
        // shipping, and buyNowCell receives the entry's number counted from 1.
        ++m_counters.CurrentCost;
        const QString description = cartDescription(r, option);

        if (m_run.project().shoppingcart.bevelGoogle || m_run.context().payPalButtons) {
            // The same cell as the product page's order table.
            const Product& p = product(r.i);
            fw::append(html,
                buyNowCell(m_run, { description, p.name, p.shortDescription, option, cost, m_counters.CurrentCost }),
                cr);
            // Returning before ownCartCells leaves the item number as it was.
            return html;
        }
        QString descriptionArgs;
        descriptionArgs.reserve(description.size() + 16);
        descriptionArgs += QLatin1Char('\'');
        fw::appendNumber(descriptionArgs, r.itemNumber);
        fw::append(descriptionArgs, QLatin1String("',"), CartScript::quotedInAttribute(description));
        html += ownCartCells(m_run, r, k, descriptionArgs, CartScript::quotedInAttribute(cost));
        return html;
    }

    // Puts all the product's entries in one select, followed by a single set of cart cells. It
    // moves CurrentCost over all r.n entries itself, so it may run only once for a product.
    QString pullDownCells(RowContext& r)
    {
        const QString& cr = App.KCr;
        const QString sign = m_run.context().currencySign;
        // Must match the name given to the select below, because the script expressions read the
        // choice through it: product 3 has Option003.
        QString control = QStringLiteral("document.form.Option00");
        fw::appendNumber(control, r.i);
        QString html;
        html.reserve(4096);
        fw::append(html, QLatin1String("<td "), r.stripe, QLatin1String(" colspan=\"2\">"),
            QLatin1String("<select name=\"Option00"));
        fw::appendNumber(html, r.i);
        fw::append(html, QLatin1String("\" size=\"1\""), Escape::ariaLabel(m_run.project().prefs.title2field),
            QLatin1String(">"), cr);
        for (int j = 0; j < r.n; ++j) {
            const QString option = optionName(element(m_prices.priceEntries, m_counters.lastselectedoption + j), r.i);
            const QString cost = element(m_prices.priceEntries, m_counters.CurrentCost).cost;
            // The value holds the sign as typed (the attribute escape keeps it whole), so the script reads the
            // same characters the shopper sees.
            QString s;
            // With the sign $ and the cost 12.50 this is " @ $12.50". It ends both the value the
            // script takes apart and the label the shopper reads.
            s.reserve(3 + sign.size() + cost.size());
            fw::append(s, QLatin1String(" @ "), sign, cost);
            QString value = cartDescription(r, option);
            value += s;
            fw::append(html, QLatin1String(j == 0 ? "<option selected value=\"" : "<option value=\""),
                Escape::htmlAttribute(value), QLatin1String("\">"), EncodingToHTMLpartial(option), Escape::htmlText(s),
                QLatin1String("</option>"), cr);
            ++m_counters.CurrentCost;
        }
        fw::append(html, QLatin1String("</select></td>"), cr);
        // The chosen option's item number, description and price come from the pull-down when the button is
        // pressed. Entry j of the product is item number (first item number + j), as in the one-row-per-entry
        // layout, so no two entries of the page share an item number. The price is the text after the last " @ "
        // with the currency sign (however long) taken off its front; the cart description cannot hold " @ ", as
        // its blanks are encoded.
        QString descriptionArgs = CartForm::pulldownItemExpression(r.itemNumber, control);
        fw::append(descriptionArgs, QLatin1Char(','), control, QLatin1String(".value"));
        const QString costArg = CartForm::pulldownCostExpression(control, sign);
        // Row 0 stands for the whole pull-down: the product has one quantity field and one line
        // total, whichever option is chosen.
        html += ownCartCells(m_run, r, 0, descriptionArgs, costArg);
        return html;
    }

private:
    SiteRun& m_run;
    const SiteRun::PriceList& m_prices; // the page's price list, which the rows only read
    SiteRun::RowCounters& m_counters; // the running numbers the rows advance
};

// The description cell's content: the text in its wrappers, or a blank for none.
void appendDescriptionPart(const SiteRun& run, QString& html, const QString& x)
{
    if (fw::trim(x).isEmpty()) {
        html += QLatin1String("&nbsp;");
        return;
    }
    fw::append(html, run.frame().rbody, x, run.frame().rbodyend, App.KCr);
}

} // namespace

QString CreateFormLine(SiteRun& run, SiteRun::RowCounters& counters, int i)
{
    const QString& cr = App.KCr;
    // The cells to the right of the first: option, price, quantity with button, and line total
    // make 4, shipping makes 5. The comments column is not counted.
    const int b = run.project().prefs.indship ? 5 : 4;
    QString spacer;
    if (run.project().shoppingcart.ThemeBlankBG)
        fw::append(spacer, QLatin1String(" bgcolor=\"#"),
            Escape::htmlAttribute(run.project().shoppingcart.ThemeBlankBGColor), QLatin1String("\" "));
    RowContext r;
    r.i = i;
    r.itemNumber = counters.TempStartNumber;
    // Also covers a product without an entry count: nothing is written for it, its files included.
    if (i < 0 || i >= run.prices().tempcount.size())
        return QString();
    try {
        r.n = run.prices().tempcount.at(i);
        RowWriter writer(run, counters);

        QString encoded = EncodingToHTMLpartial(writer.product(i).shortDescription);
        encoded.replace(QLatin1Char('\r'), QLatin1String("<br>"));
        // The address of the product's own page, which the name cell links too; the name cell writes the page, and
        // the description links it only once it is written.
        QString pageAddress;
        // Stays null when the description is no link, and CreateName then works the address out
        // itself.
        if (run.project().shoppingcart.showdescriptionaslink)
            pageAddress = QStringLiteral("pages/") + Prefs::URLEncode(productPageName(run, i));
        NameCellFiles files;
        // Must come before the other cells: it writes the product's files, and its answer decides
        // whether the description is linked and whether cart items carry a picture.
        const QString nameCell = CreateName(run, i, pageAddress, &files);
        r.thumbnail = files.thumbnail;
        QString linked;
        if (run.project().shoppingcart.showdescriptionaslink && files.page) {
            fw::append(linked, QLatin1String("<a href=\""), pageAddress, QLatin1String("\">"), cr, encoded,
                QLatin1String("</a>"));
        } else {
            linked = encoded;
        }

        QString html;
        html.reserve(8192);
        // Without a price there are three rows: name, description and spacer. The early return
        // leaves the counters and the stripe alone, as such a product takes up no entries or item
        // numbers.
        if (r.n <= 0) {
            fw::append(html, QLatin1String("<tr> "), cr, QLatin1String("<td> "), nameCell,
                QLatin1String("</td><td colspan=\""));
            fw::appendNumber(html, b);
            fw::append(
                html, QLatin1String("\">&nbsp;</td></tr>"), cr, QLatin1String("<tr> "), cr, QLatin1String("<td> "));
            appendDescriptionPart(run, html, linked);
            html += QLatin1String("</td><td colspan=\"");
            fw::appendNumber(html, b);
            fw::append(html, QLatin1String("\">&nbsp;</td></tr>"), cr, QLatin1String("<tr><td colspan=\""));
            fw::appendNumber(html, b + (run.project().prefs.Comments ? 2 : 1));
            fw::append(html, QLatin1String("\" height=\"10\""), spacer, QLatin1String(" >&nbsp;</td></tr>"), cr);
            return html;
        }

        r.pullDown = run.project().shoppingcart.SingleOptionPulldown;
        const int n = r.n;
        fw::append(html, QLatin1String("<tr>"), cr);
        if (r.pullDown || (n >= 3 && *run.project().linked.descriptionAlignText)) {
            fw::append(html, QLatin1String("<td rowspan=\"4\"> "), cr);
        } else if (n >= 3) {
            // The name opens a row of its own and spans every entry row but the last, whose first
            // cell is the description's. With n = 3 the name's row and those of entries 0 and 1
            // make three.
            html += QLatin1String("<td rowspan=\"");
            fw::appendNumber(html, n);
            fw::append(html, QLatin1String("\"> "), cr);
        } else {
            // With one or two entries the first one shares the name's row, so no span is needed.
            fw::append(html, QLatin1String("<td> "), cr);
        }
        fw::append(html, nameCell, QLatin1String("</td>"), cr);

        for (int k = 0; k < n; ++k) {
            // The flag lives in the counters, so the colours go on alternating from one product to
            // the next. A pull-down takes one stripe however many entries it holds.
            if (run.project().shoppingcart.ThemeStripe) {
                r.stripe.clear();
                fw::append(r.stripe, QLatin1String(" bgcolor=\"#"),
                    Escape::htmlAttribute(counters.ColorCurrentRow ? run.project().shoppingcart.ThemeStripeColor1
                                                                   : run.project().shoppingcart.ThemeStripeColor2),
                    QLatin1String("\" "));
                counters.ColorCurrentRow = !counters.ColorCurrentRow;
            }
            const bool lastEntry = k == n - 1;
            // The last of several entries starts its row here, with the description as first cell
            // unless descriptionAlignText is on.
            if (lastEntry && k > 0) {
                html += QLatin1String("<tr> ");
                if (!*run.project().linked.descriptionAlignText) {
                    fw::append(html, QLatin1String("<td> "), cr);
                    // A hidden description still gets its cell, holding a blank, or the entry's
                    // cells would slip one column to the left.
                    if (run.project().shoppingcart.DescriptionHide)
                        appendDescriptionPart(run, html, QStringLiteral("&nbsp;"));
                    else
                        appendDescriptionPart(run, html, linked);
                    html += QLatin1String("</td>");
                }
            }
            // The last row of three or more entries was opened just above; a second tag would add
            // an empty row.
            if (!(lastEntry && n >= 3)) {
                if (r.pullDown)
                    fw::append(html, QLatin1String("</tr> <tr> "), cr);
                else if (n >= 3)
                    fw::append(html, QLatin1String("<tr> "), cr);
            }
            html += r.pullDown ? writer.pullDownCells(r) : writer.entryCells(r, k);
            fw::append(html, QLatin1String("</tr>"), cr);
            // In these two layouts no last-entry row has carried the description, so it gets a row
            // of its own.
            if (n == 1 || r.pullDown) {
                fw::append(html, QLatin1String("<tr>"), QLatin1String("<td> "), cr);
                appendDescriptionPart(run, html, encoded);
                html += QLatin1String(run.project().prefs.indship || r.pullDown
                        ? "</td><td colspan=\"5\">&nbsp;</td></tr>"
                        : "</td><td colspan=\"4\">&nbsp;</td></tr>");
            }
            // pullDownCells has written all n entries already; another round would repeat them and
            // run CurrentCost into the next product's entries.
            if (r.pullDown)
                break;
        }
        // Hands the next free item number on to the following product.
        counters.TempStartNumber = r.itemNumber;
        html += QLatin1String("<tr><td colspan=\"");
        fw::appendNumber(html, b + (r.pullDown ? 2 : 1));
        fw::append(html, QLatin1String("\" height=\"10\""), spacer, QLatin1String(" >&nbsp;</td></tr>"), cr);
        // Now the first entry of the next product: 4 with three entries becomes 7, where
        // CurrentCost already stands.
        counters.lastselectedoption += n;
        return html;
    } catch (...) {
        // A failure anywhere in the rows drops them whole, so no half-built table row reaches the
        // page.
        notifier().message(QStringLiteral("Error in CreateFormLine"));
        return QString();
    }
}
