#pragma once

#include <QString>

#include <array>

#include "model/ButtonImages.h"

inline constexpr char kPaypalProEndpoint[] = "https://api-3t.paypal.com/nvp";
inline constexpr char kPaypalProUrl[] = "https://www.paypal.com/webscr&cmd=_express-checkout&token=";

/**
 * The cart settings. Written by the loader, the factory defaults and the windows' Save; read by the build.
 *
 * Every member is a setting or run value that the windows, the generators and the project file share by name
 * (`shoppingcart.CookieName`). The arrays have fixed bounds from program start; nothing appends to them.
 * In-class values are those at program start, before any factory value is given (see reset()).
 */
struct ShoppingCart {
    // ---- Payment processor choice (one of the first seven at most, in step with prefs.SelectedProcessType)
    bool bevelGoogle { false };
    bool bevelPaypalPro { false };
    bool Bevel2Checkout { false };
    bool BevelAuthorizenet { false };
    bool BevelECHO { false };
    bool BevelFormmail { false };
    bool BevelVeriSign { false };
    bool PayPal2 { false };
    bool BevelGoogle2 { false };
    bool PayPalAlt2 { false };

    // ---- PayPal, PayPal Pro and Google Checkout
    QString PayCurrency;
    QString PaypalPro_apiuser;
    QString PaypalPro_password; // credential
    QString PaypalPro_signature; // credential
    // Where the PayPal Pro pages send their API calls, and the service's page where the shopper approves an express
    // checkout (the token is appended): the service's own addresses unless a test or a sandbox points elsewhere.
    QString PaypalPro_endpoint { QString::fromLatin1(kPaypalProEndpoint) };
    QString PaypalPro_url { QString::fromLatin1(kPaypalProUrl) };
    QString GoogleID;
    QString GoogleKey; // credential
    bool googlesandbox { false };

    // ---- Card gateways: Authorize.net, 2Checkout, ECHO and VeriSign Payflow
    QString authLogin;
    QString authPassword; // credential
    QString authCustID;
    QString authDesc;
    QString authInVoice;
    bool Authdebug { false };
    bool AuthCheckBox { false };
    bool AuthorizeNetCurl { false };
    QString CURLPath;
    QString check2Login;
    QString check2CustID;
    QString check2Desc;
    QString check2InVoice;
    QString check2Password; // the 2Checkout password (kept protected in the project file)
    bool check2debug { false };
    bool check2CheckBox { false };
    bool check2Curl { false };
    QString ECHOid;
    QString EchOpin; // credential, kept in the credential store by the application section
    bool ECHOdebug { false };
    bool ECHOauthCheckBox { false };
    bool VerPro { false };
    QString VeriAddress;
    QString VeriLogin;
    QString VeriPass; // credential
    QString veriPartner;
    QString VeriPort;
    // Where the order script reaches the gateways (each the service's own address unless the merchant, or a test,
    // names another); Payflow's address is VeriAddress.
    QString AuthorizeNetURL;
    QString TwoCheckoutURL;
    QString ECHOServerURL;
    // The items the ad hoc cart maker made add-to-cart code for (a JSON list of their number, name, cost, shipping
    // and whether the shopper types the cost), so that the order scripts know their prices too.
    QString AdHocItems;

    // ---- Form mail
    QString FormMailURL;
    QString FormMailTo;
    QString FormMailToValue;
    QString FormMailFrom;
    QString FormMailFromValue;

    // ---- Order mail and receipt page
    bool FromClient { false };
    bool emailasattachment { false };
    bool ordernum { false };
    QString PHPProcess1Text;
    QString PHPProcess2Text;
    QString PHPProcess3Text;
    QString PHPProcess4Text;
    QString PHPProcess5Text;
    QString PHPProcess6Text;
    QString PHPProcess7Text;
    QString PHPProcessBodyText;
    QString PHPProcessBody1Text;
    QString PHPProcessBodyfailText;

    // ---- Secure mail
    bool PHPSecure { false };
    bool PGP { false };
    QString PGPPath;
    QString PGPphpPath;
    QString PGPUser;
    QString PGPTempPath;
    bool BuiltInEncrypt { false };
    QString BuiltInEncryptPassPhrase; // credential

