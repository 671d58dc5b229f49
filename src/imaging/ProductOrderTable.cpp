/*
 * Builds the HTML order table of one product page, from the search row down to the hidden totals.
 * CreateJSBody writes the rows in order, and the helpers above it return or append the pieces.
 * Prices come from a flat list, with a count for each product that tells where its entries begin.
 * cookieCart decides whether the titles and plain option rows have quantity, comment and total
 * columns or a payment cell. Parts that repeat from page to page are fetched through samePerRun
 * with the values they depend on. Row stripes alternate through a flag in the counters, which is
 * reset for each page.
 */
#include "imaging/ProductOrderTable.h"

#include "imaging/EmailAFriendLink.h"
#include "imaging/ProductImageWriter.h"

#include "cartbuttons/ButtonsForCart.h"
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
#include "sitekit/SearchBox.h"
#include "sitekit/SiteRun.h"

#include <numeric>
#include <stdexcept>

namespace shoppingcartJavascript {

namespace {

    // The plain buttons (theme 0) are made from captions and names alone; the picture themes copy their pictures
    // into the site and report a missing one, so those are made for each page as before.
    bool plainButtons(const SiteRun& run)
    {
        return *run.project().linked.CurrentTheme == 0;
    }

    // The view-index and view-album buttons of the order table's top row.
    QString indexButtons(SiteRun& run)
    {
        // Each button brings its own trailing spaces, so the row needs no separator when one of
        // them or both are absent.
        QString out;
        if (run.context().showsIndexButton())
            fw::append(
                out, ButtonsForCart.ButtonViewIndexCreate(run, 1, false, QString()), QLatin1String("&nbsp;&nbsp;"));
        if (run.context().showsAlbumButton())
            fw::append(out, ButtonsForCart.ButtonViewAlbumCreate(run, 1, false), QLatin1String("&nbsp;&nbsp;"));
        return out;
    }

    QString sharedIndexButtons(SiteRun& run)
    {
        if (!plainButtons(run))
            return indexButtons(run);
        const Prefs& prefs = run.project().prefs;
        const BuildContext& context = run.context();
        // The listed values are the ones the buttons' text depends on; a setting newly used by
        // indexButtons belongs in this list, or the text made under its old value could be reused.
        return run.samePerRun(QStringLiteral("order table index buttons"),
            { App.KCr, QString::number(context.pageSetKind), context.albumIndexName, prefs.filesuffix,
                prefs.FileIndexName, prefs.TextViewIndex, prefs.TextAlbumLink },
            [&run] { return indexButtons(run); });
    }

    // The view-cart and checkout buttons of the order table's last row, with the cells' boundary between them.
    QString cartButtons(SiteRun& run)
    {
        QString out;
        // The text starts inside a cell the caller has opened, closes it and opens a second one of
        // two columns, which the caller closes again. CreateJSBody gives the first cell c - 2
        // columns, so the two fill the table's c.
        fw::append(out, ButtonsForCart.ButtonViewCartCreate(run, 1, QString()), QLatin1String("&nbsp;"), App.KCr,
            QLatin1String("</td><td align=\"right\" colspan=\"2\">"));
        out += ButtonsForCart.ButtonCheckoutCreate(run, 1, QString());
        return out;
    }

    QString sharedCartButtons(SiteRun& run)
    {
        if (!plainButtons(run))
            return cartButtons(run);
        const Prefs& prefs = run.project().prefs;
        return run.samePerRun(QStringLiteral("order table cart buttons"),
            { App.KCr, prefs.filesuffix, prefs.TextViewCart, prefs.TextCheckout }, [&run] { return cartButtons(run); });
    }

    QString sharedSearch(SiteRun& run)
    {
        const ShoppingCart& cart = run.project().shoppingcart;
        return run.samePerRun(QStringLiteral("order table search"),
            { App.KCr, cart.searchbox ? QStringLiteral("1") : QStringLiteral("0"),
                cart.bevelGoogle ? QStringLiteral("1") : QStringLiteral("0"), cart.searchtext, cart.searchbuttontext },
            [&run] { return CreateSearch(run); });
    }

