// The windows under a real window manager (tests/support/under-window-manager.sh: Xvfb, one screen of the size the
// test is given, 1024x600 and up, with a 32-pixel panel's strip kept free, Openbox): what the window manager is told
// of each window and where it frames it, read back from the X server with xprop and xwininfo, and what it then does
// with them, driven with xdotool as a user's mouse.

#include "AppUiSupport.h"

#include "WindowCatalog.h"

#include "help/CheckUpdateWin.h"
#include "help/UpdateProjectWin.h"
#include "mainwindow/Assistant.h"
#include "mainwindow/Main4.h"
#include "settingsui/AdHocWin.h"
#include "settingsui/Main.h"
#include "settingsui/ProcessorWindows.h"
#include "platform/AppPaths.h"
#include "shell/Application.h"
#include "support/Recorders.h"
#include "support/RequirePeer.h"
#include "widgets/MessageBoxNotifier.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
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
#include <QTcpServer>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>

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

// A click of the user's mouse at a point of the screen. (A move with --sync to where the pointer already is would
// wait for a motion that never comes.)
void clickAt(const QPoint& global)
{
    QStringList arguments;
    if (QCursor::pos() != global)
        arguments << QStringLiteral("mousemove") << QStringLiteral("--sync") << QString::number(global.x())
                  << QString::number(global.y());
    run(QStringLiteral("xdotool"), arguments << QStringLiteral("click") << QStringLiteral("1"));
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

// What the X server holds of a window: the client's rectangle on the root window (xwininfo) and the frame the
// window manager put around it, as it says it (_NET_FRAME_EXTENTS: left, right, top, bottom).
struct ServerFrame {
    QRect client;
    QMargins extents;
    bool framed = false; // the window manager has said the window's frame
    QRect frame() const { return client.marginsAdded(extents); }
    bool operator==(const ServerFrame&) const = default;
};

std::string text(const QRect& r)
{
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" + std::to_string(r.x()) + "+"
        + std::to_string(r.y());
}

std::string text(const ServerFrame& f)
{
    return "frame " + text(f.frame()) + " (client " + text(f.client) + ", title bar " + std::to_string(f.extents.top())
        + ")";
}

ServerFrame serverFrame(const QWidget& window)
{
    ServerFrame f;
    const QString id = QString::number(window.winId());
    const QString info = run(QStringLiteral("xwininfo"), { QStringLiteral("-id"), id });
    const auto field = [&info](const char* name) {
        const QRegularExpressionMatch m
            = QRegularExpression(QString::fromLatin1(name) + QStringLiteral(":\\s*(-?\\d+)")).match(info);
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    };
    f.client = QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height"));
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)"))
              .match(run(QStringLiteral("xprop"), { QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS") }));
    if (m.hasMatch()) {
        f.framed = true;
        f.extents
            = QMargins(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(2).toInt(), m.captured(4).toInt());
    }
    return f;
}

// The frame of a shown window once the window manager has framed it and nothing moves it any more.
ServerFrame settledFrame(const QWidget& window)
{
    ServerFrame last = serverFrame(window);
    for (int i = 0; i < 40; ++i) {
        QTest::qWait(100);
        const ServerFrame now = serverFrame(window);
        if (now == last && now.framed)
            return now;
        last = now;
    }
    return last;
}

// Makes a shown window the one the user is in, as the program asks the window manager to; where the window manager
// does not follow the request (it keeps the focus where the user's last input went), as the user does: with a
// click into its title bar.
bool activated(QWidget& window)
{
    const auto active = [&window] { return window.isActiveWindow(); };
    window.raise();
    window.activateWindow();
    if (QTest::qWaitFor(active, 1000))
        return true;
    const ServerFrame f = serverFrame(window);
    clickAt(QPoint(f.frame().left() + f.frame().width() / 3, f.frame().top() + f.extents.top() / 2));
    return QTest::qWaitFor(active, 5000);
}

// The points of `opener` that `window`'s frame does not cover, where a click touches none of its controls: on its
// title bar (away from its boxes), then near the corners of its client area.
QList<QPoint> spotsBeside(const QWidget& opener, const QWidget& window)
{
    const ServerFrame f = serverFrame(opener);
    const QRect covered = serverFrame(window).frame();
    QList<QPoint> spots;
    for (int tenth = 1; tenth <= 7; ++tenth)
        spots << QPoint(f.frame().left() + f.frame().width() * tenth / 10, f.frame().top() + f.extents.top() / 2);
    const QRect inside = f.client.adjusted(12, 12, -12, -12);
    spots << inside.bottomLeft() << inside.topRight() << inside.bottomRight() << inside.topLeft();
    spots.removeIf([&covered](const QPoint& spot) { return covered.contains(spot); });
    return spots;
}

// The screen's free area as the window manager keeps it (_NET_WORKAREA).
QRect workArea()
{
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)"))
              .match(run(QStringLiteral("xprop"), { QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA") }));
    return m.hasMatch()
        ? QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt())
        : QRect();
}

// Where a window lies framed: inside the free area, its title bar with it; a window framed with a title bar.
void expectFramedInside(const QWidget& window, const QRect& area)
{
    const ServerFrame f = settledFrame(window);
    SCOPED_TRACE(text(f) + " on the free area " + text(area));
    ASSERT_TRUE(f.framed) << "the window manager framed it";
    if (!window.windowFlags().testFlag(Qt::FramelessWindowHint)) {
        EXPECT_GT(f.extents.top(), 0) << "a title bar";
    }
    EXPECT_TRUE(area.contains(f.frame())) << "inside the free area";
    EXPECT_TRUE(area.contains(QRect(f.frame().topLeft(), QSize(f.frame().width(), f.extents.top() + 1))))
        << "the title bar on the screen";
}

// What the window manager lets the user do with a window (_NET_WM_ALLOWED_ACTIONS), as the names of the actions.
QString allowedActions(const QWidget& window)
{
    return run(QStringLiteral("xprop"),
        { QStringLiteral("-id"), QString::number(window.winId()), QStringLiteral("_NET_WM_ALLOWED_ACTIONS") });
}

class Desktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        KX_REQUIRE_PEER(QGuiApplication::platformName() == QLatin1String("xcb"), "a display with a window manager")
            << " (run through tests/support/under-window-manager.sh)";
        for (const char* tool : { "xprop", "xwininfo", "xdotool" }) {
            KX_REQUIRE_PEER(installed(tool), tool);
        }
        startedApplication();
        closePrompts();
    }
    void TearDown() override { closePrompts(); }

    // The free area of the screen: the window manager's, the one the program sees, below the panel's strip.
    static QRect freeArea()
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_EQ(area, workArea()) << "the program sees the free area the window manager keeps";
        EXPECT_EQ(area.top(), 32) << "the window manager keeps the panel's strip free";
        return area;
    }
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownPrompt() != nullptr; }, 3000));

    CheckUpdateWin* prompt = shownPrompt();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(prompt));
    EXPECT_EQ(transientFor(*prompt), quint64(main.winId())) << "WM_TRANSIENT_FOR names the main window";
    ASSERT_TRUE(QTest::qWaitFor([&] { return above(*prompt, main); }, 5000));

    // The user clicks into the main window, away from the prompt: the main window comes forward, the prompt with it.
    const QList<QPoint> spots = spotsBeside(main, *prompt);
    ASSERT_GE(spots.size(), 2) << "spots of the main window beside the prompt";
    clickAt(spots[0]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return main.isActiveWindow(); }, 5000)) << "the click went to the main window";
    EXPECT_TRUE(prompt->isVisible());
    EXPECT_TRUE(above(*prompt, main)) << "the prompt stays in front of the main window";
    clickAt(spots[1]);
    EXPECT_TRUE(above(*prompt, main));
}

