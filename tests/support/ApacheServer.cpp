#include "support/ApacheServer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QUrlQuery>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kModules = QStringLiteral("/usr/lib/apache2/modules");

// Debian's stock modules of an Apache with mod_php, less those that log, compress or report status.
const char* const kApacheModules[][2]
    = { { "mpm_prefork_module", "mod_mpm_prefork.so" }, { "access_compat_module", "mod_access_compat.so" },
          { "alias_module", "mod_alias.so" }, { "auth_basic_module", "mod_auth_basic.so" },
          { "authn_core_module", "mod_authn_core.so" }, { "authn_file_module", "mod_authn_file.so" },
          { "authz_core_module", "mod_authz_core.so" }, { "authz_host_module", "mod_authz_host.so" },
          { "authz_user_module", "mod_authz_user.so" }, { "autoindex_module", "mod_autoindex.so" },
          { "dir_module", "mod_dir.so" }, { "env_module", "mod_env.so" }, { "filter_module", "mod_filter.so" },
          { "mime_module", "mod_mime.so" }, { "negotiation_module", "mod_negotiation.so" },
          { "setenvif_module", "mod_setenvif.so" }, { "php_module", "libphp8.2.so" } };

// The extensions Debian's PHP packages enable, in an order that loads each after those it needs; the first ones
// the order scripts cannot do without.
const char* const kNeededExtensions[] = { "curl", "mbstring", "mysqlnd", "mysqli", "posix" };
const char* const kOtherExtensions[] = { "calendar", "ctype", "exif", "fileinfo", "ftp", "gettext", "iconv", "pdo",
    "pdo_mysql", "phar", "shmop", "sockets", "sysvmsg", "sysvsem", "sysvshm", "tokenizer" };

bool writeText(const QString& path, const QByteArray& text, QFile::Permissions permissions)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        return false;
    f.close();
    return f.setPermissions(permissions);
}

constexpr QFile::Permissions kFolderMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
    | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
constexpr QFile::Permissions kFileMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;

