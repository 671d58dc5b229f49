#include "AppUiSupport.h"

#include "help/CheckUpdateWin.h"
#include "help/UpdateProjectWin.h"
#include "mainwindow/Assistant.h"
#include "mainwindow/Main4.h"
#include "model/AppModule.h"
#include "platform/AppPaths.h"
#include "shell/AboutWin.h"
#include "shell/Application.h"
#include "support/Recorders.h"
#include "support/SingleShotTimers.h"
#include "widgets/MessageBoxNotifier.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <functional>

#include <gtest/gtest.h>

namespace {

bool promptShown()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<CheckUpdateWin*>(w) && w->isVisible())
            return true;
    }
    return false;
}

void closeWindowsOf(const std::function<bool(QWidget*)>& kind)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (kind(w))
            w->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST(FirstStart, TheVersionLabelShowsTheProgramsVersionFromTheStart)
{
    startedApplication();
    ASSERT_FALSE(App.CurrentVersionKVR.isEmpty());
    EXPECT_EQ(main4().VersionText->text(), "Version " + App.CurrentVersionKVR);
}

// The start-up update prompt comes due while the first start's question is still open: it waits for the answer.
TEST(FirstStart, TheUpdatePromptOpensOnlyOnceTheAssistantQuestionIsAnswered)
{
    Application& app = startedApplication();
    closeWindowsOf([](QWidget* w) { return qobject_cast<CheckUpdateWin*>(w) != nullptr; });
    QFile::remove(QDir(AppPaths::configDir()).filePath("kestrix.ini")); // a first start again
    QFile::remove(CheckUpdateWin::markerFile());

    MessageBoxNotifier boxes;
    Notifier* recorder = &notifier();
    setNotifier(&boxes);
    QString asked;
    bool promptDuringQuestion = true;
    bool laterRan = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        asked = box->text();
        // The main window's start-up timer runs out now. What the prompt does later it does from timers it starts
        // meanwhile: it looks again whether the question is still open, and each look that finds it open starts the
        // next. Five looks are followed, well past the point where a prompt that gave up waiting would open.
        SingleShotTimers later = SingleShotTimers::startedBy([] { main4().Timer1_Action(); });
        promptDuringQuestion = promptShown();
        laterRan = true;
        for (int look = 0; look < 5 && later.count() > 0; ++look) {
            bool fired = false;
            later = later.firedThenNext(&fired);
            laterRan = laterRan && fired;
            promptDuringQuestion = promptDuringQuestion || promptShown();
        }
        box->button(QMessageBox::No)->click();
    });
    app.Event_Open();
    setNotifier(recorder);

    EXPECT_TRUE(asked.startsWith("New to Kestrix Tarvel? The Setup Assistant")) << asked.toStdString();
    EXPECT_FALSE(promptDuringQuestion) << "the prompt must not open over the question";
    EXPECT_TRUE(laterRan) << "a timer the prompt started never fired";
    EXPECT_TRUE(QTest::qWaitFor([&] { return promptShown(); }, 3000)) << "the start-up prompt never opened";
    closeWindowsOf([](QWidget* w) { return qobject_cast<CheckUpdateWin*>(w) != nullptr; });
}

// Escape closes the About box (as its Close does, the main window to the front), the update window and the
// start-up prompt; neither of the last two writes the prompt's marker or starts a check.
TEST(FirstStart, EscapeClosesAboutUpdateAndThePrompt)
{
    startedApplication();
    QFile::remove(CheckUpdateWin::markerFile());
    struct Case {
        const char* window;
        std::function<QWidget*()> open;
    };
    const Case cases[] = {
        { "About", [] { return static_cast<QWidget*>(&aboutWin()); } },
        { "Check for updates", [] { return static_cast<QWidget*>(&updateProjectWin()); } },
        { "Auto Update",
            [] {
                CheckUpdateWin& prompt = checkUpdateWin();
                prompt.CheckBox1->setChecked(true);
                return static_cast<QWidget*>(&prompt);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        main4().hide();
        QPointer<QWidget> window = c.open();
        window->show();
        QTest::keyClick(window, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull() || !window->isVisible());
        if (window)
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main4().show();
    }
    EXPECT_FALSE(QFile::exists(CheckUpdateWin::markerFile()));
    EXPECT_FALSE(updateProjectWinOpen());
}

// The Setup Assistant is a window of the main window, so the window manager keeps it in front of it while the
// user works there; step 4 names only toolbar items the main window has.
TEST(FirstStart, TheAssistantStaysInFrontOfTheMainWindowAndNamesItsToolbar)
{
    startedApplication();
    main4().show();
    showAssistant();
    QPointer<Assistant> a = &assistant();
    ASSERT_NE(a->windowHandle(), nullptr);
    EXPECT_EQ(a->windowHandle()->transientParent(), main4().windowHandle());
    // Beside the main window, and on the screen: moved left as far as the screen's edge needs.
    const QRect area = a->screen()->availableGeometry();
    const QPoint beside = main4().pos() + QPoint(400, 50);
    EXPECT_EQ(a->pos(), QPoint(std::min(beside.x(), area.right() + 1 - a->frameGeometry().width()), beside.y()));

    QStringList toolbar;
    for (const QToolBar* bar : main4().findChildren<QToolBar*>()) {
        for (const QAction* item : bar->actions()) {
            if (item->isVisible() && !item->text().isEmpty())
                toolbar << item->text();
        }
    }
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(a->forwardButton, Qt::LeftButton);
    ASSERT_EQ(a->CurrentStep->text(), QString("4"));
    const QString explanation = a->StaticText1->text();
    EXPECT_FALSE(explanation.contains("outbox", Qt::CaseInsensitive)) << explanation.toStdString();
    QStringList named;
    const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
    for (auto it = quoted.globalMatch(explanation); it.hasNext();)
        named << it.next().captured(1);
    ASSERT_FALSE(named.isEmpty()) << explanation.toStdString();
    for (const QString& name : named)
        EXPECT_TRUE(toolbar.contains(name)) << name.toStdString() << " is no toolbar item of the main window";
    a->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
