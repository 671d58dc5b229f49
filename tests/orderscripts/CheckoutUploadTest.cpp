// A store whose cart page posts the cart to the checkout page, "checkout1.php", which PHP runs: its totals script is
// part of a PHP page, so that an opcode cache that never looks at a file again keeps it as the first request compiled
// it. A rebuild that changes one rule of the totals alone (the tax, the shipping, the fee) and is uploaded over the
// store: no order is refused as not the store's for a page the cache or the shopper's browser kept. Apache with
// mod_php as www-data and such a cache, as a merchant's host runs it.
#include "OnApacheFixture.h"

#include <QFileInfo>

#include "sitekit/CheckoutFormFields.h"
#include "sitekit/OrderScriptWriters.h"
#include "support/TestRun.h"
#include "webcart/ShoppingcartBackend.h"

namespace {

const QString kThanks = QStringLiteral("Thank you for your order!");
const QString kReload = QStringLiteral(
    "The store was updated a moment ago. Nothing was charged, and your cart is kept. Please return to the checkout "
    "page, reload it and send your order again.");
const QString kCannotTake = QStringLiteral("The store cannot take orders at the moment. Nothing was charged");
const QString kWrongAmounts = QStringLiteral("The amounts of this order do not match the store's prices. Nothing was "
                                             "charged.");
// The notice of orders refused for their amounts, and what it says of them.
const QString kNotice = QStringLiteral("orders were refused because their amounts did not match the store's prices");
const QString kTwoRefused
    = QStringLiteral("In the last hour 2 orders were refused because their amounts did not match the store's prices");
// The log's line of a refusal for amounts, and what it adds where the post names a checkout page of another upload.
const QString kRefusedLine = QStringLiteral("an order was refused because its amounts do not match the store's prices");
const QString kClaimsAnotherPage = QStringLiteral("it says it was sent from a checkout page of another upload");

// One rule of the totals that the rebuild changes, and the order's totals under the rule before and after: the cart
// is two of item 101 at 12.50 and one of 205 at 4.00 (goods 29.00), shipped by ground.
struct Rule {
    const char* name;
    std::function<void(bool rebuilt)> set;
    PhpServer::Fields before; // the amounts the checkout page of the first build posts
    PhpServer::Fields after; // those of the rebuilt store's page
};

const Rule kRules[] = {
    { "Tax",
        [](bool rebuilt) {
            prefs.SalesBox = true;
            shoppingcart.SalesExempt.clear();
            shoppingcart.salesExemptList.clear();
            prefs.SalesValue = rebuilt ? QStringLiteral("10") : QStringLiteral("8.25");
        },
        { { QStringLiteral("saletotal"), QStringLiteral("2.39") },
            { QStringLiteral("total"), QStringLiteral("36.39") } },
        { { QStringLiteral("saletotal"), QStringLiteral("2.90") },
            { QStringLiteral("total"), QStringLiteral("36.90") } } },
    { "Shipping", [](bool rebuilt) { prefs.S1Text = rebuilt ? QStringLiteral("7.50") : QStringLiteral("5.00"); },
        { { QStringLiteral("shiptotal"), QStringLiteral("5.00") },
            { QStringLiteral("total"), QStringLiteral("34.00") } },
        { { QStringLiteral("shiptotal"), QStringLiteral("7.50") },
            { QStringLiteral("total"), QStringLiteral("36.50") } } },
    { "Fee",
        [](bool rebuilt) {
            shoppingcart.ProcessFee = true;
            shoppingcart.ProcessFeeAmt = rebuilt ? QStringLiteral("2.50") : QStringLiteral("1.00");
        },
        { { QStringLiteral("pftotal"), QStringLiteral("1.00") }, { QStringLiteral("total"), QStringLiteral("35.00") } },
        { { QStringLiteral("pftotal"), QStringLiteral("2.50") },
            { QStringLiteral("total"), QStringLiteral("36.50") } } },
};

// Whether the opcode cache lets the scripts ask it to drop a copy (opcache.restrict_api).
struct Road {
    const Rule* rule;
    bool cacheLocked;
};

void PrintTo(const Road& road, std::ostream* os)
{
    *os << road.rule->name << (road.cacheLocked ? ", a cache that lets no script drop a copy" : "");
}

std::string roadName(const ::testing::TestParamInfo<Road>& info)
{
    return std::string(info.param.rule->name) + (info.param.cacheLocked ? "TheCacheLetsNoScriptDropACopy" : "");
}

// The cart as the cart page's form posts it to the checkout page.
const PhpServer::Fields kPostedCart { { QStringLiteral("stotal"), QStringLiteral("0") },
    { QStringLiteral("X1"), QString() }, { QStringLiteral("X2"), QStringLiteral("0") },
    { QStringLiteral("X3"), QStringLiteral("0") }, { QStringLiteral("X4"), QStringLiteral("0") },
    { QStringLiteral("orderedtotal"), QStringLiteral("2") }, { QStringLiteral("n[0]"), QStringLiteral("101") },
    { QStringLiteral("d[0]"), QStringLiteral("Blue mug") }, { QStringLiteral("c[0]"), QStringLiteral("12.50") },
    { QStringLiteral("s[0]"), QStringLiteral("0") }, { QStringLiteral("q[0]"), QStringLiteral("2") },
    { QStringLiteral("n[1]"), QStringLiteral("205") }, { QStringLiteral("d[1]"), QStringLiteral("Tea towel") },
    { QStringLiteral("c[1]"), QStringLiteral("4.00") }, { QStringLiteral("s[1]"), QStringLiteral("0") },
    { QStringLiteral("q[1]"), QStringLiteral("1") } };

} // namespace

