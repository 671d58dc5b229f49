#include "OrderFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include "orderscripts/OrderRules.h"
#include "sitekit/AdHocRecords.h"
#include "support/TestRun.h"

namespace {

// Runs the order scripts' own check over a posted form (as PHP parses it) in the output folder: the refusal, "" for
// an order that is taken.
const char kCheckScript[] = R"php(<?php
require __DIR__ . '/orderkit.php';
$_SERVER['REQUEST_METHOD'] = 'POST';
parse_str(stream_get_contents(STDIN), $_POST);
$out = array();
echo kx_check_posted_order(kx_read_items(), $out);
)php";

// What a GET of the prices brought back.
struct Answer {
    int status = 0;
    QByteArray type;
    QByteArray caching;
    QJsonObject json;
    QByteArray body;
};

} // namespace

/**
 * The store's current prices as "orderprices.php" tells the cart and checkout pages: for the item numbers asked only,
 * each at the price and own shipping the order check takes, so that a cart brought to them is an order the store
 * takes. The store: item 101 at 12.50 (own shipping 1.00), item 205 at "4" (0.5), item 310 (an option of a product, at
 * a price with more decimals than cents) and two ad hoc items, one at a price the shopper types.
 */
class OrderPrices : public OrderTest {
protected:
    void SetUp() override
    {
        OrderTest::SetUp();
        KX_REQUIRE_PEER(!PhpServer::php().isEmpty(), "php");
        SiteRun::PriceList prices = testRun().prices();
        prices.pricedItems = {
            { QStringLiteral("101"), { QStringLiteral("12.50"), QStringLiteral("1.00"), QStringLiteral("Blue mug") } },
            { QStringLiteral("205"), { QStringLiteral("4"), QStringLiteral("0.5"), QStringLiteral("Tea towel") } },
            { QStringLiteral("310"),
                { QStringLiteral("7.4999999"), QStringLiteral("0"), QStringLiteral("Shirt - Large") } },
        };
        testRun().setPrices(prices);
        prefs.oneship = prefs.SomeShip = shoppingcart.SomeShip2 = false;
        prefs.indship = true;
        shoppingcart.AdHocItems.clear();
        recordAdHocItem({ QStringLiteral("AH,1"), QStringLiteral("Gift wrap"), QStringLiteral("3"),
            QStringLiteral("0.25"), false });
        recordAdHocItem(
            { QStringLiteral("DON"), QStringLiteral("Donation"), QStringLiteral("10"), QStringLiteral("0"), true });
        choose(Processor::PhpMail);
        ShoppingcartProcessing::CreatePHPemail(testRun());
        ASSERT_TRUE(serve());
    }

    // A GET of the prices of `numbers` (each percent-encoded, joined by commas, as the pages ask).
    Answer ask(const QStringList& numbers, const QByteArray& method = "GET")
    {
        QStringList encoded;
        for (const QString& n : numbers)
            encoded << QString::fromLatin1(QUrl::toPercentEncoding(n));
        return request(QStringLiteral("/orderprices.php?n=") + encoded.join(QLatin1Char(',')), method);
    }

    Answer request(const QString& path, const QByteArray& method = "GET")
    {
        QNetworkAccessManager manager;
        QNetworkRequest req(QUrl(m_server.base() + path));
        req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        QNetworkReply* reply
            = method == "GET" ? manager.get(req) : manager.sendCustomRequest(req, method, QByteArray("n=101"));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        Answer a;
        a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        a.type = reply->rawHeader("Content-Type");
        a.caching = reply->rawHeader("Cache-Control");
        a.body = reply->readAll();
        a.json = QJsonDocument::fromJson(a.body).object();
        reply->deleteLater();
        return a;
    }

    // The answer's entries, each as one line: "number sold cost ship typed" ("-" for null), or "number unsold".
    static QStringList entries(const Answer& a)
    {
        QStringList lines;
        for (const QJsonValue& v : a.json.value(QStringLiteral("items")).toArray()) {
            const QJsonObject o = v.toObject();
            const QString n = o.value(QStringLiteral("n")).toString();
            if (!o.value(QStringLiteral("sold")).toBool()) {
                lines << n + QStringLiteral(" unsold");
                continue;
            }
            const QJsonValue ship = o.value(QStringLiteral("ship"));
            lines << QStringLiteral("%1 sold %2 %3 %4")
                         .arg(n, o.value(QStringLiteral("cost")).toString(),
                             ship.isNull() ? QStringLiteral("-") : ship.toString(),
                             o.value(QStringLiteral("typed")).toBool() ? QStringLiteral("typed")
                                                                       : QStringLiteral("fixed"));
        }
        return lines;
    }

