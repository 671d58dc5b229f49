#include <QUrl>

#include "generator/CreateSite.h"
#include "generator/IndexRows.h"
#include "model/AppModule.h"
#include "model/Product.h"
#include "model/ShoppingCart.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "sitekit/CartFormNames.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteRun.h"
#include "webcart/ShoppingcartJavascript.h"

namespace {

// The name of the option of `entry` of `product`, as the order scripts give it in the mail, the receipt, the order
// database and the payment service: the cart's description of it without its picture and markup.
QString itemName(const SiteRun& run, const Product& product, const PriceEntry& entry)
{
    const QString option = entry.own ? product.ownOption(entry.option).name
                                     : run.project().shoppingcart.optionTable.at(size_t(entry.option)).name;
    return CartForm::cartItemName(QUrl::fromPercentEncoding(
        run.SetSCDesc(product.name, option, product.shortDescription, QString(), -1).toLatin1()));
}

} // namespace

SiteRun::PriceList CreateJavaScript(SiteRun& run)
{
    // The run's list with this page's entries made afresh: the items of earlier pages, the build's folder and the
    // checkout stamp stay as they are.
    SiteRun::PriceList list = run.prices();
    try {
        list.priceEntries.clear();
        list.tempcount.clear();

        const qsizetype count = run.products.size();
        if (count == 0)
            return list;

        if (cartSellsTickedOptions(run, run.products)) {
            // One entry for every ticked option of each product, in flag order.
            for (qsizetype p = 0; p < count; ++p) {
                const QString flags = run.products.value(p).optionFlags;
                int entries = 0;
                for (int position = 1; position <= flags.size(); ++position) {
                    if (flags.at(position - 1) != QLatin1Char('1'))
                        continue;
                    const int code = position - 1;
                    if (code < 30) {
                        list.priceEntries << PriceEntry { run.context().optionCosts.at(size_t(code)),
                            run.project().shoppingcart.optionTable.at(size_t(code)).shipping, false, code };
                    } else {
                        const OwnOption own = run.products.value(p).ownOption(code - 30);
                        list.priceEntries << PriceEntry { own.cost, own.shipping, true, code - 30 };
                    }
                    ++entries;
                }
                list.tempcount << entries;
            }
            list.JStext.clear();
            return list;
        }

        // One entry for each product with a positive price: its own price and shipping. Of a product with several
        // own options the cart sells the first.
        for (qsizetype p = 0; p < count; ++p) {
            const QString cost = run.products.value(p).price();
            if (fw::val(cost) > 0) {
                list.tempcount << 1;
                const QString ship = fw::trim(run.products.value(p).shipping());
                list.priceEntries << PriceEntry { fw::trim(cost), ship.isEmpty() ? QStringLiteral("0") : ship, true,
                    0 };
            } else {
                list.tempcount << 0;
            }
        }

        // The order scripts' price rules learn what this page sells: entry k of a product is item number (its
        // first number + k), as the cart script numbers them.
        int number = run.counters.TempStartNumber;
        int entry = 0;
        for (qsizetype p = 0; p < list.tempcount.size(); ++p) {
            const int rows = list.tempcount.at(p);
            for (int k = 0; k < rows; ++k, ++entry)
                list.pricedItems.insert(QString::number(number + k),
                    { list.priceEntries.value(entry).cost, list.priceEntries.value(entry).shipping,
                        itemName(run, run.products.value(p), list.priceEntries.value(entry)) });
            number += rows;
        }

        // The cart script reads the list just built. It numbers the items from TempStartNumber and the rows from
        // CurrentOptionNum, and leaves both as they are for the rows.
        const QString cartScript = shoppingcartJavascript::CreateJSCookieMain(run, list);
        const QString& cr = App.KCr;
        QString block;
        fw::append(block, QLatin1String("<script language=\"JavaScript\" type=\"text/javascript\">"), cr,
            QLatin1String("<!-- "), cr, cartScript, cr, cr, QLatin1String("//-->"), cr, QLatin1String("</script>"), cr);
        list.JStext = block;
    } catch (...) {
        notifier().message(QStringLiteral("Error in CreateJavaScript"));
    }
    return list;
}
