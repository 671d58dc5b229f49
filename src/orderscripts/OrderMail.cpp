#include "orderscripts/OrderCodeParts.h"
#include "orderscripts/ShoppingcartProcessing.h"

#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "orderscripts/OrderScriptText.h"
#include "orderscripts/SecureMailMode.h"
#include "sitekit/Escape.h"

namespace ShoppingcartProcessing {

using OrderText::dq;
using OrderText::php;

namespace {

    // A line of the order text: a label and a posted field ("Label= " . value).
    QString postedLine(const QString& label, const char* field)
    {
        return QStringLiteral("$my_body .= \"%1= \" . kx_posted('%2') . \"\\n\";").arg(dq(label), QLatin1String(field));
    }

    QString subject()
    {
        return php(Escape::mailHeader(prefs.phpsubject));
    }

    bool anyPaymentType()
    {
        for (int i = 10; i <= 16; ++i) {
            if (prefs.BI[i])
                return true;
        }
        return false;
    }

    struct Field {
        int index;
        const char* name;
    };

    QStringList senderLines()
    {
        // The store's sender, bare or with a name: the mail routine checks it.
        const QString fixed = php(Escape::mailHeader(prefs.phpfrom));
        if (!shoppingcart.FromClient)
            return { QStringLiteral("$kx_from = ") + fixed + QLatin1Char(';') };
        return { QStringLiteral("$kx_from = kx_mail_address(kx_posted('BEmail'));"),
            QStringLiteral("if ($kx_from === '') { $kx_from = ") + fixed + QStringLiteral("; }") };
    }

    QStringList headLines()
    {
        QStringList l;
        if (!prefs.ClientEmailHeader.isEmpty())
            l << QStringLiteral("$my_body .= \"") + dq(prefs.ClientEmailHeader) + QStringLiteral("\\n\";");
        l << OrderText::longRule()
          << QStringLiteral("$my_body .= \"") + dq(shoppingcart.PHPProcess1Text) + QStringLiteral("\\n\";")
          << QStringLiteral("$my_body .= \"") + dq(shoppingcart.PHPProcess2Text)
                + QStringLiteral("\".date(\"F j, Y, g:i a\") .\"\\n\";")
          << OrderText::longRule();
        return l;
    }

    QStringList itemLines()
    {
        const QString item = shoppingcart.CartProductID ? QStringLiteral("\".$xn[$i] .\" \".$xd[$i].\"")
                                                        : QStringLiteral("\".$xd[$i].\"");
        const QString comment = prefs.Comments ? QStringLiteral("\" .\" \".$xf[$i] .\" ") : QString();
        return { QStringLiteral("$my_body23 = \"\";"),
            QStringLiteral("foreach ($xn as $i => $kx_name) { $my_body23 .= \"") + dq(shoppingcart.PHPProcess3Text) + item
                + dq(shoppingcart.PHPProcess4Text) + QStringLiteral("\" .$xc[$i]. \"") + dq(shoppingcart.PHPProcess5Text)
                + QStringLiteral("\".$xq[$i] . \"") + dq(shoppingcart.PHPProcess6Text) + comment
                + QStringLiteral("\" . (isset($kx_check['typed'][$i]) ? \" (price typed by the shopper)\" : \"\") . \"")
                + QStringLiteral("\\n\";}"),
            QStringLiteral("$my_body .= strip_tags($my_body23);"), OrderText::shortRule() };
    }

    // A line of the order text with one of the amounts the order code worked out ($kx_check, in cents).
    QString amountLine(const QString& label, const char* amount)
    {
        return QStringLiteral("$my_body .= \"%1= \" . kx_money($kx_check['%2']) . \"\\n\";").arg(dq(label), QLatin1String(amount));
    }

    // The totals are the store's own figures, which the posted ones matched to the cent.
    QStringList totalLines()
    {
        QStringList l;
        if (!prefs.NoShip || prefs.indship || prefs.oneship || prefs.SomeShip || shoppingcart.SomeShip2)
            l << postedLine(shoppingcart.TextShipType, "ship_type_name") << amountLine(prefs.TextShipTotal, "shipping");
        if (prefs.SalesBox)
            l << amountLine(prefs.SalesTitle, "tax");
        if (shoppingcart.ProcessFee)
            l << amountLine(shoppingcart.ProcessFeeText + QLatin1Char(' '), "fee");
        l << amountLine(prefs.TextTotal, "total") << OrderText::longRule();
        return l;
    }

    QStringList shippingLines()
    {
        if (!prefs.SI[0])
            return {};
        QStringList l;
        l << OrderText::longRule() << QStringLiteral("$my_body .= \"") + dq(shoppingcart.SIHeadtext) + QStringLiteral("\\n\";")
          << OrderText::longRule();
        if (prefs.SISameBI)
            l << QStringLiteral("if (kx_posted('SameAsBill') !== '') {$my_body .= \"") + dq(shoppingcart.SISameBIText)
                    + QStringLiteral("\". \"\\n\";}");
        const Field fields[] = { { 1, "Name" }, { 2, "Street" }, { 3, "City" }, { 4, "State" }, { 5, "Zip" },
            { 6, "Country" }, { 7, "Phone" }, { 8, "Fax" } };
        for (const Field& f : fields) {
            if (prefs.SI[f.index])
                l << postedLine(shoppingcart.SIText[f.index], f.name);
        }
        return l;
    }