// A kept main window comes back inside the free area below the panel with the frame the window manager gives it:
// one kept at a size for a larger screen shrinks to the area, one kept hanging off the screen either way moves onto
// it. Its title bar is on the screen, and Create and Add New Product are reached whole on it.
TEST_F(Desktop, AKeptMainWindowComesBackFramedInsideTheFreeArea)
{
    const QRect area = freeArea();
    const struct {
        const char* what;
        QRect kept;
    } cases[] = {
        { "sized for a larger screen", QRect(10, 40, area.width() + 220, area.height() + 200) },
        { "hanging off the right and the bottom", QRect(area.right() - 300, area.bottom() - 200, 790, 560) },
        { "hanging off the left and the top", QRect(-200, -100, 790, 560) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Main4* w = &main4();
        w->Timer1->stop();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        w->setGeometry(c.kept);
        QTest::qWait(200);
        testNotifier().setNextAnswer(Notifier::Answer::DontSave);
        ASSERT_TRUE(w->close());
        ASSERT_TRUE(QSettings().contains(QStringLiteral("Main4/geometry")));
        delete main4IfMade();

        w = &main4();
        w->Timer1->stop();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        ASSERT_NO_FATAL_FAILURE(expectFramedInside(*w, area));
        // Where the screen is too short for the whole layout the controls below scroll: each is reached whole.
        for (QWidget* control : std::initializer_list<QWidget*> { w->ZCreateButton, w->AddTextButton }) {
            SCOPED_TRACE(control->objectName().toStdString());
            for (QWidget* p = control->parentWidget(); p && p != w; p = p->parentWidget()) {
                if (auto* scroll = qobject_cast<QScrollArea*>(p))
                    scroll->ensureWidgetVisible(control, 0, 0);
            }
            EXPECT_EQ(control->visibleRegion().boundingRect(), control->rect()) << "shown whole";
            EXPECT_TRUE(area.contains(QRect(control->mapToGlobal(QPoint(0, 0)), control->size())));
        }
    }
}

// Every window of the program, opened over the main window as the program opens it, lies framed inside the free area
// with its title bar, as the window manager frames it: a window that must shrink to fit a short screen keeps its
// title bar on it. Shown again at a kept frame larger than the screen and hanging off its bottom and right, each
// comes back framed inside the area too.
TEST_F(Desktop, EveryWindowLiesFramedInsideTheFreeArea)
{
    const QRect area = freeArea();
    AppPaths::setShippedDataDir(QStringLiteral(KESTRIX_SOURCE_DIR "/data"));
    Main4& main = main4();
    main.Timer1->stop();
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    settledFrame(main);
    for (const windowcatalog::Entry& entry : windowcatalog::entries()) {
        SCOPED_TRACE(entry.name);
        QWidget* window = entry.open();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        {
            SCOPED_TRACE("as it opens");
            expectFramedInside(*window, area);
        }
        if (window != &main) {
            SCOPED_TRACE("at a kept frame larger than the screen");
            window->hide();
            QTest::qWait(50);
            window->setGeometry(QRect(area.center(), area.size() + QSize(300, 300)));
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            expectFramedInside(*window, area);
            windowcatalog::close(entry, window);
        }
        QApplication::processEvents();
    }
    AppPaths::setShippedDataDir(QString());
}

// Help, Check for Updates, where the check fails (nothing answers on the maker's port): the window it leaves is a
// dialog of the main window, as the window manager reads it, and stays in front of it when the user clicks into the
// main window.
TEST_F(Desktop, TheUpdateWindowOfAFailedCheckStaysInFrontOfTheMainWindow)
{
    Main4& main = main4();
    main.Timer1->stop();
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    QSettings().setValue(
        QStringLiteral("MakerSite/root"), QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
    closed.close();
    testNotifier().clear();
    ASSERT_TRUE(startedApplication().HelpCheckforUpdates_Action());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !testNotifier().messages.isEmpty(); }, 10000));
    EXPECT_EQ(testNotifier().messages,
        QStringList { QStringLiteral("Unable to connect to the internet. Please connect to the internet first") });
    QSettings().remove(QStringLiteral("MakerSite/root"));
    ASSERT_TRUE(updateProjectWinOpen());
    UpdateProjectWin& update = updateProjectWin();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&update));
    EXPECT_EQ(transientFor(update), quint64(main.winId())) << "WM_TRANSIENT_FOR names the main window";
    ASSERT_TRUE(QTest::qWaitFor([&] { return above(update, main); }, 5000));

    const QList<QPoint> spots = spotsBeside(main, update);
    ASSERT_GE(spots.size(), 2) << "spots of the main window beside the update window";
    for (const QPoint& spot : spots.first(2)) {
        clickAt(spot);
        ASSERT_TRUE(QTest::qWaitFor([&] { return main.isActiveWindow(); }, 5000))
            << "the click went to the main window";
        EXPECT_TRUE(update.isVisible());
        EXPECT_TRUE(above(update, main)) << "the update window stays in front of the main window";
    }
    update.close();
}

