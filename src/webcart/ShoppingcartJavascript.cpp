#include "webcart/ShoppingcartJavascript.h"

#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/Notifier.h"
#include "sitekit/CartFormNames.h"
#include "sitekit/CartScriptValues.h"
#include "sitekit/ProgramTemplate.h"
#include "sitekit/ShoppingcartFrontEnd.h"

#include <QStringList>

#include <stdexcept>

namespace shoppingcartJavascript {

namespace {

    using CartScript::kCookieLimit;
    // Chunk 0 and the chunks CookieName1 ... CookieName14.
    using CartScript::kMostChunks;
    // The largest quantity of one item that the cart keeps.
    constexpr int kMostQuantity = 9999;

    const QString kCartFull = QStringLiteral("Please checkout now, your cart is full");
    const QString kAdHocCartFull = QStringLiteral("Please checkout now, the cart is full");
    const QString kJavaScriptNeeded
        = QStringLiteral("This site requires JavaScript and cookies to be turned on in your web browser");

    // Lines of generated script, each ended by App.KCr.
    class Lines {
    public:
        Lines& operator<<(const QString& line)
        {
            m_text += line + App.KCr;
            return *this;
        }
        const QString& text() const { return m_text; }

    private:
        QString m_text;
    };

    template <class List> auto listAt(const List& list, qsizetype i)
    {
        if (i < 0 || i >= list.size())
            throw std::out_of_range("cart script list");
        return list.at(i);
    }

    QString kcr(int times)
    {
        return App.KCr.repeated(times);
    }

    bool dollarSign()
    {
        return prefs.dollars == QLatin1String("$");
    }

    bool cookieCart()
    {
        return !prefs.BevelPayPal && !shoppingcart.bevelGoogle;
    }

    int itemFieldCount()
    {
        return prefs.Comments ? 6 : 5;
    }

    QString defaultShipping()
    {
        return CartScript::number(prefs.DefaultShippingCost);
    }

    QString scriptElementStart()
    {
        return QStringLiteral("<script language=\"JavaScript\"  type=\"text/javascript\">") + App.KCr;
    }

    // The statements that turn CookieAll (the record from getallCookie) into the header values and the item arrays.
    // Only complete items are read, and entries without an item number (left by older scripts) are skipped. With
    // strict, so are items that the cart and checkout pages could not show safely or add up: an item number with a
    // quote, "<", ">", "&" or backslash, a price or shipping cost that is no plain number, a quantity that is no
    // whole number from 0 to 99999.
    void readRecord(Lines& js, bool strict = false)
    {
        const QString f = QString::number(itemFieldCount());
        js << QStringLiteral("var EachCookie = CookieAll.split(\"^~^\");") << QStringLiteral("var j = Xname.length;")
           << QStringLiteral("ShipTotal = EachCookie[0]   || ") + defaultShipping() + QStringLiteral(" ; ")
           << QStringLiteral("ShipTotal = ShipTotal * 1;")
           << QStringLiteral("if (isNaN(ShipTotal)) { ShipTotal = ") + defaultShipping() + QStringLiteral("; }")
           << QStringLiteral("X1 = EachCookie[1]   || ") + CartScript::quoted(shoppingcart.SalesExemptDefaultValue)
                + QStringLiteral(" ; ")
           << QStringLiteral("X2 = EachCookie[2]   || 0 ; ") << QStringLiteral("X2 = X2 * 1;")
           << QStringLiteral("X3 = EachCookie[3]   || 0 ; ") << QStringLiteral("X4 = EachCookie[4]   || 0 ; ")
           << QStringLiteral("for (var i =5; i + %1 <= EachCookie.length; i=i+%1){").arg(f)
           << QStringLiteral("if (EachCookie[i] == \"\" || EachCookie[i] == \"0\") { continue; }");
        if (strict)
            js << QStringLiteral("if (/[\"'<>&\\\\]/.test(EachCookie[i]) || !/^\\d{0,9}(\\.\\d{1,6})?$/.test(EachCookie[i+2]) "
                                 "|| !/^\\d{0,9}(\\.\\d{1,6})?$/.test(EachCookie[i+3]) || "
                                 "!/^\\d{1,5}$/.test(EachCookie[i+4])) { continue; }");
        js
           << QStringLiteral("Xname[j]  = EachCookie[i];") << QStringLiteral("sdesc[j]   = EachCookie[i+1] || 0; ")
           << QStringLiteral("cost[j]  = EachCookie[i+2] || 0; ") << QStringLiteral("ship[j]  = EachCookie[i+3] || 0; ")
           << QStringLiteral("quant[j]  = cartQuantity(EachCookie[i+4]); ");
        if (prefs.Comments)
            js << QStringLiteral("comments[j] = EachCookie[i+5] || \"\";");
        js << QStringLiteral(" j++;}");
    }

