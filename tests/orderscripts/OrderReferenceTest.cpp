// What a charge leaves behind for the merchant: the order number and the payment service's own reference in every
// merchant mail, the receipt, the spool and the order's database row; a notice when the script stops after the
// charge; the encrypting programs fed through a pipe; the gateways' replies read field by field.
#include "OrderFixture.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

#include <memory>

#include "orderscripts/OrderTables.h"
#include "orderscripts/PayPalPro.h"
#include "sitekit/Escape.h"
#include "support/TestRun.h"

namespace {

const QString kThanks = QStringLiteral("Thank you for your order!");

// The statement that made the orders table before the table had columns for the order number and the reference.
const QString kOldOrdersTable = QStringLiteral(
    "CREATE TABLE `orders` (`OrderNum` int(11) NOT NULL auto_increment, `customer` int(11) NOT NULL default '0', "
    "`sdesc` text NOT NULL, `cost` text NOT NULL, `ship` text NOT NULL, `date` text NOT NULL, "
    "PRIMARY KEY (`OrderNum`)) ENGINE=MyISAM AUTO_INCREMENT=2 DEFAULT CHARSET=utf8mb4;");

// The files under folder (anything at any depth) that hold any of texts.
QStringList filesHolding(const QString& folder, const QList<QByteArray>& texts)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = f.readAll();
        for (const QByteArray& text : texts) {
            if (bytes.contains(text))
                found << it.filePath();
        }
    }
    return found;
}

// The value of name in a form body ("a=1&b=2"), decoded.
QString formValue(const QString& body, const QString& name)
{
    return QUrlQuery(QString(body).replace(QLatin1Char('+'), QLatin1Char(' ')))
        .queryItemValue(name, QUrl::FullyDecoded);
}

// An executable shell script at path.
bool writeScript(const QString& path, const QString& text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0)
        return false;
    f.close();
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

class OrderReference : public OrderTest {
protected:
    static GatewayStandIn* gateway()
    {
        static bool tried = false;
        return startOnce(s_gateway, tried, &s_gatewayProblem);
    }
    static MariaDbServer* database()
    {
        static bool tried = false;
        return startOnce(s_database, tried, &s_databaseProblem);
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
        KX_REQUIRE_PEER(!python().isEmpty(), "python3");
        shoppingcart.ordernum = true;
    }

    // A file that the order scripts keep in their data folder.
    QString data(const QString& name) const
    {
        return QString::fromUtf8(readBytes(QStringLiteral("orderdata/") + name));
    }

    // Back to a store that has taken no order: no counters, spool or counts, no mail, nothing at the stand-in.
    void startAfresh()
    {
        for (const char* name : { "transaction.php", "ordernum.php", "orderspool.php", "ordercopies.php" })
            QFile::remove(out(QStringLiteral("orderdata/") + QLatin1String(name)));
        forgetMails();
        if (s_gateway)
            s_gateway->forget();
    }

    // The order with an attempt key of its own.
    static PhpServer::Fields attempt(int n, PhpServer::Fields fields = order())
    {
        return with(
            std::move(fields), QStringLiteral("kx_attempt"), QStringLiteral("reference%1-0123456789abcdef").arg(n));
    }