// The folder where PHP keeps its shared extensions.
QString extensionDir()
{
    static QString dir;
    if (dir.isEmpty() && !PhpServer::php().isEmpty()) {
        QProcess p;
        p.start(PhpServer::php(),
            { QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("echo PHP_EXTENSION_DIR;") });
        p.waitForFinished(120000);
        dir = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    return dir;
}

bool giveTo(const QString& path, uid_t uid, gid_t gid)
{
    return ::lchown(QFile::encodeName(path).constData(), uid, gid) == 0;
}

// Gives path, and all below it when it is a folder, to the user.
bool giveAllTo(const QString& path, uid_t uid, gid_t gid)
{
    bool ok = giveTo(path, uid, gid);
    if (QFileInfo(path).isDir()) {
        QDirIterator it(
            path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            ok = giveTo(it.next(), uid, gid) && ok;
    }
    return ok;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Copies the site into root as the uploading user: new and changed files replace the copies, folders are made.
bool copySite(const QString& site, const QString& root)
{
    if (!QFileInfo(site).isDir())
        return false;
    bool ok = true;
    QDirIterator it(site, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = root + QLatin1Char('/') + QDir(site).relativeFilePath(from);
        if (it.fileInfo().isDir()) {
            ok = (QFileInfo(to).isDir() || QDir().mkpath(to)) && ok;
            ok = QFile::setPermissions(to, kFolderMode) && ok;
            continue;
        }
        const QByteArray bytes = fileBytes(from);
        if (QFileInfo::exists(to) && fileBytes(to) == bytes)
            continue;
        // A new file in place of the old, as an upload does; the server's compiled copy of a script is not told.
        QFile::remove(to);
        ok = writeText(to, bytes, kFileMode) && ok;
    }
    return ok;
}

} // namespace

ApacheServer::ApacheServer()
    : m_dir(QDir::tempPath() + QStringLiteral("/kestrix-apache-XXXXXX"))
{
    // The web server's user walks through this folder to the site, the mail capture and its own folders.
    if (m_dir.isValid())
        QFile::setPermissions(m_dir.path(), kFolderMode);
}

ApacheServer::~ApacheServer()
{
    stop();
}

QString ApacheServer::docRoot() const
{
    return m_dir.filePath(QStringLiteral("www"));
}

QString ApacheServer::mailDir() const
{
    return m_dir.filePath(QStringLiteral("mail"));
}

bool ApacheServer::start(const QString& site, const Options& options)
{
    expectPeerLabel("Apache with mod_php");
    stop();
    m_problem.clear();
    if (::geteuid() != 0) {
        m_problem = QStringLiteral("the real host needs root: Apache binds its port as root and runs PHP as %1, and "
                                   "the site must belong to another user than PHP's; run the tests as root")
                        .arg(phpUser());
        return false;
    }
    if (!::getpwnam(phpUser().toLatin1().constData())) {
        m_problem = QStringLiteral("there is no user %1 for PHP to run as").arg(phpUser());
        return false;
    }
    const QString apache = QStandardPaths::findExecutable(QStringLiteral("apache2"), { QStringLiteral("/usr/sbin") });
    if (apache.isEmpty() || !QFileInfo::exists(kModules + QStringLiteral("/libphp8.2.so"))) {
        m_problem = QStringLiteral("Apache 2 with mod_php 8.2 is not installed (apache2, libapache2-mod-php8.2: "
                                   "scripts/setup.sh installs them)");
        return false;
    }
    if (!m_dir.isValid()) {
        m_problem = QStringLiteral("no temporary folder");
        return false;
    }
    // PHP's user walks from the root of the file system through the temporary folders to the site.
    for (QDir up(m_dir.path()); up.cdUp();) {
        if (!QFileInfo(up.path()).permissions().testFlag(QFile::ExeOther)) {
            m_problem = QStringLiteral("%1 cannot pass through the temporary folder %2; give TMPDIR a folder that "
                                       "others may pass through")
                            .arg(phpUser(), up.path());
            return false;
        }
        if (up.isRoot())
            break;
    }
    QDir().mkpath(docRoot());
    QFile::setPermissions(docRoot(), kFolderMode);
    if (!copySite(site, docRoot())) {
        m_problem = QStringLiteral("the site %1 could not be copied").arg(site);
        return false;
    }
    if (!writeConfiguration(options))
        return false;

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // PHP reads the extensions of this server's own folder, not the system's.
    environment.insert(QStringLiteral("PHP_INI_SCAN_DIR"), m_dir.filePath(QStringLiteral("php/conf.d")));
    m_server.setProcessEnvironment(environment);
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    m_server.setWorkingDirectory(m_dir.path());
    // A session of its own: at its end Apache signals its whole process group, which would otherwise hold the tests.
    // It ends with the test program, even one that was killed.
    m_server.setChildProcessModifier([] {
        ::setsid();
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    });
    const QString configuration = m_dir.filePath(QStringLiteral("httpd.conf"));
    // A free port can be taken by another test's server before Apache binds it; Apache then ends at once, and another
    // port is tried.
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_port = PhpServer::freePort();
        QString text = QString::fromUtf8(fileBytes(m_dir.filePath(QStringLiteral("httpd.conf.in"))));
        text.replace(QStringLiteral("@PORT@"), QString::number(m_port));
        if (m_port == 0 || !writeText(configuration, text.toUtf8(), kFileMode)) {
            m_problem = QStringLiteral("no free port");
            return false;
        }
        QFile::remove(m_dir.filePath(QStringLiteral("logs/error.log")));
        m_logRead = 0;
        m_server.start(apache, { QStringLiteral("-f"), configuration, QStringLiteral("-DFOREGROUND") });
        if (!m_server.waitForStarted(120000)) {
            m_problem = QStringLiteral("apache2 did not start");
            return false;
        }
        m_group = static_cast<pid_t>(m_server.processId());
        if (waitUntilServing())
            break;
        stop();
        if (!m_problem.isEmpty() && !m_problem.contains(QStringLiteral("Address already in use")))
            return false;
    }
    if (m_server.state() == QProcess::NotRunning) {
        if (m_problem.isEmpty())
            m_problem = QStringLiteral("apache2 did not serve");
        return false;
    }

    // The server is the one this test means: PHP runs as the web server's user, with the cache that never looks
    // twice.
    const Reply probe = request(QStringLiteral("/kestrix-probe/probe.php"), {}, true);
    const QByteArray expected = phpUser().toUtf8() + "|1|0|0";
    if (probe.status != 200 || probe.body != expected) {
        m_problem = QStringLiteral("the server's PHP is not as set (%1, \"%2\" where \"%3\" was expected): %4")
                        .arg(probe.status)
                        .arg(QString::fromUtf8(probe.body), QString::fromUtf8(expected), errorLog());
        stop();
        return false;
    }
    return true;
}

bool ApacheServer::writeConfiguration(const Options& options)
{
    const passwd* user = ::getpwnam(phpUser().toLatin1().constData());
    const uid_t uid = user->pw_uid;
    const gid_t gid = user->pw_gid;
    const QString root = m_dir.path();
    for (const char* folder : { "php/conf.d", "logs", "run", "mail", "tmp", "sessions", "probe" }) {
        QDir(root).mkpath(QLatin1String(folder));
        QFile::setPermissions(root + QLatin1Char('/') + QLatin1String(folder), kFolderMode);
    }
    QFile::setPermissions(m_dir.filePath(QStringLiteral("php")), kFolderMode);
    // What PHP writes outside the site: mail, its temporary files, sessions.
    for (const char* folder : { "mail", "tmp", "sessions" }) {
        if (!giveTo(root + QLatin1Char('/') + QLatin1String(folder), uid, gid)) {
            m_problem = QStringLiteral("could not give the folder %1 to %2").arg(QLatin1String(folder), phpUser());
            return false;
        }
    }

    // Named by the time of sending to the nanosecond, so that the order of two mails of one request is kept.
    const QString capture = m_dir.filePath(QStringLiteral("capture.sh"));
    bool ok = writeText(capture,
        QStringLiteral("#!/bin/sh\ncat > \"$(mktemp \"%1/mail.$(date +%s%N).XXXXXX\")\"\n").arg(mailDir()).toUtf8(),
        kFolderMode);

    QString trust;
    if (!options.trust.isEmpty()) {
        trust = m_dir.filePath(QStringLiteral("trust.crt"));
        ok = writeText(trust, fileBytes(options.trust), kFileMode) && ok;
    }

    const QString extensions = extensionDir();
    QString loads = QStringLiteral("zend_extension=opcache\n");
    for (const char* name : kNeededExtensions) {
        if (!QFileInfo::exists(extensions + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".so"))) {
            m_problem = QStringLiteral("PHP's extension %1 is not installed").arg(QLatin1String(name));
            return false;
        }
        loads += QStringLiteral("extension=%1\n").arg(QLatin1String(name));
    }
    for (const char* name : kOtherExtensions) {
        if (QFileInfo::exists(extensions + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".so")))
            loads += QStringLiteral("extension=%1\n").arg(QLatin1String(name));
    }
    if (!QFileInfo::exists(extensions + QStringLiteral("/opcache.so"))) {
        m_problem = QStringLiteral("PHP's opcode cache is not installed (php8.2-opcache)");
        return false;
    }
    ok = writeText(m_dir.filePath(QStringLiteral("php/conf.d/extensions.ini")), loads.toUtf8(), kFileMode) && ok;

    QStringList ini {
        // As a host that shows visitors nothing of PHP's errors and logs them all.
        QStringLiteral("error_reporting=E_ALL"),
        QStringLiteral("display_errors=Off"),
        QStringLiteral("display_startup_errors=Off"),
        QStringLiteral("log_errors=On"),
        QStringLiteral("html_errors=Off"),
        QStringLiteral("memory_limit=128M"),
        QStringLiteral("variables_order=\"GPCS\""),
        QStringLiteral("request_order=\"GP\""),
        QStringLiteral("sendmail_path=") + capture,
        QStringLiteral("sys_temp_dir=") + m_dir.filePath(QStringLiteral("tmp")),
        QStringLiteral("upload_tmp_dir=") + m_dir.filePath(QStringLiteral("tmp")),
        QStringLiteral("session.save_path=") + m_dir.filePath(QStringLiteral("sessions")),
        // A script is compiled once and its file never looked at again, even one uploaded a moment ago.
        QStringLiteral("opcache.enable=1"),
        QStringLiteral("opcache.validate_timestamps=0"),
        QStringLiteral("opcache.file_update_protection=0"),
    };
    if (!trust.isEmpty())
        ini << QStringLiteral("curl.cainfo=") + trust << QStringLiteral("openssl.cafile=") + trust;
    ini << options.ini;
    ok = writeText(m_dir.filePath(QStringLiteral("php/php.ini")),
             (ini.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8(), kFileMode)
        && ok;

    // Outside the site: the page that shows start() which PHP answers.
    ok = writeText(m_dir.filePath(QStringLiteral("probe/probe.php")),
             "<?php echo posix_getpwuid(posix_geteuid())['name'], '|', (int) ini_get('opcache.enable'), '|', "
             "(int) ini_get('opcache.validate_timestamps'), '|', (int) ini_get('display_errors');\n",
             kFileMode)
        && ok;

    QString modules;
    for (const auto& [name, file] : kApacheModules)
        modules += QStringLiteral("LoadModule %1 %2/%3\n").arg(QLatin1String(name), kModules, QLatin1String(file));
    const QString text = QStringLiteral(R"(ServerRoot "%1"
ServerName 127.0.0.1
Listen 127.0.0.1:@PORT@
DefaultRuntimeDir "%1/run"
PidFile "%1/run/httpd.pid"
ErrorLog "%1/logs/error.log"
LogLevel warn
%2
User %3
Group %3
StartServers 4
MinSpareServers 4
MaxSpareServers 8
MaxRequestWorkers 16
Timeout 60
KeepAlive On
TypesConfig /etc/mime.types
AddDefaultCharset Off
PHPIniDir "%1/php"
AccessFileName .htaccess
<FilesMatch "^\.ht">
    Require all denied
</FilesMatch>
<Directory />
    Options FollowSymLinks
    AllowOverride None
    Require all denied
</Directory>
DocumentRoot "%4"
<Directory "%4">
    Options Indexes FollowSymLinks
    AllowOverride None
    Require all granted
</Directory>
Alias /kestrix-probe/ "%1/probe/"
<Directory "%1/probe">
    Require all granted
</Directory>
DirectoryIndex index.html index.cgi index.pl index.php index.xhtml index.htm
IndexOptions FancyIndexing VersionSort HTMLTable NameWidth=* DescriptionWidth=* Charset=UTF-8
IndexIgnore .??* *~ *# RCS CVS *,v *,t
<FilesMatch ".+\.ph(?:ar|p|tml)$">
    SetHandler application/x-httpd-php
</FilesMatch>
<FilesMatch ".+\.phps$">
    SetHandler application/x-httpd-php-source
    Require all denied
</FilesMatch>
<FilesMatch "^\.ph(?:ar|p|ps|tml)$">
    Require all denied
</FilesMatch>
)")
                             .arg(root, modules, phpUser(), docRoot());
    ok = writeText(m_dir.filePath(QStringLiteral("httpd.conf.in")), text.toUtf8(), kFileMode) && ok;
    if (!ok)
        m_problem = QStringLiteral("the server's configuration could not be written in %1").arg(root);
    return ok;
}

