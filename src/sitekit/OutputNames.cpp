#include "sitekit/ShoppingcartFrontEnd.h"

QString ShoppingcartFrontEndModule::GetFileNameNoSuffixWOextension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

void ShoppingcartFrontEndModule::CheckDollar()
{
    if (run)
        run->currencySign.remove(QChar(0x20AC));
}