    // ---- Order database
    bool MYSQL { false };
    QString MYSQLhost;
    QString MYSQLdb;
    QString MYSQLuser;
    QString MYSQLpass; // credential
    QString MYSQL_sql1;
    QString MYSQL_sql2;

    // ---- Checkout page captions and options (indices as prefs.BI and prefs.SI; SIText 9 unused)
    std::array<QString, 20> BIText;
    std::array<QString, 10> SIText;
    QString BIHeadText;
    QString SIHeadtext;
    QString biPMText;
    QString BIptText;
    QString biccnText;
    QString BIcceText;
    QString CCPassText;
    QString SISameBIText;
    QString JSMessageToUser;
    bool clientPrint { false };
    QString ClientPrintText;
    bool CartProductID { false };
    QString CommentsText;

    // ---- Shipping texts and mode
    bool SomeShip2 { false };
    QString TextShipType;
    QString TextShipCost;
    QString TextShipQuantity;
    QString TextShipSelect;

    // ---- Sales tax (0 city, 1 state, 2 country)
    int salesExemptType { 0 };
    QString salesExemptMessage;
    QString SalesExempt;
    QString salesExempt2;
    QString salesExemptList;
    QString salesExemptOnLoad;
    QString SalesExemptDefaultValue;

    // ---- Processing fee and minimum order
    bool ProcessFee { false };
    QString ProcessFeeAmt;
    QString ProcessFeeText;
    bool MinOrder { false };
    QString MinOrderLimit;
    QString minOrderText;

    // ---- Discounts (DiscountType1..3 a radio group; units 0 "% of order", 1 "$ off")
    bool Discount { false };
    bool DiscountType1 { false };
    bool DiscountType2 { false };
    bool DiscountType3 { false };
    QString Discountstart;
    QString DiscountLevel;
    int DiscountUnit { 0 };
    QString discountstart1;
    QString DiscountLevel1;
    int DiscountUnit1 { 0 };
    QString discountstart2;
    QString DiscountLevel2;
    int DiscountUnit2 { 0 };
    QString discountstart3;
    QString DiscountLevel3;
    int DiscountUnit3 { 0 };
    QString DiscountCheckoutText;
    QString DiscountPopText;

    // ---- Coupons
    bool CouponsEnabled { false };
    QString CouponsText;
    QString CouponsButtontext;
    QString couponsPath;

    // ---- Cart cookie and final checkout page
    QString CookieName;
    QString CookiePath;
    bool finalCheckout { false };
    QString finalURL;
    bool FinalCheckoutPost { false };
    bool FinalAlignleft { false };
    bool FinalClearCart { false };
    QString FinalClearCartURL;

    // ---- Cart display
    bool ShowImageinCart { false };
    bool ShowImageinCartBasic { false };
    bool ShowImageinCartAdvanced { false };
    QString ShowImageinCartURL;
    bool SingleOptionPulldown { false };

    // ---- Product pages, search and theme (colours: six hexadecimal digits, no "#")
    bool DescriptionHide { false };
    bool showdescriptionaslink { false };
    bool UseImageasFileName { false };
    bool ProductTableBorder { false };
    bool searchbox { false };
    QString searchtext;
    QString searchbuttontext;
    bool ThemeStripe { false };
    QString ThemeStripeColor1;
    QString ThemeStripeColor2;
    bool ThemeBlankBG { false };
    QString ThemeBlankBGColor;
    bool ThemeTotalBG { false };
    QString ThemeTotalBGColor;

    // ---- Style sheet
    bool CSSbox { false };
    QString CSSURL;
    QString CSSPath;
    QString CSSstyles;
    QString CssA;
    QString CssB;
    QString CssD;

    // ---- Index-page texts
    QString EventAboveText;
    QString EventBelowText;
    bool EventAboveHTMLBox { false };
    bool EventBelowHTMLBox { false };
    bool EventAboveAlsoBox { false };
    bool EventBelowAlsoBox { false };

