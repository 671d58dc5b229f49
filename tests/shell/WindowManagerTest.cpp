// The windows under a real window manager (tests/support/under-window-manager.sh: Xvfb, one 1280x720 screen with a
// 32-pixel panel's strip kept free, Openbox): what the window manager is told of each window, read back from the X
// server with xprop, and what it then does with them, driven with xdotool as a user's mouse.

#include "AppUiSupport.h"

#include "help/CheckUpdateWin.h"
#include "mainwindow/Assistant.h"
#include "mainwindow/Main4.h"
#include "platform/AppPaths.h"
#include "shell/Application.h"
#include "support/Recorders.h"
#include "support/RequirePeer.h"
#include "widgets/MessageBoxNotifier.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

QString run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(10000))
        return QString();
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// The windows an xprop line names ("... window id # 0x1a00007, 0x1c00003").
QList<quint64> windowsIn(const QString& line)
{
    QList<quint64> ids;
    const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto it = hex.globalMatch(line.section(QLatin1Char('#'), 1)); it.hasNext();)
        ids << it.next().captured(0).toULongLong(nullptr, 16);
    return ids;
}

// The window the X server says `window` is transient for (WM_TRANSIENT_FOR), 0 for none.
quint64 transientFor(const QWidget& window)
{
    const QList<quint64> ids = windowsIn(run(QStringLiteral("xprop"),
        { QStringLiteral("-id"), QString::number(window.winId()), QStringLiteral("WM_TRANSIENT_FOR") }));
    return ids.isEmpty() ? 0 : ids.first();
}

// The managed windows from the bottom of the stack to its top, as the window manager keeps them.
QList<quint64> stackingOrder()
{
    return windowsIn(
        run(QStringLiteral("xprop"), { QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING") }));
}

bool above(const QWidget& upper, const QWidget& lower)
{
    const QList<quint64> order = stackingOrder();
    const qsizetype u = order.indexOf(quint64(upper.winId()));
    const qsizetype l = order.indexOf(quint64(lower.winId()));
    return u >= 0 && l >= 0 && u > l;
}

// A click of the user's mouse at a point of the screen.
void clickAt(const QPoint& global)
{
    run(QStringLiteral("xdotool"),
        { QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
            QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1") });
    QTest::qWait(300);
}

CheckUpdateWin* shownPrompt()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* prompt = qobject_cast<CheckUpdateWin*>(w); prompt && prompt->isVisible())
            return prompt;
    }
    return nullptr;
}

void closePrompts()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<CheckUpdateWin*>(w))
            w->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class Desktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        KX_REQUIRE_PEER(QGuiApplication::platformName() == QLatin1String("xcb"), "a display with a window manager")
            << " (run through tests/support/under-window-manager.sh)";
        KX_REQUIRE_PEER(installed("xprop"), "xprop");
        KX_REQUIRE_PEER(installed("xdotool"), "xdotool");
        startedApplication();
        closePrompts();
    }
    void TearDown() override { closePrompts(); }
};

} // namespace

// The first start under a window manager: the question that offers the Setup Assistant, then the Assistant, then the
// start-up update prompt, which waits for both to be done. Each is transient for the main window, as the window
// manager reads it, so a click on the main window leaves the prompt in front of it.
TEST_F(Desktop, TheUpdatePromptIsTransientForTheMainWindowAndOpensAfterTheAssistant)
{
    Application& app = startedApplication();
    Main4& main = main4();
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QFile::remove(QDir(AppPaths::configDir()).filePath("kestrix.ini")); // a first start again
    QFile::remove(CheckUpdateWin::markerFile());

    MessageBoxNotifier boxes;
    Notifier* recorder = &notifier();
    setNotifier(&boxes);
    bool asked = false;
    quint64 questionTransientFor = 0;
    bool promptDuringQuestion = true;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        asked = QTest::qWaitForWindowExposed(box);
        questionTransientFor = transientFor(*box);
        main.Timer1_Action(); // the prompt comes due while the question is open
        QTest::qWait(600);
        promptDuringQuestion = shownPrompt() != nullptr;
        box->button(QMessageBox::Yes)->click();
    });
    app.Event_Open();
    setNotifier(recorder);
    ASSERT_TRUE(asked) << "the first start asks whether to open the Setup Assistant";
    EXPECT_NE(questionTransientFor, 0u) << "the question is transient";
    EXPECT_FALSE(promptDuringQuestion) << "the prompt does not open over the question";

    // The Assistant, opened by the answer Yes, is in front of the main window; the prompt waits while it is open.
    ASSERT_TRUE(assistantIsShown());
    QPointer<Assistant> guide = &assistant();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(guide));
    EXPECT_EQ(transientFor(*guide), quint64(main.winId()));
    QTest::qWait(800);
    EXPECT_EQ(shownPrompt(), nullptr) << "the prompt does not open over the Assistant";
    guide->close();
    QTRY_VERIFY_WITH_TIMEOUT(shownPrompt() != nullptr, 3000);

    CheckUpdateWin* prompt = shownPrompt();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(prompt));
    EXPECT_EQ(transientFor(*prompt), quint64(main.winId())) << "WM_TRANSIENT_FOR names the main window";
    QTRY_VERIFY_WITH_TIMEOUT(above(*prompt, main), 5000);

    // The user clicks into the main window, away from the prompt: the main window comes forward, the prompt with it.
    QPoint spot = main.mapToGlobal(QPoint(30, main.height() - 30));
    ASSERT_FALSE(prompt->frameGeometry().contains(spot));
    clickAt(spot);
    QTRY_VERIFY_WITH_TIMEOUT(main.isActiveWindow(), 5000); // the click went to the main window
    EXPECT_TRUE(prompt->isVisible());
    EXPECT_TRUE(above(*prompt, main)) << "the prompt stays in front of the main window";
    clickAt(main.mapToGlobal(QPoint(main.width() - 30, 30)));
    EXPECT_TRUE(above(*prompt, main));
}

// On the laptop's screen the main window, kept at a size for a larger screen, comes back inside the free area below
// the panel with the frame the window manager gives it: its title bar, Create and Add New Product are on the screen.
TEST_F(Desktop, TheMainWindowKeptForALargerScreenFitsBelowThePanel)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(area, QRect(0, 32, 1280, 688)) << "the window manager keeps the panel's strip free";
    Main4* w = &main4();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->setGeometry(QRect(10, 40, 1500, 890));
    QTest::qWait(300);
    testNotifier().setNextAnswer(Notifier::Answer::DontSave);
    ASSERT_TRUE(w->close());
    ASSERT_TRUE(QSettings().contains(QStringLiteral("Main4/geometry")));
    delete main4IfMade();

    w = &main4();
    w->Timer1->stop();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QTRY_VERIFY_WITH_TIMEOUT(w->frameGeometry().height() > w->height(), 5000); // framed by the window manager
    QTRY_VERIFY_WITH_TIMEOUT(area.contains(w->frameGeometry()), 5000);
    QTest::qWait(300);
    const QRect frame = w->frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    for (QWidget* control : std::initializer_list<QWidget*> { w->ZCreateButton, w->AddTextButton }) {
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_EQ(control->visibleRegion().boundingRect(), control->rect()) << "shown whole, nothing to scroll";
        EXPECT_TRUE(area.contains(QRect(control->mapToGlobal(QPoint(0, 0)), control->size())));
    }
}
