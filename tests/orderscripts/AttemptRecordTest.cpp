// What the machine's own faults leave of a charge, on every card road: a data folder that runs out of room while a
// charge is under way, a worker ended during its charge, a record that cannot be read, a post at the input limits and
// a flood of strangers' posts. Nothing is charged twice, and the merchant hears of every charge, once.
#include "AttemptFixture.h"

#include <QDateTime>

#include <functional>
#include <memory>
#include <vector>

#include <utime.h>

// For every card road, the data folder on a small file system that fills up while the charge is under way: the
// approval cannot be recorded whole. The shopper sees the approval's receipt, numbered, and the merchant gets the
// order, once, under that number; the mark the charge made before its call keeps what came of it, so a repeat of the
// attempt (a reload, Back and Submit) charges nothing more and shows the same receipt, and no request tells the
// merchant of the payment again. With room again, the record takes it, and the next order is taken.
TEST_F(AttemptRecord, AFullDiskDuringTheChargeChargesOnceAndTellsTheMerchantOnce)
{
    for (const Road road : kRoads) {
        SCOPED_TRACE(roadName(road));
        openStore(road);
        SmallFileSystem disk;
        KX_REQUIRE_PEER(disk.mount(data(QString()), 256), "a small file system (mounting a tmpfs needs root)");
        const QString key = newKey();
        answer(QStringLiteral("hold"));
        QNetworkReply* reply = postLater(attempt(key));
        ASSERT_TRUE(waitUntil([this] { return holding(); })) << "the charge never reached the service";
        ASSERT_TRUE(disk.fill());
        release();
        const QString first = pageOf(reply);
        EXPECT_TRUE(first.contains(kThanks)) << first.toStdString();
        EXPECT_TRUE(first.contains(QStringLiteral("Transaction Number = 11 Order Number = 2"))) << first.toStdString();
        const QList<ParsedMail> ordered = merchantMails(QStringLiteral("New order"));
        ASSERT_EQ(ordered.size(), 1);
        EXPECT_TRUE(ordered[0].text().contains(QStringLiteral("\nOrder Number = 2\n")))
            << ordered[0].text().toStdString();
        ASSERT_EQ(charges(), 1);

        for (int repeat = 0; repeat < 2; ++repeat) {
            SCOPED_TRACE(repeat == 0 ? "the first repeat" : "the second repeat");
            const QString page = pageText(post(attempt(key)).body);
            EXPECT_TRUE(page.contains(kThanks)) << page.toStdString();
            EXPECT_TRUE(page.contains(QStringLiteral("Order Number = 2"))) << page.toStdString();
            EXPECT_EQ(charges(), 1);
            EXPECT_EQ(merchantMails().size(), 1);
        }

        // Room again: the record takes the outcome, the next order goes through at once, and the payment is not told
        // again.
        disk.unfill();
        const QString next = pageText(post(attempt(newKey())).body);
        EXPECT_TRUE(next.contains(kThanks)) << next.toStdString();
        EXPECT_TRUE(next.contains(QStringLiteral("Order Number = 3"))) << next.toStdString();
        EXPECT_EQ(charges(), 2);
        EXPECT_EQ(merchantMails().size(), 2);
        EXPECT_EQ(merchantMails(QStringLiteral("New order")).size(), 2);
        EXPECT_TRUE(readBytes(QStringLiteral("orderdata/attempts/") + digest(key) + ".php").contains("\"approved\""));
        EXPECT_EQ(chargeMarks(), QStringList());
        EXPECT_TRUE(pageText(post(attempt(key)).body).contains(kThanks));
        EXPECT_EQ(charges(), 2);
        m_manager.reset();
        m_server.stop();
    }
}

// For every card road, the worker that charges is ended while the service holds its answer (as the OOM killer, a
// process limit, a request time-out or a restart ends one). The first request that meets the attempt afterwards (a
// repeat of it, another shopper's order, or both at the same moment) tells the merchant PAYMENT UNKNOWN, once, with the
// order number, the total and the reference the charge's request named, and keeps it in the spool; the attempt is
// never charged again, and its repeats show that the payment could not be confirmed.
TEST_F(AttemptRecord, AChargeWhoseWorkerWasEndedIsReportedOnce)
{
    enum class First { Repeat, OtherOrder, BothAtOnce };
    struct Case {
        Road road;
        First first;
    };
    const Case cases[] = {
        { Road::AuthorizeNet, First::Repeat },
        { Road::AuthorizeNet, First::OtherOrder },
        { Road::AuthorizeNet, First::BothAtOnce },
        { Road::TwoCheckout, First::Repeat },
        { Road::Echo, First::OtherOrder },
        { Road::Echo, First::BothAtOnce },
        { Road::PayflowPro, First::Repeat },
        { Road::PayflowPro, First::OtherOrder },
        { Road::PayPalPro, First::Repeat },
        { Road::PayPalPro, First::BothAtOnce },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(roadName(c.road))
            + (c.first == First::Repeat            ? ": a repeat first"
                    : c.first == First::OtherOrder ? ": another order first"
                                                   : ": a repeat and another order at once"));
        openStore(c.road, { QStringLiteral("PHP_CLI_SERVER_WORKERS=3") });
        const QString key = newKey();
        endTheWorkerDuringItsCharge(key);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(charges(), 1);
        const QString reference = sentReference();
        EXPECT_TRUE(mails().isEmpty()) << "the ended worker told no one: "
                                       << (mails().isEmpty() ? std::string() : mails()[0].text().toStdString());

        // The other shopper's order is numbered when it goes through; the ended charge when it is reported.
        QString repeatPage;
        QString otherPage;
        switch (c.first) {
        case First::Repeat:
            repeatPage = pageText(post(attempt(key)).body);
            otherPage = pageText(post(attempt(newKey())).body);
            break;
        case First::OtherOrder:
            otherPage = pageText(post(attempt(newKey())).body);
            repeatPage = pageText(post(attempt(key)).body);
            break;
        case First::BothAtOnce: {
            QNetworkReply* repeat = postLater(attempt(key));
            QNetworkReply* other = postLater(attempt(newKey()));
            repeatPage = pageOf(repeat);
            otherPage = pageOf(other);
            break;
        }
        }
        EXPECT_TRUE(otherPage.contains(kThanks)) << otherPage.toStdString();
        EXPECT_TRUE(repeatPage.contains(kNotConfirmed)) << repeatPage.toStdString();
        EXPECT_TRUE(repeatPage.contains(QStringLiteral("Please do not pay again.")));
        EXPECT_EQ(charges(), 2);

        const QList<ParsedMail> unknown = merchantMails(QStringLiteral("PAYMENT UNKNOWN"));
        ASSERT_EQ(unknown.size(), 1);
        EXPECT_EQ(unknown[0].from, QStringLiteral("shop@example.com"));
        EXPECT_EQ(unknown[0].subject, QStringLiteral("PAYMENT UNKNOWN: New order"));
        const QString text = unknown[0].text();
        static const QRegularExpression numbered(QStringLiteral("\nTransaction Number = 11\nOrder Number = (\\d)\n"));
        const QString number = numbered.match(text).captured(1);
        EXPECT_TRUE(number == QLatin1String("2") || number == QLatin1String("3")) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("\nPayment Reference = ") + reference + '\n'))
            << reference.toStdString() << "\n"
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("\nTotal = 34.00\n")));
        EXPECT_TRUE(text.contains(QStringLiteral("was not charged again")));
        EXPECT_FALSE(showsCardNumber(text));
        // The receipt of the repeat names the number the merchant's mail does; the other order has the other one.
        EXPECT_TRUE(repeatPage.contains(QStringLiteral("Order Number = ") + number)) << repeatPage.toStdString();
        EXPECT_FALSE(otherPage.contains(QStringLiteral("Order Number = ") + number)) << otherPage.toStdString();
        EXPECT_EQ(merchantMails(QStringLiteral("New order")).size(), 1);
        const QString kept = spool();
        EXPECT_TRUE(kept.contains(QStringLiteral("PAYMENT UNKNOWN (its order script was ended before it was done)")))
            << kept.toStdString();
        EXPECT_TRUE(kept.contains(QStringLiteral("\nPayment Reference = ") + reference + '\n'));
        EXPECT_TRUE(errorLog().contains(QStringLiteral("payment not approved (unknown): the worker that charged it was "
                                                       "ended before it was reported (Transaction Number = 11, Order "
                                                       "Number = ")
            + number + QStringLiteral(", Payment Reference = ") + reference))
            << errorLog().toStdString();

        // Later repeats and later orders tell no one again.
        EXPECT_TRUE(pageText(post(attempt(key)).body).contains(kNotConfirmed));
        EXPECT_TRUE(pageText(post(attempt(newKey())).body).contains(kThanks));
        EXPECT_EQ(merchantMails(QStringLiteral("PAYMENT UNKNOWN")).size(), 1);
        EXPECT_EQ(charges(), 3);
    }
}

