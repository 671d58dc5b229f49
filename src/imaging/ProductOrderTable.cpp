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
#include "sitekit/ShoppingcartFrontEnd.h"

#include <stdexcept>

namespace shoppingcartJavascript {

namespace {

    template <class List> auto listAt(const List& list, qsizetype i)
    {
        if (i < 0 || i >= list.size())
            throw std::out_of_range("order table list");
        return list.at(i);
    }

    bool cookieCart()
    {
        return !ShoppingcartFrontEnd.context().payPalButtons && !project().shoppingcart.bevelGoogle;
    }

    // The own page of the product at `global` in the whole product list of the build.
    QString pageNameInBuild(int global)
    {
        const QStringList all = productNames(ShoppingcartFrontEnd.products);
        return project().prefs.MakeIndividualPageName(
            listAt(all, global), global, project().shoppingcart.UseImageasFileName, all);
    }

    QString previousButton(int i)
    {
        if (i >= 1) {
            if (fw::trim(listAt(ShoppingcartFrontEnd.products, i - 1).imagePath).isEmpty())
                return QString();
            return ButtonsForCart.ButtonPreviousPageCreate(productPageName(i - 1), 1) + QStringLiteral("&nbsp;&nbsp;");
        }
        const int written = int(ShoppingcartFrontEnd.productsWritten);
        if (written < 2)
            return QStringLiteral("&nbsp;");
        if (fw::trim(ShoppingcartFrontEnd.products.value(written - 1).imagePath).isEmpty())
            return QString();
        return ButtonsForCart.ButtonPreviousPageCreate(pageNameInBuild(written - 1), 1)
            + QStringLiteral("&nbsp;&nbsp;");
    }

    QString nextButton(int i)
    {
        if (i < ShoppingcartFrontEnd.products.size() - 1) {
            if (fw::trim(listAt(ShoppingcartFrontEnd.products, i + 1).imagePath).isEmpty())
                return QString();
            return ButtonsForCart.ButtonNextPageCreate(productPageName(i + 1), 1);
        }
        // The last product: one index page holds them all, so no page comes after its own.
        return QString();
    }

    QString titleCell(const QString& caption)
    {
        return QStringLiteral("<td><p align=\"center\">") + EncodingToHTMLpartial(caption) + QStringLiteral("</td>")
            + App.KCr;
    }

    // One option of the product: its text, price and shipping, from the global rows or the product's own lines.
    struct Option {
        QString text;
        QString price;
        QString ship;
        bool own;
    };

    Option optionData(int p, const PriceEntry& entry)
    {
        if (!entry.own) {
            const auto k = size_t(qMax(entry.option, 0));
            return { project().shoppingcart.optionTable.at(k).name, ShoppingcartFrontEnd.context().optionCosts.at(k),
                project().shoppingcart.optionTable.at(k).shipping, false };
        }
        const OwnOption own = listAt(ShoppingcartFrontEnd.products, p).ownOption(entry.option);
        return { own.name, own.cost, own.shipping, true };
    }

    QString stripe()
    {
        if (!project().shoppingcart.ThemeStripe)
            return QString();
        bool& toggle = ShoppingcartFrontEnd.ColorCurrentRowIND;
        const QString colour
            = toggle ? project().shoppingcart.ThemeStripeColor1 : project().shoppingcart.ThemeStripeColor2;
        toggle = !toggle;
        return QStringLiteral(" bgcolor=\"#") + Escape::htmlAttribute(colour) + QStringLiteral("\" ");
    }

    QString cartDescription(int p, const QString& option)
    {
        return ShoppingcartFrontEnd.SetSCDesc(listAt(ShoppingcartFrontEnd.products, p).name, option,
            listAt(ShoppingcartFrontEnd.products, p).shortDescription,
            listAt(ShoppingcartFrontEnd.products, p).imagePath, p + int(ShoppingcartFrontEnd.productsWritten));
    }

    QString sign()
    {
        return EncodingToHTMLpartial(ShoppingcartFrontEnd.context().currencySign);
    }

