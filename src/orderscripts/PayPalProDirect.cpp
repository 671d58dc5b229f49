// The direct card payment block that opens "process.php" when PayPal Pro takes the store's payments.
#include "orderscripts/PayPalProText.h"
#include "orderscripts/ShoppingcartProcessing.h"

#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "orderscripts/OrderScriptText.h"
#include "sitekit/Escape.h"
#include "sitekit/ProgramTemplate.h"
#include "sitekit/ProjectSettings.h"

#include <QLocale>
#include <QStringList>

namespace PayPalPro {

namespace {

    // The card types of the checkout form's payment list (entries 10 to 13) as the service names the brands. The form
    // posts the caption of the chosen entry; only the entries the checkout offers are known.
    QString cardBrands()
    {
        static const char* const brands[] = { "Visa", "MasterCard", "Amex", "Discover" };
        QStringList pairs;
        for (int i = 10; i <= 13; ++i) {
            if (project().prefs.BI[i])
                pairs << Escape::phpString(project().shoppingcart.BIText[i]) + QStringLiteral(" => ")
                        + Escape::phpString(QLatin1String(brands[i - 10]));
        }
        return pairs.join(QStringLiteral(", "));
    }

    // The statements that set $countryCode. When the checkout asks for the shipping country the shopper's entry is
    // sent, read with the English names of the countries; a checkout that does not ask sends "US".
    QString countryStatements(int indent)
    {
        if (!project().prefs.SI[0] || !project().prefs.SI[6])
            return OrderText::block(QStringLiteral("paypalpro/country-us.php"), indent);
        QStringList names;
        for (int t = int(QLocale::AnyTerritory) + 1; t <= int(QLocale::LastTerritory); ++t) {
            const auto territory = QLocale::Territory(t);
            const QString code = QLocale::territoryToCode(territory);
            const QString name = QLocale::territoryToString(territory).toLower();
            if (code.size() == 2 && !name.isEmpty())
                names << Escape::phpString(name) + QStringLiteral(" => ") + Escape::phpString(code);
        }
        return OrderText::block(QStringLiteral("paypalpro/country.php"), indent,
            { ProgramTemplate::code("COUNTRY_NAMES", OrderText::phpArray(names.join(QStringLiteral(", ")))) });
    }

} // namespace

} // namespace PayPalPro

namespace ShoppingcartProcessing {

using namespace PayPalPro;

QString CreatePayPalPro_dodirectpaymentreciept(int indent)
{
    if (!project().shoppingcart.bevelPaypalPro)
        return QString();
    const QString path = QStringLiteral("paypalpro/directpayment.php");
    return OrderText::block(path, indent,
        { ProgramTemplate::code("BRANDS", OrderText::phpArray(cardBrands())),
            ProgramTemplate::php("CURRENCY", project().shoppingcart.PayCurrency),
            ProgramTemplate::code("COUNTRY", countryStatements(OrderText::column(path, "COUNTRY", indent))) });
}

} // namespace ShoppingcartProcessing
