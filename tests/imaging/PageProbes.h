#pragma once

// Reading the pages a site build writes, and opening them in a headless browser.

#include "support/HeadlessBrowser.h"

#include <QFile>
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
// browser does not start or does not answer in time (problem, where given, says which: the tests ask for it first,
// see support/RequirePeer.h), and a title in angle brackets where it failed, which no page of the tests sets.
inline std::optional<QString> browserTitle(const QString& pagePath, QString* problem = nullptr)
{
    const BrowserDump dump = dumpDom(
        pagePath, { QStringLiteral("--allow-file-access-from-files"), QStringLiteral("--virtual-time-budget=3000") });
    if (!dump.answered && dump.ended)
        return QStringLiteral("<%1>").arg(dump.problem);
    if (!dump.answered) {
        if (problem)
            *problem = dump.problem;
        return std::nullopt;
    }
    static const QRegularExpression title(QStringLiteral("<title>([^<]*)</title>"));
    return title.match(dump.dom).captured(1);
}