// A loaded machine can take long to start the server and load PHP into it; one that works is ready well before the
// two minutes end.
bool ApacheServer::waitUntilServing()
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 120000) {
        if (m_server.state() == QProcess::NotRunning) {
            m_problem = QString::fromUtf8(m_server.readAll()) + errorLog();
            return false;
        }
        if (errorLog().contains(QStringLiteral("resuming normal operations"))) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, m_port);
            if (socket.waitForConnected(200))
                return true;
        }
        m_server.waitForFinished(100);
    }
    m_problem = QStringLiteral("apache2 did not serve within two minutes: ") + errorLog();
    return false;
}

void ApacheServer::stop()
{
    if (m_server.state() != QProcess::NotRunning) {
        // The parent ends its children before it ends itself.
        m_server.terminate();
        if (!m_server.waitForFinished(15000)) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }
    // A child that outlived its parent (a parent killed, or one that ended first) still belongs to the session
    // Apache leads, and ends with it.
    if (m_group > 0)
        ::kill(-m_group, SIGKILL);
    m_group = 0;
}

bool ApacheServer::upload(const QString& site)
{
    return copySite(site, docRoot());
}

bool ApacheServer::makeWritable(const QString& relative)
{
    const passwd* user = ::getpwnam(phpUser().toLatin1().constData());
    const QString path = relative.isEmpty() ? docRoot() : docRoot() + QLatin1Char('/') + relative;
    return user && QFileInfo(path).isDir() && giveAllTo(path, user->pw_uid, user->pw_gid);
}

