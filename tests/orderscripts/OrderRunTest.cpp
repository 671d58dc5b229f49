#include "ItemNames.h"
#include "OrderFixture.h"

#include <QRegularExpression>

#include <QCryptographicHash>
#include <QDirIterator>
#include <QNetworkAccessManager>

#include <memory>

#include "orderscripts/OrderTables.h"
#include "orderscripts/SecureMailMode.h"
#include "support/TestRun.h"

namespace {

const QString kThanks = QStringLiteral("Thank you for your order!");
const QString kDeclineText = QStringLiteral("Your transaction was declined.");
const QString kDatabase = QStringLiteral("shop");
// A password that breaks any script that puts it into a string unescaped.
const QString kDatabasePassword = QStringLiteral("p'a$s\"w\\rd{$x}");

QString sqlText(QString s)
{
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    s.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// The cart cookies a reply erased: their names, when each was given an expiry in the past under path. The key cookie
// of the cart's checkout attempt is not one of them (attemptKeyDropped).
QStringList erasedCartCookies(const PhpServer::Reply& r, const QString& path)
{
    QStringList names;
    for (const QNetworkCookie& c : r.cookies) {
        if (c.name().startsWith("NewKtv2") && !c.name().endsWith("_attempt") && c.path() == path
            && c.expirationDate().isValid() && c.expirationDate() < QDateTime::currentDateTime())
            names << QString::fromLatin1(c.name());
    }
    return names;
}

// Whether the reply dropped the key cookie of the cart's checkout attempt under path.
bool attemptKeyDropped(const PhpServer::Reply& r, const QString& path)
{
    for (const QNetworkCookie& c : r.cookies) {
        if (c.name() == "NewKtv2_attempt" && c.path() == path && c.expirationDate().isValid()
            && c.expirationDate() < QDateTime::currentDateTime())
            return true;
    }
    return false;
}

// The files under folder (mails, spool, sessions, the attempts' records, anything else a script wrote) that hold the
// order's card number as typed or as digits, or a common digest of it or of the security code.
QStringList filesWithCardData(const QString& folder)
{
    QList<QByteArray> secrets { "4111 1111 1111 1234", "4111111111111234" };
    for (const QByteArray& text :
        { QByteArray("4111 1111 1111 1234"), QByteArray("4111111111111234"), QByteArray("987") }) {
        for (const auto algorithm : { QCryptographicHash::Md5, QCryptographicHash::Sha1, QCryptographicHash::Sha256,
                 QCryptographicHash::Sha512 }) {
            const QByteArray digest = QCryptographicHash::hash(text, algorithm);
            secrets << digest.toHex() << digest.toBase64() << digest;
        }
    }
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = f.readAll();
        for (const QByteArray& secret : secrets) {
            if (bytes.contains(secret))
                found << it.fileInfo().fileName();
        }
    }
    return found;
}

} // namespace

class OrderRun : public OrderTest {
protected:
    static GatewayStandIn* gateway()
    {
        static bool tried = false;
        return startOnce(s_gateway, tried, &s_gatewayProblem);
    }
    static MariaDbServer* database()
    {
        static bool tried = false;
        const bool first = !tried;
        if (startOnce(s_database, tried, &s_databaseProblem) && first) {
            const QString made = s_database->query(
                QStringLiteral("CREATE DATABASE %1; CREATE USER 'merchant'@'localhost' IDENTIFIED BY %2; GRANT ALL ON "
                               "%1.* TO 'merchant'@'localhost'; USE %1; %3 %4")
                    .arg(kDatabase, sqlText(kDatabasePassword), OrderTables::customersTable(),
                        OrderTables::ordersTable()));
            if (made.startsWith(QStringLiteral("<failed>"))) {
                // The server runs, the store's tables do not take: that is the tables' fault, never a skip.
                ADD_FAILURE() << made.toStdString();
                s_databaseProblem = QStringLiteral("the store's tables could not be made");
                s_database.reset();
            }
        }
        return s_database.get();
    }
    static void TearDownTestSuite()
    {
        s_gateway.reset();
        s_database.reset();
    }

    void SetUp() override
    {
        OrderTest::SetUp();
        KX_REQUIRE_PEER(!PhpServer::php().isEmpty(), "php");
    }

    // Why the peer did not start, for the message of a test that needs it.
    static std::string gatewayProblem() { return s_gatewayProblem.toStdString(); }
    static std::string databaseProblem() { return s_databaseProblem.toStdString(); }

    void useDatabase()
    {
        shoppingcart.MYSQL = true;
        shoppingcart.MYSQLhost = QStringLiteral("localhost:") + s_database->socket();
        shoppingcart.MYSQLdb = kDatabase;
        shoppingcart.MYSQLuser = QStringLiteral("merchant");
        shoppingcart.MYSQLpass = kDatabasePassword;
        s_database->query(QStringLiteral("DELETE FROM customers; DELETE FROM orders;"), kDatabase);
    }
    QString rows(const QString& sql) const { return s_database->query(sql, kDatabase); }

    QString file(const QString& name) const { return QString::fromUtf8(readBytes(name)); }

    // Back to a store that has taken no order: no counters, no mail, no rows, nothing at the stand-in.
    void startAfresh()
    {
        QFile::remove(data(QStringLiteral("transaction.php")));
        QFile::remove(data(QStringLiteral("ordernum.php")));
        QFile::remove(data(QStringLiteral("ordercopies.php")));
        QFile::remove(data(QStringLiteral("orderspool.php")));
        forgetMails();
        if (s_database)
            s_database->query(QStringLiteral("DELETE FROM customers; DELETE FROM orders;"), kDatabase);
        if (s_gateway)
            s_gateway->forget();
    }

    static inline std::unique_ptr<GatewayStandIn> s_gateway;
    static inline std::unique_ptr<MariaDbServer> s_database;
    static inline QString s_gatewayProblem;
    static inline QString s_databaseProblem;
};

// What a charge came to: approved; approved for another amount than the order's; declined (nothing charged);
// unknown (the service may have charged).
enum class Outcome { Approved, OtherAmount, Declined, Unknown };

