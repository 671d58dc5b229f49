#include "orderscripts/PlainCardMail.h"

#include "model/Prefs.h"
#include "orderscripts/OrderScriptText.h"
#include "orderscripts/SecureMailMode.h"
#include "platform/Notifier.h"
#include "sitekit/CheckoutFormFields.h"
#include "sitekit/ProjectSettings.h"

namespace ShoppingcartProcessing {

void warnOfPlainCardMail()
{
    if (!CheckoutForm::cardFieldsPosted() || OrderText::charges())
        return;
    if (!project().prefs.BI[10] && !project().prefs.BI[11] && !project().prefs.BI[12] && !project().prefs.BI[13])
        return;
    if (!project().prefs.BevelASPEmail && secureMailMode() == SecureMailMode::GnuPG && !project().prefs.BevelPHPprint)
        return;
    notifier().notice(QStringLiteral(
        "Orders paid by card reach you by plain mail or print-out, which show only the last four digits of each card "
        "number. To receive whole card numbers, turn on the secure order mail with GnuPG, or let a card gateway "
        "charge the cards."));
}

} // namespace ShoppingcartProcessing