// The worker is ended after the charge's answer came, while it mails the order (before the merchant has it): the
// next request tells the merchant, once, what the answer was (approved: the order went through; an answer that could
// not be read: PAYMENT UNKNOWN), and a repeat of the attempt shows that outcome and charges nothing.
TEST_F(AttemptRecord, AWorkerEndedWhileItMailsTheOrderIsReportedOnce)
{
    struct Case {
        Road road;
        const char* answer;
        const char* mark; // of the merchant's mail
        const char* says; // in it
        QString repeatSays;
    };
    const Case cases[] = {
        { Road::AuthorizeNet, "approve", "ORDER SCRIPT STOPPED", "Its payment was approved", kThanks },
        { Road::PayflowPro, "approve", "ORDER SCRIPT STOPPED", "Its payment was approved", kThanks },
        { Road::AuthorizeNet, "garbage", "PAYMENT UNKNOWN", "was not charged again", kNotConfirmed },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(roadName(c.road)) + " " + c.answer);
        openStore(c.road, { QStringLiteral("PHP_CLI_SERVER_WORKERS=3") });
        answer(QLatin1String(c.answer));
        const QString key = newKey();
        // The mail program it ran goes with it, having sent nothing.
        ASSERT_NO_FATAL_FAILURE(endTheWorkerAtItsMail(key, mailHold(), [&] { return postLater(attempt(key)); }));
        ASSERT_TRUE(mails().isEmpty());
        ASSERT_EQ(charges(), 1);
        const QString reference = sentReference();

        answer(QStringLiteral("approve"));
        EXPECT_TRUE(pageText(post(attempt(newKey())).body).contains(kThanks));
        for (int repeat = 0; repeat < 2; ++repeat) {
            const QString page = pageText(post(attempt(key)).body);
            EXPECT_TRUE(page.contains(c.repeatSays)) << page.toStdString();
        }
        EXPECT_EQ(charges(), 2);
        const QList<ParsedMail> reported = merchantMails(QLatin1String(c.mark));
        ASSERT_EQ(reported.size(), 1);
        EXPECT_EQ(reported[0].subject, QLatin1String(c.mark) + QStringLiteral(": New order"));
        EXPECT_TRUE(reported[0].text().contains(QLatin1String(c.says))) << reported[0].text().toStdString();
        EXPECT_TRUE(reported[0].text().contains(QStringLiteral("Payment Reference = ")))
            << reported[0].text().toStdString();
        EXPECT_TRUE(reported[0].text().contains(reference.section(QLatin1Char(' '), -1)));
        EXPECT_TRUE(reported[0].text().contains(QStringLiteral("\nTotal = 34.00\n")));
        EXPECT_TRUE(spool().contains(QLatin1String(c.mark)));
        // The other shopper's order mail, and nothing more.
        EXPECT_EQ(mails().size(), 2);
    }
}