    // Serves the output folder with every PHP message written to a log file of the test's own (errorLog()) in place
    // of the console, and the further setting lines of php, the first lines of every request.
    ::testing::AssertionResult serveLogged(
        const QString& trust, const QByteArray& settings = {}, const QStringList& env = {})
    {
        writeFile(m_dir.filePath(QStringLiteral(".limits.php")),
            "<?php\nini_set('error_log', " + Escape::phpString(logFile()).toUtf8() + ");\n" + settings);
        return serve(trust, env);
    }
    QString logFile() const { return m_dir.filePath(QStringLiteral(".php-errors.log")); }
    QString errorLog() const
    {
        QFile f(logFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The lines of the log in which PHP itself complained (errors, warnings, notices, deprecations).
    QStringList phpComplaints() const
    {
        QStringList found;
        for (const QString& line : errorLog().split(QLatin1Char('\n'))) {
            if (line.contains(QStringLiteral("PHP ")))
                found << line;
        }
        return found;
    }

    // The merchant's mails, oldest first.
    QList<ParsedMail> merchantMails() const
    {
        QList<ParsedMail> found;
        for (const ParsedMail& m : mails()) {
            if (m.to.contains(QStringLiteral("merchant@example.com")))
                found << m;
        }
        return found;
    }

    static inline std::unique_ptr<GatewayStandIn> s_gateway;
    static inline std::unique_ptr<MariaDbServer> s_database;
    static inline QString s_gatewayProblem;
    static inline QString s_databaseProblem;
};

// For every card gateway and each outcome that reaches the merchant (approved; unknown: an answer that cannot be
// read; approved for another amount), the merchant's mail names the order number and the payment service's own
// reference on lines of their own: what was sent that the service files the payment under (an invoice number, a
// request id, a counter) and what the service answered (its transaction id, authorization code, PNREF). The receipt
// shows them too, and the spool keeps them with every order the merchant must look into.
TEST_F(OrderReference, EveryMerchantMailNamesTheOrderAndThePaymentsReference)
{
    KX_REQUIRE_PEER(gateway(), "the gateway stand-in") << s_gatewayProblem.toStdString();
    PhpServer payPal;
    QTemporaryDir payPalFolder;
    ASSERT_TRUE(
        payPal.start(payPalFolder.path(), { QStringLiteral(KESTRIX_TEST_DATA_DIR "/nvp-standin.php"), {}, {} }));
    enum class Outcome { Approved, Unknown, OtherAmount };
    struct Case {
        const char* processor; // a processor's name, or "PayPal Pro"
        Outcome outcome;
        // The reference, with "{sent}" for what the request named for the service to file the payment under. (The
        // PayPal stand-in numbers its answers by the calls in its log, which each case begins without.)
        const char* reference;
    };
    using enum Outcome;
    const Case cases[] = {
        { "Authorize.net", Approved, "transaction 2149186775, authorization A1B2C3, invoice {sent}" },
        { "Authorize.net", Unknown, "invoice {sent}" },
        { "Authorize.net", OtherAmount, "transaction 2149186775, authorization A1B2C3, invoice {sent}" },
        { "2Checkout", Approved, "transaction 2149186775, authorization A1B2C3, invoice {sent}" },
        { "2Checkout", Unknown, "invoice {sent}" },
        { "2Checkout", OtherAmount, "transaction 2149186775, authorization A1B2C3, invoice {sent}" },
        { "ECHO", Approved, "order number 4444-5555, authorization 123456, counter {sent}" },
        { "ECHO", Unknown, "counter {sent}" },
        { "Payflow Pro", Approved, "PNREF V19A2E0C3D1F, authorization 123PNI, request id {sent}" },
        { "Payflow Pro", Unknown, "request id {sent}" },
        { "Payflow Pro", OtherAmount, "PNREF V19A2E0C3D1F, authorization 123PNI, request id {sent}" },
        { "Payflow Link", Approved, "PNREF V19A2E0C3D1F, authorization 123PNI, invoice {sent}" },
        { "Payflow Link", Unknown, "invoice {sent}" },
        { "Payflow Link", OtherAmount, "PNREF V19A2E0C3D1F, authorization 123PNI, invoice {sent}" },
        { "PayPal Pro", Approved, "PayPal transaction TX1<i>, PayPal invoice {sent}, correlation id corr1" },
        { "PayPal Pro", Unknown, "PayPal invoice {sent}" },
        { "PayPal Pro", OtherAmount, "PayPal transaction TX1<i>, PayPal invoice {sent}, correlation id corr1" },
    };
    const std::pair<const char*, Processor> processors[] = { { "Authorize.net", Processor::AuthorizeNet },
        { "2Checkout", Processor::TwoCheckout }, { "ECHO", Processor::Echo }, { "Payflow Pro", Processor::PayflowPro },
        { "Payflow Link", Processor::PayflowLink }, { "PayPal Pro", Processor::PhpMail } };
    ASSERT_TRUE(serveLogged(gateway()->trustFile()));
    int index = 0;
    for (const Case& c : cases) {
        ++index;
        const QLatin1String name(c.processor);
        const bool viaPayPal = name == QLatin1String("PayPal Pro");
        SCOPED_TRACE(std::string(c.processor)
            + (c.outcome == Approved       ? " approved"
                    : c.outcome == Unknown ? " unknown"
                                           : " other amount"));
        startAfresh();
        QFile::remove(payPalFolder.filePath(QStringLiteral("requests.log")));
        for (const auto& [processorName, processor] : processors) {
            if (name == QLatin1String(processorName))
                choose(processor);
        }
        useStandIn(*gateway());
        prefs.BevelPHPEmail = !viaPayPal && prefs.BevelPHPEmail;
        shoppingcart.bevelPaypalPro = viaPayPal;
        shoppingcart.PaypalPro_endpoint = payPal.base() + QStringLiteral("/nvp");
        gateway()->setMode(c.outcome == Approved ? QStringLiteral("approve")
                : c.outcome == Unknown           ? QStringLiteral("garbage")
                                                 : QStringLiteral("otheramount"));
        writeFile(payPalFolder.filePath(QStringLiteral("modes.json")),
            "{\"doDirectPayment\": \""
                + QByteArray(c.outcome == Approved ? "Success"
                        : c.outcome == Unknown     ? "garbage"
                                                   : "otheramount")
                + "\"}");
        if (viaPayPal)
            ShoppingcartProcessing::CreatePayPalProPHP(testRun());
        ShoppingcartProcessing::CreatePHPemail(testRun());
        const QString page = pageText(post(attempt(index)).body);

        // What the request named for the service to file the payment under.
        QString sent;
        if (viaPayPal) {
            QFile log(payPalFolder.filePath(QStringLiteral("requests.log")));
            ASSERT_TRUE(log.open(QIODevice::ReadOnly));
            const QJsonObject call = QJsonDocument::fromJson(log.readAll().split('\n').first()).object();
            sent = call.value(QStringLiteral("fields")).toObject().value(QStringLiteral("INVNUM")).toString();
        } else {
            ASSERT_EQ(gateway()->requests().size(), 1);
            const QJsonObject call = gateway()->requests().first();
            const QString body = call.value(QStringLiteral("body")).toString();
            if (name == QLatin1String("Payflow Pro"))
                sent = call.value(QStringLiteral("request_id")).toString();
            else if (name == QLatin1String("ECHO"))
                sent = formValue(body, QStringLiteral("counter"));
            else if (name == QLatin1String("Payflow Link"))
                sent = formValue(body, QStringLiteral("INVOICE"));
            else
                sent = formValue(body, QStringLiteral("x_invoice_num"));
        }
        EXPECT_FALSE(sent.isEmpty());
        if (!name.startsWith(QLatin1String("Payflow Pro")) && name != QLatin1String("ECHO")) {
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{9}$")).match(sent).hasMatch()) << sent.toStdString();
        }
        const QString reference = QString::fromLatin1(c.reference).replace(QStringLiteral("{sent}"), sent);

        const QList<ParsedMail> merchant = merchantMails();
        ASSERT_EQ(merchant.size(), 1) << page.toStdString();
        const QString mail = merchant[0].text();
        EXPECT_EQ(merchant[0].subject,
            c.outcome == Approved      ? QStringLiteral("New order")
                : c.outcome == Unknown ? QStringLiteral("PAYMENT UNKNOWN: New order")
                                       : QStringLiteral("AMOUNT DIFFERS: New order"));
        EXPECT_TRUE(mail.contains(QStringLiteral("\nOrder Number = 2\n"))) << mail.toStdString();
        EXPECT_TRUE(mail.contains(QStringLiteral("\nPayment Reference = ") + reference + QLatin1Char('\n')))
            << reference.toStdString() << "\n"
            << mail.toStdString();
        EXPECT_TRUE(
            page.contains(QStringLiteral("Order Number = 2 Payment Reference = ") + reference + QLatin1Char(' ')))
            << page.toStdString();
        const QString spool = data(QStringLiteral("orderspool.php"));
        if (c.outcome == Approved) {
            EXPECT_TRUE(page.contains(kThanks)) << page.toStdString();
            EXPECT_FALSE(QFile::exists(out(QStringLiteral("orderdata/orderspool.php"))));
        } else {
            EXPECT_TRUE(spool.contains(QStringLiteral("\nOrder Number = 2\n"))) << spool.toStdString();
            EXPECT_TRUE(spool.contains(QStringLiteral("\nPayment Reference = ") + reference + QLatin1Char('\n')))
                << spool.toStdString();
        }
    }
    EXPECT_EQ(phpComplaints(), QStringList());
    EXPECT_EQ(payPal.complaints(), QStringList());
}

// A PHP fatal error after the charge went out (here the memory limit, met while the gateway's reply is read) still
// leaves the order: numbered, kept in the spool with its reference, and a short notice to the merchant that says why,
// where the order is and what names it. The shopper reads that the payment could not be confirmed, with the number.
TEST_F(OrderReference, AScriptStoppedAfterTheChargeTellsTheMerchant)
{
    KX_REQUIRE_PEER(gateway(), "the gateway stand-in") << s_gatewayProblem.toStdString();
    choose(Processor::AuthorizeNet);
    useStandIn(*gateway());
    gateway()->setMode(QStringLiteral("huge"));
    prefs.ClientEmail = true;
    startAfresh();
    ShoppingcartProcessing::CreatePHPemail(testRun());
    ASSERT_TRUE(serveLogged(gateway()->trustFile(), "ini_set('memory_limit', '24M');\n"));
    const QString page = pageText(post(attempt(1)).body);
    EXPECT_TRUE(page.contains(QStringLiteral("Your payment could not be confirmed. Please do not pay again")))
        << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Order Number = 2"))) << page.toStdString();
    ASSERT_EQ(gateway()->requests().size(), 1);
    const QString invoice = formValue(
        gateway()->requests().first().value(QStringLiteral("body")).toString(), QStringLiteral("x_invoice_num"));

    const QList<ParsedMail> sent = mails();
    ASSERT_EQ(sent.size(), 1); // the merchant's notice, and no copy for the shopper of an order not confirmed
    EXPECT_EQ(sent[0].to, QStringList { QStringLiteral("merchant@example.com") });
    EXPECT_EQ(sent[0].from, QStringLiteral("shop@example.com"));
    EXPECT_EQ(sent[0].subject, QStringLiteral("ORDER SCRIPT STOPPED: New order"));
    const QString notice = sent[0].text();
    EXPECT_TRUE(notice.contains(QStringLiteral("Allowed memory size"))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("The payment service may have charged it")));
    EXPECT_TRUE(notice.contains(QStringLiteral("The order is kept in the order spool")));
    EXPECT_TRUE(
        notice.contains(QStringLiteral("Transaction Number = 11\nOrder Number = 2\nPayment Reference = invoice ")
            + invoice + QStringLiteral("\nTotal = 34.00\n")))
        << notice.toStdString();
    EXPECT_FALSE(showsCardNumber(notice));

    const QString spool = data(QStringLiteral("orderspool.php"));
    EXPECT_TRUE(spool.contains(QStringLiteral("payment unknown (the order script stopped before it was done)")))
        << spool.toStdString();
    EXPECT_TRUE(
        spool.contains(QStringLiteral("Order Number = 2\nPayment Reference = invoice ") + invoice + QLatin1Char('\n')));
    EXPECT_TRUE(spool.contains(QStringLiteral("Product 101 Blue mug @ cost 12.50 with 2 ordered")));
    EXPECT_FALSE(showsCardNumber(spool));
    // The one complaint is the fatal error itself.
    const QStringList complaints = phpComplaints();
    ASSERT_EQ(complaints.size(), 1) << complaints.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(complaints[0].contains(QStringLiteral("Allowed memory size")));

    // The attempt's record holds the outcome as the stopped script knew it: a repeat shows that the payment could not
    // be confirmed, with its number, and nothing is charged, told or kept again.
    gateway()->setMode(QStringLiteral("approve"));
    const QString again = pageText(post(attempt(1)).body);
    EXPECT_TRUE(again.contains(QStringLiteral("Your payment could not be confirmed"))) << again.toStdString();
    EXPECT_TRUE(again.contains(QStringLiteral("Order Number = 2"))) << again.toStdString();
    EXPECT_EQ(gateway()->requests().size(), 1);
    EXPECT_EQ(mails().size(), 1);
    EXPECT_EQ(data(QStringLiteral("orderspool.php")), spool);
}

// Authorize.net and 2Checkout are asked for replies whose fields stand between "|" characters, and the reply is read
// so: a comma in the merchant's description, the shopper's name or company shifts no field, and the approval is of
// the order's amount. A reply not written as asked is no approval the script can read: the payment is unknown.
TEST_F(OrderReference, AuthorizeNetRepliesAreReadFieldByField)
{
    KX_REQUIRE_PEER(gateway(), "the gateway stand-in") << s_gatewayProblem.toStdString();
    struct Case {
        const char* name;
        Processor processor;
        const char* description; // the merchant's
        const char* field; // a posted field given a comma, "name=value"
        const char* mode;
        const char* subject; // of the merchant's mail
    };
    const Case cases[] = {
        { "a description with commas", Processor::AuthorizeNet, "Prints, frames, and mugs", "", "approve",
            "New order" },
        { "a name with a comma", Processor::AuthorizeNet, "", "BName=Smith, Jo", "approve", "New order" },
        { "a company with the delimiters", Processor::TwoCheckout, "Mugs, \"towels\"", "BCompany=A|,|B, C", "approve",
            "New order" },
        { "a reply without the encapsulation", Processor::AuthorizeNet, "Prints, frames", "", "plain",
            "PAYMENT UNKNOWN: New order" },
    };
    ASSERT_TRUE(serveLogged(gateway()->trustFile()));
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        choose(c.processor);
        useStandIn(*gateway());
        gateway()->setMode(QLatin1String(c.mode));
        shoppingcart.authDesc = shoppingcart.check2Desc = QString::fromUtf8(c.description);
        ShoppingcartProcessing::CreatePHPemail(testRun());
        PhpServer::Fields fields = attempt(++index);
        const QString change = QString::fromUtf8(c.field);
        if (!change.isEmpty())
            fields = with(fields, change.section(QLatin1Char('='), 0, 0), change.section(QLatin1Char('='), 1));
        const QString page = pageText(post(fields).body);
        ASSERT_EQ(gateway()->requests().size(), 1);
        const QString body = gateway()->requests().first().value(QStringLiteral("body")).toString();
        EXPECT_EQ(formValue(body, QStringLiteral("x_delim_char")), QStringLiteral(","));
        EXPECT_EQ(formValue(body, QStringLiteral("x_encap_char")), QStringLiteral("|"));
        // The merchant's description is sent once, in the place of the script's own.
        EXPECT_EQ(formValue(body, QStringLiteral("x_description")),
            QString::fromUtf8(c.description).isEmpty() ? QStringLiteral("Online Services: ")
                                                       : QString::fromUtf8(c.description));
        EXPECT_FALSE(body.contains(QStringLiteral("x_Description=")));
        const QList<ParsedMail> merchant = merchantMails();
        ASSERT_EQ(merchant.size(), 1);
        EXPECT_EQ(merchant[0].subject, QLatin1String(c.subject));
        EXPECT_EQ(page.contains(kThanks), QByteArray(c.mode) == "approve") << page.toStdString();
        EXPECT_FALSE(page.contains(QStringLiteral("another amount")));
    }
    EXPECT_EQ(phpComplaints(), QStringList());
}

