/*
 * Shows the note through the notifier only while prefs.ShowedMacWarning is false, and sets that
 * flag after message() has returned, so later calls return at once.
 */
#include "widgets/LocalViewingWarning.h"

#include "model/Prefs.h"
#include "platform/Notifier.h"

void showLocalViewingWarningOnce()
{
    if (prefs.ShowedMacWarning)
        return;
    notifier().message(QStringLiteral(
        "Please remember that pages opened from disk keep no cookies in some web browsers, so the cart and coupons "
        "may not work there. The cart works once the site is served by a web server: test on the server, or serve "
        "the output folder with a local web server and open it from there."));
    prefs.ShowedMacWarning = true;
}
