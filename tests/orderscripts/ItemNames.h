#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>

#include <utility>

#include "model/ShoppingCart.h"
#include "sitekit/AdHocRecords.h"
#include "sitekit/CartFormNames.h"
#include "sitekit/SiteRun.h"

// Item names of every kind a merchant types (the cart's separator, markup, a tag that closes a script, a quote, an
// ampersand, accents, an emoji), each with the one text of the item that leaves the store: the name as the shopper
// reads it, without its markup. Some are ad hoc items, which the cart holds by their name alone.
struct ItemName {
    const char* typed;
    const char* text;
    bool adHoc = false;
};
inline constexpr ItemName kItemNames[] = {
    { "Gold ^~^ frame", "Gold ^~^ frame" },
    { "<b>Bold</b> print", "Bold print" },
    { "Night</script> sky", "Night sky" },
    { "12\" print", "12\" print" },
    { "Dawn & Dusk", "Dawn & Dusk" },
    { "\u00C9t\u00E9 \u00E0 Paris", "\u00C9t\u00E9 \u00E0 Paris" },
    { "Sunrise \U0001F305", "Sunrise \U0001F305" },
    { "<b>Gift</b> card", "Gift card", true },
    { "Tea & \"cake\"<br>box ^~^", "Tea & \"cake\" box ^~^", true },
};

// The description the cart keeps of an item of the table: the thumbnail in front, as the product rows hand it to the
// cart, or the name alone for an ad hoc item.
inline QString cartDescription(const ItemName& name)
{
    return (name.adHoc ? QString() : QStringLiteral("<img src=\"thumbnails/p.jpg\" alt=\"p\"><br>"))
        + QString::fromUtf8(name.typed);
}

// The name of an item of the table as a build writes it into the store's rules: the cart's description of it read as
// the cart pages read it.
inline QString ruledName(const ItemName& name)
{
    return CartForm::cartItemName(cartDescription(name));
}

// Makes the table's items what the store sells, numbered from `first` at 10 each, as a build records them in `run`
// (the ad hoc ones as the ad hoc window records them, with the name as typed), and gives the item fields of a checkout
// of one of each: every description as the cart keeps it, thumbnail and markup in it. The other fields of `form`
// follow, the item count and `total` given.
inline QList<std::pair<QString, QString>> itemNamesOrder(
    SiteRun& run, int first, const QList<std::pair<QString, QString>>& form, const QString& total)
{
    static const QRegularExpression itemField(QStringLiteral("^[ndcsqf]\\["));
    static const QRegularExpression totals(QStringLiteral("^(total|paymentAmount)$"));
    SiteRun::PriceList prices = run.prices();
    prices.pricedItems.clear();
    shoppingcart.AdHocItems.clear();
    QList<std::pair<QString, QString>> posted;
    int slot = 0;
    for (const ItemName& name : kItemNames) {
        const QString number = QString::number(first + slot);
        if (name.adHoc)
            recordAdHocItem(
                { number, QString::fromUtf8(name.typed), QStringLiteral("10"), QStringLiteral("0"), false });
        else
            prices.pricedItems.insert(number, { QStringLiteral("10"), QStringLiteral("0"), ruledName(name) });
        const QString at = QStringLiteral("[%1]").arg(slot++);
        posted << std::pair { QStringLiteral("n") + at, number }
               << std::pair { QStringLiteral("d") + at, cartDescription(name) }
               << std::pair { QStringLiteral("c") + at, QStringLiteral("10") }
               << std::pair { QStringLiteral("q") + at, QStringLiteral("1") };
    }
    run.setPrices(prices);
    for (const auto& [field, value] : form) {
        if (field == QLatin1String("orderedtotal"))
            posted << std::pair { field, QString::number(slot) };
        else if (totals.match(field).hasMatch())
            posted << std::pair { field, total };
        else if (!itemField.match(field).hasMatch())
            posted << std::pair { field, value };
    }
    return posted;
}
