#include "project/CartSettingsTable.h"

#include "model/Prefs.h"
#include "platform/Notifier.h"
#include "platform/SecretStore.h"

#include <QRegularExpression>

#include <stdexcept>
#include <vector>

namespace {

using Row = SettingRow<ShoppingCart>;

template <std::size_t N>
Row arrayRow(const char* tag, std::array<QString, N> ShoppingCart::*member, std::size_t i,
             unsigned direction = Row::Both)
{
    return customRow<ShoppingCart>(
        tag, [member, i](const ShoppingCart& m) { return (m.*member)[i]; },
        [member, i](ShoppingCart& m, const QString& v) { (m.*member)[i] = v; }, direction);
}

// A password or key as the file holds it: its protected form, never the clear text. An empty value stays empty
// (it hides nothing). A value that is still in protected form because it could not be turned back (protected with
// a key this computer does not have) is written back as it stands, so it is never lost.
QString credentialForFile(const QString& v)
{
    if (v.isEmpty() || SecretStore::isProtected(v))
        return v;
    const QString protectedForm = SecretStore::protect(v);
    if (protectedForm.isEmpty()) {
        // Never in the clear, and never dropped: the save stops (its own message follows) and the old file stays.
        notifier().message(QStringLiteral("A password or key could not be saved, because no key to protect it could "
                                          "be made in the settings folder."));
        throw std::runtime_error("no key to protect a credential");
    }
    return protectedForm;
}

// The credential a file holds: the protected form turned back, or a plain value (files written without
// protection) as it stands. A protected form that cannot be turned back is kept as it is, and the user is told.
QString credentialFromFile(const QString& v)
{
    if (!SecretStore::isProtected(v))
        return v;
    if (const auto clear = SecretStore::unprotect(v))
        return *clear;
    if (!cartCredentialNoticeGiven()) {
        cartCredentialNoticeGiven() = true;
        notifier().message(QStringLiteral(
            "A password or key of this project was protected on another computer or by another user and cannot be "
            "read here. It is kept as it is and saved unchanged; enter it again to use it here."));
    }
    return v;
}

// The login password as the file holds it: protected like every credential, except the factory password, which
// every copy of the program knows. Kept as it stands, it opens on any computer and for any user, so a project
// whose login password nobody set never warns that a password cannot be read.
QString loginPasswordForFile(const QString& v)
{
    return v == factoryLoginPassword() ? v : credentialForFile(v);
}

Row credentialRow(
    const char* tag, QString ShoppingCart::*member, QString (*forFile)(const QString&) = credentialForFile)
{
    return customRow<ShoppingCart>(
        tag, [member, forFile](const ShoppingCart& m) { return forFile(m.*member); },
        [member](ShoppingCart& m, const QString& v) { m.*member = credentialFromFile(v); });
}

// The pre-processing text may hold the simple login code, which the site properties window makes from the login
// password: the password on the line "$myPassword = "...";" is kept in protected form like the other credentials,
// the rest of the text as it stands.
QString mapLoginPasswords(const QString& text, QString (*map)(const QString&))
{
    static const QRegularExpression line(QStringLiteral("(\\$myPassword = \")([^\"\r\n]*)(\")"));
    QString out;
    qsizetype done = 0;
    for (auto it = line.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += QStringView(text).mid(done, m.capturedStart(2) - done);
        out += map(m.captured(2));
        done = m.capturedEnd(2);
    }
    if (done == 0)
        return text;
    out += QStringView(text).mid(done);
    return out;
}

Row preprocessingRow()
{
    return customRow<ShoppingCart>(
        "PreprocessingText",
        [](const ShoppingCart& m) { return mapLoginPasswords(m.PreprocessingText, loginPasswordForFile); },
        [](ShoppingCart& m, const QString& v) { m.PreprocessingText = mapLoginPasswords(v, credentialFromFile); });
}

Row linkedTextRow(const char* tag, QString* CartLinkedSettings::*entry)
{
    return customRow<ShoppingCart>(
        tag, [entry](const ShoppingCart&) { return *(cartLinkedSettings().*entry); },
        [entry](ShoppingCart&, const QString& v) { *(cartLinkedSettings().*entry) = v; });
}

Row linkedIntRow(const char* tag, int* CartLinkedSettings::*entry)
{
    return customRow<ShoppingCart>(
        tag, [entry](const ShoppingCart&) { return settingFromInt(*(cartLinkedSettings().*entry)); },
        [entry](ShoppingCart&, const QString& v) { *(cartLinkedSettings().*entry) = settingToInt(v); });
}

Row linkedBoolRow(const char* tag, bool* CartLinkedSettings::*entry)
{
    return customRow<ShoppingCart>(
        tag, [entry](const ShoppingCart&) { return settingFromBool(*(cartLinkedSettings().*entry)); },
        [entry](ShoppingCart&, const QString& v) { *(cartLinkedSettings().*entry) = settingToBool(v); });
}

Row prefsBoolRow(const char* tag, bool Prefs::*member)
{
    return customRow<ShoppingCart>(
        tag, [member](const ShoppingCart&) { return settingFromBool(prefs.*member); },
        [member](ShoppingCart&, const QString& v) { prefs.*member = settingToBool(v); });
}

// The main window's "text files only" box keeps CreateHTMLOnly in step, so the element carries the box's state;
// loading it sets the value and lets the window show it.
Row createHTMLOnlyRow()
{
    return customRow<ShoppingCart>(
        "CreateHTMLOnly", [](const ShoppingCart& m) { return settingFromBool(m.CreateHTMLOnly); },
        [](ShoppingCart& m, const QString& v) {
            m.CreateHTMLOnly = settingToBool(v);
            if (auto shown = cartLinkedSettings().createHTMLOnlyLoaded)
                shown(m.CreateHTMLOnly);
        });
}

// The rows before the custom button images, one row for each image in the order of its table, then the rows after.
std::vector<Row> withButtonImageRows(std::vector<Row> before, std::initializer_list<Row> after)
{
    for (const ButtonImageRow& b : kButtonImages) {
        const auto i = std::size_t(b.image);
        before.push_back(customRow<ShoppingCart>(
            b.tag, [i](const ShoppingCart&) { return (*cartLinkedSettings().buttonImages)[i]; },
            [i](ShoppingCart&, const QString& v) { (*cartLinkedSettings().buttonImages)[i] = v; }));
    }
    before.insert(before.end(), after);
    return before;
}

const std::vector<Row>& rows()
{
    static const std::vector<Row> table = withButtonImageRows({
    textRow("VeriAddress", &ShoppingCart::VeriAddress),
    textRow("VeriLogin", &ShoppingCart::VeriLogin),
    textRow("VeriPartner", &ShoppingCart::veriPartner),
    credentialRow("VeriPass", &ShoppingCart::VeriPass),
    textRow("Veriport", &ShoppingCart::VeriPort),
    boolRow("VerPro", &ShoppingCart::VerPro),
    textRow("CCPassText", &ShoppingCart::CCPassText),
    boolRow("ProcessFee", &ShoppingCart::ProcessFee),
    textRow("ProcessFeeAmt", &ShoppingCart::ProcessFeeAmt),
    textRow("ProcessFeeText", &ShoppingCart::ProcessFeeText),
    textRow("TextShipType", &ShoppingCart::TextShipType),
    textRow("TextShipCost", &ShoppingCart::TextShipCost),
    textRow("TextShipQuantity", &ShoppingCart::TextShipQuantity),
    textRow("TextShipSelect", &ShoppingCart::TextShipSelect),
    boolRow("PHPSecure", &ShoppingCart::PHPSecure),
    boolRow("PGP", &ShoppingCart::PGP),
    textRow("PGPPath", &ShoppingCart::PGPPath),
    textRow("PGPphpPath", &ShoppingCart::PGPphpPath),
    textRow("PGPUser", &ShoppingCart::PGPUser),
    textRow("PGPTempPath", &ShoppingCart::PGPTempPath),
    textRow("BIHeadText", &ShoppingCart::BIHeadText),
    textRow("SIHeadtext", &ShoppingCart::SIHeadtext),
    textRow("BIccnText", &ShoppingCart::biccnText),
    textRow("BICCeText", &ShoppingCart::BIcceText),
    textRow("BIpmText", &ShoppingCart::biPMText),
    textRow("BIptText", &ShoppingCart::BIptText),
    textRow("PayCurrency", &ShoppingCart::PayCurrency),
    boolRow("PayPal2", &ShoppingCart::PayPal2),
    boolRow("clientprint", &ShoppingCart::clientPrint),
    textRow("clientprintText", &ShoppingCart::ClientPrintText),
    boolRow("cartProductID", &ShoppingCart::CartProductID),
    textRow("PHPProcess1Text", &ShoppingCart::PHPProcess1Text),
    textRow("PHPProcess2Text", &ShoppingCart::PHPProcess2Text),
    textRow("PHPProcess3Text", &ShoppingCart::PHPProcess3Text),
    textRow("PHPProcess4Text", &ShoppingCart::PHPProcess4Text),
    textRow("PHPProcess5Text", &ShoppingCart::PHPProcess5Text),
    textRow("PHPProcess6Text", &ShoppingCart::PHPProcess6Text),
    textRow("PHPProcess7Text", &ShoppingCart::PHPProcess7Text),
    textRow("PHPProcessBodyText", &ShoppingCart::PHPProcessBodyText),
    textRow("PHPProcessBody1Text", &ShoppingCart::PHPProcessBody1Text),
    // Billing captions 0..19 and shipping captions 0..9
    arrayRow("BiText(0).value", &ShoppingCart::BIText, 0),
    arrayRow("BiText(1).value", &ShoppingCart::BIText, 1),
    arrayRow("BiText(2).value", &ShoppingCart::BIText, 2),
    arrayRow("BiText(3).value", &ShoppingCart::BIText, 3),
    arrayRow("BiText(4).value", &ShoppingCart::BIText, 4),
    arrayRow("BiText(5).value", &ShoppingCart::BIText, 5),
    arrayRow("BiText(6).value", &ShoppingCart::BIText, 6),
    arrayRow("BiText(7).value", &ShoppingCart::BIText, 7),
    arrayRow("BiText(8).value", &ShoppingCart::BIText, 8),
    arrayRow("BiText(9).value", &ShoppingCart::BIText, 9),
    arrayRow("BiText(10).value", &ShoppingCart::BIText, 10),
    arrayRow("BiText(11).value", &ShoppingCart::BIText, 11),
    arrayRow("BiText(12).value", &ShoppingCart::BIText, 12),
    arrayRow("BiText(13).value", &ShoppingCart::BIText, 13),
    arrayRow("BiText(14).value", &ShoppingCart::BIText, 14),
    arrayRow("BiText(15).value", &ShoppingCart::BIText, 15),
    arrayRow("BiText(16).value", &ShoppingCart::BIText, 16),
    arrayRow("BiText(17).value", &ShoppingCart::BIText, 17),
    arrayRow("BiText(18).value", &ShoppingCart::BIText, 18),
    arrayRow("BiText(19).value", &ShoppingCart::BIText, 19),
    arrayRow("SiText(0).value", &ShoppingCart::SIText, 0),
    arrayRow("SiText(1).value", &ShoppingCart::SIText, 1),
    arrayRow("SiText(2).value", &ShoppingCart::SIText, 2),
    arrayRow("SiText(3).value", &ShoppingCart::SIText, 3),
    arrayRow("SiText(4).value", &ShoppingCart::SIText, 4),
    arrayRow("SiText(5).value", &ShoppingCart::SIText, 5),
    arrayRow("SiText(6).value", &ShoppingCart::SIText, 6),
    arrayRow("SiText(7).value", &ShoppingCart::SIText, 7),
    arrayRow("SiText(8).value", &ShoppingCart::SIText, 8),
    arrayRow("SiText(9).value", &ShoppingCart::SIText, 9),
    boolRow("fromclient", &ShoppingCart::FromClient),
    textRow("CURLPath", &ShoppingCart::CURLPath),
    textRow("PHPProcessBodyfailText", &ShoppingCart::PHPProcessBodyfailText),
    boolRow("finalCheckout", &ShoppingCart::finalCheckout),
    textRow("finalURL", &ShoppingCart::finalURL),
    boolRow("someShip2", &ShoppingCart::SomeShip2),
    textRow("CookieName", &ShoppingCart::CookieName),
    textRow("CookiePath", &ShoppingCart::CookiePath),
    boolRow("EventAboveAlsoBox", &ShoppingCart::EventAboveAlsoBox),
    boolRow("eventBelowAlsoBox", &ShoppingCart::EventBelowAlsoBox),
    boolRow("EventaBoveHTMLBox", &ShoppingCart::EventAboveHTMLBox),
    boolRow("eventBelowHTMLBox", &ShoppingCart::EventBelowHTMLBox),
    textRow("SalesExemptDefaultValue", &ShoppingCart::SalesExemptDefaultValue),
    boolRow("AuthCheckBox", &ShoppingCart::AuthCheckBox),
    boolRow("ProductTableBorder", &ShoppingCart::ProductTableBorder),
    boolRow("Discount", &ShoppingCart::Discount),
    boolRow("DiscountType1", &ShoppingCart::DiscountType1),
    boolRow("DiscountType2", &ShoppingCart::DiscountType2),
    textRow("Discountstart", &ShoppingCart::Discountstart),
    textRow("DiscountLevel", &ShoppingCart::DiscountLevel),
    textRow("DiscountCheckoutText", &ShoppingCart::DiscountCheckoutText),
    textRow("DiscountPopText", &ShoppingCart::DiscountPopText),
    intRow("DiscountUnit", &ShoppingCart::DiscountUnit),
    boolRow("BuiltInEncrypt", &ShoppingCart::BuiltInEncrypt),
    credentialRow("BuiltInEncryptPassPhrase", &ShoppingCart::BuiltInEncryptPassPhrase),
    credentialRow("authPassword", &ShoppingCart::authPassword),
    preprocessingRow(),
    linkedIntRow("CurrentTheme", &CartLinkedSettings::CurrentTheme),
    boolRow("ThemeStripe", &ShoppingCart::ThemeStripe),
    textRow("ThemeStripeColor1", &ShoppingCart::ThemeStripeColor1),
    textRow("ThemeStripeColor2", &ShoppingCart::ThemeStripeColor2),
    boolRow("FinalCheckoutPost", &ShoppingCart::FinalCheckoutPost),
    boolRow("ThemeBlankBG", &ShoppingCart::ThemeBlankBG),
    textRow("ThemeBlankBGColor", &ShoppingCart::ThemeBlankBGColor),
    boolRow("ThemeTotalBG", &ShoppingCart::ThemeTotalBG),
    textRow("ThemeTotalBGColor", &ShoppingCart::ThemeTotalBGColor),
    boolRow("WATERMARKBox", &ShoppingCart::WATERMARKBox),
    boolRow("FinalAlignleft", &ShoppingCart::FinalAlignleft),
    boolRow("FinalClearCart", &ShoppingCart::FinalClearCart),
    textRow("FinalClearCartURL", &ShoppingCart::FinalClearCartURL),
    }, {
    // the twelve custom button images stand here
    createHTMLOnlyRow(),
    boolRow("AuthorizeNetCurl", &ShoppingCart::AuthorizeNetCurl),
    textRow("CSSPath", &ShoppingCart::CSSPath),
    boolRow("CSSbox", &ShoppingCart::CSSbox),
    textRow("CSSURL", &ShoppingCart::CSSURL),
    textRow("CSSstyles", &ShoppingCart::CSSstyles),
    textRow("cssA", &ShoppingCart::CssA),
    textRow("cssB", &ShoppingCart::CssB),
    textRow("cssD", &ShoppingCart::CssD),
    textRow("JSMessageToUser", &ShoppingCart::JSMessageToUser),
    boolRow("PHPlogin", &ShoppingCart::PHPlogin),
    credentialRow("PHPloginPass", &ShoppingCart::PHPloginPass, loginPasswordForFile),
    boolRow("UseImageasFileName", &ShoppingCart::UseImageasFileName),
    boolRow("ShowImageinCart", &ShoppingCart::ShowImageinCart),
    textRow("ShowImageinCartURL", &ShoppingCart::ShowImageinCartURL),
    boolRow("ShowImageinCartAdvanced", &ShoppingCart::ShowImageinCartAdvanced),
    boolRow("ShowImageinCartBasic", &ShoppingCart::ShowImageinCartBasic),
    textRow("MYSQLhost", &ShoppingCart::MYSQLhost),
    textRow("MYSQLdb", &ShoppingCart::MYSQLdb),
    textRow("MYSQLuser", &ShoppingCart::MYSQLuser),
    credentialRow("MYSQLpass", &ShoppingCart::MYSQLpass),
    textRow("MYSQL_sql1", &ShoppingCart::MYSQL_sql1),
    textRow("MYSQL_sql2", &ShoppingCart::MYSQL_sql2),
    boolRow("MYSQL", &ShoppingCart::MYSQL),
    boolRow("MinOrder", &ShoppingCart::MinOrder),
    textRow("MinOrderLimit", &ShoppingCart::MinOrderLimit),
    textRow("minOrderText", &ShoppingCart::minOrderText),
    boolRow("EAF", &ShoppingCart::EAF),
    textRow("EAFmsgA", &ShoppingCart::EAFmsgA),
    textRow("EAFmsgb", &ShoppingCart::EAFmsgB),
    textRow("EAFmsgC", &ShoppingCart::EAFmsgC),
    textRow("EAFrecName", &ShoppingCart::EAFrecName),
    textRow("EAFrecEmail", &ShoppingCart::EAFrecEmail),
    textRow("EAFyourName", &ShoppingCart::EAFyourName),
    textRow("EAFyourEmail", &ShoppingCart::EAFyourEmail),
    textRow("EAFpersonalMsg", &ShoppingCart::EAFpersonalMsg),
    boolRow("EAFbcc", &ShoppingCart::EAFbcc),
    textRow("EAFsendButton", &ShoppingCart::EAFsendButton),
    textRow("EAFbccEmail", &ShoppingCart::EAFbccEmail),
    textRow("EAFfromEmail", &ShoppingCart::EAFfromEmail),
    textRow("EAFsubjectEmail", &ShoppingCart::EAFsubjectEmail),
    boolRow("WatermarkFullsize", &ShoppingCart::WatermarkFullsize),
    boolRow("PreprocessingNotCart", &ShoppingCart::PreprocessingNotCart),
    boolRow("PayPalAlt2", &ShoppingCart::PayPalAlt2),
    boolRow("FrameImage", &ShoppingCart::FrameImage),
    intRow("FrameImageType", &ShoppingCart::FrameImageType),
    textRow("check2Login", &ShoppingCart::check2Login),
    textRow("check2CustID", &ShoppingCart::check2CustID),
    textRow("check2Desc", &ShoppingCart::check2Desc),
    textRow("check2InVoice", &ShoppingCart::check2InVoice),
    boolRow("check2debug", &ShoppingCart::check2debug),
    boolRow("check2CheckBox", &ShoppingCart::check2CheckBox),
    boolRow("check2Curl", &ShoppingCart::check2Curl),
    boolRow("emailasattachment", &ShoppingCart::emailasattachment),
    intRow("imageQuality", &ShoppingCart::imageQuality),
    linkedTextRow("ShoppingcartBackend.DeleteTitle", &CartLinkedSettings::DeleteTitle),
    textRow("textshipCost", &ShoppingCart::TextShipCost),
    prefsBoolRow("prefs.Comments", &Prefs::Comments),
    textRow("shoppingcart.CommentsText", &ShoppingCart::CommentsText),
    boolRow("shoppingcart.SingleOptionPulldown", &ShoppingCart::SingleOptionPulldown),
    boolRow("ECHOauthCheckBox", &ShoppingCart::ECHOauthCheckBox),
    boolRow("ordernum", &ShoppingCart::ordernum),
    boolRow("shoppingcart.bevelGoogle", &ShoppingCart::bevelGoogle),
    boolRow("shoppingcart.bevelGoogle2", &ShoppingCart::BevelGoogle2),
    boolRow("shoppingcart.googlesandbox", &ShoppingCart::googlesandbox),
    textRow("shoppingcart.GoogleID", &ShoppingCart::GoogleID),
    credentialRow("shoppingcart.googleKey", &ShoppingCart::GoogleKey),
    boolRow("DiscountType3", &ShoppingCart::DiscountType3),
    textRow("Discountstart1", &ShoppingCart::discountstart1),
    textRow("DiscountLevel1", &ShoppingCart::DiscountLevel1),
    textRow("Discountstart2", &ShoppingCart::discountstart2),
    textRow("DiscountLevel2", &ShoppingCart::DiscountLevel2),
    textRow("Discountstart3", &ShoppingCart::discountstart3),
    textRow("DiscountLevel3", &ShoppingCart::DiscountLevel3),
    intRow("DiscountUnit1", &ShoppingCart::DiscountUnit1),
    intRow("DiscountUnit2", &ShoppingCart::DiscountUnit2),
    intRow("DiscountUnit3", &ShoppingCart::DiscountUnit3),
    linkedBoolRow("descriptionAlignText", &CartLinkedSettings::descriptionAlignText),
    boolRow("DescriptionHide", &ShoppingCart::DescriptionHide),
    boolRow("bevelPaypalPro", &ShoppingCart::bevelPaypalPro, SettingRow<ShoppingCart>::Written),
    textRow("PaypalPro_apiuser", &ShoppingCart::PaypalPro_apiuser),
    credentialRow("PaypalPro_password", &ShoppingCart::PaypalPro_password),
    credentialRow("PaypalPro_signature", &ShoppingCart::PaypalPro_signature),
    textRow("PaypalPro_endpoint", &ShoppingCart::PaypalPro_endpoint, kPaypalProEndpoint),
    textRow("PaypalPro_url", &ShoppingCart::PaypalPro_url, kPaypalProUrl),
    boolRow("CouponsEnabled", &ShoppingCart::CouponsEnabled),
    textRow("CouponsButtontext", &ShoppingCart::CouponsButtontext),
    textRow("couponsPath", &ShoppingCart::couponsPath),
    textRow("CouponsText", &ShoppingCart::CouponsText),
    boolRow("showdescriptionaslink", &ShoppingCart::showdescriptionaslink),
    // The 2Checkout password, which had no element: older files lack it and leave it empty.
    credentialRow("check2Password", &ShoppingCart::check2Password),
    textRow("AuthorizeNetURL", &ShoppingCart::AuthorizeNetURL),
    textRow("TwoCheckoutURL", &ShoppingCart::TwoCheckoutURL),
    textRow("ECHOServerURL", &ShoppingCart::ECHOServerURL),
    textRow("AdHocItems", &ShoppingCart::AdHocItems),
    // Read only: the category arrays
    arrayRow("CategoryName(0)", &ShoppingCart::CategoryName, 0, SettingRow<ShoppingCart>::Read),
    arrayRow("CategoryName(1)", &ShoppingCart::CategoryName, 1, SettingRow<ShoppingCart>::Read),
    arrayRow("CategoryName(2)", &ShoppingCart::CategoryName, 2, SettingRow<ShoppingCart>::Read),
    arrayRow("CategoryName(3)", &ShoppingCart::CategoryName, 3, SettingRow<ShoppingCart>::Read),
    arrayRow("CategoryName(4)", &ShoppingCart::CategoryName, 4, SettingRow<ShoppingCart>::Read),
    arrayRow("CategoryName(5)", &ShoppingCart::CategoryName, 5, SettingRow<ShoppingCart>::Read),
    arrayRow("CategoryName(6)", &ShoppingCart::CategoryName, 6, SettingRow<ShoppingCart>::Read),
    arrayRow("CategoryName(7)", &ShoppingCart::CategoryName, 7, SettingRow<ShoppingCart>::Read),
    arrayRow("CategoryName(8)", &ShoppingCart::CategoryName, 8, SettingRow<ShoppingCart>::Read),
    arrayRow("CategoryName(9)", &ShoppingCart::CategoryName, 9, SettingRow<ShoppingCart>::Read),
    arrayRow("CategoryDesc(0)", &ShoppingCart::CategoryDesc, 0, SettingRow<ShoppingCart>::Read),
    arrayRow("CategoryDesc(1)", &ShoppingCart::CategoryDesc, 1, SettingRow<ShoppingCart>::Read),
    arrayRow("CategoryDesc(2)", &ShoppingCart::CategoryDesc, 2, SettingRow<ShoppingCart>::Read),
    arrayRow("CategoryDesc(3)", &ShoppingCart::CategoryDesc, 3, SettingRow<ShoppingCart>::Read),
    arrayRow("CategoryDesc(4)", &ShoppingCart::CategoryDesc, 4, SettingRow<ShoppingCart>::Read),
    arrayRow("CategoryDesc(5)", &ShoppingCart::CategoryDesc, 5, SettingRow<ShoppingCart>::Read),
    arrayRow("CategoryDesc(6)", &ShoppingCart::CategoryDesc, 6, SettingRow<ShoppingCart>::Read),
    arrayRow("CategoryDesc(7)", &ShoppingCart::CategoryDesc, 7, SettingRow<ShoppingCart>::Read),
    arrayRow("CategoryDesc(8)", &ShoppingCart::CategoryDesc, 8, SettingRow<ShoppingCart>::Read),
    arrayRow("CategoryDesc(9)", &ShoppingCart::CategoryDesc, 9, SettingRow<ShoppingCart>::Read),
    arrayRow("CategoryOptions(0)", &ShoppingCart::CategoryOptions, 0, SettingRow<ShoppingCart>::Read),
    arrayRow("CategoryOptions(1)", &ShoppingCart::CategoryOptions, 1, SettingRow<ShoppingCart>::Read),
    arrayRow("CategoryOptions(2)", &ShoppingCart::CategoryOptions, 2, SettingRow<ShoppingCart>::Read),
    arrayRow("CategoryOptions(3)", &ShoppingCart::CategoryOptions, 3, SettingRow<ShoppingCart>::Read),
    arrayRow("CategoryOptions(4)", &ShoppingCart::CategoryOptions, 4, SettingRow<ShoppingCart>::Read),
    arrayRow("CategoryOptions(5)", &ShoppingCart::CategoryOptions, 5, SettingRow<ShoppingCart>::Read),
    arrayRow("CategoryOptions(6)", &ShoppingCart::CategoryOptions, 6, SettingRow<ShoppingCart>::Read),
    arrayRow("CategoryOptions(7)", &ShoppingCart::CategoryOptions, 7, SettingRow<ShoppingCart>::Read),
    arrayRow("CategoryOptions(8)", &ShoppingCart::CategoryOptions, 8, SettingRow<ShoppingCart>::Read),
    arrayRow("CategoryOptions(9)", &ShoppingCart::CategoryOptions, 9, SettingRow<ShoppingCart>::Read),
    });
    return table;
}

}  // namespace

SettingTable<ShoppingCart> cartSettingsTable()
{
    return rows();
}

QString ShoppingCart::ShoppingCartSetPrefs() const
{
    // Each element through the project file's element maker, which writes a value that holds its own closing tag
    // so that the settings loader gives it back whole.
    return saveSettings(SettingTable<ShoppingCart>(rows()), *this, QStringLiteral("\r"));
}

// The value comes as the settings loader hands it over: cut out of its element and with its closing tags restored.
void ShoppingCart::ShoppingCartLoadPrefs(const QString& tag, const QString& value)
{
    loadSetting(cartSettingsTable(), *this, tag, value);
}
