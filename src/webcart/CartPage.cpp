// The cart pages "checkout" and "viewcart": the page frame and file, the cart-editing functions, the cookie reader
// with the item rows, the totals lines with their hidden order fields, and the form, table, coupon box and
// checkout buttons.

#include "sitekit/ProjectSettings.h"
#include "webcart/ShoppingcartBackend.h"

#include "cartbuttons/ButtonsForCart.h"
#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "sitekit/CartDiscounts.h"
#include "sitekit/CartFormNames.h"
#include "sitekit/CartScriptValues.h"
#include "sitekit/CheckoutFormFields.h"
#include "sitekit/Escape.h"
#include "sitekit/GoogleCheckout.h"
#include "sitekit/PageTemplate.h"
#include "sitekit/ProgramTemplate.h"
#include "sitekit/ShippingRules.h"
#include "sitekit/SiteRun.h"
#include "sitekit/TaxRegions.h"
#include "sitekit/WebFile.h"
#include "webcart/CartScriptParts.h"
#include "webcart/ShoppingcartJavascript.h"

#include <QStringList>

#include <stdexcept>

using namespace CartScriptParts;
using ProgramTemplate::Code;

namespace {

// The address of PayPal's express checkout button image.
const char kExpressCheckoutImage[] = "https://www.paypal.com/en_US/i/btn/btn_xpressCheckout.gif";

// The cart page's form carries the cart itself when it posts to the checkout page's prologue, and to PayPal Pro's
// express checkout, whose server works the order out again from it.
bool postsTheCart(const SiteRun& run)
{
    return run.project().shoppingcart.FinalCheckoutPost || run.project().shoppingcart.bevelPaypalPro;
}

// The page text, line by line: each piece is followed by App.KCr unless appended with add().
class Page {
public:
    Page& operator<<(const QString& line)
    {
        m_text += line + App.KCr;
        return *this;
    }
    Page& add(const QString& text)
    {
        m_text += text;
        return *this;
    }
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// Writes one cart page, "checkout" or "viewcart", into m_page from top to bottom. The parts lean
// on each other: head() opens a script element that editingFunctions() and reader() go on filling
// and form() closes, and form() opens and closes the HTML form around the table. The generated
// script and the table share one column count, m_columns, so a cell added to the item row has to
// be counted there too.
class CartPageWriter {
public:
    // The item row has four fixed columns, one more for item shipping and one more for comments,
    // so the count runs from 4 to 6. row() tests the same two settings when it fills in the cells;
    // the two places must change together.
    CartPageWriter(SiteRun& run, bool checkoutVariant)
        : m_run(run)
        , m_checkout(checkoutVariant)
        , m_columns(4 + (run.project().prefs.indship ? 1 : 0) + (run.project().prefs.Comments ? 1 : 0))
    {
    }

    QString build()
    {
        // The order is the order of the text on the page. The script element stays open from
        // head() until form() has added its last script part, so nothing but script may be
        // appended in between.
        head(m_run);
        editingFunctions();
        reader(m_run);
        form(m_run);
        foot();
        return m_page.text();
    }

private:
    // A colspan relative to the item columns, as text. The whole table is columns(2) wide: with
    // m_columns at 4 that is "6", and the bottom row reaches the same width with columns(-1),
    // which is "3", plus a cell of colspan 3.
    QString columns(int plus) const { return QString::number(m_columns + plus); }
    // The currency sign as page text.
    QString sign() const { return Escape::htmlText(m_run.context().currencySign); }

