#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

#include <pwd.h>
#include <unistd.h>

#include "support/PhpServer.h"
#include "support/RequirePeer.h"
#include "support/RunProgram.h"

// The peers the order scripts meet on a real server, each started by the tests in a folder of its own.

// What a stand-in logged at path, one JSON object a request; none while it has logged nothing.
inline QList<QJsonObject> loggedRequests(const QString& path)
{
    QList<QJsonObject> all;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return all;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (!line.isEmpty())
            all << QJsonDocument::fromJson(line).object();
    }
    return all;
}

// The card payments that the PayPal name-value stand-in (tests/data/nvp-standin.php) logged at path: the fields of
// each call.
inline QList<QJsonObject> directPayments(const QString& path)
{
    QList<QJsonObject> calls;
    for (const QJsonObject& call : loggedRequests(path)) {
        if (call.value(QStringLiteral("method")).toString() == QStringLiteral("doDirectPayment"))
            calls << call.value(QStringLiteral("fields")).toObject();
    }
    return calls;
}

inline QString peerFile(const char* name)
{
    return QStringLiteral(KESTRIX_SOURCE_DIR "/tests/orderscripts/peers/") + QLatin1String(name);
}

// A certificate for 127.0.0.1, made with openssl: the key and certificate in one file that also serves as the
// only authority the order scripts trust.
inline bool makeCertificate(const QString& folder, const QString& name)
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty())
        return false;
    const QString key = folder + QLatin1Char('/') + name + QStringLiteral(".key");
    const QString cert = folder + QLatin1Char('/') + name + QStringLiteral(".crt");
    int code = -1;
    runProgram(openssl,
        { QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
            QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
            QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
            QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert },
        {}, &code);
    QFile pem(folder + QLatin1Char('/') + name + QStringLiteral(".pem"));
    QFile k(key), c(cert);
    if (code != 0 || !pem.open(QIODevice::WriteOnly) || !k.open(QIODevice::ReadOnly) || !c.open(QIODevice::ReadOnly))
        return false;
    pem.write(k.readAll() + c.readAll());
    return true;
}

/**
 * The card gateways' stand-in: the PHP script peers/gateway.php under php -S, behind a TLS front (socat) whose
 * certificate the order scripts are told to trust (trustFile()). setMode() chooses the answer; requests() gives
 * what reached it. start() fails, problem() saying why, where a part of it is missing or does not start.
 */
class GatewayStandIn {
public:
    ~GatewayStandIn()
    {
        if (m_tls.state() != QProcess::NotRunning) {
            m_tls.terminate();
            m_tls.waitForFinished(5000);
        }
    }

    bool start()
    {
        const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
        if (!m_dir.isValid())
            return fail(QStringLiteral("no temporary folder"));
        if (socat.isEmpty())
            return fail(QStringLiteral("socat is not installed"));
        if (!makeCertificate(m_dir.path(), QStringLiteral("gateway")))
            return fail(QStringLiteral("openssl made no certificate (is it installed?)"));
        QDir(m_dir.path()).mkpath(QStringLiteral("site"));
        if (PhpServer::php().isEmpty())
            return fail(QStringLiteral("php is not installed"));
        if (!m_php.start(site(), { peerFile("gateway.php"), {}, {} }))
            return fail(QStringLiteral("php -S did not start"));
        m_port = PhpServer::freePort();
        m_tls.start(socat,
            { QStringLiteral("OPENSSL-LISTEN:%1,bind=127.0.0.1,reuseaddr,fork,verify=0,cert=%2")
                    .arg(m_port)
                    .arg(m_dir.filePath(QStringLiteral("gateway.pem"))),
                QStringLiteral("TCP:127.0.0.1:%1").arg(m_php.port()) });
        if (!m_tls.waitForStarted(120000) || !PhpServer::waitForPort(m_port))
            return fail(QStringLiteral("the TLS front (socat) did not start listening"));
        return true;
    }
    QString problem() const { return m_problem; }

    QString trustFile() const { return m_dir.filePath(QStringLiteral("gateway.crt")); }
    // An https address of the stand-in; host "127.0.0.1:port" alone when path is empty.
    QString url(const QString& path) const { return QStringLiteral("https://127.0.0.1:%1%2").arg(m_port).arg(path); }
    QString hostAndPort() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

