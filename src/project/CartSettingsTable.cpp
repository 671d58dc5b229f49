/*
 * Ties the settings of a shopping cart to the named elements of a project file, through one table
 * of rows that each turn a value into text and back. Saving runs the getters of the table, loading
 * hands one tag and its text to the table, and the row's setter stores it. Credentials pass
 * through SecretStore on both ways, so the cart holds them in clear while the file holds them
 * protected. Some rows leave the cart aside and work on state shared by the whole program, the
 * linked settings and prefs, so loading a cart changes that state too.
 */
#include "project/CartSettingsTable.h"

#include "model/Prefs.h"
#include "platform/Notifier.h"
#include "platform/SecretStore.h"

#include <QRegularExpression>

#include <stdexcept>
#include <vector>

namespace {

using Row = SettingRow<ShoppingCart>;

// Makes the row for element i of a fixed array of texts in the cart. The array length N is deduced
// from the member, but i is not checked against it, neither here nor when the row is used, so a
// row added to the table must keep i below N. The caption arrays are listed this way, one row for
// each caption, because every caption has its own tag and mostly its own factory text.
template <std::size_t N>
Row arrayRow(
    const char* tag, std::array<QString, N> ShoppingCart::*member, std::size_t i, unsigned direction = Row::Both)
{
    // Both lambdas capture the member pointer and the index by value. The row lives on in a static
    // table long after this call has returned, so a capture by reference would point to parameters
    // that are gone.
    return customRow<ShoppingCart>(
        tag, [member, i](const ShoppingCart& m) { return (m.*member)[i]; },
        [member, i](ShoppingCart& m, const QString& v) { (m.*member)[i] = v; }, direction);
}

// Member `field` of record `i` of a fixed list of records.
template <class Record, std::size_t N>
Row recordRow(const char* tag, std::array<Record, N> ShoppingCart::*member, std::size_t i, QString Record::*field,
    unsigned direction = Row::Both)
{
    // Two steps lead to the text: the index picks the record, then the field pointer picks the
    // text inside it. The row for "CategoryDesc(3)" has i = 3 and the field desc, so its setter
    // stores the value in categories[3].desc. As in arrayRow, the index is not checked against the
    // length of the array.
    return customRow<ShoppingCart>(
        tag, [member, i, field](const ShoppingCart& m) { return (m.*member)[i].*field; },
        [member, i, field](ShoppingCart& m, const QString& v) { (m.*member)[i].*field = v; }, direction);
}

// A password or key as the file holds it: its protected form, never the clear text. An empty value stays empty
// (it hides nothing). A value that is still in protected form because it could not be turned back (protected with
// a key this computer does not have) is written back as it stands, so it is never lost.
QString credentialForFile(const QString& v)
{
    // The test for the protected form also prevents a second layer. Loading takes off one layer
    // only, so a value protected twice would come back from the next load as protected text
    // instead of the password.
    if (v.isEmpty() || SecretStore::isProtected(v))
        return v;
    // protect() gives an empty text both for an empty input and for a missing key. The empty input
    // has already been returned above, so here an empty result can mean only that no key was to be
    // had.
    const QString protectedForm = SecretStore::protect(v);
    if (protectedForm.isEmpty()) {
        // Never in the clear, and never dropped: the save stops (its own message follows) and the old file stays.
        notifier().message(QStringLiteral("A password or key could not be saved, because no key to protect it could "
                                          "be made in the settings folder."));
        // A getter can return nothing but a text, so an exception is its one way to report
        // failure. An empty result would be saved as if no password were set, and returning v
        // would put the clear text in the file. The user's message is sent before the throw,
        // because the exception itself carries only a short technical text.
        throw std::runtime_error("no key to protect a credential");
    }
    // Each protection uses a fresh nonce, so the same password gives a different text at every
    // save. Two saved files that differ in this element do not show that the password was changed.
    return protectedForm;
}

// The credential a file holds: the protected form turned back, or a plain value (files written without
// protection) as it stands. A protected form that cannot be turned back is kept as it is, and the user is told.
QString credentialFromFile(const QString& v)
{
    // Plain values and the empty text both leave here unchanged. A plain password from such a file
    // is held in the cart like any other, and credentialForFile() gives it its protected form at
    // the next save, so no separate conversion step is needed.
    if (!SecretStore::isProtected(v))
        return v;
    // The test asks whether there is a value, not whether the text is empty. unprotect() makes no
    // key, so loading a project on a computer without one creates nothing and goes on to the
    // notice below.
    if (const auto clear = SecretStore::unprotect(v))
        return *clear;
    // The flag is shared by all credential rows and by the login passwords inside the
    // pre-processing text. A project with five unreadable credentials therefore brings up one
    // message and not five. It is set before the message goes out, so it already stands if showing
    // the message leads back to this function.
    if (!cartCredentialNoticeGiven()) {
        cartCredentialNoticeGiven() = true;
        notifier().message(QStringLiteral(
            "A password or key of this project was protected on another computer or by another user and cannot be "
            "read here. It is kept as it is and saved unchanged; enter it again to use it here."));
    }
    // The member now holds the protected text itself, recognisable by its prefix, until the user
    // enters a new value. Code that uses a credential must not take a filled member for a usable
    // password; SecretStore::isProtected() tells the two apart. The same prefix makes
    // credentialForFile() write the text back untouched.
    return v;
}

// The login password as the file holds it: protected like every credential, except the factory password, which
// every copy of the program knows. Kept as it stands, it opens on any computer and for any user, so a project
// whose login password nobody set never warns that a password cannot be read.
QString loginPasswordForFile(const QString& v)
{
    // The comparison is by value, so a user who types the factory password gets the same plain
    // form as one who never changed it. Loading needs no matching special case:
    // credentialFromFile() returns a text without the protected prefix as it is. Any other
    // password takes the usual way, including the exception when no key can be made.
    return v == factoryLoginPassword() ? v : credentialForFile(v);
}

// Makes the row of a credential held in a text member of the cart. Only the way to the file can be
// chosen, through forFile, because credentialFromFile() reads protected and plain values alike and
// so fits both writers. The login password passes loginPasswordForFile here; the other credential
// rows use the default. A new password or key in the cart belongs in a row of this kind, since
// textRow has no part in the protection done here.
Row credentialRow(
    const char* tag, QString ShoppingCart::*member, QString (*forFile)(const QString&) = credentialForFile)
{
    // The getter works on a constant cart and returns a new text, so saving leaves the clear
    // password in the member and the program can go on using it. The setter turns the value back
    // before storing it, which is also the moment when the notice about an unreadable credential
    // may appear.
    return customRow<ShoppingCart>(
        tag, [member, forFile](const ShoppingCart& m) { return forFile(m.*member); },
        [member](ShoppingCart& m, const QString& v) { m.*member = credentialFromFile(v); })
        .asCredential();
}

// The pre-processing text may hold the simple login code, which the site properties window makes from the login
// password: the password on the line "$myPassword = "...";" is kept in protected form like the other credentials,
// the rest of the text as it stands.
QString mapLoginPasswords(const QString& text, QString (*map)(const QString&))
{
    // The second group is the password: any run of characters without a quote or line end, also an
    // empty one, so a match cannot run on into the next line. The spacing is part of the pattern,
    // with one blank on each side of the equals sign, and whatever writes this line has to keep to
    // it. A protected value is a prefix and Base64, which contain no quote, so the same pattern
    // finds the line again on loading.
    static const QRegularExpression line(QStringLiteral("(\\$myPassword = \")([^\"\r\n]*)(\")"));
    QString out;
    // Position in text just behind the last password dealt with. It counts in the source text and
    // not in out, so a replacement longer or shorter than the password, as a protected form is,
    // does not shift the matches that follow.
    qsizetype done = 0;
    for (auto it = line.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        // Copies what lies between the last password and this one, including the opening quote.
        // For a text that is just $myPassword = "abc"; the password starts at 15 and ends at 18:
        // the first 15 characters are copied, abc is replaced by its mapped form, and done becomes
        // 18.
        out += QStringView(text).mid(done, m.capturedStart(2) - done);
        out += map(m.captured(2));
        done = m.capturedEnd(2);
    }
    // A match puts done at 15 or more, because the fixed words before the password are 15
    // characters long. Zero therefore means that no line matched, and the text goes back as it
    // came. An empty password still counts as a match and is handed to map like any other.
    if (done == 0)
        return text;
    // The rest begins with the closing quote of the last password, which was matched but not yet
    // copied.
    out += QStringView(text).mid(done);
    return out;
}

// Makes the row of the pre-processing text, in which only the passwords on matching lines are
// converted. Writing goes through loginPasswordForFile, so a factory password in the generated
// code stays plain, just as it does in the PHPloginPass row, and the two copies follow the same
// rule. Any other password can make the getter throw when there is no key, which ends the save
// even if the rest of the text holds nothing secret.
Row preprocessingRow()
{
    return customRow<ShoppingCart>(
        "PreprocessingText",
        [](const ShoppingCart& m) { return mapLoginPasswords(m.PreprocessingText, loginPasswordForFile); },
        [](ShoppingCart& m, const QString& v) { m.PreprocessingText = mapLoginPasswords(v, credentialFromFile); })
        .asCredential();
}

// Makes a row for a text that lives outside the cart. The member that entry names is itself a
// pointer, so the code goes through two steps: cartLinkedSettings().*entry yields the pointer, and
// the star in front reaches the text.
Row linkedTextRow(const char* tag, QString* CartLinkedSettings::*entry)
{
    // The pointer is looked up at each load or save and not when the row is made. The table may
    // thus be built before the linked settings are filled in, but the pointer must be set before a
    // value is first read or written, as it is followed without a test. The cart argument is
    // ignored, so every cart sees the same value.
    return customRow<ShoppingCart>(
        tag, [entry](const ShoppingCart&) { return *(cartLinkedSettings().*entry); },
        [entry](ShoppingCart&, const QString& v) { *(cartLinkedSettings().*entry) = v; });
}

// The same indirection as linkedTextRow, for a number. settingFromInt and settingToInt stand
// between it and the file's text, so the row deals in text like all others.
Row linkedIntRow(const char* tag, int* CartLinkedSettings::*entry)
{
    return customRow<ShoppingCart>(
        tag, [entry](const ShoppingCart&) { return settingFromInt(*(cartLinkedSettings().*entry)); },
        [entry](ShoppingCart&, const QString& v) { *(cartLinkedSettings().*entry) = settingToInt(v); });
}

// The same again for a truth value, converted by settingFromBool and settingToBool. The pointer
// has to be set before the first load or save here as well.
Row linkedBoolRow(const char* tag, bool* CartLinkedSettings::*entry)
{
    return customRow<ShoppingCart>(
        tag, [entry](const ShoppingCart&) { return settingFromBool(*(cartLinkedSettings().*entry)); },
        [entry](ShoppingCart&, const QString& v) { *(cartLinkedSettings().*entry) = settingToBool(v); });
}

// Makes a row for a truth value in the global prefs object. Here the member is the value itself
// and not a pointer to it, so nothing has to be set up beforehand. Loading a project with such an
// element overwrites the preference for the whole program, whichever cart is being loaded.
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
            // The value is stored before the window is told, so that a window that looks at this
            // cart while it updates its box finds the new state and not the old one.
            m.CreateHTMLOnly = settingToBool(v);
            // The function may be unset, for instance when a project is loaded with no window to
            // show it; the value is then stored and nothing more happens. It is called at every
            // load of the element, also when the value is the same as before.
            if (auto shown = cartLinkedSettings().createHTMLOnlyLoaded)
                shown(m.CreateHTMLOnly);
        });
}