    template <class List> const auto& listAt(const List& list, qsizetype i)
    {
        // Checked by hand so that a bad index throws whatever the list type; CreateJSBody catches
        // it and keeps the table built so far.
        if (i < 0 || i >= list.size())
            throw std::out_of_range("order table list");
        return list.at(i);
    }

    bool cookieCart(const SiteRun& run)
    {
        // Both settings must be off; either one alone switches the titles and plain option rows to
        // the processor's cell and leaves out the total and cart button rows.
        return !run.context().payPalButtons && !run.project().shoppingcart.bevelGoogle;
    }

    // The own page of the product at `global` in the whole product list of the build.
    QString pageNameInBuild(const SiteRun& run, int global)
    {
        // The build made the list of its products' names once; outside a build it is made here.
        const QStringList& built = run.context().productNames;
        // The build's list is used only when its length matches the products of the run; with any
        // other length the names are collected afresh.
        const QStringList all = built.size() == run.products.size() ? built : productNames(run.products);
        return run.project().prefs.MakeIndividualPageName(
            listAt(all, global), global, run.project().shoppingcart.UseImageasFileName, all);
    }

    QString previousButton(SiteRun& run, int i)
    {
        // From the second product on, the neighbour is on the same index page and is named by its
        // index there.
        if (i >= 1) {
            // A neighbour without a picture gets no button, and the search does not go on to one
            // further back.
            if (fw::trim(listAt(run.products, i - 1).imagePath).isEmpty())
                return QString();
            return ButtonsForCart.ButtonPreviousPageCreate(run, productPageName(run, i - 1), 1)
                + QStringLiteral("&nbsp;&nbsp;");
        }
        // Index 0 has no neighbour before it in this numbering, so the count of products written
        // gives the place: 5 written leads to entry 4.
        const int written = int(run.productsWritten);
        if (written < 2)
            return QStringLiteral("&nbsp;");
        if (fw::trim(run.products.value(written - 1).imagePath).isEmpty())
            return QString();
        return ButtonsForCart.ButtonPreviousPageCreate(run, pageNameInBuild(run, written - 1), 1)
            + QStringLiteral("&nbsp;&nbsp;");
    }

    QString nextButton(SiteRun& run, int i)
    {
        if (i < run.products.size() - 1) {
            if (fw::trim(listAt(run.products, i + 1).imagePath).isEmpty())
                return QString();
            return ButtonsForCart.ButtonNextPageCreate(run, productPageName(run, i + 1), 1);
        }
        // The last product: one index page holds them all, so no page comes after its own.
        return QString();
    }

    QString titleCell(const QString& caption)
    {
        // The paragraph has no end tag; HTML closes it with the cell.
        QString cell;
        fw::append(cell, QLatin1String("<td><p align=\"center\">"), EncodingToHTMLpartial(caption),
            QLatin1String("</td>"), App.KCr);
        return cell;
    }

    // One option of the product: its text, price and shipping, from the global rows or the product's own lines.
    struct Option {
        QString text;
        QString price;
        QString ship;
        bool own;
    };

    Option optionData(const SiteRun& run, int p, const PriceEntry& entry)
    {
        if (!entry.own) {
            // A negative option number reads the first global row instead of wrapping to a huge
            // index in the unsigned type: -1 becomes 0.
            const auto k = size_t(qMax(entry.option, 0));
            return { run.project().shoppingcart.optionTable.at(k).name, run.context().optionCosts.at(k),
                run.project().shoppingcart.optionTable.at(k).shipping, false };
        }
        const OwnOption own = listAt(run.products, p).ownOption(entry.option);
        return { own.name, own.cost, own.shipping, true };
    }

    // The next row's stripe attribute, turning the product pages' stripe in `counters`.
    QString stripe(const SiteRun& run, SiteRun::RowCounters& counters)
    {
        if (!run.project().shoppingcart.ThemeStripe)
            return QString();
        // CreateJSBody clears the flag for each page, so the first row gets colour 2, the second
        // colour 1, and so on. Each call turns it, so a row must call this once and reuse the text
        // for all its cells.
        bool& toggle = counters.ColorCurrentRowIND;
        const QString& colour
            = toggle ? run.project().shoppingcart.ThemeStripeColor1 : run.project().shoppingcart.ThemeStripeColor2;
        toggle = !toggle;
        QString attribute;
        fw::append(attribute, QLatin1String(" bgcolor=\"#"), Escape::htmlAttribute(colour), QLatin1String("\" "));
        return attribute;
    }

