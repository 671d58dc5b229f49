#pragma once

// The fixture of the tests of what the machine's own faults leave of an order: stores of every road on php -S or on
// Apache with mod_php as www-data, the card services' stand-ins, a mail program that holds or fails a mail, and the
// means to end a worker at a chosen point or to take room or rights away from the data folder meanwhile.
#include "OrderFixture.h"
#include "OrderFixture.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

#include <cctype>
#include <functional>
#include <memory>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include "orderscripts/PayPalPro.h"
#include "support/ApacheServer.h"
#include "support/TestRun.h"

inline const QString kThanks = QStringLiteral("Thank you for your order!");
inline const QString kDeclineText = QStringLiteral("Your transaction was declined.");
inline const QString kNotConfirmed = QStringLiteral("Your payment could not be confirmed");
inline const QString kMerchant = QStringLiteral("merchant@example.com");

// The roads by which a store takes a card, and PayPal Pro's express checkout, where the shopper approves the payment
// on the service's pages and the store's payment page charges it.
enum class Road { AuthorizeNet, TwoCheckout, Echo, PayflowPro, PayPalPro, PayPalExpress };
inline const Road kRoads[] = { Road::AuthorizeNet, Road::TwoCheckout, Road::Echo, Road::PayflowPro, Road::PayPalPro };

// The processor the settings choose for road; PayPal Pro's pages are chosen beside PHP mail.
inline Processor processorOf(Road road)
{
    return road == Road::AuthorizeNet ? Processor::AuthorizeNet
        : road == Road::TwoCheckout   ? Processor::TwoCheckout
        : road == Road::Echo          ? Processor::Echo
        : road == Road::PayflowPro    ? Processor::PayflowPro
                                      : Processor::PhpMail;
}

inline bool viaPayPal(Road road)
{
    return road == Road::PayPalPro || road == Road::PayPalExpress;
}

inline const char* roadName(Road road)
{
    return road == Road::PayPalPro    ? "PayPal Pro"
        : road == Road::PayPalExpress ? "PayPal Pro express"
                                      : processorName(processorOf(road));
}

// The server a store runs on: php -S run by the user who owns the files, or a host as merchants rent one (Apache with
// mod_php as www-data, support/ApacheServer.h).
enum class Host { PhpS, Apache };

// Writes a file whole; whether it took.
inline bool putFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QString digest(const QString& key)
{
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// The value of name in a form body ("a=1&b=2"), decoded.
inline QString formValue(const QString& body, const QString& name)
{
    return QUrlQuery(QString(body).replace(QLatin1Char('+'), QLatin1Char(' ')))
        .queryItemValue(name, QUrl::FullyDecoded);
}

// The processes that have the file at path open (found through /proc, as the system's own tools find them).
inline QList<pid_t> processesHolding(const QString& path)
{
    const QByteArray target = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    QList<pid_t> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const int pid = entry.toInt(&number);
        if (!number)
            continue;
        const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
        for (const QString& fd : QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            char link[4096];
            const ssize_t n = ::readlink(QFile::encodeName(fds + QLatin1Char('/') + fd).constData(), link, sizeof link);
            if (n > 0 && QByteArray(link, int(n)) == target) {
                found << pid;
                break;
            }
        }
    }
    return found;
}

