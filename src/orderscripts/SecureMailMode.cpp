/*
 * Reduces the secure-mail settings to one mode, tested in order of precedence, and turns a pass
 * phrase into numbers.
 */
#include "orderscripts/SecureMailMode.h"

#include "model/ShoppingCart.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteRun.h"

namespace ShoppingcartProcessing {

SecureMailMode secureMailMode(const SiteRun& run)
{
    if (!run.project().shoppingcart.PHPSecure)
        return SecureMailMode::Plain;
    if (run.project().shoppingcart.BuiltInEncrypt)
        return SecureMailMode::Scrambled;
    return run.project().shoppingcart.PGP ? SecureMailMode::Pgp : SecureMailMode::GnuPG;
}

QList<int> scrambleNumbers(const QString& passPhrase)
{
    QList<int> numbers;
    // UCS-4 keeps a character outside the BMP as one number, not two surrogates. "A" (65) gives 1,
    // a blank (32) gives -32.
    for (const char32_t c : passPhrase.toUcs4())
        numbers << int(c) - kScramblerOffset;
    return numbers;
}

} // namespace ShoppingcartProcessing
