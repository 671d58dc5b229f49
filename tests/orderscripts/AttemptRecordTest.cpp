// What the machine's own faults leave of a charge, on every card road: a data folder that runs out of room while a
// charge is under way, a worker ended during its charge, a record that cannot be read, a post at the input limits and
// a flood of strangers' posts. Nothing is charged twice, and the merchant hears of every charge, once.
#include "OrderFixture.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

#include <functional>
#include <memory>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include "orderscripts/PayPalPro.h"
#include "support/ApacheServer.h"
#include "support/TestRun.h"

namespace {

const QString kThanks = QStringLiteral("Thank you for your order!");
const QString kDeclineText = QStringLiteral("Your transaction was declined.");
const QString kNotConfirmed = QStringLiteral("Your payment could not be confirmed");
const QString kMerchant = QStringLiteral("merchant@example.com");

// The roads by which a store takes a card.
enum class Road { AuthorizeNet, TwoCheckout, Echo, PayflowPro, PayPalPro };
const Road kRoads[] = { Road::AuthorizeNet, Road::TwoCheckout, Road::Echo, Road::PayflowPro, Road::PayPalPro };

// The processor the settings choose for road; PayPal Pro's direct payment is chosen beside PHP mail.
Processor processorOf(Road road)
{
    return road == Road::AuthorizeNet ? Processor::AuthorizeNet
        : road == Road::TwoCheckout   ? Processor::TwoCheckout
        : road == Road::Echo          ? Processor::Echo
        : road == Road::PayflowPro    ? Processor::PayflowPro
                                      : Processor::PhpMail;
}

const char* roadName(Road road)
{
    return road == Road::PayPalPro ? "PayPal Pro" : processorName(processorOf(road));
}

// Writes a file whole; whether it took.
bool putFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QString digest(const QString& key)
{
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// The value of name in a form body ("a=1&b=2"), decoded.
QString formValue(const QString& body, const QString& name)
{
    return QUrlQuery(QString(body).replace(QLatin1Char('+'), QLatin1Char(' ')))
        .queryItemValue(name, QUrl::FullyDecoded);
}

// The processes that have the file at path open (found through /proc, as the system's own tools find them).
QList<pid_t> processesHolding(const QString& path)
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

// The processes of the PHP server listening on port (its first process and its workers).
QList<pid_t> serverProcesses(int port)
{
    const QByteArray listen = "127.0.0.1:" + QByteArray::number(port);
    QList<pid_t> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const int pid = entry.toInt(&number);
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (number && cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().split('\0').contains(listen))
            found << pid;
    }
    return found;
}

// Lets Qt's events run (the replies under way) until done() holds or ms have passed; whether it holds.
bool waitUntil(const std::function<bool()>& done, int ms = 30000)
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

// Posts the fields as the store's checkout page at base does, and leaves the reply under way.
QNetworkReply* postForm(QNetworkAccessManager& manager, const QString& base, const PhpServer::Fields& fields)
{
    QNetworkRequest req(QUrl(base + QStringLiteral("/process.php")));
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
void endTheHolder(const QString& path, QNetworkReply* reply)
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

// Where no file system can be mounted: every process of the PHP server on port may write no file beyond `bytes`
// bytes (a write past it fails, as on a full disk); 0 lifts the limit. The mail the server sends is kept by a program
// that lifts the limit for itself (see AttemptRecord::openStore).
bool limitFileSizes(int port, rlim_t bytes)
{
    const QList<pid_t> pids = serverProcesses(port);
    for (const pid_t pid : pids) {
        rlimit limit {};
        if (::prlimit(pid, RLIMIT_FSIZE, nullptr, &limit) != 0)
            return false;
        limit.rlim_cur = bytes == 0 ? limit.rlim_max : bytes;
        if (::prlimit(pid, RLIMIT_FSIZE, &limit, nullptr) != 0)
            return false;
    }
    return !pids.isEmpty();
}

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
    void setMode(const QString& mode) const
    {
        putFile(m_dir.filePath(QStringLiteral("modes.json")), "{\"doDirectPayment\": \"" + mode.toUtf8() + "\"}");
    }
    // The card payments asked for so far: the fields of each call.
    QList<QJsonObject> payments() const { return directPayments(m_dir.filePath(QStringLiteral("requests.log"))); }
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

} // namespace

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
        if (s_payPal) {
            EXPECT_EQ(s_payPal->complaints(), QStringList());
        }
    }

    // Writes the order scripts of a store that takes cards by road and serves them, with PHP's log in the test's
    // folder, PHP's own further settings ini and the lines of php settings, the first lines of every request. Nothing
    // of an earlier store's counters, spool, records or mail is left, and the services have seen nothing.
    void openStore(Road road, const QStringList& env = {}, const QByteArray& settings = {})
    {
        choose(processorOf(road));
        useStandIn(*gateway());
        const bool viaPayPal = road == Road::PayPalPro;
        prefs.BevelPHPEmail = false;
        shoppingcart.bevelPaypalPro = viaPayPal;
        shoppingcart.PaypalPro_endpoint = payPal()->endpoint();
        if (viaPayPal)
            ShoppingcartProcessing::CreatePayPalProPHP(testRun());
        ShoppingcartProcessing::CreatePHPemail(testRun());
        m_road = road;
        m_manager.reset();
        m_server.stop();
        for (const char* name : { "transaction.php", "ordernum.php", "orderspool.php", "attemptsweep.php" })
            QFile::remove(data(QLatin1String(name)));
        QDir(data(QStringLiteral("attempts"))).removeRecursively();
        QDir().mkpath(data(QStringLiteral("attempts")));
        forgetMails();
        gateway()->forget();
        payPal()->forget();
        QDir().mkpath(temp());
        writeFile(m_dir.filePath(QStringLiteral(".limits.php")), "<?php\n" + settings);
        // The mail is kept by the server's capture script as ever, by way of a script that lifts any limit on the
        // size of the files it writes.
        QDir().mkpath(m_dir.filePath(QStringLiteral(".mail")));
        const QString unlimited = m_dir.filePath(QStringLiteral(".mail/unlimited.sh"));
        const QByteArray mail = QFile::encodeName(m_dir.filePath(QStringLiteral(".mail")));
        QFile::remove(mailHold());
        ASSERT_TRUE(writeFile(unlimited,
            "#!/bin/sh\nulimit -S -f unlimited\nif [ -e '" + mail + "/hold' ]; then echo $$ > '" + mail
                + "/held'; exec sleep 60; fi\nexec '" + mail + "/capture.sh'\n"));
        ASSERT_TRUE(QFile::setPermissions(unlimited, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // A write past a limit on file sizes (limitFileSizes) then fails as on a full disk, instead of ending the
        // server: it inherits the signal ignored.
        std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_TRUE(serve(gateway()->trustFile(), env,
            { QStringLiteral("error_log=") + logFile(), QStringLiteral("sys_temp_dir=") + temp(),
                QStringLiteral("sendmail_path=") + unlimited }));
        m_manager = std::make_unique<QNetworkAccessManager>();
    }
    // While this file is there, a mail the server sends waits, its sending program's process id in mailHeld().
    QString mailHold() const { return m_dir.filePath(QStringLiteral(".mail/hold")); }
    QString mailHeld() const { return m_dir.filePath(QStringLiteral(".mail/held")); }
    QString temp() const { return m_dir.filePath(QStringLiteral(".tmp")); }
    QString logFile() const { return m_dir.filePath(QStringLiteral(".php-errors.log")); }
    QString errorLog() const { return QString::fromUtf8(readBytes(QStringLiteral(".php-errors.log"))); }
    QStringList phpComplaints() const
    {
        QStringList found;
        for (const QString& line : errorLog().split(QLatin1Char('\n'))) {
            if (line.contains(QRegularExpression(QStringLiteral("PHP (Warning|Notice|Deprecated|Fatal|Parse)"))))
                found << line;
        }
        return found;
    }

    // The answer the card service of the store gives from now on: "approve", "decline", "garbage" (an answer that
    // cannot be read) or "hold" (an approval once released).
    void answer(const QString& mode) const
    {
        gateway()->setMode(mode);
        payPal()->setMode(mode == QLatin1String("approve") ? QStringLiteral("Success")
                : mode == QLatin1String("decline")         ? QStringLiteral("Failure")
                                                           : mode);
    }
    bool holding() const { return m_road == Road::PayPalPro ? payPal()->holding() : gateway()->holding(); }
    void release() const
    {
        gateway()->release();
        payPal()->release();
    }
    // The charges asked of the service so far.
    int charges() const
    {
        return int(m_road == Road::PayPalPro ? payPal()->payments().size() : gateway()->requests().size());
    }
    // The reference that the first charge's request named for the service to file the payment under, as the
    // merchant's mails name it.
    QString sentReference() const
    {
        if (m_road == Road::PayPalPro) {
            const QList<QJsonObject> calls = payPal()->payments();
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
    QNetworkReply* postLater(const PhpServer::Fields& fields) { return postForm(*m_manager, m_server.base(), fields); }
    static QString pageOf(QNetworkReply* reply)
    {
        waitUntil([reply] { return reply->isFinished(); }, 60000);
        const QString page = pageText(reply->readAll());
        reply->deleteLater();
        return page;
    }
    static PhpServer::Fields attempt(const QString& key, PhpServer::Fields fields = order())
    {
        return with(std::move(fields), QStringLiteral("kx_attempt"), key);
    }

    QString lockFile(const QString& key) const
    {
        return data(QStringLiteral("attempts/") + digest(key) + QStringLiteral(".lock"));
    }
    QString recordFile(const QString& key) const
    {
        return data(QStringLiteral("attempts/") + digest(key) + QStringLiteral(".php"));
    }
    QStringList records() const
    {
        return QDir(data(QStringLiteral("attempts"))).entryList({ QStringLiteral("*.php") }, QDir::Files);
    }
    QString spool() const { return QString::fromUtf8(readBytes(QStringLiteral("orderdata/orderspool.php"))); }

    // The merchant's mails whose subject begins with mark ("PAYMENT UNKNOWN", "New order").
    QList<ParsedMail> merchantMails(const QString& mark) const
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

    Road m_road = Road::AuthorizeNet;
    std::unique_ptr<QNetworkAccessManager> m_manager;
    static inline std::unique_ptr<GatewayStandIn> s_gateway;
    static inline std::unique_ptr<PayPalStandIn> s_payPal;
    static inline QString s_gatewayProblem;
    static inline QString s_payPalProblem;
};

// For every card road, the data folder on a small file system that fills up while the charge is under way: the
// approval cannot be recorded, nor can the order be numbered or kept. The shopper sees the approval's receipt and the
// merchant gets the order; a repeat of the attempt (a reload, Back and Submit) charges nothing more, shows that the
// payment could not be confirmed, and tells the merchant PAYMENT UNKNOWN, once, with what the charge's request named.
// With room again, the next order is taken and nothing is told twice. (Where no file system can be mounted, every
// write past a few bytes fails instead.)
TEST_F(AttemptRecord, AFullDiskDuringTheChargeChargesOnceAndTellsTheMerchant)
{
    for (const Road road : kRoads) {
        SCOPED_TRACE(roadName(road));
        openStore(road);
        SmallFileSystem disk;
        const bool mounted = disk.mount(data(QString()), 256);
        const QString key = newKey();
        answer(QStringLiteral("hold"));
        QNetworkReply* reply = postLater(attempt(key));
        ASSERT_TRUE(waitUntil([this] { return holding(); })) << "the charge never reached the service";
        if (mounted)
            ASSERT_TRUE(disk.fill());
        else
            ASSERT_TRUE(limitFileSizes(m_server.port(), 64));
        release();
        const QString first = pageOf(reply);
        EXPECT_TRUE(first.contains(kThanks)) << first.toStdString();
        EXPECT_EQ(merchantMails(QStringLiteral("New order")).size(), 1);
        EXPECT_TRUE(merchantMails(QStringLiteral("PAYMENT UNKNOWN")).isEmpty());
        ASSERT_EQ(charges(), 1);
        const QString reference = sentReference();
        ASSERT_FALSE(reference.isEmpty());

        for (int repeat = 0; repeat < 2; ++repeat) {
            SCOPED_TRACE(repeat == 0 ? "the first repeat" : "the second repeat");
            const QString page = pageText(post(attempt(key)).body);
            EXPECT_TRUE(page.contains(kNotConfirmed)) << page.toStdString();
            EXPECT_TRUE(page.contains(QStringLiteral("Please do not pay again.")));
            EXPECT_FALSE(page.contains(kThanks));
            EXPECT_EQ(charges(), 1);
            const QList<ParsedMail> unknown = merchantMails(QStringLiteral("PAYMENT UNKNOWN"));
            ASSERT_EQ(unknown.size(), 1);
            EXPECT_TRUE(unknown[0].text().contains(QStringLiteral("\nTransaction Number = 11\n")))
                << unknown[0].text().toStdString();
            EXPECT_TRUE(unknown[0].text().contains(QStringLiteral("\nPayment Reference = ") + reference + '\n'))
                << reference.toStdString() << "\n"
                << unknown[0].text().toStdString();
            EXPECT_TRUE(unknown[0].text().contains(QStringLiteral("\nTotal = 34.00\n")));
            EXPECT_FALSE(showsCardNumber(unknown[0].text()));
        }

        // Room again: the next order goes through at once, and the unknown payment is not told again.
        if (mounted)
            disk.unfill();
        else
            ASSERT_TRUE(limitFileSizes(m_server.port(), 0));
        const QString next = pageText(post(attempt(newKey())).body);
        EXPECT_TRUE(next.contains(kThanks)) << next.toStdString();
        EXPECT_EQ(charges(), 2);
        EXPECT_EQ(merchantMails(QStringLiteral("PAYMENT UNKNOWN")).size(), 1);
        EXPECT_EQ(merchantMails(QStringLiteral("New order")).size(), 2);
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
        ASSERT_TRUE(writeFile(mailHold(), "hold"));
        const QString key = newKey();
        QNetworkReply* reply = postLater(attempt(key));
        ASSERT_TRUE(waitUntil([this] { return QFileInfo(mailHeld()).size() > 0; })) << "no mail was sent";
        ASSERT_NO_FATAL_FAILURE(endTheHolder(lockFile(key), reply));
        // The mail program it ran goes with it, having sent nothing.
        ASSERT_EQ(::kill(readBytes(QStringLiteral(".mail/held")).trimmed().toInt(), SIGKILL), 0);
        QFile::remove(mailHold());
        QFile::remove(mailHeld());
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
            "was ended before it recorded" },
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
