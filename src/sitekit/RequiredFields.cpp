/*
 * Converts between a choice of checkout fields and the JavaScript that tests them. The choice is
 * read back by searching the kept script for the input names, so the text that script() emits and
 * the text that requiredIn() looks for must stay in step. A build takes the choice from the kept
 * script, drops the fields the checkout page does not show, and writes the tests anew with current
 * captions.
 */
#include "sitekit/RequiredFields.h"

#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "sitekit/CheckoutFormFields.h"
#include "sitekit/Escape.h"
#include "sitekit/ProjectSettings.h"

namespace RequiredFields {

// A field's position here is its bit in a Choice, and the order decides which empty field is
// reported first. Indexes start at 1 for billing and shipping because entry 0 of BI and SI
// switches the whole section. The card fields carry an unused 0: their label alone selects caption
// and switch.
const std::array<Field, 20> kFields = { {
    { "BNamebox", "Billing Name", "BName", Label::Billing, 1 },
    { "Bemailbox", "Billing Email", "BEmail", Label::Billing, 9 },
    { "BPhoneBox", "Billing Phone", "BPhone", Label::Billing, 7 },
    { "CCnumber", "Credit Card Number", "CCnumber", Label::CardNumber, 0 },
    { "CCdate", "Credit Card Expire Date", "CCdate", Label::CardDate, 0 },
    { "BCompanyBox", "Billing Company", "BCompany", Label::Billing, 18 },
    { "BAddressBox", "Billing Address", "BStreet", Label::Billing, 2 },
    { "BCityBox", "Billing City", "BCity", Label::Billing, 3 },
    { "BStateBox", "Billing State", "BState", Label::Billing, 4 },
    { "BZipBox", "Billing Zip", "BZip", Label::Billing, 5 },
    { "BCountryBox", "Billing Country", "BCountry", Label::Billing, 6 },
    { "BFaxBox", "Billing Fax", "BFax", Label::Billing, 8 },
    { "NameBox", "Shipping Name", "Name", Label::Shipping, 1 },
    { "AddressBox", "Shipping Address", "Street", Label::Shipping, 2 },
    { "CityBox", "Shipping City", "City", Label::Shipping, 3 },
    { "StateBox", "Shipping State", "State", Label::Shipping, 4 },
    { "ZipBox", "Shipping Zip", "Zip", Label::Shipping, 5 },
    { "CountryBox", "Shipping Country", "Country", Label::Shipping, 6 },
    { "PhoneBox", "Shipping Phone", "Phone", Label::Shipping, 7 },
    { "FaxBox", "Shipping Fax", "Fax", Label::Shipping, 8 },
} };

Choice requiredIn(const QString& script)
{
    Choice chosen;
    for (size_t i = 0; i < kFields.size(); ++i) {
        // The form prefix and ".value" enclose the name, so a test of "BName" is not mistaken for
        // one of "Name".
        const QString search = QStringLiteral("document.form77.%1.value").arg(QLatin1String(kFields[i].formField));
        chosen[i] = script.contains(search, Qt::CaseInsensitive);
    }
    return chosen;
}

QString cleanPrompt(const QString& typed)
{
    // Trimming comes first, so a blank laid bare by removing a quote stays: a prompt typed as a
    // double quote, a blank and Enter keeps its leading blank. Line ends vanish without a blank in
    // their place, which joins the words on either side.
    QString prompt = typed.trimmed();
    prompt.remove(QLatin1Char('\''));
    prompt.remove(QLatin1Char('"'));
    prompt.remove(QLatin1Char('\r'));
    prompt.remove(QLatin1Char('\n'));
    return prompt;
}

bool shownOnCheckout(const ProjectSettings& settings, const Field& field)
{
    switch (field.label) {
    case Label::Billing:
        // Entry 0 is the section's switch; a field whose own switch is on stays hidden while its
        // section is off.
        return settings.prefs.BI[0] && settings.prefs.BI[size_t(field.index)];
    case Label::Shipping:
        return settings.prefs.SI[0] && settings.prefs.SI[size_t(field.index)];
    case Label::CardNumber:
    case Label::CardDate:
        return settings.prefs.BI[0] && CheckoutForm::cardFieldsPosted(settings);
    }
    // Reached only by a value outside the enum, since each label returns above.
    return false;
}

QString label(const ProjectSettings& settings, const Field& field)
{
    switch (field.label) {
    case Label::Billing:
        return settings.shoppingcart.BIText[size_t(field.index)];
    case Label::Shipping:
        return settings.shoppingcart.SIText[size_t(field.index)];
    case Label::CardNumber:
        return settings.shoppingcart.biccnText;
    case Label::CardDate:
        return settings.shoppingcart.BIcceText;
    }
    return {};
}

namespace {