// For each processor and each answer of the gateway: what the shopper reads, what is charged, mailed, numbered,
// stored and kept, whether the cart is emptied, and what a second post of the same attempt does. Before each, the
// same order with a control character in one of its fields reaches nothing at all.
TEST_F(OrderRun, EveryGatewayAnswerLeavesTheRecordItsOutcomeNeeds)
{
    KX_REQUIRE_PEER(gateway(), "the gateway stand-in") << gatewayProblem();
    KX_REQUIRE_PEER(database(), "MariaDB") << databaseProblem();
    KX_REQUIRE_PEER(!python().isEmpty(), "python3");
    struct Case {
        Processor processor;
        const char* answer; // the stand-in's mode; "closed": nothing listens at the address
        Outcome outcome;
        bool curlProgram = false;
    };
    using enum Outcome;
    const Case cases[] = {
        { Processor::PhpMail, "", Approved },
        { Processor::AuthorizeNet, "approve", Approved },
        { Processor::AuthorizeNet, "decline", Declined },
        { Processor::AuthorizeNet, "error", Declined },
        { Processor::AuthorizeNet, "garbage", Unknown },
        { Processor::AuthorizeNet, "empty", Unknown },
        { Processor::AuthorizeNet, "broken", Unknown },
        { Processor::AuthorizeNet, "slow", Unknown },
        { Processor::AuthorizeNet, "otheramount", OtherAmount },
        { Processor::AuthorizeNet, "closed", Declined },
        { Processor::AuthorizeNet, "approve", Approved, true },
        { Processor::AuthorizeNet, "decline", Declined, true },
        { Processor::AuthorizeNet, "slow", Unknown, true },
        { Processor::AuthorizeNet, "closed", Declined, true },
        { Processor::TwoCheckout, "approve", Approved },
        { Processor::TwoCheckout, "decline", Declined },
        { Processor::TwoCheckout, "garbage", Unknown },
        { Processor::TwoCheckout, "otheramount", OtherAmount },
        { Processor::Echo, "approve", Approved },
        { Processor::Echo, "decline", Declined },
        { Processor::Echo, "garbage", Unknown },
        { Processor::Echo, "empty", Unknown },
        { Processor::Echo, "broken", Unknown },
        { Processor::Echo, "slow", Unknown },
        { Processor::Echo, "otheramount", Approved }, // ECHO's reply does not name the amount
        { Processor::Echo, "closed", Declined },
        { Processor::PayflowPro, "approve", Approved },
        { Processor::PayflowPro, "decline", Declined },
        { Processor::PayflowPro, "error", Declined },
        { Processor::PayflowPro, "garbage", Unknown },
        { Processor::PayflowPro, "empty", Unknown },
        { Processor::PayflowPro, "broken", Unknown },
        { Processor::PayflowPro, "slow", Unknown },
        { Processor::PayflowPro, "otheramount", OtherAmount },
        // Another request's answer: this attempt's charge is not known to have been approved.
        { Processor::PayflowPro, "duplicate", Unknown },
        { Processor::PayflowPro, "closed", Declined },
        { Processor::PayflowLink, "approve", Approved },
        { Processor::PayflowLink, "decline", Declined },
        { Processor::PayflowLink, "garbage", Unknown },
        { Processor::PayflowLink, "slow", Unknown },
        { Processor::PayflowLink, "otheramount", OtherAmount },
    };
    // The fields that get a control character, one per case in turn: the item fields, the card, the comments.
    const char* const controlled[]
        = { "theComments", "BName", "f[0]", "CCnumber", "BEmail", "d[2]", "CCpass", "Street" };
    ASSERT_TRUE(serve(s_gateway->trustFile()));
    m_server.headers = { { "Origin", m_server.base().toUtf8() } };
    s_gateway->setDelay(4);
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    int index = 0;
    for (const Case& c : cases) {
        ++index;
        SCOPED_TRACE(
            std::string(processorName(c.processor)) + " " + c.answer + (c.curlProgram ? " (curl program)" : ""));
        if (c.curlProgram && curl.isEmpty())
            continue;
        startAfresh();
        choose(c.processor);
        useStandIn(*s_gateway);
        if (QByteArray(c.answer) == "closed") {
            const QString nowhere = QStringLiteral("127.0.0.1:%1").arg(PhpServer::freePort());
            shoppingcart.AuthorizeNetURL = shoppingcart.TwoCheckoutURL = shoppingcart.ECHOServerURL
                = QStringLiteral("https://") + nowhere + QStringLiteral("/x");
            shoppingcart.VeriAddress = nowhere;
        } else {
            s_gateway->setMode(QString::fromLatin1(c.answer));
        }
        shortLimits(QByteArray(c.answer) == "slow" ? 2 : 0);
        shoppingcart.AuthorizeNetCurl = c.curlProgram;
        shoppingcart.CURLPath = curl;
        shoppingcart.ordernum = true;
        prefs.ClientEmail = true;
        useDatabase();
        ShoppingcartProcessing::CreatePHPemail(testRun());
        const PhpServer::Fields attempt
            = with(order(), QStringLiteral("kx_attempt"), QStringLiteral("attempt-%1-0123456789abcdef").arg(index));

        // A NUL or another control character in a field: refused before any call, nothing numbered, kept or mailed.
        const QString field = QLatin1String(controlled[index % std::size(controlled)]);
        QString typed;
        for (const auto& [name, value] : attempt) {
            if (name == field)
                typed = value;
        }
        const QChar control = index % 3 == 0 ? QChar(0x1b) : QChar(0);
        PhpServer::Reply r = post(with(attempt, field, typed.left(2) + control + typed.mid(2)));
        EXPECT_EQ(r.status, 200);
        EXPECT_TRUE(pageText(r.body).contains(QStringLiteral("The order form holds a field that cannot be taken")))
            << pageText(r.body).toStdString();
        EXPECT_TRUE(s_gateway->requests().isEmpty());
        EXPECT_TRUE(mails().isEmpty());
        EXPECT_EQ(counter(QStringLiteral("transaction")), QStringLiteral("<missing>"));
        EXPECT_FALSE(QFile::exists(data(QStringLiteral("orderspool.php"))));
        EXPECT_TRUE(erasedCartCookies(r, QStringLiteral("/")).isEmpty());

        r = post(attempt);
        const QString page = pageText(r.body);
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(m_server.complaints(), QStringList());
        const QList<ParsedMail> sent = mails();
        const QString spool = file(QStringLiteral("orderdata/orderspool.php"));
        EXPECT_EQ(counter(QStringLiteral("transaction")), QStringLiteral("11"));
        // Nothing the gateway said, nothing of the card and no server detail reaches the shopper. The security code
        // counts as a number of its own: a reference or time that holds the same digits is none.
        static const QRegularExpression securityCode(QStringLiteral("(?<![0-9A-Za-z])987(?![0-9A-Za-z])"));
        EXPECT_FALSE(page.contains(QStringLiteral("ECHO said")));
        EXPECT_FALSE(showsCardNumber(page));
        EXPECT_FALSE(page.contains(securityCode)) << page.toStdString();
        EXPECT_FALSE(page.contains(QStringLiteral("/usr/")));
        EXPECT_FALSE(showsCardNumber(spool));
        EXPECT_FALSE(spool.contains(securityCode));
        for (const ParsedMail& m : sent) {
            EXPECT_FALSE(showsCardNumber(m.text())) << m.text().toStdString();
            EXPECT_FALSE(m.text().contains(securityCode)) << m.text().toStdString();
            EXPECT_FALSE(m.text().contains(QStringLiteral("&#39;")));
            EXPECT_EQ(m.defects, 0);
        }
        switch (c.outcome) {
        case Approved:
        case OtherAmount:
            EXPECT_TRUE(page.contains(kThanks)) << page.toStdString();
            EXPECT_TRUE(page.contains(QStringLiteral("Transaction Number = 11 Order Number = 2")));
            EXPECT_TRUE(page.contains(QStringLiteral("Product 101 Blue mug @ cost 12.50 with 2 ordered")));
            EXPECT_FALSE(page.contains(kDeclineText));
            EXPECT_EQ(counter(QStringLiteral("ordernum")), QStringLiteral("2"));
            EXPECT_EQ(erasedCartCookies(r, QStringLiteral("/")).size(), 15);
            EXPECT_TRUE(attemptKeyDropped(r, QStringLiteral("/")));
            ASSERT_EQ(sent.size(), 2);
            EXPECT_EQ(sent[0].to, QStringList { QStringLiteral("jo@example.org") });
            EXPECT_EQ(sent[1].to, QStringList { QStringLiteral("merchant@example.com") });
            EXPECT_EQ(sent[1].from, QStringLiteral("shop@example.com"));
            EXPECT_FALSE(sent[0].text().contains(QStringLiteral("Credit Card Number")));
            EXPECT_TRUE(sent[1].text().contains(QStringLiteral("Credit Card Number= XXXXXXXXXXXX1234\n")));
            EXPECT_TRUE(sent[1].text().contains(QStringLiteral("Order Number = 2\n")));
            EXPECT_EQ(rows(QStringLiteral("SELECT cost, ship, REPLACE(sdesc, '\\n', '|') FROM orders")),
                QStringLiteral("34.00\t5.00\tProduct 101 Blue mug @ cost 12.50 with 2 ordered|Product 205 Tea towel @ "
                               "cost 4.00 with 1 ordered|"));
            EXPECT_EQ(rows(QStringLiteral("SELECT bname, baddress, bemail, scity FROM customers")),
                QStringLiteral("Jo Ann Smith\t1 High Street\tjo@example.org\tSpringfield"));
            if (c.outcome == Approved) {
                EXPECT_EQ(sent[1].subject, QStringLiteral("New order"));
                EXPECT_FALSE(QFile::exists(data(QStringLiteral("orderspool.php"))));
            } else {
                // Taken, as it was charged, and marked for the merchant to check.
                EXPECT_TRUE(
                    page.contains(QStringLiteral("The payment service approved another amount than your order's.")));
                EXPECT_EQ(sent[1].subject, QStringLiteral("AMOUNT DIFFERS: New order"));
                EXPECT_TRUE(
                    sent[1].text().startsWith(QStringLiteral("AMOUNT DIFFERS: the payment service approved 10.00")))
                    << sent[1].text().toStdString();
                EXPECT_TRUE(spool.contains(QStringLiteral("AMOUNT DIFFERS"))) << spool.toStdString();
            }
            break;
        case Declined:
            EXPECT_FALSE(page.contains(kThanks)) << page.toStdString();
            EXPECT_TRUE(page.contains(kDeclineText)) << page.toStdString();
            // The order number was drawn before the charge went out, and is kept for the attempt's next try.
            EXPECT_EQ(counter(QStringLiteral("ordernum")), QStringLiteral("2"));
            EXPECT_TRUE(sent.isEmpty());
            EXPECT_FALSE(QFile::exists(data(QStringLiteral("orderspool.php"))));
            EXPECT_TRUE(erasedCartCookies(r, QStringLiteral("/")).isEmpty());
            EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM orders")), QStringLiteral("0"));
            EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM customers")), QStringLiteral("0"));
            break;
        case Unknown:
            // Never shown as declined: the shopper is asked not to pay again, the cart stays, and the merchant has
            // the order, marked, to settle with the service.
            EXPECT_FALSE(page.contains(kThanks)) << page.toStdString();
            EXPECT_FALSE(page.contains(kDeclineText));
            EXPECT_TRUE(page.contains(QStringLiteral("Your payment could not be confirmed"))) << page.toStdString();
            EXPECT_TRUE(page.contains(QStringLiteral("Please do not pay again.")));
            EXPECT_TRUE(page.contains(QStringLiteral("Product 101 Blue mug @ cost 12.50 with 2 ordered")));
            EXPECT_EQ(counter(QStringLiteral("ordernum")), QStringLiteral("2")); // named for the merchant's search
            EXPECT_TRUE(erasedCartCookies(r, QStringLiteral("/")).isEmpty());
            ASSERT_EQ(sent.size(), 1);
            EXPECT_EQ(sent[0].to, QStringList { QStringLiteral("merchant@example.com") });
            EXPECT_EQ(sent[0].subject, QStringLiteral("PAYMENT UNKNOWN: New order"));
            EXPECT_TRUE(sent[0].text().startsWith(QStringLiteral("PAYMENT UNKNOWN: ")));
            EXPECT_TRUE(sent[0].text().contains(QStringLiteral("Product 101 Blue mug @ cost 12.50 with 2 ordered\n")));
            EXPECT_TRUE(spool.contains(QStringLiteral("PAYMENT UNKNOWN"))) << spool.toStdString();
            EXPECT_TRUE(spool.contains(QStringLiteral("Blue mug")));
            EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM orders")), QStringLiteral("0"));
            break;
        }
        const QList<QJsonObject> calls = s_gateway->requests();
        const bool called = c.processor != Processor::PhpMail && QByteArray(c.answer) != "closed";
        ASSERT_EQ(calls.size(), called ? 1 : 0);

        // The same attempt posted again (a reload, a second click): an outcome that may have taken money is shown
        // again and nothing more is charged, numbered or mailed; a declined one is tried again, as a new request.
        const PhpServer::Reply again = post(attempt);
        const QString pageAgain = pageText(again.body);
        if (c.outcome == Declined) {
            EXPECT_TRUE(pageAgain.contains(kDeclineText)) << pageAgain.toStdString();
            ASSERT_EQ(s_gateway->requests().size(), called ? 2 : 0);
            // The try again keeps the attempt's number: a checkout declined and then approved has one number.
            EXPECT_EQ(counter(QStringLiteral("ordernum")), QStringLiteral("2"));
            if (called && c.processor == Processor::PayflowPro) {
                EXPECT_NE(s_gateway->requests()[1].value(QStringLiteral("request_id")),
                    calls[0].value(QStringLiteral("request_id")));
            }
        } else {
            EXPECT_EQ(s_gateway->requests().size(), calls.size());
            EXPECT_EQ(mails().size(), sent.size());
            EXPECT_EQ(counter(QStringLiteral("transaction")), QStringLiteral("11"));
            EXPECT_EQ(pageAgain.contains(kThanks), page.contains(kThanks));
            EXPECT_EQ(pageAgain.contains(QStringLiteral("Your payment could not be confirmed")),
                page.contains(QStringLiteral("Your payment could not be confirmed")));
            EXPECT_EQ(pageAgain.contains(QStringLiteral("Transaction Number = 11")),
                page.contains(QStringLiteral("Transaction Number = 11")));
            EXPECT_TRUE(pageAgain.contains(QStringLiteral("Product 101 Blue mug @ cost 12.50 with 2 ordered")));
        }
        EXPECT_EQ(m_server.complaints(), QStringList());
        EXPECT_EQ(filesWithCardData(m_dir.path()), QStringList());
        if (!called)
            continue;
        const QString sentBody = calls[0].value(QStringLiteral("body")).toString();
        EXPECT_TRUE(calls[0].value(QStringLiteral("query")).toString().isEmpty()); // nothing in the address
        switch (c.processor) {
        case Processor::AuthorizeNet:
        case Processor::TwoCheckout:
            EXPECT_TRUE(sentBody.contains(QStringLiteral("x_amount=34.00&")));
            EXPECT_TRUE(sentBody.contains(QStringLiteral("x_card_num=4111111111111234&")));
            EXPECT_TRUE(sentBody.contains(QStringLiteral("x_card_code=987&")));
            EXPECT_TRUE(sentBody.contains(QStringLiteral("x_exp_date=0931&")));
            EXPECT_TRUE(sentBody.contains(QStringLiteral("x_Company=Smith+%26+Sons&")));
            EXPECT_TRUE(sentBody.contains(QStringLiteral("x_first_name=Jo&x_last_name=Smith&")));
            EXPECT_EQ(calls[0].value(QStringLiteral("path")).toString(),
                c.processor == Processor::TwoCheckout ? QStringLiteral("/2co/buyer/purchase")
                                                      : QStringLiteral("/gateway/transact.dll"));
            break;
        case Processor::Echo:
            EXPECT_TRUE(sentBody.contains(QStringLiteral("grand_total=34.00")));
            EXPECT_TRUE(sentBody.contains(QStringLiteral("ccexp_month=09&ccexp_year=2031")));
            EXPECT_TRUE(sentBody.contains(QStringLiteral("transaction_type=EV&order_type=S")));
            break;
        case Processor::PayflowPro:
            EXPECT_TRUE(
                sentBody.contains(QStringLiteral("TRXTYPE=S&TENDER=C&AMT=34.00&ACCT=4111111111111234&EXPDATE=0931")));
            EXPECT_EQ(calls[0].value(QStringLiteral("request_id")).toString().size(), 32);
            break;
        case Processor::PayflowLink:
            EXPECT_TRUE(sentBody.contains(QStringLiteral("AMOUNT=34.00&TYPE=S&NAME=Jo+Ann+Smith")));
            EXPECT_TRUE(sentBody.contains(QStringLiteral("CARDNUM=4111111111111234&EXPDATE=0931")));
            break;
        default:
            break;
        }
    }
    shortLimits(0);
}

