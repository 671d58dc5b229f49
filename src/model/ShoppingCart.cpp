#include "model/ShoppingCart.h"

ShoppingCart shoppingcart;

bool& cartCredentialNoticeGiven()
{
    static bool given = false;
    return given;
}

QString factoryLoginPassword()
{
    return QStringLiteral("vhq");
}

void ShoppingCart::reset()
{
    *this = ShoppingCart {};
    cartCredentialNoticeGiven() = false;
}

namespace {

// Where the linked settings live until their owning modules point the entries at their own members.
struct LinkedFallback {
    int CurrentTheme = 0;
    ButtonImageUrls buttonImages;
    bool descriptionAlignText = false;
    QString DeleteTitle;
    bool ShowNumberOfItemsInCart = false;
    QString ShowNumberOfItemsInCarttext;
};

} // namespace

CartLinkedSettings& cartLinkedSettings()
{
    static LinkedFallback f;
    static CartLinkedSettings links {
        &f.CurrentTheme,
        &f.buttonImages,
        &f.descriptionAlignText,
        &f.DeleteTitle,
        &f.ShowNumberOfItemsInCart,
        &f.ShowNumberOfItemsInCarttext,
        nullptr,
    };
    return links;
}

void setCartLinkedStartValues()
{
    const LinkedFallback start;
    const CartLinkedSettings& l = cartLinkedSettings();
    *l.CurrentTheme = start.CurrentTheme;
    *l.buttonImages = start.buttonImages;
    *l.descriptionAlignText = start.descriptionAlignText;
    *l.DeleteTitle = start.DeleteTitle;
    *l.ShowNumberOfItemsInCart = start.ShowNumberOfItemsInCart;
    *l.ShowNumberOfItemsInCarttext = start.ShowNumberOfItemsInCarttext;
}

void ShoppingCart::setFactoryLoginCode()
{
    const QString cr = QStringLiteral("\r"); // App.KCr

    // Simple login: the code before and after the password, each line ended by a carriage return (the fifth
    // line of the first part stops where the password goes). The code uses the session functions that current
    // PHP has: the cache expiry is set before the session starts, the session array replaces the registration
    // calls, and a page opened without a posted password shows the form without a notice.
    PHPLoginText1 = QStringLiteral("<?php ") + cr + QStringLiteral("session_cache_expire (30);") + cr
        + QStringLiteral("session_start();") + cr + QStringLiteral("  ") + cr + QStringLiteral("$myPassword = \"");
    PHPLoginText2 = QStringLiteral("\";   //place your password here") + cr + QString(49, QLatin1Char('/'))
        + QStringLiteral(" ") + cr + QStringLiteral("$_SESSION['password'] = $_SESSION['password'] ?? '';") + cr
        + QStringLiteral("if (empty($_SESSION['password'])) {$_SESSION['password'] = $_POST['password'] ?? '';}") + cr
        + QStringLiteral("if ($_SESSION['password'] !== $myPassword){") + cr
        + QStringLiteral("$_SESSION['password'] = \"\";") + cr + QStringLiteral("unset($_SESSION['password']); ") + cr
        + QStringLiteral("echo \" <form method='post' action=''>") + cr
        + QStringLiteral("<table align=center border = 1 cellspacing='2' cellpadding='2'><tr><td  "
                         "bgcolor='#CCCCCC'>Enter your password: </td></tr><tr><td> ")
        + cr + QStringLiteral("<input type='password' name='password'>&nbsp;<input type='submit'>") + cr
        + QStringLiteral("</td></tr></table></form>\";") + cr + QStringLiteral("     exit();") + cr
        + QStringLiteral("     }") + cr + QStringLiteral("?> ") + cr;
    PHPloginPass = factoryLoginPassword();
}
