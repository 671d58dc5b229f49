#include "sitekit/CartScriptValues.h"

#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "sitekit/Escape.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteRun.h"

#include <QRegularExpression>
#include <QSet>

namespace CartScript {

namespace {

    const QSet<QString>& forbiddenNames()
    {
        // Reserved words, and the globals and functions of the cart scripts that a page variable of the same name
        // would replace.
        static const QSet<QString> names = {
            QStringLiteral("break"),
            QStringLiteral("case"),
            QStringLiteral("catch"),
            QStringLiteral("class"),
            QStringLiteral("const"),
            QStringLiteral("continue"),
            QStringLiteral("debugger"),
            QStringLiteral("default"),
            QStringLiteral("delete"),
            QStringLiteral("do"),
            QStringLiteral("else"),
            QStringLiteral("enum"),
            QStringLiteral("export"),
            QStringLiteral("extends"),
            QStringLiteral("false"),
            QStringLiteral("finally"),
            QStringLiteral("for"),
            QStringLiteral("function"),
            QStringLiteral("if"),
            QStringLiteral("implements"),
            QStringLiteral("import"),
            QStringLiteral("in"),
            QStringLiteral("instanceof"),
            QStringLiteral("interface"),
            QStringLiteral("let"),
            QStringLiteral("new"),
            QStringLiteral("null"),
            QStringLiteral("package"),
            QStringLiteral("private"),
            QStringLiteral("protected"),
            QStringLiteral("public"),
            QStringLiteral("return"),
            QStringLiteral("static"),
            QStringLiteral("super"),
            QStringLiteral("switch"),
            QStringLiteral("this"),
            QStringLiteral("throw"),
            QStringLiteral("true"),
            QStringLiteral("try"),
            QStringLiteral("typeof"),
            QStringLiteral("var"),
            QStringLiteral("void"),
            QStringLiteral("while"),
            QStringLiteral("with"),
            QStringLiteral("yield"),
            QStringLiteral("await"),
            QStringLiteral("arguments"),
            QStringLiteral("eval"),
            QStringLiteral("undefined"),
            QStringLiteral("NaN"),
            QStringLiteral("Infinity"),
            QStringLiteral("document"),
            QStringLiteral("window"),
            QStringLiteral("navigator"),
            QStringLiteral("location"),
            QStringLiteral("name"),
            QStringLiteral("status"),
            QStringLiteral("top"),
            QStringLiteral("parent"),
            QStringLiteral("self"),
            QStringLiteral("Math"),
            QStringLiteral("Date"),
            QStringLiteral("Array"),
            QStringLiteral("Object"),
            QStringLiteral("String"),
            QStringLiteral("Number"),
            QStringLiteral("escape"),
            QStringLiteral("unescape"),
            QStringLiteral("alert"),
            QStringLiteral("ShipTotal"),
            QStringLiteral("Total"),
            QStringLiteral("SaleTotal"),
            QStringLiteral("X1"),
            QStringLiteral("X2"),
            QStringLiteral("X3"),
            QStringLiteral("X4"),
            QStringLiteral("today"),
            QStringLiteral("expiry"),
            QStringLiteral("Xname"),
            QStringLiteral("sdesc"),
            QStringLiteral("cost"),
            QStringLiteral("ship"),
            QStringLiteral("quant"),
            QStringLiteral("comments"),
            QStringLiteral("f"),
            QStringLiteral("value"),
            QStringLiteral("found"),
            QStringLiteral("whattowritepp"),
            QStringLiteral("whattowritepp1"),
            QStringLiteral("urls"),
            QStringLiteral("CookieAll"),
            QStringLiteral("TotalQuant"),
            QStringLiteral("TotalProducts"),
            QStringLiteral("SubTotals"),
            QStringLiteral("DiscountAmt"),
            QStringLiteral("UsingPayPal"),
            QStringLiteral("round"),
            QStringLiteral("OpenIn"),
            QStringLiteral("SAB"),
            QStringLiteral("Calculate"),
            QStringLiteral("setCookie"),
            QStringLiteral("WriteCookie"),
            QStringLiteral("getallCookie"),
            QStringLiteral("initValues"),
            QStringLiteral("showIt"),
            QStringLiteral("checkIt"),
            QStringLiteral("exfer"),
        };
        return names;
    }