// The rows before the custom button images, one row for each image in the order of its table, then the rows after.
std::vector<Row> withButtonImageRows(std::vector<Row> before, std::initializer_list<Row> after)
{
    // A braced list cannot hold a loop, which is why the table comes in two parts with these rows
    // made in between. An image added to kButtonImages gets its row here without a change to
    // either list.
    for (const ButtonImageRow& b : kButtonImages) {
        // The index comes from the entry's own image value, not from its place in the loop. The
        // order of kButtonImages therefore settles where the rows stand, while the image value
        // settles which text they reach, and the two orders may differ.
        const auto i = std::size_t(b.image);
        // The lambdas capture the index alone and fetch the array through cartLinkedSettings()
        // whenever they run. As with the linked rows, the buttonImages pointer must be set before
        // the first load or save, and the images are shared by all carts.
        before.push_back(customRow<ShoppingCart>(
            b.tag, [i](const ShoppingCart&) { return (*cartLinkedSettings().buttonImages)[i]; },
            [i](ShoppingCart&, const QString& v) { (*cartLinkedSettings().buttonImages)[i] = v; }));
    }
    // The elements of an initializer list are constant, so these rows are copied and not moved.
    // They go to the end, which keeps the order of the table: first part, images, second part.
    before.insert(before.end(), after);
    return before;
}