    // ---- Pre-processing and simple login
    QString PreprocessingText;
    bool PreprocessingNotCart { false };
    bool PHPlogin { false };
    QString PHPloginPass; // credential
    QString PHPLoginText1;
    QString PHPLoginText2;

    // ---- E-mail a friend
    bool EAF { false };
    QString EAFmsgA;
    QString EAFmsgB;
    QString EAFmsgC;
    QString EAFrecName;
    QString EAFrecEmail;
    QString EAFyourName;
    QString EAFyourEmail;
    QString EAFpersonalMsg;
    QString EAFsendButton;
    QString EAFsubjectEmail;
    QString EAFfromEmail;
    bool EAFbcc { false };
    QString EAFbccEmail;

    // ---- Images
    bool WATERMARKBox { false };
    bool WatermarkFullsize { false };
    bool FrameImage { false };
    int FrameImageType { 0 };
    int imageQuality { 0 };

    // ---- The 30 global option rows, shared by all products (costs as decimal text)
    struct TableOption {
        QString name;
        QString cost;
        QString shipping;

        bool operator==(const TableOption&) const = default;
    };
    std::array<TableOption, 30> optionTable;
    // One member of every option of the table, in order.
    std::array<QString, 30> optionColumn(QString TableOption::*field) const
    {
        std::array<QString, 30> values;
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = optionTable[i].*field;
        return values;
    }

    // ---- Categories, filled only by the cart settings loader
    struct Category {
        QString name;
        QString desc;
        QString options;

        bool operator==(const Category&) const = default;
    };
    std::array<Category, 10> categories;

    // ---- Run-time values
    bool CreateHTMLOnly { false };
    QString tmpEditText;

    /// Back to the values at program start: empty texts, cleared flags, zeros (no factory value).
    void reset();

    /// Gives the factory values of the settings: the factory column of every settings table (page, cart and
    /// watermark, with the cart-page settings the cart section carries), then the login code. Defined with the
    /// factory defaults of the project.
    void ShoppingCartSetPrefsOnLoad();
    /// The simple login's code before and after the password, and its factory password: no element carries the
    /// code, and the password is the one every copy of the program knows.
    void setFactoryLoginCode();
    /// The cart elements of the settings section, in their fixed order, each followed by a carriage return.
    /// Credentials are written in protected form.
    QString ShoppingCartSetPrefs() const;
    /// Restores one cart setting from one settings element (tag compared without regard to case, nothing
    /// trimmed); a tag it does not know changes nothing.
    void ShoppingCartLoadPrefs(const QString& tag, const QString& value);

    bool operator==(const ShoppingCart&) const = default;
};

extern ShoppingCart shoppingcart;

/**
 * Settings that other modules own but that the cart section carries (and the cart factory values set): the
 * button theme and custom button images of ButtonsForCart, ShoppingcartFrontEnd.descriptionAlignText, and
 * ShoppingcartBackend's delete-column title and item-count settings. The owning module points each entry at its
 * own member when it is made; until then the entry points at a value kept here, so the cart section reads and
 * writes the same either way.
 */
struct CartLinkedSettings {
    int* CurrentTheme;
    ButtonImageUrls* buttonImages;
    bool* descriptionAlignText;
    QString* DeleteTitle;
    bool* ShowNumberOfItemsInCart;
    QString* ShowNumberOfItemsInCarttext;
    // The main window's "text files only" check box: called with the value the loader stored into
    // shoppingcart.CreateHTMLOnly, so the box shows it. The window keeps CreateHTMLOnly in step with the box.
    void (*createHTMLOnlyLoaded)(bool);
};

CartLinkedSettings& cartLinkedSettings();
// Gives the linked settings the values a new project has before its factory defaults: the first theme, no button
// pictures, no delete column title, no item count.
void setCartLinkedStartValues();

/// The simple login's factory password: every copy of the program sets it, so it is no secret of the user's.
QString factoryLoginPassword();

/// Whether the user has been told that a credential could not be turned back; told once until the cart module is
/// reset.
bool& cartCredentialNoticeGiven();
