#include "model/ShoppingCart.h"

#include "model/Prefs.h"
#include "model/WaterVars.h"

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
    *this = ShoppingCart{};
    cartCredentialNoticeGiven() = false;
}

namespace {

// Where the linked settings live until their owning modules point the entries at their own members.
struct LinkedFallback
{
    int CurrentTheme = 0;
    ButtonImageUrls buttonImages;
    bool descriptionAlignText = false;
    QString DeleteTitle;
    bool ShowNumberOfItemsInCart = false;
    QString ShowNumberOfItemsInCarttext;
};

}  // namespace

CartLinkedSettings& cartLinkedSettings()
{
    static LinkedFallback f;
    static CartLinkedSettings links{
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

void ShoppingCart::ShoppingCartSetPrefsOnLoad()
{
    const QString cr = QStringLiteral("\r");  // App.KCr
    const QString eol = QStringLiteral("\n"); // the platform's default line end, as the script writers use it

    // Processing fee and shipping texts
    CCPassText = QStringLiteral("The Credit Card Security code is on the back of the MasterCard, Sears MasterCard, "
                                "Visa, and Discover cards. The Security code is on the front of the American "
                                "Express cards.");
    ProcessFee = false;
    ProcessFeeAmt = QStringLiteral("0");
    ProcessFeeText = QStringLiteral("Processing Fee:");
    TextShipType = QStringLiteral("Type of Shipping");
    TextShipCost = QStringLiteral("Cost");
    TextShipQuantity = QStringLiteral("Quantity");
    TextShipSelect = QStringLiteral("Select how you want your items shipped");

    // Secure mail
    PHPSecure = false;
    PGP = true;
    PGPPath = QStringLiteral("/usr/local/bin/pgpe");
    PGPphpPath = QStringLiteral("/home/www/");
    PGPUser = QStringLiteral("UserName");
    PGPTempPath = QStringLiteral("/tmp/");

    // Checkout captions
    BIHeadText = QStringLiteral("Billing Information");
    SIHeadtext = QStringLiteral("Shipping Information");
    biPMText = QStringLiteral("Payment Method");
    BIptText = QStringLiteral("Payment Type");
    biccnText = QStringLiteral("Credit Card Number");
    BIcceText = QStringLiteral("Credit Card Expiration");

    PayCurrency = QStringLiteral("USD");
    PayPal2 = false;
    clientPrint = false;
    ClientPrintText = QStringLiteral("Print");
    CartProductID = true;

    // Order mail and receipt page
    PHPProcess1Text = QStringLiteral("The Order is as follows (the number shown is the quantity ordered)");
    PHPProcess2Text = QStringLiteral("Ordered on ");
    PHPProcess3Text = QStringLiteral("Product ");
    PHPProcess4Text = QStringLiteral(" @ cost ");
    PHPProcess5Text = QStringLiteral(" with ");
    PHPProcess6Text = QStringLiteral(" ordered");
    PHPProcess7Text = QStringLiteral("Users Comments= ");
    PHPProcessBodyText = QStringLiteral(" Thank you for your order!<br>") + cr
        + QStringLiteral("We will be contacting you to confirm.<br>") + cr
        + QStringLiteral("In five seconds you will be redirected to the main page.<br>") + cr
        + QStringLiteral("If not then ");
    PHPProcessBodyfailText = QStringLiteral("Your transaction was declined <br>") + cr
        + QStringLiteral("Please click the back button and check your information.") + cr;
    PHPProcessBody1Text = QStringLiteral("Click Here");
    FromClient = false;

    // The shipping price texts of the page model
    for (QString* s : {&prefs.S1Text, &prefs.S2Text, &prefs.S3Text, &prefs.M1Text, &prefs.M2Text, &prefs.M3Text,
                       &prefs.M4Text, &prefs.M11Text, &prefs.M21Text, &prefs.M31Text, &prefs.M41Text,
                       &prefs.M12Text, &prefs.M22Text, &prefs.M32Text, &prefs.M42Text, &prefs.M13Text,
                       &prefs.M23Text, &prefs.M33Text, &prefs.M43Text, &prefs.M14Text, &prefs.M24Text,
                       &prefs.M34Text, &prefs.M44Text})
        *s = QStringLiteral("0");

    // Cart cookie and final checkout page (placeholder addresses on a reserved example domain)
    CURLPath = QStringLiteral("/usr/local/bin/curl");
    AuthorizeNetURL = QStringLiteral("https://secure.authorize.net/gateway/transact.dll");
    TwoCheckoutURL = QStringLiteral("https://www2.2checkout.com/2co/buyer/purchase");
    ECHOServerURL = QStringLiteral("https://wwws.echo-inc.com/scripts/INR200.EXE");
    finalURL = QStringLiteral("https://www.example.com/checkout1.html");
    CookieName = QStringLiteral("NewKtv2");
    CookiePath = QStringLiteral("/");

    EventAboveHTMLBox = true;
    EventBelowHTMLBox = true;
    EventAboveAlsoBox = true;
    EventBelowAlsoBox = true;
    ProductTableBorder = true;

    // Discounts
    DiscountType1 = true;
    Discountstart = QStringLiteral("10");
    DiscountLevel = QStringLiteral("10");
    DiscountCheckoutText = QStringLiteral("Discount given");
    DiscountPopText = QStringLiteral("If you order at least 10 then you will be given a 10% total order discount");
    DiscountUnit = 0;

    // Theme colours
    ThemeStripeColor1 = QStringLiteral("BFBFBF");
    ThemeStripeColor2 = QStringLiteral("FFFFFF");
    ThemeBlankBGColor = QStringLiteral("CCCCCC");
    ThemeTotalBGColor = QStringLiteral("CCCCCC");
    FinalClearCartURL = QStringLiteral("http://www.example.com/clearcart.php");

    // The watermark settings that have factory values
    WaterVars.W1SizeList = 6;
    WaterVars.W2SizeList = 6;
    WaterVars.W1Transparency = 255;
    WaterVars.W2Transparency = 255;
    WaterVars.BorderTopHeight = 5;
    WaterVars.BorderLeftHeight = 5;
    WaterVars.BorderRightHeight = 5;
    WaterVars.BorderBottomHeight = 5;
    WaterVars.BorderBottomColor = QColor(204, 204, 204);
    WaterVars.BorderTopColor = QColor(204, 204, 204);
    WaterVars.BorderRightColor = QColor(204, 204, 204);
    WaterVars.BorderLeftColor = QColor(204, 204, 204);

    JSMessageToUser = QStringLiteral("Please enter your");

    // Simple login: the code before and after the password, each line ended by a carriage return (the fifth
    // line of the first part stops where the password goes). The code uses the session functions that current
    // PHP has: the cache expiry is set before the session starts, the session array replaces the registration
    // calls, and a page opened without a posted password shows the form without a notice.
    PHPLoginText1 = QStringLiteral("<?php ") + cr + QStringLiteral("session_cache_expire (30);") + cr
        + QStringLiteral("session_start();") + cr + QStringLiteral("  ") + cr + QStringLiteral("$myPassword = \"");
    PHPLoginText2 = QStringLiteral("\";   //place your password here") + cr + QString(49, QLatin1Char('/'))
        + QStringLiteral(" ") + cr + QStringLiteral("$_SESSION['password'] = $_SESSION['password'] ?? '';") + cr
        + QStringLiteral("if (empty($_SESSION['password'])) {$_SESSION['password'] = $_POST['password'] ?? '';}")
        + cr + QStringLiteral("if ($_SESSION['password'] !== $myPassword){") + cr
        + QStringLiteral("$_SESSION['password'] = \"\";") + cr + QStringLiteral("unset($_SESSION['password']); ")
        + cr + QStringLiteral("echo \" <form method='post' action=''>") + cr
        + QStringLiteral("<table align=center border = 1 cellspacing='2' cellpadding='2'><tr><td  "
                         "bgcolor='#CCCCCC'>Enter your password: </td></tr><tr><td> ")
        + cr + QStringLiteral("<input type='password' name='password'>&nbsp;<input type='submit'>") + cr
        + QStringLiteral("</td></tr></table></form>\";") + cr + QStringLiteral("     exit();") + cr
        + QStringLiteral("     }") + cr + QStringLiteral("?> ") + cr;
    PHPloginPass = factoryLoginPassword();

    UseImageasFileName = false;
    ShowImageinCartAdvanced = false;
    ShowImageinCartBasic = true;
    ShowImageinCartURL = QStringLiteral("http://www.example.com/cart");

    MYSQL = false;
    MYSQLhost.clear();
    MYSQLdb.clear();
    MYSQLuser.clear();
    MYSQLpass.clear();
    MYSQL_sql1.clear();
    MYSQL_sql2.clear();

    MinOrder = false;
    MinOrderLimit = QStringLiteral("0");
    minOrderText = QStringLiteral("The minimum amount for each order is $X. Once that amount is in the cart then "
                                  "you will be able to checkout.");

    // E-mail a friend
    EAF = false;
    EAFmsgA = QStringLiteral("Want to tell a friend about the below product? It's easy. Just enter the information "
                             "requested below, click the \"E-mail a Friend\" button, and your message is on its "
                             "way.")
        + eol;
    EAFmsgB = QStringLiteral(" is sending you this email to recommend the below product. Just click the URL below to "
                             "see the product");
    EAFmsgC = QStringLiteral(" Thank you for your recommendation!<br>") + eol
        + QStringLiteral("In five seconds you will be redirected to the main page.<br>") + eol
        + QStringLiteral("If not then <a href=\"../index.html\">Click Here</a>") + eol;
    EAFsubjectEmail = QStringLiteral("Product recommendation");
    EAFfromEmail.clear();
    EAFrecName = QStringLiteral("Name of recipient:");
    EAFrecEmail = QStringLiteral("*E-mail of recipient:");
    EAFyourName = QStringLiteral("Your name:");
    EAFyourEmail = QStringLiteral("Your e-mail address:");
    EAFpersonalMsg = QStringLiteral("Add a personal message:");
    EAFsendButton = QStringLiteral("Email a Friend");
    EAFbccEmail.clear();

    FrameImage = false;
    FrameImageType = 1;

    check2Login.clear();
    check2CustID.clear();
    check2Desc.clear();
    check2InVoice.clear();
    check2Password.clear();
    check2debug = false;
    check2CheckBox = false;
    check2Curl = false;
    emailasattachment = false;

    imageQuality = 85;

    // The cart page's item count and delete column
    CartLinkedSettings& linked = cartLinkedSettings();
    *linked.ShowNumberOfItemsInCart = true;
    *linked.ShowNumberOfItemsInCarttext = QStringLiteral("Total Items in Cart : ");
    *linked.DeleteTitle = QStringLiteral("Delete");

    prefs.Comments = false;
    CommentsText = QStringLiteral("Comments");
    SingleOptionPulldown = false;

    bevelGoogle = false;
    BevelGoogle2 = false;
    googlesandbox = false;
    GoogleID.clear();
    GoogleKey.clear();

    // Page colours of the page model: these replace the application's own factory values
    prefs.BGColor = QStringLiteral("4D839A");
    prefs.TBBGBox = true;
    prefs.TableBG = QStringLiteral("FFFFFF");
    prefs.LinkColor = QStringLiteral("005478");
    prefs.VLinkColor = QStringLiteral("CFDFE6");
    prefs.ALinkColor = QStringLiteral("CFDFE6");

    ShowImageinCart = true;
    ThemeStripe = true;
    prefs.TitleBGBox = true;
    prefs.CellPad = QStringLiteral("5");
    prefs.CellSpace = QStringLiteral("5");

    CouponsEnabled = false;
    CouponsButtontext = QStringLiteral("Redeem Coupon");
    couponsPath = QStringLiteral("coupon.txt");
    CouponsText = QStringLiteral("Enter any coupons below for further savings");
}
