/*
 * Checks settings before a build writes its pages and tells the user what to correct. A check goes
 * on after a bad value, so one run can report several. The results point in opposite directions:
 * the colour and e-mail-a-friend checks return true when the settings are fit, CheckSubProcesses
 * returns true when something is missing. cartSellsTickedOptions tells which prices the cart uses,
 * and noticeUnpricedProducts asks it before naming products. The order mail check reaches its
 * settings windows through an opener installed beforehand.
 */
#include "generator/CreateSite.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteRun.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Holds the one opener that the setter and openOrderMailWindow share, empty until one is
// installed. It is returned by reference so that the setter can replace it.
std::function<void(OrderMailWindow)>& mailWindowOpener()
{
    static std::function<void(OrderMailWindow)> opener;
    return opener;
}

} // namespace

bool checkColourSettings(const SiteRun& run)
{
    // The link colours may hold "^!^!" for "no colour"; every other colour is used while its switch is on.
    const struct {
        const char* name;
        const QString& value;
        bool used;
    } colours[] = {
        { "page background", run.project().prefs.BGColor, true },
        { "text", run.project().prefs.TextPrefColor, true },
        { "link", run.project().prefs.LinkColor, run.project().prefs.LinkColor != QLatin1String("^!^!") },
        { "visited link", run.project().prefs.VLinkColor, run.project().prefs.VLinkColor != QLatin1String("^!^!") },
        { "active link", run.project().prefs.ALinkColor, run.project().prefs.ALinkColor != QLatin1String("^!^!") },
        { "table background", run.project().prefs.TableBG, run.project().prefs.TBBGBox },
        { "title background", run.project().prefs.TitleBG, run.project().prefs.TitleBGBox },
        { "first stripe", run.project().shoppingcart.ThemeStripeColor1, run.project().shoppingcart.ThemeStripe },
        { "second stripe", run.project().shoppingcart.ThemeStripeColor2, run.project().shoppingcart.ThemeStripe },
        { "blank cell background", run.project().shoppingcart.ThemeBlankBGColor,
            run.project().shoppingcart.ThemeBlankBG },
        { "total row background", run.project().shoppingcart.ThemeTotalBGColor,
            run.project().shoppingcart.ThemeTotalBG },
    };
    // \A and \z tie the pattern to the whole value; a $ would also match before a final line
    // break. 4D839A passes, #4D839A with its seven characters does not.
    static const QRegularExpression hexColour(QStringLiteral("\\A[0-9A-Fa-f]{6}\\z"));
    bool ok = true;
    // A colour in use but left blank passes too: only a value that holds something is matched.
    for (const auto& colour : colours) {
        // The value lands in the pages as it is stored: blanks or a line end around the digits are no colour.
        if (!colour.used || fw::trim(colour.value).isEmpty() || hexColour.match(colour.value).hasMatch())
            continue;
        ok = false;
        notifier().message(QStringLiteral("The %1 colour \"%2\" is not a colour. Please choose it again, or enter "
                                          "six hexadecimal digits, for example 4D839A.")
                               .arg(QLatin1String(colour.name), colour.value));
    }
    return ok;
}

bool checkEmailAFriendSettings(const SiteRun& run)
{
    if (!run.project().shoppingcart.EAF)
        return true;
    // One plain address: no blanks, commas, angle brackets, quotes or line ends, a dot in the domain.
    static const QRegularExpression address(
        QStringLiteral("^[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?"
                       "(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)+$"));
    bool ok = true;
    const auto check = [&ok](const QString& value, const char* name) {
        if (address.match(value).hasMatch() && value.size() <= 254)
            return;
        ok = false;
        notifier().message(QStringLiteral("The e-mail a friend %1 address \"%2\" is not an e-mail address. Please "
                                          "enter one address, for example shop@example.com.")
                               .arg(QLatin1String(name), value));
    };
    // An empty From must be skipped here, as check would refuse it. An empty Bcc has no such
    // exemption and is reported while EAFbcc is on.
    if (!run.project().shoppingcart.EAFfromEmail.isEmpty())
        check(run.project().shoppingcart.EAFfromEmail, "From");
    if (run.project().shoppingcart.EAFbcc)
        check(run.project().shoppingcart.EAFbccEmail, "Bcc");
    return ok;
}

