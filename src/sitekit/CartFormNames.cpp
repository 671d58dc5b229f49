#include "sitekit/CartFormNames.h"

#include "model/Prefs.h"
#include "sitekit/Escape.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/ShoppingcartFrontEnd.h"

#include <QRegularExpression>
#include <QUrl>

namespace CartForm {

QString rowKey(int optionNum, int row)
{
    return QString::number(qMax(optionNum, 0)) + Prefs::NumToABC(qMax(row, 0));
}

QString pulldownItemExpression(int start, const QString& select)
{
    return QString::number(start) + QStringLiteral("*1+") + select + QStringLiteral(".selectedIndex");
}

QString pulldownCostExpression(const QString& select, const QString& sign)
{
    const QString value = select + QStringLiteral(".value");
    return value + QStringLiteral(".substring(") + value + QStringLiteral(".lastIndexOf(' @ ')+")
        + QString::number(3 + sign.size()) + QLatin1Char(')');
}

QString payPalItemName(const QString& description)
{
    // The cart lines show the thumbnail in front of the text; PayPal would show the tag itself.
    static const QRegularExpression thumbnail(
        QStringLiteral("^<img\\b[^>]*>\\s*<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption);
    QString text = QUrl::fromPercentEncoding(description.toUtf8());
    text.remove(thumbnail);
    return Escape::urlComponent(text);
}

QString SetSCQuantity(const QString& key)
{
    return ShoppingcartFrontEnd.SetSCQuantity(key);
}

QString restoreQuantityStatement(const QString& form, const QString& key)
{
    const QString control = form + QLatin1Char('.') + quantityName(key);
    const QString select = control + QStringLiteral(".options.selectedIndex");
    // The cart page lets the shopper type any quantity, and takes an item out with 0; when the list has no entry
    // for it, nothing would be chosen and the row's total could not be read. The list then gets the cart's
    // quantity as an entry of its own, so the row shows and totals what the cart holds.
    const QString kept = QStringLiteral("if (") + control + QStringLiteral(".selectedIndex < 0) {") + control
        + QStringLiteral(".options[") + control
        + QStringLiteral(".options.length] = new Option(quant[i], quant[i], true, true);}continue;}");
    switch (project().prefs.PopupMenu1) {
    case 2:
        return select + QStringLiteral(" = quant[i]/2;") + kept;
    case 3:
        return select + QStringLiteral(" = quant[i]/5;") + kept;
    case 4:
        return control + QStringLiteral(".value = quant[i];continue;}");
    case 6:
        return select + QStringLiteral(" = quant[i]-1;") + kept;
    default:
        return select + QStringLiteral(" = quant[i];") + kept;
    }
}

} // namespace CartForm