// A gateway whose certificate the server does not trust is never called: the order is declined, not approved.
TEST_F(OrderRun, UntrustedGatewayCertificateIsADecline)
{
    KX_REQUIRE_PEER(gateway(), "the gateway stand-in") << gatewayProblem();
    ASSERT_TRUE(makeCertificate(m_dir.path(), QStringLiteral("other")));
    ASSERT_TRUE(serve(m_dir.filePath(QStringLiteral("other.crt"))));
    for (Processor p : { Processor::AuthorizeNet, Processor::Echo, Processor::PayflowPro }) {
        SCOPED_TRACE(processorName(p));
        startAfresh();
        choose(p);
        useStandIn(*s_gateway);
        s_gateway->setMode(QStringLiteral("approve"));
        ShoppingcartProcessing::CreatePHPemail(testRun());
        const QString page = pageText(post(order()).body);
        EXPECT_TRUE(page.contains(kDeclineText)) << page.toStdString();
        EXPECT_TRUE(s_gateway->requests().isEmpty());
        EXPECT_TRUE(mails().isEmpty());
        EXPECT_EQ(m_server.complaints(), QStringList());
    }
}

// Twenty orders at the same moment get twenty different numbers; a rebuild leaves the counters where they are.
TEST_F(OrderRun, ConcurrentOrdersGetDistinctNumbersAndARebuildKeepsTheCounters)
{
    KX_REQUIRE_PEER(!python().isEmpty(), "python3");
    choose(Processor::PhpMail);
    shoppingcart.ordernum = true;
    ShoppingcartProcessing::CreatePHPemail(testRun());
    ASSERT_TRUE(serve({}, { QStringLiteral("PHP_CLI_SERVER_WORKERS=8") }));

    QNetworkAccessManager manager;
    QList<QNetworkReply*> replies;
    for (int k = 0; k < 20; ++k) {
        QNetworkRequest req(QUrl(m_server.base() + QStringLiteral("/process.php")));
        req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        req.setRawHeader("Origin", m_server.base().toUtf8());
        QUrlQuery form;
        for (const auto& [name, value] : with(with(order(), QStringLiteral("theComments"), QString::number(k)),
                 QStringLiteral("kx_attempt"), newKey()))
            form.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(name)),
                QString::fromLatin1(QUrl::toPercentEncoding(value)));
        replies << manager.post(req, form.toString(QUrl::FullyEncoded).toUtf8());
    }
    for (QNetworkReply* reply : replies) {
        if (!reply->isFinished()) {
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
        }
        EXPECT_TRUE(pageText(reply->readAll()).contains(kThanks));
        reply->deleteLater();
    }
    QSet<QString> orders;
    QSet<QString> transactions;
    static const QRegularExpression numbers(QStringLiteral("^Transaction Number = (\\d+)\\nOrder Number = (\\d+)\\n"));
    for (const ParsedMail& m : mails()) {
        const QRegularExpressionMatch match = numbers.match(m.text());
        ASSERT_TRUE(match.hasMatch()) << m.text().toStdString();
        transactions << match.captured(1);
        orders << match.captured(2);
    }
    EXPECT_EQ(orders.size(), 20);
    EXPECT_EQ(transactions.size(), 20);
    EXPECT_EQ(counter(QStringLiteral("transaction")), QStringLiteral("30"));
    EXPECT_EQ(counter(QStringLiteral("ordernum")), QStringLiteral("21"));

    ShoppingcartProcessing::CreatePHPemail(testRun());
    EXPECT_EQ(counter(QStringLiteral("transaction")), QStringLiteral("30"));
    EXPECT_EQ(counter(QStringLiteral("ordernum")), QStringLiteral("21"));
    EXPECT_EQ(m_server.complaints(), QStringList());
}

