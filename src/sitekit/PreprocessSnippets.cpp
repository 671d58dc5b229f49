#include "sitekit/PreprocessSnippets.h"

#include "model/AppModule.h"
#include "model/ShoppingCart.h"
#include "sitekit/Escape.h"
#include "sitekit/ProjectSettings.h"

namespace PreprocessSnippets {

QString phpDoubleQuoted(const QString& text)
{
    // The shared writer marks a double quote with a backslash; every backslash-quote of its output is such a
    // mark (a backslash of the text comes out doubled), so each becomes \x22 and no double quote is left.
    return Escape::phpDoubleQuoted(text).replace(QLatin1String("\\\""), QLatin1String("\\x22"));
}

QString login(const ProjectSettings& settings)
{
    return settings.shoppingcart.PHPLoginText1 + phpDoubleQuoted(settings.shoppingcart.PHPloginPass)
        + settings.shoppingcart.PHPLoginText2;
}

QString errorReporting()
{
    const QString& cr = App.KCr;
    return QStringLiteral("<?php ") + cr
        + QStringLiteral("error_reporting (E_ALL);  //Turn this on for full error reporting") + cr
        + QStringLiteral("?> ") + cr;
}

} // namespace PreprocessSnippets
