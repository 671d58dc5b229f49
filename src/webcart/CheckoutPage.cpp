// The checkout page "checkout1": the page frame and file, the order table script with its totals and the routing of
// the order form, the billing section with the payment method bar, the shipping section with the order comments,
// the order form's target (which also has the order scripts written) and the posted-cart prologue of
// "checkout1.php".

#include "sitekit/ProjectSettings.h"
#include "webcart/ShoppingcartBackend.h"

#include "Version.h"
#include "cartbuttons/ButtonsForCart.h"
#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "platform/Progress.h"
#include "sitekit/CartDiscounts.h"
#include "sitekit/CartScriptValues.h"
#include "sitekit/CheckoutFormFields.h"
#include "sitekit/Escape.h"
#include "sitekit/OrderScriptWriters.h"
#include "sitekit/PageTemplate.h"
#include "sitekit/ProgramTemplate.h"
#include "sitekit/RequiredFields.h"
#include "sitekit/ScriptFile.h"
#include "sitekit/SiteOutput.h"
#include "sitekit/SiteRun.h"
#include "sitekit/WebFile.h"
#include "webcart/CartScriptParts.h"
#include "webcart/SearchPage.h"
#include "webcart/ShoppingcartJavascript.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>
#include <QUrl>

#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>

using namespace CartScriptParts;
using ProgramTemplate::Code;