    // A script condition that holds while the shopper has chosen one of the ways to pay without a card (check, purchase
    // order, cash, bank account) in the payment type list; false when no such way is offered.
    ProgramTemplate::Code paysWithoutCard(const ProjectSettings& settings)
    {
        namespace T = ProgramTemplate;
        // The captions double as the values compared with Bill_Type, so they must match what the
        // payment list posts.
        QList<T::Code> captions;
        for (size_t i = 14; i <= 17; ++i) {
            if (settings.prefs.BI[i])
                captions << T::jsLiteral(settings.shoppingcart.BIText[i]);
        }
        // script() negates this, and "!false" leaves the card test in force for each order.
        if (captions.isEmpty())
            return T::fixed("false");
        // The outer parentheses let the caller's "!" negate the whole condition. On a form without
        // Bill_Type the condition does not hold, so the card fields are still tested.
        return T::Script() << "(document.form77.Bill_Type && " << T::jsArray(captions, ",")
                           << ".indexOf(document.form77.Bill_Type.value) >= 0)";
    }

} // namespace

ProgramTemplate::Code script(
    const ProjectSettings& settings, const Choice& chosen, const QString& prompt, Fields fields)
{
    namespace T = ProgramTemplate;
    const T::Code lineEnd = T::whitespace(App.KCr);
    T::Script text;
    for (size_t i = 0; i < kFields.size(); ++i) {
        // With Fields::All a hidden field keeps its test, so the choice survives in the stored
        // script while its switch is off.
        if (!chosen[i] || (fields == Fields::Shown && !shownOnCheckout(settings, kFields[i])))
            continue;
        // The test asks for the input first, so a page without it never stops the shopper's order with an error.
        const T::Code input = T::Script() << "document.form77." << T::name(QLatin1String(kFields[i].formField));
        // A shopper who pays without a card has no card number or expiry to give.
        const bool card = kFields[i].label == Label::CardNumber || kFields[i].label == Label::CardDate;
        // For BCity this gives: if (document.form77.BCity && document.form77.BCity.value.trim() ==
        // "") {, then an alert with prompt and caption, and return false. The first empty field
        // therefore ends the check, and the shopper sees one alert at a time.
        text << "if (" << input << " && ";
        if (card)
            text << "!" << paysWithoutCard(settings) << " && ";
        text << input << ".value.trim() == \"\") {" << lineEnd << "alert(\""
             << T::jsText(prompt + QLatin1Char(' ') + label(settings, kFields[i])) << "\");return false;}";
    }
    // No "return true" is added: when each test passes, control runs on into whatever follows the
    // script.
    return text;
}

ProgramTemplate::Code shownScript(const ProjectSettings& settings, const QString& kept)
{
    // Only the choice is taken from the kept script; its old prompt and captions are dropped.
    return script(settings, requiredIn(kept), settings.shoppingcart.JSMessageToUser, Fields::Shown);
}

ProgramTemplate::Code currentScript(const ProjectSettings& settings)
{
    return shownScript(settings, settings.prefs.JSVerify);
}

} // namespace RequiredFields
