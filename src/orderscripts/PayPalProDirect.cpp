// The direct card payment block that opens "process.php" when PayPal Pro takes the store's payments.
#include "orderscripts/PayPalProText.h"
#include "orderscripts/ShoppingcartProcessing.h"

#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "orderscripts/OrderScriptText.h"
#include "sitekit/Escape.h"
#include "sitekit/ProgramTemplate.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteRun.h"

#include <QLocale>
#include <QStringList>

namespace PayPalPro {

namespace {

    // The card types of the checkout form's payment list (entries 10 to 13) as the service names the brands. The form
    // posts the caption of the chosen entry; only the entries the checkout offers are known.
    QList<ProgramTemplate::Code> cardBrands(const SiteRun& run)
    {
        static const char* const brands[] = { "Visa", "MasterCard", "Amex", "Discover" };
        QList<ProgramTemplate::Code> pairs;
        for (int i = 10; i <= 13; ++i) {
            if (run.project().prefs.BI[i])
                pairs << ProgramTemplate::phpEntry(ProgramTemplate::phpLiteral(run.project().shoppingcart.BIText[i]),
                    ProgramTemplate::phpLiteral(QLatin1String(brands[i - 10])));
        }
        return pairs;
    }

    // The statements that set $countryCode. When the checkout asks for the shipping country the shopper's entry is
    // sent, read with the English names of the countries; a checkout that does not ask sends "US".
    ProgramTemplate::Code countryStatements(const SiteRun& run, int indent)
    {
        if (!run.project().prefs.SI[0] || !run.project().prefs.SI[6])
            return OrderText::block(QStringLiteral("paypalpro/country-us.php"), indent);
        QList<ProgramTemplate::Code> names;
        for (int t = int(QLocale::AnyTerritory) + 1; t <= int(QLocale::LastTerritory); ++t) {
            const auto territory = QLocale::Territory(t);
            const QString code = QLocale::territoryToCode(territory);
            const QString name = QLocale::territoryToString(territory).toLower();
            if (code.size() == 2 && !name.isEmpty())
                names << ProgramTemplate::phpEntry(
                    ProgramTemplate::phpLiteral(name), ProgramTemplate::phpLiteral(code));
        }
        return OrderText::block(QStringLiteral("paypalpro/country.php"), indent,
            { ProgramTemplate::code("COUNTRY_NAMES", ProgramTemplate::phpArray(names)) });
    }

} // namespace

} // namespace PayPalPro

namespace ShoppingcartProcessing {

using namespace PayPalPro;

ProgramTemplate::Code CreatePayPalPro_dodirectpaymentreciept(const SiteRun& run, int indent)
{
    if (!run.project().shoppingcart.bevelPaypalPro)
        return ProgramTemplate::Code();
    const QString path = QStringLiteral("paypalpro/directpayment.php");
    return OrderText::block(path, indent,
        { ProgramTemplate::code("BRANDS", ProgramTemplate::phpArray(cardBrands(run))),
            ProgramTemplate::php("CURRENCY", run.project().shoppingcart.PayCurrency),
            ProgramTemplate::code("COUNTRY", countryStatements(run, OrderText::column(path, "COUNTRY", indent))) });
}

} // namespace ShoppingcartProcessing
