#include "orderscripts/SecureMailMode.h"

#include "model/ShoppingCart.h"

namespace ShoppingcartProcessing {

SecureMailMode secureMailMode()
{
    if (!shoppingcart.PHPSecure)
        return SecureMailMode::Plain;
    if (shoppingcart.BuiltInEncrypt)
        return SecureMailMode::Scrambled;
    return shoppingcart.PGP ? SecureMailMode::Pgp : SecureMailMode::GnuPG;
}

QList<int> scrambleNumbers(const QString& passPhrase)
{
    QList<int> numbers;
    for (const char32_t c : passPhrase.toUcs4())
        numbers << int(c) - kScramblerOffset;
    return numbers;
}

} // namespace ShoppingcartProcessing