    void head(const SiteRun& run)
    {
        const QString& cr = App.KCr;
        // This text goes in before anything else, so it is the very start of the file, ahead of
        // the page's first HTML. PreprocessingNotCart leaves it off the cart pages.
        if (!m_run.project().shoppingcart.PreprocessingNotCart)
            m_page.add(run.project().shoppingcart.PreprocessingText);
        m_page.add(fw::trim(m_run.frame().body1))
            .add(m_checkout ? QStringLiteral("Configure Shipping Options") : QStringLiteral("View Cart"))
            .add(fw::trim(m_run.frame().body7))
            .add(m_run.frame().headHTML)
            .add(SiteRun::CreateCSSlinkHead(0));
        // Opens the script and the HTML comment inside it. Neither is closed here: form() writes
        // the matching "//-->" and "</script>" after the last function.
        m_page << QStringLiteral("<script language=\"JavaScript\" type=\"text/javascript\">")
               << QStringLiteral("<!-- ");
        m_page.add(shoppingcartJavascript::JSInitVariables(m_run) + cr + cr);
        m_page.add(ProgramTemplate::text(QStringLiteral("webcart/cartpages/google-cart-start.js")));
        // The same setting adds the coupon box in form() and helps to decide whether reader() puts
        // in the discount statements, so the coupon script and its controls come and go together.
        if (m_run.project().shoppingcart.CouponsEnabled)
            m_page.add(shoppingcartJavascript::JS_coupon(m_run));
        m_page.add(shoppingcartJavascript::JSGetAllCookie(m_run) + cr + cr + cr)
            .add(shoppingcartJavascript::JSWriteCookie(m_run) + cr + cr)
            .add(shoppingcartJavascript::JSOpenIn() + cr + cr)
            .add(shoppingcartJavascript::JSRound() + cr + cr)
            .add(ShoppingcartBackend::JSCartValueFunctions() + cr);
        m_page.add(currentPrices(m_run, false).text());
    }

    void editingFunctions()
    {
        const QString& cr = App.KCr;
        // The erasing statements are filled into the empty-cart template first, and the result
        // goes as one piece into the editing functions. The quantity limit comes from the shared
        // constant instead of being written into the template.
        const Code emptyCart = ProgramTemplate::fill(
            QStringLiteral("webcart/cartpages/empty-cart.js"), { ProgramTemplate::code("ERASE", eraseCart(m_run)) });
        m_page.add(ProgramTemplate::fill(QStringLiteral("webcart/cartpages/cart-editing.js"),
                       { ProgramTemplate::code("EMPTY_CART", emptyCart),
                           ProgramTemplate::number("MOST_QUANTITY", CartScript::kMostQuantity) })
                       .text()
            + cr + cr);
        // FinalCheckoutPost also makes formTag() write a form whose onSubmit calls VerifySubmit(),
        // so this script part and that form tag depend on the same setting.
        if (m_run.project().shoppingcart.FinalCheckoutPost)
            m_page.add(ProgramTemplate::text(QStringLiteral("webcart/cartpages/verify-posted-cart.js")));
    }

    void reader(const SiteRun& run)
    {
        const QString& cr = App.KCr;
        // The shipping and tax region functions stand before the cart reader. Both are added under
        // the conditions that form() uses for the matching controls on the checkout page, but here
        // they go into either page.
        if (shippingModeOn(m_run))
            m_page.add(shoppingcartJavascript::JSShipping(m_run) + cr + cr);
        if (taxRegionsSetUp(m_run))
            m_page.add(ProgramTemplate::text(QStringLiteral("webcart/cartpages/tax-region.js")) + cr + cr);
        // Without Google checkout this stays an empty Code, which the template below receives in
        // place of the button.
        const Code googleButton = m_run.project().shoppingcart.BevelGoogle2
            ? ProgramTemplate::fill(QStringLiteral("webcart/cartpages/google-cart-button.js"),
                { ProgramTemplate::js(
                    "BUTTON_IMAGE", Escape::htmlAttribute(ShoppingcartBackend::googleCheckoutButtonImage(m_run))) })
            : Code();
        // The cart reader is one template with the item row, the discounts and the totals filled
        // in as pieces. An option that is switched off still passes its placeholder, with an empty
        // Code, so the list of names stays the same whatever the settings are.
        m_page.add(ProgramTemplate::fill(QStringLiteral("webcart/cartpages/cart-get-from-cart.js"),
                       {
                           ProgramTemplate::code("READ_CART", readCart(m_run, false)),
                           ProgramTemplate::js("GOOGLE_CART",
                               Escape::htmlAttribute(ShoppingcartBackend::googleCheckoutFormAddress(m_run))),
                           ProgramTemplate::code("ITEM_SHIPPING", itemShipping(m_run)),
                           ProgramTemplate::code("ITEM_ROW", row(m_run)),
                           ProgramTemplate::code("SHIPPING_TOTAL", shippingTotal(m_run)),
                           ProgramTemplate::code("ADD_FEE", addFee()),
                           ProgramTemplate::code("DISCOUNTS",
                               run.project().shoppingcart.Discount || run.project().shoppingcart.CouponsEnabled
                                   ? ShoppingcartBackend::CreateDiscounts(m_run, columns(0))
                                   : Code()),
                           ProgramTemplate::code("TOTALS", totals(m_run)),
                           ProgramTemplate::js("ALL_COLUMNS", columns(2)),
                           ProgramTemplate::code("TOTAL_ROW", totalRow()),
                           ProgramTemplate::code("POSTED_CART",
                               postsTheCart(m_run)
                                   ? ProgramTemplate::fill(QStringLiteral("webcart/cartpages/cart-posted-cart.js"), {})
                                   : Code()),
                           ProgramTemplate::code("GOOGLE_BUTTON", googleButton),
                       })
                       .text()
            + cr + cr);
    }