// Every window of the program, opened over the window the program opens it over while the user is in that one, is a
// dialog of that very window as the window manager reads it (WM_TRANSIENT_FOR names it, not the program's group
// leader), with the boxes it has; a sample of them stays in front of it when the user clicks into it.
TEST_F(Desktop, EveryWindowIsADialogOfTheWindowItOpensOver)
{
    AppPaths::setShippedDataDir(QStringLiteral(KESTRIX_SOURCE_DIR "/data"));
    Main4& main = main4();
    main.Timer1->stop();
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const QStringList clickedInto
        = { QStringLiteral("Main1"), QStringLiteral("FeedbackWin"), QStringLiteral("Main"), QStringLiteral("watermark"),
              QStringLiteral("CalendarPopWin"), QStringLiteral("PayPal"), QStringLiteral("emailMsgWin") };
    const windowcatalog::Entry* openerEntry = nullptr;
    QPointer<QWidget> opener;
    const auto closeOpener = [&] {
        if (openerEntry && opener && opener != &main)
            windowcatalog::close(*openerEntry, opener);
    };
    for (const windowcatalog::Entry& entry : windowcatalog::entries()) {
        if (!entry.over)
            continue; // the main window
        SCOPED_TRACE(entry.name);
        const windowcatalog::Entry* over = windowcatalog::find(QString::fromLatin1(entry.over));
        ASSERT_NE(over, nullptr) << entry.over;
        if (over != openerEntry || !opener) {
            closeOpener();
            openerEntry = over;
            opener = over->open();
            ASSERT_NE(opener, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(opener));
        }
        ASSERT_TRUE(activated(*opener)) << "the user is in " << entry.over;
        QWidget* window = entry.open();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_EQ(transientFor(*window), quint64(opener->winId()))
            << "WM_TRANSIENT_FOR names " << entry.over << " main " << main.winId() << " handle tp "
            << (window->windowHandle()->transientParent() ? window->windowHandle()->transientParent()->winId() : 0);
        if (window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint)) {
            EXPECT_TRUE(allowedActions(*window).contains(QLatin1String("_NET_WM_ACTION_MINIMIZE")))
                << "it keeps its minimise box";
        }
        if (clickedInto.contains(QLatin1String(entry.name))) {
            const QList<QPoint> spots = spotsBeside(*opener, *window);
            ASSERT_FALSE(spots.isEmpty()) << "a spot of " << entry.over << " beside the window";
            ASSERT_TRUE(QTest::qWaitFor([&] { return above(*window, *opener); }, 5000));
            clickAt(spots.first());
            ASSERT_TRUE(QTest::qWaitFor([&] { return opener->isActiveWindow(); }, 5000))
                << "the click went to the window below";
            EXPECT_TRUE(window->isVisible());
            EXPECT_TRUE(above(*window, *opener)) << "it stays in front of " << entry.over;
        }
        windowcatalog::close(entry, window);
    }
    closeOpener();
    AppPaths::setShippedDataDir(QString());
}

