#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkReply>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUrlQuery>

#include <utility>

#include "support/RequirePeer.h"
#include "support/RunProgram.h"

#include <signal.h>
#include <unistd.h>

/**
 * PHP's built-in web server on a free port of 127.0.0.1, serving one folder, for tests that run generated PHP or
 * need a local stand-in of a remote service (a router script answers every request). Mail that the scripts send
 * is kept, one file per message, in mailDir(); the server's complaints (errors, warnings, notices, deprecations)
 * are collected from its console, where PHP logs them (the built-in server shows displayed errors in the page, not
 * on its console), and shown in the page as well. The server stops with the object.
 */
class PhpServer {
public:
    struct Options {
        QString router; // a PHP file that answers every request ("" serves the folder's files)
        QStringList ini; // further "-d" settings, "name=value"
        QStringList env; // further environment variables of the server and its scripts, "NAME=value"
    };

    // What a request brought back.
    struct Reply {
        int status = 0;
        QByteArray body;
        QString location; // a redirect's target (redirects are not followed)
        QList<QNetworkCookie> cookies; // the cookies the reply set (an expired one erases)
    };
    using Fields = QList<std::pair<QString, QString>>;

    ~PhpServer() { stop(); }

    // The php program, or "" where PHP is not installed (a missing peer: support/RequirePeer.h).
    static QString php() { return QStandardPaths::findExecutable(QStringLiteral("php")); }

    // What php -l says of a file: "" when it passed without a word.
    static QString lint(const QString& file)
    {
        expectPeerLabel("php");
        int code = -1;
        QByteArray errors;
        const QByteArray said = runProgram(php(),
            { QStringLiteral("-d"), QStringLiteral("error_reporting=E_ALL"), QStringLiteral("-l"), file }, {}, &code,
            &errors);
        const QString all = QString::fromUtf8(said + errors);
        if (code != 0 || !all.startsWith(QStringLiteral("No syntax errors detected"))
            || all.count(QLatin1Char('\n')) > 1)
            return all;
        return QString();
    }

