#pragma once

// Reading the pages a site build writes, and opening them in a headless browser.

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

inline QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Every src attribute of a page.
inline QStringList srcAttributes(const QString& page)
{
    QStringList out;
    static const QRegularExpression src(QStringLiteral("src=\"([^\"]*)\""), QRegularExpression::CaseInsensitiveOption);
    for (auto it = src.globalMatch(page); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

// The file an address of a page leads to, as a browser resolves it.
inline QString resolved(const QString& pagePath, const QString& address)
{
    return QUrl::fromLocalFile(pagePath).resolved(QUrl(address, QUrl::StrictMode)).toLocalFile();
}

// The title a headless browser shows once the page at `pagePath` has loaded and run its scripts; nothing where the
// browser does not start (the tests ask for it first, see support/RequirePeer.h), and a title in angle brackets
// where it crashed or did not finish, which no page of the tests sets.
inline std::optional<QString> browserTitle(const QString& pagePath)
{
    QProcess chromium;
    chromium.start(QStringLiteral("chromium"),
        { QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
            QStringLiteral("--allow-file-access-from-files"), QStringLiteral("--virtual-time-budget=3000"),
            QStringLiteral("--dump-dom"), QUrl::fromLocalFile(pagePath).toString() });
    if (!chromium.waitForStarted(120000))
        return std::nullopt;
    if (!chromium.waitForFinished(300000)) {
        chromium.kill();
        chromium.waitForFinished(5000);
        return QStringLiteral("<chromium did not finish>");
    }
    if (chromium.exitStatus() != QProcess::NormalExit || chromium.exitCode() != 0)
        return QStringLiteral("<chromium failed: %1>").arg(QString::fromUtf8(chromium.readAllStandardError()));
    static const QRegularExpression title(QStringLiteral("<title>([^<]*)</title>"));
    return title.match(QString::fromUtf8(chromium.readAllStandardOutput())).captured(1);
}