// The record of an attempt that exists but cannot be read (cut off, as a disk that filled up mid-write left one; not
// the scripts' text at all), or that an older version of the scripts left charging, is a payment whose outcome is not
// known: a post of its attempt charges nothing, shows that the payment could not be confirmed, and the merchant hears
// PAYMENT UNKNOWN once.
TEST_F(AttemptRecord, ARecordThatCannotBeReadIsAPaymentNotKnown)
{
    struct Case {
        const char* name;
        std::function<QByteArray(const QByteArray&)> damage; // from the record of an unknown payment
        const char* says; // in the merchant's mail
    };
    const Case cases[] = {
        { "cut off", [](const QByteArray& record) { return record.left(record.size() / 2); }, "cannot be read" },
        { "no record of these scripts", [](const QByteArray&) { return QByteArray("\x01\x02garbage"); },
            "cannot be read" },
        { "left charging by an older version",
            [](const QByteArray& record) {
                QString text = QString::fromUtf8(record);
                text.replace(QStringLiteral("\"state\":\"unknown\""), QStringLiteral("\"state\":\"charging\""));
                return text.remove(QRegularExpression(QStringLiteral("\"born\":\\d+,"))).toUtf8();
            },
            "did not record the payment service's answer" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openStore(Road::AuthorizeNet);
        const QString key = newKey();
        answer(QStringLiteral("garbage"));
        ASSERT_TRUE(pageText(post(attempt(key)).body).contains(kNotConfirmed));
        ASSERT_EQ(charges(), 1);
        const QByteArray record = readBytes(QStringLiteral("orderdata/attempts/") + digest(key) + ".php");
        ASSERT_TRUE(record.contains("\"state\":\"unknown\"")) << record.toStdString();
        ASSERT_TRUE(writeFile(recordFile(key), c.damage(record)));
        forgetMails();
        answer(QStringLiteral("approve"));
        for (int repeat = 0; repeat < 2; ++repeat) {
            const QString page = pageText(post(attempt(key)).body);
            EXPECT_TRUE(page.contains(kNotConfirmed)) << page.toStdString();
            EXPECT_EQ(charges(), 1);
            const QList<ParsedMail> unknown = merchantMails(QStringLiteral("PAYMENT UNKNOWN"));
            ASSERT_EQ(unknown.size(), 1) << errorLog().toStdString();
            EXPECT_TRUE(unknown[0].text().contains(QLatin1String(c.says))) << unknown[0].text().toStdString();
        }
    }
}

// A post at the input limits (as many cart entries as a post may carry, every description and note, the comments and
// each field at its longest) leaves a record of a few KB, whether its card is declined or charged; a repeat of the
// charged one still shows every item.
TEST_F(AttemptRecord, APostAtTheInputLimitsLeavesARecordOfAFewKB)
{
    const int entries = 150;
    PhpServer::Fields fields;
    for (const auto& [name, value] : order()) {
        if (!name.contains(QLatin1Char('[')))
            fields.append({ name, value });
    }
    for (int k = 0; k < entries; ++k) {
        const QString slot = QStringLiteral("[%1]").arg(k);
        fields.append({ QStringLiteral("n") + slot, QStringLiteral("101") });
        fields.append({ QStringLiteral("d") + slot, QStringLiteral("Blue mug ") + QString(1991, QLatin1Char('d')) });
        fields.append({ QStringLiteral("c") + slot, QStringLiteral("12.50") });
        fields.append({ QStringLiteral("q") + slot, QStringLiteral("1") });
        fields.append({ QStringLiteral("f") + slot, QString(2000, QLatin1Char('f')) });
    }
    fields = with(fields, QStringLiteral("orderedtotal"), QString::number(entries));
    fields = with(fields, QStringLiteral("total"), QStringLiteral("1880.00"));
    fields = with(fields, QStringLiteral("theComments"), QString(65536, QLatin1Char('c')));
    for (const char* name : { "BName", "BCompany", "BStreet", "BCity", "Name", "Street", "City" })
        fields = with(fields, QLatin1String(name), QStringLiteral("Jo ") + QString(497, QLatin1Char('x')));
    for (const char* mode : { "decline", "approve" }) {
        SCOPED_TRACE(mode);
        openStore(Road::AuthorizeNet);
        answer(QLatin1String(mode));
        const QString key = newKey();
        const QString page = pageText(post(attempt(key, fields)).body);
        EXPECT_TRUE(page.contains(QLatin1String(mode) == QLatin1String("approve") ? kThanks : kDeclineText))
            << page.left(2000).toStdString();
        ASSERT_EQ(charges(), 1);
        const qint64 size = QFileInfo(recordFile(key)).size();
        EXPECT_GT(size, 0);
        EXPECT_LT(size, 4096) << readBytes(QStringLiteral("orderdata/attempts/") + digest(key) + ".php").toStdString();
        if (QLatin1String(mode) == QLatin1String("approve")) {
            const QString again = pageText(post(attempt(key, fields)).body);
            EXPECT_EQ(again.count(QStringLiteral("Product 101 Blue mug")), entries);
            EXPECT_EQ(charges(), 1);
        }
    }
}

// Strangers post orders that pass every check and are declined, on and on. Their records are bounded (by their
// number, and on a small file system by its room) and give way, oldest first; the records of charges made before
// never do (a repeat of each shows its receipt and charges nothing), and every honest order is taken all the time.
TEST_F(AttemptRecord, AFloodOfStrangersPostsNeverTakesAChargesRecordNorAnHonestOrder)
{
    struct Case {
        const char* name;
        bool smallDisk;
        const char* settings;
        int most; // records that may give way, at most
    };
    const Case cases[] = {
        { "their number bounded", false, "define('KX_UNPAID_MOST', 20);\n", 20 },
        { "a small file system", true, "", 60 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openStore(Road::AuthorizeNet, {}, c.settings);
        SmallFileSystem disk;
        if (c.smallDisk) {
            KX_REQUIRE_PEER(disk.mount(data(QString()), 160), "a small file system (mounting a tmpfs needs root)");
        }
        const QString paid = newKey();
        const QString unknown = newKey();
        answer(QStringLiteral("approve"));
        ASSERT_TRUE(pageText(post(attempt(paid)).body).contains(kThanks));
        answer(QStringLiteral("garbage"));
        ASSERT_TRUE(pageText(post(attempt(unknown)).body).contains(kNotConfirmed));

        answer(QStringLiteral("decline"));
        for (int k = 0; k < 80; ++k) {
            const QString page = pageText(post(attempt(newKey())).body);
            ASSERT_TRUE(page.contains(kDeclineText)) << "post " << k << ": " << page.toStdString();
            EXPECT_LE(records().size(), c.most + 2);
        }
        answer(QStringLiteral("approve"));
        EXPECT_TRUE(pageText(post(attempt(newKey())).body).contains(kThanks));
        const int charged = charges();
        EXPECT_TRUE(pageText(post(attempt(paid)).body).contains(kThanks));
        EXPECT_TRUE(pageText(post(attempt(unknown)).body).contains(kNotConfirmed));
        EXPECT_EQ(charges(), charged);
        EXPECT_EQ(merchantMails(QStringLiteral("New order")).size(), 2);
        EXPECT_EQ(merchantMails(QStringLiteral("PAYMENT UNKNOWN")).size(), 1);
        m_manager.reset();
        m_server.stop();
    }
}

// The error log's line for a payment whose outcome is not known names the order (its numbers, the reference, the
// total) and why, on every road.
TEST_F(AttemptRecord, TheLogSaysWhichPaymentIsNotKnownAndWhy)
{
    struct Case {
        Road road;
        const char* mode;
        const char* why;
    };
    const Case cases[] = {
        { Road::AuthorizeNet, "garbage", "the gateway's reply cannot be read" },
        { Road::AuthorizeNet, "slow", "no answer came after the request went out" },
        { Road::TwoCheckout, "garbage", "the gateway's reply cannot be read" },
        { Road::Echo, "garbage", "holds no status that can be read" },
        { Road::PayflowPro, "garbage", "the service's reply holds no RESULT" },
        { Road::PayflowPro, "duplicate", "the service answered DUPLICATE" },
        { Road::PayPalPro, "garbage", "the service answered ACK" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(roadName(c.road)) + " " + c.mode);
        openStore(c.road, {}, "define('KX_CONNECT_SECONDS', 2);\ndefine('KX_TOTAL_SECONDS', 2);\n");
        gateway()->setDelay(4);
        answer(QLatin1String(c.mode));
        ASSERT_TRUE(pageText(post(attempt(newKey())).body).contains(kNotConfirmed));
        const QString reference = sentReference();
        // The reference: what the request named, after what the service answered where it answered anything.
        const QRegularExpression line(
            QStringLiteral("payment not approved \\(unknown\\): ([^\n]+) \\(Transaction Number "
                           "= 11, Order Number = 2, Payment Reference = ([^\n]*), Total = "
                           "34\\.00\\)\n"));
        const QRegularExpressionMatch found = line.match(errorLog());
        ASSERT_TRUE(found.hasMatch()) << errorLog().toStdString();
        EXPECT_TRUE(found.captured(1).contains(QLatin1String(c.why))) << found.captured(1).toStdString();
        EXPECT_TRUE(found.captured(2).endsWith(reference)) << found.captured(2).toStdString();
        QFile::remove(logFile());
    }
}

// On a host as merchants rent one (Apache with mod_php as www-data, the data folder given to PHP's user), the worker
// that charges is ended while the service holds its answer: a repeat and another order that follow tell the merchant
// PAYMENT UNKNOWN once, and charge the attempt no more.
TEST_F(AttemptRecord, AChargeWhoseWorkerWasEndedOnTheRealHostIsReportedOnce)
{
    choose(Processor::AuthorizeNet);
    useStandIn(*gateway());
    gateway()->forget();
    ShoppingcartProcessing::CreatePHPemail(testRun());
    ApacheServer host;
    KX_REQUIRE_PEER(host.start(m_dir.path(), { {}, gateway()->trustFile() }), "Apache with mod_php")
        << host.problem().toStdString();
    ASSERT_TRUE(host.makeWritable(QStringLiteral("orderdata")));
    host.headers = { { "Origin", host.base().toUtf8() } };
    const auto hostMails = [&host](const QString& mark) {
        int n = 0;
        for (const ParsedMail& m : parseMails(host.mailDir()))
            n += m.to.contains(kMerchant) && m.subject.startsWith(mark) ? 1 : 0;
        return n;
    };

    const QString key = newKey();
    gateway()->setMode(QStringLiteral("hold"));
    QNetworkAccessManager manager;
    QNetworkReply* reply = postForm(manager, host.base(), attempt(key));
    ASSERT_TRUE(waitUntil([] { return gateway()->holding(); })) << "the charge never reached the service";
    const QString lock
        = host.docRoot() + QStringLiteral("/orderdata/attempts/") + digest(key) + QStringLiteral(".lock");
    ASSERT_NO_FATAL_FAILURE(endTheHolder(lock, reply));
    gateway()->release();
    gateway()->setMode(QStringLiteral("approve"));

    const QString repeat = pageText(host.request(QStringLiteral("/process.php"), attempt(key)).body);
    EXPECT_TRUE(repeat.contains(kNotConfirmed)) << repeat.toStdString();
    EXPECT_TRUE(pageText(host.request(QStringLiteral("/process.php"), attempt(newKey())).body).contains(kThanks));
    EXPECT_TRUE(pageText(host.request(QStringLiteral("/process.php"), attempt(key)).body).contains(kNotConfirmed));
    EXPECT_EQ(gateway()->requests().size(), 2);
    EXPECT_EQ(hostMails(QStringLiteral("PAYMENT UNKNOWN")), 1);
    EXPECT_EQ(hostMails(QStringLiteral("New order")), 1);
    EXPECT_EQ(host.complaints(), QStringList());
}

namespace {

// Where the worker of a payment is ended: while the service holds its answer; while it mails the order to the
// merchant (the mail program goes with it, having sent nothing); or once the merchant's mail went, while it waits to
// keep the order in the spool (its database could not be reached), which another request holds.
enum class Kill { DuringTheCharge, DuringTheMail, AfterTheMail };

struct KillCell {
    Road road;
    Kill kill;
    Host host;
};

std::string killCellName(const KillCell& c)
{
    return roadId(c.road)
        + (c.kill == Kill::DuringTheCharge      ? "_DuringTheCharge"
                : c.kill == Kill::DuringTheMail ? "_DuringTheMail"
                                                : "_AfterTheMail")
        + (c.host == Host::Apache ? "_OnApache" : "_OnPhpS");
}

void PrintTo(const KillCell& c, std::ostream* out)
{
    *out << killCellName(c);
}

} // namespace

class AttemptRecordKill : public AttemptRecord, public ::testing::WithParamInterface<KillCell> { };

// The worker of a payment is ended at one of the points of the table, and the server restarts; then four repeats of
// the payment (a reload, Back and Submit, a second tab) and four other shoppers' orders come at once. The payment is
// charged once, the others once each, and every payment reaches the merchant in exactly one message, under one order
// number of its own, which its receipts name too: the payment ended during its charge as PAYMENT UNKNOWN, the one
// ended while its mail went out as ORDER SCRIPT STOPPED (approved, under the number it had drawn before), the one
// ended after its mail as its order mail alone.
TEST_P(AttemptRecordKill, OnePaymentHasOneMessageAndOneNumber)
{
    const KillCell c = GetParam();
    if (c.kill == Kill::AfterTheMail) {
        shoppingcart.MYSQL = true;
        shoppingcart.MYSQLhost = QStringLiteral("/nonexistent/mysqld.sock");
        shoppingcart.MYSQLdb = shoppingcart.MYSQLuser = QStringLiteral("shop");
    }
    openStore(c.road, { QStringLiteral("PHP_CLI_SERVER_WORKERS=8") }, {}, c.host);
    if (IsSkipped() || HasFatalFailure())
        return;
    const bool express = c.road == Road::PayPalExpress;
    ExpressShopper buyer;
    if (express) {
        ASSERT_TRUE(toReview(buyer));
    }
    const QString key = buyer.key;
    const auto payNow = [&] { return express ? pay(buyer) : postLater(attempt(key)); };

    switch (c.kill) {
    case Kill::DuringTheCharge: {
        answer(QStringLiteral("hold"));
        QNetworkReply* reply = payNow();
        ASSERT_TRUE(waitUntil([this] { return holding(); })) << "the charge never reached the service";
        ASSERT_NO_FATAL_FAILURE(endTheHolder(lockFile(key), reply));
        release();
        answer(QStringLiteral("approve"));
        break;
    }
    case Kill::DuringTheMail:
        answer(QStringLiteral("approve"));
        ASSERT_NO_FATAL_FAILURE(endTheWorkerAtItsMail(key, mailHold(), payNow));
        break;
    case Kill::AfterTheMail:
        answer(QStringLiteral("approve"));
        ASSERT_NO_FATAL_FAILURE(endTheWorkerAtTheSpool(key, payNow));
        break;
    }
    ASSERT_EQ(charges(), 1);
    const QString reference = sentReference();
    EXPECT_EQ(merchantMails().size(), c.kill == Kill::AfterTheMail ? 1 : 0);

    ASSERT_NO_FATAL_FAILURE(restart());
    std::vector<std::unique_ptr<ExpressShopper>> shoppers;
    for (int k = 0; express && k < 4; ++k) {
        shoppers.push_back(std::make_unique<ExpressShopper>());
        ASSERT_TRUE(toReview(*shoppers.back()));
    }
    QNetworkAccessManager otherBrowser;
    QList<QNetworkReply*> repeats;
    QList<QNetworkReply*> orders;
    for (int k = 0; k < 4; ++k) {
        repeats << payNow();
        orders << (express ? pay(*shoppers[k]) : postForm(otherBrowser, base(), attempt(newKey())));
    }
    QStringList repeatPages;
    QStringList otherPages;
    for (QNetworkReply* reply : repeats)
        repeatPages << pageOf(reply);
    for (QNetworkReply* reply : orders)
        otherPages << pageOf(reply);
    EXPECT_EQ(charges(), 5);

    // One message for each payment, each under a number of its own.
    const QList<ParsedMail> told = merchantMails();
    QStringList subjects;
    QStringList numbers;
    for (const ParsedMail& m : told) {
        subjects << m.subject;
        const QStringList named = orderNumbers(m.text());
        EXPECT_EQ(named.size(), 1) << m.text().toStdString();
        numbers << named;
    }
    ASSERT_EQ(told.size(), 5) << subjects.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(QSet<QString>(numbers.cbegin(), numbers.cend()).size(), 5)
        << numbers.join(QLatin1Char(' ')).toStdString();

    // The payment's receipts all name its number, and its one message is of that number and its reference.
    const QStringList shown = orderNumbers(repeatPages.join(QLatin1Char(' ')));
    ASSERT_EQ(shown.size(), 1) << repeatPages.join(QStringLiteral("\n")).toStdString();
    const QString number = shown[0];
    for (const QString& page : repeatPages)
        EXPECT_TRUE(page.contains(c.kill == Kill::DuringTheCharge ? kNotConfirmed : kThanks)) << page.toStdString();
    const qsizetype at = numbers.indexOf(number);
    ASSERT_GE(at, 0) << "no message names the payment's number " << number.toStdString();
    const ParsedMail& message = told[at];
    EXPECT_EQ(message.subject,
        c.kill == Kill::DuringTheCharge     ? QStringLiteral("PAYMENT UNKNOWN: New order")
            : c.kill == Kill::DuringTheMail ? QStringLiteral("ORDER SCRIPT STOPPED: New order")
                                            : QStringLiteral("New order"));
    EXPECT_TRUE(message.text().contains(QStringLiteral("Payment Reference = ")));
    EXPECT_TRUE(message.text().contains(reference.section(QLatin1Char(' '), -1))) << message.text().toStdString();
    if (c.kill != Kill::DuringTheCharge) {
        // The number it drew before its mail went (or may have gone), and a report that says so.
        EXPECT_EQ(number, QStringLiteral("2"));
    }
    if (c.kill == Kill::DuringTheMail) {
        EXPECT_TRUE(message.text().contains(QStringLiteral("Its payment was approved")));
        EXPECT_TRUE(message.text().contains(QStringLiteral("a mail that names the same order number and payment "
                                                           "reference is of this same payment")))
            << message.text().toStdString();
    }

    // Each other order has its own number, named by its one message.
    QStringList others;
    for (const QString& page : otherPages) {
        EXPECT_TRUE(page.contains(kThanks)) << page.toStdString();
        others << orderNumbers(page);
    }
    EXPECT_EQ(others.size(), 4);
    for (const QString& n : others) {
        EXPECT_NE(n, number);
        EXPECT_TRUE(numbers.contains(n)) << n.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(AttemptRecord, AttemptRecordKill,
    ::testing::Values(KillCell { Road::AuthorizeNet, Kill::DuringTheCharge, Host::PhpS },
        KillCell { Road::AuthorizeNet, Kill::DuringTheMail, Host::PhpS },
        KillCell { Road::AuthorizeNet, Kill::AfterTheMail, Host::PhpS },
        KillCell { Road::TwoCheckout, Kill::DuringTheCharge, Host::PhpS },
        KillCell { Road::TwoCheckout, Kill::DuringTheMail, Host::PhpS },
        KillCell { Road::TwoCheckout, Kill::AfterTheMail, Host::PhpS },
        KillCell { Road::Echo, Kill::DuringTheCharge, Host::PhpS },
        KillCell { Road::Echo, Kill::DuringTheMail, Host::PhpS },
        KillCell { Road::Echo, Kill::AfterTheMail, Host::PhpS },
        KillCell { Road::PayflowPro, Kill::DuringTheCharge, Host::PhpS },
        KillCell { Road::PayflowPro, Kill::DuringTheMail, Host::PhpS },
        KillCell { Road::PayflowPro, Kill::AfterTheMail, Host::PhpS },
        KillCell { Road::PayPalPro, Kill::DuringTheCharge, Host::PhpS },
        KillCell { Road::PayPalPro, Kill::DuringTheMail, Host::PhpS },
        KillCell { Road::PayPalPro, Kill::AfterTheMail, Host::PhpS },
        KillCell { Road::PayPalExpress, Kill::DuringTheCharge, Host::PhpS },
        KillCell { Road::PayPalExpress, Kill::DuringTheMail, Host::PhpS },
        KillCell { Road::PayPalExpress, Kill::AfterTheMail, Host::PhpS },
        KillCell { Road::AuthorizeNet, Kill::DuringTheCharge, Host::Apache },
        KillCell { Road::PayflowPro, Kill::DuringTheMail, Host::Apache },
        KillCell { Road::PayPalExpress, Kill::AfterTheMail, Host::Apache }),
    [](const ::testing::TestParamInfo<KillCell>& info) { return killCellName(info.param); });

namespace {

// What befalls the data folder while a charge is under way: its file system fills up to the last byte; its folders
// are given back to the user who uploaded the site (as an upload that resets them does), so that PHP can write the
// files it made there but can make, rename or remove none; or the modes of its folders are reset so that no one may
// write in them (as an upload tool that resets modes does), or of its folders and its files, so that PHP, who owns
// them, can write none of them either (a file it holds open for writing stays writable).
enum class Fault { Full, Unwritable, FolderModes, FileModes };

struct FaultCell {
    Fault fault;
    bool approved; // the charge's outcome: approved, or unknown (an answer that cannot be read)
    bool mailWorks;
    Road road;
};

void PrintTo(const FaultCell& c, std::ostream* out)
{
    *out << (c.fault == Fault::Full         ? "Full"
            : c.fault == Fault::Unwritable  ? "Unwritable"
            : c.fault == Fault::FolderModes ? "FolderModes"
                                            : "FileModes")
         << (c.approved ? "_Approved" : "_Unknown") << (c.mailWorks ? "_MailWorks" : "_MailFails") << "_"
         << roadId(c.road);
}

// The cells of the table: the disk that fills and the folders taken away, each outcome with mail that works and that
// fails, spread over the roads; and the modes reset, of the folders and of the files too, for each outcome on every
// card road.
std::vector<FaultCell> faultCells()
{
    std::vector<FaultCell> cells { { Fault::Full, true, true, Road::AuthorizeNet },
        { Fault::Full, true, false, Road::PayflowPro }, { Fault::Full, false, true, Road::Echo },
        { Fault::Full, false, false, Road::PayPalPro }, { Fault::Unwritable, true, true, Road::TwoCheckout },
        { Fault::Unwritable, true, false, Road::AuthorizeNet }, { Fault::Unwritable, false, true, Road::PayflowPro },
        { Fault::Unwritable, false, false, Road::Echo } };
    for (const Fault fault : { Fault::FolderModes, Fault::FileModes }) {
        for (const bool approved : { true, false }) {
            for (const Road road : kRoads)
                cells.push_back({ fault, approved, true, road });
        }
    }
    return cells;
}

} // namespace

class AttemptRecordFault : public AttemptRecord, public ::testing::WithParamInterface<FaultCell> {
protected:
    // Gives the folders of the data folder to root, as the site's own folders are: a host's PHP user writes its files
    // in place, and no more.
    bool takeTheFoldersAway() const
    {
        for (const char* folder : { "", "attempts", "attempts/charging", "attempts/unpaid" }) {
            if (::chown(QFile::encodeName(dataPath(QLatin1String(folder))).constData(), 0, 0) != 0)
                return false;
        }
        return true;
    }
    // Sets the modes of every folder of the data folder (and, with files, of every file in it) to mode (folders) and
    // fileMode (files).
    bool setModes(bool files, mode_t mode, mode_t fileMode) const
    {
        QStringList folders { dataPath(QString()) };
        QStringList found;
        QDirIterator it(dataPath(QString()), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            (QFileInfo(path).isDir() ? folders : found) << path;
        }
        bool ok = true;
        for (const QString& folder : folders)
            ok = ::chmod(QFile::encodeName(folder).constData(), mode) == 0 && ok;
        for (const QString& file : files ? found : QStringList())
            ok = ::chmod(QFile::encodeName(file).constData(), fileMode) == 0 && ok;
        return ok;
    }
    bool takeTheModesAway(bool files) const { return setModes(files, 0555, 0444); }
    bool giveTheModesBack() const { return setModes(true, 0755, 0644); }
};

// The data folder fails while the service holds the charge (full on php -S, where the scripts run as root; its
// folders, or its folders and files, not writable for www-data on Apache), the charge is approved or its outcome
// unknown, and the order's mail goes or fails. The shopper's page says the outcome, and so does a reload while the
// fault lasts and every one after; nothing is charged again, and the merchant hears of the payment in exactly one
// message, under the number its receipt names, that says the same outcome (the order mail, PAYMENT UNKNOWN, or once
// the mail works, the notice of an order whose mail did not go), never a second one that contradicts it.
TEST_P(AttemptRecordFault, OneMessagePerPaymentAndNoneContradictsAnother)
{
    const FaultCell c = GetParam();
    openStore(c.road, {}, {}, c.fault == Fault::Full ? Host::PhpS : Host::Apache);
    if (IsSkipped() || HasFatalFailure())
        return;
    SmallFileSystem disk;
    if (c.fault == Fault::Full) {
        KX_REQUIRE_PEER(disk.mount(dataPath(QString()), 256), "a small file system (mounting a tmpfs needs root)");
    }
    const QString key = newKey();
    answer(c.approved ? QStringLiteral("hold") : QStringLiteral("hold garbage"));
    QNetworkReply* reply = postLater(attempt(key));
    ASSERT_TRUE(waitUntil([this] { return holding(); })) << "the charge never reached the service";
    ASSERT_TRUE(c.fault == Fault::Full     ? disk.fill()
            : c.fault == Fault::Unwritable ? takeTheFoldersAway()
                                           : takeTheModesAway(c.fault == Fault::FileModes));
    if (!c.mailWorks) {
        ASSERT_TRUE(writeFile(mailFail(), "fail"));
    }
    release();
    const QString outcome = c.approved ? kThanks : kNotConfirmed;
    const QString first = pageOf(reply);
    EXPECT_TRUE(first.contains(outcome)) << first.toStdString();
    const QStringList numbered = orderNumbers(first);
    ASSERT_EQ(numbered.size(), 1) << first.toStdString();
    const QString number = numbered[0];
    const QString named = QStringLiteral("Order Number = ") + number + QLatin1Char(' ');
    ASSERT_EQ(charges(), 1);
    EXPECT_EQ(merchantMails().size(), c.mailWorks ? 1 : 0);

    // A reload while the fault lasts: the same receipt, nothing charged, no one told.
    const QString during = send(attempt(key));
    EXPECT_TRUE(during.contains(outcome)) << during.toStdString();
    EXPECT_TRUE(during.contains(named)) << during.toStdString();
    EXPECT_EQ(charges(), 1);
    EXPECT_EQ(merchantMails().size(), c.mailWorks ? 1 : 0);

    // The fault ends, and the mail works. Other orders, and more reloads.
    if (c.fault == Fault::Full)
        disk.unfill();
    else
        ASSERT_TRUE(giveTheModesBack() && m_apache->makeWritable(QStringLiteral("orderdata")));
    QFile::remove(mailFail());
    answer(QStringLiteral("approve"));
    for (int k = 0; k < 2; ++k) {
        const QString other = send(attempt(newKey()));
        EXPECT_TRUE(other.contains(kThanks)) << other.toStdString();
        EXPECT_FALSE(other.contains(named));
        const QString again = send(attempt(key));
        EXPECT_TRUE(again.contains(outcome)) << again.toStdString();
        EXPECT_TRUE(again.contains(named)) << again.toStdString();
    }
    EXPECT_EQ(charges(), 3);

    const QList<ParsedMail> all = merchantMails();
    QStringList subjects;
    QList<ParsedMail> told;
    for (const ParsedMail& m : all) {
        subjects << m.subject;
        if (orderNumbers(m.text()).contains(number))
            told << m;
    }
    EXPECT_EQ(all.size(), 3) << subjects.join(QStringLiteral(" | ")).toStdString();
    ASSERT_EQ(told.size(), 1) << subjects.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(orderNumbers(told[0].text()), QStringList { number });
    EXPECT_EQ(told[0].subject,
        !c.approved       ? QStringLiteral("PAYMENT UNKNOWN: New order")
            : c.mailWorks ? QStringLiteral("New order")
                          : QStringLiteral("ORDER NOT MAILED: New order"));
    EXPECT_TRUE(told[0].text().contains(sentReference().section(QLatin1Char(' '), -1))) << told[0].text().toStdString();
    EXPECT_FALSE(showsCardNumber(told[0].text()));
    // Once the fault is over, the record holds the outcome, and no mark of a charge is left.
    EXPECT_EQ(chargeMarks(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(AttemptRecord, AttemptRecordFault, ::testing::ValuesIn(faultCells()),
    [](const ::testing::TestParamInfo<FaultCell>& info) { return ::testing::PrintToString(info.param); });

namespace {

const QByteArray kExitLine = "<?php exit; __halt_compiler();\n";

// The fields of a record as the scripts wrote it; an empty object where it holds none.
QJsonObject recordFields(const QByteArray& record)
{
    return QJsonDocument::fromJson(record.mid(record.indexOf('\n') + 1)).object();
}

// A record of attempt fields as a build before the marks of charges wrote one: no time of birth, no step, no word of
// the merchant; the state and the order number as given.
QByteArray olderRecord(QJsonObject fields, const QString& state, const QString& orderNumber = QString())
{
    for (const char* name : { "born", "since", "counter", "step", "told", "done", "drawn", "kept" })
        fields.remove(QLatin1String(name));
    fields.insert(QStringLiteral("state"), state);
    QJsonObject receipt = fields.value(QStringLiteral("receipt")).toObject();
    receipt.insert(QStringLiteral("order"), orderNumber);
    fields.insert(QStringLiteral("receipt"), receipt);
    return kExitLine + QJsonDocument(fields).toJson(QJsonDocument::Compact);
}

bool makeOld(const QString& path, qint64 seconds)
{
    const qint64 when = QDateTime::currentSecsSinceEpoch() - seconds;
    const utimbuf times { time_t(when), time_t(when) };
    return ::utime(QFile::encodeName(path).constData(), &times) == 0;
}

} // namespace

// Records that builds before this one left, found after an upgrade: a charge that the build before the marks of
// charges left charging (its worker was ended), a record cut off, and a charge an earlier build left approved beside
// the empty mark it made, its order number not yet drawn; besides them, a declined charge of the oldest build. The
// first post of another shopper reports each charge once (PAYMENT UNKNOWN, PAYMENT UNKNOWN, ORDER SCRIPT STOPPED),
// with its reference; the declined one tells no one. Later posts tell no one again, and the attempts' own repeats
// charge nothing.
TEST_F(AttemptRecord, RecordsAnOlderBuildLeftAreReportedOnceByTheNextPostOfAnyShopper)
{
    openStore(Road::AuthorizeNet);
    struct Left {
        const char* name;
        const char* answer; // of the charge whose record is then rewritten
        std::function<QByteArray(const QByteArray&)> left;
        bool olderMark; // an empty mark of its charge, as the build before this one made
        const char* subject; // of the report, "" for none
        const char* says; // in it
        QString repeatSays;
    };
    const Left cases[] = {
        { "left charging by the build before the marks", "garbage",
            [](const QByteArray& record) { return olderRecord(recordFields(record), QStringLiteral("charging")); },
            false, "PAYMENT UNKNOWN: New order", "did not record the payment service's answer", kNotConfirmed },
        { "cut off", "garbage", [](const QByteArray& record) { return record.left(record.size() / 2); }, false,
            "PAYMENT UNKNOWN: New order", "cannot be read", kNotConfirmed },
        { "left approved beside an empty mark", "approve",
            [](const QByteArray& record) {
                QJsonObject fields = recordFields(record);
                for (const char* name : { "step", "told", "done" })
                    fields.remove(QLatin1String(name));
                QJsonObject receipt = fields.value(QStringLiteral("receipt")).toObject();
                receipt.insert(QStringLiteral("order"), QString());
                fields.insert(QStringLiteral("receipt"), receipt);
                return kExitLine + QJsonDocument(fields).toJson(QJsonDocument::Compact);
            },
            true, "ORDER SCRIPT STOPPED: New order", "Its payment was approved", kThanks },
        { "declined, by the build before the marks", "decline",
            [](const QByteArray& record) { return olderRecord(recordFields(record), QStringLiteral("declined")); },
            false, "", "", kDeclineText },
    };
    QStringList keys;
    QStringList invoices;
    for (const Left& c : cases) {
        keys << newKey();
        answer(QLatin1String(c.answer));
        send(attempt(keys.last()));
        invoices << formValue(
            gateway()->requests().last().value(QStringLiteral("body")).toString(), QStringLiteral("x_invoice_num"));
        ASSERT_TRUE(writeFile(recordFile(keys.last()),
            c.left(readBytes(QStringLiteral("orderdata/attempts/") + digest(keys.last()) + QStringLiteral(".php")))));
    }
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        if (cases[n].olderMark) {
            ASSERT_TRUE(
                writeFile(data(QStringLiteral("attempts/charging/") + digest(keys[qsizetype(n)])), QByteArray()));
        }
    }
    // The upgrade: the scripts of this build meet the folder for the first time.
    QFile::remove(data(QStringLiteral("attemptlayout.php")));
    QFile::remove(data(QStringLiteral("orderspool.php")));
    forgetMails();
    const int charged = charges();

    answer(QStringLiteral("approve"));
    EXPECT_TRUE(send(attempt(newKey())).contains(kThanks));
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k == 0 ? "the first post after the upgrade" : "a later post");
        QStringList subjects;
        for (const ParsedMail& m : merchantMails())
            subjects << m.subject;
        EXPECT_EQ(merchantMails().size(), 3 + k + 1) << subjects.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(merchantMails(QStringLiteral("New order")).size(), k + 1);
        for (std::size_t n = 0; n < std::size(cases); ++n) {
            SCOPED_TRACE(cases[n].name);
            QList<ParsedMail> reports;
            for (const ParsedMail& m : merchantMails()) {
                if (m.text().contains(invoices[qsizetype(n)]))
                    reports << m;
            }
            if (QByteArray(cases[n].subject).isEmpty()) {
                EXPECT_TRUE(reports.isEmpty());
                continue;
            }
            ASSERT_EQ(reports.size(), 1);
            EXPECT_EQ(reports[0].subject, QLatin1String(cases[n].subject));
            EXPECT_TRUE(reports[0].text().contains(QLatin1String(cases[n].says))) << reports[0].text().toStdString();
            static const QRegularExpression reference(QStringLiteral("\nPayment Reference = [^\n]*invoice (\\d+)\n"));
            EXPECT_EQ(reference.match(reports[0].text()).captured(1), invoices[qsizetype(n)])
                << reports[0].text().toStdString();
            EXPECT_TRUE(reports[0].text().contains(QStringLiteral("\nTotal = 34.00\n")));
        }
        if (k == 0) {
            EXPECT_TRUE(send(attempt(newKey())).contains(kThanks));
        }
    }
    EXPECT_TRUE(readBytes(QStringLiteral("orderdata/attemptlayout.php")).startsWith(kExitLine));
    EXPECT_EQ(chargeMarks(), QStringList());
    EXPECT_EQ(charges(), charged + 2);

    // The charges' own repeats show what is known, and charge nothing.
    for (std::size_t n = 0; n + 1 < std::size(cases); ++n) {
        const QString page = send(attempt(keys[qsizetype(n)]));
        EXPECT_TRUE(page.contains(cases[n].repeatSays)) << cases[n].name << ": " << page.toStdString();
    }
    EXPECT_EQ(charges(), charged + 2);
    EXPECT_EQ(merchantMails().size(), 5);
}

// The sweep of old records reads each one before it removes it: a record that may have taken money and was never
// reported (left charging by the build before the marks of charges, cut off) is reported first, once, and goes only
// then. While the merchant cannot be told (the mail fails, and the data folder is full, so the spool cannot take the
// report either), it stays.
TEST_F(AttemptRecord, TheSweepReportsARecordThatMayHaveTakenMoneyBeforeItRemovesIt)
{
    openStore(Road::AuthorizeNet);
    SmallFileSystem disk;
    KX_REQUIRE_PEER(disk.mount(data(QString()), 256), "a small file system (mounting a tmpfs needs root)");
    answer(QStringLiteral("garbage"));
    QStringList invoices;
    QStringList left;
    for (const bool cut : { false, true }) {
        const QString key = newKey();
        EXPECT_TRUE(send(attempt(key)).contains(kNotConfirmed));
        invoices << formValue(
            gateway()->requests().last().value(QStringLiteral("body")).toString(), QStringLiteral("x_invoice_num"));
        const QByteArray record = readBytes(QStringLiteral("orderdata/attempts/") + digest(key) + ".php");
        ASSERT_TRUE(writeFile(recordFile(key),
            cut ? record.left(record.size() / 2) : olderRecord(recordFields(record), QStringLiteral("charging"))));
        // Older than the records are kept.
        ASSERT_TRUE(makeOld(recordFile(key), 15 * 86400));
        left << recordFile(key);
    }
    const QString sweep = data(QStringLiteral("attemptsweep.php"));
    const auto sweepDue = [&] { return makeOld(sweep, 601); };
    const auto remaining = [&] {
        int n = 0;
        for (const QString& path : left)
            n += QFileInfo::exists(path) ? 1 : 0;
        return n;
    };
    QFile::remove(data(QStringLiteral("orderspool.php")));
    forgetMails();
    answer(QStringLiteral("approve"));

    // No one can be told: both stay.
    ASSERT_TRUE(sweepDue());
    ASSERT_TRUE(disk.fill());
    ASSERT_TRUE(writeFile(mailFail(), "fail"));
    send(attempt(newKey()));
    EXPECT_EQ(remaining(), 2);
    EXPECT_TRUE(merchantMails().isEmpty());

    // The merchant can be told again: the next sweep reports each once, then removes it.
    disk.unfill();
    QFile::remove(mailFail());
    ASSERT_TRUE(sweepDue());
    EXPECT_TRUE(send(attempt(newKey())).contains(kThanks));
    EXPECT_EQ(remaining(), 0);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k == 0 ? "the sweep that reports" : "a later sweep");
        EXPECT_EQ(merchantMails(QStringLiteral("PAYMENT UNKNOWN")).size(), 2);
        for (const QString& invoice : invoices) {
            int told = 0;
            for (const ParsedMail& m : merchantMails(QStringLiteral("PAYMENT UNKNOWN")))
                told += m.text().contains(QStringLiteral("\nPayment Reference = invoice ") + invoice) ? 1 : 0;
            EXPECT_EQ(told, 1) << invoice.toStdString();
        }
        EXPECT_TRUE(spool().contains(QStringLiteral("PAYMENT UNKNOWN")));
        ASSERT_TRUE(sweepDue());
        EXPECT_TRUE(send(attempt(newKey())).contains(kThanks));
    }
    EXPECT_EQ(chargeMarks(), QStringList());
}
