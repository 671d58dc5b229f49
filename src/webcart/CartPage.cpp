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
#include "sitekit/CartScriptValues.h"
#include "sitekit/CheckoutFormFields.h"
#include "sitekit/Escape.h"
#include "sitekit/PageTemplate.h"
#include "sitekit/GoogleCheckout.h"
#include "sitekit/ProgramTemplate.h"
#include "sitekit/ShippingRules.h"
#include "sitekit/ShoppingcartFrontEnd.h"
#include "sitekit/TaxRegions.h"
#include "sitekit/WebFile.h"
#include "webcart/CartScriptParts.h"
#include "webcart/ShoppingcartJavascript.h"

#include <QStringList>

#include <stdexcept>

using namespace CartScriptParts;
namespace T = ProgramTemplate;

namespace {

// The address of PayPal's express checkout button image.
const char kExpressCheckoutImage[] = "https://www.paypal.com/en_US/i/btn/btn_xpressCheckout.gif";

// The cart page's form carries the cart itself when it posts to the checkout page's prologue, and to PayPal Pro's
// express checkout, whose server works the order out again from it.
bool postsTheCart()
{
    return project().shoppingcart.FinalCheckoutPost || project().shoppingcart.bevelPaypalPro;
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

class CartPageWriter {
public:
    explicit CartPageWriter(bool checkoutVariant)
        : m_checkout(checkoutVariant)
        , m_columns(4 + (project().prefs.indship ? 1 : 0) + (project().prefs.Comments ? 1 : 0))
    {
    }

    QString build()
    {
        head();
        editingFunctions();
        reader();
        form();
        foot();
        return m_page.text();
    }

private:
    QString columns(int plus) const { return QString::number(m_columns + plus); }
    static QString sign() { return Escape::htmlText(ShoppingcartFrontEnd.context().currencySign); }

    void head()
    {
        const QString& cr = App.KCr;
        if (!project().shoppingcart.PreprocessingNotCart)
            m_page.add(project().shoppingcart.PreprocessingText);
        m_page.add(fw::trim(ShoppingcartFrontEnd.body1))
            .add(m_checkout ? QStringLiteral("Configure Shipping Options") : QStringLiteral("View Cart"))
            .add(fw::trim(ShoppingcartFrontEnd.body7))
            .add(ShoppingcartFrontEnd.headHTML)
            .add(ShoppingcartFrontEndModule::CreateCSSlinkHead(0));
        m_page << QStringLiteral("<script language=\"JavaScript\" type=\"text/javascript\">")
               << QStringLiteral("<!-- ");
        m_page.add(shoppingcartJavascript::JSInitVariables() + cr + cr);
        m_page << QStringLiteral("var whattowrite1 = \"\";");
        if (project().shoppingcart.CouponsEnabled)
            m_page.add(shoppingcartJavascript::JS_coupon());
        m_page.add(shoppingcartJavascript::JSGetAllCookie() + cr + cr + cr)
            .add(shoppingcartJavascript::JSWriteCookie() + cr + cr)
            .add(shoppingcartJavascript::JSOpenIn() + cr + cr)
            .add(shoppingcartJavascript::JSRound() + cr + cr)
            .add(ShoppingcartBackend::JSCartValueFunctions() + cr);
        m_page.add(currentPrices(false));
    }

    void editingFunctions()
    {
        const QString& cr = App.KCr;
        m_page.add(ProgramTemplate::fill(QStringLiteral("webcart/cartpages/cart-editing.js"),
                       { ProgramTemplate::code("EMPTY_CART", emptyCart(T::fixed("window.location.reload();"))) })
            + cr + cr);
        if (project().shoppingcart.FinalCheckoutPost)
            // The form posts to the checkout page, whose own script checks the order; here nothing stops it.
            m_page << QStringLiteral("function VerifySubmit() { return true; }");
    }

    void reader()
    {
        const QString& cr = App.KCr;
        if (shippingModeOn())
            m_page.add(shoppingcartJavascript::JSShipping() + cr + cr);
        if (taxRegionsSetUp())
            m_page.add(ProgramTemplate::text(QStringLiteral("webcart/cartpages/tax-region.js")) + cr + cr);
        const Code googleButton = project().shoppingcart.BevelGoogle2
            ? ProgramTemplate::fill(QStringLiteral("webcart/cartpages/google-cart-button.js"),
                { ProgramTemplate::js(
                    "BUTTON_IMAGE", Escape::htmlAttribute(ShoppingcartBackend::googleCheckoutButtonImage())) })
            : Code();
        m_page.add(ProgramTemplate::fill(QStringLiteral("webcart/cartpages/cart-get-from-cart.js"),
                       {
                           ProgramTemplate::code("READ_CART", readCart(T::fixed("getallCookie()"))),
                           ProgramTemplate::js(
                               "GOOGLE_CART", Escape::htmlAttribute(ShoppingcartBackend::googleCheckoutFormAddress())),
                           ProgramTemplate::code("ITEM_SHIPPING", itemShipping()),
                           ProgramTemplate::code("ITEM_ROW", row()),
                           ProgramTemplate::code("SHIPPING_TOTAL", shippingTotal()),
                           ProgramTemplate::code("TOTALS", totals()),
                           ProgramTemplate::code("GOOGLE_BUTTON", googleButton),
                       })
            + cr + cr);
    }

    // The statements that write the item's row.
    static Code row()
    {
        const Code cr = T::whitespace(App.KCr);
        T::Script page;
        if (project().shoppingcart.CartProductID) {
            page << "   whattowrite += \"<tr   class=\\\"COproductLine\\\"><td>\" + cartText(Xname[i]) + "
                    "\"</td>\""
                 << cr << "   whattowrite += \"<td>\" + cartName(sdesc[i]) + \"</td>\"" << cr;
        } else {
            page << "   whattowrite += \"<tr><td colspan=\\\"2\\\">\" + cartName(sdesc[i]) + \"</td>\"" << cr;
        }
        if (postsTheCart()) {
            struct Field {
                char letter;
                const char* array;
            };
            QList<Field> fields = { { CheckoutForm::kItemName, "sdesc" }, { CheckoutForm::kItemNumber, "Xname" },
                { CheckoutForm::kItemCost, "cost" }, { CheckoutForm::kItemShipping, "ship" },
                { CheckoutForm::kItemQuantity, "quant" } };
            if (project().prefs.Comments)
                fields << Field { CheckoutForm::kItemComment, "comments" };
            for (const Field& f : fields)
                page << " whattowrite += \"<input name=\\\"" << T::jsText(QString(QLatin1Char(f.letter)))
                     << "[\"+ i +\"]\\\"  type=hidden value=\\\"\"+cartText(" << T::name(QLatin1String(f.array))
                     << "[i])+\"\\\">\";" << cr;
        }
        page << "   whattowrite += \"<td align=center>" << T::jsText(sign()) << "\" + cartText(cost[i]) + \"</td>\""
             << cr;
        if (project().prefs.indship)
            page << "   whattowrite += \"<td align=center>" << T::jsText(sign()) << "\" + cartText(ship[i]) + \"</td>\""
                 << cr;
        page << "   whattowrite += \"<td align = center>\"" << cr << " whattowrite += \"<input name=\\\"t\"+ j" << cr
             << " whattowrite += \"\\\"  size=6" << T::jsText(Escape::ariaLabel(project().prefs.title4field))
             << " value=\\\"\"+cartText(quant[i])+\"\\\">\";" << cr;
        page << ButtonsForCart.ButtonChangeCreate();
        if (project().shoppingcart.BevelGoogle2) {
            const QString currency = fw::trim(project().shoppingcart.PayCurrency).isEmpty()
                ? QStringLiteral("USD")
                : fw::trim(project().shoppingcart.PayCurrency);
            page << ProgramTemplate::fill(QStringLiteral("webcart/cartpages/google-cart-item.js"),
                { ProgramTemplate::js("CURRENCY", Escape::htmlAttribute(currency)) });
        }
        page << "   whattowrite += \"</td>\"" << cr;
        if (project().prefs.Comments)
            page << "   whattowrite += \"<td align=center>\"+ cartText(comments[i])+ \"</td>\"" << cr;
        page << "   whattowrite += \"<td align=center>" << T::jsText(sign()) << "\"+ round(indTotal)+ \"</td>\"" << cr;
        page << "   whattowrite += \"<td align=center>\"" << cr;
        page << ButtonsForCart.ButtonDeleteCreate();
        page << "   whattowrite += \"</td></tr>\"" << cr;
        return page;
    }

    // One totals row: a spacer over the item columns, the label with the hidden field, the amount.
    void totalsRow(
        T::Script& page, T::Fixed rowClass, const QString& label, const QString& field, T::Fixed amount) const
    {
        page << CartScriptParts::totalsRow({ spacerOpening("<tr ", rowClass, m_columns), label,
            { { field, T::Script() << "round(" << amount << ")" } }, "   whattowrite += \"<td align = center>",
            T::fixed(amount) })
             << "}" << T::whitespace(App.KCr);
    }

    // The statements that write the discount, tax, fee, shipping and total lines, and the posted cart's own fields.
    Code totals() const
    {
        const Code cr = T::whitespace(App.KCr);
        T::Script page;
        if (project().shoppingcart.Discount || project().shoppingcart.CouponsEnabled)
            page << ShoppingcartBackend::CreateDiscounts(columns(0));
        page << "  TotalProducts = TotalQuant ;" << cr << "SubTotals = Total;" << cr;
        page << saleTotal() << cr;
        if (project().prefs.SalesBox) {
            page << " SaleTotal = SaleTotal * 1;" << cr;
            page << taxTest();
            totalsRow(
                page, "COSalesLine", project().prefs.SalesTitle, QLatin1String(CheckoutForm::kSalesTax), "SaleTotal");
            page << " else {SaleTotal = 0;}" << cr;
        }
        if (project().shoppingcart.ProcessFee) {
            page << "if (X2 > 0 && TotalQuant > 0) {";
            totalsRow(page, "COProcessfeeLine", project().shoppingcart.ProcessFeeText,
                QLatin1String(CheckoutForm::kFee), "X2");
        }
        if (shippingModeOn())
            page << "SetShip2();" << cr;
        page << shippingAmount();
        page << "if (xShipTotal > 0 && Total > 0 ) {";
        totalsRow(page, "COShippingLine", project().prefs.TextShipTotal, QLatin1String(CheckoutForm::kCartShipping),
            "xShipTotal");
        page << grandTotal() << cr;
        page << " if (TotalQuant == 0) { whattowrite = \"<tr><td align=center colspan=\\\"" << T::jsText(columns(2))
             << "\\\">Your cart is empty</td></tr>\" + whattowrite; }" << cr;
        // The total row has the empty-cart button where the other rows have their spacer.
        const Code opening = T::Script() << "   whattowrite += \"<tr class=\\\"COEmptyCartLine\\\" "
                                         << T::jsText(ShoppingcartFrontEnd.ThemeTotalBGString) << "><td>\"" << cr
                                         << ButtonsForCart.ButtonEmptyCartCreate(0)
                                         << "   whattowrite +=  \"</td><td colspan=\\\"" << T::jsText(columns(-1))
                                         << "\\\"> &nbsp; </td>\"" << cr;
        page << CartScriptParts::totalsRow(
            { opening, project().prefs.TextTotal, { { QLatin1String(CheckoutForm::kTotal), T::fixed("round(Total)") } },
                "   whattowrite +=  \"<td align = center>", T::fixed("Total") })
             << cr;
        if (postsTheCart()) {
            for (const char* x : { CheckoutForm::kCartRegion, CheckoutForm::kCartFee, CheckoutForm::kCartShipMethod,
                     CheckoutForm::kCartCoupon })
                page << "  whattowrite += \"<input name=\\\"" << T::jsText(QLatin1String(x)) << "\\\"\";" << cr
                     << "  whattowrite += \"  type=hidden value=\\\"\"+cartText(" << T::name(QLatin1String(x))
                     << ")+\"\\\">\";" << cr;
            page << " whattowrite += \"<input name=\\\"orderedtotal\\\"\";" << cr
                 << " whattowrite +=\"  type=hidden value=\\\"\"+Xname.length+\"\\\">\";" << cr;
        }
        return page;
    }

    void form()
    {
        const QString& cr = App.KCr;
        const QString nl = QStringLiteral("\n");
        m_page.add(ProgramTemplate::text(QStringLiteral("webcart/cartpages/return-page.js")));
        m_page << QStringLiteral("//--> ") << QStringLiteral("</script>");

        ShoppingcartFrontEnd.CreateBodyNoJS();
        m_page << fw::trim(ShoppingcartFrontEnd.createbodycustom1(ShoppingcartFrontEnd.body2))
               << fw::trim(ShoppingcartFrontEnd.context().bodyTag) << ShoppingcartFrontEnd.body3
               << ShoppingcartFrontEnd.hbody
               << QStringLiteral("<SCRIPT  language=\"JavaScript\"  SRC=\"includes/above.js\"></SCRIPT>")
               << ShoppingcartFrontEnd.hbodyend + ShoppingcartFrontEnd.body4;

        formTag();
        QString background;
        if (project().prefs.TBBGBox && !fw::trim(project().prefs.TableBG).isEmpty())
            background
                = QStringLiteral(" bgcolor= \"#") + Escape::htmlAttribute(project().prefs.TableBG) + QLatin1Char('"');
        m_page << QStringLiteral("<table  class=\"COMainTable\" align=\"center\" CELLSPACING=\"1\" CELLPADDING=\"2\"  "
                                 "border=\"")
                + Escape::htmlAttribute(ShoppingcartFrontEnd.context().tableBorder) + QLatin1Char('"') + background
                + QStringLiteral(" > ");
        // The merchant's captions and texts open no PHP code where the pages are PHP pages.
        m_page.add(PageTemplate::siteText(ShoppingcartFrontEnd.CreateTopicsLineCheckout(m_checkout ? 1 : 0)));
        m_page.add(QStringLiteral("<tr class=\"COTableBottomEmptyRow\"><td colspan=\"") + columns(2)
            + QStringLiteral("\" ><script type=\"text/javascript\"> ") + cr);
        m_page << QStringLiteral("GetFromCart();") << QStringLiteral("</script> ");

        if (m_checkout) {
            m_page << QStringLiteral("<tr><td colspan=\"") + columns(2) + QStringLiteral("\" >")
                    + PageTemplate::siteText(ShoppingcartBackend::CreateShipOptions()) + QStringLiteral("</td></tr>");
            if (taxRegionsSetUp())
                m_page << QStringLiteral("<tr><td colspan=\"") + columns(2) + QStringLiteral("\" >")
                        + PageTemplate::siteText(regionChooser()) + QStringLiteral("</td></tr>");
            if (shippingModeOn())
                m_page << QStringLiteral("<script type=\"text/javascript\"> ") << QStringLiteral("SetShip();")
                       << QStringLiteral("</script> ");
        }
        if (project().shoppingcart.CouponsEnabled) {
            m_page << QStringLiteral("<tr class=\"COTableBottomRow\">");
            m_page.add(QStringLiteral("<td colspan=\"") + columns(2) + QStringLiteral("\" align=left nowrap >")
                + QStringLiteral("&nbsp;&nbsp;&nbsp;<br >") + nl
                + PageTemplate::siteText(EncodingToHTMLpartial(project().shoppingcart.CouponsText)) + nl
                + QStringLiteral("<input type=\"text\" id=\"t\"")
                + Escape::ariaLabel(project().shoppingcart.CouponsText) + QStringLiteral(" >") + nl
                + QStringLiteral("<button onclick=\"checkIt(document.getElementById('t').value);return false;\">")
                + Escape::htmlText(project().shoppingcart.CouponsButtontext) + QStringLiteral("</button>") + nl
                + QStringLiteral("<br >") + nl + QStringLiteral("<br >") + nl
                + QStringLiteral("<div id=\"adiv\"> </div>") + nl
                + QStringLiteral("<script type=\"text/javascript\">couponBox();</script>") + nl
                + QStringLiteral("</td></tr>"));
        }
        m_page << QStringLiteral("<tr class=\"COTableBottomRow\">");
        m_page.add(QStringLiteral("<td colspan=\"") + columns(-1)
            + QStringLiteral("\" align=left nowrap >&nbsp;&nbsp;&nbsp;"));
        if (ShoppingcartFrontEnd.context().showsIndexButton())
            m_page.add(ButtonsForCart.ButtonViewIndexCreate(0, true, QString()));
        const CartLinkedSettings& linked = project().linked;
        if (*linked.ShowNumberOfItemsInCart)
            m_page.add(QStringLiteral("<script type=\"text/javascript\"> document.write(\"")
                + js(Escape::htmlText(*linked.ShowNumberOfItemsInCarttext))
                + QStringLiteral("\"+ TotalQuant);</script> ") + nl);
        m_page.add(QStringLiteral("</td><td colspan=\"3\" align=right>&nbsp;&nbsp;&nbsp;"));
        if (m_checkout) {
            m_page << QStringLiteral("<script type=\"text/javascript\"> ");
            m_page << (project().shoppingcart.MinOrder ? QStringLiteral("if (Total > ")
                        + CartScript::number(project().shoppingcart.MinOrderLimit) + QStringLiteral(" ){")
                                                       : QStringLiteral("if (Total > 0 ){"));
            if (project().shoppingcart.bevelPaypalPro)
                m_page.add(QStringLiteral("document.write('<input type=\\\"image\\\" name=\\\"submit\\\" src=\\\"")
                    + QLatin1String(kExpressCheckoutImage) + QStringLiteral("\\\" />&nbsp;&nbsp;&nbsp;');") + nl);
            if (project().shoppingcart.finalCheckout)
                m_page.add(project().shoppingcart.FinalCheckoutPost
                        ? ButtonsForCart.ButtonCheckout1CreatePOST(project().shoppingcart.finalURL)
                        : ButtonsForCart.ButtonCheckout1Create(project().shoppingcart.finalURL));
            else
                m_page.add(project().shoppingcart.FinalCheckoutPost
                        ? ButtonsForCart.ButtonCheckout1CreatePOST(QStringLiteral("checkout1.php"))
                        : ButtonsForCart.ButtonCheckout1Create(
                            QStringLiteral("checkout1") + project().prefs.filesuffix));
            m_page << QStringLiteral("}") + minimumOrderNote() + QStringLiteral("</script> ");
        } else {
            m_page.add(ButtonsForCart.ButtonCheckoutCreate(0, QString()));
        }
        m_page << QStringLiteral("</td></tr>") << QStringLiteral("</table>") << QStringLiteral("</form> ");
        // Google's form stands after the cart's form, never inside it.
        if (project().shoppingcart.BevelGoogle2)
            m_page.add(QStringLiteral("<script language=\"JavaScript\" type=\"text/javascript\">") + nl
                + QStringLiteral("document.write(whattowrite1);") + nl + QStringLiteral("</script>") + nl);
    }

    // A cart that holds something but stays under the minimum order gets no checkout button: it gets the merchant's
    // explanation instead, with the minimum in place of its "$X".
    static QString minimumOrderNote()
    {
        if (!project().shoppingcart.MinOrder || fw::trim(project().shoppingcart.minOrderText).isEmpty())
            return QString();
        QString note = project().shoppingcart.minOrderText;
        note.replace(QStringLiteral("$X"),
            ShoppingcartFrontEnd.context().currencySign + fw::trim(project().shoppingcart.MinOrderLimit));
        return QStringLiteral(" else if (TotalQuant > 0) { document.write(\"<div class=\\\"COMinOrder\\\">")
            + js(EncodingToHTMLpartial(note)) + QStringLiteral("</div>\"); }");
    }

    void formTag()
    {
        const QString nl = QStringLiteral("\n");
        const QString tab = QStringLiteral("\t");
        const QString verify = QStringLiteral("<form name=\"form77\" id=\"form77\" method=\"post\" onSubmit=\"return "
                                              "VerifySubmit();\" action=\"");
        // The posted cart carries its key of this host, with which the clear-cart address erases it after an order
        // on the checkout's host; the express checkout posts the cart's checkout key.
        if (project().shoppingcart.FinalCheckoutPost && project().shoppingcart.finalCheckout) {
            m_page << verify + Escape::htmlAttribute(project().shoppingcart.finalURL) + QStringLiteral("\">");
            m_page.add(CheckoutForm::attemptKeyField(true));
        } else if (project().shoppingcart.FinalCheckoutPost) {
            m_page << verify + QStringLiteral("checkout1.php\">");
            m_page.add(CheckoutForm::attemptKeyField(true));
        } else if (project().shoppingcart.bevelPaypalPro) {
            const QString currency = fw::trim(project().shoppingcart.PayCurrency).isEmpty()
                ? QStringLiteral("USD")
                : fw::trim(project().shoppingcart.PayCurrency);
            m_page.add(
                QStringLiteral("<form name = \"form77\" id=\"form77\" action=\"ReviewOrder.php\" method=\"POST\" "
                               "onSubmit=\"document.form77.paymentAmount.value = round(Total);return true\">")
                + nl + tab.repeated(7)
                + QStringLiteral("<input type=\"hidden\" name=\"paymentAmount\" value=\"1.00\" />") + nl
                + tab.repeated(7) + QStringLiteral("<input type=\"hidden\" name=\"paymentType\" value=\"Sale\">") + nl
                + tab.repeated(7) + QStringLiteral("<input type=\"hidden\" name=\"currencyCodeType\" value=\"")
                + Escape::htmlAttribute(currency) + QStringLiteral("\">") + tab + nl + CheckoutForm::attemptKeyField());
        } else if (project().shoppingcart.searchbox) {
            m_page << QStringLiteral("<form name=\"form77\" id=\"form77\" method=\"get\"  action=\"")
                    + Escape::htmlAttribute(QStringLiteral("search") + project().prefs.filesuffix)
                    + QStringLiteral("\"> ");
        } else {
            // No action: the form goes back to the page itself.
            m_page << QStringLiteral("<form name=\"form77\" id=\"form77\" method=\"get\"> ");
        }
    }

    // The tax region pick list, made afresh from the regions: the shopper's region (X1) is shown chosen.
    QString regionChooser() const
    {
        QString html = EncodingToHTMLpartial(project().shoppingcart.salesExemptMessage) + QStringLiteral("&nbsp;")
            + QStringLiteral("<select name=\"state_picked\" onChange=\"setStateCookie(this.value);\"")
            + Escape::ariaLabel(project().shoppingcart.salesExemptMessage) + QStringLiteral(">") + regionOptions();
        return html
            + QStringLiteral("</select><script type=\"text/javascript\"> (function () { var s = "
                             "document.form77.state_picked; for (var k = 0; k < s.options.length; k++) { if "
                             "(s.options[k].value == X1) { s.selectedIndex = k; } } })();</script>");
    }

    void foot()
    {
        m_page << ShoppingcartFrontEnd.body5 << ShoppingcartFrontEnd.fbody
               << QStringLiteral("<SCRIPT  language=\"JavaScript\"  SRC=\"includes/below.js\"></SCRIPT>")
               << ShoppingcartFrontEnd.fbodyend << ShoppingcartFrontEnd.create;
        m_page.add(ShoppingcartFrontEnd.body6);
    }

    bool m_checkout;
    int m_columns;
    Page m_page;
};

} // namespace

namespace ShoppingcartBackend {

QString JSCartValueFunctions()
{
    return ProgramTemplate::text(QStringLiteral("webcart/cartpages/cart-values.js"));
}

void CreateShoppingCartPage(bool checkoutVariant)
{
    try {
        const QString page = CartPageWriter(checkoutVariant).build();
        const QString name
            = (checkoutVariant ? QStringLiteral("checkout") : QStringLiteral("viewcart")) + project().prefs.filesuffix;
        if (!writeWebFile(QString(), name, page))
            throw std::runtime_error("cart page not written");
    } catch (...) {
        notifier().message(QStringLiteral("Error in CreateShoppingCartPage"));
    }
}

bool checkCartPageSettings()
{
    bool ok = ShippingRules::checkShippingSettings();
    const auto check = [&ok](bool on, const QString& value, const QString& what) {
        if (!on || fw::trim(value).isEmpty() || CartScript::isDecimalNumber(value))
            return;
        ok = false;
        notifier().message(QStringLiteral("%1 \"%2\" is not a number. Please enter it as digits with at most one "
                                          "\".\", for example 4.50.")
                               .arg(what, value));
    };
    check(project().prefs.SalesBox, project().prefs.SalesValue, QStringLiteral("The sales tax rate"));
    check(project().shoppingcart.MinOrder, project().shoppingcart.MinOrderLimit, QStringLiteral("The minimum order"));
    if (!checkDiscountSettings())
        ok = false;
    return ok;
}

} // namespace ShoppingcartBackend