    // A cell of the item's row: one of its values after the currency sign `sign`.
    static Code cell(const char* values, const QString& sign)
    {
        // The values' name goes in as an identifier of the script, the sign as a text value. The
        // shipping cell passes the currency sign; the comment cell passes an empty one and shows
        // the bare comment.
        return ProgramTemplate::fill(QStringLiteral("webcart/cartpages/cart-item-cell.js"),
            { ProgramTemplate::identifier("VALUES", QLatin1String(values)), ProgramTemplate::js("SIGN", sign) });
    }

    // The item's fields that the form posts with the cart.
    Code postedItem() const
    {
        using namespace ProgramTemplate;
        // The field names are single characters in CheckoutForm, while js() is given a string, so
        // each is widened to a one-letter string here.
        const auto letter = [](char c) { return QString(QLatin1Char(c)); };
        Code fields = fill(QStringLiteral("webcart/cartpages/cart-posted-item.js"),
            {
                js("NAME_FIELD", letter(CheckoutForm::kItemName)),
                js("NUMBER_FIELD", letter(CheckoutForm::kItemNumber)),
                js("COST_FIELD", letter(CheckoutForm::kItemCost)),
                js("SHIPPING_FIELD", letter(CheckoutForm::kItemShipping)),
                js("QUANTITY_FIELD", letter(CheckoutForm::kItemQuantity)),
            });
        // The comment field is posted under the same setting that gives the row its comment
        // column.
        if (m_run.project().prefs.Comments)
            fields += itemField(CheckoutForm::kItemComment, "comments");
        return fields;
    }

    // The statements that write the item's row.
    Code row(const SiteRun& run) const
    {
        using namespace ProgramTemplate;
        // Stays empty unless Google checkout is on. The currency is the merchant's, trimmed, and a
        // blank setting becomes "USD"; formTag() uses the same rule for the express checkout form.
        Code googleItem;
        if (m_run.project().shoppingcart.BevelGoogle2) {
            const QString currency = fw::trim(run.project().shoppingcart.PayCurrency).isEmpty()
                ? QStringLiteral("USD")
                : fw::trim(run.project().shoppingcart.PayCurrency);
            googleItem = fill(QStringLiteral("webcart/cartpages/google-cart-item.js"),
                { js("CURRENCY", Escape::htmlAttribute(currency)) });
        }
        const QString money = sign();
        // Puts the row together from pieces that are chosen while the site is built, so the page's
        // script does not test these settings again. SHIPPING_CELL and COMMENT_CELL are the two
        // optional columns that the constructor counts; the hidden fields go in when
        // postsTheCart() holds.
        return fill(QStringLiteral("webcart/cartpages/cart-item-row.js"),
            {
                code("NAME_CELLS",
                    fill(m_run.project().shoppingcart.CartProductID
                            ? QStringLiteral("webcart/cartpages/cart-item-numbered.js")
                            : QStringLiteral("webcart/cartpages/cart-item-unnumbered.js"),
                        {})),
                code("POSTED_FIELDS", postsTheCart(m_run) ? postedItem() : Code()),
                code("SHIPPING_CELL", run.project().prefs.indship ? cell("ship", money) : Code()),
                js("QUANTITY_LABEL", Escape::ariaLabel(run.project().prefs.title4field)),
                code("CHANGE_BUTTON", ButtonsForCart.ButtonChangeCreate(m_run)),
                code("GOOGLE_ITEM", googleItem),
                code("COMMENT_CELL", run.project().prefs.Comments ? cell("comments", QString()) : Code()),
                js("SIGN", money),
                code("DELETE_BUTTON", ButtonsForCart.ButtonDeleteCreate(m_run)),
            });
    }