// Gives the one table that both saving and loading use, so a setting listed here is known to both
// unless its row says otherwise. The tags are the names found in project files and must keep their
// exact spelling, odd capitals included, or values saved under them no longer find their row. Tag
// and member often differ in spelling: "EventaBoveHTMLBox" belongs to EventAboveHTMLBox. The tags
// TextShipCost and textshipCost both lead to the member TextShipCost, so both write the same text
// and the one loaded later decides.
const std::vector<Row>& rows()
{
    // Built at the first call and kept until the program ends. The rows made by the helpers above
    // hold member pointers and indexes but no cart, so one table serves every cart. A row's
    // direction limits its use: the category rows are marked Read, so old files can still fill
    // those records though they are not written from here, and bevelPaypalPro is marked Written.
    // Factory values are given as text for every kind of row, such as "85" for the number
    // imageQuality or "false" for a truth value.
    static const std::vector<Row> table = withButtonImageRows(
        {
            textRow("VeriAddress", &ShoppingCart::VeriAddress),
            textRow("VeriLogin", &ShoppingCart::VeriLogin),
            textRow("VeriPartner", &ShoppingCart::veriPartner),
            credentialRow("VeriPass", &ShoppingCart::VeriPass),
            textRow("Veriport", &ShoppingCart::VeriPort),
            boolRow("VerPro", &ShoppingCart::VerPro),
            textRow("CCPassText", &ShoppingCart::CCPassText)
                .withFactory(
                    "The Credit Card Security code is on the back of the MasterCard, Sears MasterCard, Visa, and "
                    "Discover cards. The Security code is on the front of the American Express cards."),
            boolRow("ProcessFee", &ShoppingCart::ProcessFee).withFactory("false"),
            textRow("ProcessFeeAmt", &ShoppingCart::ProcessFeeAmt).withFactory("0"),
            textRow("ProcessFeeText", &ShoppingCart::ProcessFeeText).withFactory("Processing Fee:"),
            textRow("TextShipType", &ShoppingCart::TextShipType).withFactory("Type of Shipping"),
            textRow("TextShipCost", &ShoppingCart::TextShipCost).withFactory("Cost"),
            textRow("TextShipQuantity", &ShoppingCart::TextShipQuantity).withFactory("Quantity"),
            textRow("TextShipSelect", &ShoppingCart::TextShipSelect)
                .withFactory("Select how you want your items shipped"),
            boolRow("PHPSecure", &ShoppingCart::PHPSecure).withFactory("false"),
            boolRow("PGP", &ShoppingCart::PGP).withFactory("true"),
            textRow("PGPPath", &ShoppingCart::PGPPath).withFactory("/usr/local/bin/pgpe"),
            textRow("PGPphpPath", &ShoppingCart::PGPphpPath).withFactory("/home/www/"),
            textRow("PGPUser", &ShoppingCart::PGPUser).withFactory("UserName"),
            textRow("PGPTempPath", &ShoppingCart::PGPTempPath).withFactory("/tmp/"),
            textRow("BIHeadText", &ShoppingCart::BIHeadText).withFactory("Billing Information"),
            textRow("SIHeadtext", &ShoppingCart::SIHeadtext).withFactory("Shipping Information"),
            textRow("BIccnText", &ShoppingCart::biccnText).withFactory("Credit Card Number"),
            textRow("BICCeText", &ShoppingCart::BIcceText).withFactory("Credit Card Expiration"),
            textRow("BIpmText", &ShoppingCart::biPMText).withFactory("Payment Method"),
            textRow("BIptText", &ShoppingCart::BIptText).withFactory("Payment Type"),
            textRow("PayCurrency", &ShoppingCart::PayCurrency).withFactory("USD"),
            boolRow("PayPal2", &ShoppingCart::PayPal2).withFactory("false"),
            boolRow("clientprint", &ShoppingCart::clientPrint).withFactory("false"),
            textRow("clientprintText", &ShoppingCart::ClientPrintText).withFactory("Print"),
            boolRow("cartProductID", &ShoppingCart::CartProductID).withFactory("true"),
            textRow("PHPProcess1Text", &ShoppingCart::PHPProcess1Text)
                .withFactory("The Order is as follows (the number shown is the quantity ordered)"),
            textRow("PHPProcess2Text", &ShoppingCart::PHPProcess2Text).withFactory("Ordered on "),
            textRow("PHPProcess3Text", &ShoppingCart::PHPProcess3Text).withFactory("Product "),
            textRow("PHPProcess4Text", &ShoppingCart::PHPProcess4Text).withFactory(" @ cost "),
            textRow("PHPProcess5Text", &ShoppingCart::PHPProcess5Text).withFactory(" with "),
            textRow("PHPProcess6Text", &ShoppingCart::PHPProcess6Text).withFactory(" ordered"),
            textRow("PHPProcess7Text", &ShoppingCart::PHPProcess7Text).withFactory("Users Comments= "),
            textRow("PHPProcessBodyText", &ShoppingCart::PHPProcessBodyText)
                .withFactory(
                    " Thank you for your order!<br>\rWe will be contacting you to confirm.<br>\rIn five seconds you "
                    "will be redirected to the main page.<br>\rIf not then "),
            textRow("PHPProcessBody1Text", &ShoppingCart::PHPProcessBody1Text).withFactory("Click Here"),
            // Billing captions 0..19 and shipping captions 0..9
            arrayRow("BiText(0).value", &ShoppingCart::BIText, 0),
            arrayRow("BiText(1).value", &ShoppingCart::BIText, 1).withFactory("Name"),
            arrayRow("BiText(2).value", &ShoppingCart::BIText, 2).withFactory("Street"),
            arrayRow("BiText(3).value", &ShoppingCart::BIText, 3).withFactory("City"),
            arrayRow("BiText(4).value", &ShoppingCart::BIText, 4).withFactory("State"),
            arrayRow("BiText(5).value", &ShoppingCart::BIText, 5).withFactory("Zip"),
            arrayRow("BiText(6).value", &ShoppingCart::BIText, 6).withFactory("Country"),
            arrayRow("BiText(7).value", &ShoppingCart::BIText, 7).withFactory("Phone"),
            arrayRow("BiText(8).value", &ShoppingCart::BIText, 8).withFactory("Fax"),
            arrayRow("BiText(9).value", &ShoppingCart::BIText, 9).withFactory("email"),
            arrayRow("BiText(10).value", &ShoppingCart::BIText, 10).withFactory("Visa"),
            arrayRow("BiText(11).value", &ShoppingCart::BIText, 11).withFactory("Mastercard"),
            arrayRow("BiText(12).value", &ShoppingCart::BIText, 12).withFactory("American Express"),
            arrayRow("BiText(13).value", &ShoppingCart::BIText, 13).withFactory("Discover"),
            arrayRow("BiText(14).value", &ShoppingCart::BIText, 14).withFactory("Checks"),
            arrayRow("BiText(15).value", &ShoppingCart::BIText, 15).withFactory("PO"),
            arrayRow("BiText(16).value", &ShoppingCart::BIText, 16).withFactory("Cash"),
            arrayRow("BiText(17).value", &ShoppingCart::BIText, 17).withFactory("Bank Account"),
            arrayRow("BiText(18).value", &ShoppingCart::BIText, 18).withFactory("Company"),
            arrayRow("BiText(19).value", &ShoppingCart::BIText, 19).withFactory("Credit Card Security Code"),
            arrayRow("SiText(0).value", &ShoppingCart::SIText, 0),
            arrayRow("SiText(1).value", &ShoppingCart::SIText, 1).withFactory("Name"),
            arrayRow("SiText(2).value", &ShoppingCart::SIText, 2).withFactory("Address"),
            arrayRow("SiText(3).value", &ShoppingCart::SIText, 3).withFactory("City"),
            arrayRow("SiText(4).value", &ShoppingCart::SIText, 4).withFactory("State"),
            arrayRow("SiText(5).value", &ShoppingCart::SIText, 5).withFactory("Zip"),
            arrayRow("SiText(6).value", &ShoppingCart::SIText, 6).withFactory("Country"),
            arrayRow("SiText(7).value", &ShoppingCart::SIText, 7).withFactory("Phone"),
            arrayRow("SiText(8).value", &ShoppingCart::SIText, 8).withFactory("Fax"),
            arrayRow("SiText(9).value", &ShoppingCart::SIText, 9),
            boolRow("fromclient", &ShoppingCart::FromClient).withFactory("false"),
            textRow("CURLPath", &ShoppingCart::CURLPath).withFactory("/usr/local/bin/curl"),
            textRow("PHPProcessBodyfailText", &ShoppingCart::PHPProcessBodyfailText)
                .withFactory(
                    "Your transaction was declined <br>\rPlease click the back button and check your information.\r"),
            boolRow("finalCheckout", &ShoppingCart::finalCheckout),
            textRow("finalURL", &ShoppingCart::finalURL).withFactory("https://www.example.com/checkout1.html"),
            boolRow("someShip2", &ShoppingCart::SomeShip2),
            textRow("CookieName", &ShoppingCart::CookieName).withFactory("NewKtv2"),
            textRow("CookiePath", &ShoppingCart::CookiePath).withFactory("/"),
            boolRow("EventAboveAlsoBox", &ShoppingCart::EventAboveAlsoBox).withFactory("true"),
            boolRow("eventBelowAlsoBox", &ShoppingCart::EventBelowAlsoBox).withFactory("true"),
            boolRow("EventaBoveHTMLBox", &ShoppingCart::EventAboveHTMLBox).withFactory("true"),
            boolRow("eventBelowHTMLBox", &ShoppingCart::EventBelowHTMLBox).withFactory("true"),
            textRow("SalesExemptDefaultValue", &ShoppingCart::SalesExemptDefaultValue),
            boolRow("AuthCheckBox", &ShoppingCart::AuthCheckBox),
            boolRow("ProductTableBorder", &ShoppingCart::ProductTableBorder).withFactory("true"),
            boolRow("Discount", &ShoppingCart::Discount),
            boolRow("DiscountType1", &ShoppingCart::DiscountType1).withFactory("true"),
            boolRow("DiscountType2", &ShoppingCart::DiscountType2),
            textRow("Discountstart", &ShoppingCart::Discountstart).withFactory("10"),
            textRow("DiscountLevel", &ShoppingCart::DiscountLevel).withFactory("10"),
            textRow("DiscountCheckoutText", &ShoppingCart::DiscountCheckoutText).withFactory("Discount given"),
            textRow("DiscountPopText", &ShoppingCart::DiscountPopText)
                .withFactory("If you order at least 10 then you will be given a 10% total order discount"),
            intRow("DiscountUnit", &ShoppingCart::DiscountUnit).withFactory("0"),
            boolRow("BuiltInEncrypt", &ShoppingCart::BuiltInEncrypt),
            credentialRow("BuiltInEncryptPassPhrase", &ShoppingCart::BuiltInEncryptPassPhrase),
            credentialRow("authPassword", &ShoppingCart::authPassword),
            preprocessingRow(),
            linkedIntRow("CurrentTheme", &CartLinkedSettings::CurrentTheme),
            boolRow("ThemeStripe", &ShoppingCart::ThemeStripe).withFactory("true"),
            textRow("ThemeStripeColor1", &ShoppingCart::ThemeStripeColor1).withFactory("BFBFBF"),
            textRow("ThemeStripeColor2", &ShoppingCart::ThemeStripeColor2).withFactory("FFFFFF"),
            boolRow("FinalCheckoutPost", &ShoppingCart::FinalCheckoutPost),
            boolRow("ThemeBlankBG", &ShoppingCart::ThemeBlankBG),
            textRow("ThemeBlankBGColor", &ShoppingCart::ThemeBlankBGColor).withFactory("CCCCCC"),
            boolRow("ThemeTotalBG", &ShoppingCart::ThemeTotalBG),
            textRow("ThemeTotalBGColor", &ShoppingCart::ThemeTotalBGColor).withFactory("CCCCCC"),
            boolRow("WATERMARKBox", &ShoppingCart::WATERMARKBox),
            boolRow("FinalAlignleft", &ShoppingCart::FinalAlignleft),
            boolRow("FinalClearCart", &ShoppingCart::FinalClearCart),
            textRow("FinalClearCartURL", &ShoppingCart::FinalClearCartURL)
                .withFactory("http://www.example.com/clearcart.php"),
        },
        {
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
            textRow("JSMessageToUser", &ShoppingCart::JSMessageToUser).withFactory("Please enter your"),
            boolRow("PHPlogin", &ShoppingCart::PHPlogin),
            credentialRow("PHPloginPass", &ShoppingCart::PHPloginPass, loginPasswordForFile),
            boolRow("UseImageasFileName", &ShoppingCart::UseImageasFileName).withFactory("false"),
            boolRow("ShowImageinCart", &ShoppingCart::ShowImageinCart).withFactory("true"),
            textRow("ShowImageinCartURL", &ShoppingCart::ShowImageinCartURL).withFactory("http://www.example.com/cart"),
            boolRow("ShowImageinCartAdvanced", &ShoppingCart::ShowImageinCartAdvanced).withFactory("false"),
            boolRow("ShowImageinCartBasic", &ShoppingCart::ShowImageinCartBasic).withFactory("true"),
            textRow("MYSQLhost", &ShoppingCart::MYSQLhost).withFactory(""),
            textRow("MYSQLdb", &ShoppingCart::MYSQLdb).withFactory(""),
            textRow("MYSQLuser", &ShoppingCart::MYSQLuser).withFactory(""),
            credentialRow("MYSQLpass", &ShoppingCart::MYSQLpass).withFactory(""),
            textRow("MYSQL_sql1", &ShoppingCart::MYSQL_sql1).withFactory(""),
            textRow("MYSQL_sql2", &ShoppingCart::MYSQL_sql2).withFactory(""),
            boolRow("MYSQL", &ShoppingCart::MYSQL).withFactory("false"),
            boolRow("MinOrder", &ShoppingCart::MinOrder).withFactory("false"),
            textRow("MinOrderLimit", &ShoppingCart::MinOrderLimit).withFactory("0"),
            textRow("minOrderText", &ShoppingCart::minOrderText)
                .withFactory(
                    "The minimum amount for each order is $X. Once that amount is in the cart then you will be able "
                    "to checkout."),
            boolRow("EAF", &ShoppingCart::EAF).withFactory("false"),
            textRow("EAFmsgA", &ShoppingCart::EAFmsgA)
                .withFactory(
                    "Want to tell a friend about the below product? It's easy. Just enter the information requested "
                    "below, click the \"E-mail a Friend\" button, and your message is on its way.\n"),
            textRow("EAFmsgb", &ShoppingCart::EAFmsgB)
                .withFactory(
                    " is sending you this email to recommend the below product. Just click the URL below to see the "
                    "product"),
            textRow("EAFmsgC", &ShoppingCart::EAFmsgC)
                .withFactory(
                    " Thank you for your recommendation!<br>\nIn five seconds you will be redirected to the main "
                    "page.<br>\nIf not then <a href=\"../index.html\">Click Here</a>\n"),
            textRow("EAFrecName", &ShoppingCart::EAFrecName).withFactory("Name of recipient:"),
            textRow("EAFrecEmail", &ShoppingCart::EAFrecEmail).withFactory("*E-mail of recipient:"),
            textRow("EAFyourName", &ShoppingCart::EAFyourName).withFactory("Your name:"),
            textRow("EAFyourEmail", &ShoppingCart::EAFyourEmail).withFactory("Your e-mail address:"),
            textRow("EAFpersonalMsg", &ShoppingCart::EAFpersonalMsg).withFactory("Add a personal message:"),
            boolRow("EAFbcc", &ShoppingCart::EAFbcc),
            textRow("EAFsendButton", &ShoppingCart::EAFsendButton).withFactory("Email a Friend"),
            textRow("EAFbccEmail", &ShoppingCart::EAFbccEmail).withFactory(""),
            textRow("EAFfromEmail", &ShoppingCart::EAFfromEmail).withFactory(""),
            textRow("EAFsubjectEmail", &ShoppingCart::EAFsubjectEmail).withFactory("Product recommendation"),
            boolRow("WatermarkFullsize", &ShoppingCart::WatermarkFullsize),
            boolRow("PreprocessingNotCart", &ShoppingCart::PreprocessingNotCart),
            boolRow("PayPalAlt2", &ShoppingCart::PayPalAlt2),
            boolRow("FrameImage", &ShoppingCart::FrameImage).withFactory("false"),
            intRow("FrameImageType", &ShoppingCart::FrameImageType).withFactory("1"),
            textRow("check2Login", &ShoppingCart::check2Login).withFactory(""),
            textRow("check2CustID", &ShoppingCart::check2CustID).withFactory(""),
            textRow("check2Desc", &ShoppingCart::check2Desc).withFactory(""),
            textRow("check2InVoice", &ShoppingCart::check2InVoice).withFactory(""),
            boolRow("check2debug", &ShoppingCart::check2debug).withFactory("false"),
            boolRow("check2CheckBox", &ShoppingCart::check2CheckBox).withFactory("false"),
            boolRow("check2Curl", &ShoppingCart::check2Curl).withFactory("false"),
            boolRow("emailasattachment", &ShoppingCart::emailasattachment).withFactory("false"),
            intRow("imageQuality", &ShoppingCart::imageQuality).withFactory("85"),
            linkedTextRow("ShoppingcartBackend.DeleteTitle", &CartLinkedSettings::DeleteTitle).withFactory("Delete"),
            textRow("textshipCost", &ShoppingCart::TextShipCost),
            prefsBoolRow("prefs.Comments", &Prefs::Comments).withFactory("false"),
            textRow("shoppingcart.CommentsText", &ShoppingCart::CommentsText).withFactory("Comments"),
            boolRow("shoppingcart.SingleOptionPulldown", &ShoppingCart::SingleOptionPulldown).withFactory("false"),
            boolRow("ECHOauthCheckBox", &ShoppingCart::ECHOauthCheckBox),
            boolRow("ordernum", &ShoppingCart::ordernum),
            boolRow("shoppingcart.bevelGoogle", &ShoppingCart::bevelGoogle).withFactory("false"),
            boolRow("shoppingcart.bevelGoogle2", &ShoppingCart::BevelGoogle2).withFactory("false"),
            boolRow("shoppingcart.googlesandbox", &ShoppingCart::googlesandbox).withFactory("false"),
            textRow("shoppingcart.GoogleID", &ShoppingCart::GoogleID).withFactory(""),
            credentialRow("shoppingcart.googleKey", &ShoppingCart::GoogleKey).withFactory(""),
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
            boolRow("CouponsEnabled", &ShoppingCart::CouponsEnabled).withFactory("false"),
            textRow("CouponsButtontext", &ShoppingCart::CouponsButtontext).withFactory("Redeem Coupon"),
            textRow("couponsPath", &ShoppingCart::couponsPath).withFactory("coupon.txt"),
            textRow("CouponsText", &ShoppingCart::CouponsText)
                .withFactory("Enter any coupons below for further savings"),
            boolRow("showdescriptionaslink", &ShoppingCart::showdescriptionaslink),
            // The 2Checkout password, which had no element: older files lack it and leave it empty.
            credentialRow("check2Password", &ShoppingCart::check2Password).withFactory(""),
            textRow("AuthorizeNetURL", &ShoppingCart::AuthorizeNetURL)
                .withFactory("https://secure.authorize.net/gateway/transact.dll"),
            textRow("TwoCheckoutURL", &ShoppingCart::TwoCheckoutURL)
                .withFactory("https://www2.2checkout.com/2co/buyer/purchase"),
            textRow("ECHOServerURL", &ShoppingCart::ECHOServerURL)
                .withFactory("https://wwws.echo-inc.com/scripts/INR200.EXE"),
            textRow("AdHocItems", &ShoppingCart::AdHocItems),
            // Read only: the category arrays
            recordRow("CategoryName(0)", &ShoppingCart::categories, 0, &ShoppingCart::Category::name,
                SettingRow<ShoppingCart>::Read),
            recordRow("CategoryName(1)", &ShoppingCart::categories, 1, &ShoppingCart::Category::name,
                SettingRow<ShoppingCart>::Read),
            recordRow("CategoryName(2)", &ShoppingCart::categories, 2, &ShoppingCart::Category::name,
                SettingRow<ShoppingCart>::Read),
            recordRow("CategoryName(3)", &ShoppingCart::categories, 3, &ShoppingCart::Category::name,
                SettingRow<ShoppingCart>::Read),
            recordRow("CategoryName(4)", &ShoppingCart::categories, 4, &ShoppingCart::Category::name,
                SettingRow<ShoppingCart>::Read),
            recordRow("CategoryName(5)", &ShoppingCart::categories, 5, &ShoppingCart::Category::name,
                SettingRow<ShoppingCart>::Read),
            recordRow("CategoryName(6)", &ShoppingCart::categories, 6, &ShoppingCart::Category::name,
                SettingRow<ShoppingCart>::Read),
            recordRow("CategoryName(7)", &ShoppingCart::categories, 7, &ShoppingCart::Category::name,
                SettingRow<ShoppingCart>::Read),
            recordRow("CategoryName(8)", &ShoppingCart::categories, 8, &ShoppingCart::Category::name,
                SettingRow<ShoppingCart>::Read),
            recordRow("CategoryName(9)", &ShoppingCart::categories, 9, &ShoppingCart::Category::name,
                SettingRow<ShoppingCart>::Read),
            recordRow("CategoryDesc(0)", &ShoppingCart::categories, 0, &ShoppingCart::Category::desc,
                SettingRow<ShoppingCart>::Read),
            recordRow("CategoryDesc(1)", &ShoppingCart::categories, 1, &ShoppingCart::Category::desc,
                SettingRow<ShoppingCart>::Read),
            recordRow("CategoryDesc(2)", &ShoppingCart::categories, 2, &ShoppingCart::Category::desc,
                SettingRow<ShoppingCart>::Read),
            recordRow("CategoryDesc(3)", &ShoppingCart::categories, 3, &ShoppingCart::Category::desc,
                SettingRow<ShoppingCart>::Read),
            recordRow("CategoryDesc(4)", &ShoppingCart::categories, 4, &ShoppingCart::Category::desc,
                SettingRow<ShoppingCart>::Read),
            recordRow("CategoryDesc(5)", &ShoppingCart::categories, 5, &ShoppingCart::Category::desc,
                SettingRow<ShoppingCart>::Read),
            recordRow("CategoryDesc(6)", &ShoppingCart::categories, 6, &ShoppingCart::Category::desc,
                SettingRow<ShoppingCart>::Read),
            recordRow("CategoryDesc(7)", &ShoppingCart::categories, 7, &ShoppingCart::Category::desc,
                SettingRow<ShoppingCart>::Read),
            recordRow("CategoryDesc(8)", &ShoppingCart::categories, 8, &ShoppingCart::Category::desc,
                SettingRow<ShoppingCart>::Read),
            recordRow("CategoryDesc(9)", &ShoppingCart::categories, 9, &ShoppingCart::Category::desc,
                SettingRow<ShoppingCart>::Read),
            recordRow("CategoryOptions(0)", &ShoppingCart::categories, 0, &ShoppingCart::Category::options,
                SettingRow<ShoppingCart>::Read),
            recordRow("CategoryOptions(1)", &ShoppingCart::categories, 1, &ShoppingCart::Category::options,
                SettingRow<ShoppingCart>::Read),
            recordRow("CategoryOptions(2)", &ShoppingCart::categories, 2, &ShoppingCart::Category::options,
                SettingRow<ShoppingCart>::Read),
            recordRow("CategoryOptions(3)", &ShoppingCart::categories, 3, &ShoppingCart::Category::options,
                SettingRow<ShoppingCart>::Read),
            recordRow("CategoryOptions(4)", &ShoppingCart::categories, 4, &ShoppingCart::Category::options,
                SettingRow<ShoppingCart>::Read),
            recordRow("CategoryOptions(5)", &ShoppingCart::categories, 5, &ShoppingCart::Category::options,
                SettingRow<ShoppingCart>::Read),
            recordRow("CategoryOptions(6)", &ShoppingCart::categories, 6, &ShoppingCart::Category::options,
                SettingRow<ShoppingCart>::Read),
            recordRow("CategoryOptions(7)", &ShoppingCart::categories, 7, &ShoppingCart::Category::options,
                SettingRow<ShoppingCart>::Read),
            recordRow("CategoryOptions(8)", &ShoppingCart::categories, 8, &ShoppingCart::Category::options,
                SettingRow<ShoppingCart>::Read),
            recordRow("CategoryOptions(9)", &ShoppingCart::categories, 9, &ShoppingCart::Category::options,
                SettingRow<ShoppingCart>::Read),
        });
    // A reference to the static table, so a call after the first costs no new rows.
    return table;
}

} // namespace