    // The quantity, add-to-cart, comment and line-total cells of the cookie cart; `key` names the row's controls.
    QString cookieCartCells(const QString& s, const QString& quantityControl, const QString& commentsName,
        const QString& lineTotalName, const QString& args, int anchor, const QString& ship)
    {
        const QString& cr = App.KCr;
        QString html;
        if (project().prefs.indship) {
            html += QStringLiteral("<td class=\"ShipLine\"") + s + QStringLiteral(" ><p align=\"center\">") + sign()
                + Escape::htmlText(ship) + QStringLiteral("</td>") + ShoppingcartFrontEnd.context().rowLineEnd;
        }
        html += QStringLiteral("<td  align=\"center\" ") + s + QStringLiteral(" nowrap><p align=\"center\">")
            + quantityControl + cr + ButtonsForCart.ButtonAddToCartCreate(args, 1, QString::number(anchor)) + cr;
        if (project().prefs.Comments) {
            html += QStringLiteral("</td><td  align=\"center\" ") + s + QStringLiteral("> <input name=\"")
                + commentsName + QStringLiteral("\"") + Escape::ariaLabel(project().shoppingcart.CommentsText)
                + QStringLiteral(" onChange=\"Calculate()\" size=\"12\"  onBlur=\"setCookie(") + args
                + QStringLiteral(");return false;\">") + cr;
        }
        html += QStringLiteral("</td><td  align=\"center\" ") + s + QStringLiteral("> <input name=\"") + lineTotalName
            + QStringLiteral("\"") + Escape::ariaLabel(project().prefs.title5field)
            + QStringLiteral(" onChange=\"Calculate()\" size=\"12\" value=\"0\"></td>") + cr + QStringLiteral("</tr>")
            + cr;
        return html;
    }

    QString processorCell(int p, const Option& option, int row)
    {
        return buyNowCell({ cartDescription(p, option.text), ShoppingcartFrontEnd.products.value(p).name,
                   ShoppingcartFrontEnd.products.value(p).shortDescription, option.text, option.price, row })
            + QStringLiteral("</tr>") + App.KCr;
    }

