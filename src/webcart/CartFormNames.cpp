/*
 * Builds row keys and short pieces of JavaScript text for the cart forms: expressions that read a
 * pulldown's choice, and the statement that puts a stored quantity back into its control. The
 * functions return strings and keep no state.
 */
#include "webcart/CartFormNames.h"

#include "app/Prefs.h"
#include "generator/ShoppingcartFrontEnd.h"

namespace CartForm {

QString rowKey(int optionNum, int row)
{
    return QString::number(qMax(optionNum, 0)) + Prefs::NumToABC(qMax(row, 0));
}

QString pulldownItemExpression(int start, const QString& select)
{
    return QString::number(start) + QStringLiteral("*1+") + select + QStringLiteral(".selectedIndex");
}

QString pulldownCostExpression(const QString& select)
{
    const QString value = select + QStringLiteral(".value");
    // The script takes what follows the last " @ " and strips leading characters that cannot begin
    // a number: "Large @ $4.50" gives "$4.50", then "4.50".
    return value + QStringLiteral(".substring(") + value
        + QStringLiteral(".lastIndexOf(' @ ')+3).replace(/^[^0-9.\\-]+/,'')");
}

QString SetSCQuantity(const QString& key)
{
    return ShoppingcartFrontEnd.SetSCQuantity(key);
}

QString restoreQuantityStatement(const QString& form, const QString& key)
{
    const QString control = form + QLatin1Char('.') + quantityName(key);
    const QString select = control + QStringLiteral(".options.selectedIndex");
    // The menu setting decides how a quantity becomes a list index: with 3, a quantity of 10
    // selects index 2. Each text ends with "continue;}", so the caller must have opened the loop
    // and the block that this brace closes.
    switch (prefs.PopupMenu1) {
    case 2:
        return select + QStringLiteral(" = quant[i]/2;continue;}");
    case 3:
        return select + QStringLiteral(" = quant[i]/5;continue;}");
    case 4:
        return control + QStringLiteral(".value = quant[i];continue;}");
    case 6:
        return select + QStringLiteral(" = quant[i]-1;continue;}");
    default:
        return select + QStringLiteral(" = quant[i];continue;}");
    }
}

} // namespace CartForm