namespace {

// PayPal's web cart, where the PayPal button sends the order, and its button picture.
const char kPayPalCart[] = "https://www.paypal.com/cgi-bin/webscr";
const char kPayPalButton[] = "https://www.paypal.com/images/x-click-but01.gif";
// The most cart entries the posted-cart prologue reads; a post naming more changes nothing.
constexpr int kMostPostedEntries = 1000;
// What stands for the checkout page's stamp in its text until the page is whole: the stamp is a digest of the page as
// it stands with it.
const char kUnstampedPage[] = "kx-page-unstamped";

QString cr()
{
    return App.KCr;
}

// Escapes for HTML. Inside CheckoutWriter the member of the same name hides this function and does
// another job, so moving code between the class and the free functions changes which of the two it
// calls.
QString text(const QString& caption)
{
    return Escape::htmlText(caption);
}

// The page's column count: the item columns before the label and amount columns of the totals rows.
int columnCount(const SiteRun& run)
{
    // Three columns are fixed, and the item shipping and comment cells add one each: 3 with
    // neither, 5 with both. itemRow tests the same two settings when it writes those cells. The
    // two must change together, or the spans of the other rows no longer fit the item rows.
    return 3 + (run.project().prefs.indship ? 1 : 0) + (run.project().prefs.Comments ? 1 : 0);
}

// The span of the input cells of the billing, payment and shipping rows.
int sectionSpan(const SiteRun& run)
{
    // One caption cell plus this span fills the table, whose full width is columnCount + 2. With
    // neither optional column that is 1 + 4 = 5 cells.
    return columnCount(run) + 1;
}

QString alignment(const SiteRun& run)
{
    return run.project().shoppingcart.FinalAlignleft ? QStringLiteral("left") : QStringLiteral("center");
}

// Both orderFormTag, which adds the hidden amount field, and verifySubmit, which adds the script
// step for that amount, ask this one test, so field and step come and go together.
bool payflowLink(const SiteRun& run)
{
    return run.project().shoppingcart.BevelVeriSign && !run.project().shoppingcart.VerPro;
}

// The processors that the form's own Submit control serves when PayPal is offered beside them.
bool routedProcessor(const SiteRun& run)
{
    // Asked by bottomRow when PayPal is offered beside the cart. If none of these settings is on,
    // the Submit control is left out there and the PayPal picture stands without it.
    return run.project().prefs.BevelASPEmail || run.project().prefs.BevelPHPEmail || run.project().prefs.BevelPHPprint
        || run.project().shoppingcart.BevelAuthorizenet || run.project().shoppingcart.Bevel2Checkout
        || run.project().shoppingcart.BevelECHO || run.project().shoppingcart.BevelVeriSign
        || run.project().shoppingcart.BevelFormmail;
}

// The address the order form goes to for the chosen processor.
QString orderAction(const SiteRun& run)
{
    // PhpScript and PayPalPro post to the same script name. None falls through to the empty
    // string, which orderFormTag takes as a sign to leave out the action attribute. enterPage
    // passes the same address to the page script, so form and script agree.
    switch (CheckoutForm::orderTarget(run.project())) {
    case CheckoutForm::OrderTarget::AspScript:
        return QStringLiteral("process.asp");
    case CheckoutForm::OrderTarget::PhpScript:
    case CheckoutForm::OrderTarget::PayPalPro:
        return QStringLiteral("process.php");
    case CheckoutForm::OrderTarget::FormMail:
        return run.project().shoppingcart.FormMailURL;
    case CheckoutForm::OrderTarget::None:
        break;
    }
    return QString();
}

// The marked order scripts in the output folder, by name, with the file each name stands for now; a script that
// is written anew is a new file.
QHash<QString, quint64> markedScripts(const SiteWriter& site)
{
    // Maps a file name to its inode number, so that writeOrderScripts can tell a replaced file
    // from one left alone, even when the content is the same. Where the writer has no folder the
    // descriptor is -1, fstatat fails for the names looked up, and the map stays empty.
    QHash<QString, quint64> found;
    const int folder = site.folder() ? site.folder()->folder(QString()) : -1;
    for (const OutputFolder::Entry& file : site.entries(QString()).value_or(QList<OutputFolder::Entry>())) {
        // Leaving out unmarked files here is what keeps them from removal: writeOrderScripts
        // deletes nothing but names found in this map.
        if (file.kind != OutputFolder::Entry::Kind::File || !ScriptFile::isMarked(site, file.name))
            continue;
        struct stat st { };
        // A symbolic link is looked at as itself and not followed, so the number belongs to the
        // entry in the folder and not to a file elsewhere. A file that cannot be examined is left
        // out.
        if (::fstatat(folder, QFile::encodeName(file.name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            found.insert(file.name, quint64(st.st_ino));
    }
    return found;
}

// The order scripts of the chosen processor; marked scripts that this writing left as they were belong to another
// processor (and may hold its credentials) and are removed, once the site that no longer posts to them is written
// whole. Files without the marker are never touched.
void writeOrderScripts(SiteRun& run)
{
    if (!run.orderScriptsWanted())
        return;
    const SiteWriter site = run.output();
    // This picture of the folder must be taken before the writers run. Taken later, it would equal
    // the second one, and the scripts just written would count as left over.
    const QHash<QString, quint64> before = markedScripts(site);
    OrderScriptWriters& writers = orderScriptWriters();
    // A writer that was not registered is an empty std::function, and calling that would throw. It
    // is skipped instead.
    const auto call = [&run](const std::function<void(const SiteRun&)>& writer) {
        if (writer)
            writer(run);
    };
    switch (CheckoutForm::orderTarget(run.project())) {
    case CheckoutForm::OrderTarget::AspScript:
        call(writers.CreateASPemail);
        break;
    case CheckoutForm::OrderTarget::PhpScript:
        call(writers.CreatePHPemail);
        break;
    // This target needs both sets of scripts. If the second writer were not called, marked scripts
    // it wrote on an earlier run would keep their inode and be removed below as another
    // processor's.
    case CheckoutForm::OrderTarget::PayPalPro:
        call(writers.CreatePayPalProPHP);
        call(writers.CreatePHPemail);
        break;
    case CheckoutForm::OrderTarget::FormMail:
    case CheckoutForm::OrderTarget::None:
        break;
    }
    const QHash<QString, quint64> after = markedScripts(site);
    // An equal inode before and after means that the script was not written this time. A script
    // with 41 before and 41 after is removed, one that went from 41 to 57 stays, and a new one
    // stays too, as 0 stands for its missing entry. This depends on the writers replacing files:
    // one that wrote into the existing file would keep the inode, and its fresh script would be
    // removed.
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (before.value(it.key(), 0) == it.value())
            site.removeStaleFile(QString(), it.key());
    }
}

// The picture that sends the order to PayPal's web cart instead of the store's own processor.
QString payPalButton()
{
    // Shared by the payment method bar and the bottom row, so both places show the same control.
    return ProgramTemplate::fill(QStringLiteral("webcart/cartpages/paypal-button.html"),
        { ProgramTemplate::address("IMAGE", QLatin1String(kPayPalButton)) })
        .text();
}

// The opening tag of the order form "form77" for the chosen processor, with the fields it opens with.
QString orderFormTag(const SiteRun& run)
{
    // On an exception the tag is dropped and the result is empty. CreateFormPostTag reads an empty
    // tag as failure and then writes no order scripts.
    try {
        // Without an order address the form goes back to the page itself, as a form without an action does.
        const QString action = orderAction(run);
        QString tag = QStringLiteral("<form name=\"form77\" id=\"form77\" method=\"post\" onSubmit=\"return "
                                     "VerifySubmit();\"")
            + (action.isEmpty() ? QString()
                                : QStringLiteral(" action=\"") + Escape::htmlAttribute(action) + QLatin1Char('"'))
            + QStringLiteral(">") + cr();
        // The mail script's field names are settings themselves: FormMailToValue and
        // FormMailFromValue become the name attributes, and FormMailTo and FormMailFrom the values
        // sent under them.
        if (CheckoutForm::orderTarget(run.project()) == CheckoutForm::OrderTarget::FormMail) {
            tag += QStringLiteral("<input type=\"hidden\" name=\"")
                + Escape::htmlAttribute(run.project().shoppingcart.FormMailToValue) + QStringLiteral("\" value=\"")
                + Escape::htmlAttribute(run.project().shoppingcart.FormMailTo) + QStringLiteral("\">") + cr()
                + QStringLiteral("<input type=\"hidden\" name=\"")
                + Escape::htmlAttribute(run.project().shoppingcart.FormMailFromValue) + QStringLiteral("\" value=\"")
                + Escape::htmlAttribute(run.project().shoppingcart.FormMailFrom) + QStringLiteral("\">") + cr();
        }
        // Forms that go to the store's own PHP scripts carry the attempt key and the page's stamp.
        // The stamp goes in as the placeholder, because its value is not known until the whole
        // page text exists. The cart key further down is written as PHP code, which can run
        // because FinalCheckoutPost also makes fileName choose a .php page.
        const bool ownScript = CheckoutForm::orderTarget(run.project()) == CheckoutForm::OrderTarget::PhpScript
            || CheckoutForm::orderTarget(run.project()) == CheckoutForm::OrderTarget::PayPalPro;
        if (ownScript)
            tag += CheckoutForm::attemptKeyField(run)
                + QStringLiteral("<input type=\"hidden\" name=\"%1\" value=\"%2\">")
                      .arg(QLatin1String(CheckoutForm::kPageStamp), QLatin1String(kUnstampedPage))
                + cr();
        // The key of the cart on the shop's host, as the posted-cart prologue took it, goes on to the order script,
        // whose receipt sends it back to the clear-cart address there.
        if (ownScript && run.project().shoppingcart.FinalCheckoutPost)
            tag += QStringLiteral("<?php if ($kxc_cart !== '') { ?><input type=\"hidden\" name=\"%1\" value=\"<?php "
                                  "echo htmlspecialchars($kxc_cart, ENT_QUOTES); ?>\"><?php } ?>")
                       .arg(QLatin1String(CheckoutForm::kCartKey))
                + cr();
        // The field is written empty. verifySubmit adds its amount step under the same payflowLink
        // test.
        if (payflowLink(run))
            tag += QStringLiteral("<input type=\"hidden\" name=\"%1\" value=\"\">")
                       .arg(QLatin1String(CheckoutForm::kPayflowLinkAmount))
                + cr();
        return tag;
    } catch (...) {
        notifier().message(QStringLiteral("Error in CreateFormPostTag"));
        return QString();
    }
}

// Puts the checkout page together as one text. The private methods each return a piece, and build
// sets the pieces in page order and also stores the body tag in the run. Nothing is written to
// checkout1 here: CreateCheckoutPage stamps and saves the text. The class keeps a reference to the
// run, so the run must outlive it.
class CheckoutWriter {
public:
    explicit CheckoutWriter(SiteRun& run)
        : m_run(run)
    {
    }

    // Pieces are read partly from the argument and partly from m_run, so both must be the same
    // run, as they are in CreateCheckoutPage. The order of the pieces matters: the PHP prologue
    // comes first, the script stands in the head, and the form opened by orderFormTag stays open
    // until bottomRow closes it.
    QString build(const SiteRun& run)
    {
        QString page;
        // The posted cart comes first: its cookie goes out before anything else of the page.
        page += ShoppingcartBackend::ProcessPOSTData(m_run);
        // The merchant's text is left out when both settings are on; one of them alone keeps it.
        // It goes in as stored, without passing through text().
        if (!(m_run.project().shoppingcart.PreprocessingNotCart && m_run.project().shoppingcart.finalCheckout))
            page += run.project().shoppingcart.PreprocessingText;
        page += fw::trim(m_run.frame().body1) + text(fw::trim(EncodingToHTMLpartial(m_run.project().prefs.titlefield)))
            + fw::trim(m_run.frame().body7) + m_run.frame().headHTML;
        // script() opens the script element and its HTML comment but closes the comment alone. The
        // closing tag is added below, so the two must be changed together.
        page += script();
        // The head block (character set, keywords) stands once, before the script.
        page += QStringLiteral("</script>") + cr() + cr() + SiteRun::CreateCSSlinkHead(0);
        // The tag is kept in the run's page tags and read back from there in the next statement,
        // so it has to be set first.
        m_run.pageTags.bodyTag = m_run.CreateBodyNoJS();
        page += fw::trim(m_run.createbodycustom1(m_run.frame().body2)) + cr() + fw::trim(m_run.pageTags.bodyTag) + cr()
            + m_run.frame().body3 + cr() + m_run.frame().hbody + cr()
            + QStringLiteral("<SCRIPT  language=\"JavaScript\"  SRC=\"includes/above.js\"></SCRIPT>") + cr()
            + m_run.frame().hbodyend + m_run.frame().body4 + cr();
        CreateSearchPage(m_run);
        // (The page's order scripts are written once the page is whole: their price rules name its stamp.)
        page += orderFormTag(m_run);
        if (!run.project().prefs.TextCheckOutDesc.isEmpty())
            page += QStringLiteral("<p align=\"center\">")
                + text(EncodingToHTMLpartial(run.project().prefs.TextCheckOutDesc)) + QStringLiteral("</p>");
        QString background;
        // Both the switch and a colour that is not blank are needed, else the attribute would hold
        // a bare "#". The setting holds the colour without that sign: "ffeecc" is written as
        // "#ffeecc".
        if (run.project().prefs.TBBGBox && !fw::trim(run.project().prefs.TableBG).isEmpty())
            background = QStringLiteral(" bgcolor= \"#") + Escape::htmlAttribute(run.project().prefs.TableBG)
                + QLatin1Char('"');
        const QString border = Escape::htmlAttribute(m_run.context().tableBorder);
        // The left-aligned table has a fixed width of 600, while the centred one has none and
        // takes its width from its content.
        page += (run.project().shoppingcart.FinalAlignleft
                        ? QStringLiteral("<table width=\"600\" border=\"") + border + QLatin1Char('"') + background
                            + QStringLiteral("  class=\"COMainTable\"> ")
                        : QStringLiteral("<table align=\"center\"  border=\"") + border + QLatin1Char('"') + background
                            + (background.isEmpty() ? QStringLiteral("class=\"COMainTable\"> ")
                                                    : QStringLiteral(" class=\"COMainTable\"> ")))
            + cr();
        page += text(m_run.CreateTopicsLineCheckout(2));
        // The span is the full table width: the item columns plus the caption and amount columns,
        // 5 with no optional columns and 7 with both.
        page += ProgramTemplate::fill(QStringLiteral("webcart/cartpages/cart-rows.html"),
            { ProgramTemplate::attribute("SPAN", QString::number(columnCount(m_run) + 2)) })
                    .text();
        // The billing, shipping and bottom rows arrive as finished markup with their captions
        // already escaped. The member text() is used on them to keep server code from opening; the
        // free text() would escape the tags and show them as words.
        page += text(ShoppingcartBackend::CreateBill(m_run, false));
        page += text(ShoppingcartBackend::CreateShip(m_run, false));
        page += text(bottomRow(m_run));
        // Goes with the region pick list of the billing section, where choosing another region
        // shows the page again. bottomRow has closed the table and the form by now, so this piece
        // stands after both.
        if (taxRegionsSetUp(m_run))
            page += ProgramTemplate::text(QStringLiteral("webcart/cartpages/restore-typed.html"));
        page += m_run.frame().body5 + cr() + m_run.frame().fbody + cr()
            + QStringLiteral("<SCRIPT  language=\"JavaScript\"  SRC=\"includes/below.js\"></SCRIPT>") + cr()
            + m_run.frame().fbodyend + cr() + m_run.frame().create + cr() + m_run.frame().body6;
        return page;
    }

    // The page's name: the posted cart is read by PHP whatever suffix the other pages have.
    static QString fileName(const SiteRun& run)
    {
        // The suffix setting is joined on directly, so it must bring its own dot: ".html" gives
        // "checkout1.html". With FinalCheckoutPost the setting is passed over. text() and
        // CreateCheckoutPage take the name from here too, so the suffix the texts are treated for
        // is that of the file written.
        return run.project().shoppingcart.FinalCheckoutPost
            ? QStringLiteral("checkout1.php")
            : QStringLiteral("checkout1") + run.project().prefs.filesuffix;
    }

private:
    // The merchant's captions and texts: on a page the server runs they can open no server code; the page's own
    // code is added apart from them.
    QString text(const QString& merchant) const
    {
        // Cuts the suffix from the page's name, dot included: "checkout1.php" has its last dot at
        // index 9, which gives ".php".
        const QString name = fileName(m_run);
        return PageTemplate::siteText(merchant, name.mid(name.lastIndexOf(QLatin1Char('.'))));
    }

    // Collects the page's functions from the shared writers and from this class. Shipping and
    // region functions are added under the same tests that decide whether the rest of the page
    // uses them. The text ends with the line that closes the HTML comment, so further script must
    // be added before it.
    QString script()
    {
        QStringList js;
        js << QStringLiteral("<script language=\"JavaScript\"  type=\"text/javascript\">") << QStringLiteral("<!-- ");
        // From here to the end of the method the local variable text hides the member function
        // text(), so that function cannot be called by its plain name.
        QString text = js.join(cr()) + cr() + shoppingcartJavascript::JSInitVariables(m_run) + cr() + cr()
            + ProgramTemplate::text(QStringLiteral("webcart/cartpages/paypal-choice.js"))
            + shoppingcartJavascript::JSGetAllCookie(m_run) + cr() + shoppingcartJavascript::JSWriteCookie(m_run)
            + shoppingcartJavascript::JSOpenIn() + cr() + shoppingcartJavascript::JSRound() + cr() + cr()
            + shoppingcartJavascript::JSsameasbill(m_run) + cr() + ShoppingcartBackend::JSCartValueFunctions();
        if (shippingModeOn(m_run))
            text += shoppingcartJavascript::JSShipping(m_run) + cr();
        if (taxRegionsSetUp(m_run))
            text += ProgramTemplate::text(QStringLiteral("webcart/cartpages/billing-region.js")) + cr();
        text += verifySubmit() + emptyCart() + getFromCart(m_run) + enterPage();
        // The true stands for the checkout page: currentPrices then skips its test for a separate
        // checkout host, and the script keeps what the shopper typed.
        text += currentPrices(m_run, true).text();
        return text + QStringLiteral("//--> ") + cr();
    }

    QString verifySubmit() const
    {
        using namespace ProgramTemplate;
        // Gives the template when its condition holds, else an empty Code, so that the slot in the
        // verify script vanishes without a trace.
        const auto when = [](bool on, const char* path) {
            return on ? fill(QStringLiteral("webcart/cartpages/") + QLatin1String(path), {}) : Code();
        };
        // Three of the slots depend on the PayPal offer, the Payflow amount and the FormMail
        // target. The required fields slot is handed over in every case, and RequiredFields
        // decides what it holds.
        return fill(QStringLiteral("webcart/cartpages/verify-submit.js"),
                   {
                       code("PAYPAL_CHOSEN", when(m_run.context().payPalBesideCart, "verify-paypal.js")),
                       code("REQUIRED_FIELDS",
                           RequiredFields::shownScript(m_run.project(), m_run.context().requiredFields)),
                       code("PAYFLOW_AMOUNT", when(payflowLink(m_run), "verify-payflow-amount.js")),
                       code("EMPTY_CART",
                           when(CheckoutForm::orderTarget(m_run.project()) == CheckoutForm::OrderTarget::FormMail,
                               "verify-empty-cart.js")),
                   })
                   .text()
            + cr() + cr();
    }

    QString emptyCart() const
    {
        // The erasing statements are the shared ones from CartScriptParts, so a change to the
        // cart's cookies is followed there and not here.
        return ProgramTemplate::fill(QStringLiteral("webcart/cartpages/checkout-empty-cart.js"),
                   { ProgramTemplate::code("ERASE", eraseCart(m_run)) })
                   .text()
            + cr() + cr();
    }

    // The amount cells of the checkout page's totals rows, aligned as the checkout settings say.
    QString amountCell() const { return QStringLiteral("<td align=%1 >").arg(alignment(m_run)); }

    // A totals row whose spacer spans the item columns. When PayPal is offered beside the cart, the row's amount goes
    // to PayPal's own field too, ahead of the row's fields.
    Code summaryRow(const QString& tagBlanks, const QString& rowClass, const QString& caption, const char* payPalField,
        QList<HiddenField> fields, const char* field, const QString& amount) const
    {
        // The list is this call's own copy, so the added field does not reach the caller. For the
        // fee row with PayPal offered, X2 goes out twice: first under PayPal's name for the fee,
        // then, from totalsRow, under the store's own name.
        if (m_run.context().payPalBesideCart)
            fields.prepend(amountField(QLatin1String(payPalField), amount));
        // The members are given in the declared order of TotalsRow. The empty text is
        // rowAttributes, which the checkout page uses in its total row alone.
        return totalsRow(m_run,
            { tagBlanks, rowClass, QString(), columnCount(m_run), caption, std::move(fields), QLatin1String(field),
                amountCell(), amount });
    }

    // A cell of the item's row with its hidden field: one of its values after the currency sign `sign`.
    static Code cell(char letter, const char* values, const QString& sign)
    {
        // The sign must come ready for HTML, since it is written here as a script string without
        // further encoding. The values argument is the name of a page array such as "ship", not
        // its content.
        return ProgramTemplate::fill(QStringLiteral("webcart/cartpages/checkout-item-cell.js"),
            {
                ProgramTemplate::js("SIGN", sign),
                ProgramTemplate::identifier("VALUES", QLatin1String(values)),
                ProgramTemplate::js("FIELD", QString(QLatin1Char(letter))),
            });
    }

    // The item's row: every cart value escaped, the name shown as text with its thumbnail.
    Code itemRow() const
    {
        using namespace ProgramTemplate;
        const QString sign = EncodingToHTMLpartial(m_run.context().currencySign);
        const auto letter = [](char c) { return QString(QLatin1Char(c)); };
        // CartProductID picks between name cells with and without the item number. The PayPal
        // field names are passed whether or not PayPal is offered; of the PayPal slots, the
        // comment alone depends on a setting. The shipping and comment cells are the two optional
        // columns that columnCount counts.
        return fill(QStringLiteral("webcart/cartpages/checkout-item-row.js"),
            {
                code("NAME_CELLS",
                    fill(m_run.project().shoppingcart.CartProductID
                            ? QStringLiteral("webcart/cartpages/checkout-item-numbered.js")
                            : QStringLiteral("webcart/cartpages/checkout-item-unnumbered.js"),
                        {})),
                js("NAME_FIELD", letter(CheckoutForm::kItemName)),
                js("NUMBER_FIELD", letter(CheckoutForm::kItemNumber)),
                js("COST_FIELD", letter(CheckoutForm::kItemCost)),
                js("QUANTITY_FIELD", letter(CheckoutForm::kItemQuantity)),
                code("SHIPPING_CELL",
                    m_run.project().prefs.indship ? cell(CheckoutForm::kItemShipping, "ship", sign) : Code()),
                code("COMMENT_CELL",
                    m_run.project().prefs.Comments ? cell(CheckoutForm::kItemComment, "comments", QString()) : Code()),
                js("ALIGN", alignment(m_run)),
                js("SIGN", sign),
                js("PAYPAL_NAME", QLatin1String(CheckoutForm::kPayPalItemName)),
                js("PAYPAL_NUMBER", QLatin1String(CheckoutForm::kPayPalItemNumber)),
                js("PAYPAL_AMOUNT", QLatin1String(CheckoutForm::kPayPalItemAmount)),
                js("PAYPAL_QUANTITY", QLatin1String(CheckoutForm::kPayPalItemQuantity)),
                code("PAYPAL_COMMENT",
                    m_run.project().prefs.Comments ? fill(QStringLiteral("webcart/cartpages/paypal-item-field.js"),
                        { js("FIELD", QLatin1String(CheckoutForm::kPayPalItemComment)),
                            identifier("VALUES", QStringLiteral("comments")) })
                                                   : Code()),
            });
    }

    QString getFromCart(const SiteRun& run) const
    {
        using namespace ProgramTemplate;
        // Either a discount scheme or coupons bring in the discount statements. The PayPal
        // discount field further needs PayPal beside the cart, as no other receiver reads that
        // name.
        const bool discounts = m_run.project().shoppingcart.Discount || m_run.project().shoppingcart.CouponsEnabled;
        const Code payPalDiscount = discounts && m_run.context().payPalBesideCart
            ? fill(QStringLiteral("webcart/cartpages/paypal-discount.js"),
                { code("FIELD",
                    hiddenField(
                        amountField(QLatin1String(CheckoutForm::kPayPalDiscount), QStringLiteral("DiscountAmt")))) })
            : Code();
        // The three rows fill salesRow, feeRow and shippingRow by position. The tax and fee rows
        // are made under the same settings that totalsLines tests before it uses them, so an empty
        // row is never placed in a live line. The shipping row is made in every case and also
        // carries the name of the shipping type, from X3.
        const Code totals = totalsLines(m_run,
            {
                run.project().prefs.SalesBox
                    ? summaryRow(QStringLiteral("  "), QStringLiteral("COSalesLine"), run.project().prefs.SalesTitle,
                        CheckoutForm::kPayPalTax, {}, CheckoutForm::kSalesTax, QStringLiteral("SaleTotal"))
                    : Code(),
                run.project().shoppingcart.ProcessFee ? summaryRow(QStringLiteral("  "),
                    QStringLiteral("COProcessfeeLine"), run.project().shoppingcart.ProcessFeeText,
                    CheckoutForm::kPayPalFee, {}, CheckoutForm::kFee, QStringLiteral("X2"))
                                                      : Code(),
                summaryRow(QStringLiteral("   "), QStringLiteral("COShippingLine"), run.project().prefs.TextShipTotal,
                    CheckoutForm::kPayPalShipping,
                    { textField(QLatin1String(CheckoutForm::kShipTypeName), QStringLiteral("X3")) },
                    CheckoutForm::kShipTotal, QStringLiteral("xShipTotal")),
            });
        // The total row's spacer carries the theme's colour.
        const Code totalRow = totalsRow(m_run,
            { QStringLiteral("  "), QStringLiteral("COTotalLine"),
                QLatin1Char(' ') + m_run.frame().ThemeTotalBGString + QLatin1Char(' '), columnCount(m_run),
                run.project().prefs.TextTotal, {}, QLatin1String(CheckoutForm::kTotal), amountCell(),
                QStringLiteral("Total") });
        // FinalCheckoutPost picks the PHP cart source, and the same setting gives the page its
        // .php name and its prologue, so that code stands where PHP runs. addFee does not look at
        // the fee setting itself, unlike itemShipping and shippingTotal, so the test is made here.
        // The total row was built with totalsRow directly and not with summaryRow, so no PayPal
        // field goes with it.
        return fill(QStringLiteral("webcart/cartpages/checkout-get-from-cart.js"),
                   {
                       code("READ_CART", readCart(m_run, run.project().shoppingcart.FinalCheckoutPost)),
                       code("ITEM_SHIPPING", itemShipping(m_run)),
                       code("ITEM_ROW", itemRow()),
                       code("SHIPPING_TOTAL", shippingTotal(m_run)),
                       code("ADD_FEE", run.project().shoppingcart.ProcessFee ? addFee() : Code()),
                       code("DISCOUNTS",
                           discounts ? ShoppingcartBackend::CreateDiscounts(m_run, QString::number(columnCount(m_run)))
                                     : Code()),
                       code("PAYPAL_DISCOUNT", payPalDiscount),
                       code("TOTALS", totals),
                       code("TOTAL_ROW", totalRow),
                   })
                   .text()
            + cr() + cr();
    }

    QString enterPage() const
    {
        // Without PayPal beside the cart the form has a single destination, set in its action
        // attribute, and needs no script to choose between two.
        if (!m_run.context().payPalBesideCart)
            return QString();
        const QList<Code> card = { ProgramTemplate::jsLiteral(QLatin1String(CheckoutForm::kCardNumber)),
            ProgramTemplate::jsLiteral(QLatin1String(CheckoutForm::kCardDate)),
            ProgramTemplate::jsLiteral(QLatin1String(CheckoutForm::kCardCode)) };
        // The script gets both destinations of the form: the store's own address, which is an
        // empty string when there is no order target, and PayPal's cart.
        return ProgramTemplate::fill(QStringLiteral("webcart/cartpages/enter-page.js"),
            {
                ProgramTemplate::js("ORDER_ACTION", orderAction(m_run)),
                // The card fields' names as a script array: PayPal's cart is sent none of them.
                ProgramTemplate::code("CARD_FIELDS", ProgramTemplate::jsArray(card)),
                ProgramTemplate::js("PAYPAL_CART", QLatin1String(kPayPalCart)),
            })
            .text();
    }

    QString bottomRow(const SiteRun& run) const
    {
        // The row has two cells, spanning columnCount - 1 and 3, which together make the full
        // width of columnCount + 2. With both optional columns that is 4 + 3 = 7.
        QString t = QStringLiteral("<tr class=\"COTableBottomRow\">") + cr() + QStringLiteral("<td colspan=\"")
            + QString::number(columnCount(m_run) - 1) + QStringLiteral("\" align=left>") + cr();
        // The button back to the shop's index is left out when the checkout runs on a host of its
        // own.
        if (!m_run.project().shoppingcart.finalCheckout && m_run.context().showsIndexButton())
            t += ButtonsForCart.ButtonViewIndexCreate(m_run, 0, false, QString());
        t += QStringLiteral("</td><td colspan=\"3\" align=right>&nbsp;&nbsp;&nbsp;");
        // The caption is escaped for an HTML attribute and then written as a script string, so it
        // passes safely through both readers in turn.
        if (m_run.project().shoppingcart.clientPrint)
            t += ProgramTemplate::fill(QStringLiteral("webcart/cartpages/print-button.html"),
                { ProgramTemplate::js("CAPTION", Escape::htmlAttribute(run.project().shoppingcart.ClientPrintText)) })
                     .text();
        if (m_run.context().payPalBesideCart) {
            // A blank currency setting, or one of spaces alone, becomes USD, so the currency field
            // is never sent empty.
            const QString currency = fw::trim(m_run.project().shoppingcart.PayCurrency).isEmpty()
                ? QStringLiteral("USD")
                : fw::trim(run.project().shoppingcart.PayCurrency);
            t += QStringLiteral(" <input type=\"hidden\" name=\"bn\" value=\"kvrdesign.cart.%1.%2\">")
                     .arg(BuildVersion::major)
                     .arg(BuildVersion::minor)
                + cr() + QStringLiteral(" <input type=\"hidden\" name=\"cmd\" value=\"_cart\">") + cr()
                + QStringLiteral(" <input type=\"hidden\" name=\"upload\" value=\"1\"> ") + cr()
                + QStringLiteral(" <input type=\"hidden\" name=\"business\" value=\"")
                + Escape::htmlAttribute(run.project().prefs.PayEmail) + QStringLiteral("\"> ") + cr()
                + QStringLiteral(" <input type=\"hidden\" name=\"undefined_quantity\" value=\"1\">") + cr()
                + QStringLiteral(" <input type=\"hidden\" name=\"currency_code\" value=\"")
                + Escape::htmlAttribute(currency) + QStringLiteral("\">") + cr() + payPalButton()
                + ProgramTemplate::text(QStringLiteral("webcart/cartpages/paypal-cart-fields.html"));
            // With PayPal offered, the Submit control is added beside the picture if a processor
            // is there to serve it. Without PayPal, the branch below adds it in every case.
            if (routedProcessor(m_run))
                t += QStringLiteral("&nbsp;&nbsp;&nbsp;") + ButtonsForCart.ButtonSubmitCreate(m_run, true);
        } else {
            t += ButtonsForCart.ButtonSubmitCreate(m_run, false);
        }
        // Closes the table opened in build and the form opened by orderFormTag, so no field of the
        // order may be added after this row.
        return t + QStringLiteral("</td>") + cr() + QStringLiteral("</tr>") + cr() + QStringLiteral("</table>") + cr()
            + QStringLiteral("</form>") + cr();
    }

    SiteRun& m_run;
};

// The address cell of the tax region kind: a pick list of the tax regions that shows the region chosen on the cart
// page. The billing address decides the tax: picking another region there shows the page again with its totals, so
// the region posted is always the region the page's tax is worked out for.
QString billingRegionCell(const SiteRun& run, const QString& field)
{
    // The field name serves as an attribute and as a script identifier, so it must be valid as
    // both, as BCity, BState and BCountry are. The pick list keeps the name of the text field it
    // replaces, and the region is posted under the usual name.
    return ProgramTemplate::fill(QStringLiteral("webcart/cartpages/billing-region-cell.html"),
        {
            ProgramTemplate::attribute("FIELD", field),
            ProgramTemplate::identifier("FIELD", field),
            ProgramTemplate::code("OPTIONS", regionOptions(run)),
        })
        .text();
}

// A field of the form with the caption beside it as its name: the caption stands in a cell of its own, which a
// screen reader does not tie to the field. A hidden field, which nobody fills in, stays as it is.
QString named(const QString& control, const QString& caption)
{
    // The label goes in before the first ">", the end of the control's opening tag: an input named
    // BZip gets its label as its last attribute. Anything after that tag, such as the closing cell
    // tags that CreateShip passes along, stays as it is. The text must hold a ">", since without
    // one left and mid would both return the whole text and double it.
    if (control.contains(QLatin1String("type=\"hidden\"")))
        return control;
    const qsizetype end = control.indexOf(QLatin1Char('>'));
    return control.left(end) + Escape::ariaLabel(caption) + control.mid(end);
}

// The caption must already be escaped, because it is set into the cell as it comes. This helper
// closes the cell and the row itself, so the input must not bring its own closing tags; the helper
// in CreateShip works the other way round.
QString billRow(const QString& caption, const QString& input, int span)
{
    return QStringLiteral("<tr><td>") + caption + QStringLiteral("</td>") + cr() + QStringLiteral("<td colspan=\"")
        + QString::number(span) + QStringLiteral("\">") + cr() + named(input, caption) + cr()
        + QStringLiteral("</td></tr>") + cr();
}

// Where the checkout runs on a host of its own, the shop's host whose cart page posts the cart to it: the host of the
// clear-cart address (clearcart.php stands beside the shop's pages) and of the receipt's refresh back to the store,
// each as the posted-cart prologue compares origins ("https://shop.example:443"), as PHP string literals.
QList<Code> shopOrigins(const SiteRun& run)
{
    QStringList origins;
    // Without a checkout host of its own there is no other shop host to name, and the list is
    // empty.
    if (!run.project().shoppingcart.finalCheckout)
        return {};
    QStringList addresses { run.project().prefs.PHPrefresh };
    // The clear-cart address counts only when its switch is on. It is put ahead of the refresh
    // address, so its origin comes first in the list.
    if (run.project().shoppingcart.FinalClearCart)
        addresses.prepend(run.project().shoppingcart.FinalClearCartURL);
    for (const QString& address : addresses) {
        const QUrl url(fw::trim(address));
        const QString scheme = url.scheme().toLower();
        // Blank, relative and other addresses that are not http or https name no web host and are
        // passed over without a message.
        if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            || url.host().isEmpty())
            continue;
        const QString origin = scheme + QStringLiteral("://") + url.host().toLower() + QLatin1Char(':')
            + QString::number(url.port(scheme == QLatin1String("https") ? 443 : 80));
        // Both addresses often name one host, which then stands in the list once.
        if (!origins.contains(origin))
            origins << origin;
    }
    QList<Code> literals;
    for (const QString& origin : origins)
        literals << ProgramTemplate::phpLiteral(origin);
    return literals;
}

} // namespace

namespace ShoppingcartBackend {

// Returns the PHP that opens checkout1.php, or an empty text when the cart is not posted. build
// puts it ahead of all other output, since a cookie is sent in the headers and PHP cannot add
// headers once the body has begun to go out.
QString ProcessPOSTData(const SiteRun& run)
{
    try {
        if (!run.project().shoppingcart.FinalCheckoutPost)
            return QString();
        // The item's fields in the order of the cart record: number, description, cost, shipping, quantity and,
        // with comments on, the comment.
        QStringList letters = { QStringLiteral("n"), QStringLiteral("d"), QStringLiteral("c"), QStringLiteral("s"),
            QStringLiteral("q") };
        // The list sets both the calls that read an item and ITEM_COUNT, 5 without comments and 6
        // with them. A field added to the cart record has to be added here in the same place, or
        // the values after it shift.
        if (run.project().prefs.Comments)
            letters << QStringLiteral("f");
        QList<Code> itemFields;
        // Each letter becomes a PHP call of kxc_item with that letter and the prologue's counter
        // $i, so the values are read when the page runs and not now.
        for (const QString& letter : letters)
            itemFields << (ProgramTemplate::Script() << "kxc_item(" << ProgramTemplate::phpLiteral(letter) << ", $i)");
        // The cookie name, path and limits come from CartScript, from which eraseCart takes the
        // name and path as well, so the posted cart is stored where the page script looks for it.
        // The chunk mark counts from 0: a limit of 4 chunks would give "!3". PAGE_STAMP gets the
        // same placeholder as the hidden field in the form, and one replacement in
        // CreateCheckoutPage gives both the same stamp.
        return ProgramTemplate::fill(QStringLiteral("webcart/checkout1-posted-cart.php"),
            {
                ProgramTemplate::number("MOST_ENTRIES", kMostPostedEntries),
                ProgramTemplate::php("COOKIE_NAME", CartScript::cookieName(run)),
                ProgramTemplate::php("COOKIE_PATH", CartScript::cookiePath(run)),
                ProgramTemplate::code("ITEM_FIELDS", ProgramTemplate::phpArray(itemFields)),
                // The mark that ends chunk 0: "!" and the number of the last chunk.
                ProgramTemplate::php(
                    "LAST_CHUNK_MARK", QLatin1Char('!') + QString::number(CartScript::kMostChunks - 1)),
                ProgramTemplate::number("COOKIE_LIMIT", CartScript::kCookieLimit),
                ProgramTemplate::number("MOST_CHUNKS", CartScript::kMostChunks),
                ProgramTemplate::number("ITEM_COUNT", letters.size()),
                ProgramTemplate::code("SHOP_ORIGINS", ProgramTemplate::phpArray(shopOrigins(run))),
                ProgramTemplate::php("PAGE_STAMP", QLatin1String(kUnstampedPage)),
                ProgramTemplate::php("COPY_MARK", QLatin1String(CheckoutForm::kPageCopyMark)),
            })
            .text();
    } catch (...) {
        notifier().message(QStringLiteral("Error in ProcessPOSTData"));
        return QString();
    }
}

// Gives the form tag and writes the order scripts in one call. The checkout page does not come
// this way: it takes the tag from orderFormTag and has the scripts written later, once its stamp
// is known.
QString CreateFormPostTag(SiteRun& run)
{
    const QString tag = orderFormTag(run);
    // An empty tag means that orderFormTag failed and has already reported it, so the scripts in
    // the output folder are left as they are.
    if (!tag.isEmpty())
        writeOrderScripts(run);
    return tag;
}

QString CreateBillBar(const SiteRun& run)
{
    // Declared outside the try block so that the handler can still return the rows finished before
    // an error.
    QString t;
    try {
        const int span = sectionSpan(run);
        const auto& bi = run.project().prefs.BI;
        const auto& captions = run.project().shoppingcart.BIText;
        t += QStringLiteral("<tr><td ") + run.frame().titleBGText + QStringLiteral(" colspan=\"")
            + QString::number(span + 1) + QStringLiteral("\"><b>") + text(run.project().shoppingcart.biPMText)
            + QStringLiteral("</b></td></tr>");
        t += QStringLiteral("<tr><td>") + text(run.project().shoppingcart.BIptText)
            + QStringLiteral("</td><td colspan=\"") + QString::number(span) + QStringLiteral("\">") + cr();
        t += QStringLiteral(" <select name = \"Bill_Type\" size =\"1\"")
            + Escape::ariaLabel(run.project().shoppingcart.BIptText) + QStringLiteral(" >");
        // Stays -1 until a payment type is written. The first type offered takes its index and is
        // the one marked as selected.
        int preselected = -1;
        // Entries 10 to 17 are the payment types, and from 14 on they are the ones not paid by
        // card, which need nonCardTypesOffered as well. With 12 and 15 on, 12 is selected and the
        // card rows can follow. With 15 alone, and offered, 15 is selected and the card rows are
        // left out.
        for (size_t i = 10; i <= 17; ++i) {
            if (!bi[i] || (i >= 14 && !CheckoutForm::nonCardTypesOffered(run)))
                continue;
            t += (preselected < 0 ? QStringLiteral("<option selected value=\"") : QStringLiteral("<option value=\""))
                + Escape::htmlAttribute(captions[i]) + QStringLiteral("\">") + text(captions[i])
                + QStringLiteral("</option>") + cr();
            if (preselected < 0)
                preselected = int(i);
        }
        t += QStringLiteral("</select>");
        if (run.context().payPalBesideCart)
            t += QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;") + payPalButton();
        t += QStringLiteral("</td></tr>") + cr();
        // Card rows for a card payment, where the chosen processor takes card data.
        const bool otherWayChosen = preselected >= 14 && preselected <= 17;
        // Card rows are written when the processor is sent card data and the selected type is not
        // one of 14 to 17. The choice is made as the page is written, from the type selected at
        // first. With no type at all the index is -1, which does not count as another way of
        // paying.
        if (!CheckoutForm::cardFieldsPosted(run.project()) || otherWayChosen)
            return t;
        t += QStringLiteral("<tr><td> Credit Card #</td><td colspan=\"") + QString::number(span)
            + QStringLiteral("\"> <input type=\"text\" name =\"CCnumber\" size =\"40\" autocomplete=\"cc-number\" "
                             "aria-label=\"Credit Card #\"></td></tr>")
            + cr();
        // The text closes its own cell, so the two layouts below open the cell but must not close
        // it.
        const QString date
            = QStringLiteral("  <input type=\"text\" name =\"CCdate\" size =\"10\" "
                             "autocomplete=\"cc-exp\" aria-label=\"Expiration Date (mm/yyyy)\">(mm/yyyy)</td>");
        // Without the security code the date takes the whole span, and the row ends here.
        if (!CheckoutForm::securityCodePosted(run))
            return t + QStringLiteral("<tr><td> Expiration Date </td><td colspan=\"") + QString::number(span)
                + QStringLiteral("\">") + date + QStringLiteral("</tr>") + cr();
        // With the security code the row has four cells: caption, date, a caption of span - 2
        // columns, and the input. For a span of 4 that is 1 + 1 + 2 + 1 = 5, the full width. The
        // explaining text follows in a row of its own.
        return t + QStringLiteral("<tr><td> Expiration Date </td><td >") + date + cr()
            + QStringLiteral("<td colspan=\"") + QString::number(span - 2) + QStringLiteral("\">") + text(captions[19])
            + QStringLiteral("</td>") + cr() + QStringLiteral("<td>")
            + named(QStringLiteral(" <input type=\"text\" name =\"CCpass\" size =\"10\" "
                                   "autocomplete=\"cc-csc\" >"),
                text(captions[19]))
            + QStringLiteral("</td></tr>") + cr() + QStringLiteral("<tr><td colspan=\"") + QString::number(span + 1)
            + QStringLiteral("\">") + fw::trim(EncodingToHTMLpartial(run.project().shoppingcart.CCPassText))
            + QStringLiteral("</td></tr>") + cr();
    } catch (...) {
        notifier().message(QStringLiteral("Error in Billing Bar"));
        // Unlike the other section builders, this one returns what it has so far. An error can
        // therefore leave the select list or a row unclosed in the page.
        return t;
    }
}

// Index 0 of BI switches the address section, and the other numbers pick its fields and the
// payment types. BIText holds the caption under the same number, so the two lists must keep the
// same order.
QString CreateBill(const SiteRun& run, bool /*flag*/)
{
    try {
        const auto& bi = run.project().prefs.BI;
        const auto& captions = run.project().shoppingcart.BIText;
        const int n = sectionSpan(run);
        const auto caption = [&](size_t i) { return text(captions[i]); };
        // These three start as plain text fields. At most one is replaced by the region pick list,
        // and the later steps place them without knowing which kind they got.
        QString city = QStringLiteral("<input type=\"text\" name=\"BCity\" size=\"35\">");
        QString state = QStringLiteral("<input type=\"text\" name=\"BState\" size=\"15\" >");
        QString country = QStringLiteral("<input type=\"text\" name=\"BCountry\" size=\"30\">");
        if (taxRegionsSetUp(run)) {
            // salesExemptType tells which part of the address decides the tax: 0 the city, 2 the
            // country, and any other value the state.
            switch (run.project().shoppingcart.salesExemptType) {
            case 0:
                city = billingRegionCell(run, QStringLiteral("BCity"));
                break;
            case 2:
                country = billingRegionCell(run, QStringLiteral("BCountry"));
                break;
            default:
                state = billingRegionCell(run, QStringLiteral("BState"));
                break;
            }
            if (run.project().shoppingcart.salesExemptType != 2)
                country = QLatin1Char(' ') + country;
        }
        QString t;
        bool payment = false;
        for (size_t i = 10; i <= 18; ++i)
            payment = payment || bi[i];
        // The payment bar comes before the test of the section switch below, so payment can be
        // asked for even when the billing address is switched off.
        if (payment)
            t += CreateBillBar(run);
        if (!bi[0])
            return t;
        bool any = false;
        for (size_t i = 1; i <= 19; ++i)
            any = any || bi[i];
        // With the section on but no field chosen, the heading is left out too, so that it does
        // not stand over nothing.
        if (!any)
            return t;
        t += QStringLiteral("<tr><td ") + run.frame().titleBGText + QStringLiteral(" colspan=\"")
            + QString::number(n + 1) + QStringLiteral("\">") + cr() + QStringLiteral("<b>")
            + text(run.project().shoppingcart.BIHeadText) + QStringLiteral("</b> &nbsp;") + cr()
            + QStringLiteral("</td></tr>") + cr();
        if (bi[1])
            t += billRow(caption(1), QStringLiteral(" <input type=\"text\" name=\"BName\" size=\"55\">"), n);
        if (bi[18])
            t += billRow(caption(18), QStringLiteral(" <input type=\"text\" name=\"BCompany\" size=\"55\">"), n);
        if (bi[2])
            t += billRow(caption(2), QStringLiteral(" <input type=\"text\" name=\"BStreet\" size=\"55\">"), n);
        // City, state and postal code share a row when the city is asked for. Without the city,
        // the branch below gives state and postal code a full row each.
        if (bi[3]) {
            t += QStringLiteral("<tr><td>") + caption(3) + QStringLiteral("</td>") + cr() + QStringLiteral("<td>")
                + named(city, caption(3)) + QStringLiteral("</td>") + cr();
            if (bi[4])
                t += QStringLiteral("<td>") + caption(4) + QStringLiteral("</td>") + cr() + QStringLiteral("<td>")
                    + named(state, caption(4)) + QStringLiteral("</td>") + cr();
            else
                t += QStringLiteral("<td>&nbsp;</td>");
            if (bi[5]) {
                // The postal code cell takes up the optional item columns. With both on it spans
                // 3, and with the four cells before it the row has 4 + 3 = 7 columns, the full
                // width. With neither, no colspan is written and the row has 5.
                const int extra = (run.project().prefs.indship ? 1 : 0) + (run.project().prefs.Comments ? 1 : 0);
                t += QStringLiteral("<td ")
                    + (extra > 0 ? QStringLiteral("colspan=\"%1\"").arg(extra + 1) + cr() : QString())
                    + QStringLiteral(">") + caption(5)
                    + named(QStringLiteral(" <input type=\"text\" name=\"BZip\" size=\"15\">"), caption(5))
                    + QStringLiteral("</td>") + cr();
            } else {
                t += QStringLiteral("<td>&nbsp;</td>") + cr();
            }
            t += QStringLiteral("</tr>") + cr();
        } else {
            if (bi[4])
                t += billRow(caption(4), state, n);
            if (bi[5])
                t += billRow(caption(5), QStringLiteral(" <input type=\"text\" name=\"BZip\" size=\"15\">"), n);
        }
        if (bi[6])
            t += billRow(caption(6), country, n);
        // Phone and fax share a row when both are asked for: two captions, the phone cell and a
        // fax cell of n - 2 columns, which for n = 4 makes 1 + 1 + 1 + 2 = 5. One of them alone
        // gets a full row.
        if (bi[7] && bi[8]) {
            t += QStringLiteral("<tr><td>") + caption(7) + QStringLiteral("</td>") + cr() + QStringLiteral(" <td>")
                + named(QStringLiteral("<input type=\"text\" name=\"BPhone\" size =\"20\" >"), caption(7))
                + QStringLiteral("</td>") + cr() + QStringLiteral("<td>") + caption(8) + QStringLiteral("</td>") + cr()
                + QStringLiteral("<td colspan=\"") + QString::number(n - 2) + QStringLiteral("\">") + cr()
                + named(QStringLiteral(" <input type=\"text\" name=\"BFax\" size=\"20\" >"), caption(8)) + cr()
                + QStringLiteral("</td></tr>") + cr();
        } else if (bi[7]) {
            t += billRow(caption(7), QStringLiteral(" <input type=\"text\" name=\"BPhone\" size=\"20\" >"), n);
        } else if (bi[8]) {
            t += billRow(caption(8), QStringLiteral(" <input type=\"text\" name=\"BFax\" size=\"20\">"), n);
        }
        if (bi[9])
            t += billRow(caption(9), QStringLiteral(" <input type=\"text\" name=\"BEmail\" size=\"35\" >"), n);
        return t;
    } catch (...) {
        notifier().message(QStringLiteral("Error in Billing"));
        // An error drops the whole section, with the payment bar already built into it, and the
        // page goes on without it.
        return QString();
    }
}

QString CreateComments(const SiteRun& run)
{
    try {
        if (!run.project().prefs.CommentsBox)
            return QString();
        // The full table width, used for the spans and also as the number of text lines in the
        // box: a table of 5 columns gives a box of 5 lines.
        const QString width = QString::number(columnCount(run) + 2);
        return QStringLiteral(" <tr>  <td colspan=\"") + width + QStringLiteral("\">")
            + EncodingToHTMLpartial(run.project().prefs.TextComments) + QStringLiteral("  </td> </tr>") + cr()
            + QStringLiteral(" <tr>  <td colspan=\"") + width
            + QStringLiteral("\"><p>   <textarea name=\"theComments\" Rows=\"") + width
            + QStringLiteral("\" Cols=\"90\"") + Escape::ariaLabel(run.project().prefs.TextComments)
            + QStringLiteral("></textarea></p></td></tr>") + cr();
    } catch (...) {
        notifier().message(QStringLiteral("Error in createComments"));
        return QString();
    }
}

// Follows the pattern of CreateBill with the SI settings and field names without the leading B.
// There is no region pick list here, because the billing address decides the tax.
QString CreateShip(const SiteRun& run, bool /*flag*/)
{
    try {
        const auto& si = run.project().prefs.SI;
        const auto& captions = run.project().shoppingcart.SIText;
        const int n = sectionSpan(run);
        const auto caption = [&](size_t i) { return text(captions[i]); };
        bool any = false;
        for (size_t i = 1; i <= 8; ++i)
            any = any || si[i];
        QString t;
        // Heading and fields need the switch at index 0 and at least one of the eight fields. The
        // comments box does not depend on this and is added at the end in either case.
        if (si[0] && any) {
            t += QStringLiteral("<tr><td ") + run.frame().titleBGText + QStringLiteral(" colspan=\"")
                + QString::number(n + 1) + QStringLiteral("\"><b>")
                + EncodingToHTMLpartial(run.project().shoppingcart.SIHeadtext) + QStringLiteral("</b> &nbsp;</td></tr>")
                + cr();
            // The box calls SAB() when clicked, so the page's script must define that function.
            // checkout1 takes in JSsameasbill among its script pieces.
            if (run.project().prefs.SISameBI)
                t += QStringLiteral("<tr><td colspan=\"") + QString::number(n + 1) + QStringLiteral("\">") + cr()
                    + QStringLiteral("<input type=\"checkbox\" name=\"SameAsBill\" onclick=\"SAB();\"")
                    + Escape::ariaLabel(run.project().shoppingcart.SISameBIText) + QStringLiteral(">")
                    + EncodingToHTMLpartial(run.project().shoppingcart.SISameBIText) + cr()
                    + QStringLiteral("</td></tr>") + cr();
            // The input passed in brings the closing tags of cell and row with it, and this helper
            // adds none. An input written for billRow would leave the row open here. Index 2
            // differs by a line break in the written source alone.
            const auto own = [&](size_t i, const QString& input) {
                return QStringLiteral("<tr><td>") + caption(i) + QStringLiteral("</td>") + (i == 2 ? QString() : cr())
                    + QStringLiteral("<td colspan=\"") + QString::number(n) + QStringLiteral("\">")
                    + named(input, caption(i)) + cr();
            };
            if (si[1])
                t += own(1, QStringLiteral("<input type=\"text\" name=\"Name\" size=\"55\"></td></tr>"));
            if (si[2])
                t += own(2, QStringLiteral("<input type=\"text\" name=\"Street\" size=\"55\"></td></tr>"));
            if (si[3]) {
                t += QStringLiteral("<tr><td>") + caption(3) + QStringLiteral("</td>") + cr() + QStringLiteral("<td>")
                    + named(QStringLiteral("<input type=\"text\" name=\"City\" size=\"35\">"), caption(3))
                    + QStringLiteral("</td>") + cr();
                if (si[4])
                    t += QStringLiteral("<td>") + caption(4) + QStringLiteral("</td>") + cr() + QStringLiteral("<td>")
                        + named(QStringLiteral("<input type=\"text\" name=\"State\" size=\"15\">"), caption(4))
                        + QStringLiteral("</td>") + cr();
                else
                    t += QStringLiteral("<td>&nbsp;</td>") + cr();
                if (si[5]) {
                    // The same sum as in the billing section: the postal code cell covers the
                    // optional item columns, so that both address sections line up with the table.
                    const int extra = (run.project().prefs.indship ? 1 : 0) + (run.project().prefs.Comments ? 1 : 0);
                    t += QStringLiteral("<td ")
                        + (extra > 0 ? QStringLiteral("colspan=\"%1\"").arg(extra + 1) + cr() : QString())
                        + QStringLiteral("nowrap>") + caption(5)
                        + named(QStringLiteral(" <input type=\"text\" name=\"Zip\" size=\"15\" >"), caption(5))
                        + QStringLiteral("</td>") + cr();
                } else {
                    t += QStringLiteral("<td>&nbsp;</td>") + cr();
                }
                t += QStringLiteral("</tr>") + cr();
            } else {
                if (si[4])
                    t += own(4, QStringLiteral(" <input type=\"text\" name=\"State\" size=\"15\"></td></tr>"));
                if (si[5])
                    t += own(5, QStringLiteral(" <input type=\"text\" name=\"Zip\" size=\"15\"></td></tr>"));
            }
            if (si[6])
                t += own(6, QStringLiteral(" <input type=\"text\" name=\"Country\" size =\"30\"></td></tr>"));
            // Both branches below leave the last cell open, and the line after them closes cell
            // and row for either. With the fax asked for as well, the row again has 1 + 1 + 1 + (n
            // - 2) columns.
            if (si[7]) {
                t += QStringLiteral("<tr><td>") + caption(7) + QStringLiteral("</td>") + cr();
                if (si[8])
                    t += QStringLiteral(" <td>")
                        + named(QStringLiteral("<input type=\"text\" name=\"Phone\" size=\"20\" >"), caption(7))
                        + QStringLiteral("</td>") + cr() + QStringLiteral("<td>") + caption(8)
                        + QStringLiteral("</td><td colspan=\"") + QString::number(n - 2) + QStringLiteral("\">")
                        + named(QStringLiteral(" <input type=\"text\" name =\"Fax\" size=\"20\">"), caption(8)) + cr();
                else
                    t += QStringLiteral("<td colspan=\"") + QString::number(n) + QStringLiteral("\">")
                        + named(QStringLiteral(" <input type=\"text\" name=\"Phone\" size=\"20\">"), caption(7)) + cr();
                t += QStringLiteral("</td></tr>") + cr();
            } else if (si[8]) {
                t += own(8, QStringLiteral(" <input type=\"text\" name=\"Fax\" size=\"20\"></td></tr>"));
            }
        }
        // The order comments belong to this section's output even when the shipping fields are
        // switched off.
        return t + CreateComments(run);
    } catch (...) {
        notifier().message(QStringLiteral("Error in Shipping"));
        return QString();
    }
}

// The steps depend on their order: build the text, work out the stamp, set it in, record it in the
// run, write the order scripts and then the page. Errors end in the handler as a message, and the
// caller is given no result to test.
void CreateCheckoutPage(SiteRun& run, bool /*flag*/)
{
    try {
        QString page = CheckoutWriter(run).build(run);
        // The page's stamp names no time and no place: a build that writes the same page writes the same stamp.
        // (A stamp, not a secret: MD5 tells pages apart at a fraction of what a stronger digest costs.)
        const QString stamp
            = QString::fromLatin1(QCryptographicHash::hash(page.toUtf8(), QCryptographicHash::Md5).toHex());
        // The digest was taken with the placeholder still in the text, since a text cannot hold
        // its own digest. All places that carry the placeholder are replaced at once, so the form
        // field and the prologue agree. Any change to the page text must come before the digest,
        // or the stamp no longer follows the content.
        page.replace(QLatin1String(kUnstampedPage), stamp);
        const QString name = CheckoutWriter::fileName(run);
        // The stamp must be recorded before the order scripts are written, because their price
        // rules name it.
        run.stampCheckoutPage({ name, stamp });
        writeOrderScripts(run);
        run.progress().setTexts(QStringLiteral("Creating html files "), QStringLiteral("Creating Checkout html file "));
        // A failed write is reported by a return value. Throwing turns it into the same message as
        // the other errors of this function; the order scripts have been written by then.
        if (!writeWebFile(run, QString(), name, page))
            throw std::runtime_error("checkout page not written");
    } catch (...) {
        notifier().message(QStringLiteral("Error in CreateCheckoutPage in ShoppingCart"));
    }
}

} // namespace ShoppingcartBackend
