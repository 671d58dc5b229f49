#include "coupons/AdHocCode.h"

#include "cartbuttons/ButtonsForCart.h"
#include "model/AppModule.h"
#include "model/Prefs.h"
#include "platform/FrameworkText.h"
#include "sitekit/CartFormNames.h"
#include "sitekit/CartScriptValues.h"
#include "sitekit/Escape.h"
#include "sitekit/GoogleCheckout.h"
#include "sitekit/PayPalLinks.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteRun.h"

#include <QRegularExpression>

namespace AdHoc {

namespace {

    QString inScript(const QString& text)
    {
        return CartScript::quotedInAttribute(text);
    }

    // The script expression that reads the cost the shopper typed into the item's form.
    QString typedCost(const QString& number)
    {
        return QStringLiteral("document.forms[") + inScript(formName(number)) + QStringLiteral("].costs.value");
    }

    QString formStart(const QString& number)
    {
        const QString name = Escape::htmlAttribute(formName(number));
        return QStringLiteral("<form name=\"") + name + QStringLiteral("\" id=\"") + name + QStringLiteral("\">");
    }

    QString costBox(const QString& cost)
    {
        return QStringLiteral("<input name=\"costs\" value=\"") + Escape::htmlAttribute(cost) + QStringLiteral("\">");
    }

    // A text for a PayPal address: every blank a "+", everything else percent-encoded, so that it also stands in the
    // link's single-quoted script string and its attribute.
    QString payPalText(const QString& text)
    {
        QStringList words = text.split(QLatin1Char(' '));
        for (QString& word : words)
            word = Escape::urlComponent(word);
        return words.join(QLatin1Char('+'));
    }

    Code normalCode(SiteRun& run, const Item& item, const Sources& sources)
    {
        QString arguments = inScript(item.number) + QLatin1Char(',') + inScript(item.name) + QStringLiteral(", '1',")
            + (item.userCost ? typedCost(item.number) : inScript(item.cost)) + QLatin1Char(',') + inScript(item.ship);
        // With per-item comments the cart's setCookie takes a comment as well: an ad hoc item has none.
        if (run.project().prefs.Comments)
            arguments += QStringLiteral(",''");
        QString body = formStart(item.number);
        if (item.userCost)
            body += costBox(item.cost);
        body += ButtonsForCart.ButtonAddToCartCreate(run, arguments, 0, item.number) + QStringLiteral("</form>");
        return { sources.cartScript ? sources.cartScript() : QString(), body };
    }

    Code payPalCode(const SiteRun& run, const Item& item)
    {
        // The link is made afresh from the PayPal settings, as a build makes it, so it carries the store's currency.
        const PayPalLinks::Parts link = PayPalLinks::current(run.project());
        const QString& cr = App.KCr;
        // PayPal is told the item's one text, the name without its markup, as the store's own items are.
        const QString itemName
            = payPalText(CartForm::cartItemName(item.name)) + QLatin1Char('+') + payPalText(item.number);
        QString body = cr;
        if (item.userCost) {
            body += formStart(item.number) + costBox(item.cost) + link.addFirst + itemName
                + QStringLiteral("&amount='+encodeURIComponent(") + typedCost(item.number) + QStringLiteral(")+'")
                + link.addSecond + QStringLiteral("</form>");
        } else {
            body += link.addFirst + itemName + QStringLiteral("&amount=") + Escape::urlComponent(item.cost)
                + link.addSecond;
        }
        return { std::nullopt, body + cr };
    }

} // namespace

QString formName(const QString& number)
{
    return QStringLiteral("addToCart") + number;
}

Refused refusedField(const Item& item)
{
    static const QRegularExpression plainNumber(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)$"));
    if (fw::trim(item.name).isEmpty())
        return Refused::Name;
    if (fw::trim(item.number).isEmpty())
        return Refused::Number;
    if (!plainNumber.match(item.cost).hasMatch())
        return Refused::Cost;
    // A price of 0 makes a button that puts the item in the cart for nothing; only a cost the shopper types may
    // start at 0.
    if (fw::val(item.cost) == 0 && !(item.kind == Kind::Normal && item.userCost))
        return Refused::FreeCost;
    if (item.kind == Kind::Normal && !plainNumber.match(item.ship).hasMatch())
        return Refused::Ship;
    return Refused::None;
}

QString refusalMessage(Refused field)
{
    const QString number
        = QStringLiteral(": please enter a plain number, digits with at most one \".\", for example 2.50.");
    switch (field) {
    case Refused::Name:
        return QStringLiteral("Please enter a name for the item to add");
    case Refused::Number:
        return QStringLiteral("Please enter a cart number for the item to add (must be unique)");
    case Refused::Cost:
        return QStringLiteral("Item Cost") + number;
    case Refused::Ship:
        return QStringLiteral("Item Shipping") + number;
    case Refused::FreeCost:
        return QStringLiteral("Item Cost is 0, so the button would give the item away. Please enter its price, or let "
                              "the user enter the cost.");
    case Refused::None:
        break;
    }
    return {};
}

Code makeCode(SiteRun& run, const Item& item, const Sources& sources)
{
    switch (item.kind) {
    case Kind::Normal:
        return normalCode(run, item, sources);
    case Kind::PayPal:
        return payPalCode(run, item);
    case Kind::Google:
        break;
    }
    // The item's number names the form, so that several buy-now forms can stand on one page.
    return { QString(),
        ShoppingcartBackend::CreateGoogleCartButton(run, item.name, item.name, item.cost, item.number) };
}

} // namespace AdHoc