    // One totals row: a spacer over the item columns, the label with the hidden field, the amount.
    Code totalsRow(const QString& rowClass, const QString& label, const char* field, const QString& amount) const
    {
        // The spacer covers m_columns; the label and the amount take the two columns that remain
        // of the table's columns(2). `amount` is not a figure but the name of the script's
        // variable that holds it when the page runs.
        return CartScriptParts::totalsRow(m_run,
            { QStringLiteral(" "), rowClass, QString(), m_columns, label, {}, QLatin1String(field),
                QStringLiteral("<td align = center>"), amount });
    }

    // The statements that write the tax, fee and shipping lines.
    Code totals(const SiteRun& run) const
    {
        // The lines are passed in the order tax, fee, shipping. Tax and fee give an empty Code
        // when their setting is off, while the shipping line is passed in either case.
        return totalsLines(m_run,
            {
                m_run.project().prefs.SalesBox ? totalsRow(QStringLiteral("COSalesLine"),
                    m_run.project().prefs.SalesTitle, CheckoutForm::kSalesTax, QStringLiteral("SaleTotal"))
                                               : Code(),
                run.project().shoppingcart.ProcessFee ? totalsRow(QStringLiteral("COProcessfeeLine"),
                    run.project().shoppingcart.ProcessFeeText, CheckoutForm::kFee, QStringLiteral("X2"))
                                                      : Code(),
                totalsRow(QStringLiteral("COShippingLine"), run.project().prefs.TextShipTotal,
                    CheckoutForm::kCartShipping, QStringLiteral("xShipTotal")),
            });
    }

    // The total row has the empty-cart button where the other rows have their spacer.
    Code totalRow() const
    {
        using namespace ProgramTemplate;
        // The sign and the caption are made into page text before js() takes them, because the
        // script writes them into the page as HTML. The field name comes from CheckoutForm, like
        // those of the other totals rows.
        return fill(QStringLiteral("webcart/cartpages/cart-total-row.js"),
            {
                js("THEME", m_run.frame().ThemeTotalBGString),
                code("EMPTY_CART_BUTTON", ButtonsForCart.ButtonEmptyCartCreate(m_run, 0)),
                js("COLUMNS", columns(-1)),
                js("CAPTION", EncodingToHTMLpartial(m_run.project().prefs.TextTotal)),
                js("FIELD", QLatin1String(CheckoutForm::kTotal)),
                js("SIGN", sign()),
            });
    }