// The merchant decrypts the GnuPG mail to the order with the whole card number (and never the security code). A
// mail that cannot be sent leaves its encrypted text in the spool, from which the merchant decrypts the card number;
// a key missing from the key ring refuses the order before anything is numbered, kept or mailed. gpg looks in the
// local key ring only and leaves no agent running.
TEST_F(OrderRun, GnuPGMailKeepsTheCardOnlyEncryptedAndRefusesWhatCannotBe)
{
    const QString gpg = QStandardPaths::findExecutable(QStringLiteral("gpg"));
    const QString gpgconf = QStandardPaths::findExecutable(QStringLiteral("gpgconf"));
    KX_REQUIRE_PEER(!gpg.isEmpty() && !gpgconf.isEmpty(), "gpg (gpg, gpgconf)");
    KX_REQUIRE_PEER(!python().isEmpty(), "python3");
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/kx-gpg-XXXXXX"));
    ASSERT_TRUE(home.isValid());
    const QString keyring = home.filePath(QStringLiteral(".gnupg"));
    QDir().mkpath(keyring);
    QFile::setPermissions(keyring, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QStringList batch { QStringLiteral("--homedir"), keyring, QStringLiteral("--batch"),
        QStringLiteral("--pinentry-mode"), QStringLiteral("loopback"), QStringLiteral("--passphrase"), QString() };
    int code = -1;
    runProgram(gpg,
        batch
            + QStringList { QStringLiteral("--quick-gen-key"), QStringLiteral("Merchant <merchant@example.com>"),
                QStringLiteral("future-default"), QStringLiteral("default"), QStringLiteral("never") },
        {}, &code);
    ASSERT_EQ(code, 0);
    // The agent that made the key is stopped: whatever runs after the orders was started by them.
    const QStringList homedir { QStringLiteral("--homedir"), keyring };
    runProgram(gpgconf, homedir + QStringList { QStringLiteral("--kill"), QStringLiteral("all") });
    const QString agentSocket = QString::fromUtf8(
        runProgram(gpgconf, homedir + QStringList { QStringLiteral("--list-dirs"), QStringLiteral("agent-socket") }))
                                    .trimmed();
    const QString dirmngrSocket = QString::fromUtf8(
        runProgram(gpgconf, homedir + QStringList { QStringLiteral("--list-dirs"), QStringLiteral("dirmngr-socket") }))
                                      .trimmed();
    QDir(home.path()).mkpath(QStringLiteral("spool"));

    choose(Processor::PhpMail);
    prefs.ClientEmail = true;
    shoppingcart.ordernum = true;
    shoppingcart.PHPSecure = true;
    shoppingcart.BuiltInEncrypt = false;
    shoppingcart.PGP = false;
    shoppingcart.PGPPath = gpg;
    shoppingcart.PGPphpPath = home.path();
    shoppingcart.PGPTempPath = home.filePath(QStringLiteral("spool/"));
    shoppingcart.PGPUser = QStringLiteral("merchant@example.com");
    ShoppingcartProcessing::CreatePHPemail(testRun());
    EXPECT_TRUE(testNotifier().messages.isEmpty()) << testNotifier().messages.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(serve());
    m_server.headers = { { "Origin", m_server.base().toUtf8() } };
    EXPECT_TRUE(pageText(post(order()).body).contains(kThanks));
    QList<ParsedMail> sent = mails();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_FALSE(sent[0].text().contains(QStringLiteral("BEGIN PGP"))); // the customer's copy stays plain
    const QString armoured = sent[1].text();
    ASSERT_TRUE(armoured.contains(QStringLiteral("-----BEGIN PGP MESSAGE-----"))) << armoured.toStdString();
    EXPECT_FALSE(armoured.contains(QStringLiteral("Blue mug")));
    EXPECT_FALSE(QFile::exists(agentSocket)) << agentSocket.toStdString();
    EXPECT_FALSE(QFile::exists(dirmngrSocket));
    const QString plain
        = QString::fromUtf8(runProgram(gpg, batch + QStringList { QStringLiteral("--decrypt") }, armoured.toUtf8()));
    EXPECT_TRUE(plain.contains(QStringLiteral("Product 101 Blue mug @ cost 12.50 with 2 ordered\n")));
    EXPECT_TRUE(
        plain.contains(QStringLiteral("Credit Card Number= 4111111111111234\nCredit Card Expiration= 09/2031\n")));
    EXPECT_FALSE(plain.contains(QStringLiteral("987")));
    EXPECT_TRUE(QDir(home.filePath(QStringLiteral("spool"))).isEmpty());
    EXPECT_FALSE(QFile::exists(data(QStringLiteral("orderspool.php"))));
    runProgram(gpgconf, homedir + QStringList { QStringLiteral("--kill"), QStringLiteral("all") }); // the decryption's

    // The mail cannot be sent: the spool holds the encrypted text, and no card number in the clear.
    m_server.stop();
    ASSERT_TRUE(m_server.start(m_dir.path(), { QString(), { QStringLiteral("sendmail_path=/bin/false") }, {} }));
    m_server.headers = { { "Origin", m_server.base().toUtf8() } };
    const QString page = pageText(post(order()).body);
    EXPECT_TRUE(page.contains(QStringLiteral("The store has kept your order and will see to it.")))
        << page.toStdString();
    const QString spool = file(QStringLiteral("orderdata/orderspool.php"));
    EXPECT_FALSE(showsCardNumber(spool));
    const qsizetype begin = spool.indexOf(QStringLiteral("-----BEGIN PGP MESSAGE-----"));
    const qsizetype finish = spool.indexOf(QStringLiteral("-----END PGP MESSAGE-----"));
    ASSERT_TRUE(begin >= 0 && finish > begin) << spool.toStdString();
    const QString kept = QString::fromUtf8(runProgram(
        gpg, batch + QStringList { QStringLiteral("--decrypt") }, spool.mid(begin, finish - begin + 25).toUtf8()));
    EXPECT_TRUE(kept.contains(QStringLiteral("Credit Card Number= 4111111111111234\n"))) << kept.toStdString();
    EXPECT_TRUE(kept.contains(QStringLiteral("Product 101 Blue mug @ cost 12.50 with 2 ordered\n")));
    runProgram(gpgconf, homedir + QStringList { QStringLiteral("--kill"), QStringLiteral("all") }); // the decryption's
    m_server.stop();
    ASSERT_TRUE(serve());
    m_server.headers = { { "Origin", m_server.base().toUtf8() } };

    // The merchant's key is not in the key ring (and is looked up nowhere else): the order is refused before it is
    // numbered, kept or mailed, and the shopper keeps the cart.
    startAfresh();
    ShoppingcartProcessing::CreatePHPemail(testRun());
    shoppingcart.PGPUser = QStringLiteral("nobody@example.com");
    ShoppingcartProcessing::CreatePHPemail(testRun());
    const PhpServer::Reply refused = post(with(order(), QStringLiteral("theComments"), QStringLiteral("second")));
    EXPECT_TRUE(
        pageText(refused.body).contains(QStringLiteral("its order mail could not be encrypted. Nothing was charged.")))
        << pageText(refused.body).toStdString();
    EXPECT_FALSE(pageText(refused.body).contains(kThanks));
    EXPECT_TRUE(erasedCartCookies(refused, QStringLiteral("/")).isEmpty());
    EXPECT_TRUE(mails().isEmpty());
    EXPECT_FALSE(QFile::exists(data(QStringLiteral("orderspool.php"))));
    EXPECT_EQ(counter(QStringLiteral("transaction")), QStringLiteral("<missing>"));
    EXPECT_TRUE(QDir(home.filePath(QStringLiteral("spool"))).isEmpty());
    EXPECT_FALSE(QFile::exists(agentSocket));
    EXPECT_FALSE(QFile::exists(dirmngrSocket));
    EXPECT_EQ(m_server.complaints(), QStringList());
    runProgram(gpgconf, homedir + QStringList { QStringLiteral("--kill"), QStringLiteral("all") });
}

// Markup in every posted field comes back escaped; names with apostrophes and SQL are stored as typed; an address
// that tries to add a recipient gets no mail at all.
// Every order is stored with its own addresses and e-mail: an order whose billing name and street match an earlier
// customer's but that ships elsewhere, or names another e-mail, gets a customer row of its own; an order that agrees in
// every one of them shares the earlier row.
TEST_F(OrderRun, EachOrderKeepsItsOwnAddresses)
{
    KX_REQUIRE_PEER(database(), "MariaDB") << databaseProblem();
    KX_REQUIRE_PEER(!python().isEmpty(), "python3");
    choose(Processor::PhpMail);
    useDatabase();
    startAfresh();
    ShoppingcartProcessing::CreatePHPemail(testRun());
    ASSERT_TRUE(serve());
    const PhpServer::Fields elsewhere = with(with(order(), QStringLiteral("Street"), QStringLiteral("2 Low Road")),
        QStringLiteral("City"), QStringLiteral("Shelbyville"));
    for (const PhpServer::Fields& fields :
        { order(), elsewhere, with(order(), QStringLiteral("BEmail"), QStringLiteral("jo@example.net")), order() })
        EXPECT_TRUE(pageText(post(fields).body).contains(kThanks));
    EXPECT_EQ(rows(QStringLiteral("SELECT bname, bemail, saddress, scity FROM customers ORDER BY id")),
        QStringLiteral("Jo Ann Smith\tjo@example.org\t1 High Street\tSpringfield\n"
                       "Jo Ann Smith\tjo@example.org\t2 Low Road\tShelbyville\n"
                       "Jo Ann Smith\tjo@example.net\t1 High Street\tSpringfield"));
    EXPECT_EQ(
        rows(QStringLiteral(
            "SELECT c.saddress, c.bemail FROM orders o JOIN customers c ON c.id = o.customer ORDER BY o.OrderNum")),
        QStringLiteral("1 High Street\tjo@example.org\n2 Low Road\tjo@example.org\n1 High Street\tjo@example.net\n"
                       "1 High Street\tjo@example.org"));
    EXPECT_EQ(m_server.complaints(), QStringList());
}

TEST_F(OrderRun, HostilePostsComeBackEscapedAndAreStoredAsTyped)
{
    KX_REQUIRE_PEER(database(), "MariaDB") << databaseProblem();
    KX_REQUIRE_PEER(!python().isEmpty(), "python3");
    choose(Processor::PhpMail);
    prefs.ClientEmail = true;
    prefs.Comments = true;
    shoppingcart.FromClient = true;
    useDatabase();
    ShoppingcartProcessing::CreatePHPemail(testRun());
    ASSERT_TRUE(serve());

    // Every text field carries markup; the item numbers, quantities and amounts, which the store checks against
    // its prices, the e-mail address, which must be one, and the card fields, too short for it, stay as the page
    // posts them.
    const QString markup = QStringLiteral("<script>alert(1)</script>\"'");
    static const QRegularExpression checked(
        QStringLiteral("^([ncsq]\\[\\d+\\]|orderedtotal|total|shiptotal|saletotal|BEmail|CCnumber|CCdate|CCpass)$"));
    PhpServer::Fields hostile;
    for (auto [name, value] : order())
        hostile.append({ name, checked.match(name).hasMatch() ? value : value + markup });
    PhpServer::Reply r = post(hostile);
    QString body = QString::fromUtf8(r.body);
    EXPECT_FALSE(body.contains(QStringLiteral("<script>alert"))) << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral("gift wrap&lt;script&gt;alert(1)&lt;/script&gt;&quot;&#039;")));
    // The item is named by the store's own name and price, whatever description the post carries.
    EXPECT_TRUE(body.contains(QStringLiteral("Product 101 Blue mug @ cost 12.50 with 2 ordered")))
        << body.toStdString();
    EXPECT_FALSE(body.contains(QStringLiteral("alert(1)&quot;&#039; @ cost"))) << body.toStdString();
    EXPECT_TRUE(body.contains(kThanks));
    // An item number with markup is no item of the store: refused, and not shown either.
    r = post(with(order(), QStringLiteral("n[0]"), QStringLiteral("101") + markup));
    body = QString::fromUtf8(r.body);
    EXPECT_FALSE(body.contains(QStringLiteral("<script>alert")));
    EXPECT_TRUE(pageText(r.body).contains(QStringLiteral("names an item that the store does not sell")));

    forgetMails();
    PhpServer::Fields sql = with(order(), QStringLiteral("BName"), QStringLiteral("Kate O'Neil"));
    sql = with(sql, QStringLiteral("BStreet"), QStringLiteral("1'); DROP TABLE orders; -- \\"));
    EXPECT_TRUE(pageText(post(sql).body).contains(kThanks));
    EXPECT_EQ(rows(QStringLiteral("SELECT bname, baddress FROM customers WHERE bname LIKE 'Kate%'")),
        QStringLiteral("Kate O'Neil\t1'); DROP TABLE orders; -- \\"));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM orders")), QStringLiteral("2"));
    for (const QString& address : { QStringLiteral("jo@example.org\r\nBcc: victim@example.com"),
             QStringLiteral("jo@example.org, victim@example.com"), QStringLiteral("victim@example.com>\nTo: x@y.z") }) {
        SCOPED_TRACE(address.toStdString());
        forgetMails();
        // An order without one valid address is not taken: nothing is mailed to anyone. An address with a line
        // break is no field of an order at all.
        const QString page = pageText(
            post(with(with(order(), QStringLiteral("BEmail"), address), QStringLiteral("theComments"), address)).body);
        EXPECT_TRUE(page.contains(address.contains(QLatin1Char('\n'))
                ? QStringLiteral("The order form holds a field that cannot be taken")
                : QStringLiteral("Please enter a valid e-mail address")))
            << page.toStdString();
        EXPECT_TRUE(mails().isEmpty());
        // Typed into the comments, the same text reaches the merchant as quoted text only (the counts of the
        // shopper's copies start afresh, as an hour later).
        QFile::remove(data(QStringLiteral("ordercopies.php")));
        post(with(order(), QStringLiteral("theComments"), address));
        const QList<ParsedMail> sent = mails();
        ASSERT_EQ(sent.size(), 2);
        for (const ParsedMail& m : sent) {
            EXPECT_TRUE(m.bcc.isEmpty());
            EXPECT_TRUE(m.cc.isEmpty());
            EXPECT_EQ(m.to.size(), 1);
        }
        EXPECT_FALSE(sent[1].text().contains(QStringLiteral("\nBcc:"))) << sent[1].text().toStdString();
        EXPECT_FALSE(sent[1].text().contains(QStringLiteral("\nTo:"))) << sent[1].text().toStdString();
    }
    EXPECT_EQ(m_server.complaints(), QStringList());
}

