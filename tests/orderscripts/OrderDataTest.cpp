#include "OrderFixture.h"
#include "support/TestRun.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDirIterator>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <functional>
#include <memory>

#include <pwd.h>
#include <unistd.h>
#include <utime.h>

// The order script's own rules about what it accepts and what it keeps on the server: only posts of the store's own
// pages with a checkout attempt's key are looked into; everything it keeps lives in the folder "orderdata", which must
// be writable before anything is charged; one attempt is charged once, and its record serves only its own cart.

namespace {

const QString kThanks = QStringLiteral("Thank you for your order!");
const QString kCannotTake = QStringLiteral(
    "The store cannot take orders at the moment. Nothing was charged, and your cart is kept. Please try again later.");
const QString kNoOrder = QStringLiteral("No order was received. Please order from the checkout page.");

QString currentUser()
{
    const passwd* pw = getpwuid(geteuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
}

QString digest(const QString& key)
{
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// The cart cookies (not the attempt's key) a reply erased under path.
int erasedChunks(const PhpServer::Reply& r, const QString& path = QStringLiteral("/"))
{
    int erased = 0;
    for (const QNetworkCookie& c : r.cookies) {
        if (c.name().startsWith("NewKtv2") && !c.name().endsWith("_attempt") && c.path() == path
            && c.expirationDate() < QDateTime::currentDateTime())
            ++erased;
    }
    return erased;
}

bool keyDropped(const PhpServer::Reply& r, const QString& path = QStringLiteral("/"))
{
    for (const QNetworkCookie& c : r.cookies) {
        if (c.name() == "NewKtv2_attempt" && c.path() == path && c.expirationDate() < QDateTime::currentDateTime())
            return true;
    }
    return false;
}

bool setAge(const QString& path, qint64 seconds)
{
    const qint64 when = QDateTime::currentSecsSinceEpoch() - seconds;
    const utimbuf times { time_t(when), time_t(when) };
    return ::utime(QFile::encodeName(path).constData(), &times) == 0;
}

} // namespace

class OrderData : public OrderTest {
protected:
    static GatewayStandIn* gateway()
    {
        static bool tried = false;
        return startOnce(s_gateway, tried, &s_gatewayProblem);
    }
    static void TearDownTestSuite() { s_gateway.reset(); }

    void SetUp() override
    {
        OrderTest::SetUp();
        KX_REQUIRE_PEER(!PhpServer::php().isEmpty(), "php");
        KX_REQUIRE_PEER(!python().isEmpty(), "python3"); // reads the mails
        // Every test here takes a card order at some point.
        KX_REQUIRE_PEER(gateway(), "the gateway stand-in") << s_gatewayProblem.toStdString();
    }

    // A card store at the stand-in that numbers its orders and mails the shopper a copy, served with PHP's log and its
    // temporary folder in the test's folder.
    void openCardStore(const QStringList& env = {})
    {
        ASSERT_NE(gateway(), nullptr) << "the gateway stand-in (socat, openssl) could not be started";
        choose(Processor::AuthorizeNet);
        useStandIn(*gateway());
        gateway()->setMode(QStringLiteral("approve"));
        gateway()->forget();
        shoppingcart.ordernum = true;
        prefs.ClientEmail = true;
        ShoppingcartProcessing::CreatePHPemail(testRun());
        ASSERT_TRUE(serveLogged(gateway()->trustFile(), env));
    }

    ::testing::AssertionResult serveLogged(const QString& trust = {}, const QStringList& env = {})
    {
        QDir().mkpath(temp());
        return serve(trust, env,
            { QStringLiteral("error_log=") + out(QStringLiteral(".php-errors.log")),
                QStringLiteral("sys_temp_dir=") + temp() });
    }
    QString temp() const { return out(QStringLiteral(".tmp")); }

    // What the scripts logged since the last call.
    QString log()
    {
        QFile file(out(QStringLiteral(".php-errors.log")));
        QString text;
        if (file.open(QIODevice::ReadWrite)) {
            text = QString::fromUtf8(file.readAll());
            file.resize(0);
        }
        m_logged += text;
        return text;
    }
    // PHP's own complaints in everything logged so far.
    QStringList phpComplaints()
    {
        log();
        QStringList found;
        for (const QString& line : m_logged.split(QLatin1Char('\n'))) {
            if (line.contains(QRegularExpression(QStringLiteral("PHP (Warning|Notice|Deprecated|Fatal|Parse)"))))
                found << line;
        }
        return found;
    }

    // The records of checkout attempts in the data folder.
    QStringList records() const
    {
        return QDir(data(QStringLiteral("attempts"))).entryList({ QStringLiteral("*.php") }, QDir::Files);
    }

    // Posts fields to the order script with exactly these headers (Origin, Referer, Cookie); "own" in a value stands
    // for the server's own address.
    PhpServer::Reply postWith(const PhpServer::Fields& fields, const QList<std::pair<QByteArray, QByteArray>>& headers)
    {
        m_server.headers.clear();
        for (auto [name, value] : headers)
            m_server.headers.append({ name, value.replace("own", m_server.base().toUtf8()) });
        const PhpServer::Reply r = m_server.request(QStringLiteral("/process.php"), fields);
        m_server.headers = { { "Origin", m_server.base().toUtf8() } };
        return r;
    }

    QList<ParsedMail> mailsTo(const QString& address) const
    {
        QList<ParsedMail> found;
        for (const ParsedMail& m : mails()) {
            if (m.to == QStringList { address })
                found << m;
        }
        return found;
    }

    static inline std::unique_ptr<GatewayStandIn> s_gateway;
    static inline QString s_gatewayProblem;
    QString m_logged;
};

// Where a place the order scripts write is not writable (here: a file stands where a folder must, or a folder where a
// file must), the order is refused before anything is charged, numbered, mailed or kept; the shopper reads that
// nothing was charged, the log names the place, the user PHP runs as and the fix, and the merchant gets one notice an
// hour. Once the place is writable again, the same post goes through, once.
TEST_F(OrderData, AStoreThatCannotKeepItsRecordsRefusesBeforeAnyCharge)
{
    openCardStore();
    const QString user = currentUser();
    const QString site = QFileInfo(m_dir.path()).canonicalFilePath();
    struct Case {
        const char* name;
        const char* place; // relative to the site
        bool folder; // a folder stands where the scripts keep a file (else a file where they keep a folder)
    };
    const Case cases[] = {
        { "the data folder", "orderdata", false },
        { "the attempts' folder", "orderdata/attempts", false },
        { "the spool", "orderdata/orderspool.php", true },
        { "the transaction counter", "orderdata/transaction.php", true },
        { "the order number counter", "orderdata/ordernum.php", true },
        { "the counts of the shopper's copies", "orderdata/ordercopies.php", true },
        { "this attempt's record", "", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString key = newKey();
        const QString place = QByteArray(c.place).isEmpty()
            ? QStringLiteral("orderdata/attempts/") + digest(key) + QStringLiteral(".php")
            : QLatin1String(c.place);
        QDir(out(place)).removeRecursively();
        if (c.folder)
            ASSERT_TRUE(QDir().mkpath(out(place)));
        else
            ASSERT_TRUE(writeFile(out(place), "not a folder"));
        QDir(temp()).removeRecursively();
        QDir().mkpath(temp());
        forgetMails();
        log();
        const PhpServer::Fields fields = with(order(), QStringLiteral("kx_attempt"), key);
        const QStringList recordsBefore = records();

        PhpServer::Reply r = post(fields);
        QString page = pageText(r.body);
        EXPECT_TRUE(page.contains(kCannotTake)) << page.toStdString();
        EXPECT_FALSE(page.contains(kThanks));
        EXPECT_FALSE(page.contains(QStringLiteral("could not be recorded")));
        EXPECT_TRUE(r.cookies.isEmpty()) << "the cart and its key are kept";
        EXPECT_TRUE(gateway()->requests().isEmpty());
        EXPECT_EQ(records(), recordsBefore);
        for (const char* counter : { "orderdata/transaction.php", "orderdata/ordernum.php" })
            EXPECT_TRUE(place == QLatin1String(counter) || !QFileInfo::exists(out(QLatin1String(counter))));
        // The merchant's notice, and no other mail.
        const QList<ParsedMail> sent = mails();
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].to, QStringList { QStringLiteral("merchant@example.com") });
        EXPECT_EQ(sent[0].from, QStringLiteral("shop@example.com"));
        EXPECT_TRUE(sent[0].subject.startsWith(QStringLiteral("THE STORE CANNOT TAKE ORDERS")))
            << sent[0].subject.toStdString();
        const QString fix
            = QStringLiteral("Make %1/orderdata a folder that the web server's user %2 can write").arg(site, user);
        EXPECT_TRUE(sent[0].text().contains(site + QLatin1Char('/') + place)) << sent[0].text().toStdString();
        EXPECT_TRUE(sent[0].text().contains(fix)) << sent[0].text().toStdString();
        EXPECT_TRUE(sent[0].text().contains(QStringLiteral("chown -R %1 %2/orderdata").arg(user, site)));
        const QString logged = log();
        EXPECT_TRUE(logged.contains(site + QLatin1Char('/') + place)) << logged.toStdString();
        EXPECT_TRUE(logged.contains(fix)) << logged.toStdString();
        EXPECT_FALSE(logged.contains(QStringLiteral("had the most copies")));

        // Again within the hour: refused again, and the merchant is not mailed twice.
        forgetMails();
        EXPECT_TRUE(pageText(post(fields).body).contains(kCannotTake));
        EXPECT_TRUE(mails().isEmpty());
        EXPECT_TRUE(gateway()->requests().isEmpty());

        // Writable again: the same post is taken, once.
        QFile::remove(out(place));
        QDir(out(place)).removeRecursively();
        ShoppingcartProcessing::CreatePHPemail(testRun());
        r = post(fields);
        page = pageText(r.body);
        EXPECT_TRUE(page.contains(kThanks)) << page.toStdString();
        EXPECT_EQ(erasedChunks(r), 15);
        EXPECT_TRUE(post(fields).status == 200);
        EXPECT_EQ(gateway()->requests().size(), 1);
        gateway()->forget();
        for (const char* name : { "transaction.php", "ordernum.php", "ordercopies.php", "orderspool.php" })
            QFile::remove(data(QLatin1String(name)));
    }

    // Where no mark of the last notice can be kept, no notice goes (a broken host does not send one a request); the
    // order is refused all the same.
    QDir(data(QStringLiteral("attempts"))).removeRecursively();
    ASSERT_TRUE(writeFile(data(QStringLiteral("attempts")), "not a folder"));
    QDir(temp()).removeRecursively();
    ASSERT_TRUE(writeFile(temp(), "not a folder"));
    forgetMails();
    EXPECT_TRUE(pageText(post(order()).body).contains(kCannotTake));
    EXPECT_TRUE(mails().isEmpty());
    EXPECT_TRUE(gateway()->requests().isEmpty());
    EXPECT_EQ(phpComplaints(), QStringList());
}

// One checkout attempt posted four times at once (a slow gateway, impatient clicks, a second tab) is charged once and
// mailed once; every page shows the one receipt.
TEST_F(OrderData, FourPostsOfOneAttemptAreOneCharge)
{
    openCardStore({ QStringLiteral("PHP_CLI_SERVER_WORKERS=4") });
    prefs.ClientEmail = false;
    ShoppingcartProcessing::CreatePHPemail(testRun());
    gateway()->setMode(QStringLiteral("slow"));
    gateway()->setDelay(2);
    const PhpServer::Fields attempt = with(order(), QStringLiteral("kx_attempt"), newKey());
    QNetworkAccessManager manager;
    QList<QNetworkReply*> replies;
    for (int k = 0; k < 4; ++k) {
        QNetworkRequest req(QUrl(m_server.base() + QStringLiteral("/process.php")));
        req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        req.setRawHeader("Origin", m_server.base().toUtf8());
        QUrlQuery form;
        for (const auto& [name, value] : attempt)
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
        const QString page = pageText(reply->readAll());
        EXPECT_TRUE(page.contains(kThanks)) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("Transaction Number = 11 Order Number = 2"))) << page.toStdString();
        reply->deleteLater();
    }
    EXPECT_EQ(gateway()->requests().size(), 1);
    EXPECT_EQ(mailsTo(QStringLiteral("merchant@example.com")).size(), 1);
    EXPECT_EQ(records().size(), 1);
    EXPECT_EQ(phpComplaints(), QStringList());
}