    // Ends the script, then writes the visible page: the body tag and frame, the form tag, the
    // table with its rows, and the closing tags. The rows follow one another as they appear on the
    // page.
    void form(const SiteRun& run)
    {
        const QString nl = QStringLiteral("\n");
        m_page.add(ProgramTemplate::text(QStringLiteral("webcart/cartpages/return-page.js")));
        // Closes the HTML comment and the script element that head() opened. Script text added
        // after this point would show up as page text unless it brings its own script element.
        m_page << QStringLiteral("//--> ") << QStringLiteral("</script>");

        // The body tag is stored in the run's page tags first, because the next statement reads it
        // from there. It stays set in the run after this page is done.
        m_run.pageTags.bodyTag = m_run.CreateBodyNoJS();
        m_page << fw::trim(m_run.createbodycustom1(m_run.frame().body2)) << fw::trim(m_run.pageTags.bodyTag)
               << m_run.frame().body3 << m_run.frame().hbody
               << QStringLiteral("<SCRIPT  language=\"JavaScript\"  SRC=\"includes/above.js\"></SCRIPT>")
               << m_run.frame().hbodyend + m_run.frame().body4;

        // The form opens before the table and closes after it, so the item fields, the choices and
        // the buttons in the table all belong to form77.
        formTag(m_run);
        QString background;
        // The colour attribute needs both the switch and a non-blank colour; otherwise it is left
        // out. The "#" is added here, so the setting holds the digits alone: "FFFFFF" becomes
        // bgcolor= "#FFFFFF".
        if (m_run.project().prefs.TBBGBox && !fw::trim(m_run.project().prefs.TableBG).isEmpty())
            background = QStringLiteral(" bgcolor= \"#") + Escape::htmlAttribute(run.project().prefs.TableBG)
                + QLatin1Char('"');
        m_page << QStringLiteral("<table  class=\"COMainTable\" align=\"center\" CELLSPACING=\"1\" CELLPADDING=\"2\"  "
                                 "border=\"")
                + Escape::htmlAttribute(m_run.context().tableBorder) + QLatin1Char('"') + background
                + QStringLiteral(" > ");
        // The merchant's captions and texts open no PHP code where the pages are PHP pages.
        m_page.add(PageTemplate::siteText(m_run, m_run.CreateTopicsLineCheckout(m_checkout ? 1 : 0)));
        // The cell that spans the table is given its width here, columns(2), the same value that
        // the reader gets as ALL_COLUMNS.
        m_page.add(ProgramTemplate::fill(
            QStringLiteral("webcart/cartpages/cart-rows.html"), { ProgramTemplate::attribute("SPAN", columns(2)) })
                       .text());

        // The shipping options and the region list appear on the checkout page alone; "viewcart"
        // goes straight on to the coupon box or the bottom row.
        if (m_checkout) {
            m_page << QStringLiteral("<tr><td colspan=\"") + columns(2) + QStringLiteral("\" >")
                    + PageTemplate::siteText(m_run, ShoppingcartBackend::CreateShipOptions(m_run))
                    + QStringLiteral("</td></tr>");
            if (taxRegionsSetUp(m_run))
                m_page << QStringLiteral("<tr><td colspan=\"") + columns(2) + QStringLiteral("\" >")
                        + PageTemplate::siteText(m_run, regionChooser(m_run)) + QStringLiteral("</td></tr>");
            // Follows the shipping options in the page, so the controls it deals with have already
            // been read by the browser when it is reached.
            if (shippingModeOn(m_run))
                m_page.add(ProgramTemplate::text(QStringLiteral("webcart/cartpages/show-shipping-choice.html")));
        }
        if (m_run.project().shoppingcart.CouponsEnabled) {
            m_page << QStringLiteral("<tr class=\"COTableBottomRow\">");
            // A button inside a form submits it by default; "return false" stops that, so a click
            // hands the typed code to checkIt() and stays on the page. The input has an id but no
            // name, so the browser does not send it with the form.
            m_page.add(QStringLiteral("<td colspan=\"") + columns(2) + QStringLiteral("\" align=left nowrap >")
                + QStringLiteral("&nbsp;&nbsp;&nbsp;<br >") + nl
                + PageTemplate::siteText(m_run, EncodingToHTMLpartial(run.project().shoppingcart.CouponsText)) + nl
                + QStringLiteral("<input type=\"text\" id=\"t\"")
                + Escape::ariaLabel(run.project().shoppingcart.CouponsText) + QStringLiteral(" >") + nl
                + QStringLiteral("<button onclick=\"checkIt(document.getElementById('t').value);return false;\">")
                + Escape::htmlText(run.project().shoppingcart.CouponsButtontext) + QStringLiteral("</button>") + nl
                + QStringLiteral("<br >") + nl + QStringLiteral("<br >") + nl
                + QStringLiteral("<div id=\"adiv\"> </div>") + nl
                + ProgramTemplate::text(QStringLiteral("webcart/cartpages/coupon-box.html"))
                + QStringLiteral("</td></tr>"));
        }
        m_page << QStringLiteral("<tr class=\"COTableBottomRow\">");
        // The left cell takes columns(-1) and the right one 3, which together make the full
        // columns(2). With both optional columns on, that is 5 + 3 = 8.
        m_page.add(QStringLiteral("<td colspan=\"") + columns(-1)
            + QStringLiteral("\" align=left nowrap >&nbsp;&nbsp;&nbsp;"));
        if (m_run.context().showsIndexButton())
            m_page.add(ButtonsForCart.ButtonViewIndexCreate(m_run, 0, true, QString()));
        const CartLinkedSettings& linked = m_run.project().linked;
        // Both linked settings are reached through a dereference without a test, so they must be
        // set up before a cart page is written.
        if (*linked.ShowNumberOfItemsInCart)
            m_page.add(ProgramTemplate::fill(QStringLiteral("webcart/cartpages/item-count.html"),
                { ProgramTemplate::js("CAPTION", Escape::htmlText(*linked.ShowNumberOfItemsInCarttext)) })
                           .text());
        m_page.add(QStringLiteral("</td><td colspan=\"3\" align=right>&nbsp;&nbsp;&nbsp;"));
        // The checkout page gets the button that leaves for the final checkout, subject to the
        // minimum order; the view page gets the plain button made by ButtonCheckoutCreate.
        if (m_checkout)
            m_page.add(checkoutButton(m_run));
        else
            m_page.add(ButtonsForCart.ButtonCheckoutCreate(m_run, 0, QString()));
        m_page << QStringLiteral("</td></tr>") << QStringLiteral("</table>") << QStringLiteral("</form> ");
        // Google's form stands after the cart's form, never inside it.
        if (run.project().shoppingcart.BevelGoogle2)
            m_page.add(ProgramTemplate::text(QStringLiteral("webcart/cartpages/google-cart-form.html")));
    }