    // The option rows of product p, from its first entry `first` on; item numbers from the build's running number.
    QString optionRows(int p, int first)
    {
        const QString& cr = App.KCr;
        const int rows = listAt(ShoppingcartFrontEnd.tempcount, p);
        const int start = ShoppingcartFrontEnd.TempStartNumber;
        const int optionNum = ShoppingcartFrontEnd.CurrentOptionNum;
        QString html;
        if (project().shoppingcart.SingleOptionPulldown) {
            const QString s = stripe();
            const QString select = QStringLiteral("document.form.") + QLatin1String(CartForm::kPulldownSelect);
            html += QStringLiteral("<tr><td") + s + QStringLiteral(" colspan=\"2\" nowrap>")
                + QStringLiteral("<select name=\"") + QLatin1String(CartForm::kPulldownSelect)
                + QStringLiteral("\" size=\"1\"") + Escape::ariaLabel(project().prefs.title2field) + QStringLiteral(">")
                + cr;
            for (int j = 0; j < rows; ++j) {
                const Option option = optionData(p, listAt(ShoppingcartFrontEnd.priceEntries, first + j));
                const QString priced
                    = QStringLiteral(" @ ") + ShoppingcartFrontEnd.context().currencySign + option.price;
                html += QStringLiteral("<option ") + (j == 0 ? QStringLiteral("selected ") : QString())
                    + QStringLiteral("value=\"") + Escape::htmlAttribute(cartDescription(p, option.text) + priced)
                    + QStringLiteral("\">") + EncodingToHTMLpartial(option.text) + Escape::htmlText(priced)
                    + QStringLiteral("</option>") + cr;
            }
            html += QStringLiteral("</select>") + cr;
            const QString ship = listAt(ShoppingcartFrontEnd.priceEntries, first).shipping;
            QString args = CartForm::pulldownItemExpression(start, select) + QLatin1Char(',') + select
                + QStringLiteral(".value,") + CartForm::SetSCQuantity(QLatin1String(CartForm::kPulldownKey))
                + QLatin1Char(',')
                + CartForm::pulldownCostExpression(select, ShoppingcartFrontEnd.context().currencySign)
                + QLatin1Char(',') + CartScript::quotedInAttribute(ship);
            if (project().prefs.Comments)
                args += QStringLiteral(", document.form.") + QLatin1String(CartForm::kPulldownComments)
                    + QStringLiteral(".value");
            html += cookieCartCells(s, ShoppingcartFrontEnd.CreateQuantity(optionNum, 0, true),
                QLatin1String(CartForm::kPulldownComments), QLatin1String(CartForm::kPulldownLineTotal), args, start,
                ship);
            return html;
        }
        for (int j = 0; j < rows; ++j) {
            const QString s = stripe();
            const int e = first + j;
            const PriceEntry& entry = listAt(ShoppingcartFrontEnd.priceEntries, e);
            const Option option = optionData(p, entry);
            html += QStringLiteral("<tr><td") + s + QStringLiteral(">") + EncodingToHTMLpartial(option.text)
                + (option.own ? cr : QString()) + QStringLiteral("</td><td") + s
                + QStringLiteral("><p align=\"center\">") + sign() + Escape::htmlText(option.price)
                + QStringLiteral("</td>") + ShoppingcartFrontEnd.context().rowLineEnd;
            if (!cookieCart()) {
                html += processorCell(p, option, j);
                continue;
            }
            const QString key = CartForm::rowKey(optionNum, j);
            const int item = CartForm::itemNumber(start, j);
            QString args = CartScript::quotedInAttribute(QString::number(item)) + QLatin1Char(',')
                + CartScript::quotedInAttribute(cartDescription(p, option.text)) + QLatin1Char(',')
                + CartForm::SetSCQuantity(key) + QLatin1Char(',') + CartScript::quotedInAttribute(entry.cost)
                + QLatin1Char(',') + CartScript::quotedInAttribute(entry.shipping);
            if (project().prefs.Comments)
                args += QStringLiteral(", document.form.") + CartForm::commentsName(key) + QStringLiteral(".value");
            html += cookieCartCells(s, ShoppingcartFrontEnd.CreateQuantity(optionNum, j, true),
                CartForm::commentsName(key), CartForm::lineTotalName(key), args, item, entry.shipping);
        }
        return html;
    }

} // namespace

QString CreateJSBody(int i)
{
    ShoppingcartFrontEnd.ColorCurrentRowIND = false;
    const QString& cr = App.KCr;
    QString out;
    try {
        const int c = 4 + (project().prefs.indship ? 1 : 0) + (project().prefs.Comments ? 1 : 0);
        const QString columns = QString::number(c);
        const int rows = listAt(ShoppingcartFrontEnd.tempcount, i);

        const bool background = project().prefs.TBBGBox && !fw::trim(project().prefs.TableBG).isEmpty();
        out += QStringLiteral("      <table class=\"MainTable\" align=\"center\" border=\"")
            + Escape::htmlAttribute(ShoppingcartFrontEnd.context().tableBorder) + QLatin1Char('"')
            + (background ? QStringLiteral(" bgcolor= \"#") + Escape::htmlAttribute(project().prefs.TableBG)
                        + QLatin1Char('"')
                          : QString())
            + QStringLiteral(">") + cr;
        if (project().shoppingcart.searchbox) {
            out += QStringLiteral("<tr class=\"SearchRow\"><td align=\"right\" colspan=\"") + columns
                + QStringLiteral("\">") + cr + CreateSearch() + QStringLiteral("</td></tr>") + cr;
        }

        out += QStringLiteral("<tr class=\"TopicLine\"><td colspan=\"") + columns
            + QStringLiteral("\" nowrap><p align=\"center\">") + cr;
        out += previousButton(i);
        if (ShoppingcartFrontEnd.context().showsIndexButton())
            out += ButtonsForCart.ButtonViewIndexCreate(1, false, QString()) + QStringLiteral("&nbsp;&nbsp;");
        if (ShoppingcartFrontEnd.context().showsAlbumButton())
            out += ButtonsForCart.ButtonViewAlbumCreate(1, false) + QStringLiteral("&nbsp;&nbsp;");
        if (project().shoppingcart.EAF)
            out += EmailAFriendHTML(i);
        const bool nextConsidered = i < ShoppingcartFrontEnd.products.size() - 1;
        if (nextConsidered)
            out += nextButton(i);
        out += QStringLiteral("</td></tr>") + (nextConsidered ? QString() : cr);

        if (rows > 0) {
            int first = 0;
            for (int p = 0; p < i; ++p)
                first += listAt(ShoppingcartFrontEnd.tempcount, p);
            if (project().shoppingcart.SingleOptionPulldown) {
                out += QStringLiteral("<tr><td colspan=\"2\" > <p align=\"center\">")
                    + EncodingToHTMLpartial(project().prefs.title2field) + QStringLiteral("&nbsp; @ &nbsp;")
                    + EncodingToHTMLpartial(project().prefs.title3field) + QStringLiteral("</td>") + cr;
            } else {
                out += QStringLiteral("<tr><td> <p align=\"center\">")
                    + EncodingToHTMLpartial(project().prefs.title2field) + QStringLiteral("</td>")
                    + titleCell(project().prefs.title3field);
            }
            if (!cookieCart()) {
                out += QStringLiteral("<td colspan=\"2\" ><p align=\"center\">")
                    + EncodingToHTMLpartial(project().prefs.title5field) + QStringLiteral("</td>") + cr;
            } else {
                if (project().prefs.indship)
                    out += titleCell(project().prefs.title6field);
                out += titleCell(project().prefs.title4field);
                if (project().prefs.Comments)
                    out += titleCell(project().shoppingcart.CommentsText);
                out += titleCell(project().prefs.title5field);
            }
            out += optionRows(i, first);
        }

        if (cookieCart()) {
            if (rows > 0) {
                out += QStringLiteral("<tr><td align=\"right\" colspan=\"") + QString::number(c - 1)
                    + QStringLiteral("\" ") + ShoppingcartFrontEnd.ThemeTotalBGString + QStringLiteral(" >")
                    + EncodingToHTMLpartial(project().prefs.title5field) + QStringLiteral("&nbsp;</td><td>")
                    + QStringLiteral(" <input name=total type=\"text\" size=\"12\"  value=\"0\"")
                    + Escape::ariaLabel(project().prefs.title5field) + QStringLiteral(">") + cr
                    + QStringLiteral("</td></tr>");
            }
            out += QStringLiteral("<tr><td align=\"right\" colspan=\"") + QString::number(c - 2)
                + QStringLiteral("\">");
            const CartLinkedSettings& linked = project().linked;
            if (*linked.ShowNumberOfItemsInCart) {
                out += *linked.ShowNumberOfItemsInCarttext + QStringLiteral("&nbsp;")
                    + QStringLiteral("<input name=\"totalincart\" value=\"0\" size=\"4\"")
                    + Escape::ariaLabel(*linked.ShowNumberOfItemsInCarttext) + QStringLiteral("> \n")
                    + QStringLiteral("<script type=\"text/javascript\"></script> \n");
            }
            out += ButtonsForCart.ButtonViewCartCreate(1, QString()) + QStringLiteral("&nbsp;") + cr
                + QStringLiteral("</td><td align=\"right\" colspan=\"2\">")
                + ButtonsForCart.ButtonCheckoutCreate(1, QString()) + QStringLiteral("</td></tr>") + cr;
        }

        out += QStringLiteral("</table>") + QStringLiteral(" <input name=\"shiptotal\" type=hidden  value=")
            + CartScript::number(ShoppingcartFrontEnd.context().shippingDefault) + QStringLiteral(">") + cr;
        if (rows < 1)
            out += QStringLiteral(" <input name =total type=hidden  value=0>") + cr;
        out += QStringLiteral(" <input name=\"Stotal\" type=hidden  value=0>") + cr;
    } catch (...) {
        notifier().message(QStringLiteral("error in createJSBody"));
    }
    return out;
}

} // namespace shoppingcartJavascript
