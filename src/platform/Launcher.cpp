#include "platform/Launcher.h"

#include "platform/Notifier.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <memory>

namespace {
DesktopLauncher g_desktopLauncher;
Launcher* g_launcher = nullptr;

// What xdg-open is given: a local file as its absolute path, anything else as the encoded address. Neither can
// start with "-", so neither is taken for an option.
QString openerArgument(const QUrl& url)
{
    if (url.isLocalFile())
        return QFileInfo(url.toLocalFile()).absoluteFilePath();
    return url.toString(QUrl::FullyEncoded);
}

void tellNotOpened(const QUrl& url)
{
    if (url.isLocalFile()) {
        notifier().message(QStringLiteral("No program could be started to open \"%1\". Please open it yourself.")
                               .arg(url.toLocalFile()));
    } else if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) {
        notifier().message(
            QStringLiteral("No web browser could be started to show %1. Please open the address yourself.")
                .arg(url.toDisplayString()));
    } else {
        notifier().message(QStringLiteral("No program could be started for %1.").arg(url.toDisplayString()));
    }
}
}

bool DesktopLauncher::open(const QUrl& url)
{
    return openWatched(url, [] {});
}

bool DesktopLauncher::openWatched(const QUrl& url, std::function<void()> failedLater)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return QDesktopServices::openUrl(url);
    if (!url.isValid() || url.isEmpty())
        return false;
    // The process is owned by no object and deletes itself when it ends, so that an opener still running when the
    // program quits (a browser it waits for) is left running rather than killed with its owner.
    auto* process = new QProcess;
    process->setProgram(opener);
    process->setArguments({ openerArgument(url) });
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto since = std::make_shared<QElapsedTimer>();
    auto told = std::make_shared<bool>(false);
    const auto fail = [since, told, failedLater]() {
        if (*told || since->elapsed() > kWatchMilliseconds)
            return;
        *told = true;
        failedLater();
    };
    QObject::connect(process, &QProcess::errorOccurred, process, [process, fail](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        fail();
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, process, [process, fail](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code != 0)
            fail();
        process->deleteLater();
    });
    since->start();
    process->start();
    return true;
}

Launcher& launcher()
{
    return g_launcher ? *g_launcher : g_desktopLauncher;
}

void setLauncher(Launcher* l)
{
    g_launcher = l;
}

bool launchOrTell(const QUrl& url)
{
    // Otherwise nothing at all would happen: the user would not know whether to wait or where to look.
    if (launcher().openWatched(url, [url] { tellNotOpened(url); }))
        return true;
    tellNotOpened(url);
    return false;
}