    // The checkout button, offered for a cart above the minimum order (or above nothing). A cart that holds something
    // but stays under the minimum gets the merchant's explanation instead, with the minimum in place of its "$X".
    QString checkoutButton(const SiteRun& run) const
    {
        using namespace ProgramTemplate;
        const ShoppingCart& cart = m_run.project().shoppingcart;
        Code button;
        // Two settings make four cases: finalCheckout picks the merchant's own address over the
        // site's checkout1 page, and FinalCheckoutPost picks the posting button over the plain
        // one. The posted page is always "checkout1.php", while the plain one takes the site's
        // suffix, so ".html" gives "checkout1.html". formTag() must name the same target for the
        // posting cases.
        if (cart.finalCheckout)
            button = cart.FinalCheckoutPost ? ButtonsForCart.ButtonCheckout1CreatePOST(m_run, cart.finalURL)
                                            : ButtonsForCart.ButtonCheckout1Create(m_run, cart.finalURL);
        else
            button = cart.FinalCheckoutPost
                ? ButtonsForCart.ButtonCheckout1CreatePOST(m_run, QStringLiteral("checkout1.php"))
                : ButtonsForCart.ButtonCheckout1Create(
                    m_run, QStringLiteral("checkout1") + run.project().prefs.filesuffix);
        // Without a minimum order the limit is the constant 0, so the template can make the same
        // comparison in both cases.
        QList<Value> values = {
            code("MINIMUM", cart.MinOrder ? decimal(CartScript::number(cart.MinOrderLimit)) : fixed("0")),
            code("EXPRESS_CHECKOUT",
                cart.bevelPaypalPro ? fill(QStringLiteral("webcart/cartpages/express-checkout-button.js"),
                    { js("IMAGE", QLatin1String(kExpressCheckoutImage)) })
                                    : Code()),
            code("BUTTON", button),
        };
        // The plain template serves both a shop without a minimum and one whose explanation is
        // blank. In the second case the minimum still goes in with the values; just the note is
        // missing.
        if (!cart.MinOrder || fw::trim(cart.minOrderText).isEmpty())
            return fill(QStringLiteral("webcart/cartpages/checkout-button.html"), values).text();
        QString note = cart.minOrderText;
        // The sign and amount replace "$X" before the note is encoded, so they are encoded along
        // with it. With the sign "$" and a limit of "25", "Orders start at $X" becomes "Orders
        // start at $25".
        note.replace(QStringLiteral("$X"), m_run.context().currencySign + fw::trim(cart.MinOrderLimit));
        values << js("NOTE", EncodingToHTMLpartial(note));
        return fill(QStringLiteral("webcart/cartpages/checkout-button-minimum.html"), values).text();
    }