// Which posts the script looks into: a POST with its attempt's key whose origin is the store, or whose key is the one
// the cart's key cookie holds, unless it comes from a page of another host (which may have planted the cookie for the
// whole domain). A post under a no-referrer policy says "Origin: null": over plain http it says nothing more, whichever
// host's page sent it, and is refused with a line in the log; where the browser says it left a page of this origin it
// goes by its key. Any other post changes nothing: no record, no cookie, no call, no mail.
TEST_F(OrderData, OnlyTheStoresOwnPostsAreLookedInto)
{
    openCardStore();
    const QByteArray otherPort = QStringLiteral("http://127.0.0.1:%1").arg(m_server.port() + 1).toUtf8();
    // The store's page over https, behind a TLS front that does not tell PHP so.
    const QByteArray overHttps = QStringLiteral("https://127.0.0.1:%1").arg(m_server.port()).toUtf8();
    enum class Cookie { None, Same, Other };
    struct Case {
        const char* name;
        QList<std::pair<QByteArray, QByteArray>> headers;
        Cookie cookie;
        bool accepted;
        bool loggedHidden = false; // the log names the hidden origin
    };
    const Case cases[] = {
        { "its own origin", { { "Origin", "own" } }, Cookie::None, true },
        { "its own page as referrer", { { "Referer", "own/checkout.html" } }, Cookie::None, true },
        { "Origin null over plain http, its key in the cookie", { { "Origin", "null" } }, Cookie::Same, false, true },
        { "Origin null in other letters, its key in the cookie", { { "Origin", "Null" } }, Cookie::Same, false, true },
        { "no origin at all, its key in the cookie", {}, Cookie::Same, true },
        { "Origin null, another key in the cookie", { { "Origin", "null" } }, Cookie::Other, false, true },
        { "Origin null, no cookie", { { "Origin", "null" } }, Cookie::None, false, true },
        { "no origin at all, no cookie", {}, Cookie::None, false },
        { "another site", { { "Origin", "https://evil.example" } }, Cookie::None, false },
        { "another site, another key in the cookie", { { "Origin", "https://evil.example" } }, Cookie::Other, false },
        { "another port", { { "Origin", otherPort } }, Cookie::None, false },
        // A page of this host at another port shares its cookies, and can plant the key for it.
        { "another port, its key in the cookie", { { "Origin", otherPort } }, Cookie::Same, false },
        { "another port's page as referrer, its key in the cookie", { { "Referer", otherPort + "/checkout1.html" } },
            Cookie::Same, false },
        { "the store's host at another port than the one it was reached at, its key in the cookie",
            { { "Host", "shop.example" }, { "Origin", "http://shop.example:8080" } }, Cookie::Same, false },
        { "its own origin naming the default port",
            { { "Host", "shop.example" }, { "Origin", "http://shop.example:80" } }, Cookie::None, true },
        { "its own host reached naming the default port",
            { { "Host", "shop.example:80" }, { "Origin", "http://shop.example" } }, Cookie::None, true },
        { "another site's page as referrer", { { "Referer", "http://evil.example/own" } }, Cookie::None, false },
        { "another host of the domain, its key in the cookie", { { "Origin", "http://evil.example" } }, Cookie::Same,
            false },
        { "another host's page as referrer, its key in the cookie", { { "Referer", "http://evil.example/own" } },
            Cookie::Same, false },
        { "another origin of the site naming none, its key in the cookie",
            { { "Origin", "null" }, { "Sec-Fetch-Site", "same-site" } }, Cookie::Same, false },
        { "another site naming no origin, its key in the cookie",
            { { "Origin", "null" }, { "Sec-Fetch-Site", "cross-site" } }, Cookie::Same, false },
        { "the store's page naming no origin, its key in the cookie",
            { { "Origin", "null" }, { "Sec-Fetch-Site", "same-origin" } }, Cookie::Same, true },
        { "the shopper's own request naming no origin, its key in the cookie",
            { { "Origin", "null" }, { "Sec-Fetch-Site", "none" } }, Cookie::Same, true },
        { "the store's page naming no origin, another key in the cookie",
            { { "Origin", "null" }, { "Sec-Fetch-Site", "same-origin" } }, Cookie::Other, false },
        { "the store's page over https behind a front that does not say so", { { "Origin", overHttps } }, Cookie::None,
            false },
        { "the same, its key in the cookie", { { "Origin", overHttps } }, Cookie::Same, true },
    };
    int charges = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forgetMails();
        const QString key = newKey();
        QList<std::pair<QByteArray, QByteArray>> headers = c.headers;
        if (c.cookie != Cookie::None)
            headers.append({ "Cookie", "NewKtv2_attempt=" + (c.cookie == Cookie::Same ? key : newKey()).toUtf8() });
        const int recordsBefore = records().size();
        // Each shopper an address of their own: a copy goes to one address at most three times an hour.
        const PhpServer::Fields fields = with(with(order(), QStringLiteral("kx_attempt"), key),
            QStringLiteral("BEmail"), QStringLiteral("shopper%1@example.org").arg(&c - cases));
        const PhpServer::Reply r = postWith(fields, headers);
        const QString page = pageText(r.body);
        EXPECT_EQ(log().contains(QStringLiteral("a post that names no origin (\"Origin: null\") was refused")),
            c.loggedHidden);
        if (c.accepted) {
            ++charges;
            EXPECT_TRUE(page.contains(kThanks)) << page.toStdString();
            EXPECT_EQ(erasedChunks(r), 15);
            EXPECT_TRUE(keyDropped(r));
            EXPECT_EQ(records().size(), recordsBefore + 1);
            EXPECT_EQ(mails().size(), 2);
        } else {
            EXPECT_TRUE(page.contains(kNoOrder)) << page.toStdString();
            EXPECT_TRUE(r.cookies.isEmpty());
            EXPECT_EQ(records().size(), recordsBefore);
            EXPECT_TRUE(mails().isEmpty());
        }
        EXPECT_EQ(gateway()->requests().size(), charges);
    }
    EXPECT_EQ(phpComplaints(), QStringList());
}

