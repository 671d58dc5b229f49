#include "orderscripts/OrderCodeParts.h"
#include "orderscripts/ShoppingcartProcessing.h"

#include "model/ShoppingCart.h"
#include "orderscripts/OrderScriptText.h"
#include "sitekit/CartScriptValues.h"

namespace ShoppingcartProcessing {

using OrderText::Gateway;
namespace T = ProgramTemplate;

namespace {

    const QString kProcess = QStringLiteral("orderscripts/process.php");
    const QString kOrder = QStringLiteral("orderscripts/order.php");
    const QString kChargedOrder = QStringLiteral("orderscripts/charged-order.php");
    const QString kNonCard = QStringLiteral("orderscripts/charge-noncard.php");

    // The order once it went through: numbered, stored, mailed, then kept in the spool where a step failed.
    QString orderBlock(int indent)
    {
        const bool numbers = shoppingcart.ordernum;
        return OrderText::block(kOrder, indent,
            { T::code("ORDER_NUMBER",
                  numbers ? OrderText::block(QStringLiteral("orderscripts/order-number.php"),
                                OrderText::column(kOrder, "ORDER_NUMBER", indent))
                          : QString()),
                T::code("DATABASE", shoppingcart.MYSQL ? CreateMySQLInsert(OrderText::column(kOrder, "DATABASE", indent)) : QString()),
                T::code("ORDER_MAIL", orderMailBlock(OrderText::column(kOrder, "ORDER_MAIL", indent))),
                T::php("COOKIE_NAME", CartScript::cookieName()), T::php("COOKIE_PATH", CartScript::cookiePath()),
                T::number("CHUNKS", CartScript::kMostChunks) });
    }

    // The gateway's charge section at indent.
    QString chargeSection(Gateway gateway, int indent)
    {
        switch (gateway) {
        case Gateway::Echo:
            return CreateEchoPHP(indent);
        case Gateway::AuthorizeNet:
            return CreateAuthorizenetPHP(indent);
        case Gateway::PayflowPro:
            return CreateVerisign(indent);
        case Gateway::PayflowLink:
            return CreateVerisignLink(indent);
        case Gateway::None:
            break;
        }
        return QString();
    }

    // Where the payment types that need no card go through without a charge: with Authorize.net and 2Checkout, or
    // ECHO, when the merchant lets them through.
    bool nonCardGoesThrough(Gateway gateway)
    {
        if (OrderText::nonCardCaptions().isEmpty())
            return false;
        if (gateway == Gateway::AuthorizeNet)
            return OrderText::aimSettings().letNonCardThrough;
        return gateway == Gateway::Echo && shoppingcart.ECHOauthCheckBox;
    }

    // What follows the order's check: without a card gateway the order itself; with one the charge, and the order
    // once the charge was approved.
    QString chargeAndOrder(Gateway gateway, int indent)
    {
        if (gateway == Gateway::None)
            return orderBlock(indent);
        const int chargeAt = OrderText::column(kChargedOrder, "CHARGE", indent);
        const QString charge = nonCardGoesThrough(gateway)
            ? OrderText::block(kNonCard, chargeAt,
                { T::code("NON_CARD_TYPES", OrderText::nonCardCaptionList()),
                    T::code("CHARGE", chargeSection(gateway, OrderText::column(kNonCard, "CHARGE", chargeAt))) })
            : chargeSection(gateway, chargeAt);
        return OrderText::block(kChargedOrder, indent,
            { T::code("CHARGE", charge), T::code("ORDER", orderBlock(OrderText::column(kChargedOrder, "ORDER", indent))) });
    }

} // namespace

QString CreatePHPemailCode()
{
    QString payPalPro = CreatePayPalPro_dodirectpaymentreciept();
    // The PayPal Pro block is a PHP file of its own, placed between closing and opening tags.
    if (!payPalPro.isEmpty())
        payPalPro = QStringLiteral("?>\n") + payPalPro + QStringLiteral("<?php");
    return OrderText::fill(kProcess,
        { T::code("CHARGES", OrderText::charges() ? QStringLiteral("true") : QStringLiteral("false")),
            T::code("PAYPAL_PRO", payPalPro),
            T::code("TRANSACTION_NUMBER",
                shoppingcart.ordernum ? CreatePHPordernum(OrderText::column(kProcess, "TRANSACTION_NUMBER")) : QString()),
            T::code("CHARGE", chargeAndOrder(OrderText::gateway(), OrderText::column(kProcess, "CHARGE"))) });
}

} // namespace ShoppingcartProcessing