// Lets Qt's events run (the replies under way) until done() holds or ms have passed; whether it holds.
inline bool waitUntil(const std::function<bool()>& done, int ms = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

// Posts the fields as the store's page at base does (its checkout page to process.php, unless page names another),
// and leaves the reply under way. Redirects are not followed.
inline QNetworkReply* postForm(QNetworkAccessManager& manager, const QString& base, const PhpServer::Fields& fields,
    const QString& page = QStringLiteral("/process.php"))
{
    QNetworkRequest req(QUrl(base + page));
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    req.setRawHeader("Origin", base.toUtf8());
    QUrlQuery form;
    for (const auto& [name, value] : fields)
        form.addQueryItem(
            QString::fromLatin1(QUrl::toPercentEncoding(name)), QString::fromLatin1(QUrl::toPercentEncoding(value)));
    return manager.post(req, form.toString(QUrl::FullyEncoded).toUtf8());
}

// Ends the one process that holds the lock file at path (the worker that handles its attempt), as the OOM killer, a
// process limit or a restart ends one, and waits until the lock is free. The browser's side (reply) goes first, so
// that it does not send the post again once its connection drops.
inline void endTheHolder(const QString& path, QNetworkReply* reply)
{
    const QList<pid_t> workers = processesHolding(path);
    ASSERT_EQ(workers.size(), 1) << "the worker that handles the attempt holds its lock";
    reply->abort();
    reply->deleteLater();
    ASSERT_EQ(::kill(workers[0], SIGKILL), 0);
    ASSERT_TRUE(waitUntil([&] { return processesHolding(path).isEmpty(); }));
}

/**
 * A small file system for the data folder: a tmpfs mounted over a folder (the files already there copied in), which
 * fill() fills to the last byte with a file of its own, as a disk that is nearly full runs out. Mounting needs root
 * (CI runs the tests as root); mount() is false where it cannot be done. Unmounted with the object.
 */
class SmallFileSystem {
public:
    ~SmallFileSystem()
    {
        if (!m_path.isEmpty())
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    }

    bool mount(const QString& path, int kilobytes)
    {
        QMap<QString, QByteArray> files;
        QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            files.insert(QDir(path).relativeFilePath(file), readFile(file));
        }
        QDir().mkpath(path);
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
        if (::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData())
            != 0)
            return false;
        m_path = path;
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            QDir().mkpath(QFileInfo(path + QLatin1Char('/') + it.key()).path());
            putFile(path + QLatin1Char('/') + it.key(), it.value());
        }
        return true;
    }

    // Fills the room that is left; true when the file system is full to its last byte.
    bool fill() const
    {
        const int fd = ::open(QFile::encodeName(filler()).constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0)
            return false;
        const QByteArray block(4096, 'x');
        bool full = false;
        for (;;) {
            if (::write(fd, block.constData(), size_t(block.size())) < 0) {
                full = errno == ENOSPC;
                break;
            }
        }
        ::close(fd);
        return full;
    }
    void unfill() const { QFile::remove(filler()); }

private:
    QString filler() const { return m_path + QStringLiteral("/.filler"); }
    static QByteArray readFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString m_path;
};

// The PayPal name-value service's stand-in (tests/data/nvp-standin.php) under php -S, in a folder of its own.
class PayPalStandIn {
public:
    bool start()
    {
        if (!m_dir.isValid() || PhpServer::php().isEmpty()) {
            m_problem = QStringLiteral("php is not installed, or no temporary folder");
            return false;
        }
        if (!m_server.start(m_dir.path(), { QStringLiteral(KESTRIX_TEST_DATA_DIR "/nvp-standin.php"), {}, {} })) {
            m_problem = QStringLiteral("php -S did not start");
            return false;
        }
        return true;
    }
    QString problem() const { return m_problem; }
    QString endpoint() const { return m_server.base() + QStringLiteral("/nvp"); }
    // The address of its approval page, as the express checkout sends the shopper there.
    QString approvalPage() const { return m_server.base() + QStringLiteral("/webscr&cmd=_express-checkout&token="); }
    // The answer to the payments (card and express) from now on.
    void setMode(const QString& mode) const
    {
        putFile(m_dir.filePath(QStringLiteral("modes.json")),
            "{\"doDirectPayment\": \"" + mode.toUtf8() + "\", \"DoExpressCheckoutPayment\": \"" + mode.toUtf8()
                + "\"}");
    }
    // The card payments asked for so far: the fields of each call.
    QList<QJsonObject> payments() const { return directPayments(m_dir.filePath(QStringLiteral("requests.log"))); }
    // The express checkouts' payments asked for so far: the fields of each call.
    QList<QJsonObject> expressPayments() const
    {
        QList<QJsonObject> calls;
        for (const QJsonObject& call : loggedRequests(m_dir.filePath(QStringLiteral("requests.log")))) {
            if (call.value(QStringLiteral("method")).toString() == QStringLiteral("DoExpressCheckoutPayment"))
                calls << call.value(QStringLiteral("fields")).toObject();
        }
        return calls;
    }
    bool holding() const { return QFile::exists(m_dir.filePath(QStringLiteral("held"))); }
    void release() const { putFile(m_dir.filePath(QStringLiteral("release")), "go"); }
    void forget() const
    {
        for (const char* name : { "requests.log", "held", "release" })
            QFile::remove(m_dir.filePath(QLatin1String(name)));
    }
    QStringList complaints() { return m_server.complaints(); }

private:
    QTemporaryDir m_dir;
    PhpServer m_server;
    QString m_problem;
};