// A mail that cannot be sent is reported and the order kept in the spool, which the web server never shows; where
// the spool cannot be written, no order is taken in the first place and the shopper keeps the cart.
// One text of each item leaves the store: for a table of names (the cart's separator, markup, a tag that closes a
// script, a quote, an ampersand, accents, an emoji, character references), the receipt, the merchant's mail and the
// order database's row name every item by its name without markup, at the price the mail writes, whatever description
// the post carries.
TEST_F(OrderRun, EachItemHasOneTextInTheReceiptTheMailAndTheRow)
{
    KX_REQUIRE_PEER(database(), "MariaDB") << databaseProblem();
    KX_REQUIRE_PEER(!python().isEmpty(), "python3");
    choose(Processor::PhpMail);
    useDatabase();
    const PhpServer::Fields posted
        = itemNamesOrder(testRun(), 301, order(), QStringLiteral("%1.00").arg(10 * std::size(kItemNames) + 5));
    for (const ItemName& name : kItemNames)
        EXPECT_EQ(ruledName(name), QString::fromUtf8(name.text)) << name.typed;
    ShoppingcartProcessing::CreatePHPemail(testRun());
    ASSERT_TRUE(serve());
    const QByteArray receiptPage = post(posted).body;
    const QString receipt = pageText(receiptPage);
    ASSERT_TRUE(receipt.contains(kThanks)) << receipt.toStdString();
    // (the page's text reads a no-break space as a blank: the page itself holds it as it is)
    const auto onPage = [](QString line) { return line.replace(QChar(0xA0), QLatin1Char(' ')); };
    EXPECT_TRUE(QString::fromUtf8(receiptPage).contains(QStringLiteral(" A\u00A0B @ cost ")));
    EXPECT_FALSE(receiptPage.contains("<img src=x")) << receiptPage.toStdString();
    const QList<ParsedMail> sent = mails();
    ASSERT_FALSE(sent.isEmpty());
    const QString mail = sent.last().text();
    const QString row = rows(QStringLiteral("SELECT sdesc FROM orders"));
    int slot = 0;
    for (const ItemName& name : kItemNames) {
        SCOPED_TRACE(name.typed);
        const QString number = QString::number(301 + slot++);
        const QString text = QString::fromUtf8(name.text);
        const QString line = QStringLiteral("Product ") + number + QLatin1Char(' ') + text
            + QStringLiteral(" @ cost 10.00 with 1 ordered");
        EXPECT_TRUE(receipt.contains(onPage(line))) << receipt.toStdString();
        EXPECT_TRUE(row.contains(line)) << row.toStdString();
        EXPECT_TRUE(mail.contains(QLatin1Char('\n') + shoppingcart.PHPProcess3Text
            + (shoppingcart.CartProductID ? number + QLatin1Char(' ') : QString()) + text + shoppingcart.PHPProcess4Text
            + QStringLiteral("10.00") + shoppingcart.PHPProcess5Text + QStringLiteral("1")))
            << mail.toStdString();
    }
    for (const QString& where : { receipt, row, mail }) {
        EXPECT_FALSE(where.contains(QStringLiteral("^~ ^")));
        EXPECT_FALSE(where.contains(QStringLiteral("<b>")) || where.contains(QStringLiteral("</script>")));
        EXPECT_FALSE(where.contains(QStringLiteral("thumbnails/")));
    }

    // Rules that name no item (an older build's): the receipt and the row read each posted description as the cart
    // pages read it, to the same text.
    SiteRun::PriceList prices = testRun().prices();
    for (auto it = prices.pricedItems.begin(); it != prices.pricedItems.end(); ++it)
        it->name.clear();
    testRun().setPrices(prices);
    ShoppingcartProcessing::CreatePHPemail(testRun());
    useDatabase();
    const QByteArray unnamedPage = post(posted).body;
    const QString unnamed = pageText(unnamedPage);
    EXPECT_TRUE(QString::fromUtf8(unnamedPage).contains(QStringLiteral(" A\u00A0B @ cost ")));
    ASSERT_TRUE(unnamed.contains(kThanks)) << unnamed.toStdString();
    const QString unnamedRow = rows(QStringLiteral("SELECT sdesc FROM orders"));
    slot = 0;
    for (const ItemName& name : kItemNames) {
        SCOPED_TRACE(name.typed);
        const QString line = QStringLiteral("Product %1 %2 @ cost 10.00 with 1 ordered")
                                 .arg(301 + slot++)
                                 .arg(QString::fromUtf8(name.text));
        EXPECT_TRUE(unnamed.contains(onPage(line))) << unnamed.toStdString();
        EXPECT_TRUE(unnamedRow.contains(line)) << unnamedRow.toStdString();
    }
    EXPECT_EQ(m_server.complaints(), QStringList());
}

TEST_F(OrderRun, FailedMailKeepsTheOrderInASpoolThatIsNeverServed)
{
    choose(Processor::PhpMail);
    shoppingcart.ordernum = true;
    ShoppingcartProcessing::CreatePHPemail(testRun());
    ASSERT_TRUE(m_server.start(m_dir.path(), { QString(), { QStringLiteral("sendmail_path=/bin/false") }, {} }));
    m_server.headers = { { "Origin", m_server.base().toUtf8() } };
    PhpServer::Reply r = post(order());
    QString page = pageText(r.body);
    EXPECT_TRUE(page.contains(QStringLiteral("The order could not be mailed to the store.")));
    EXPECT_TRUE(page.contains(QString::fromLatin1("The store has kept your order and will see to it.")));
    EXPECT_TRUE(page.contains(kThanks));
    EXPECT_EQ(erasedCartCookies(r, QStringLiteral("/")).size(), 15);
    const QString spool = file(QStringLiteral("orderdata/orderspool.php"));
    EXPECT_TRUE(spool.startsWith(QStringLiteral("<?php exit; __halt_compiler();\n")));
    EXPECT_TRUE(spool.contains(QStringLiteral("Order Number = 2\n")));
    EXPECT_TRUE(spool.contains(QStringLiteral("Credit Card Number= XXXXXXXXXXXX1234\n")));
    EXPECT_FALSE(showsCardNumber(spool));
    const PhpServer::Reply served = m_server.request(QStringLiteral("/orderdata/orderspool.php"), {}, true);
    EXPECT_TRUE(served.body.isEmpty()) << served.body.toStdString();

    // Neither mail nor spool: a folder stands where the spool file would be written.
    QFile::remove(data(QStringLiteral("orderspool.php")));
    ASSERT_TRUE(QDir().mkdir(data(QStringLiteral("orderspool.php"))));
    r = post(with(order(), QStringLiteral("theComments"), QStringLiteral("again")));
    page = pageText(r.body);
    EXPECT_FALSE(page.contains(kThanks));
    EXPECT_TRUE(page.contains(QStringLiteral("The store cannot take orders at the moment. Nothing was charged")))
        << page.toStdString();
    EXPECT_TRUE(erasedCartCookies(r, QStringLiteral("/")).isEmpty());
    EXPECT_EQ(counter(QStringLiteral("transaction")), QStringLiteral("11"));
    EXPECT_EQ(m_server.complaints(), QStringList());
}