    void setMode(const QString& mode) const
    {
        QFile f(site() + QStringLiteral("/mode"));
        if (f.open(QIODevice::WriteOnly))
            f.write(mode.toUtf8());
    }

    // Every request so far: path, body, content type, the Payflow request id, the query.
    QList<QJsonObject> requests() const { return loggedRequests(site() + QStringLiteral("/requests")); }
    void forget() const
    {
        for (const char* name : { "requests", "seen.json", "held", "release" })
            QFile::remove(site() + QLatin1Char('/') + QLatin1String(name));
    }
    // The "hold" mode: whether a request is held (it reached the stand-in, which keeps it waiting), and letting it and
    // every later one go.
    bool holding() const { return QFile::exists(site() + QStringLiteral("/held")); }
    void release() const
    {
        QFile f(site() + QStringLiteral("/release"));
        if (f.open(QIODevice::WriteOnly))
            f.write("go");
    }
    // How long the "slow" mode waits before it answers.
    void setDelay(int seconds) const
    {
        QFile f(site() + QStringLiteral("/delay"));
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray::number(seconds));
    }

private:
    QString site() const { return m_dir.filePath(QStringLiteral("site")); }
    bool fail(const QString& problem)
    {
        m_problem = problem;
        return false;
    }

    QTemporaryDir m_dir;
    PhpServer m_php;
    QProcess m_tls;
    int m_port = 0;
    QString m_problem;
};

/**
 * A private MariaDB server: its own data folder and socket in a temporary folder, no network, stopped with the
 * object. query() runs SQL through the command-line client. start() fails, problem() saying why, where the server
 * is missing or does not answer; a loaded machine can take a long while to set up and start it, so it gets two
 * minutes for each.
 */
class MariaDbServer {
public:
    ~MariaDbServer() { stop(); }

    bool start()
    {
        const QString install = QStandardPaths::findExecutable(QStringLiteral("mariadb-install-db"));
        QString daemon = QStandardPaths::findExecutable(QStringLiteral("mariadbd"), { QStringLiteral("/usr/sbin") });
        m_client = QStandardPaths::findExecutable(QStringLiteral("mariadb"));
        if (!m_dir.isValid())
            return fail(QStringLiteral("no temporary folder"));
        if (install.isEmpty() || daemon.isEmpty() || m_client.isEmpty())
            return fail(QStringLiteral("mariadb-install-db, mariadbd or mariadb is not installed (mariadb-server)"));
        const QString data = m_dir.filePath(QStringLiteral("data"));
        // A temporary folder of its own: servers set up at the same time would otherwise meet in /tmp.
        const QString temp = m_dir.filePath(QStringLiteral("tmp"));
        QDir().mkpath(temp);
        int code = -1;
        QByteArray errors;
        runProgram(install,
            { QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data, QStringLiteral("--tmpdir=") + temp,
                QStringLiteral("--auth-root-authentication-method=normal"), QStringLiteral("--skip-test-db") },
            {}, &code, &errors);
        if (code != 0)
            return fail(QStringLiteral("mariadb-install-db failed: ") + QString::fromLocal8Bit(errors));
        QStringList args { QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data,
            QStringLiteral("--tmpdir=") + temp, QStringLiteral("--socket=") + socket(),
            QStringLiteral("--skip-networking"), QStringLiteral("--pid-file=") + m_dir.filePath(QStringLiteral("pid")),
            QStringLiteral("--log-error=") + m_dir.filePath(QStringLiteral("error.log")) };
        // The server refuses to run as root unless told that root is meant.
        if (const passwd* user = getpwuid(geteuid()))
            args << QStringLiteral("--user=") + QString::fromLocal8Bit(user->pw_name);
        m_server.start(daemon, args);
        if (!m_server.waitForStarted(120000))
            return fail(QStringLiteral("mariadbd did not start: ") + m_server.errorString());
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 120000) {
            if (QFileInfo::exists(socket()) && query(QStringLiteral("SELECT 1")) == QStringLiteral("1"))
                return true;
            m_server.waitForFinished(100);
            if (m_server.state() == QProcess::NotRunning)
                break;
        }
        QFile log(m_dir.filePath(QStringLiteral("error.log")));
        const QString said
            = log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll().right(2000)) : QString();
        return fail(QStringLiteral("mariadbd ended or did not answer within two minutes; its log ends:\n") + said);
    }
    QString problem() const { return m_problem; }

    void stop()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(20000))
                m_server.kill();
        }
    }

    QString socket() const { return m_dir.filePath(QStringLiteral("mysqld.sock")); }

    // The rows of the result, tab between columns, newline between rows; "<failed>" and the complaint on failure.
    QString query(const QString& sql, const QString& database = {}) const
    {
        QStringList args { QStringLiteral("--no-defaults"), QStringLiteral("-S"), socket(), QStringLiteral("-uroot"),
            QStringLiteral("--batch"), QStringLiteral("--skip-column-names"), QStringLiteral("--raw"),
            QStringLiteral("--default-character-set=utf8mb4") };
        if (!database.isEmpty())
            args << database;
        int code = -1;
        QByteArray errors;
        const QByteArray out = runProgram(m_client, args, sql.toUtf8(), &code, &errors);
        if (code != 0)
            return QStringLiteral("<failed>") + QString::fromUtf8(errors);
        return QString::fromUtf8(out).trimmed();
    }