    QString cartDescription(const SiteRun& run, int p, const QString& option)
    {
        const Product& product = listAt(run.products, p);
        // The last argument is the product's index plus the count of products written: index 2
        // with 10 written gives 12.
        return run.SetSCDesc(
            product.name, option, product.shortDescription, product.imagePath, p + int(run.productsWritten));
    }

    QString sign(const SiteRun& run)
    {
        return EncodingToHTMLpartial(run.context().currencySign);
    }

    // The quantity, add-to-cart, comment and line-total cells of the cookie cart, after html; `key` names the row's
    // controls.
    void appendCookieCartCells(SiteRun& run, QString& html, const QString& s, const QString& quantityControl,
        QLatin1String commentsPrefix, const QString& commentsKey, QLatin1String lineTotalPrefix,
        const QString& lineTotalKey, const QString& args, int anchor, const QString& ship)
    {
        const QString& cr = App.KCr;
        // The arguments are counted twice because they can appear in the add button and again in
        // the comment field's handler.
        html.reserve(html.size() + 1024 + quantityControl.size() + 2 * args.size());
        if (run.project().prefs.indship) {
            fw::append(html, QLatin1String("<td class=\"ShipLine\""), s, QLatin1String(" ><p align=\"center\">"),
                sign(run), Escape::htmlText(ship), QLatin1String("</td>"), run.context().rowLineEnd);
        }
        // This cell is left open: the next piece starts with the end tag, be it the comment cell
        // or the line total.
        fw::append(html, QLatin1String("<td  align=\"center\" "), s, QLatin1String(" nowrap><p align=\"center\">"),
            quantityControl, cr);
        QString number;
        fw::appendNumber(number, anchor);
        fw::append(html, ButtonsForCart.ButtonAddToCartCreate(run, args, 1, number), cr);
        // The comment field hands setCookie the very arguments of the add button, among them its
        // own value, as the callers append that to args under the same setting.
        if (run.project().prefs.Comments) {
            fw::append(html, QLatin1String("</td><td  align=\"center\" "), s, QLatin1String("> <input name=\""),
                commentsPrefix, commentsKey, QLatin1String("\""),
                Escape::ariaLabel(run.project().shoppingcart.CommentsText),
                QLatin1String(" onChange=\"Calculate()\" size=\"12\"  onBlur=\"setCookie("), args,
                QLatin1String(");return false;\">"), cr);
        }
        // Ends the row, so the cells before it must keep the order of titleRow: shipping,
        // quantity, comment, line total.
        fw::append(html, QLatin1String("</td><td  align=\"center\" "), s, QLatin1String("> <input name=\""),
            lineTotalPrefix, lineTotalKey, QLatin1String("\""), Escape::ariaLabel(run.project().prefs.title5field),
            QLatin1String(" onChange=\"Calculate()\" size=\"12\" value=\"0\"></td>"), cr, QLatin1String("</tr>"), cr);
    }

    void appendProcessorCell(SiteRun& run, QString& html, int p, const Option& option, int row)
    {
        const Product& product = listAt(run.products, p);
        // Ends the table row as appendCookieCartCells does, so the caller adds nothing after
        // either.
        fw::append(html,
            buyNowCell(run,
                { cartDescription(run, p, option.text), product.name, product.shortDescription, option.text,
                    option.price, row }),
            QLatin1String("</tr>"), App.KCr);
    }