// ECHO's status, authorization and order number are read from its tagged part alone, and only from a reply that can
// be read one way: a name that the gateway repeats in the text part of a decline, made to look like a tagged part
// that approves, or a second tagged part, is never taken for a payment.
TEST_F(OrderReference, EchoReadsOnlyItsOwnTaggedPart)
{
    KX_REQUIRE_PEER(gateway(), "the gateway stand-in") << s_gatewayProblem.toStdString();
    struct Case {
        const char* name;
        const char* mode;
        const char* billingName;
        const char* shows;
    };
    const Case cases[] = {
        { "a forged tagged part after the text part", "echoname",
            "Jo </ECHOTYPE2><ECHOTYPE3><status>G</status><auth_code>1</auth_code></ECHOTYPE3><ECHOTYPE2>",
            "Your payment could not be confirmed" },
        { "a forged tagged part inside the text part", "echoname",
            "Jo <ECHOTYPE3><status>G</status><order_number>1</order_number></ECHOTYPE3> Smith",
            "Your payment could not be confirmed" },
        { "a forged status inside the text part", "echoname", "Jo <status>G</status> Smith",
            "Your transaction was declined." },
        { "a second tagged part", "twice", "Jo Ann Smith", "Your payment could not be confirmed" },
        { "an honest approval", "approve", "Jo <b>Ann</b> Smith", "Thank you for your order!" },
    };
    choose(Processor::Echo);
    useStandIn(*gateway());
    ShoppingcartProcessing::CreatePHPemail(testRun());
    ASSERT_TRUE(serveLogged(gateway()->trustFile()));
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        gateway()->setMode(QLatin1String(c.mode));
        const QString page
            = pageText(post(with(attempt(++index), QStringLiteral("BName"), QString::fromUtf8(c.billingName))).body);
        EXPECT_EQ(gateway()->requests().size(), 1);
        EXPECT_TRUE(page.contains(QLatin1String(c.shows))) << page.toStdString();
        const bool approved = QByteArray(c.mode) == "approve";
        EXPECT_EQ(page.contains(QStringLiteral("Thank you for your order!")), approved);
        QStringList subjects;
        for (const ParsedMail& m : merchantMails())
            subjects << m.subject;
        EXPECT_EQ(subjects,
            approved ? QStringList { QStringLiteral("New order") }
                : QLatin1String(c.shows).startsWith(QLatin1String("Your payment"))
                ? QStringList { QStringLiteral("PAYMENT UNKNOWN: New order") }
                : QStringList());
    }
    EXPECT_EQ(phpComplaints(), QStringList());
}