// The PayPal settings window opens from the site properties window and from the ad hoc cart maker, each through its
// own button: each time it is a dialog of the window whose button opened it. It outlives the window it was opened
// over: the ad hoc cart maker closed, it stays open and is left as ever, and opened again from the site properties
// window it is that one's.
TEST_F(Desktop, AWindowWithTwoOpenersIsADialogOfTheOneItWasOpenedFrom)
{
    Main4& main = main4();
    main.Timer1->stop();
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

    QPointer<AdHocWin> adHoc = &AdHocWin::showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(adHoc));
    ASSERT_TRUE(activated(*adHoc));
    adHoc->findChild<QPushButton*>(QStringLiteral("PushButton1"))->click();
    QPointer<PayPal> payPal = &payPalWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(payPal));
    EXPECT_EQ(transientFor(*payPal), quint64(adHoc->winId())) << "WM_TRANSIENT_FOR names the ad hoc cart maker";

    adHoc->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(adHoc.isNull()) << "the ad hoc cart maker is gone";
    QTest::qWait(200);
    ASSERT_TRUE(payPal);
    EXPECT_TRUE(payPal->isVisible()) << "the PayPal window stays open";
    payPal->findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(payPal.isNull() || !payPal->isVisible()) << "Cancel leaves it";

    QPointer<Main> site = &Main::showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(site));
    ASSERT_TRUE(activated(*site));
    site->oButtonPayPal->click();
    payPal = &payPalWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(payPal));
    EXPECT_EQ(transientFor(*payPal), quint64(site->winId())) << "WM_TRANSIENT_FOR names the site properties window";
    const QList<QPoint> spots = spotsBeside(*site, *payPal);
    ASSERT_FALSE(spots.isEmpty());
    clickAt(spots.first());
    ASSERT_TRUE(QTest::qWaitFor([&] { return site->isActiveWindow(); }, 5000)) << "the click went to the window below";
    EXPECT_TRUE(above(*payPal, *site)) << "it stays in front of the site properties window";
    payPal->discard();
    site->discard();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