    // The order check's refusal of one of item `number` at `cost` with own shipping `ship` ("" for none posted).
    QString checked(const QString& number, const QString& cost, const QString& ship)
    {
        writeFile(out(QStringLiteral("check.php")), kCheckScript);
        const int costCents = qRound(cost.toDouble() * 100);
        const int shipCents = ship.isEmpty() ? 0 : qRound(ship.toDouble() * 100);
        const auto money = [](int cents) { return QString::number(cents / 100.0, 'f', 2); };
        QUrlQuery form;
        PhpServer::Fields fields { { QStringLiteral("n[0]"), number }, { QStringLiteral("d[0]"), QStringLiteral("x") },
            { QStringLiteral("c[0]"), cost }, { QStringLiteral("q[0]"), QStringLiteral("1") },
            { QStringLiteral("orderedtotal"), QStringLiteral("1") },
            { QStringLiteral("total"), money(costCents + (prefs.indship ? shipCents : 0)) } };
        if (!ship.isEmpty())
            fields << std::pair { QStringLiteral("s[0]"), ship }
                   << std::pair { QStringLiteral("shiptotal"), money(shipCents) };
        for (const auto& [name, value] : fields)
            form.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(name)),
                QString::fromLatin1(QUrl::toPercentEncoding(value)));
        int code = -1;
        QByteArray errors;
        const QByteArray said = runProgram(PhpServer::php(),
            { QStringLiteral("-d"), QStringLiteral("error_reporting=E_ALL"), QStringLiteral("-d"),
                QStringLiteral("display_errors=stderr"), out(QStringLiteral("check.php")) },
            form.toString(QUrl::FullyEncoded).toUtf8(), &code, &errors);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(cliComplaints(errors), QStringList());
        return QString::fromUtf8(said);
    }
};

