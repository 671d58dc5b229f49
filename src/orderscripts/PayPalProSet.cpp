// The PayPal Pro page set: its driver, the writing step all pages share, and the three pages that hold no order:
// the API settings page "constants.php", the caller page "CallerService.php" and the error page "APIError.php".
#include "orderscripts/PayPalPro.h"
#include "orderscripts/PayPalProText.h"

#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "sitekit/Escape.h"
#include "sitekit/ProgramTemplate.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/ScriptFile.h"
#include "sitekit/SiteRun.h"

namespace PayPalPro {

bool writePage(const SiteRun& run, const QString& name, const ProgramTemplate::Code& program, bool trim)
{
    QString text = program.text();
    if (trim)
        text = fw::trim(text);
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (ScriptFile::write(run, name, (ScriptFile::phpMarkerLine() + text).toUtf8(), true))
        return true;
    notifier().message(QStringLiteral("Error in PHPemail"));
    return false;
}

QString cartPageName(const SiteRun& run)
{
    return QStringLiteral("checkout") + run.project().prefs.filesuffix;
}

QString indexPageName(const SiteRun& run)
{
    return (run.context().albumsFirst() ? run.context().albumIndexName : run.project().prefs.FileIndexName)
        + run.project().prefs.filesuffix;
}

} // namespace PayPalPro

namespace ShoppingcartProcessing {

using namespace PayPalPro;

void CreatePayPalProPHP(const SiteRun& run)
{
    CreatePayPalPro_constants(run);
    CreatePayPalPro_callerservice(run);
    CreatePayPalPro_revieworder(run);
    CreatePayPalPro_doexpresscheckoutpayment(run);
    CreatePayPalPro_getexpresscheckoutdetails(run);
    CreatePayPalPro_APIerror(run);
}

void CreatePayPalPro_constants(const SiteRun& run)
{
    // The credentials are PHP string literals, so any character of a password or signature stays what it is.
    const ProgramTemplate::Code text = ProgramTemplate::fill(QStringLiteral("paypalpro/constants.php"),
        { ProgramTemplate::php("USER", run.project().shoppingcart.PaypalPro_apiuser),
            ProgramTemplate::php("PASSWORD", run.project().shoppingcart.PaypalPro_password),
            ProgramTemplate::php("SIGNATURE", run.project().shoppingcart.PaypalPro_signature),
            ProgramTemplate::php("ENDPOINT", run.project().shoppingcart.PaypalPro_endpoint),
            ProgramTemplate::php("PAYPALURL", run.project().shoppingcart.PaypalPro_url) });
    writePage(run, QStringLiteral("constants.php"), text, true);
}

void CreatePayPalPro_callerservice(const SiteRun& run)
{
    writePage(run, QStringLiteral("CallerService.php"),
        ProgramTemplate::fill(QStringLiteral("paypalpro/CallerService.php"), {}), true);
}

void CreatePayPalPro_APIerror(const SiteRun& run)
{
    writePage(run, QStringLiteral("APIError.php"),
        ProgramTemplate::fill(QStringLiteral("paypalpro/APIError.php"),
            { ProgramTemplate::address("HOME", Escape::urlComponent(indexPageName(run))) }),
        true);
}

} // namespace ShoppingcartProcessing