    // The statements that store the page's cart: the record is built from the header values and the item arrays and
    // cut between items into chunks whose cookie text stays within kCookieLimit; chunk 0 ends with "!" and the number
    // of numbered chunks written with it, and every numbered chunk beyond them is erased. When the cart does not fit
    // (15 chunks, one on a browser that keeps a single cookie, or one item larger than a chunk) the shopper gets
    // `fullMessage` and nothing is written, so the stored cart stays whole. Leaves cartFull for the caller.
    void storeCart(Lines& js, const QString& fullMessage)
    {
        const QString fee = shoppingcart.ProcessFee ? QStringLiteral("    value += escape(")
                + CartScript::number(shoppingcart.ProcessFeeAmt) + QStringLiteral(");  ")
                                                    : QStringLiteral("    value += escape(X2)    || 0;  ");
        QString item = QStringLiteral("escape(Xname[i]) + \"^~^\" + escape(sdesc[i]) + \"^~^\" + escape(cost[i]) + "
                                      "\"^~^\" + escape(ship[i]) + \"^~^\" + escape(quant[i]) + \"^~^\"");
        if (prefs.Comments)
            item += QStringLiteral(" + escape(comments[i]) + \"^~^\"");
        const QString path = CartScript::quoted(CartScript::cookiePath());
        js << QStringLiteral("    var value =\"\";  ")
           << QStringLiteral("    value = escape(ShipTotal)  || ") + defaultShipping() + QStringLiteral(";  ")
           << QStringLiteral("    value += \"^~^\";")
           << QStringLiteral("    value += escape(X1)    || ")
                + CartScript::quoted(shoppingcart.SalesExemptDefaultValue) + QStringLiteral(";  ")
           << QStringLiteral("    value += \"^~^\";") << fee << QStringLiteral("    value += \"^~^\";")
           << QStringLiteral("    value += escape(X3) || 0;  ") << QStringLiteral("    value += \"^~^\";")
           << QStringLiteral("    value += escape(X4)  || 0;  ") << QStringLiteral("    value += \"^~^\";")
           << QStringLiteral("    var cartName = ") + CartScript::quoted(CartScript::cookieName()) + QLatin1Char(';')
           << QStringLiteral("    var cartEnd = \"; expires=\" + expiry.toUTCString() + \";path=\" + ") + path
                + QStringLiteral(" + \";\";")
           << QStringLiteral("    var cartMost = (navigator.appName.indexOf(\"Microsoft\") != -1) ? 1 : %1;")
                  .arg(kMostChunks)
           << QStringLiteral("    var cartChunks = new Array();") << QStringLiteral("    var cartFull = false;")
           << QStringLiteral("    for (var i = 0; i < Xname.length && !cartFull; i++) {")
           << QStringLiteral("      var cartItem = ") + item + QLatin1Char(';')
           << QStringLiteral("      if ((cartName + (cartChunks.length || \"\") + \"=\" + value + cartItem + \"!%1\" + "
                             "cartEnd).length > %2) {")
                  .arg(kMostChunks - 1)
                  .arg(kCookieLimit)
           << QStringLiteral("        cartChunks[cartChunks.length] = value;")
           << QStringLiteral("        value = \"\";")
           << QStringLiteral("        if (cartChunks.length >= cartMost || (cartName + cartChunks.length + \"=\" + "
                             "cartItem + cartEnd).length > %1) {")
                  .arg(kCookieLimit)
           << QStringLiteral("          cartFull = true;") << QStringLiteral("        }") << QStringLiteral("      }")
           << QStringLiteral("      value += cartItem;") << QStringLiteral("    }")
           << QStringLiteral("    if (cartFull) {")
           << QStringLiteral("      alert(") + CartScript::quoted(fullMessage) + QStringLiteral(");")
           << QStringLiteral("    } else {") << QStringLiteral("      cartChunks[cartChunks.length] = value;")
           << QStringLiteral("      for (var k = 0; k < %1; k++) {").arg(kMostChunks)
           << QStringLiteral("        if (k == 0) {")
           << QStringLiteral("          document.cookie = cartName + \"=\" + cartChunks[0] + \"!\" + "
                             "(cartChunks.length - 1) + cartEnd;")
           << QStringLiteral("        } else if (k < cartChunks.length) {")
           << QStringLiteral("          document.cookie = cartName + k + \"=\" + cartChunks[k] + cartEnd;")
           << QStringLiteral("        } else {")
           << QStringLiteral(
                  "          document.cookie = cartName + k + \"=; expires=Thu, 01 Jan 1970 00:00:00 GMT;path=\" + ")
                + path + QStringLiteral(" + \";\";")
           << QStringLiteral("        }") << QStringLiteral("      }") << QStringLiteral("    }");
    }