    // The option rows of product p, from its first entry `first` on, after html; item numbers from the build's
    // running number in `counters`, whose product pages' stripe the rows turn.
    void appendOptionRows(SiteRun& run, SiteRun::RowCounters& counters, QString& html, int p, int first)
    {
        const QString& cr = App.KCr;
        const int rows = listAt(run.prices().tempcount, p);
        // Both numbers are only read here, so they must stand for this product before CreateJSBody
        // is called.
        const int start = counters.TempStartNumber;
        const int optionNum = counters.CurrentOptionNum;
        const QString currency = run.context().currencySign;
        // The pulldown puts all options in one table row, so it turns the stripe once; otherwise
        // each option gets a row and a turn.
        if (run.project().shoppingcart.SingleOptionPulldown) {
            const QString s = stripe(run, counters);
            static const QString select = QLatin1String("document.form.") + QLatin1String(CartForm::kPulldownSelect);
            html.reserve(html.size() + 4096);
            fw::append(html, QLatin1String("<tr><td"), s, QLatin1String(" colspan=\"2\" nowrap>"),
                QLatin1String("<select name=\""), QLatin1String(CartForm::kPulldownSelect),
                QLatin1String("\" size=\"1\""), Escape::ariaLabel(run.project().prefs.title2field), QLatin1String(">"),
                cr);
            for (int j = 0; j < rows; ++j) {
                const Option option = optionData(run, p, listAt(run.prices().priceEntries, first + j));
                QString priced;
                priced.reserve(3 + currency.size() + option.price.size());
                // A sign of $ and a price of 5.00 give " @ $5.00". It stays unescaped here, as it
                // goes once into an attribute and once into text, each with its own escaping
                // below.
                fw::append(priced, QLatin1String(" @ "), currency, option.price);
                // The arguments below send the select's value to the cart, so the price travels in
                // it together with the description.
                QString value = cartDescription(run, p, option.text);
                value += priced;
                fw::append(html, QLatin1String(j == 0 ? "<option selected value=\"" : "<option value=\""),
                    Escape::htmlAttribute(value), QLatin1String("\">"), EncodingToHTMLpartial(option.text),
                    Escape::htmlText(priced), QLatin1String("</option>"), cr);
            }
            fw::append(html, QLatin1String("</select>"), cr);
            // One shipping value, the first entry's, stands for the whole pulldown. The entry
            // belongs to this product because the caller comes here only with at least one row.
            const QString& ship = listAt(run.prices().priceEntries, first).shipping;
            QString args;
            args.reserve(512);
            // The order is item, description, quantity, cost, shipping and then the comment if
            // there is one, as in the plain rows below. Item, description and cost are script
            // expressions here, since they depend on the option chosen.
            fw::append(args, CartForm::pulldownItemExpression(start, select), QLatin1Char(','), select,
                QLatin1String(".value,"), CartForm::SetSCQuantity(run, QLatin1String(CartForm::kPulldownKey)),
                QLatin1Char(','), CartForm::pulldownCostExpression(select, currency), QLatin1Char(','),
                CartScript::quotedInAttribute(ship));
            if (run.project().prefs.Comments)
                fw::append(args, QLatin1String(", document.form."), QLatin1String(CartForm::kPulldownComments),
                    QLatin1String(".value"));
            // The single row needs no row key, so its comment and line-total fields are named by
            // the bare prefixes.
            appendCookieCartCells(run, html, s, run.CreateQuantity(optionNum, 0, true),
                QLatin1String(CartForm::kPulldownComments), QString(), QLatin1String(CartForm::kPulldownLineTotal),
                QString(), args, start, ship);
            return;
        }
        for (int j = 0; j < rows; ++j) {
            const QString s = stripe(run, counters);
            // With first at 7, row 2 reads entry 9.
            const int e = first + j;
            const PriceEntry& entry = listAt(run.prices().priceEntries, e);
            const Option option = optionData(run, p, entry);
            fw::append(html, QLatin1String("<tr><td"), s, QLatin1String(">"), EncodingToHTMLpartial(option.text));
            if (option.own)
                html += cr;
            fw::append(html, QLatin1String("</td><td"), s, QLatin1String("><p align=\"center\">"), sign(run),
                Escape::htmlText(option.price), QLatin1String("</td>"), run.context().rowLineEnd);
            if (!cookieCart(run)) {
                appendProcessorCell(run, html, p, option, j);
                continue;
            }
            // The key is formed from the option number and the row, and ties the quantity, comment
            // and line total of one row together.
            const QString key = CartForm::rowKey(optionNum, j);
            const int item = CartForm::itemNumber(start, j);
            QString number;
            fw::appendNumber(number, item);
            QString args;
            args.reserve(512);
            // The arguments end up as script strings inside a double-quoted HTML attribute, so
            // each text is quoted for both. The cost is the entry's, while the cell above shows
            // the option's price.
            fw::append(args, CartScript::quotedInAttribute(number), QLatin1Char(','),
                CartScript::quotedInAttribute(cartDescription(run, p, option.text)), QLatin1Char(','),
                CartForm::SetSCQuantity(run, key), QLatin1Char(','), CartScript::quotedInAttribute(entry.cost),
                QLatin1Char(','), CartScript::quotedInAttribute(entry.shipping));
            if (run.project().prefs.Comments)
                fw::append(args, QLatin1String(", document.form."), QLatin1String(CartForm::kComments), key,
                    QLatin1String(".value"));
            appendCookieCartCells(run, html, s, run.CreateQuantity(optionNum, j, true),
                QLatin1String(CartForm::kComments), key, QLatin1String(CartForm::kLineTotal), key, args, item,
                entry.shipping);
        }
    }