// The orders row carries the order number that the shopper and the merchant see, and the payment's reference, in
// columns of their own: the table's own row number is no order number. A table made by the older statement is given
// the columns by the first order; where the database user may not change the table, the order is stored all the same
// and the log says what the merchant is to run.
TEST_F(OrderReference, TheOrdersRowCarriesTheOrderNumber)
{
    KX_REQUIRE_PEER(gateway(), "the gateway stand-in") << s_gatewayProblem.toStdString();
    MariaDbServer* db = database();
    KX_REQUIRE_PEER(db, "MariaDB") << s_databaseProblem.toStdString();
    const QString made = db->query(QStringLiteral(
        "CREATE DATABASE IF NOT EXISTS shop; CREATE USER IF NOT EXISTS 'owner'@'localhost' IDENTIFIED BY 'pw1'; "
        "GRANT ALL ON shop.* TO 'owner'@'localhost'; CREATE USER IF NOT EXISTS 'clerk'@'localhost' IDENTIFIED BY "
        "'pw2'; GRANT SELECT, INSERT ON shop.* TO 'clerk'@'localhost';"));
    ASSERT_FALSE(made.startsWith(QStringLiteral("<failed>"))) << made.toStdString();
    choose(Processor::AuthorizeNet);
    useStandIn(*gateway());
    gateway()->setMode(QStringLiteral("approve"));
    shoppingcart.MYSQL = true;
    shoppingcart.MYSQLhost = QStringLiteral("localhost:") + db->socket();
    shoppingcart.MYSQLdb = QStringLiteral("shop");
    ASSERT_TRUE(serveLogged(gateway()->trustFile()));
    struct Case {
        const char* name;
        QString ordersTable;
        const char* user;
        const char* password;
        bool columns; // whether the row can carry the order number
    };
    const Case cases[] = {
        { "the table as the program's statement makes it", OrderTables::ordersTable(), "owner", "pw1", true },
        { "a table of the older statement", kOldOrdersTable, "owner", "pw1", true },
        { "a table of the older statement that the user may not change", kOldOrdersTable, "clerk", "pw2", false },
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        QFile::remove(logFile());
        const QString tables = db->query(QStringLiteral("DROP TABLE IF EXISTS customers, orders; ")
                + OrderTables::customersTable() + QLatin1Char(' ') + c.ordersTable,
            QStringLiteral("shop"));
        ASSERT_FALSE(tables.startsWith(QStringLiteral("<failed>"))) << tables.toStdString();
        // Row numbers that are no order numbers: the table counts from 5.
        db->query(QStringLiteral("ALTER TABLE orders AUTO_INCREMENT = 5"), QStringLiteral("shop"));
        shoppingcart.MYSQLuser = QLatin1String(c.user);
        shoppingcart.MYSQLpass = QLatin1String(c.password);
        ShoppingcartProcessing::CreatePHPemail(testRun());
        for (int k = 0; k < 2; ++k) {
            const QString page = pageText(post(attempt(++index)).body);
            EXPECT_TRUE(page.contains(kThanks)) << page.toStdString();
            EXPECT_FALSE(page.contains(QStringLiteral("could not be stored")));
        }
        const QString invoice = formValue(
            gateway()->requests().last().value(QStringLiteral("body")).toString(), QStringLiteral("x_invoice_num"));
        if (c.columns) {
            EXPECT_EQ(db->query(QStringLiteral("SELECT OrderNum, order_number, payment_reference FROM orders ORDER BY "
                                               "OrderNum"),
                          QStringLiteral("shop")),
                QStringLiteral("5\t2\ttransaction 2149186775, authorization A1B2C3, invoice %1\n"
                               "6\t3\ttransaction 2149186775, authorization A1B2C3, invoice %2")
                    .arg(formValue(gateway()->requests().first().value(QStringLiteral("body")).toString(),
                             QStringLiteral("x_invoice_num")),
                        invoice));
        } else {
            EXPECT_EQ(db->query(QStringLiteral("SELECT OrderNum, cost FROM orders ORDER BY OrderNum"),
                          QStringLiteral("shop")),
                QStringLiteral("5\t34.00\n6\t34.00"));
            EXPECT_TRUE(errorLog().contains(QStringLiteral(
                "run on the database: ALTER TABLE `orders` ADD COLUMN `order_number` VARCHAR(32) NOT NULL DEFAULT '', "
                "ADD COLUMN `payment_reference` VARCHAR(255) NOT NULL DEFAULT '';")))
                << errorLog().toStdString();
        }
        EXPECT_EQ(phpComplaints(), QStringList());
    }
}