    bool isAsciiDigit(QChar c)
    {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    }

    // The place after the ASCII digits of text from `from` on.
    qsizetype afterDigits(const QString& text, qsizetype from)
    {
        while (from < text.size() && isAsciiDigit(text.at(from)))
            ++from;
        return from;
    }

    // A number as a script literal writes it: an optional "-", 0 or digits without a leading zero, and an optional
    // "." with one digit or more.
    bool isPlainDecimal(const QString& trimmed)
    {
        qsizetype i = 0;
        const qsizetype n = trimmed.size();
        if (i < n && trimmed.at(i) == QLatin1Char('-'))
            ++i;
        if (i == n || !isAsciiDigit(trimmed.at(i)))
            return false;
        i = trimmed.at(i) == QLatin1Char('0') ? i + 1 : afterDigits(trimmed, i);
        if (i < n && trimmed.at(i) == QLatin1Char('.')) {
            const qsizetype fraction = i + 1;
            i = afterDigits(trimmed, fraction);
            if (i == fraction)
                return false;
        }
        return i == n;
    }

    void report(bool& ok, const QString& text)
    {
        ok = false;
        notifier().message(text);
    }

    QString q(const QString& text)
    {
        return QLatin1Char('"') + text + QLatin1Char('"');
    }

    // Whether a price text is an amount as people write one: a digit first, or a decimal mark or sign before a
    // digit, after blanks and any currency sign ("0,50", "$5", "Fr. 5", "-3"), as opposed to words ("Call us").
    bool readsAsAmount(const QString& text, const QString& currencySign)
    {
        QString rest = fw::trim(text);
        const QString sign = fw::trim(currencySign);
        if (!sign.isEmpty() && rest.startsWith(sign, Qt::CaseInsensitive))
            rest = rest.mid(sign.size());
        qsizetype i = 0;
        while (i < rest.size() && (rest.at(i).isSpace() || rest.at(i).category() == QChar::Symbol_Currency))
            ++i;
        if (i < rest.size() && QStringLiteral(".,+-").contains(rest.at(i)))
            ++i;
        return i < rest.size() && rest.at(i).isDigit();
    }

    // Whether a price or shipping text that is not empty fails to be a number.
    bool isBadAmount(const QString& text)
    {
        return !fw::trim(text).isEmpty() && !isDecimalNumber(text);
    }

    void reportBadAmount(bool& ok, const QString& text, const QString& what)
    {
        report(ok,
            QStringLiteral("%1 %2 is not a number. Please enter it as digits with at most one \".\", "
                           "for example 4.50.")
                .arg(what, q(text)));
    }

    void checkAmount(bool& ok, const QString& text, const QString& what)
    {
        if (isBadAmount(text))
            reportBadAmount(ok, text, what);
    }

} // namespace

bool isCookieNameUsable(const QString& name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$]*$"));
    return identifier.match(name).hasMatch() && !forbiddenNames().contains(name);
}

bool isCookiePathUsable(const QString& path)
{
    if (!path.startsWith(QLatin1Char('/')))
        return false;
    for (const QChar c : path) {
        const char16_t u = c.unicode();
        if (u <= 0x20 || u == 0x7F || u > 0x7E || u == ';' || u == ',' || u == '"' || u == '\'' || u == '\\')
            return false;
    }
    return true;
}

bool isDecimalNumber(const QString& text)
{
    // An optional sign, then digits with an optional "." and more digits, or a "." and one digit or more.
    const QString trimmed = fw::trim(text);
    const qsizetype n = trimmed.size();
    qsizetype i = 0;
    if (i < n && (trimmed.at(i) == QLatin1Char('+') || trimmed.at(i) == QLatin1Char('-')))
        ++i;
    const qsizetype whole = i;
    i = afterDigits(trimmed, i);
    const bool wholeDigits = i > whole;
    bool fractionDigits = false;
    if (i < n && trimmed.at(i) == QLatin1Char('.')) {
        const qsizetype fraction = i + 1;
        i = afterDigits(trimmed, fraction);
        fractionDigits = i > fraction;
    }
    return i == n && (wholeDigits || fractionDigits);
}