// Printing hands the order to the print command (no shell reads it); a print that fails is reported and spooled.
// The shopper's copy is no relay: it goes only for an order that passed the check, only to the billing address, only
// up to its size cap, and at most three an hour to one address (however many shoppers post from one client address:
// see OrderData.CopiesCountByRecipientAndStoreNeverByClient). The counts are kept in a file the web server does not
// show; the merchant's mail goes every time.
TEST_F(OrderRun, TheShoppersCopyIsNoRelay)
{
    KX_REQUIRE_PEER(!python().isEmpty(), "python3");
    choose(Processor::PhpMail);
    prefs.ClientEmail = true;
    prefs.CommentsBox = true;
    startAfresh();
    ShoppingcartProcessing::CreatePHPemail(testRun());
    ASSERT_TRUE(serve());
    struct Case {
        const char* name;
        PhpServer::Fields fields;
        QStringList to; // who got a mail, in order
    };
    const auto to = [](const QString& address) { return with(order(), QStringLiteral("BEmail"), address); };
    const QString merchant = QStringLiteral("merchant@example.com");
    const QString a = QStringLiteral("a@example.org");
    const QString b = QStringLiteral("b@example.org");
    const Case cases[] = {
        { "an order the check refuses", with(to(a), QStringLiteral("total"), QStringLiteral("1.00")), {} },
        { "an order without a name",
            with(with(to(a), QStringLiteral("BName"), QString()), QStringLiteral("Name"), QString()), {} },
        { "an order larger than a copy may be",
            with(to(a), QStringLiteral("theComments"), QString(40000, QLatin1Char('x'))), { merchant } },
        { "the first to one address", to(a), { a, merchant } },
        { "the second", to(a), { a, merchant } },
        { "the third", to(a), { a, merchant } },
        { "the fourth to that address within the hour", to(a), { merchant } },
        { "another address from the same client", to(b), { b, merchant } },
        { "its second", to(b), { b, merchant } },
        { "its third", to(b), { b, merchant } },
        { "its fourth within the hour", to(b), { merchant } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forgetMails();
        post(c.fields);
        QStringList got;
        for (const ParsedMail& m : mails())
            got << m.to;
        EXPECT_EQ(got, c.to);
    }
    const PhpServer::Reply counts = m_server.request(QStringLiteral("/orderdata/ordercopies.php"), {}, true);
    EXPECT_TRUE(counts.body.isEmpty()) << counts.body.toStdString();
    EXPECT_TRUE(file(QStringLiteral("orderdata/ordercopies.php")).contains(QStringLiteral("a@example.org")));
    EXPECT_EQ(m_server.complaints(), QStringList());
}

// The order counters are PHP files of the data folder whose first line exits: over HTTP they show nothing. The first
// order seeds them; where an older build kept them beside the order scripts (with the exit line, or as a bare number
// in a ".dat" file, which the web server served), they count on from there and the old file is removed.
TEST_F(OrderRun, TheCountersAreNeverServed)
{
    choose(Processor::PhpMail);
    shoppingcart.ordernum = true;
    startAfresh();
    ShoppingcartProcessing::CreatePHPemail(testRun());
    ASSERT_TRUE(serve());
    struct Case {
        const char* name;
        QList<std::pair<const char*, QByteArray>> older; // files an older build left beside the order scripts
        const char* numbers; // the first order's
    };
    const Case cases[] = {
        { "a new store", {}, "Transaction Number = 11 Order Number = 2" },
        { "counters of an older build",
            { { "transaction.php", "<?php exit; __halt_compiler();\n57\n" }, { "ordernum.dat", "41" } },
            "Transaction Number = 58 Order Number = 42" },
        { "bare numbers", { { "transaction.dat", "7\n" }, { "ordernum.php", "<?php exit; __halt_compiler();\n3\n" } },
            "Transaction Number = 11 Order Number = 4" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        for (const auto& [name, bytes] : c.older)
            ASSERT_TRUE(writeFile(out(QLatin1String(name)), bytes));
        const QString page = pageText(post(order()).body);
        EXPECT_TRUE(page.contains(QLatin1String(c.numbers))) << page.toStdString();
        for (const auto& [name, bytes] : c.older)
            EXPECT_FALSE(QFileInfo::exists(out(QLatin1String(name)))) << name;
        for (const char* name : { "/orderdata/transaction.php", "/orderdata/ordernum.php" }) {
            SCOPED_TRACE(name);
            const PhpServer::Reply r = m_server.request(QLatin1String(name), {}, true);
            EXPECT_EQ(r.status, 200);
            EXPECT_TRUE(r.body.isEmpty()) << r.body.toStdString();
        }
    }
    // The next order counts on from the data folder's counters.
    EXPECT_TRUE(pageText(post(order()).body).contains(QStringLiteral("Transaction Number = 12 Order Number = 5")));
    EXPECT_EQ(m_server.complaints(), QStringList());
}

TEST_F(OrderRun, PrintGoesToThePrinterOrElseToTheSpool)
{
    choose(Processor::PhpPrint);
    prefs.phpPrint_Unix = false; // the print command found on the server's path
    ShoppingcartProcessing::CreatePHPemail(testRun());
    const QString bin = m_dir.filePath(QStringLiteral(".bin"));
    QDir().mkpath(bin);
    const QString printed = m_dir.filePath(QStringLiteral(".printed"));
    const QString lpr = bin + QStringLiteral("/lpr");
    QFile script(lpr);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\ncat > '%1'\nexit \"$(cat '%1.code' 2>/dev/null || echo 0)\"\n")
                     .arg(printed)
                     .toUtf8());
    script.close();
    QFile::setPermissions(lpr, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(serve({}, { QStringLiteral("PATH=") + bin + QLatin1Char(':') + qEnvironmentVariable("PATH") }));

    QString page = pageText(post(order()).body);
    EXPECT_TRUE(page.contains(kThanks));
    const QString paper = file(QStringLiteral(".printed"));
    EXPECT_TRUE(paper.contains(QStringLiteral("Product 101 Blue mug @ cost 12.50 with 2 ordered\n")));
    EXPECT_TRUE(paper.contains(QStringLiteral("Credit Card Number= XXXXXXXXXXXX1234\n")));
    EXPECT_FALSE(showsCardNumber(paper));
    EXPECT_FALSE(paper.contains(QStringLiteral("987")));
    EXPECT_TRUE(parseMails(m_server.mailDir()).isEmpty() || python().isEmpty());

    ASSERT_TRUE(writeFile(printed + QStringLiteral(".code"), "1"));
    page = pageText(post(with(order(), QStringLiteral("theComments"), QStringLiteral("again"))).body);
    EXPECT_TRUE(page.contains(QStringLiteral("The order could not be printed at the store.")));
    EXPECT_TRUE(page.contains(QStringLiteral("The store has kept your order")));
    EXPECT_TRUE(file(QStringLiteral("orderdata/orderspool.php")).contains(QStringLiteral("Tea towel")));
    EXPECT_EQ(m_server.complaints(), QStringList());
}

// One checkout attempt is charged once: posted twice at the same moment (two tabs, a double click on a slow
// network), the second waits for the first and both pages show its receipt. The same order again, as a new attempt,
// is a new payment with a request id of its own, which the service charges.
TEST_F(OrderRun, OneAttemptIsChargedOnceEvenWhenPostedTwiceAtOnce)
{
    KX_REQUIRE_PEER(gateway(), "the gateway stand-in") << gatewayProblem();
    KX_REQUIRE_PEER(!python().isEmpty(), "python3");
    choose(Processor::PayflowPro);
    useStandIn(*s_gateway);
    s_gateway->setMode(QStringLiteral("slow"));
    s_gateway->setDelay(2);
    shoppingcart.ordernum = true;
    startAfresh();
    ShoppingcartProcessing::CreatePHPemail(testRun());
    ASSERT_TRUE(serve(s_gateway->trustFile(), { QStringLiteral("PHP_CLI_SERVER_WORKERS=4") }));
    m_server.headers = { { "Origin", m_server.base().toUtf8() } };
    const PhpServer::Fields attempt
        = with(order(), QStringLiteral("kx_attempt"), QStringLiteral("0123456789abcdef0123456789abcdef"));

    QNetworkAccessManager manager;
    QList<QNetworkReply*> replies;
    for (int k = 0; k < 2; ++k) {
        QNetworkRequest req(QUrl(m_server.base() + QStringLiteral("/process.php")));
        req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        req.setRawHeader("Origin", m_server.base().toUtf8());
        QUrlQuery form;
        for (const auto& [name, value] : attempt)
            form.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(name)),
                QString::fromLatin1(QUrl::toPercentEncoding(value)));
        replies << manager.post(req, form.toString(QUrl::FullyEncoded).toUtf8());
    }
    QStringList pages;
    for (QNetworkReply* reply : replies) {
        if (!reply->isFinished()) {
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
        }
        pages << pageText(reply->readAll());
        reply->deleteLater();
    }
    for (const QString& page : pages) {
        EXPECT_TRUE(page.contains(kThanks)) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("Transaction Number = 11 Order Number = 2"))) << page.toStdString();
    }
    EXPECT_EQ(s_gateway->requests().size(), 1);
    EXPECT_EQ(mails().size(), 1);
    EXPECT_EQ(counter(QStringLiteral("ordernum")), QStringLiteral("2"));

    // The identical order as a new attempt: a request id of its own, so the service charges it (no DUPLICATE).
    s_gateway->setMode(QStringLiteral("approve"));
    const QString page = pageText(
        post(with(attempt, QStringLiteral("kx_attempt"), QStringLiteral("fedcba9876543210fedcba9876543210"))).body);
    EXPECT_TRUE(page.contains(kThanks)) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Order Number = 3")));
    const QList<QJsonObject> calls = s_gateway->requests();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_NE(calls[0].value(QStringLiteral("request_id")), calls[1].value(QStringLiteral("request_id")));
    // A post without a key is no attempt at all: refused before any call, however often it is sent.
    for (int k = 0; k < 2; ++k) {
        const QString refused = pageText(m_server.request(QStringLiteral("/process.php"), order()).body);
        EXPECT_TRUE(refused.contains(QStringLiteral("Your order was not sent by the checkout page as it is now.")))
            << refused.toStdString();
    }
    EXPECT_EQ(s_gateway->requests().size(), 2);
    EXPECT_EQ(counter(QStringLiteral("ordernum")), QStringLiteral("3"));
    EXPECT_EQ(m_server.complaints(), QStringList());
}