    // Picks the opening form tag, first match first: posting to the merchant's address, posting to
    // checkout1.php, the express checkout, the search page, and last a form without an action. The
    // order matters when several settings are on; posting the cart wins over express checkout, for
    // instance. Each branch names the form form77, the name that the page's script uses, as in
    // document.form77.
    void formTag(const SiteRun& run)
    {
        const QString nl = QStringLiteral("\n");
        const QString tab = QStringLiteral("\t");
        const QString verify = QStringLiteral("<form name=\"form77\" id=\"form77\" method=\"post\" onSubmit=\"return "
                                              "VerifySubmit();\" action=\"");
        // The posted cart carries its key of this host, with which the clear-cart address erases it after an order
        // on the checkout's host; the express checkout posts the cart's checkout key.
        if (m_run.project().shoppingcart.FinalCheckoutPost && m_run.project().shoppingcart.finalCheckout) {
            m_page << verify + Escape::htmlAttribute(run.project().shoppingcart.finalURL) + QStringLiteral("\">");
            m_page.add(CheckoutForm::attemptKeyField(m_run, true));
        } else if (run.project().shoppingcart.FinalCheckoutPost) {
            m_page << verify + QStringLiteral("checkout1.php\">");
            m_page.add(CheckoutForm::attemptKeyField(m_run, true));
        } else if (run.project().shoppingcart.bevelPaypalPro) {
            const QString currency = fw::trim(run.project().shoppingcart.PayCurrency).isEmpty()
                ? QStringLiteral("USD")
                : fw::trim(run.project().shoppingcart.PayCurrency);
            // The 1.00 in paymentAmount is a starting value: onSubmit overwrites it with
            // round(Total) just before the form is sent. The element must keep its name, since the
            // handler finds it through document.form77.
            m_page.add(
                QStringLiteral("<form name = \"form77\" id=\"form77\" action=\"ReviewOrder.php\" method=\"POST\" "
                               "onSubmit=\"document.form77.paymentAmount.value = round(Total);return true\">")
                + nl + tab.repeated(7)
                + QStringLiteral("<input type=\"hidden\" name=\"paymentAmount\" value=\"1.00\" />") + nl
                + tab.repeated(7) + QStringLiteral("<input type=\"hidden\" name=\"paymentType\" value=\"Sale\">") + nl
                + tab.repeated(7) + QStringLiteral("<input type=\"hidden\" name=\"currencyCodeType\" value=\"")
                + Escape::htmlAttribute(currency) + QStringLiteral("\">") + tab + nl
                + CheckoutForm::attemptKeyField(m_run));
        } else if (run.project().shoppingcart.searchbox) {
            // The target is "search" with the site's suffix, such as "search.html", and the form
            // uses get, so its fields travel in the address.
            m_page << QStringLiteral("<form name=\"form77\" id=\"form77\" method=\"get\"  action=\"")
                    + Escape::htmlAttribute(QStringLiteral("search") + run.project().prefs.filesuffix)
                    + QStringLiteral("\"> ");
        } else {
            // No action: the form goes back to the page itself.
            m_page << QStringLiteral("<form name=\"form77\" id=\"form77\" method=\"get\"> ");
        }
    }

    // The tax region pick list, made afresh from the regions: the shopper's region (X1) is shown chosen.
    QString regionChooser(const SiteRun& run) const
    {
        // The merchant's message serves twice, as the visible caption before the list and as the
        // list's label for screen readers. A choice is passed to setStateCookie() at once, without
        // sending the form.
        QString html = EncodingToHTMLpartial(m_run.project().shoppingcart.salesExemptMessage) + QStringLiteral("&nbsp;")
            + QStringLiteral("<select name=\"state_picked\" onChange=\"setStateCookie(this.value);\"")
            + Escape::ariaLabel(run.project().shoppingcart.salesExemptMessage) + QStringLiteral(">")
            + regionOptions(m_run).text();
        // The closing part is added after the select element has ended, so the complete list is
        // already in the page when it is reached.
        return html + QStringLiteral("</select>")
            + ProgramTemplate::text(QStringLiteral("webcart/cartpages/show-region.html"));
    }