bool cartSellsTickedOptions(const SiteRun& run, const QList<Product>& products)
{
    if (!run.context().payPalButtons && !run.project().shoppingcart.bevelGoogle)
        return false;
    // One ticked option on one product decides for the whole list: CreateJavaScript then makes its
    // entries from the flags, and a product of that list without a tick gets none.
    return std::any_of(products.cbegin(), products.cend(),
        [](const Product& product) { return product.optionFlags.contains(QLatin1Char('1')); });
}

void noticeUnpricedProducts(const SiteRun& run)
{
    const QList<Product>& products = run.project().prefs.products;
    if (cartSellsTickedOptions(run, products))
        return;
    // A folder import starts every price at 0: a forgotten price is a product the store shows and cannot sell. A
    // price in words ("Call us") is the merchant's own way of selling nothing and is not named.
    constexpr qsizetype kNamed = 10;
    QStringList names;
    qsizetype unpriced = 0;
    for (const Product& product : products) {
        const QString price = fw::trim(product.price());
        // An empty price, "0" and "-5" are counted as unpriced; "Call us" holds letters and is
        // passed over.
        const bool words = std::any_of(price.cbegin(), price.cend(), [](QChar c) { return c.isLetter(); });
        if (fw::val(price) > 0 || (!price.isEmpty() && words))
            continue;
        // Counts past the limit while naming only the first ten: with twelve unpriced products the
        // list ends in " and 2 more".
        if (++unpriced <= kNamed)
            names << QLatin1Char('"') + product.name + QLatin1Char('"');
    }
    if (unpriced == 0)
        return;
    QString list = names.join(QStringLiteral(", "));
    if (unpriced > kNamed)
        list += QStringLiteral(" and %1 more").arg(unpriced - kNamed);
    notifier().notice(QStringLiteral("These products have no price above 0, so the store shows them without a price "
                                     "and without an Add to cart button: %1. Give each product you sell its price.")
                          .arg(list));
}

void setOrderMailWindowOpener(std::function<void(OrderMailWindow)> opener)
{
    // Replaces the opener set before; an empty function turns the opening of windows off again.
    mailWindowOpener() = std::move(opener);
}

void openOrderMailWindow(OrderMailWindow window)
{
    // Calling an empty std::function throws, and the catch in CheckSubProcesses would turn that
    // into false, as if no setting were missing.
    if (mailWindowOpener())
        mailWindowOpener()(window);
}

bool CheckSubProcesses(const SiteRun& run)
{
    try {
        if (run.project().prefs.BevelNone)
            return false;
        const auto check = [](OrderMailWindow window, const QString& to, const QString& from, bool fromNeeded,
                               const QString& subject) {
            bool missing = false;
            // The window is asked for before the message, once for each missing value: with both
            // needed addresses and the subject empty that makes three times.
            const auto report = [&](const QString& text) {
                missing = true;
                openOrderMailWindow(window);
                notifier().message(text);
            };
            if (to.isEmpty())
                report(QStringLiteral("Please enter a to address for the email"));
            if (fromNeeded && from.isEmpty())
                report(QStringLiteral("Please enter a From address for the email"));
            if (subject.isEmpty())
                report(QStringLiteral("Please enter a subject for the email"));
            return missing;
        };
        // The ASP mail comes first, so with both mails chosen only its settings are checked. It
        // needs a From address in every case.
        if (run.project().prefs.BevelASPEmail)
            return check(OrderMailWindow::ASPEmail, run.project().prefs.aspTo, run.project().prefs.aspFrom, true,
                run.project().prefs.aspSubject);
        // The PHP mail needs its From address only while FromClient is off.
        if (run.project().prefs.BevelPHPEmail)
            return check(OrderMailWindow::PHPEmail, run.project().prefs.phpto, run.project().prefs.phpfrom,
                !run.project().shoppingcart.FromClient, run.project().prefs.phpsubject);
        return false;
    } catch (...) {
        notifier().message(QStringLiteral("Error in CheckSubProcesses"));
        // A failure counts as nothing missing: it shows its message but does not stop the build.
        return false;
    }
}