QStringList ApacheServer::mails() const
{
    QStringList texts;
    const QFileInfoList files = QDir(mailDir()).entryInfoList({ QStringLiteral("mail.*") }, QDir::Files, QDir::Name);
    for (const QFileInfo& info : files)
        texts << QString::fromUtf8(fileBytes(info.filePath()));
    return texts;
}

QString ApacheServer::errorLog() const
{
    return QString::fromUtf8(fileBytes(m_dir.filePath(QStringLiteral("logs/error.log"))));
}

QStringList ApacheServer::complaints()
{
    static const QRegularExpression complaint(
        QStringLiteral("PHP (Fatal error|Parse error|Warning|Notice|Deprecated|Recoverable fatal error|Strict)"));
    const QString log = errorLog();
    QStringList found;
    for (const QString& line : log.mid(m_logRead).split(QLatin1Char('\n'))) {
        if (complaint.match(line).hasMatch())
            found << line;
    }
    m_logRead = log.size();
    return found;
}

namespace {

QNetworkReply* send(QNetworkAccessManager& manager, const QString& base, const ApacheServer::Request& r,
    const ApacheServer::Headers& common)
{
    QUrlQuery form;
    for (const auto& [name, value] : r.fields)
        form.addQueryItem(
            QString::fromLatin1(QUrl::toPercentEncoding(name)), QString::fromLatin1(QUrl::toPercentEncoding(value)));
    QUrl url(base + r.path);
    if (r.get && !r.fields.isEmpty())
        url.setQuery(form.toString(QUrl::FullyEncoded), QUrl::StrictMode);
    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Each request on a connection of its own, as two tabs or two shoppers send them.
    req.setAttribute(QNetworkRequest::HttpPipeliningAllowedAttribute, false);
    for (const auto& [name, value] : common)
        req.setRawHeader(name, value);
    for (const auto& [name, value] : r.headers)
        req.setRawHeader(name, value);
    if (r.get)
        return manager.get(req);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    return manager.post(req, form.toString(QUrl::FullyEncoded).toUtf8());
}

ApacheServer::Reply finish(QNetworkReply* reply)
{
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    ApacheServer::Reply r;
    r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.body = reply->readAll();
    r.location = QString::fromUtf8(reply->rawHeader("Location"));
    const QVariant cookies = reply->header(QNetworkRequest::SetCookieHeader);
    if (cookies.isValid())
        r.cookies = cookies.value<QList<QNetworkCookie>>();
    reply->deleteLater();
    return r;
}

} // namespace

ApacheServer::Reply ApacheServer::request(const Request& request) const
{
    QNetworkAccessManager manager;
    return finish(send(manager, base(), request, headers));
}

QList<ApacheServer::Reply> ApacheServer::requestTogether(const QList<Request>& requests) const
{
    // A manager each: one manager would queue the requests beyond its few connections to a host.
    std::vector<std::unique_ptr<QNetworkAccessManager>> managers;
    QList<QNetworkReply*> pending;
    for (const Request& r : requests) {
        managers.push_back(std::make_unique<QNetworkAccessManager>());
        pending << send(*managers.back(), base(), r, headers);
    }
    QList<Reply> replies;
    for (QNetworkReply* reply : pending)
        replies << finish(reply);
    return replies;
}