QString cookieName(const SiteRun& run)
{
    return isCookieNameUsable(run.project().shoppingcart.CookieName) ? run.project().shoppingcart.CookieName
                                                                     : QString::fromLatin1(kDefaultCookieName);
}

QString cookiePath(const SiteRun& run)
{
    return isCookiePathUsable(run.project().shoppingcart.CookiePath) ? run.project().shoppingcart.CookiePath
                                                                     : QStringLiteral("/");
}

QString number(const QString& text)
{
    const QString trimmed = fw::trim(text);
    if (isPlainDecimal(trimmed))
        return trimmed;
    // Leading zeros or a lone "." would read differently (or not at all) as a script literal.
    return fw::str(fw::val(trimmed));
}

QString quotedInAttribute(const QString& text)
{
    // The string escape goes character by character, so a text without a double quote or an ampersand is the
    // escape of the whole text.
    if (!text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('&'))) {
        const QString inner = Escape::jsString(text);
        QString out;
        out.reserve(inner.size() + 2);
        out += QLatin1Char('\'');
        out += inner;
        out += QLatin1Char('\'');
        return out;
    }
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            out += QLatin1String("\\x22");
        else if (c == QLatin1Char('&'))
            out += QLatin1String("\\x26");
        else
            out += Escape::jsString(QString(c));
    }
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

bool checkCartScriptSettings(const SiteRun& run)
{
    bool ok = true;
    if (!isCookieNameUsable(run.project().shoppingcart.CookieName))
        report(ok,
            QStringLiteral("The cookie name %1 cannot be used. Please use letters, digits and \"_\" only, "
                           "beginning with a letter, for example NewKtv2.")
                .arg(q(run.project().shoppingcart.CookieName)));
    if (!isCookiePathUsable(run.project().shoppingcart.CookiePath))
        report(ok,
            QStringLiteral("The cookie path %1 cannot be used. Please enter a path on the web server that "
                           "begins with \"/\" and holds no blanks, quotes, \";\" or \",\", for example /.")
                .arg(q(run.project().shoppingcart.CookiePath)));
    const QString& shippingDefault = run.context().shippingDefault;
    if (!isDecimalNumber(shippingDefault))
        report(ok,
            QStringLiteral("The default shipping cost %1 is not a number. Please check the shipping "
                           "costs.")
                .arg(q(shippingDefault)));
    if (run.project().shoppingcart.ProcessFee && !isDecimalNumber(run.project().shoppingcart.ProcessFeeAmt))
        report(ok,
            QStringLiteral("The processing fee %1 is not a number. Please enter it as digits with at most "
                           "one \".\", for example 2.50.")
                .arg(q(run.project().shoppingcart.ProcessFeeAmt)));
    // A product's own price or shipping text in words ("Call us") is the merchant's way of selling nothing: that
    // option gets no order row. Text that reads as an amount is meant to sell, but "12,50" would be sold at the
    // number it starts with while the page shows the text, and "0,50" or "$5" would silently not be sold at all,
    // so it must be a plain number.
    // The message names the product; it is made only for a value that is reported, as most stores have none.
    const QString& sign = run.context().currencySign;
    const auto checkSold = [&ok, &sign](const QString& text, const char* what, const Product& item) {
        if ((fw::val(text) > 0 || readsAsAmount(text, sign)) && isBadAmount(text))
            reportBadAmount(ok, text, QLatin1String(what) + QStringLiteral("of the product %1").arg(q(item.name)));
    };
    for (const Product& item : run.project().prefs.products) {
        for (const OwnOption& option : item.ownOptions)
            checkSold(option.cost, "The price ", item);
        for (const OwnOption& option : item.ownOptions)
            checkSold(option.shipping, "The shipping cost ", item);
    }
    for (size_t n = 0; n < run.project().shoppingcart.optionTable.size(); ++n) {
        if (fw::trim(run.project().shoppingcart.optionTable[n].name).isEmpty())
            continue;
        const QString option
            = QStringLiteral("of the option %1").arg(q(run.project().shoppingcart.optionTable[n].name));
        checkAmount(ok, run.context().optionCosts[n], QStringLiteral("The price ") + option);
        checkAmount(
            ok, run.project().shoppingcart.optionTable[n].shipping, QStringLiteral("The shipping cost ") + option);
    }
    return ok;
}

} // namespace CartScript