// A stored attempt never skips the checks: posted from another site it is refused like any foreign post (the
// shopper's cart stays); posted again by the store's page with its own cart it shows its receipt, with another cart it
// is refused, that cart kept, and the key in the shopper's cookie dropped so that the checkout page makes a new one.
TEST_F(OrderData, AStoredKeyServesOnlyItsOwnCartFromTheStoresOwnPages)
{
    openCardStore();
    const QString key = newKey();
    const PhpServer::Fields cart = with(order(), QStringLiteral("kx_attempt"), key);
    ASSERT_TRUE(pageText(post(cart).body).contains(kThanks));
    ASSERT_EQ(gateway()->requests().size(), 1);
    const int mailed = mails().size();
    const PhpServer::Fields otherCart = with(
        with(cart, QStringLiteral("q[2]"), QStringLiteral("2")), QStringLiteral("total"), QStringLiteral("38.00"));
    const QByteArray cookie = "NewKtv2_attempt=" + key.toUtf8();
    struct Case {
        const char* name;
        PhpServer::Fields fields;
        QList<std::pair<QByteArray, QByteArray>> headers;
        const char* says;
        int chunksErased;
        bool keyDropped;
    };
    const Case cases[] = {
        { "the same cart from another site", cart, { { "Origin", "https://evil.example" } }, "No order was received", 0,
            false },
        { "the same cart from a page naming no origin, without the cookie", cart, { { "Origin", "null" } },
            "No order was received", 0, false },
        { "another cart from another site", otherCart, { { "Origin", "https://evil.example" } },
            "No order was received", 0, false },
        { "the same cart again (a reload)", cart, { { "Origin", "own" } }, "Thank you for your order!", 15, true },
        // The key is dropped whether or not its cookie came along: one planted for the checkout page's own path
        // never reaches the order script.
        { "another cart", otherCart, { { "Origin", "own" } }, "This checkout was already sent with another cart.", 0,
            true },
        { "another cart, the key in the cookie", otherCart, { { "Origin", "own" }, { "Cookie", cookie } },
            "This checkout was already sent with another cart.", 0, true },
        { "another cart with a field that cannot be taken",
            with(otherCart, QStringLiteral("BName"), QStringLiteral("Jo") + QChar(0x1b)), { { "Origin", "own" } },
            "The order form holds a field that cannot be taken", 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PhpServer::Reply r = postWith(c.fields, c.headers);
        const QString page = pageText(r.body);
        EXPECT_TRUE(page.contains(QLatin1String(c.says))) << page.toStdString();
        EXPECT_EQ(erasedChunks(r), c.chunksErased);
        EXPECT_EQ(keyDropped(r), c.keyDropped);
        EXPECT_EQ(gateway()->requests().size(), 1);
        EXPECT_EQ(mails().size(), mailed);
    }
    // The other cart, under the new key the checkout page makes, is an order of its own.
    const PhpServer::Reply r = post(with(otherCart, QStringLiteral("kx_attempt"), newKey()));
    EXPECT_TRUE(pageText(r.body).contains(kThanks));
    EXPECT_EQ(gateway()->requests().size(), 2);
    EXPECT_EQ(phpComplaints(), QStringList());
}

// Only an order that got as far as its charge leaves a record: a post refused by its checks leaves none, so that
// posts cannot fill the folder.
TEST_F(OrderData, OnlyOrdersThatReachTheirChargeLeaveARecord)
{
    openCardStore();
    struct Case {
        const char* name;
        PhpServer::Fields fields;
        const char* mode; // the stand-in's answer
        int records; // that the post leaves
    };
    const Case cases[] = {
        { "amounts that are not the store's", with(order(), QStringLiteral("total"), QStringLiteral("1.00")), "approve",
            0 },
        { "an item the store does not sell", with(order(), QStringLiteral("n[0]"), QStringLiteral("999")), "approve",
            0 },
        { "no name", with(with(order(), QStringLiteral("BName"), QString()), QStringLiteral("Name"), QString()),
            "approve", 0 },
        { "an empty cart", with(order(), QStringLiteral("orderedtotal"), QStringLiteral("0")), "approve", 0 },
        { "declined", order(), "decline", 1 },
        { "approved", order(), "approve", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gateway()->setMode(QLatin1String(c.mode));
        const int before = records().size();
        post(c.fields);
        EXPECT_EQ(records().size(), before + c.records);
    }
    EXPECT_EQ(phpComplaints(), QStringList());
}

// Old records are swept a few hundred entries of the folder at a time, at most every ten minutes, each sweep going on
// where the last one stopped: an order never waits on a large folder, and however many young records stand among
// them, every old one goes within a few sweeps. Records within their keeping time stay; what workers that were ended
// left behind (a half-written record, a lock file) goes once it is an hour old.
TEST_F(OrderData, TheSweepOfOldRecordsReachesEveryOneInTurn)
{
    openCardStore();
    const QString folder = data(QStringLiteral("attempts"));
    const auto plant = [&](const QString& name, qint64 age) {
        return writeFile(folder + QLatin1Char('/') + name,
                   "<?php exit; __halt_compiler();\n{\"state\":\"declined\",\"born\":1,\"receipt\":{}}")
            && setAge(folder + QLatin1Char('/') + name, age);
    };
    QStringList old;
    QStringList young;
    for (int k = 0; k < 275; ++k) {
        old << digest(QStringLiteral("old %1").arg(k)) + QStringLiteral(".php");
        ASSERT_TRUE(plant(old.last(), 15 * 86400));
    }
    for (int k = 0; k < 430; ++k) {
        young << digest(QStringLiteral("young %1").arg(k)) + QStringLiteral(".php");
        ASSERT_TRUE(plant(young.last(), 13 * 86400));
    }
    const QString leftOver = digest(QStringLiteral("left")) + QStringLiteral(".php.0123456789ab.tmp.php");
    const QString lockLeft = digest(QStringLiteral("ended")) + QStringLiteral(".lock");
    const QString writing = digest(QStringLiteral("writing")) + QStringLiteral(".php.ba9876543210.tmp.php");
    ASSERT_TRUE(plant(leftOver, 7200));
    ASSERT_TRUE(plant(lockLeft, 7200));
    ASSERT_TRUE(plant(writing, 60));
    const auto remaining = [&](const QStringList& names) {
        int left = 0;
        for (const QString& name : names)
            left += QFileInfo::exists(folder + QLatin1Char('/') + name) ? 1 : 0;
        return left;
    };
    const QString mark = data(QStringLiteral("attemptsweep.php"));
    QFile::remove(mark);

    int sweeps = 0;
    int before = int(old.size());
    while (remaining(old) > 0 && sweeps < 5) {
        ++sweeps;
        ASSERT_TRUE(pageText(post(order()).body).contains(kThanks));
        const int left = remaining(old);
        EXPECT_GT(before - left, 0) << "sweep " << sweeps << " removed nothing";
        EXPECT_LE(before - left, 300);
        EXPECT_EQ(remaining(young), 430);
        EXPECT_TRUE(
            readBytes(QStringLiteral("orderdata/attemptsweep.php")).startsWith("<?php exit; __halt_compiler();\n"));
        // Within ten minutes of it, no sweep.
        ASSERT_TRUE(pageText(post(order()).body).contains(kThanks));
        EXPECT_EQ(remaining(old), left);
        before = left;
        // Ten minutes on, or the mark gone: the next sweep goes on where this one stopped.
        ASSERT_TRUE(sweeps % 2 == 0 ? QFile::remove(mark) : setAge(mark, 601));
    }
    EXPECT_EQ(remaining(old), 0);
    EXPECT_LE(sweeps, 3);
    EXPECT_EQ(remaining({ leftOver, lockLeft }), 0);
    EXPECT_EQ(remaining({ writing }), 1);
    EXPECT_EQ(phpComplaints(), QStringList());
}

// Many honest shoppers behind one address (a carrier's NAT, an office, a proxy) each get their copy: the copies are
// counted by recipient and, for orders taken without a charge, for the whole store, never by the client's address. A
// paid order's copy is not held by the store's count.
TEST_F(OrderData, CopiesCountByRecipientAndStoreNeverByClient)
{
    choose(Processor::PhpMail);
    prefs.ClientEmail = true;
    ShoppingcartProcessing::CreatePHPemail(testRun());
    ASSERT_TRUE(serveLogged());
    for (int k = 1; k <= 8; ++k) {
        SCOPED_TRACE(k);
        const QString shopper = QStringLiteral("shopper%1@example.org").arg(k);
        forgetMails();
        EXPECT_TRUE(pageText(post(with(order(), QStringLiteral("BEmail"), shopper)).body).contains(kThanks));
        EXPECT_EQ(mailsTo(shopper).size(), 1);
        EXPECT_EQ(mailsTo(QStringLiteral("merchant@example.com")).size(), 1);
    }
    EXPECT_FALSE(read(QStringLiteral("orderdata/ordercopies.php")).contains(QStringLiteral("127.0.0.1")));

    // The store sent as many copies of unpaid orders as the hour allows: the next unpaid order's copy waits, and the
    // log says why; its merchant mail goes.
    QJsonArray hour;
    for (int k = 0; k < 30; ++k)
        hour.append(QDateTime::currentSecsSinceEpoch() - k);
    const QByteArray full = "<?php exit; __halt_compiler();\n"
        + QJsonDocument(QJsonObject { { QStringLiteral("unpaid orders"), hour } }).toJson(QJsonDocument::Compact);
    ASSERT_TRUE(writeFile(data(QStringLiteral("ordercopies.php")), full));
    forgetMails();
    log();
    EXPECT_TRUE(pageText(post(with(order(), QStringLiteral("BEmail"), QStringLiteral("late@example.org"))).body)
                    .contains(kThanks));
    EXPECT_TRUE(mailsTo(QStringLiteral("late@example.org")).isEmpty());
    EXPECT_EQ(mailsTo(QStringLiteral("merchant@example.com")).size(), 1);
    EXPECT_TRUE(log().contains(QStringLiteral("the store sent 30 copies of orders taken without a charge")));

    // A paid order's copy goes all the same.
    ASSERT_NE(gateway(), nullptr) << "the gateway stand-in (socat, openssl) could not be started";
    choose(Processor::AuthorizeNet);
    useStandIn(*gateway());
    gateway()->setMode(QStringLiteral("approve"));
    ShoppingcartProcessing::CreatePHPemail(testRun());
    m_server.stop();
    ASSERT_TRUE(serveLogged(gateway()->trustFile()));
    ASSERT_TRUE(writeFile(data(QStringLiteral("ordercopies.php")), full));
    forgetMails();
    EXPECT_TRUE(pageText(post(with(order(), QStringLiteral("BEmail"), QStringLiteral("paid@example.org"))).body)
                    .contains(kThanks));
    EXPECT_EQ(mailsTo(QStringLiteral("paid@example.org")).size(), 1);
    EXPECT_EQ(phpComplaints(), QStringList());
}

// What the scripts keep shows nothing over HTTP: each folder answers with a blank page (no list of its files), each
// file ends at its first line.
TEST_F(OrderData, NothingTheScriptsKeepIsShownOverHttp)
{
    openCardStore();
    ASSERT_TRUE(pageText(post(order()).body).contains(kThanks));
    gateway()->setMode(QStringLiteral("garbage")); // an unknown payment: kept in the spool
    ASSERT_TRUE(pageText(post(order()).body).contains(QStringLiteral("Your payment could not be confirmed")));
    const QByteArray blank = readBytes(QStringLiteral("orderdata/index.html"));
    for (const char* folder : { "/orderdata/", "/orderdata/attempts/" }) {
        SCOPED_TRACE(folder);
        const PhpServer::Reply r = m_server.request(QLatin1String(folder), {}, true);
        EXPECT_EQ(r.body, blank);
        EXPECT_FALSE(r.body.contains(".php"));
    }
    QStringList kept;
    QDirIterator it(data(QString()), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QLatin1String(".php")))
            kept << QDir(m_dir.path()).relativeFilePath(path);
    }
    for (const char* name : { "orderdata/orderspool.php", "orderdata/transaction.php", "orderdata/ordernum.php",
             "orderdata/ordercopies.php", "orderdata/attemptsweep.php" })
        EXPECT_TRUE(kept.contains(QLatin1String(name))) << name;
    EXPECT_EQ(records().size(), 2);
    for (const QString& name : kept) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(readBytes(name).startsWith("<?php exit; __halt_compiler();\n"));
        const PhpServer::Reply r = m_server.request(QLatin1Char('/') + name, {}, true);
        EXPECT_EQ(r.status, 200);
        EXPECT_TRUE(r.body.isEmpty()) << r.body.left(200).toStdString();
    }
    EXPECT_EQ(phpComplaints(), QStringList());
}