inline std::string roadId(Road road)
{
    std::string id;
    for (const char c : std::string(roadName(road))) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            id += c;
    }
    return id;
}

// The order numbers text names ("Order Number = 2"), each once.
inline QStringList orderNumbers(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("Order Number = (\\d+)"));
    QStringList found;
    for (const QRegularExpressionMatch& m : number.globalMatch(text)) {
        if (!found.contains(m.captured(1)))
            found << m.captured(1);
    }
    return found;
}

// Whether the process pid waits for a lock on the file at path (flock or fcntl): the system lists each waiter, marked
// "->", with the file's inode in /proc/locks.
inline bool waitsForTheLock(pid_t pid, const QString& path)
{
    struct stat held;
    if (::stat(QFile::encodeName(path).constData(), &held) != 0)
        return false;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    const QString inode = QLatin1Char(':') + QString::number(qulonglong(held.st_ino));
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QStringList fields = QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const qsizetype at = fields.indexOf(QStringLiteral("->"));
        if (at >= 0 && fields.size() > at + 5 && fields[at + 4] == QString::number(pid)
            && fields[at + 5].endsWith(inode))
            return true;
    }
    return false;
}

class AttemptRecord : public OrderTest {
protected:
    static GatewayStandIn* gateway()
    {
        static bool tried = false;
        return startOnce(s_gateway, tried, &s_gatewayProblem);
    }
    static PayPalStandIn* payPal()
    {
        static bool tried = false;
        return startOnce(s_payPal, tried, &s_payPalProblem);
    }
    static void TearDownTestSuite()
    {
        s_gateway.reset();
        s_payPal.reset();
    }

    void SetUp() override
    {
        OrderTest::SetUp();
        KX_REQUIRE_PEER(!PhpServer::php().isEmpty(), "php");
        KX_REQUIRE_PEER(!python().isEmpty(), "python3"); // reads the mails
        KX_REQUIRE_PEER(gateway(), "the gateway stand-in") << s_gatewayProblem.toStdString();
        KX_REQUIRE_PEER(payPal(), "the PayPal stand-in") << s_payPalProblem.toStdString();
        shoppingcart.ordernum = true;
    }

    void TearDown() override
    {
        m_manager.reset();
        m_server.stop();
        EXPECT_EQ(phpComplaints(), QStringList());
        m_apache.reset();
        if (s_payPal) {
            EXPECT_EQ(s_payPal->complaints(), QStringList());
        }
    }

