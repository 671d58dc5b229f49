#include "orderscripts/OrderCodeParts.h"
#include "orderscripts/ShoppingcartProcessing.h"

#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "orderscripts/OrderScriptText.h"
#include "sitekit/CartScriptValues.h"
#include "sitekit/CheckoutFormFields.h"
#include "sitekit/Escape.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteRun.h"

namespace ShoppingcartProcessing {

using OrderText::Gateway;
namespace T = ProgramTemplate;

namespace {

    const QString kProcess = QStringLiteral("orderscripts/process.php");
    const QString kOrder = QStringLiteral("orderscripts/order.php");
    const QString kTaken = QStringLiteral("orderscripts/order-taken.php");
    const QString kChargedOrder = QStringLiteral("orderscripts/charged-order.php");
    const QString kUnchargedOrder = QStringLiteral("orderscripts/uncharged-order.php");
    const QString kNonCard = QStringLiteral("orderscripts/charge-noncard.php");

    // The step only an order that went through takes: its database row.
    T::Code takenSteps(const SiteRun& run, int indent)
    {
        if (!run.project().shoppingcart.MYSQL)
            return T::Code();
        return OrderText::block(
            kTaken, indent, { T::code("STEPS", CreateMySQLInsert(run, OrderText::column(kTaken, "STEPS", indent))) });
    }

    // The order's number (where the store numbers orders and `number` asks for it) and its database row (where
    // `taken` asks for it), where the store has either, in a step of their own.
    T::Code orderSteps(const SiteRun& run, int indent, bool number, bool taken)
    {
        const QString steps = QStringLiteral("orderscripts/order-steps.php");
        const T::Code numberStep = OrderText::blockIf(number && run.project().shoppingcart.ordernum,
            QStringLiteral("orderscripts/order-number.php"), steps, "NUMBER", indent);
        const T::Code takenStep = taken ? takenSteps(run, OrderText::column(steps, "TAKEN", indent)) : T::Code();
        if (numberStep.isEmpty() && takenStep.isEmpty())
            return T::Code();
        return OrderText::block(steps, indent, { T::code("NUMBER", numberStep), T::code("TAKEN", takenStep) });
    }

    // The order's record, numbered before it: stored once it went through, mailed, then kept in the spool where a step
    // failed or the merchant must look into it.
    T::Code orderBlock(const SiteRun& run, int indent)
    {
        return OrderText::block(kOrder, indent,
            { T::code("STEPS", orderSteps(run, OrderText::column(kOrder, "STEPS", indent), false, true)),
                T::code("ORDER_MAIL", orderMailBlock(run, OrderText::column(kOrder, "ORDER_MAIL", indent))) });
    }

    // The gateway's charge section at indent.
    T::Code chargeSection(const SiteRun& run, Gateway gateway, int indent)
    {
        switch (gateway) {
        case Gateway::Echo:
            return CreateEchoPHP(run, indent);
        case Gateway::AuthorizeNet:
            return CreateAuthorizenetPHP(run, indent);
        case Gateway::PayflowPro:
            return CreateVerisign(run, indent);
        case Gateway::PayflowLink:
            return CreateVerisignLink(run, indent);
        case Gateway::PayPalPro:
            return CreatePayPalPro_dodirectpaymentreciept(run, indent);
        case Gateway::None:
            break;
        }
        return T::Code();
    }

    // What follows the order's check: without a card gateway the order itself; with one the charge, and the order
    // once the charge was approved (or may have been made). Where the merchant lets them through, the payment types
    // that need no card skip the charge. Either way the order is numbered first: before its charge, or before its
    // mail.
    T::Code chargeAndOrder(const SiteRun& run, Gateway gateway, int indent)
    {
        if (gateway == Gateway::None)
            return OrderText::block(kUnchargedOrder, indent,
                { T::code("NUMBER", orderSteps(run, OrderText::column(kUnchargedOrder, "NUMBER", indent), true, false)),
                    T::code("ORDER", orderBlock(run, OrderText::column(kUnchargedOrder, "ORDER", indent))) });
        const int chargeAt = OrderText::column(kChargedOrder, "CHARGE", indent);
        const bool letThrough = CheckoutForm::nonCardTypesOffered(run) && !OrderText::nonCardCaptions(run).isEmpty();
        const T::Code charge = letThrough
            ? OrderText::block(kNonCard, chargeAt,
                { T::code("NON_CARD_TYPES", T::phpArray(OrderText::nonCardCaptionList(run))),
                    T::code("CHARGE", chargeSection(run, gateway, OrderText::column(kNonCard, "CHARGE", chargeAt))) })
            : chargeSection(run, gateway, chargeAt);
        return OrderText::block(kChargedOrder, indent,
            { T::code("CHARGE", charge), T::php("CURRENCY", run.project().shoppingcart.PayCurrency),
                T::code("NUMBER", orderSteps(run, OrderText::column(kChargedOrder, "NUMBER", indent), true, false)),
                T::code("ORDER", orderBlock(run, OrderText::column(kChargedOrder, "ORDER", indent))) });
    }

    // The store's pages that read the checkout key's cookie: the cart pages and the checkout page.
    QList<T::Code> keyPages(const SiteRun& run)
    {
        const QString& suffix = run.project().prefs.filesuffix;
        QList<T::Code> pages;
        for (const QString& page : { QStringLiteral("viewcart") + suffix, QStringLiteral("checkout") + suffix,
                 QStringLiteral("checkout1") + suffix, QStringLiteral("checkout1.php") })
            pages << T::phpLiteral(page);
        return pages;
    }

} // namespace

ProgramTemplate::Code CreatePHPemailCode(const SiteRun& run)
{
    return OrderText::fill(kProcess,
        { T::code("CHARGES", T::boolean(OrderText::charges(run))),
            T::code("NOT_CHARGED", T::phpArray(OrderText::notChargedList(run))),
            T::code("SEAL_CARD", CreatePHPCardSeal(run, OrderText::column(kProcess, "SEAL_CARD"))),
            T::code("TRANSACTION_NUMBER",
                run.project().shoppingcart.ordernum
                    ? CreatePHPordernum(OrderText::column(kProcess, "TRANSACTION_NUMBER"))
                    : T::Code()),
            T::code("CHARGE", chargeAndOrder(run, OrderText::gateway(run), OrderText::column(kProcess, "CHARGE"))),
            T::php("COOKIE_NAME", CartScript::cookieName(run)), T::php("COOKIE_PATH", CartScript::cookiePath(run)),
            T::code("KEY_PAGES", T::phpArray(keyPages(run))), T::number("CHUNKS", CartScript::kMostChunks),
            T::code("DATA_PLACES", T::phpArray(orderDataPlaces(run))),
            T::php("NOTICE_TO", Escape::mailHeader(run.project().prefs.phpto)),
            T::php("NOTICE_FROM", Escape::mailHeader(run.project().prefs.phpfrom)),
            T::code("MERCHANT_MAIL", merchantMailValue(run)), T::php("BUILD", QLatin1String(kUnstampedBuild)) });
}

} // namespace ShoppingcartProcessing
