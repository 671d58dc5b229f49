#include "orderscripts/OrderCodeParts.h"
#include "orderscripts/ShoppingcartProcessing.h"

#include "model/AppModule.h"
#include "model/ShoppingCart.h"
#include "orderscripts/OrderScriptText.h"
#include "sitekit/CartScriptValues.h"

namespace ShoppingcartProcessing {

using OrderText::Gateway;
using OrderText::php;

namespace {

    // Reads the posted order and decides whether it is taken at all. Nothing below it runs for a refused order: it
    // is charged, numbered, stored and mailed nowhere, and the receipt page shows the reason.
    QStringList prologue()
    {
        return {
            QStringLiteral("<?php "),
            QStringLiteral("require_once __DIR__ . '/orderkit.php';"),
            QStringLiteral("$kx_items = kx_read_items();"),
            QStringLiteral("$xn = kx_column($kx_items, 'n');"),
            QStringLiteral("$xd = kx_column($kx_items, 'd');"),
            QStringLiteral("$xc = kx_column($kx_items, 'c');"),
            QStringLiteral("$xq = kx_column($kx_items, 'q');"),
            QStringLiteral("$xf = kx_column($kx_items, 'f');"),
            QStringLiteral("$kx_cents = kx_cents(kx_posted('total'));"),
            QStringLiteral("$kx_amount = $kx_cents === null ? '' : kx_money($kx_cents);"),
            QStringLiteral("$kx_refusal = kx_refusal($kx_items, $kx_amount, %1);")
                .arg(OrderText::charges() ? QStringLiteral("true") : QStringLiteral("false")),
            // The server decides what the order costs: the posted amounts must be the store's, and the charge is
            // the server's total.
            QStringLiteral("$kx_check = array('typed' => array());"),
            QStringLiteral("if ($kx_refusal === '') {"),
            QStringLiteral("  $kx_refusal = kx_check_posted_order($kx_items, $kx_check);"),
            QStringLiteral("  if ($kx_refusal === '') { $kx_amount = kx_money($kx_check['total']); }"),
            QStringLiteral("}"),
            QStringLiteral("$kx_ok = false;"),
            QStringLiteral("$kx_keep = false;"),
            QStringLiteral("$kx_delivered = false;"),
            QStringLiteral("$kx_problems = array();"),
            QStringLiteral("$kx_note = '';"),
            QStringLiteral("$card_status = '';"),
            QStringLiteral("$status = array('');"),
            QStringLiteral("$trans = '';"),
            QStringLiteral("$order = '';"),
            QStringLiteral("$my_body = '';"),
            QStringLiteral("if ($kx_refusal === '') {"),
        };
    }

    // The gateway's charge section and the test that opens the approval block.
    QString gatewaySlot(Gateway gateway)
    {
        const QString cr = App.KCr;
        QString text;
        switch (gateway) {
        case Gateway::None:
            return QString();
        case Gateway::Echo:
            text = CreateEchoPHP() + cr + cr;
            break;
        case Gateway::AuthorizeNet:
            text = CreateAuthorizenetPHP() + cr + cr;
            break;
        case Gateway::PayflowPro:
            text = CreateVerisign() + cr + cr;
            break;
        case Gateway::PayflowLink:
            text = CreateVerisignLink() + cr;
            break;
        }
        QStringList l { QStringLiteral("$status = explode(\":\", $card_status);") };
        if (gateway == Gateway::AuthorizeNet && OrderText::aimSettings().letNonCardThrough
            && !OrderText::nonCardCaptions().isEmpty())
            l << QStringLiteral("if (") + OrderText::nonCardCondition() + QStringLiteral(") {$status[0] = \"Approved\";}");
        l << QStringLiteral("if($status[0] == \"Approved\"){");
        return text + OrderText::lines(l);
    }