// The encrypting program reads the order through a pipe: while it runs, no file anywhere holds the card number or
// the order's text. The php -S worker is killed while GnuPG encrypts the card lines before the charge, and again
// while it encrypts the merchant's copy (with the whole card number); then no file under the test's folders (the
// site, PHP's temporary folder, the encrypting program's folder) holds either.
TEST_F(OrderReference, TheEncryptingProgramLeavesNoPlainTextBehindAWorkerKilledMeanwhile)
{
    KX_REQUIRE_PEER(installed("perl"), "perl");
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString bin = home.filePath(QStringLiteral("bin"));
    const QString temp = home.filePath(QStringLiteral("tmp"));
    QDir().mkpath(bin);
    QDir().mkpath(temp);
    QDir().mkpath(home.filePath(QStringLiteral("keys/.gnupg")));
    // The encrypting program: counts its runs, and on the chosen one waits until the order is in its input pipe (perl's
    // select looks without reading), says so and waits to be killed, reading nothing.
    const QString program = bin + QStringLiteral("/encrypt");
    ASSERT_TRUE(writeScript(program,
        QStringLiteral(
            "#!/bin/sh\nn=$(cat '%1/runs' 2>/dev/null || echo 0); n=$((n+1)); echo $n > '%1/runs'\n"
            "if [ \"$n\" = \"$(cat '%1/hang')\" ]; then\n"
            "  perl -e 'vec($r, 0, 1) = 1; select($r, undef, undef, 60)'; echo $$ > '%1/running'; exec sleep 60\n"
            "fi\n"
            "cat > /dev/null; echo '-----BEGIN PGP MESSAGE-----'; echo x; echo '-----END PGP MESSAGE-----'\n")
            .arg(home.path())));
    const QByteArray comment = "the secret-order-text-7731";
    struct Case {
        const char* name;
        bool gnupg;
        int hang; // the run of the program that is under way when the worker is killed
    };
    const Case cases[] = {
        { "GnuPG, the card lines before the charge", true, 1 },
        { "GnuPG, the merchant's copy", true, 2 },
        { "PGP, the merchant's copy", false, 1 },
    };
    choose(Processor::PhpMail);
    shoppingcart.PHPSecure = true;
    shoppingcart.BuiltInEncrypt = false;
    shoppingcart.PGPPath = program;
    shoppingcart.PGPphpPath = home.filePath(QStringLiteral("keys"));
    shoppingcart.PGPTempPath = temp + QLatin1Char('/');
    shoppingcart.PGPUser = QStringLiteral("merchant@example.com");
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shoppingcart.PGP = !c.gnupg;
        ShoppingcartProcessing::CreatePHPemail(testRun());
        QFile::remove(home.filePath(QStringLiteral("runs")));
        QFile::remove(home.filePath(QStringLiteral("running")));
        ASSERT_TRUE(writeFile(home.filePath(QStringLiteral("hang")), QByteArray::number(c.hang)));
        ASSERT_TRUE(serve({}, { QStringLiteral("TMPDIR=") + temp }));
        writeFile(m_dir.filePath(QStringLiteral(".limits.php")),
            "<?php\nini_set('sys_temp_dir', " + Escape::phpString(temp).toUtf8() + ");\n");

        QNetworkAccessManager manager;
        QNetworkRequest req(QUrl(m_server.base() + QStringLiteral("/process.php")));
        req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        req.setRawHeader("Origin", m_server.base().toUtf8());
        QUrlQuery form;
        for (const auto& [name, value] :
            with(attempt(++index), QStringLiteral("theComments"), QString::fromLatin1(comment)))
            form.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(name)),
                QString::fromLatin1(QUrl::toPercentEncoding(value)));
        QNetworkReply* reply = manager.post(req, form.toString(QUrl::FullyEncoded).toUtf8());
        QElapsedTimer timer;
        timer.start();
        while (!QFile::exists(home.filePath(QStringLiteral("running"))) && timer.elapsed() < 20000
            && !reply->isFinished()) {
            QCoreApplication::processEvents();
            QThread::msleep(20);
        }
        ASSERT_TRUE(QFile::exists(home.filePath(QStringLiteral("running"))))
            << "the program never ran: " << QString::fromUtf8(reply->readAll()).toStdString();
        m_server.stop();
        // The program, left waiting, goes too.
        QFile running(home.filePath(QStringLiteral("running")));
        ASSERT_TRUE(running.open(QIODevice::ReadOnly));
        runProgram(
            QStringLiteral("/bin/kill"), { QStringLiteral("-9"), QString::fromLatin1(running.readAll().trimmed()) });
        reply->abort();
        reply->deleteLater();

        const QList<QByteArray> secrets { "4111 1111 1111 1234", "4111111111111234", comment };
        EXPECT_EQ(filesHolding(m_dir.path(), secrets), QStringList());
        EXPECT_EQ(filesHolding(home.path(), secrets), QStringList());
    }
}