    // The captions over the option rows: the same on every product page with options.
    QString titleRow(const SiteRun& run)
    {
        const QString& cr = App.KCr;
        QString out;
        // Both forms cover the first two columns: the pulldown with one cell of two, the plain
        // rows with one each for text and price.
        if (run.project().shoppingcart.SingleOptionPulldown) {
            fw::append(out, QLatin1String("<tr><td colspan=\"2\" > <p align=\"center\">"),
                EncodingToHTMLpartial(run.project().prefs.title2field), QLatin1String("&nbsp; @ &nbsp;"),
                EncodingToHTMLpartial(run.project().prefs.title3field), QLatin1String("</td>"), cr);
        } else {
            fw::append(out, QLatin1String("<tr><td> <p align=\"center\">"),
                EncodingToHTMLpartial(run.project().prefs.title2field), QLatin1String("</td>"),
                titleCell(run.project().prefs.title3field));
        }
        if (!cookieCart(run)) {
            fw::append(out, QLatin1String("<td colspan=\"2\" ><p align=\"center\">"),
                EncodingToHTMLpartial(run.project().prefs.title5field), QLatin1String("</td>"), cr);
        } else {
            // The conditions are those of the cell writer; a title without its cell would shift
            // the columns after it.
            if (run.project().prefs.indship)
                out += titleCell(run.project().prefs.title6field);
            out += titleCell(run.project().prefs.title4field);
            if (run.project().prefs.Comments)
                out += titleCell(run.project().shoppingcart.CommentsText);
            out += titleCell(run.project().prefs.title5field);
        }
        // The row is left without an end tag; in HTML the start of the first option row ends it.
        return out;
    }