    // After the order went through: whatever failed is reported and the order kept in the spool; the order is
    // remembered (the same form sent again does nothing) and the shopper's cart emptied.
    QStringList closingOfOrder(Gateway gateway)
    {
        QStringList l { QStringLiteral("if ($kx_keep) {"),
            QStringLiteral("  if (kx_spool($my_body, implode(' ', $kx_problems))) { $kx_problems[] = \"%1\"; }")
                .arg(QLatin1String(OrderText::kKeptText)) };
        if (gateway == Gateway::None && !shoppingcart.bevelPaypalPro) {
            l << QStringLiteral("  elseif ($kx_delivered) { $kx_problems[] = \"%1\"; }").arg(QLatin1String(OrderText::kNotKeptText))
              << QStringLiteral("  else { $kx_ok = false; $card_status = \"Error: Your order could not be sent to the "
                                "store. Please try again later.\"; }");
        } else {
            l << QStringLiteral("  else { $kx_problems[] = \"%1\"; }").arg(QLatin1String(OrderText::kNotKeptText));
        }
        l << QStringLiteral("}") << QStringLiteral("if ($kx_ok) {") << QStringLiteral("  kx_order_done();")
          << QStringLiteral("  kx_erase_cart(%1, %2, %3);")
                 .arg(php(CartScript::cookieName()), php(CartScript::cookiePath()))
                 .arg(CartScript::kMostChunks)
          << QStringLiteral("}");
        return l;
    }

    // A refused or failed charge: what was sent and answered goes to the server's error log, passwords and card
    // numbers masked; the shopper sees the receipt's decline branch.
    QStringList declineLines(Gateway gateway)
    {
        QStringList l { QStringLiteral("}"), QStringLiteral("else {") };
        switch (gateway) {
        case Gateway::PayflowPro:
            l << QStringLiteral("kx_log(\"payment not approved: \" . $card_status . \"; request: \" . "
                                "kx_masked_fields($transaction) . \"; reply: \" . kx_masked_fields($kx_fields));");
            break;
        case Gateway::PayflowLink:
            l << QStringLiteral("kx_log(\"payment not approved: \" . $card_status . \"; request: \" . "
                                "kx_masked_fields($data) . \"; reply: \" . kx_masked_fields($kx_fields));");
            break;
        default:
            l << QStringLiteral("kx_log(\"payment not approved: \" . $card_status);");
            break;
        }
        l << QStringLiteral("}");
        return l;
    }

} // namespace

QString CreatePHPemailCode()
{
    const Gateway gateway = OrderText::gateway();
    QString code = OrderText::lines(prologue());
    const QString payPalPro = CreatePayPalPro_dodirectpaymentreciept();
    if (!payPalPro.isEmpty())
        code += QStringLiteral("?>") + App.KCr + payPalPro + QStringLiteral("<?php") + App.KCr;
    if (shoppingcart.ordernum)
        code += CreatePHPordernum();
    code += gatewaySlot(gateway);

    QStringList l { QStringLiteral("$kx_ok = true;") };
    if (shoppingcart.ordernum)
        l << QStringLiteral("$count1 = kx_counter_next($file1);")
          << QStringLiteral("if ($count1 === null) { $count1 = \"\"; $kx_problems[] = \"The order could not be given an "
                            "order number.\"; $kx_keep = true; }")
          << QStringLiteral("$order = $count1;");
    code += OrderText::lines(l);
    if (shoppingcart.MYSQL)
        code += CreateMySQLInsert();
    l = QStringList { QStringLiteral("$my_body = \"\";") };
    if (shoppingcart.ordernum)
        l << QStringLiteral("$my_body = \"Transaction Number = \".$trans .\"\\n\";")
          << QStringLiteral("$my_body .= \"Order Number = \".$order .\"\\n\";") << OrderText::longRule();
    code += OrderText::lines(l);
    code += orderMailBlock();
    l = closingOfOrder(gateway);
    if (gateway != Gateway::None)
        l << declineLines(gateway);
    l << QStringLiteral("}") << QStringLiteral("?> ");
    code += OrderText::lines(l);
    return code;
}

} // namespace ShoppingcartProcessing
