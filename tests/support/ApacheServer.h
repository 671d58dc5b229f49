#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkCookie>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <utility>

#include "support/PhpServer.h"

/**
 * Apache 2 with mod_php 8.2 as a merchant's rented host runs it, on a free port of 127.0.0.1, for tests that must
 * see what the order scripts do where `php -S` run by the files' owner hides it. The server reads only the
 * configuration written here (never the system's): the prefork module and PHP running as www-data; a document root
 * that belongs to root, as a site uploaded by another user, with folders 0755 and files 0644; a stock
 * `Options Indexes FollowSymLinks` with `AllowOverride None` (so an .htaccess file counts for nothing) and the stock
 * DirectoryIndex; an opcode cache that compiles a script once and never looks at its file again; PHP's errors in the
 * server's own error log, nothing on the page. Mail goes to a capture script, one file per message.
 *
 * Apache must be started by root (it binds the port, then runs PHP as www-data); start() fails and problem() says
 * why where it cannot run, which a test takes as a missing peer (support/RequirePeer.h). The server stops with the
 * object.
 */
class ApacheServer {
public:
    using Fields = PhpServer::Fields;
    using Reply = PhpServer::Reply;
    using Headers = QList<std::pair<QByteArray, QByteArray>>;

    struct Options {
        QStringList ini; // further PHP settings, "name=value", as php.ini lines
        QString trust; // a certificate file that PHP's curl and openssl trust as the only authority ("" none)
    };

    // One request: a form post to path, or a GET of it (fields then go into the query).
    struct Request {
        QString path;
        Fields fields;
        bool get = false;
        Headers headers; // beside the server's own headers member, e.g. {"Cookie", "name=value"}
    };

    ApacheServer();
    ~ApacheServer();
    ApacheServer(const ApacheServer&) = delete;
    ApacheServer& operator=(const ApacheServer&) = delete;

    // Copies the site folder into the server's document root (as root, 0755/0644) and starts the server on it.
    // False, with problem() saying why, when it cannot run.
    bool start(const QString& site, const Options& options = {});
    void stop();
    QString problem() const { return m_problem; }

    // Uploads the site folder again, as a merchant does after a change: every file that is new or differs replaces
    // the server's copy (owned by root, 0644); what the server's scripts wrote stays.
    bool upload(const QString& site);
    // Gives the folder of the document root (relative path, "" for the root itself) and all it holds to the web
    // server's user, as a merchant makes a folder writable for PHP.
    bool makeWritable(const QString& relative);

    int port() const { return m_port; }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    QString docRoot() const;
    QString mailDir() const;
    // The user PHP runs as.
    static QString phpUser() { return QStringLiteral("www-data"); }

    // Every mail sent so far, oldest first, as the capture script kept it.
    QStringList mails() const;
    // The server's error log as it stands: PHP's errors and everything the scripts logged.
    QString errorLog() const;
    // The lines of the error log in which PHP reported an error, a warning, a notice or a deprecation since the last
    // call (what a script logs on purpose is no complaint).
    QStringList complaints();

    // Headers sent with every request, such as the Origin a browser names (none by default).
    Headers headers;

    Reply request(const Request& request) const;
    Reply request(const QString& path, const Fields& fields = {}, bool get = false, const Headers& extra = {}) const
    {
        return this->request(Request { path, fields, get, extra });
    }
    // The requests sent at the same moment, each on a connection of its own; the replies in the same order.
    QList<Reply> requestTogether(const QList<Request>& requests) const;

private:
    bool writeConfiguration(const Options& options);
    bool waitUntilServing();

    QTemporaryDir m_dir;
    QProcess m_server;
    pid_t m_group = 0; // the session Apache leads: the id of its first process
    int m_port = 0;
    QString m_problem;
    qsizetype m_logRead = 0;
};