private:
    bool fail(const QString& problem)
    {
        m_problem = problem;
        return false;
    }

    QTemporaryDir m_dir;
    QProcess m_server;
    QString m_client;
    QString m_problem;
};

// One captured mail as Python's MIME parser reads it.
struct ParsedMail {
    QStringList to;
    QString from;
    QString subject;
    QString type;
    QString bcc;
    QString cc;
    int defects = 0;
    struct Part {
        QString type;
        QString filename;
        QString text;
    };
    QList<Part> parts;
    QString text() const { return parts.isEmpty() ? QString() : parts.first().text; }
};

inline QString python()
{
    return QStandardPaths::findExecutable(QStringLiteral("python3"));
}

// The mails kept in folder by PhpServer's capture script, oldest first.
inline QList<ParsedMail> parseMails(const QString& folder)
{
    QList<ParsedMail> mails;
    QDir dir(folder);
    QStringList files;
    for (const QFileInfo& info : dir.entryInfoList({ QStringLiteral("mail.*") }, QDir::Files, QDir::Name))
        files << info.filePath();
    if (files.isEmpty() || python().isEmpty())
        return mails;
    const QByteArray out = runProgram(python(), QStringList { peerFile("mailparts.py") } + files);
    for (const QJsonValue& v : QJsonDocument::fromJson(out).array()) {
        const QJsonObject o = v.toObject();
        ParsedMail m;
        for (const QJsonValue& t : o.value(QStringLiteral("to")).toArray())
            m.to << t.toString();
        m.from = o.value(QStringLiteral("from")).toString();
        m.subject = o.value(QStringLiteral("subject")).toString();
        m.type = o.value(QStringLiteral("type")).toString();
        m.bcc = o.value(QStringLiteral("bcc")).toString();
        m.cc = o.value(QStringLiteral("cc")).toString();
        m.defects = o.value(QStringLiteral("defects")).toInt();
        for (const QJsonValue& p : o.value(QStringLiteral("parts")).toArray()) {
            const QJsonObject po = p.toObject();
            m.parts << ParsedMail::Part { po.value(QStringLiteral("type")).toString(),
                po.value(QStringLiteral("filename")).toString(), po.value(QStringLiteral("text")).toString() };
        }
        mails << m;
    }
    return mails;
}

// Starts a peer on the first call of a test program and keeps it for the program's other tests (ctest runs each test
// in a program of its own, so only the tests that need a peer start it): the peer, or nullptr where it did not start,
// and then problem (where given) says why. `tried` is the caller's own flag, so that a peer that failed is not tried
// again.
template <typename Peer> Peer* startOnce(std::unique_ptr<Peer>& peer, bool& tried, QString* problem = nullptr)
{
    if (!tried) {
        tried = true;
        peer = std::make_unique<Peer>();
        if (!peer->start()) {
            if (problem)
                *problem = peer->problem();
            peer.reset();
        }
    }
    return peer.get();
}
