// A new build uploaded over a store that has taken orders: its prices and rules count at the first request after the
// upload, whatever copies of the scripts PHP's opcode cache keeps. Apache with mod_php as www-data and an opcode cache
// that never looks at a file again, as a merchant's host runs it; and php -S for an upload that is not whole.
#include "OnApacheFixture.h"
#include "support/TestRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kThanks = QStringLiteral("Thank you for your order!");
const QString kNewThanks = QStringLiteral("Thanks from the new build!");
const QString kWrongPrices = QStringLiteral("do not match the store's prices");
const QString kUpdated = QStringLiteral("The store was updated a moment ago. Nothing was charged");
const QString kCannotTake = QStringLiteral("The store cannot take orders at the moment. Nothing was charged");

// What the merchant's mails say, one text each.
QStringList texts(const QList<ParsedMail>& mails)
{
    QStringList all;
    for (const ParsedMail& m : mails)
        all << m.subject + QLatin1Char('\n') + m.text();
    return all;
}

// How the store meets the first orders after the upload of a build whose order script differs from the one that ran.
struct Road {
    const char* name;
    bool pricesFirst; // the cart page asks the current prices before the order is sent (as it does on every load)
    bool cacheLocked; // PHP lets no script ask the opcode cache to read a file again (opcache.restrict_api)
};

void PrintTo(const Road& road, std::ostream* os)
{
    *os << road.name;
}

std::string roadName(const ::testing::TestParamInfo<Road>& info)
{
    return info.param.name;
}

} // namespace

// A store fixture with the new build at hand: the blue mug at its new price, and the store rebuilt so.
template <class Store> class WithNewBuild : public Store {
protected:
    // The fixture's order with the blue mug at its new price (two of them, and the tea towel, and 5.00 shipping).
    static PhpServer::Fields atNewPrice()
    {
        return Store::with(Store::with(Store::order(), QStringLiteral("c[0]"), QStringLiteral("14.00")),
            QStringLiteral("total"), QStringLiteral("37.00"));
    }

    // The new build: the blue mug costs 14.00, and where `newCode`, the receipt's thanks changed too, which changes
    // the order script's code (its stamp with it).
    static void rebuild(bool newCode)
    {
        SiteRun::PriceList prices = testRun().prices();
        prices.pricedItems[QStringLiteral("101")].cost = QStringLiteral("14.00");
        testRun().setPrices(prices);
        if (newCode)
            shoppingcart.PHPProcessBodyText = kNewThanks;
        ShoppingcartProcessing::CreatePHPemail(testRun());
    }
};

class RealHostUpload : public WithNewBuild<OnApache>, public ::testing::WithParamInterface<Road> {
protected:
    void SetUp() override
    {
        OnApache::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        choose(Processor::PhpMail);
        ShoppingcartProcessing::CreatePHPemail(testRun());
        startHost(
            GetParam().cacheLocked ? QStringList { QStringLiteral("opcache.restrict_api=/nowhere") } : QStringList());
    }

    // The price of item `number` as orderprices.php tells the cart pages.
    QString price(const QString& number) const
    {
        const PhpServer::Reply r
            = m_host.request(QStringLiteral("/orderprices.php"), { { QStringLiteral("n"), number } }, true);
        return QJsonDocument::fromJson(r.body)
            .object()
            .value(QStringLiteral("items"))[0][QStringLiteral("cost")]
            .toString();
    }
};

// The same code with new prices (only the price rules differ): the new price sells at once, the old one is refused,
// and the current prices the pages ask are the new ones.
TEST_P(RealHostUpload, NewPricesSellAtTheFirstRequestAfterTheUpload)
{
    if (GetParam().pricesFirst) {
        EXPECT_EQ(price(QStringLiteral("101")), QStringLiteral("12.50"));
    }
    ASSERT_TRUE(post(order()).contains(kThanks)) << "every script the order runs is compiled and kept now";
    rebuild(false);
    ASSERT_TRUE(m_host.upload(m_dir.path()));

    if (GetParam().pricesFirst) {
        EXPECT_EQ(price(QStringLiteral("101")), QStringLiteral("14.00"));
    }
    const QString old = post(order());
    EXPECT_TRUE(old.contains(kWrongPrices)) << old.toStdString();
    const QString now = post(atNewPrice());
    EXPECT_TRUE(now.contains(kThanks)) << now.toStdString();
    EXPECT_EQ(price(QStringLiteral("101")), QStringLiteral("14.00"));
    const QStringList mails = texts(merchantMails());
    ASSERT_EQ(mails.size(), 2);
    EXPECT_TRUE(mails[1].contains(QStringLiteral("14.00"))) << mails[1].toStdString();
    EXPECT_FALSE(mails[1].contains(QStringLiteral("12.50"))) << mails[1].toStdString();
}