class CheckoutPageUpload : public OnApache, public ::testing::WithParamInterface<Road> {
protected:
    void SetUp() override
    {
        OnApache::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        choose(Processor::PhpMail);
        shoppingcart.FinalCheckoutPost = true;
        orderScriptWriters() = {};
        orderScriptWriters().CreatePHPemail = &ShoppingcartProcessing::CreatePHPemail;
        build(false);
        startHost(
            GetParam().cacheLocked ? QStringList { QStringLiteral("opcache.restrict_api=/nowhere") } : QStringList());
    }

    void TearDown() override
    {
        orderScriptWriters() = {};
        OnApache::TearDown();
    }

    // Writes the checkout page, and with it the order scripts, under the rule as before the rebuild or after it.
    void build(bool rebuilt)
    {
        GetParam().rule->set(rebuilt);
        ShoppingcartBackend::CreateCheckoutPage(testRun(), false);
        // (The writers may remind the merchant that plain order mail shows a card's last four digits only.)
        ASSERT_EQ(testNotifier().messages.filter(QStringLiteral("Error")), QStringList());
    }

    // The checkout page as a shopper's browser shows it after the cart page posted the cart: it follows the redirect
    // of a request the server asks to be sent again (307: the same post to the new address). Its stamp, as its order
    // form posts it.
    QString loadCheckoutPage(int* redirects = nullptr)
    {
        QString path = QStringLiteral("/checkout1.php");
        for (int k = 0; k < 3; ++k) {
            const PhpServer::Reply r = m_host.request(path, kPostedCart);
            if (r.status == 307) {
                if (redirects)
                    ++*redirects;
                path = QUrl(m_host.base() + QStringLiteral("/"))
                           .resolved(QUrl(r.location))
                           .toString(QUrl::RemoveScheme | QUrl::RemoveAuthority);
                continue;
            }
            EXPECT_EQ(r.status, 200);
            static const QRegularExpression stamp(QStringLiteral("name=\"kx_page\" value=\"([0-9a-f]{32})\""));
            return stamp.match(QString::fromUtf8(r.body)).captured(1);
        }
        ADD_FAILURE() << "the checkout page redirects again and again";
        return QString();
    }

    // The stamp of the checkout page that the store on the server names (its price rules'), as uploaded last.
    QString uploadedStamp() const
    {
        QFile page(m_host.docRoot() + QStringLiteral("/checkout1.php"));
        static const QRegularExpression stamp(QStringLiteral("name=\"kx_page\" value=\"([0-9a-f]{32})\""));
        return page.open(QIODevice::ReadOnly) ? stamp.match(QString::fromUtf8(page.readAll())).captured(1) : QString();
    }

    // The receipt of the order that a checkout page with the stamp `page` sends, with the amounts it worked out.
    QString order(const QString& page, const PhpServer::Fields& amounts)
    {
        PhpServer::Fields fields = with(OrderTest::order(), QStringLiteral("kx_page"), page);
        for (const auto& [name, value] : amounts)
            fields = with(fields, name, value);
        return post(fields);
    }

