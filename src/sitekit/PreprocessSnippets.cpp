#include "sitekit/PreprocessSnippets.h"

#include "model/AppModule.h"
#include "model/ShoppingCart.h"

namespace PreprocessSnippets {

QString phpDoubleQuoted(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '$':
            out += QLatin1String("\\$");
            break;
        case '"':
            out += QLatin1String("\\x22");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

QString login()
{
    return shoppingcart.PHPLoginText1 + phpDoubleQuoted(shoppingcart.PHPloginPass) + shoppingcart.PHPLoginText2;
}

QString errorReporting()
{
    const QString& cr = App.KCr;
    return QStringLiteral("<?php ") + cr
        + QStringLiteral("error_reporting (E_ALL);  //Turn this on for full error reporting") + cr
        + QStringLiteral("?> ") + cr;
}

} // namespace PreprocessSnippets