    // The three texts that tie the page's option rows to their controls: the restore clauses of initValues, the
    // line-total clauses of Calculate and the clause text of setCookie's item search.
    struct RowClauses {
        QString restore;
        QString lineTotal;
        QString clause;
    };

    // The clauses of the rows of products [firstProduct, lastProduct]; rows and items are counted from the build
    // state as it stands when the products' rows are written.
    RowClauses rowClauses(int firstProduct, int lastProduct, bool productPage)
    {
        const bool pulldown = shoppingcart.SingleOptionPulldown;
        RowClauses out;
        int start = ShoppingcartFrontEnd.TempStartNumber;
        int optionNum = ShoppingcartFrontEnd.CurrentOptionNum;
        int entry = 0;
        for (int p = 0; p < firstProduct; ++p)
            entry += listAt(prefs.tempcount, p);
        for (int p = firstProduct; p <= lastProduct; ++p) {
            const int rows = listAt(prefs.tempcount, p);
            for (int k = 0; k < rows; ++k) {
                const QString t = QString::number(CartForm::itemNumber(start, k));
                const QString key = CartForm::rowKey(optionNum, pulldown ? 0 : k);
                const QString q = CartForm::SetSCQuantity(key);
                const QString cost = CartScript::number(listAt(prefs.Tempcosts, entry));
                const QString match = QStringLiteral("if (Xname[i] == '") + t + QStringLiteral("')  {");
                if (!pulldown) {
                    const bool shortForm = !productPage && prefs.PopupMenu1 >= 0 && prefs.PopupMenu1 <= 3;
                    out.restore += match + QStringLiteral("Xname[i] ='") + t + QStringLiteral("';");
                    if (prefs.Comments)
                        out.restore += (productPage ? QStringLiteral("document.form.") : QStringLiteral("f."))
                            + CartForm::commentsName(key) + QStringLiteral(".value = comments[i];");
                    out.restore += CartForm::restoreQuantityStatement(
                                       shortForm ? QStringLiteral("f") : QStringLiteral("document.form"), key)
                        + App.KCr;
                }
                if (!(pulldown && productPage)) {
                    out.lineTotal += match + QStringLiteral("f.") + CartForm::lineTotalName(key)
                        + (dollarSign() ? QStringLiteral(".value = \"$\" + round(") : QStringLiteral(".value = round("))
                        + QStringLiteral("cartQuantity(") + q + QStringLiteral(")  * cost[i]);continue;}") + App.KCr;
                }
                out.clause += QStringLiteral("        if (PageName==") + t + QStringLiteral("){ Xname[i] = '") + t
                    + QStringLiteral("';");
                if (pulldown) {
                    out.clause += QStringLiteral(" quant[i]=PageQuant ;");
                } else {
                    out.clause += QStringLiteral(" quant[i] = cartQuantity(") + q + QStringLiteral(");");
                    if (prefs.Comments)
                        out.clause += productPage ? QStringLiteral(" comments[i] = document.form.")
                                + CartForm::commentsName(key) + QStringLiteral(".value;")
                                                  : QStringLiteral(" comments[i] = PageComments;");
                    out.clause += QStringLiteral(" f.") + CartForm::quantityName(key) + QStringLiteral(".focus(); f.")
                        + CartForm::lineTotalName(key) + QStringLiteral(".focus();");
                }
                out.clause += QStringLiteral(" found=1;break;}") + App.KCr + QStringLiteral("else ");
                ++entry;
            }
            start += rows;
            ++optionNum;
        }
        return out;
    }