    // Writes the order scripts of a store that takes cards by road and serves them on host; on php -S with the
    // further environment env, the lines of php settings as the first lines of every request, and PHP's log in the
    // test's folder. Nothing of an earlier store's counters, spool, records or mail is left, and the services have
    // seen nothing. The mail goes through a program that holds it while mailHold() is there and fails it while
    // mailFail() is.
    void openStore(Road road, const QStringList& env = {}, const QByteArray& settings = {}, Host host = Host::PhpS)
    {
        choose(processorOf(road));
        useStandIn(*gateway());
        prefs.BevelPHPEmail = false;
        shoppingcart.bevelPaypalPro = viaPayPal(road);
        shoppingcart.PaypalPro_endpoint = payPal()->endpoint();
        shoppingcart.PaypalPro_url = payPal()->approvalPage();
        m_road = road;
        serveStore(env, settings, host);
    }
    // Writes the order scripts of the store the settings make and serves them on host, as openStore() does.
    void serveStore(const QStringList& env = {}, const QByteArray& settings = {}, Host host = Host::PhpS)
    {
        if (shoppingcart.bevelPaypalPro)
            ShoppingcartProcessing::CreatePayPalProPHP(testRun());
        ShoppingcartProcessing::CreatePHPemail(testRun());
        m_manager.reset();
        m_server.stop();
        m_apache.reset();
        for (const char* name :
            { "transaction.php", "ordernum.php", "orderspool.php", "attemptsweep.php", "attemptlayout.php" })
            QFile::remove(data(QLatin1String(name)));
        QDir(data(QStringLiteral("attempts"))).removeRecursively();
        QDir().mkpath(data(QStringLiteral("attempts")));
        QDir(m_dir.filePath(QStringLiteral(".mail"))).removeRecursively();
        gateway()->forget();
        payPal()->forget();
        QDir().mkpath(temp());
        writeFile(m_dir.filePath(QStringLiteral(".limits.php")), "<?php\n" + settings);
        m_env = env;
        if (host == Host::Apache) {
            m_apache = std::make_unique<ApacheServer>();
            m_apacheOptions = { { QStringLiteral("sendmail_path=") + mailProgram() }, gateway()->trustFile() };
            KX_REQUIRE_PEER(m_apache->start(m_dir.path(), m_apacheOptions), "Apache with mod_php")
                << m_apache->problem().toStdString();
            ASSERT_TRUE(m_apache->makeWritable(QStringLiteral("orderdata")));
            m_apache->headers = { { "Origin", m_apache->base().toUtf8() } };
        }
        QDir().mkpath(mailFolder());
        const QByteArray folder = QFile::encodeName(mailFolder());
        ASSERT_TRUE(writeFile(mailProgram(),
            "#!/bin/sh\nf='" + folder
                + "'\n"
                  "if [ -e \"$f/fail\" ]; then cat > /dev/null; exit 1; fi\n"
                  "if [ -e \"$f/hold\" ]; then echo $$ > \"$f/held\"; exec sleep 60; fi\n"
                  "m=\"$(mktemp \"$f/part.XXXXXX\")\"\ncat > \"$m\"\n"
                  "if grep -q '^To: .*"
                + kMerchant.toUtf8()
                + "' \"$m\"; then\n"
                  "  if [ -e \"$f/hold-merchant\" ]; then rm -f \"$m\"; echo $$ > \"$f/held\"; exec sleep 60; fi\n"
                  "  mv \"$m\" \"$(mktemp \"$f/mail.$(date +%s%N).XXXXXX\")\"\n"
                  "  if [ -e \"$f/hold-merchant-after\" ]; then echo $$ > \"$f/held\"; exec sleep 60; fi\n"
                  "  exit 0\nfi\n"
                  "mv \"$m\" \"$(mktemp \"$f/mail.$(date +%s%N).XXXXXX\")\"\n"));
        ASSERT_TRUE(QFile::setPermissions(mailProgram(),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
        if (host == Host::PhpS) {
            ASSERT_NO_FATAL_FAILURE(startPhpS());
        }
        m_manager = std::make_unique<QNetworkAccessManager>();
    }
    void startPhpS()
    {
        ASSERT_TRUE(serve(gateway()->trustFile(), m_env,
            { QStringLiteral("error_log=") + logFile(), QStringLiteral("sys_temp_dir=") + temp(),
                QStringLiteral("sendmail_path=") + mailProgram() }));
    }
    // Stops the server and starts it again on what it keeps, as a restart of the machine or of the web server does.
    void restart()
    {
        m_manager = std::make_unique<QNetworkAccessManager>();
        if (m_apache) {
            m_apache->stop();
            ASSERT_TRUE(m_apache->start(m_dir.path(), m_apacheOptions)) << m_apache->problem().toStdString();
            m_apache->headers = { { "Origin", m_apache->base().toUtf8() } };
        } else {
            m_server.stop();
            ASSERT_NO_FATAL_FAILURE(startPhpS());
        }
    }
    QString base() const { return m_apache ? m_apache->base() : m_server.base(); }

    // Where the mail the server sends is kept, and the program it sends it with; while mailHold() is there, a mail
    // waits, its sending program's process id in mailHeld(); while mailFail() is there, mail fails. While
    // mailHoldMerchant() is there, a mail to the merchant waits unsent (other mails go); while mailHoldAfterMerchant()
    // is there, a mail to the merchant is sent, and then its program waits.
    QString mailFolder() const { return m_apache ? m_apache->mailDir() : m_dir.filePath(QStringLiteral(".mail")); }
    QString mailProgram() const { return mailFolder() + QStringLiteral("/send.sh"); }
    QString mailHold() const { return mailFolder() + QStringLiteral("/hold"); }
    QString mailHeld() const { return mailFolder() + QStringLiteral("/held"); }
    QString mailFail() const { return mailFolder() + QStringLiteral("/fail"); }
    QString mailHoldMerchant() const { return mailFolder() + QStringLiteral("/hold-merchant"); }
    QString mailHoldAfterMerchant() const { return mailFolder() + QStringLiteral("/hold-merchant-after"); }
    QList<ParsedMail> mails() const { return parseMails(mailFolder()); }
    void forgetMails() const
    {
        QDir folder(mailFolder());
        for (const QString& name : folder.entryList({ QStringLiteral("mail.*") }, QDir::Files))
            folder.remove(name);
    }
    QString temp() const { return m_dir.filePath(QStringLiteral(".tmp")); }
    QString logFile() const { return m_dir.filePath(QStringLiteral(".php-errors.log")); }
    QString errorLog() const
    {
        return m_apache ? m_apache->errorLog() : QString::fromUtf8(readBytes(QStringLiteral(".php-errors.log")));
    }
    QStringList phpComplaints() const
    {
        if (m_apache)
            return m_apache->complaints();
        QStringList found;
        for (const QString& line : errorLog().split(QLatin1Char('\n'))) {
            if (line.contains(QRegularExpression(QStringLiteral("PHP (Warning|Notice|Deprecated|Fatal|Parse)"))))
                found << line;
        }
        return found;
    }

    // The answer the card service of the store gives from now on: "approve", "decline", "garbage" (an answer that
    // cannot be read) or "hold" (an approval once released; "hold garbage": that answer once released).
    void answer(const QString& mode) const
    {
        gateway()->setMode(mode);
        QString payPalMode = mode;
        payPalMode.replace(QStringLiteral("approve"), QStringLiteral("Success"))
            .replace(QStringLiteral("decline"), QStringLiteral("Failure"));
        payPal()->setMode(payPalMode);
    }
    bool holding() const { return viaPayPal(m_road) ? payPal()->holding() : gateway()->holding(); }
    void release() const
    {
        gateway()->release();
        payPal()->release();
    }
    // The charges asked of the service so far.
    int charges() const
    {
        return int(m_road == Road::PayPalPro    ? payPal()->payments().size()
                : m_road == Road::PayPalExpress ? payPal()->expressPayments().size()
                                                : gateway()->requests().size());
    }
    // The reference that the first charge's request named for the service to file the payment under, as the
    // merchant's mails name it.
    QString sentReference() const
    {
        if (viaPayPal(m_road)) {
            const QList<QJsonObject> calls
                = m_road == Road::PayPalPro ? payPal()->payments() : payPal()->expressPayments();
            return calls.isEmpty()
                ? QString()
                : QStringLiteral("PayPal invoice ") + calls[0].value(QStringLiteral("INVNUM")).toString();
        }
        const QList<QJsonObject> calls = gateway()->requests();
        if (calls.isEmpty())
            return QString();
        const QString body = calls[0].value(QStringLiteral("body")).toString();
        switch (m_road) {
        case Road::Echo:
            return QStringLiteral("counter ") + formValue(body, QStringLiteral("counter"));
        case Road::PayflowPro:
            return QStringLiteral("request id ") + calls[0].value(QStringLiteral("request_id")).toString();
        default:
            return QStringLiteral("invoice ") + formValue(body, QStringLiteral("x_invoice_num"));
        }
    }

    // A checkout post under way; its page once it is answered.
    QNetworkReply* postLater(const PhpServer::Fields& fields) { return postForm(*m_manager, base(), fields); }
    static QString pageOf(QNetworkReply* reply)
    {
        waitUntil([reply] { return reply->isFinished(); }, 60000);
        const QString page = pageText(reply->readAll());
        reply->deleteLater();
        return page;
    }
    // The receipt's text of a checkout post, on the store's host.
    QString send(const PhpServer::Fields& fields)
    {
        return pageText(m_apache ? m_apache->request(QStringLiteral("/process.php"), fields).body
                                 : m_server.request(QStringLiteral("/process.php"), fields).body);
    }
    static PhpServer::Fields attempt(const QString& key, PhpServer::Fields fields = order())
    {
        return with(std::move(fields), QStringLiteral("kx_attempt"), key);
    }

    /**
     * A shopper of the express road, with a browser of their own (its cookies hold the session): the cart page's
     * post starts the checkout with the cart's key, the service approves it, and its review page is shown; pay()
     * then posts the review page's Pay button, and leaves the payment page's answer under way. The attempt's key is
     * the cart's.
     */
    struct ExpressShopper {
        QNetworkAccessManager browser;
        QString key = newKey();
    };
    // Takes the shopper to the review page; false (and why) where a page did not lead there.
    ::testing::AssertionResult toReview(ExpressShopper& shopper)
    {
        PhpServer::Fields cart;
        for (const auto& [name, value] : attempt(shopper.key)) {
            if (name.contains(QLatin1Char('[')) || name.contains(QStringLiteral("total"))
                || name == QLatin1String("ship_type_name") || name == QLatin1String("kx_attempt"))
                cart.append({ name, value });
        }
        cart << PhpServer::Fields { { QStringLiteral("paymentAmount"), QStringLiteral("34.00") },
            { QStringLiteral("paymentType"), QStringLiteral("Sale") },
            { QStringLiteral("currencyCodeType"), QStringLiteral("USD") } };
        QNetworkReply* start = postForm(shopper.browser, base(), cart, QStringLiteral("/ReviewOrder.php"));
        const QString service = locationOf(start);
        if (!service.startsWith(payPal()->approvalPage()))
            return ::testing::AssertionFailure() << "the cart's post led to \"" << service.toStdString() << "\"";
        const QString back = locationOf(getPage(shopper.browser, service));
        if (!back.startsWith(base()))
            return ::testing::AssertionFailure() << "the service led to \"" << back.toStdString() << "\"";
        QNetworkReply* review = getPage(shopper.browser, back);
        waitUntil([review] { return review->isFinished(); }, 60000);
        const QString page = QString::fromUtf8(review->readAll());
        review->deleteLater();
        if (!page.contains(QStringLiteral("name=\"kx_attempt\" value=\"") + shopper.key + QLatin1Char('"')))
            return ::testing::AssertionFailure() << "no review page of the cart's key: " << page.toStdString();
        return ::testing::AssertionSuccess();
    }
    QNetworkReply* pay(ExpressShopper& shopper)
    {
        return postForm(shopper.browser, base(), { { QStringLiteral("kx_attempt"), shopper.key } },
            QStringLiteral("/DoExpressCheckoutPayment.php"));
    }
    static QNetworkReply* getPage(QNetworkAccessManager& browser, const QString& url)
    {
        QNetworkRequest req { QUrl(url) };
        req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        return browser.get(req);
    }
    static QString locationOf(QNetworkReply* reply)
    {
        waitUntil([reply] { return reply->isFinished(); }, 60000);
        const QString location = QString::fromUtf8(reply->rawHeader("Location"));
        reply->deleteLater();
        return location;
    }

    // The path of name in the folder where the order scripts keep their records, on the store's host.
    QString dataPath(const QString& name) const
    {
        return m_apache ? m_apache->docRoot() + QStringLiteral("/orderdata/") + name : data(name);
    }
    QString lockFile(const QString& key) const
    {
        return dataPath(QStringLiteral("attempts/") + digest(key) + QStringLiteral(".lock"));
    }
    QString recordFile(const QString& key) const
    {
        return dataPath(QStringLiteral("attempts/") + digest(key) + QStringLiteral(".php"));
    }
    QStringList records() const
    {
        return QDir(dataPath(QStringLiteral("attempts"))).entryList({ QStringLiteral("*.php") }, QDir::Files);
    }
    // The marks of charges the merchant has not been told of, or whose record could not take their outcome yet.
    QStringList chargeMarks() const
    {
        static const QRegularExpression mark(QStringLiteral("^[0-9a-f]{64}"));
        return QDir(dataPath(QStringLiteral("attempts/charging"))).entryList(QDir::Files).filter(mark);
    }
    QString spool() const
    {
        QFile f(dataPath(QStringLiteral("orderspool.php")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // The merchant's mails whose subject begins with mark ("PAYMENT UNKNOWN", "New order"; "" for all).
    QList<ParsedMail> merchantMails(const QString& mark = {}) const
    {
        QList<ParsedMail> found;
        for (const ParsedMail& m : mails()) {
            if (m.to.contains(kMerchant) && m.subject.startsWith(mark))
                found << m;
        }
        return found;
    }

    // Posts the attempt's order, waits until the service holds its charge and ends the worker that charges it, as the
    // OOM killer, a process limit or a restart ends one; then lets the service go.
    void endTheWorkerDuringItsCharge(const QString& key)
    {
        answer(QStringLiteral("hold"));
        QNetworkReply* reply = postLater(attempt(key));
        ASSERT_TRUE(waitUntil([this] { return holding(); })) << "the charge never reached the service";
        ASSERT_NO_FATAL_FAILURE(endTheHolder(lockFile(key), reply));
        release();
        answer(QStringLiteral("approve"));
    }

    // Sends the attempt's post (pay() leaves it under way) while the mail program holds a mail as the file hold asks
    // (mailHold(), mailHoldMerchant(), mailHoldAfterMerchant()), and ends the worker that handles the attempt, and the
    // mail program with it.
    void endTheWorkerAtItsMail(const QString& key, const QString& hold, const std::function<QNetworkReply*()>& pay)
    {
        ASSERT_TRUE(writeFile(hold, "hold"));
        QNetworkReply* reply = pay();
        ASSERT_TRUE(waitUntil([this] { return QFileInfo(mailHeld()).size() > 0; })) << "no mail was sent";
        ASSERT_NO_FATAL_FAILURE(endTheHolder(lockFile(key), reply));
        QFile held(mailHeld());
        ASSERT_TRUE(held.open(QIODevice::ReadOnly));
        ASSERT_EQ(::kill(held.readAll().trimmed().toInt(), SIGKILL), 0);
        QFile::remove(hold);
        QFile::remove(mailHeld());
    }

    // Sends the attempt's post (pay() leaves it under way) while another request holds the order spool, and ends the
    // worker once it waits for the spool: its order mailed, and a step that failed (its database, say) to be kept,
    // before the attempt's record is finished.
    void endTheWorkerAtTheSpool(const QString& key, const std::function<QNetworkReply*()>& pay)
    {
        const QString spoolFile = dataPath(QStringLiteral("orderspool.php"));
        ASSERT_TRUE(writeFile(spoolFile, "<?php exit; __halt_compiler();\n"));
        if (m_apache) {
            ASSERT_TRUE(m_apache->makeWritable(QStringLiteral("orderdata")));
        }
        const int spoolHeld = ::open(QFile::encodeName(spoolFile).constData(), O_RDWR);
        ASSERT_GE(spoolHeld, 0);
        ASSERT_EQ(::flock(spoolHeld, LOCK_EX), 0);
        QNetworkReply* reply = pay();
        const bool waiting = waitUntil([&] {
            const QList<pid_t> worker = processesHolding(lockFile(key));
            return worker.size() == 1 && waitsForTheLock(worker[0], spoolFile);
        });
        if (waiting)
            endTheHolder(lockFile(key), reply);
        ::close(spoolHeld);
        ASSERT_TRUE(waiting) << "the order never came to its spool";
    }

    Road m_road = Road::AuthorizeNet;
    QStringList m_env;
    std::unique_ptr<ApacheServer> m_apache;
    ApacheServer::Options m_apacheOptions;
    std::unique_ptr<QNetworkAccessManager> m_manager;
    static inline std::unique_ptr<GatewayStandIn> s_gateway;
    static inline std::unique_ptr<PayPalStandIn> s_payPal;
    static inline QString s_gatewayProblem;
    static inline QString s_payPalProblem;
};
