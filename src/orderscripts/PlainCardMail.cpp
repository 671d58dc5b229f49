/*
 * Runs through three early returns, each a case needing no warning, and shows the notice only when
 * none applies.
 */
#include "orderscripts/PlainCardMail.h"

#include "model/Prefs.h"
#include "orderscripts/OrderScriptText.h"
#include "orderscripts/SecureMailMode.h"
#include "platform/Notifier.h"
#include "sitekit/CheckoutFormFields.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteRun.h"

namespace ShoppingcartProcessing {

void warnOfPlainCardMail(const SiteRun& run)
{
    if (!CheckoutForm::cardFieldsPosted(run.project()) || OrderText::charges(run))
        return;
    // One of these four settings is enough to go on; the warning is dropped only when all four are
    // off.
    if (!run.project().prefs.BI[10] && !run.project().prefs.BI[11] && !run.project().prefs.BI[12]
        && !run.project().prefs.BI[13])
        return;
    // GnuPG alone does not silence the notice: it still appears with BevelASPEmail or
    // BevelPHPprint on, and also for PGP and scrambled mail.
    if (!run.project().prefs.BevelASPEmail && secureMailMode(run) == SecureMailMode::GnuPG
        && !run.project().prefs.BevelPHPprint)
        return;
    notifier().notice(QStringLiteral(
        "Orders paid by card reach you by plain mail or print-out, which show only the last four digits of each card "
        "number. To receive whole card numbers, turn on the secure order mail with GnuPG, or let a card gateway "
        "charge the cards."));
}

} // namespace ShoppingcartProcessing
