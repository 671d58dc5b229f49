#pragma once

struct SiteRun;

namespace ShoppingcartProcessing {

// Tells the merchant, once per written order script, that card orders reach them by plain mail or print-out, which
// show only each card number's last four digits; nothing when no card is asked for, a gateway charges the cards or
// the mail is encrypted with GnuPG.
void warnOfPlainCardMail(const SiteRun& run);

} // namespace ShoppingcartProcessing