    // initValues(): takes the cart from the cookies when the page loads, zeroes the line totals, restores the rows'
    // quantities and comments and recomputes the totals.
    QString initValuesText(const QString& restoreClauses)
    {
        Lines js;
        js << QStringLiteral("function initValues() {") << QStringLiteral("var f = document.form;")
           << QStringLiteral("CookieAll = getallCookie();") << QStringLiteral("if (CookieAll == null) { ")
           << QStringLiteral("} else {");
        readRecord(js);
        js << QStringLiteral("}") << QString() << QStringLiteral("var s =\"\";") << QStringLiteral("if (f) {")
           << QStringLiteral("for (var i = 0; i < f.elements.length; i++){")
           << QStringLiteral("if (f.elements[i].type == \"text\") {") << QStringLiteral("s= f.elements[i].name;")
           << QStringLiteral("if (s.indexOf(\"%1\") > -1) {f.elements[i].value = \"%2\"}}}")
                  .arg(QLatin1String(CartForm::kLineTotal),
                      dollarSign() ? QStringLiteral("$0.00") : QStringLiteral("0.00"))
           << QStringLiteral("for (var i = 0; i < Xname.length; i++){");
        return js.text() + restoreClauses
            + (Lines() << QStringLiteral("}") << QStringLiteral("}") << QStringLiteral("Calculate();")
                       << QStringLiteral("}"))
                  .text()
            + kcr(3);
    }