// New prices and new code: the copies the opcode cache kept never check an order. Where the cart page asked the
// prices first, they were dropped already and the order goes through at once; where the order comes first it is
// refused once, charging nothing, and its second sending is taken by the uploaded scripts; where the cache lets the
// scripts drop nothing, every order is refused and the merchant is told, once, what to reset.
TEST_P(RealHostUpload, ScriptsOfAnEarlierUploadNeverCheckAnOrder)
{
    if (GetParam().pricesFirst) {
        EXPECT_EQ(price(QStringLiteral("101")), QStringLiteral("12.50"));
    }
    ASSERT_TRUE(post(order()).contains(kThanks));
    rebuild(true);
    ASSERT_TRUE(m_host.upload(m_dir.path()));

    if (GetParam().pricesFirst) {
        EXPECT_EQ(price(QStringLiteral("101")), QStringLiteral("14.00"));
    }
    const QString key = newKey();
    const QString first = post(atNewPrice(), key);
    const QString second = post(atNewPrice(), key);
    const QStringList mails = texts(merchantMails());
    if (GetParam().cacheLocked) {
        for (const QString& page : { first, second }) {
            EXPECT_TRUE(page.contains(kCannotTake)) << page.toStdString();
            EXPECT_FALSE(page.contains(kNewThanks) || page.contains(kThanks)) << page.toStdString();
        }
        ASSERT_EQ(mails.size(), 2) << mails.join(QStringLiteral("\n----\n")).toStdString();
        EXPECT_TRUE(mails[1].contains(QStringLiteral("opcode cache"))) << mails[1].toStdString();
        EXPECT_TRUE(mails[1].contains(QStringLiteral("restart the web server"))) << mails[1].toStdString();
        EXPECT_TRUE(m_host.errorLog().contains(QStringLiteral("opcode cache")));
        return;
    }
    if (GetParam().pricesFirst) {
        EXPECT_TRUE(first.contains(kNewThanks)) << first.toStdString();
    } else {
        EXPECT_TRUE(first.contains(kUpdated)) << first.toStdString();
        EXPECT_TRUE(second.contains(kNewThanks)) << second.toStdString();
    }
    ASSERT_EQ(mails.size(), 2) << "one order before the upload, one after";
    EXPECT_TRUE(mails[1].contains(QStringLiteral("14.00"))) << mails[1].toStdString();
    // The old price is refused by the new scripts too.
    const QString old = post(order());
    EXPECT_TRUE(old.contains(kWrongPrices)) << old.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, RealHostUpload,
    ::testing::Values(Road { "TheOrderComesFirst", false, false },
        Road { "TheCartPageAsksThePricesFirst", true, false }, Road { "TheCacheLetsNoScriptDropACopy", false, true }),
    roadName);

// An upload that is not whole (a file of the new build beside one of the build before, as while an upload is under
// way): the order script beside the price rules of the build before, or the price rules beside the items of the build
// before (the same code, another price). No order is checked against the rules or prices of another build, at either
// price; the merchant is told to upload the whole site, once, and the store takes orders again as soon as the upload
// is whole.
struct LeftBehind {
    const char* file; // the file of the build before that the upload has not replaced yet
    bool newCode; // the new build's order script differs from the one before
};

void PrintTo(const LeftBehind& c, std::ostream* os)
{
    *os << c.file;
}

class PartialUpload : public WithNewBuild<OrderTest>, public ::testing::WithParamInterface<LeftBehind> { };

TEST_P(PartialUpload, TakesNoOrderUntilTheUploadIsWhole)
{
    KX_REQUIRE_PEER(!python().isEmpty(), "python3");
    const QString name = QLatin1String(GetParam().file);
    choose(Processor::PhpMail);
    ShoppingcartProcessing::CreatePHPemail(testRun());
    const QByteArray before = readBytes(name);
    rebuild(GetParam().newCode);
    const QByteArray after = readBytes(name);
    ASSERT_TRUE(writeFile(out(name), before));
    ASSERT_TRUE(serve());

    // At either price.
    for (const PhpServer::Fields& fields : { atNewPrice(), order(), atNewPrice() }) {
        const QString page = pageText(post(fields).body);
        EXPECT_TRUE(page.contains(kCannotTake)) << page.toStdString();
    }
    const QList<ParsedMail> sent = mails();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].to, QStringList { prefs.phpto });
    EXPECT_TRUE(sent[0].text().contains(QStringLiteral("Upload the whole site again"))) << sent[0].text().toStdString();

    ASSERT_TRUE(writeFile(out(name), after));
    const QString page = pageText(post(atNewPrice()).body);
    EXPECT_TRUE(page.contains(GetParam().newCode ? kNewThanks : kThanks)) << page.toStdString();
    EXPECT_EQ(m_server.complaints(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Files, PartialUpload,
    ::testing::Values(LeftBehind { "orderrules.php", true }, LeftBehind { "orderitems.php", false }),
    [](const ::testing::TestParamInfo<LeftBehind>& info) {
        return info.param.newCode ? std::string("TheRulesOfTheBuildBefore") : std::string("TheItemsOfTheBuildBefore");
    });