    QStringList notices() const
    {
        QStringList found;
        for (const ParsedMail& m : merchantMails()) {
            if (m.subject.contains(kNotice))
                found << m.text();
        }
        return found;
    }
};

// The checkout page served after the upload is the uploaded one, at once: a copy the cache kept is dropped, and the
// browser's post goes again to the page as uploaded, whose order is taken. A shopper who loaded the page before the
// upload and sends its order after is asked to reload it, charged nothing, and the order from the reloaded page is
// taken; each such refusal leaves a line in the error log, and their repeating tells the merchant once within the
// hour what to reset. Where the cache lets the scripts drop no copy, the page finds itself a copy of the upload before
// and says so, its page's orders are refused, and the merchant is told to reset the cache; once the cache is reset,
// the page as uploaded takes that back, and an order from a copy kept elsewhere is asked to be sent again.
TEST_P(CheckoutPageUpload, NoOrderIsRefusedForACopyOfTheCheckoutPage)
{
    const Rule& rule = *GetParam().rule;
    const QString first = loadCheckoutPage();
    ASSERT_EQ(first, uploadedStamp());
    const QString inHand = loadCheckoutPage();
    ASSERT_TRUE(order(first, rule.before).contains(kThanks)) << "the first build's page compiled and kept";

    build(true);
    ASSERT_TRUE(m_host.upload(m_dir.path()));
    ASSERT_NE(uploadedStamp(), first);

    int redirects = 0;
    const QString served = loadCheckoutPage(&redirects);
    if (GetParam().cacheLocked) {
        EXPECT_EQ(served, first) << "the cache keeps the page";
        const QString refused = order(served, rule.before);
        EXPECT_TRUE(refused.contains(kCannotTake)) << refused.toStdString();
        EXPECT_TRUE(m_host.errorLog().contains(QStringLiteral("opcode cache")));
        const QList<ParsedMail> mails = merchantMails();
        ASSERT_EQ(mails.size(), 2);
        EXPECT_TRUE(mails[1].subject.contains(QStringLiteral("its checkout page is not the one uploaded")))
            << mails[1].subject.toStdString();
        EXPECT_TRUE(mails[1].text().contains(QStringLiteral("restart the web server")))
            << mails[1].text().toStdString();
        const QString mark = m_host.docRoot() + QLatin1Char('/') + QLatin1String(CheckoutForm::kPageCopyMark);
        EXPECT_TRUE(QFileInfo::exists(mark));

        // The merchant restarts the web server: the page as uploaded runs, and takes back what its copy said.
        EXPECT_EQ(m_host.complaints(), QStringList());
        startHost({ QStringLiteral("opcache.restrict_api=/nowhere") });
        const QString reset = loadCheckoutPage();
        EXPECT_EQ(reset, uploadedStamp());
        EXPECT_FALSE(QFileInfo::exists(mark));
        const QString again = order(inHand, rule.before);
        EXPECT_TRUE(again.contains(kReload)) << again.toStdString();
        EXPECT_TRUE(order(reset, rule.after).contains(kThanks));
        EXPECT_EQ(merchantMails().size(), 3) << "no further notice";
        return;
    }
    EXPECT_EQ(redirects, 1);
    EXPECT_EQ(served, uploadedStamp());
    const QString taken = order(served, rule.after);
    EXPECT_TRUE(taken.contains(kThanks)) << taken.toStdString();

    // Pages loaded before the upload: each refused once, charging nothing, and taken from the reloaded page.
    for (int shopper = 0; shopper < 3; ++shopper) {
        SCOPED_TRACE(shopper);
        const QString refused = order(inHand, rule.before);
        EXPECT_TRUE(refused.contains(kReload)) << refused.toStdString();
        const QString reloaded = loadCheckoutPage();
        EXPECT_EQ(reloaded, uploadedStamp());
        EXPECT_TRUE(order(reloaded, rule.after).contains(kThanks));
    }
    EXPECT_EQ(m_host.errorLog().count(kClaimsAnotherPage + QStringLiteral(" (kx_page ") + first), 3);
    const QStringList told = notices();
    ASSERT_EQ(told.size(), 1) << "one notice within the hour";
    EXPECT_TRUE(told[0].contains(kTwoRefused)) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("reset the opcode cache"))) << told[0].toStdString();
    // Every order the store took was mailed at the rules of the page it came from.
    const QList<ParsedMail> mails = merchantMails();
    ASSERT_EQ(mails.size(), 1 + 1 + 3 + 1);
    EXPECT_TRUE(mails[0].text().contains(rule.before.last().second));
    for (const ParsedMail& m : mails.mid(1)) {
        if (!m.subject.contains(kNotice)) {
            EXPECT_TRUE(m.text().contains(rule.after.last().second)) << m.text().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, CheckoutPageUpload,
    ::testing::Values(
        Road { &kRules[0], false }, Road { &kRules[1], false }, Road { &kRules[2], false }, Road { &kRules[0], true }),
    roadName);

// A stranger's posts, with the store's Origin, a key of its own (in its cookie too) and amounts that are not the
// store's, naming a checkout page's stamp it made up, the page's own, or none: each is refused charging nothing, and
// leaves a line in the log that says what the post claimed. Nothing that a post claims drops a script the server
// compiled, nor tells the merchant that the store refuses orders or cannot take them: the merchant hears once, as
// what it is, that orders were refused for their amounts, and how many. Honest orders before and after are taken.
// With a cache that lets the scripts drop copies, and with one that lets them drop none.
class StrangersPosts : public CheckoutPageUpload { };

TEST_P(StrangersPosts, TellTheMerchantOnlyWhatTheServerFound)
{
    const Rule& rule = *GetParam().rule;
    const QString stamp = loadCheckoutPage();
    ASSERT_EQ(stamp, uploadedStamp());
    ASSERT_TRUE(order(stamp, rule.before).contains(kThanks));
    // A script of the site that the server has compiled; its file changes after, which a cache that never looks at a
    // file again shows only where its copy was dropped.
    const QString kept = m_host.docRoot() + QStringLiteral("/kept.php");
    ASSERT_TRUE(writeFile(kept, "<?php echo 'as compiled';\n"));
    ASSERT_EQ(m_host.request(QStringLiteral("/kept.php"), {}, true).body, "as compiled");
    ASSERT_TRUE(writeFile(kept, "<?php echo 'dropped';\n"));

    PhpServer::Fields wrong = rule.before;
    wrong.append({ QStringLiteral("total"), QStringLiteral("1.00") });
    const QString madeUp = QStringLiteral("0123456789abcdef0123456789abcdef");
    const struct {
        const char* name;
        QString page;
        QString answer;
    } posts[] = {
        { "a made-up page stamp", madeUp, kReload },
        { "the same again", madeUp, kReload },
        { "the page's own stamp", stamp, kWrongAmounts },
        { "no stamp", QString(), kWrongAmounts },
    };
    for (const auto& p : posts) {
        SCOPED_TRACE(p.name);
        const QString page = order(p.page, wrong);
        EXPECT_TRUE(page.contains(p.answer)) << page.toStdString();
        EXPECT_FALSE(page.contains(kThanks));
    }
    EXPECT_EQ(m_host.request(QStringLiteral("/kept.php"), {}, true).body, "as compiled")
        << "a post dropped the compiled scripts";
    const QString after = loadCheckoutPage();
    EXPECT_EQ(after, stamp);
    EXPECT_TRUE(order(after, rule.before).contains(kThanks));

    const QString log = m_host.errorLog();
    EXPECT_EQ(log.count(kRefusedLine), 4) << log.toStdString();
    EXPECT_EQ(log.count(kClaimsAnotherPage + QStringLiteral(" (kx_page ") + madeUp), 2) << log.toStdString();
    const QList<ParsedMail> mails = merchantMails();
    ASSERT_EQ(mails.size(), 3) << "two orders and one notice";
    for (const ParsedMail& m : mails) {
        for (const QString& said : { QStringLiteral("CANNOT TAKE ORDERS"), QStringLiteral("REFUSES ORDERS"),
                 QStringLiteral("refuses every order") }) {
            EXPECT_FALSE(m.subject.contains(said, Qt::CaseInsensitive)) << m.subject.toStdString();
            EXPECT_FALSE(m.text().contains(said, Qt::CaseInsensitive)) << m.text().toStdString();
        }
    }
    const QStringList told = notices();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(kTwoRefused)) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("If your shoppers report this, reset the cache")))
        << told[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Caches, StrangersPosts, ::testing::Values(Road { &kRules[0], false }, Road { &kRules[0], true }), roadName);