// Nothing happens for a request that is no order: a visit, an empty cart, a total that is no amount for a charge.
TEST_F(OrderRun, WhatIsNoOrderIsRefusedWithAPlainMessage)
{
    KX_REQUIRE_PEER(gateway(), "the gateway stand-in") << gatewayProblem();
    struct Case {
        const char* name;
        PhpServer::Fields fields;
        bool get;
        const char* says;
        QByteArray origin = "own"; // the Origin header the post names ("" for none)
        bool keyed = true; // the post carries a checkout attempt's key
    };
    const Case cases[] = {
        { "a visit", {}, true, "No order was received. Please order from the checkout page." },
        { "a post without its attempt's key", order(), false,
            "Your order was not sent by the checkout page as it is now. Nothing was charged.", "own", false },
        { "a post whose key is no key", with(order(), QStringLiteral("kx_attempt"), QStringLiteral("short")), false,
            "Your order was not sent by the checkout page as it is now. Nothing was charged.", "own", false },
        { "a post from another site", order(), false, "No order was received. Please order from the checkout page.",
            "https://evil.example" },
        { "a post naming no origin", order(), false, "No order was received. Please order from the checkout page.",
            "" },
        // Whatever the checkout's required-field settings say, no order goes without a name, a valid e-mail address
        // and, where goods ship, an address.
        { "an empty checkout",
            with(with(with(with(order(), QStringLiteral("BName"), QString()), QStringLiteral("Name"), QString()),
                     QStringLiteral("BEmail"), QString()),
                QStringLiteral("BStreet"), QString()),
            false, "Please enter your name on the checkout page." },
        { "no e-mail address", with(order(), QStringLiteral("BEmail"), QString()), false,
            "Please enter a valid e-mail address on the checkout page." },
        { "no address where goods ship",
            with(with(order(), QStringLiteral("BStreet"), QStringLiteral(" ")), QStringLiteral("Street"), QString()),
            false, "Please enter the address the order is to be sent to on the checkout page." },
        { "no items", with(order(), QStringLiteral("orderedtotal"), QStringLiteral("0")), false,
            "Your cart is empty: there is no order to send." },
        { "a count that is no number", with(order(), QStringLiteral("orderedtotal"), QStringLiteral("3; DROP")), false,
            "Your cart is empty: there is no order to send." },
        { "items only beyond the count", with(order(), QStringLiteral("orderedtotal"), QStringLiteral("-5")), false,
            "Your cart is empty: there is no order to send." },
        { "a total that is no amount", with(order(), QStringLiteral("total"), QStringLiteral("free")), false,
            "The order total is not valid. Please return to the checkout page." },
        { "a total of nothing", with(order(), QStringLiteral("total"), QStringLiteral("0.00")), false,
            "The order total is not valid. Please return to the checkout page." },
    };
    choose(Processor::AuthorizeNet);
    useStandIn(*s_gateway);
    s_gateway->setMode(QStringLiteral("approve"));
    shoppingcart.ordernum = true;
    startAfresh();
    ShoppingcartProcessing::CreatePHPemail(testRun());
    ASSERT_TRUE(serve(s_gateway->trustFile()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.headers.clear();
        if (!c.origin.isEmpty())
            m_server.headers = { { "Origin", c.origin == "own" ? m_server.base().toUtf8() : c.origin } };
        const PhpServer::Reply r = m_server.request(QStringLiteral("/process.php"),
            c.keyed && !c.get ? with(c.fields, QStringLiteral("kx_attempt"), newKey()) : c.fields, c.get);
        EXPECT_TRUE(pageText(r.body).contains(QLatin1String(c.says))) << pageText(r.body).toStdString();
        EXPECT_TRUE(s_gateway->requests().isEmpty());
        EXPECT_TRUE(mails().isEmpty());
        EXPECT_TRUE(r.cookies.isEmpty()) << "the cart and its attempt's key are kept";
        EXPECT_EQ(counter(QStringLiteral("transaction")), QStringLiteral("<missing>"));
        EXPECT_EQ(m_server.complaints(), QStringList());
    }
    // A count far beyond the cart is only a bound: the posted items are the order.
    m_server.headers = { { "Origin", m_server.base().toUtf8() } };
    const QString page
        = pageText(post(with(order(), QStringLiteral("orderedtotal"), QStringLiteral("1000000000"))).body);
    EXPECT_TRUE(page.contains(QStringLiteral("Product 205 Tea towel @ cost 4.00 with 1 ordered")));
    EXPECT_EQ(m_server.complaints(), QStringList());
}

// "clearcart.php" erases the cart cookie and every chunk under the cart's one path for a post of the store's own
// pages, then sends the shopper on; a link or refresh (GET), and a post from another site or another port, only send
// the shopper on.
TEST_F(OrderRun, ClearCartErasesEveryChunkAndSendsTheShopperOn)
{
    choose(Processor::PhpMail);
    shoppingcart.CookiePath = QStringLiteral("/shop/");
    prefs.PHPrefresh = QStringLiteral("https://shop.example/it's-done.html");
    ShoppingcartProcessing::CreatePHPemail(testRun());
    ASSERT_TRUE(serve());
    PhpServer::Reply r = m_server.request(QStringLiteral("/clearcart.php"), {});
    EXPECT_EQ(r.status, 303);
    EXPECT_EQ(r.location, QStringLiteral("https://shop.example/it's-done.html"));
    EXPECT_TRUE(r.body.isEmpty());
    QStringList expected { QStringLiteral("NewKtv2") };
    for (int k = 1; k < 15; ++k)
        expected << QStringLiteral("NewKtv2%1").arg(k);
    EXPECT_EQ(erasedCartCookies(r, QStringLiteral("/shop/")), expected);
    const QByteArray own = m_server.base().toUtf8();
    const QByteArray otherPort = QStringLiteral("http://127.0.0.1:%1").arg(m_server.port() + 1).toUtf8();
    const std::pair<const char*, QList<std::pair<QByteArray, QByteArray>>> strangers[] = {
        { "GET from the store's page", { { "Referer", own + "/index.html" } } },
        { "post from another site", { { "Origin", "https://evil.example" } } },
        { "post from another port", { { "Origin", otherPort } } },
        { "post from https", { { "Origin", "https://127.0.0.1:" + QByteArray::number(m_server.port()) } } },
        { "post naming no origin", {} },
        { "post from another site's page", { { "Referer", "http://evil.example/" + own } } },
    };
    for (const auto& [name, headers] : strangers) {
        SCOPED_TRACE(name);
        m_server.headers = headers;
        r = m_server.request(QStringLiteral("/clearcart.php"), {}, QByteArray(name).startsWith("GET"));
        EXPECT_EQ(r.location, QStringLiteral("https://shop.example/it's-done.html"));
        EXPECT_EQ(erasedCartCookies(r, QStringLiteral("/shop/")), QStringList());
    }
    m_server.headers = { { "Referer", own + "/checkout1.php" } };
    EXPECT_EQ(
        erasedCartCookies(m_server.request(QStringLiteral("/clearcart.php"), {}), QStringLiteral("/shop/")), expected);

    prefs.PHPrefresh.clear();
    shoppingcart.FinalClearCart = true;
    ShoppingcartProcessing::CreatePHPemail(testRun());
    r = m_server.request(QStringLiteral("/clearcart.php"), {}, true);
    EXPECT_EQ(r.location, QStringLiteral("index.html"));
    // An index name is one path component of the address: "#" or "%" in it must not end or change it.
    prefs.FileIndexName = QStringLiteral("my #1 shop%23");
    ShoppingcartProcessing::CreatePHPemail(testRun());
    r = m_server.request(QStringLiteral("/clearcart.php"), {}, true);
    EXPECT_EQ(r.location, QStringLiteral("my%20%231%20shop%2523.html"));
    EXPECT_TRUE(readBytes(QStringLiteral("process.php")).contains("href=\"my%20%231%20shop%2523.html\""));
    EXPECT_EQ(m_server.complaints(), QStringList());
}

// In attachment mode the merchant's mail is two MIME parts: the order, and "order.txt" holding the same text.
TEST_F(OrderRun, AttachmentModeSendsTheOrderTwiceInWellFormedMime)
{
    KX_REQUIRE_PEER(!python().isEmpty(), "python3");
    choose(Processor::PhpMail);
    shoppingcart.emailasattachment = true;
    prefs.phpsubject = QString::fromUtf8("Order \"for\" Café $1 {$x}");
    ShoppingcartProcessing::CreatePHPemail(testRun());
    ASSERT_TRUE(serve());
    post(order());
    const QList<ParsedMail> sent = mails();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].type, QStringLiteral("multipart/mixed"));
    EXPECT_EQ(sent[0].defects, 0);
    EXPECT_EQ(sent[0].subject, QString::fromUtf8("Order \"for\" Café $1 {$x}"));
    ASSERT_EQ(sent[0].parts.size(), 2);
    EXPECT_EQ(sent[0].parts[0].type, QStringLiteral("text/plain"));
    EXPECT_EQ(sent[0].parts[1].filename, QStringLiteral("order.txt"));
    EXPECT_TRUE(sent[0].parts[0].text.contains(QStringLiteral("Product 205 Tea towel @ cost 4.00 with 1 ordered")));
    EXPECT_EQ(sent[0].parts[1].text, sent[0].parts[0].text);
    EXPECT_EQ(m_server.complaints(), QStringList());
}

// The merchant's own address setting may name several recipients, each bare or with a name, as mail allows; the
// mail goes to them all. One that is no address sends nothing, and the order is kept.
TEST_F(OrderRun, TheMerchantMailGoesToEveryAddressTheSettingNames)
{
    KX_REQUIRE_PEER(!python().isEmpty(), "python3");
    choose(Processor::PhpMail);
    struct Case {
        const char* to;
        const char* sentTo; // "" when nothing may be sent
    };
    const Case cases[] = {
        { "orders@example.com", "orders@example.com" },
        { "orders@example.com, boss@example.com", "orders@example.com, boss@example.com" },
        { "Shop orders <orders@example.com>,boss@example.com", "Shop orders <orders@example.com>, boss@example.com" },
        { "orders@example.com, not an address", "" },
        { "orders@example.com,", "" },
        { "Shop <orders@example.com> boss@example.com", "" },
    };
    ASSERT_TRUE(serve());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        startAfresh();
        prefs.phpto = QString::fromLatin1(c.to);
        ShoppingcartProcessing::CreatePHPemail(testRun());
        const QString page
            = pageText(post(with(order(), QStringLiteral("theComments"), QString::fromLatin1(c.to))).body);
        const QList<ParsedMail> sent = mails();
        if (QByteArray(c.sentTo).isEmpty()) {
            EXPECT_TRUE(sent.isEmpty());
            EXPECT_TRUE(page.contains(QStringLiteral("The order could not be mailed to the store.")));
            EXPECT_TRUE(file(QStringLiteral("orderdata/orderspool.php")).contains(QStringLiteral("Tea towel")));
            continue;
        }
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].to, QStringList { QString::fromLatin1(c.sentTo) });
        EXPECT_EQ(sent[0].defects, 0);
        EXPECT_FALSE(page.contains(QStringLiteral("could not be mailed")));
        EXPECT_EQ(m_server.complaints(), QStringList());
    }

    // The sender may carry a name too.
    startAfresh();
    prefs.phpto = QStringLiteral("orders@example.com");
    prefs.phpfrom = QString::fromUtf8("Kestrix Café <shop@example.com>");
    ShoppingcartProcessing::CreatePHPemail(testRun());
    post(with(order(), QStringLiteral("theComments"), QStringLiteral("named sender")));
    const QList<ParsedMail> sent = mails();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].from, QString::fromUtf8("Kestrix Café <shop@example.com>"));
    EXPECT_EQ(sent[0].defects, 0);
}

