#include "orderscripts/ShoppingcartProcessing.h"

#include "model/ShoppingCart.h"
#include "orderscripts/OrderScriptText.h"
#include "orderscripts/SecureMailMode.h"

namespace ShoppingcartProcessing {

using OrderText::php;

namespace {

    // What the merchant's mail carries when the encrypting program failed: a marked text with the order but no card
    // data, never an empty mail.
    QStringList unencryptedFallback()
    {
        return {
            QStringLiteral("if ($kx_crypted === null) {"),
            QStringLiteral("  $kx_merchant_body = \"THIS ORDER COULD NOT BE ENCRYPTED. It is sent without its card "
                           "data; the encrypting program's complaint is in the web server's error log.\\n\\n\" . "
                           "substr_replace($my_body, '', $kx_card_at, $kx_card_length);"),
            QStringLiteral("} else {"),
            QStringLiteral("  $kx_merchant_body = $kx_crypted;"),
            QStringLiteral("}"),
        };
    }

} // namespace

// Turns the merchant's copy ($my_body, whose card number shows its last four digits) into $kx_merchant_body:
// GnuPG-encrypted with the whole card number put back, PGP-encrypted, or scrambled with the pass phrase's numbers.
// The encrypting program runs without a shell; the plain text waits for it in a file that only the web server's
// user can read, and is removed at once.
QString CreatePHPSecureEmail()
{
    QStringList l;
    switch (secureMailMode()) {
    case SecureMailMode::Scrambled: {
        const QList<int> numbers = scrambleNumbers(shoppingcart.BuiltInEncryptPassPhrase);
        QString first = QStringLiteral("$s1 = array(); ");
        for (qsizetype k = 0; k < numbers.size(); ++k)
            first += QStringLiteral("$s1[%1] = %2;").arg(k).arg(numbers[k]);
        first += QStringLiteral("$j = 0;");
        l << first << QStringLiteral("$s = $my_body;") << QStringLiteral("$s2 = \"\";")
          << QStringLiteral("for ($i=0; $i < strlen($s);$i++){")
          << QStringLiteral("if ($j >=%1) $j = 0; ").arg(numbers.size())
          << QStringLiteral("$s4 = ord($s[$i]) + ($s1[$j] ?? 0);")
          << QStringLiteral("if ($s4 < 0)  {$s5 = \"1\";}else{$s5=\"0\";}") << QStringLiteral("$s4 = (string)abs($s4);")
          << QStringLiteral("if (strlen($s4) < 2) $s4 = \"0\".$s4;")
          << QStringLiteral("if (strlen($s4) < 3) $s4 = \"0\".$s4;") << QStringLiteral("$s2 .= $s5 ;")
          << QStringLiteral("$s2 .= $s4 ;") << QStringLiteral("$j++;") << QStringLiteral("}")
          << QStringLiteral("$kx_merchant_body = $s2  ; ");
        break;
    }
    case SecureMailMode::Pgp:
        l << QStringLiteral("$kx_crypted = kx_pgp_encrypt(") + php(shoppingcart.PGPPath) + QStringLiteral(", ")
                + php(shoppingcart.PGPphpPath + QStringLiteral("/.pgp")) + QStringLiteral(", ")
                + php(shoppingcart.PGPUser) + QStringLiteral(", $my_body, ") + php(shoppingcart.PGPTempPath)
                + QStringLiteral(");");
        l << unencryptedFallback();
        break;
    case SecureMailMode::GnuPG:
        l << QStringLiteral("$kx_secret = substr_replace($my_body, $kx_card_full, $kx_card_at, $kx_card_length);")
          << QStringLiteral("$kx_crypted = kx_gpg_encrypt(") + php(shoppingcart.PGPPath) + QStringLiteral(", ")
                + php(shoppingcart.PGPphpPath + QStringLiteral("/.gnupg")) + QStringLiteral(", ")
                + php(shoppingcart.PGPUser) + QStringLiteral(", $kx_secret, ") + php(shoppingcart.PGPTempPath)
                + QStringLiteral(");");
        l << unencryptedFallback();
        break;
    case SecureMailMode::Plain:
        l << QStringLiteral("$kx_merchant_body = $my_body;");
        break;
    }
    return OrderText::lines(l);
}

} // namespace ShoppingcartProcessing