    bool start(const QString& docRoot, const Options& options = {})
    {
        expectPeerLabel("php -S");
        stop();
        if (php().isEmpty())
            return false;
        m_mailDir = docRoot + QStringLiteral("/.mail");
        QDir().mkpath(m_mailDir);
        const QString capture = m_mailDir + QStringLiteral("/capture.sh");
        QFile script(capture);
        if (!script.open(QIODevice::WriteOnly))
            return false;
        // Named by the time of sending to the nanosecond, so that the order of two mails of one request is kept
        // (file times are too coarse to tell them apart).
        script.write(QStringLiteral("#!/bin/sh\ncat > \"$(mktemp \"%1/mail.$(date +%s%N).XXXXXX\")\"\n")
                         .arg(m_mailDir)
                         .toUtf8());
        script.close();
        QFile::setPermissions(capture, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QStringList args { QStringLiteral("-n"), QStringLiteral("-d"), QStringLiteral("sendmail_path=") + capture,
            QStringLiteral("-d"), QStringLiteral("display_errors=1"), QStringLiteral("-d"),
            QStringLiteral("log_errors=1"), QStringLiteral("-d"), QStringLiteral("error_reporting=E_ALL") };
        for (const QString& setting : options.ini)
            args << QStringLiteral("-d") << setting;
        // Extensions that Debian's php-cli loads from its conf.d folder are loaded here by name, since -n reads no
        // configuration file; mysqli needs mysqlnd loaded before it.
        for (const char* ext : { "curl", "mysqlnd", "mysqli", "mbstring" }) {
            if (extensionAvailable(QString::fromLatin1(ext)))
                args << QStringLiteral("-d") << QStringLiteral("extension=%1").arg(QString::fromLatin1(ext));
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& setting : options.env)
            environment.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        m_server.setProcessEnvironment(environment);
        // With workers (PHP_CLI_SERVER_WORKERS) the server is a group of processes, and killing the first alone
        // leaves the workers serving: the server runs in a process group of its own and stops as a group.
        m_server.setChildProcessModifier([] { ::setpgid(0, 0); });
        // A free port can be taken by another test's server before PHP binds it; PHP then ends at once, and a
        // connection to the port would reach the other server. So the server counts as ready only when it says
        // that it listens, and another port is tried when it ends first.
        for (int attempt = 0; attempt < 5; ++attempt) {
            m_port = freePort();
            if (m_port == 0)
                return false;
            QStringList portArgs = args;
            portArgs << QStringLiteral("-S") << QStringLiteral("127.0.0.1:%1").arg(m_port) << QStringLiteral("-t")
                     << docRoot;
            if (!options.router.isEmpty())
                portArgs << options.router;
            m_console.clear();
            m_seen.clear();
            m_accepted = m_closed = 0;
            m_server.start(php(), portArgs);
            if (!m_server.waitForStarted(kStartUp))
                return false;
            m_group = static_cast<pid_t>(m_server.processId());
            if (waitUntilListening())
                return true;
            stop();
        }
        return false;
    }

    // A port of 127.0.0.1 that nothing listens on at the moment; 0 when none could be found.
    static int freePort()
    {
        QTcpServer probe;
        return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
    }

    // Waits up to two minutes until something listens on port of 127.0.0.1.
    static bool waitForPort(int port)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < kStartUp) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, port);
            if (socket.waitForConnected(200))
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    // Ends the server's whole process group, also when its first process has ended before its workers (a test
    // that kills a worker, or the server ending on its own): the group lives on as long as one of them does.
    void stop()
    {
        if (m_group > 0)
            ::kill(-m_group, SIGKILL);
        m_group = 0;
        if (m_server.state() != QProcess::NotRunning) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }

    int port() const { return m_port; }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    QString mailDir() const { return m_mailDir; }

    // Every mail sent so far, oldest first.
    QStringList mails() const
    {
        QStringList texts;
        QDir dir(m_mailDir);
        const QFileInfoList files = dir.entryInfoList({ QStringLiteral("mail.*") }, QDir::Files, QDir::Name);
        for (const QFileInfo& info : files) {
            QFile file(info.filePath());
            if (file.open(QIODevice::ReadOnly))
                texts << QString::fromUtf8(file.readAll());
        }
        return texts;
    }

    // Headers sent with every request, such as the Origin a browser names (none by default).
    QList<std::pair<QByteArray, QByteArray>> headers;

    // Posts the fields as a form (a GET of the address when get is set) and waits for the reply.
    Reply request(const QString& path, const Fields& fields, bool get = false) const
    {
        QNetworkAccessManager manager;
        return request(manager, path, fields, get);
    }
    // The same through a manager of the caller's, whose cookies (a session) last from one request to the next.
    Reply request(QNetworkAccessManager& manager, const QString& path, const Fields& fields, bool get = false) const
    {
        QNetworkRequest req(QUrl(base() + path));
        req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        for (const auto& [name, value] : headers)
            req.setRawHeader(name, value);
        QUrlQuery form;
        for (const auto& [name, value] : fields)
            form.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(name)),
                QString::fromLatin1(QUrl::toPercentEncoding(value)));
        QNetworkReply* reply;
        if (get) {
            reply = manager.get(req);
        } else {
            req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
            reply = manager.post(req, form.toString(QUrl::FullyEncoded).toUtf8());
        }
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        Reply r;
        r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        r.body = reply->readAll();
        r.location = QString::fromUtf8(reply->rawHeader("Location"));
        const QVariant cookies = reply->header(QNetworkRequest::SetCookieHeader);
        if (cookies.isValid())
            r.cookies = cookies.value<QList<QNetworkCookie>>();
        reply->deleteLater();
        return r;
    }

    // The console lines in which PHP reported an error, a warning, a notice or a deprecation since the last call. A
    // script reports them before the server closes its connection, so they are all in once the server is done with
    // every connection it took (waited for up to ten seconds: a connection can be left open, as by a killed worker).
    QStringList complaints()
    {
        readConsole();
        waitUntilAnswered(m_accepted, 10000);
        QStringList found;
        for (const QString& line : m_console.split(QLatin1Char('\n'))) {
            if (line.contains(QStringLiteral("PHP ")) && !line.contains(QStringLiteral("Development Server")))
                found << line;
        }
        m_console.clear();
        return found;
    }

    // Waits until the server has taken at least `connections` connections and is done with every one it took: it
    // closes a connection once the script that answered it has ended and its reply was sent (or found no one to take
    // it). False when the time ran out first.
    bool waitUntilAnswered(int connections, int milliseconds = 30000)
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            readConsole();
            if (m_accepted >= connections && m_closed >= m_accepted)
                return true;
            if (timer.elapsed() >= milliseconds || m_server.state() == QProcess::NotRunning)
                return false;
            m_server.waitForReadyRead(50);
        }
    }

private:
    // Takes in what the server said since the last look: kept for complaints(), and its connection lines counted.
    void readConsole()
    {
        const QString said = QString::fromUtf8(m_server.readAll());
        m_console += said;
        m_seen += said;
        const qsizetype end = m_seen.lastIndexOf(QLatin1Char('\n'));
        if (end < 0)
            return;
        for (const QString& line : m_seen.left(end).split(QLatin1Char('\n'))) {
            if (line.trimmed().endsWith(QStringLiteral(" Accepted")))
                ++m_accepted;
            else if (line.trimmed().endsWith(QStringLiteral(" Closing")))
                ++m_closed;
        }
        m_seen.remove(0, end + 1);
    }

    // How long a server or program gets to start: a loaded machine (a parallel test run beside a build) can take many
    // seconds, and one that works is ready long before this.
    static constexpr int kStartUp = 120000;

    // Waits up to two minutes until the server says that it listens; false when it ended or stayed silent. What it
    // said stays in the console for complaints().
    bool waitUntilListening()
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < kStartUp) {
            m_server.waitForReadyRead(100);
            readConsole();
            if (m_console.contains(QStringLiteral("Development Server (http://127.0.0.1:%1) started").arg(m_port)))
                return true;
            if (m_server.state() == QProcess::NotRunning)
                return false;
        }
        return false;
    }

    static bool extensionAvailable(const QString& name)
    {
        static QStringList loaded;
        if (loaded.isEmpty()) {
            QProcess p;
            p.start(php(), { QStringLiteral("-m") });
            p.waitForFinished(kStartUp);
            loaded = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
            if (loaded.isEmpty())
                loaded << QString();
        }
        return loaded.contains(name, Qt::CaseInsensitive);
    }

    QProcess m_server;
    pid_t m_group = 0; // the server's process group: the id of its first process
    int m_port = 0;
    QString m_mailDir;
    QString m_console;
    QString m_seen; // the end of a line not yet counted
    int m_accepted = 0;
    int m_closed = 0;
};