// Each item is told at the price the order check takes, in cents; the own shipping only where the store charges it;
// a typed price is marked as such; an item the store does not sell is said so; only the numbers asked are answered.
TEST_F(OrderPrices, EachItemAtThePriceTheOrderCheckTakes)
{
    EXPECT_EQ(lint(QStringLiteral("orderprices.php")), QString());
    struct Case {
        const char* name;
        bool ownShipping;
        QStringList asked;
        QStringList answered;
    };
    const Case cases[] = {
        { "own shipping", true,
            { QStringLiteral("101"), QStringLiteral("205"), QStringLiteral("310"), QStringLiteral("AH,1"),
                QStringLiteral("DON"), QStringLiteral("999") },
            { QStringLiteral("101 sold 12.50 1.00 fixed"), QStringLiteral("205 sold 4.00 0.50 fixed"),
                QStringLiteral("310 sold 7.50 0.00 fixed"), QStringLiteral("AH,1 sold 3.00 0.25 fixed"),
                QStringLiteral("DON sold 10.00 0.00 typed"), QStringLiteral("999 unsold") } },
        { "no own shipping", false, { QStringLiteral("205"), QStringLiteral("DON"), QStringLiteral("205") },
            { QStringLiteral("205 sold 4.00 - fixed"), QStringLiteral("DON sold 10.00 - typed") } },
        { "a number that differs from a sold one only in its spelling", true,
            { QStringLiteral("0101"), QStringLiteral("101 "), QStringLiteral("ah,1") },
            { QStringLiteral("0101 unsold"), QStringLiteral("101  unsold"), QStringLiteral("ah,1 unsold") } },
        { "markup and quotes in a number", true, { QStringLiteral("<b>'1'&\"2\"</b>") },
            { QStringLiteral("<b>'1'&\"2\"</b> unsold") } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.indship = c.ownShipping;
        ShoppingcartProcessing::CreatePHPemail(testRun());
        const Answer a = ask(c.asked);
        EXPECT_EQ(a.status, 200) << a.body.toStdString();
        EXPECT_EQ(a.type, QByteArray("application/json; charset=utf-8"));
        EXPECT_EQ(a.caching, QByteArray("no-store"));
        EXPECT_EQ(entries(a), c.answered);
        // The answer is JSON whose strings hold no markup character as it is, should anything read it as a page.
        EXPECT_FALSE(a.body.contains('<') || a.body.contains('&') || a.body.contains('\'')) << a.body.toStdString();
        // A cart at the answered prices is an order the store takes; a cent more on a price the store sets is not.
        for (const QJsonValue& v : a.json.value(QStringLiteral("items")).toArray()) {
            const QJsonObject o = v.toObject();
            const QString n = o.value(QStringLiteral("n")).toString();
            SCOPED_TRACE(n.toStdString());
            const QString ship = o.value(QStringLiteral("ship")).toString();
            if (!o.value(QStringLiteral("sold")).toBool()) {
                EXPECT_NE(checked(n, QStringLiteral("1.00"), QString()), QString());
                continue;
            }
            const bool typed = o.value(QStringLiteral("typed")).toBool();
            const QString cost = typed ? QStringLiteral("6.66") : o.value(QStringLiteral("cost")).toString();
            EXPECT_EQ(checked(n, cost, ship), QString());
            if (!typed) {
                EXPECT_NE(checked(n, QString::number(cost.toDouble() + 0.02, 'f', 2), ship), QString());
            }
        }
    }
    EXPECT_EQ(m_server.complaints(), QStringList());
}

// The answer follows the store as it is now: a price changed by a build of the pages, an ad hoc item made after the
// build (which no build wrote into the rules), an item the store no longer sells.
TEST_F(OrderPrices, TheAnswerFollowsTheStoreAsItIsNow)
{
    EXPECT_EQ(entries(ask({ QStringLiteral("101"), QStringLiteral("205"), QStringLiteral("NEW") })),
        QStringList({ QStringLiteral("101 sold 12.50 1.00 fixed"), QStringLiteral("205 sold 4.00 0.50 fixed"),
            QStringLiteral("NEW unsold") }));
    SiteRun::PriceList prices = testRun().prices();
    prices.pricedItems = {
        { QStringLiteral("101"), { QStringLiteral("15"), QStringLiteral("2.25"), QStringLiteral("Blue mug") } },
    };
    testRun().setPrices(prices);
    ShoppingcartProcessing::CreatePHPemail(testRun());
    recordAdHocItem(
        { QStringLiteral("NEW"), QStringLiteral("Engraving"), QStringLiteral("8.5"), QStringLiteral("0"), false });
    ASSERT_EQ(ShoppingcartProcessing::publishAdHocItems(SiteRun::forOneWriter()),
        ShoppingcartProcessing::AdHocPublished::Sellable);
    EXPECT_EQ(entries(ask({ QStringLiteral("101"), QStringLiteral("205"), QStringLiteral("NEW") })),
        QStringList({ QStringLiteral("101 sold 15.00 2.25 fixed"), QStringLiteral("205 unsold"),
            QStringLiteral("NEW sold 8.50 0.00 fixed") }));
    EXPECT_EQ(m_server.complaints(), QStringList());
}

// Anything but a GET naming item numbers that a cart can hold is refused with a plain JSON answer; rules that cannot
// be read give no prices, and the pages then leave the cart as it is.
TEST_F(OrderPrices, RequestsItCannotAnswer)
{
    struct Case {
        const char* name;
        std::function<Answer()> request;
        int status;
    };
    QStringList many;
    for (int k = 0; k < 1001; ++k)
        many << QString::number(k);
    const Case cases[] = {
        { "a POST", [this] { return ask({ QStringLiteral("101") }, "POST"); }, 405 },
        { "no numbers", [this] { return request(QStringLiteral("/orderprices.php")); }, 400 },
        { "an empty list", [this] { return request(QStringLiteral("/orderprices.php?n=")); }, 400 },
        { "an empty number", [this] { return request(QStringLiteral("/orderprices.php?n=101,,205")); }, 400 },
        { "a control character", [this] { return ask({ QStringLiteral("10\n1") }); }, 400 },
        { "text that is not UTF-8", [this] { return request(QStringLiteral("/orderprices.php?n=%FF")); }, 400 },
        { "a number longer than a cart's", [this] { return ask({ QString(256, QLatin1Char('1')) }); }, 400 },
        { "more numbers than a cart holds", [this, many] { return ask(many); }, 400 },
        { "rules that cannot be read",
            [this] {
                QFile::remove(out(QStringLiteral("orderitems.php")));
                return ask({ QStringLiteral("101") });
            },
            503 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer a = c.request();
        EXPECT_EQ(a.status, c.status) << a.body.toStdString();
        EXPECT_EQ(a.type, QByteArray("application/json; charset=utf-8"));
        EXPECT_FALSE(a.json.value(QStringLiteral("error")).toString().isEmpty()) << a.body.toStdString();
        EXPECT_FALSE(a.json.contains(QStringLiteral("items")));
    }
    EXPECT_EQ(m_server.complaints(), QStringList());
}