    QStringList commentLines()
    {
        if (!prefs.CommentsBox)
            return {};
        return { OrderText::longRule(),
            QStringLiteral("$my_body .= \"") + dq(shoppingcart.PHPProcess7Text)
                + QStringLiteral("\" . kx_posted('theComments'). \"\\n\";") };
    }

    // The billing address, the payment type, the customer's copy (sent before any card data is added) and the card
    // lines: the number's last four digits and the expiry. The security code is never written down.
    QStringList billingLines()
    {
        if (!prefs.BI[0])
            return {};
        QStringList l;
        l << OrderText::longRule() << QStringLiteral("$my_body .= \"") + dq(shoppingcart.BIHeadText) + QStringLiteral("\\n\";")
          << OrderText::longRule();
        const Field fields[] = { { 1, "BName" }, { 2, "BStreet" }, { 3, "BCity" }, { 4, "BState" }, { 5, "BZip" },
            { 6, "BCountry" }, { 7, "BPhone" }, { 8, "BFax" }, { 9, "BEmail" }, { 18, "BCompany" } };
        for (const Field& f : fields) {
            if (prefs.BI[f.index])
                l << postedLine(shoppingcart.BIText[f.index], f.name);
        }
        if (anyPaymentType())
            l << postedLine(shoppingcart.biPMText, "Bill_Type");
        if (prefs.ClientEmail) {
            QString body = QStringLiteral("$my_body");
            if (!prefs.ClientEmailFooter.isEmpty())
                body += QStringLiteral(" . \"") + dq(prefs.ClientEmailFooter) + QLatin1Char('"');
            l << QStringLiteral("if (kx_mail_address(kx_posted('BEmail')) !== '' && !kx_send_mail(kx_posted('BEmail'), ")
                    + subject() + QStringLiteral(", ") + body
                    + QStringLiteral(", $kx_from, false)) { $kx_problems[] = \"A copy of the order could not be mailed "
                                     "to you.\"; }");
        }
        if (anyPaymentType()) {
            const QString number = dq(shoppingcart.biccnText) + QStringLiteral("= \" . ");
            const QString expiry = QStringLiteral("\"") + dq(shoppingcart.BIcceText)
                + QStringLiteral("= \" . kx_posted('CCdate') . \"\\n\"");
            l << QStringLiteral("$kx_card_at = strlen($my_body);")
              << QStringLiteral("$my_body .= \"") + number + QStringLiteral("kx_last_four(kx_posted('CCnumber')) . \"\\n\";")
              << QStringLiteral("$my_body .= ") + expiry + QLatin1Char(';')
              << QStringLiteral("$kx_card_length = strlen($my_body) - $kx_card_at;");
            if (secureMailMode() == SecureMailMode::GnuPG)
                l << QStringLiteral("$kx_card_full = \"") + number
                        + QStringLiteral("kx_card_digits(kx_posted('CCnumber')) . \"\\n\" . ") + expiry + QLatin1Char(';');
        }
        return l;
    }

    // The print-out, or the merchant's mail after the secure-mail section made its text.
    QString deliveryText()
    {
        if (prefs.BevelPHPprint) {
            const QString command = prefs.phpPrint_Unix ? QStringLiteral("/usr/bin/lpr") : QStringLiteral("lpr");
            return OrderText::lines({ QStringLiteral("$kx_delivered = kx_print(") + php(command) + QStringLiteral(", $my_body);"),
                QStringLiteral("if (!$kx_delivered) { $kx_problems[] = \"The order could not be printed at the "
                               "store.\"; $kx_keep = true; }") });
        }
        return CreatePHPSecureEmail()
            + OrderText::lines({ QStringLiteral("$kx_delivered = kx_send_mail(") + php(Escape::mailHeader(prefs.phpto))
                    + QStringLiteral(", ") + subject() + QStringLiteral(", $kx_merchant_body, $kx_from, ")
                    + (shoppingcart.emailasattachment ? QStringLiteral("true") : QStringLiteral("false"))
                    + QStringLiteral(", true);"),
                QStringLiteral("if (!$kx_delivered) { $kx_problems[] = \"The order could not be mailed to the store.\"; "
                               "$kx_keep = true; }") });
    }

} // namespace

QString orderMailBlock()
{
    QStringList l;
    l << senderLines() << QStringLiteral("$kx_card_at = 0;") << QStringLiteral("$kx_card_length = 0;")
      << QStringLiteral("$kx_card_full = \"\";") << headLines() << itemLines() << totalLines() << shippingLines()
      << commentLines() << billingLines() << OrderText::longRule()
      << QStringLiteral("$my_body .= \"This Order was created using Kestrix Tarvel by KVR Design\\n\";")
      << OrderText::longRule();
    if (!prefs.ClientEmailFooter.isEmpty())
        l << QStringLiteral("$my_body .= \"") + dq(prefs.ClientEmailFooter) + QStringLiteral("\\n\";");
    return OrderText::lines(l) + deliveryText();
}

} // namespace ShoppingcartProcessing