// Opens the table to code outside the unnamed namespace. The rows behind it last until the program
// ends, so the result stays usable for as long as the caller keeps it.
SettingTable<ShoppingCart> cartSettingsTable()
{
    return rows();
}

// Returns the settings as one text, built by running the getters over this cart. Although the
// method is const and concerns one cart, the text also holds the linked settings and the
// preference as they stand at the time of the call. A credential that cannot be protected makes a
// getter throw, and the exception passes through here before any text is returned. The caller must
// therefore have the whole text in hand before it replaces an existing file.
QString ShoppingCart::ShoppingCartSetPrefs() const
{
    // Each element through the project file's element maker, which writes a value that holds its own closing tag
    // so that the settings loader gives it back whole.
    return saveSettings(SettingTable<ShoppingCart>(rows()), *this, QStringLiteral("\r"));
}

// The value comes as the settings loader hands it over: cut out of its element and with its closing tags restored.
void ShoppingCart::ShoppingCartLoadPrefs(const QString& tag, const QString& value)
{
    // Handles one element at a time. With the tag "MYSQLpass" and a protected value, for example,
    // the row found for the tag runs credentialFromFile() and MYSQLpass receives the clear
    // password. A setter may reach beyond this cart: it can change linked settings or prefs,
    // update the window's box or bring up the credential notice. Nothing is returned, so the
    // caller does not learn from this method whether the tag had a row.
    loadSetting(cartSettingsTable(), *this, tag, value);
}