    QString sharedTitleRow(SiteRun& run)
    {
        const Prefs& prefs = run.project().prefs;
        const ShoppingCart& cart = run.project().shoppingcart;
        const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
        // The cart choice is part of the key because the two kinds of cart have different titles.
        return run.samePerRun(QStringLiteral("order table titles"),
            { App.KCr, flag(cart.SingleOptionPulldown), flag(cookieCart(run)), flag(prefs.indship),
                flag(prefs.Comments), prefs.title2field, prefs.title3field, prefs.title4field, prefs.title5field,
                prefs.title6field, cart.CommentsText },
            [&run] { return titleRow(run); });
    }

} // namespace

QString CreateJSBody(SiteRun& run, SiteRun::RowCounters& counters, int i)
{
    counters.ColorCurrentRowIND = false;
    const QString& cr = App.KCr;
    QString out;
    try {
        // Text, price, quantity and line total make 4; shipping and comments together bring it to
        // 6. The search and button rows span this count.
        const int c = 4 + (run.project().prefs.indship ? 1 : 0) + (run.project().prefs.Comments ? 1 : 0);
        const QString columns = QString::number(c);
        // Read before any output, so an index outside the list gives the error message and an
        // empty result.
        const int rows = listAt(run.prices().tempcount, i);

        out.reserve(8192);
        const bool background = run.project().prefs.TBBGBox && !fw::trim(run.project().prefs.TableBG).isEmpty();
        fw::append(out, QLatin1String("      <table class=\"MainTable\" align=\"center\" border=\""),
            Escape::htmlAttribute(run.context().tableBorder), QLatin1Char('"'));
        if (background)
            fw::append(out, QLatin1String(" bgcolor= \"#"), Escape::htmlAttribute(run.project().prefs.TableBG),
                QLatin1Char('"'));
        fw::append(out, QLatin1String(">"), cr);
        if (run.project().shoppingcart.searchbox) {
            fw::append(out, QLatin1String("<tr class=\"SearchRow\"><td align=\"right\" colspan=\""), columns,
                QLatin1String("\">"), cr, sharedSearch(run), QLatin1String("</td></tr>"), cr);
        }

        fw::append(out, QLatin1String("<tr class=\"TopicLine\"><td colspan=\""), columns,
            QLatin1String("\" nowrap><p align=\"center\">"), cr);
        out += previousButton(run, i);
        out += sharedIndexButtons(run);
        if (run.project().shoppingcart.EAF)
            out += EmailAFriendHTML(run, i);
        const bool nextConsidered = i < run.products.size() - 1;
        if (nextConsidered)
            out += nextButton(run, i);
        out += QLatin1String("</td></tr>");
        if (!nextConsidered)
            out += cr;

        // Counts of 3, 0 and 4 put the entries of product 2 at 3. A product without options gets
        // neither titles nor rows.
        if (rows > 0) {
            // Product i's entries follow those of the products before it (i is in range: its count was read above).
            const int first = std::accumulate(run.prices().tempcount.cbegin(), run.prices().tempcount.cbegin() + i, 0);
            out += sharedTitleRow(run);
            appendOptionRows(run, counters, out, i, first);
        }

        if (cookieCart(run)) {
            if (rows > 0) {
                out += QLatin1String("<tr><td align=\"right\" colspan=\"");
                fw::appendNumber(out, c - 1);
                fw::append(out, QLatin1String("\" "), run.frame().ThemeTotalBGString, QLatin1String(" >"),
                    EncodingToHTMLpartial(run.project().prefs.title5field), QLatin1String("&nbsp;</td><td>"),
                    QLatin1String(" <input name=total type=\"text\" size=\"12\"  value=\"0\""),
                    Escape::ariaLabel(run.project().prefs.title5field), QLatin1String(">"), cr,
                    QLatin1String("</td></tr>"));
            }
            out += QLatin1String("<tr><td align=\"right\" colspan=\"");
            fw::appendNumber(out, c - 2);
            out += QLatin1String("\">");
            const CartLinkedSettings& linked = run.project().linked;
            if (*linked.ShowNumberOfItemsInCart) {
                fw::append(out, *linked.ShowNumberOfItemsInCarttext, QLatin1String("&nbsp;"),
                    QLatin1String("<input name=\"totalincart\" value=\"0\" size=\"4\""),
                    Escape::ariaLabel(*linked.ShowNumberOfItemsInCarttext), QLatin1String("> \n"),
                    QLatin1String("<script type=\"text/javascript\"></script> \n"));
            }
            fw::append(out, sharedCartButtons(run), QLatin1String("</td></tr>"), cr);
        }

        fw::append(out, QLatin1String("</table>"), QLatin1String(" <input name=\"shiptotal\" type=hidden  value="),
            CartScript::number(run.context().shippingDefault), QLatin1String(">"), cr);
        // The visible total exists only with option rows in a cookie cart; a page without options
        // gets a hidden field of that name instead.
        if (rows < 1)
            fw::append(out, QLatin1String(" <input name =total type=hidden  value=0>"), cr);
        fw::append(out, QLatin1String(" <input name=\"Stotal\" type=hidden  value=0>"), cr);
    } catch (...) {
        // The exception goes no further: the user sees the message and the caller gets the text
        // made up to that point.
        notifier().message(QStringLiteral("error in createJSBody"));
    }
    return out;
}

} // namespace shoppingcartJavascript
