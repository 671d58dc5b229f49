#include "orderscripts/ShoppingcartProcessing.h"

#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "orderscripts/OrderScriptText.h"
#include "orderscripts/SecureMailMode.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteRun.h"

namespace ShoppingcartProcessing {

namespace T = ProgramTemplate;

namespace {

    // GnuPG or PGP: the encrypting program, its key folder and the merchant's key (the text goes to the program
    // through a pipe, so the temporary folder setting is not used); a marked copy without the card lines when the
    // program fails.
    T::Code encrypted(const SiteRun& run, const QString& path, const QString& homeFolder, int indent)
    {
        return OrderText::block(path, indent,
            { T::php("PROGRAM", run.project().shoppingcart.PGPPath),
                T::php("HOME", run.project().shoppingcart.PGPphpPath + homeFolder),
                T::php("RECIPIENT", run.project().shoppingcart.PGPUser),
                T::code("UNENCRYPTED",
                    OrderText::block(QStringLiteral("orderscripts/merchant-unencrypted.php"),
                        OrderText::column(path, "UNENCRYPTED", indent))) });
    }

} // namespace

ProgramTemplate::Code CreatePHPCardSeal(const SiteRun& run, int indent)
{
    if (secureMailMode(run) != SecureMailMode::GnuPG || run.project().prefs.BevelPHPprint
        || !OrderText::anyPaymentType(run))
        return T::Code();
    return OrderText::block(QStringLiteral("orderscripts/seal-card.php"), indent,
        { T::php("PROGRAM", run.project().shoppingcart.PGPPath),
            T::php("HOME", run.project().shoppingcart.PGPphpPath + QStringLiteral("/.gnupg")),
            T::php("RECIPIENT", run.project().shoppingcart.PGPUser),
            T::phpDoubleQuoted("NUMBER", run.project().shoppingcart.biccnText),
            T::phpDoubleQuoted("EXPIRY", run.project().shoppingcart.BIcceText) });
}

// Turns the merchant's copy ($my_body, whose card number shows its last four digits) into $kx_merchant_body:
// GnuPG-encrypted with the whole card number put back, PGP-encrypted, scrambled with the pass phrase's numbers, or
// as it is.
ProgramTemplate::Code CreatePHPSecureEmail(const SiteRun& run, int indent)
{
    switch (secureMailMode(run)) {
    case SecureMailMode::Scrambled: {
        QList<T::Code> numbers;
        for (const int number : scrambleNumbers(run.project().shoppingcart.BuiltInEncryptPassPhrase))
            numbers << T::integer(number);
        return OrderText::block(QStringLiteral("orderscripts/merchant-scrambled.php"), indent,
            { T::code("NUMBERS", T::phpArray(numbers)) });
    }
    case SecureMailMode::Pgp:
        return encrypted(run, QStringLiteral("orderscripts/merchant-pgp.php"), QStringLiteral("/.pgp"), indent);
    case SecureMailMode::GnuPG:
        return encrypted(run, QStringLiteral("orderscripts/merchant-gnupg.php"), QStringLiteral("/.gnupg"), indent);
    case SecureMailMode::Plain:
        break;
    }
    return OrderText::block(QStringLiteral("orderscripts/merchant-plain.php"), indent);
}

} // namespace ShoppingcartProcessing