    template <class Build> QString guarded(const char* failure, Build build)
    {
        try {
            return build();
        } catch (...) {
            notifier().message(QString::fromLatin1(failure));
            return QString();
        }
    }

} // namespace

QString JSReadRecord()
{
    return guarded("Error in JSReadRecord", [] {
        Lines js;
        readRecord(js, true);
        return js.text();
    });
}

QString JSInitVariables()
{
    return guarded("Error in JSInitVariables", [] {
        Lines js;
        js << QStringLiteral("var ") + CartScript::cookieName() + QStringLiteral(" = document.cookie; ")
           << QStringLiteral("var ShipTotal=") + defaultShipping() + QStringLiteral("; ")
           << QStringLiteral("var Total=0; ") << QStringLiteral("var SaleTotal=0; ")
           << QStringLiteral("    var X1 =") + CartScript::quoted(shoppingcart.SalesExemptDefaultValue)
                + QStringLiteral(";  ")
           << (shoppingcart.ProcessFee ? QStringLiteral("var X2 = ") + CartScript::number(shoppingcart.ProcessFeeAmt)
                          + QStringLiteral(";  ")
                                       : QStringLiteral("var X2 =0;"))
           << QStringLiteral("var X3 =0;") << QStringLiteral("var X4 =0;") << QStringLiteral("var today = new Date(); ")
           << QStringLiteral("var expiry = new Date(today.getTime() + 7 * 24 * 60 * 60 * 1000); ")
           << QStringLiteral("var Xname = new Array(); ") << QStringLiteral("var sdesc = new Array(); ")
           << QStringLiteral("var cost = new Array(); ") << QStringLiteral("var ship = new Array(); ")
           << QStringLiteral("var quant = new Array(); ") << QStringLiteral("var comments = new Array(); ")
           << QStringLiteral("var f = document.form; ") << QStringLiteral("var value; ")
           << QStringLiteral("var found = 0; var  whattowritepp = \"\";") << QStringLiteral("var CookieAll;")
           << QStringLiteral("var TotalQuant=0;") << QStringLiteral("var TotalProducts=0;")
           << QStringLiteral("var SubTotals;") << QStringLiteral("var DiscountAmt= 0;")
           // A quantity from a cookie or a box is anybody's text: only a whole number from 0 up counts, and no
           // more than a shop could sell at once.
           << QStringLiteral("function cartQuantity(v) { var n = Number(v); "
                             "if (!isFinite(n) || n < 0 || n != Math.floor(n)) { return 0; } "
                             "return n > %1 ? %1 : n; }")
                  .arg(kMostQuantity);
        return js.text();
    });
}

QString JSRound()
{
    return guarded("Error in JSRound", [] {
        // Amounts are worked in whole cents: the product is read back at 12 significant digits first, so binary
        // fractions such as 1.005 * 100 = 100.49999999999999 round as the written amount does.
        return QStringLiteral("function round(number) { ")
            + QStringLiteral("var c = Math.round(parseFloat((number * 100).toPrecision(12))); number = c / 100; ")
            + App.KCr
            + QStringLiteral("return (c % 100 == 0) ? number + '.00' : ((c % 10 == 0) ? number + '0' : number); } ")
            + kcr(2);
    });
}

QString JSOpenIn()
{
    return guarded("error in JSOpenIn", [] {
        return QStringLiteral("function OpenIn(NewLocation) {document.location = NewLocation;return false;} ")
            + App.KCr;
    });
}

QString JSsameasbill()
{
    return guarded("Error in JSsameasbill", [] {
        static const char* const kFields[] = { "Name", "Street", "City", "State", "Zip", "Country", "Phone", "Fax" };
        QString text = QStringLiteral("function SAB() { f = document.form77;");
        // A field is on the page only when its section is on too.
        const bool sections = prefs.BI[0] && prefs.SI[0];
        for (int i = 1; i <= 8; ++i) {
            if (sections && prefs.BI[size_t(i)] && prefs.SI[size_t(i)])
                text += QStringLiteral(" f.%1.value = f.B%1.value;").arg(QLatin1String(kFields[i - 1]));
        }
        return text + QStringLiteral("return true;}");
    });
}

QString JSCalculate(const QString& lineTotalClauses, bool countAllowed)
{
    return guarded("Error in JSCalculate", [&] {
        const bool count = countAllowed && *cartLinkedSettings().ShowNumberOfItemsInCart;
        const QString cents = QStringLiteral("Math.round(parseFloat((%1 * 100).toPrecision(12)))");
        Lines js;
        js << QStringLiteral("function Calculate()   { ") << QStringLiteral("   var totalCents = 0;");
        // With one shipping cost per item the shipping total is worked out here; otherwise it is the cart page's
        // choice, restored from the cookie, and stays as it is.
        if (prefs.indship)
            js << QStringLiteral("   var shipCents = ") + cents.arg(defaultShipping()) + QLatin1Char(';');
        js << QStringLiteral("  var f = document.form;") << QStringLiteral("  var j = 0; ")
           << QStringLiteral("  for (var i = 0; i < Xname.length; i++){");
        QString text = js.text();
        if (count)
            text += QStringLiteral("  j += quant[i]*1;");
        text += lineTotalClauses + QStringLiteral("  }")
            + QStringLiteral("     for (var i = 0; i < Xname.length; i++){ ") + App.KCr
            + QStringLiteral("             if(cost[i] > 0 && quant[i] > 0) {totalCents += Math.round(quant[i] * %1);}")
                  .arg(cents.arg(QStringLiteral("cost[i]")));
        if (prefs.indship)
            text += QStringLiteral(
                "             if(ship[i] > 0 && quant[i] > 0) {shipCents +=  Math.round(quant[i] * %1);}")
                        .arg(cents.arg(QStringLiteral("ship[i]")));
        text += QStringLiteral("}") + App.KCr + QStringLiteral("   Total = totalCents / 100;") + App.KCr;
        if (prefs.indship)
            text += QStringLiteral("   ShipTotal = shipCents / 100;") + App.KCr;
        text += (dollarSign() ? QStringLiteral("         if (f && f.total) { f.total.value = \"$\" + round(Total); }")
                              : QStringLiteral("         if (f && f.total) { f.total.value =  round(Total); }"))
            + App.KCr;
        if (count)
            text += QStringLiteral("      if (f && f.totalincart) { f.totalincart.value = j; } ");
        text += QStringLiteral("return false; ") + App.KCr + QStringLiteral("} ") + kcr(2);
        return text;
    });
}

QString JSSetCookie(const QString& clauseText, bool productPage)
{
    return guarded("Error in JSSetCookie", [&] {
        Lines js;
        js << (prefs.Comments
                ? QStringLiteral("function setCookie(PageName,PageDesc,PageQuant,PageCost,PageShip,PageComments) {  ")
                : QStringLiteral("function setCookie(PageName,PageDesc,PageQuant,PageCost,PageShip) {  "))
           << QStringLiteral("var f = document.form;") << QStringLiteral("PageQuant = cartQuantity(PageQuant);");
        if (shoppingcart.SingleOptionPulldown && productPage) {
            js << QStringLiteral("if (f && f.%1) { f.%1.value = ").arg(QLatin1String(CartForm::kPulldownLineTotal))
                    + (dollarSign() ? QStringLiteral("\"$\" +round(PageQuant * PageCost); }")
                                    : QStringLiteral("round(PageQuant * PageCost); }"));
        }
        js << QStringLiteral("  found = 0;") << QStringLiteral("     for (var i = 0; i < Xname.length; i++){");
        // An item already in the cart takes the page's price, which the row and the total then both show.
        QString text = js.text() + QStringLiteral("       if (PageName == Xname[i]) { cost[i] = PageCost;") + App.KCr
            + clauseText
            + QStringLiteral("{ found=1;break;") + App.KCr + QStringLiteral("  }}}") + App.KCr;
        QString append
            = QStringLiteral("  if (found == 0){      Xname[Xname.length] = PageName;     sdesc[sdesc.length] "
                             "= PageDesc;     quant[quant.length] = PageQuant;     cost[cost.length] = "
                             "PageCost;       ship[ship.length] = PageShip;");
        if (prefs.Comments)
            append += QStringLiteral("     comments[comments.length] = PageComments;");
        Lines rest;
        rest << append << QStringLiteral("  }") << QStringLiteral("  Calculate();");
        storeCart(rest, kCartFull);
        // An item that did not fit leaves the page as it was stored.
        QString undo
            = QStringLiteral("    if (cartFull && found == 0) { Xname.length--; sdesc.length--; quant.length--; "
                             "cost.length--; ship.length--;");
        if (prefs.Comments)
            undo += QStringLiteral(" comments.length--;");
        rest << undo + QStringLiteral(" Calculate(); }") << QStringLiteral("}");
        return text + rest.text() + kcr(2);
    });
}

QString JSWriteCookie()
{
    return guarded("Error in JSWriteCookie", [] {
        Lines js;
        js << QStringLiteral("   function WriteCookie(){ ");
        storeCart(js, kCartFull);
        js << QStringLiteral("   }");
        return js.text() + kcr(2);
    });
}

QString JSGetAllCookie()
{
    return guarded("Error in JSGetAllCookie", [] {
        Lines js;
        js << QStringLiteral("function getallCookie() { ")
           << QStringLiteral("  var cartName = ") + CartScript::quoted(CartScript::cookieName()) + QLatin1Char(';')
           << QStringLiteral("  var jar = new Object();")
           << QStringLiteral("  var each_cookie = document.cookie.split(\";\");")
           << QStringLiteral("  for (var i = 0; i < each_cookie.length; i++) {")
           << QStringLiteral("    var pair = each_cookie[i].replace(/^\\s+/, \"\");")
           << QStringLiteral("    var index = pair.indexOf(\"=\");")
           << QStringLiteral("    if (index > 0 && jar[\"=\" + pair.substring(0, index)] == null) {")
           << QStringLiteral("      jar[\"=\" + pair.substring(0, index)] = pair.substring(index + 1);")
           << QStringLiteral("    }") << QStringLiteral("  }") << QStringLiteral("  var first = jar[\"=\" + cartName];")
           << QStringLiteral("  if (first == null || first == \"\") {") << QStringLiteral("    return \"\";")
           << QStringLiteral("  }")
           // chunk 0 names how many numbered chunks belong to it; without the mark it stands alone
           << QStringLiteral("  var count = 0;") << QStringLiteral("  var mark = first.lastIndexOf(\"!\");")
           << QStringLiteral("  if (mark != -1) {")
           << QStringLiteral("    count = parseInt(first.substring(mark + 1), 10) || 0;")
           << QStringLiteral("    first = first.substring(0, mark);") << QStringLiteral("  }")
           << QStringLiteral("  var value = first;")
           << QStringLiteral("  for (var k = 1; k <= count && k < %1; k++) {").arg(kMostChunks)
           << QStringLiteral("    var part = jar[\"=\" + cartName + k];")
           << QStringLiteral("    if (part == null || part == \"\") {") << QStringLiteral("      break;")
           << QStringLiteral("    }") << QStringLiteral("    value += part;")
           << QStringLiteral("  }")
           // Each field is escaped on its own and the separators stand as they are, so the record is cut before
           // its fields are decoded: a separator that the shopper typed into a comment stays inside its field.
           // A record without a plain separator was stored encoded as a whole and is decoded first.
           << QStringLiteral("  var whole = value.indexOf(\"^~^\") == -1;")
           << QStringLiteral("  if (whole) {") << QStringLiteral("    value = unescape(value);")
           << QStringLiteral("  }") << QStringLiteral("  var fields = value.split(\"^~^\");")
           << QStringLiteral("  for (var n = 0; n < fields.length; n++) {")
           << QStringLiteral("    var field = whole ? fields[n] : unescape(fields[n]);")
           // The descriptions were percent-encoded (UTF-8) by the pages before they were stored; every other field
           // (a comment above all) is decoded once only, so text that looks encoded stays as the shopper typed it.
           << QStringLiteral("    if (n >= 5 && (n - 5) % ") + QString::number(itemFieldCount()) + QStringLiteral(" == 1) {")
           << QStringLiteral("      field = field.replace(/(%u[0-9A-Fa-f]{4}|%[0-9A-Fa-f]{2})+/g, function (run) {")
           << QStringLiteral("        try {") << QStringLiteral("          return decodeURIComponent(run);")
           << QStringLiteral("        } catch (e) {") << QStringLiteral("          return unescape(run);")
           << QStringLiteral("        }") << QStringLiteral("      });") << QStringLiteral("    }")
           // the callers cut the result at the separator, so a field cannot hold one whole
           << QStringLiteral("    while (field.indexOf(\"^~^\") != -1) {")
           << QStringLiteral("      field = field.replace(\"^~^\", \"^~ ^\");") << QStringLiteral("    }")
           << QStringLiteral("    fields[n] = field;") << QStringLiteral("  }")
           << QStringLiteral("  return fields.join(\"^~^\");") << QStringLiteral("} ");
        return js.text();
    });
}

QString CreateJSCookieMain()
{
    return guarded("Error in CreateJSCookieMain", [] {
        if (!cookieCart())
            return JSOpenIn() + kcr(2);
        const RowClauses rows = rowClauses(0, int(prefs.contents.size()) - 1, false);
        return JSInitVariables() + kcr(2) + JSGetAllCookie() + kcr(2) + initValuesText(rows.restore)
            + JSCalculate(rows.lineTotal, false) + kcr(2) + JSSetCookie(rows.clause, false) + kcr(2) + JSRound()
            + kcr(2) + JSOpenIn() + kcr(2);
    });
}

QString CreateJSCookieInd(int p)
{
    if (prefs.contents.isEmpty() || p < 0 || p >= prefs.tempcount.size())
        return QString();
    return guarded("Error in CreateJSCookieInd", [p] {
        const QString start = scriptElementStart() + QStringLiteral("<!-- ") + App.KCr;
        const QString end = QStringLiteral("//-->") + App.KCr + QStringLiteral("</script>") + App.KCr;
        if (!cookieCart())
            return start + JSOpenIn() + kcr(2) + JSRound() + end;
        const RowClauses rows = rowClauses(p, p, true);
        return start + JSInitVariables() + kcr(2) + JSGetAllCookie() + kcr(2) + initValuesText(rows.restore)
            + JSCalculate(rows.lineTotal, true) + JSSetCookie(rows.clause, true) + JSOpenIn() + kcr(2) + JSRound()
            + end;
    });
}

QString JSSetCookieandRedirect(const QString& text, bool flag)
{
    Q_UNUSED(text)
    return guarded("Error in JSSetCookie", [flag] {
        Lines js;
        js << QStringLiteral("function setCookie(PageName,PageDesc,PageQuant,PageCost,PageShip%1) {  ")
                  .arg(prefs.Comments ? QStringLiteral(",PageComments") : QString())
           << QStringLiteral("var f = document.form;") << QStringLiteral("PageQuant = cartQuantity(PageQuant);");
        if (flag && shoppingcart.SingleOptionPulldown) {
            // The stand-alone page need not carry the product page's form.
            js << QStringLiteral("if (f && f.%1) { f.%1.value =").arg(QLatin1String(CartForm::kPulldownLineTotal))
                    + (dollarSign() ? QStringLiteral(" \"$\" +round(PageQuant * PageCost); }")
                                    : QStringLiteral("round(PageQuant * PageCost); }"));
        }
        if (prefs.Comments)
            js << QStringLiteral("if (PageComments === undefined) { PageComments = \"\"; }");
        // The shopper's cart comes first: the new item is added to it, not put in its place.
        js << QStringLiteral("if (Xname.length == 0) {") << QStringLiteral("CookieAll = getallCookie();");
        readRecord(js);
        js << QStringLiteral("}");
        QString append = QStringLiteral("     Xname[Xname.length] = PageName;     sdesc[sdesc.length] = PageDesc;     "
                                        "quant[quant.length] = PageQuant;     cost[cost.length] = PageCost;       "
                                        "ship[ship.length] = PageShip;");
        if (prefs.Comments)
            append += QStringLiteral("     comments[comments.length] = PageComments;");
        js << append;
        storeCart(js, kAdHocCartFull);
        QString text = js.text() + QStringLiteral("    window.location = ")
            + CartScript::quoted(QStringLiteral("viewcart") + prefs.filesuffix) + QStringLiteral(";\n")
            + QStringLiteral("   }") + kcr(3);
        return scriptElementStart() + QStringLiteral("<!-- Hide from older browsers") + App.KCr + JSInitVariables()
            + JSGetAllCookie() + App.KCr + JSRound() + text + QStringLiteral("//-->") + App.KCr
            + QStringLiteral("</script>") + App.KCr + QStringLiteral("<noscript>") + App.KCr + kJavaScriptNeeded
            + QStringLiteral("</noscript>") + App.KCr;
    });
}

QString JS_coupon()
{
    return ProgramTemplate::text(QStringLiteral("webcart/coupon-check.js"));
}

QString JScreateRequestObject(bool callSearch)
{
    return ProgramTemplate::fill(QStringLiteral("webcart/request-object.js"),
        { ProgramTemplate::code("KEYWORDS_CALL", callSearch ? QStringLiteral("search(keyValue);") : QString()) });
}

} // namespace shoppingcartJavascript