    void foot()
    {
        // Writes the lower frame, with includes/below.js as the counterpart of the above.js that
        // form() places. The last piece goes in with add(), so the page ends without an extra line
        // end.
        m_page << m_run.frame().body5 << m_run.frame().fbody
               << QStringLiteral("<SCRIPT  language=\"JavaScript\"  SRC=\"includes/below.js\"></SCRIPT>")
               << m_run.frame().fbodyend << m_run.frame().create;
        m_page.add(m_run.frame().body6);
    }

    // Held by reference, so the run must outlive the writer. It is also changed: form() stores the
    // body tag in it.
    SiteRun& m_run;
    bool m_checkout;
    int m_columns;
    Page m_page;
};

} // namespace

namespace ShoppingcartBackend {

// Fills the cart value functions with the patterns kept in CartForm, so the page's script works
// from the same definitions as other users of those constants. head() places the result after the
// cookie functions.
QString JSCartValueFunctions()
{
    return ProgramTemplate::fill(QStringLiteral("webcart/cartpages/cart-values.js"),
        { ProgramTemplate::js("PICTURE", QLatin1String(CartForm::kCartPicturePattern)),
            ProgramTemplate::js("HIDDEN", QLatin1String(CartForm::kHiddenElementPattern)),
            ProgramTemplate::js("BLOCK", QLatin1String(CartForm::kBlockTagPattern)),
            ProgramTemplate::js("MARKUP", QLatin1String(CartForm::kMarkupTagPattern)) })
        .text();
}

// Builds the complete page in memory before writing, so an exception while building leaves the
// file of that name untouched. No exception from the building or the writing passes on to the
// caller; it learns of a failure through the notifier alone.
void CreateShoppingCartPage(SiteRun& run, bool checkoutVariant)
{
    try {
        const QString page = CartPageWriter(run, checkoutVariant).build();
        const QString name = (checkoutVariant ? QStringLiteral("checkout") : QStringLiteral("viewcart"))
            + run.project().prefs.filesuffix;
        // A failed write is turned into an exception so that it ends in the same message as a
        // failure while building. The text of the exception is not shown.
        if (!writeWebFile(run, QString(), name, page))
            throw std::runtime_error("cart page not written");
    } catch (...) {
        notifier().message(QStringLiteral("Error in CreateShoppingCartPage"));
    }
}

// Checks the numbers that the cart pages build into their script. It does not stop at the first
// bad one: each check can lower `ok` but none raises it again, so the merchant sees the complaints
// together.
bool checkCartPageSettings(const SiteRun& run)
{
    bool ok = ShippingRules::checkShippingSettings(run);
    const auto check = [&ok](bool on, const QString& value, const QString& what) {
        // A setting that is switched off or left blank passes, so leftover text behind a cleared
        // checkbox raises no complaint.
        if (!on || fw::trim(value).isEmpty() || CartScript::isDecimalNumber(value))
            return;
        ok = false;
        // Both texts go into one arg() call, which replaces %1 and %2 in a single pass; a "%1"
        // typed into the setting is then shown as it stands.
        notifier().message(QStringLiteral("%1 \"%2\" is not a number. Please enter it as digits with at most one "
                                          "\".\", for example 4.50.")
                               .arg(what, value));
    };
    check(run.project().prefs.SalesBox, run.project().prefs.SalesValue, QStringLiteral("The sales tax rate"));
    check(run.project().shoppingcart.MinOrder, run.project().shoppingcart.MinOrderLimit,
        QStringLiteral("The minimum order"));
    // Called even when an earlier check has failed, so that its own messages still appear. Testing
    // `ok` first would hide them.
    if (!checkDiscountSettings(run))
        ok = false;
    return ok;
}

} // namespace ShoppingcartBackend