// PGP's program runs in its filter mode: the order goes to its standard input and the armoured text comes back from
// its standard output, which the merchant's mail carries.
TEST_F(OrderReference, PgpEncryptsThroughItsFilterMode)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString program = home.filePath(QStringLiteral("pgpe"));
    // A stand-in of the program: it notes its arguments and key folder, and armours what it reads.
    ASSERT_TRUE(writeScript(program,
        QStringLiteral("#!/bin/sh\necho \"$@\" > '%1/arguments'\necho \"$PGPPATH\" > '%1/keys'\n"
                       "echo '-----BEGIN PGP MESSAGE-----'; base64; echo '-----END PGP MESSAGE-----'\n")
            .arg(home.path())));
    choose(Processor::PhpMail);
    shoppingcart.PHPSecure = true;
    shoppingcart.BuiltInEncrypt = false;
    shoppingcart.PGP = true;
    shoppingcart.PGPPath = program;
    shoppingcart.PGPphpPath = home.path();
    shoppingcart.PGPUser = QStringLiteral("Merchant <merchant@example.com>");
    ShoppingcartProcessing::CreatePHPemail(testRun());
    ASSERT_TRUE(serveLogged({}));
    EXPECT_TRUE(pageText(post(attempt(1)).body).contains(kThanks));
    QFile arguments(home.filePath(QStringLiteral("arguments")));
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    EXPECT_EQ(arguments.readAll(), "-r Merchant <merchant@example.com> -a -f\n");
    QFile keys(home.filePath(QStringLiteral("keys")));
    ASSERT_TRUE(keys.open(QIODevice::ReadOnly));
    EXPECT_EQ(keys.readAll(), home.path().toUtf8() + "/.pgp\n");
    const QList<ParsedMail> merchant = merchantMails();
    ASSERT_EQ(merchant.size(), 1);
    const QString armoured = merchant[0].text();
    const qsizetype begin = armoured.indexOf(QStringLiteral("-----BEGIN PGP MESSAGE-----\n"));
    const qsizetype end = armoured.indexOf(QStringLiteral("-----END PGP MESSAGE-----"));
    ASSERT_TRUE(begin >= 0 && end > begin) << armoured.toStdString();
    const QString plain
        = QString::fromUtf8(QByteArray::fromBase64(armoured.mid(begin + 28, end - begin - 28).toLatin1()));
    EXPECT_TRUE(plain.contains(QStringLiteral("Product 101 Blue mug @ cost 12.50 with 2 ordered\n")))
        << plain.toStdString();
    EXPECT_TRUE(plain.contains(QStringLiteral("Credit Card Number= XXXXXXXXXXXX1234\n")));
    EXPECT_EQ(phpComplaints(), QStringList());
}
