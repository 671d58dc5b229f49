#include "AppUiSupport.h"

#include "coupons/AdHocSample.h"
#include "mainwindow/Main4.h"
#include "model/Prefs.h"
#include "platform/AppPaths.h"
#include "settingsui/AdHocWin.h"
#include "shell/Menu.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

#include "support/FakeOpener.h"
#include "support/QtPrinters.h"
#include "support/Recorders.h"

namespace {

QString notOpened(const QString& file)
{
    return QStringLiteral("No program could be started to open \"%1\". Please open it yourself.").arg(file);
}

QString touch(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    return path;
}

} // namespace

// The desktop's opener started, and then could not open what it was given: nothing set up for the kind of file
// (xdg-open's 3, "no method available") or a browser that would not start (4). The windows that open a site, the
// readme, the maker's pages or the ad hoc sample page say so, naming what was not opened, and go on meanwhile.
TEST(LaunchFailure, EveryWindowThatOpensSomethingTellsWhenTheDesktopCouldNot)
{
    startedApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* name;
        int exitCode;
        std::function<void()> open;
        // The messages expected, from the arguments the opener was given.
        std::function<QStringList(const QStringList&)> messages;
    } cases[] = {
        { "the site", 3,
            [&] {
                prefs.outputFolder = dir.path();
                prefs.FileIndexName = QStringLiteral("index");
                prefs.filesuffix = QStringLiteral(".html");
                touch(dir.filePath(QStringLiteral("index.html")));
                main4().ShowMainIndexPage();
            },
            [&](const QStringList&) { return QStringList { notOpened(dir.filePath(QStringLiteral("index.html"))) }; } },
        { "the readme", 3,
            [&] {
                AppPaths::setShippedDataDir(dir.path());
                touch(dir.filePath(QStringLiteral("Kt_Readme.pdf")));
                appMenuBar().item(QStringLiteral("HelpViewReadme"))->trigger();
            },
            [&](const QStringList&) {
                return QStringList { notOpened(dir.filePath(QStringLiteral("Kt_Readme.pdf"))) };
            } },
        { "the maker's support page", 4, [] { appMenuBar().item(QStringLiteral("KVRSupport"))->trigger(); },
            [](const QStringList& arguments) {
                EXPECT_TRUE(arguments.value(0).startsWith(QStringLiteral("https://")));
                return QStringList { QStringLiteral("No web browser could be started to show %1. Please open the "
                                                    "address yourself.")
                                         .arg(arguments.value(0)) };
            } },
        { "the ad hoc sample page and its folder", 3,
            [] {
                prefs.ShowedMacWarning = true; // the local-viewing note was shown before
                AdHocWin& w = AdHocWin::showWindow();
                w.namefield->setText(QStringLiteral("Print"));
                w.numberfield->setText(QStringLiteral("7"));
                w.CostField->setText(QStringLiteral("12"));
                QTest::mouseClick(w.SampleButton, Qt::LeftButton);
            },
            [](const QStringList&) {
                const QString folder = AdHocSample::folder();
                return QStringList { notOpened(QDir(folder).filePath(QStringLiteral("Sample.html"))),
                    notOpened(folder) };
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testNotifier().clear();
        FakeOpener opener(c.exitCode);
        c.open();
        const QStringList arguments = opener.waitForArguments();
        ASSERT_FALSE(arguments.isEmpty()) << "the opener was not run";
        const QStringList expected = c.messages(arguments);
        // Every run of the opener tells its failure as its end is heard; nothing more can come after that.
        ASSERT_TRUE(opener.waitUntilHeard(int(expected.size()))) << "the opener's end was never heard";
        // Two openers run side by side end in either order.
        QStringList said = testNotifier().messages;
        QStringList wanted = expected;
        said.sort();
        wanted.sort();
        EXPECT_EQ(said, wanted);
    }
    AppPaths::setShippedDataDir(QString());
    if (AdHocWin* w = AdHocWin::instanceIfOpen())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QDir(AdHocSample::folder()).removeRecursively();
}

// An opener that did its work says nothing.
TEST(LaunchFailure, ASiteTheDesktopOpensGivesNoMessage)
{
    startedApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    prefs.outputFolder = dir.path();
    prefs.FileIndexName = QStringLiteral("index");
    prefs.filesuffix = QStringLiteral(".html");
    const QString page = touch(dir.filePath(QStringLiteral("index.html")));
    FakeOpener opener(0);
    main4().ShowMainIndexPage();
    EXPECT_EQ(opener.waitForArguments(), QStringList { page });
    ASSERT_TRUE(opener.waitUntilHeard()) << "the opener's end was never heard";
    EXPECT_TRUE(testNotifier().messages.isEmpty()) << testNotifier().messages.join('|').toStdString();
}
