// The JavaScript options window: its delayed Save, line ends taken out of the message, Cancel and Ctrl+W.

#include "MainTestSupport.h"

#include "settingsui/JavaScriptWin.h"
#include "support/SingleShotTimers.h"
#include "support/WindowLayout.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

// The tests open the window through openWindow; those that save then pump the event loop with
// waitForClose, because storing happens on a timer and not in the click.
class JavaScriptWinTest : public MainWindowTest {
protected:
    // Tests such as the layout check leave their window open. It is discarded before the base
    // class tears down, so no window reaches the next test; ifOpen gives null when there is none.
    void TearDown() override
    {
        if (JavaScriptWin* w = JavaScriptWin::ifOpen())
            w->discard();
        MainWindowTest::TearDown();
    }
    static JavaScriptWin& openWindow() { return JavaScriptWin::showWindow(); }
    // Runs the event loop until the window has closed or a second has passed.
    static void waitForClose()
    {
        QElapsedTimer clock;
        clock.start();
        // Two ends: the window is gone, or 2000 ms have passed. The time limit keeps a window that
        // never closes from hanging the run, so a caller that cares must check ifOpen afterwards.
        while (JavaScriptWin::ifOpen() && clock.elapsed() < 2000) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            // Qt does not reliably carry out deleteLater from a plain processEvents call, so the
            // pending deletions are sent by hand.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
};

TEST_F(JavaScriptWinTest, OpensWithTheSettingsAndLaysOut)
{
    prefs.JSProtect = true;
    prefs.JSRightClickMsg = QStringLiteral("Hands off");
    JavaScriptWin& w = openWindow();
    EXPECT_EQ(w.windowTitle(), "JavaScript Options ");
    EXPECT_EQ(w.size(), QSize(540, 202));
    EXPECT_TRUE(w.ProtectBox->isChecked());
    EXPECT_EQ(w.RightField->toPlainText(), "Hands off");
    EXPECT_TRUE(w.SaveButton->isDefault());
    EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint) << "left through Save, Cancel and Ctrl+W";
    expectTextsFit(w);
}

TEST_F(JavaScriptWinTest, OpensCentredOverTheMainWindow)
{
    QWidget mainWindow;
    mainWindow.setObjectName(QStringLiteral("Main4"));
    mainWindow.setGeometry(60, 90, 701, 600);
    mainWindow.show();
    JavaScriptWin& w = openWindow();
    // Frames are compared, title bar included. manhattanLength is |x| + |y|, so an offset of (1,
    // -1) passes with 2 and (2, 1) fails with 3.
    const QPoint offset = w.frameGeometry().center() - mainWindow.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
}

TEST_F(JavaScriptWinTest, SaveStoresTheMessageOnOneLine)
{
    struct Case {
        const char* typed;
        const char* stored;
    };
    const Case cases[] = {
        { "one\rtwo", "onetwo" },
        { "one\ntwo", "onetwo" },
        { "one\r\ntwo\n", "onetwo" },
        { "It's \"ours\", \\ really", "It's \"ours\", \\ really" },
        { "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        prefs.JSRightClickMsg = QStringLiteral("before");
        JavaScriptWin& w = openWindow();
        w.RightField->setPlainText(QString::fromLatin1(c.typed));
        // click() toggles, so the box ends up checked only if JSProtect was false when the window
        // opened. The last line of the loop puts it back to false for the next round.
        w.ProtectBox->click();
        w.SaveButton->click();
        EXPECT_EQ(w.windowTitle(), "JavaScript Options .. Saving");
        EXPECT_EQ(prefs.JSRightClickMsg, "before") << "stored when the timer fires";
        waitForClose();
        EXPECT_FALSE(JavaScriptWin::ifOpen());
        EXPECT_EQ(prefs.JSRightClickMsg, c.stored);
        EXPECT_EQ(prefs.JSProtect, true);
        prefs.JSProtect = false;
    }
}

TEST_F(JavaScriptWinTest, AnEditWhileSavingIsStored)
{
    JavaScriptWin& w = openWindow();
    w.SaveButton->click();
    // Changed after the click and before the timer fires: the field is read when the timer fires,
    // not when Save is pressed.
    w.RightField->setPlainText(QStringLiteral("typed late"));
    waitForClose();
    EXPECT_EQ(prefs.JSRightClickMsg, "typed late");
}

TEST_F(JavaScriptWinTest, CancelOrCtrlWWhileSavingStoresNothing)
{
    for (const bool ctrlW : { false, true }) {
        SCOPED_TRACE(ctrlW ? "Ctrl+W" : "Cancel");
        prefs.JSRightClickMsg = QStringLiteral("kept");
        JavaScriptWin& w = openWindow();
        w.RightField->setPlainText(QStringLiteral("dropped"));
        // The timers that Save started: the window's own, and any single shot.
        const SingleShotTimers later = SingleShotTimers::startedBy([&] { w.SaveButton->click(); });
        // A QPointer turns null when its timer is deleted with the window, so the wait below never
        // touches a dead timer.
        QList<QPointer<QTimer>> saving;
        for (QTimer* timer : w.findChildren<QTimer*>()) {
            if (timer->isActive())
                saving << timer;
        }
        // With no timer running there would be nothing to cancel, and the test would pass without
        // testing anything.
        ASSERT_FALSE(saving.isEmpty() && later.count() == 0) << "Save started no timer";
        if (ctrlW) {
            QApplication::setActiveWindow(&w);
            QTest::keyClick(&w, Qt::Key_W, Qt::ControlModifier);
        } else {
            w.CancelButton1->click();
        }
        settle();
        // Each of them went with the window, was stopped or has fired: what one that fired stored is seen below.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // A null pointer counts as finished, just like a timer that has stopped. The
                // setting is compared after this wait, since a late store would otherwise go
                // unseen.
                return std::none_of(
                    saving.begin(), saving.end(), [](const QPointer<QTimer>& t) { return t && t->isActive(); });
            },
            10000))
            << "a saving timer never fired";
        ASSERT_TRUE(later.waitUntilFired()) << "a timer Save started never fired";
        settle();
        EXPECT_FALSE(JavaScriptWin::ifOpen());
        EXPECT_EQ(prefs.JSRightClickMsg, "kept");
    }
}

} // namespace