// The scrambled mail turns back into the order with the merchant's pass phrase (and holds only the last four digits
// of the card: scrambling is no encryption).
TEST_F(OrderRun, ScrambledMailDecodesWithThePassPhrase)
{
    KX_REQUIRE_PEER(!python().isEmpty(), "python3");
    choose(Processor::PhpMail);
    shoppingcart.PHPSecure = true;
    shoppingcart.BuiltInEncrypt = true;
    ASSERT_TRUE(serve());
    for (const QString& phrase :
        { QString(), QStringLiteral("k"), QStringLiteral("open sesame 42"), QStringLiteral(" !\"") }) {
        SCOPED_TRACE(phrase.toStdString());
        shoppingcart.BuiltInEncryptPassPhrase = phrase;
        ShoppingcartProcessing::CreatePHPemail(testRun());
        EXPECT_FALSE(read(QStringLiteral("process.php")).contains(QStringLiteral("open sesame")));
        forgetMails();
        post(with(order(), QStringLiteral("theComments"), phrase));
        const QList<ParsedMail> sent = mails();
        ASSERT_EQ(sent.size(), 1);
        const QString digits = sent[0].text().trimmed();
        EXPECT_FALSE(digits.contains(QLatin1Char('\n')));
        ASSERT_EQ(digits.size() % 4, 0) << digits.right(20).toStdString();
        const QList<int> numbers = ShoppingcartProcessing::scrambleNumbers(phrase);
        QByteArray decoded;
        for (qsizetype at = 0, j = 0; at < digits.size(); at += 4, ++j) {
            const int sign = digits.mid(at, 1) == QLatin1String("1") ? -1 : 1;
            const int value = sign * digits.mid(at + 1, 3).toInt();
            decoded += char(value - (numbers.isEmpty() ? 0 : numbers[j % numbers.size()]));
        }
        const QString text = QString::fromUtf8(decoded);
        EXPECT_TRUE(text.contains(QStringLiteral("Product 101 Blue mug @ cost 12.50 with 2 ordered\n")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Credit Card Number= XXXXXXXXXXXX1234\n")));
    }
    EXPECT_EQ(m_server.complaints(), QStringList());
}

// Merchant texts with quotes, backslashes and "$" reach the receipt page and the mail as typed, on a gateway page.
TEST_F(OrderRun, MerchantTextsArriveAsTyped)
{
    KX_REQUIRE_PEER(gateway(), "the gateway stand-in") << gatewayProblem();
    choose(Processor::AuthorizeNet);
    useStandIn(*s_gateway);
    s_gateway->setMode(QStringLiteral("approve"));
    shoppingcart.PHPProcessBodyText = QStringLiteral("Merci d'avoir command\u00e9 \\ \"$5\" {$x} <b>bold</b>");
    shoppingcart.PHPProcessBody1Text = QStringLiteral("Back to Jo's shop");
    shoppingcart.PHPProcess1Text = QStringLiteral("Order of \"$name\" \\ done");
    prefs.ClientEmailHeader = QStringLiteral("Jo's <b>shop</b> & more");
    shoppingcart.authLogin = QStringLiteral("lo'gin&x=\"$y");
    prefs.PHPrefresh = QStringLiteral("https://shop.example/?a='1'&b=\"2\"");
    ShoppingcartProcessing::CreatePHPemail(testRun());
    EXPECT_EQ(lint(QStringLiteral("process.php")), QString());
    ASSERT_TRUE(serve(s_gateway->trustFile()));
    s_gateway->forget();
    const QString body = QString::fromUtf8(post(order()).body);
    EXPECT_TRUE(body.contains(
        QStringLiteral("Merci d&#39;avoir command&#233; \\ \"$5\" {$x} <b>bold</b><a "
                       "href=\"https://shop.example/?a=&#39;1&#39;&amp;b=&quot;2&quot;\">Back to Jo&#39;s shop</a>")))
        << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral(
        "<meta http-equiv=\"refresh\" content=\"4;URL=https://shop.example/?a=&#39;1&#39;&amp;b=&quot;2&quot;\">")));
    ASSERT_EQ(s_gateway->requests().size(), 1);
    EXPECT_TRUE(s_gateway->requests()[0]
                    .value(QStringLiteral("body"))
                    .toString()
                    .contains(QStringLiteral("&x_login=lo%27gin%26x%3D%22%24y&")));
    if (!python().isEmpty()) {
        const QString text = mails().value(0).text();
        EXPECT_TRUE(text.contains(QStringLiteral("Order of \"$name\" \\ done\n")));
        // The mail is text: no entities. The payment's reference opens it, then the merchant's header.
        EXPECT_TRUE(text.contains(
            QRegularExpression(QStringLiteral("^Payment Reference = transaction \\d+, authorization \\w+, invoice "
                                              "\\d{9}\n\\*{64}\nJo's <b>shop</b> & more\n"))))
            << text.toStdString();
    }
    EXPECT_EQ(m_server.complaints(), QStringList());
}

// ECHO's refusal of the merchant's login is explained; the gateway's own answer is not shown.
TEST_F(OrderRun, EchoLoginRefusalIsExplained)
{
    KX_REQUIRE_PEER(gateway(), "the gateway stand-in") << gatewayProblem();
    choose(Processor::Echo);
    useStandIn(*s_gateway);
    s_gateway->setMode(QStringLiteral("error"));
    ShoppingcartProcessing::CreatePHPemail(testRun());
    ASSERT_TRUE(serve(s_gateway->trustFile()));
    const QString page = pageText(post(order()).body);
    EXPECT_TRUE(page.contains(QStringLiteral("We were unable to verify your information.")));
    EXPECT_TRUE(page.contains(QStringLiteral("Transaction Declined: Decline code 1013")));
    EXPECT_FALSE(page.contains(QStringLiteral("ECHO said")));
    EXPECT_EQ(m_server.complaints(), QStringList());
}

// A database that refuses the order shows the shopper no detail of the server; the order is kept in the spool, and
// the shared routines and price rules print nothing when requested on their own.
TEST_F(OrderRun, ADatabaseFailureIsReportedWithoutServerDetail)
{
    KX_REQUIRE_PEER(database(), "MariaDB") << databaseProblem();
    KX_REQUIRE_PEER(!python().isEmpty(), "python3");
    choose(Processor::PhpMail);
    useDatabase();
    shoppingcart.MYSQLpass = QStringLiteral("wrong password");
    ShoppingcartProcessing::CreatePHPemail(testRun());
    ASSERT_TRUE(serve());
    const PhpServer::Reply r = post(order());
    const QString page = pageText(r.body);
    EXPECT_TRUE(page.contains(QStringLiteral("The order could not be stored in the store's records.")));
    EXPECT_TRUE(page.contains(QStringLiteral("The store has kept your order")));
    EXPECT_FALSE(page.contains(QStringLiteral("merchant"), Qt::CaseInsensitive)) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("denied"), Qt::CaseInsensitive));
    EXPECT_FALSE(page.contains(QStringLiteral("sock")));
    EXPECT_EQ(mails().size(), 1);
    EXPECT_TRUE(file(QStringLiteral("orderdata/orderspool.php")).contains(QStringLiteral("Blue mug")));
    EXPECT_EQ(m_server.complaints(), QStringList());

    // The shared routines and the price rules (which hold the coupon list) show nothing when requested.
    for (const char* name : { "/orderkit.php", "/orderrules.php", "/orderitems.php", "/orderadhoc.php" }) {
        SCOPED_TRACE(name);
        const PhpServer::Reply r = m_server.request(QLatin1String(name), {}, true);
        EXPECT_EQ(r.status, 200);
        EXPECT_TRUE(r.body.isEmpty());
    }
    EXPECT_EQ(m_server.complaints(), QStringList());
}

// An order whose amounts are not the store's reaches no gateway, no mail, no counter and no database row.
TEST_F(OrderRun, AnOrderWithChangedAmountsReachesNothing)
{
    KX_REQUIRE_PEER(gateway(), "the gateway stand-in") << gatewayProblem();
    KX_REQUIRE_PEER(database(), "MariaDB") << databaseProblem();
    KX_REQUIRE_PEER(!python().isEmpty(), "python3");
    choose(Processor::AuthorizeNet);
    useStandIn(*gateway());
    gateway()->setMode(QStringLiteral("approve"));
    shoppingcart.ordernum = true;
    prefs.ClientEmail = true;
    useDatabase();
    startAfresh();
    ShoppingcartProcessing::CreatePHPemail(testRun());
    ASSERT_TRUE(serve(gateway()->trustFile()));
    const PhpServer::Fields changed[] = {
        with(with(order(), QStringLiteral("c[0]"), QStringLiteral("0.50")), QStringLiteral("total"),
            QStringLiteral("10.00")),
        with(order(), QStringLiteral("q[0]"), QStringLiteral("3")),
        with(with(order(), QStringLiteral("shiptotal"), QStringLiteral("0.00")), QStringLiteral("total"),
            QStringLiteral("29.00")),
        with(order(), QStringLiteral("total"), QStringLiteral("0.34")),
        with(order(), QStringLiteral("n[2]"), QStringLiteral("999")),
    };
    for (const PhpServer::Fields& fields : changed) {
        const QString page = pageText(post(fields).body);
        EXPECT_FALSE(page.contains(kThanks));
        EXPECT_TRUE(page.contains(QStringLiteral("Please return to the cart page"))) << page.toStdString();
    }
    EXPECT_TRUE(gateway()->requests().isEmpty());
    // No order is mailed; the refusals, repeated within the hour, tell the merchant once.
    const QList<ParsedMail> sent = mails();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(
        sent[0].subject, QStringLiteral("2 orders were refused because their amounts did not match the store's prices"))
        << sent[0].subject.toStdString();
    EXPECT_FALSE(sent[0].text().contains(QStringLiteral("4111"))) << sent[0].text().toStdString();
    EXPECT_EQ(counter(QStringLiteral("transaction")), QStringLiteral("<missing>"));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM orders")), QStringLiteral("0"));
    // The honest order goes through, charged the store's total.
    EXPECT_TRUE(pageText(post(order()).body).contains(kThanks));
    ASSERT_EQ(gateway()->requests().size(), 1);
    EXPECT_TRUE(
        gateway()->requests()[0].value(QStringLiteral("body")).toString().contains(QStringLiteral("x_amount=34.00&")));
    EXPECT_EQ(m_server.complaints(), QStringList());
}
