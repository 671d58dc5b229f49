#pragma once

#include <QList>
#include <QString>

struct SiteRun;

/**
 * Which form the merchant's copy of the PHP order mail takes, and the numbers of the built-in scrambling. Read by
 * the secure-mail section, the mail block (whether the whole card number may go into the mail) and the build's
 * warning about card numbers in plain mail.
 */
namespace ShoppingcartProcessing {

enum class SecureMailMode { Plain, Scrambled, Pgp, GnuPG };

// Plain unless shoppingcart.PHPSecure is on; then scrambling wins over PGP, and PGP (shoppingcart.PGP) over GnuPG.
SecureMailMode secureMailMode(const SiteRun& run);

// The fixed number that the scrambling subtracts from each pass-phrase character; the merchant's decoding program
// uses the same.
inline constexpr int kScramblerOffset = 64;

// One number per character of the pass phrase (its Unicode code point minus kScramblerOffset).
QList<int> scrambleNumbers(const QString& passPhrase);

} // namespace ShoppingcartProcessing
