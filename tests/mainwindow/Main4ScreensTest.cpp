// The main window kept on one screen and opened on another, on screens of several sizes side by side (screens.json).

#include "mainwindow/Main4TestSupport.h"

#include "WindowCatalog.h"
#include "mainwindow/PreviewWindow.h"
#include "platform/AppPaths.h"
#include "widgets/WindowPlacement.h"

#include <QCursor>
#include <QImage>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>

#include <iterator>
#include <string>

namespace {

QScreen* screenNamed(const char* name)
{
    for (QScreen* s : QGuiApplication::screens()) {
        if (s->name() == QLatin1String(name))
            return s;
    }
    return nullptr;
}

std::string text(const QRect& r)
{
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" + std::to_string(r.x()) + "+"
        + std::to_string(r.y());
}

// The control's rectangle on the screen, as far as the scroll area shows it.
QRect shownOnScreen(QWidget* control)
{
    const QRect shown = control->visibleRegion().boundingRect();
    return shown.isEmpty() ? QRect() : QRect(control->mapToGlobal(shown.topLeft()), shown.size());
}

class Main4Screens : public Main4Test {
protected:
    QScrollArea* scroll() const { return w->findChild<QScrollArea*>(QStringLiteral("Main4Scroll")); }
    QWidget* content() const { return w->findChild<QWidget*>(QStringLiteral("Main4Content")); }

    // Closes the window as the user does (keeping its size and place) and starts it again, as the next start does.
    void restart()
    {
        testNotifier().setNextAnswer(Notifier::Answer::DontSave);
        ASSERT_TRUE(w->close());
        delete main4IfMade();
        w = &main4();
        w->Timer1->stop();
        w->show();
        QApplication::processEvents();
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(Main4Screens, TheScreensAreThere)
{
    for (const char* name : { "large", "laptop", "netbook", "tiny" })
        EXPECT_NE(screenNamed(name), nullptr) << name;
}

// A table of kept frames on every screen: each comes back on the screen it was kept on, no larger than its free area
// (a larger one shrinks to it), wholly inside it where the window can be that small, with its title bar on the screen
// and Create shown. On the laptop's screen the whole layout shows without scrolling; on a screen too small for the
// layout, Create and every other control are reached by scrolling, and still lie on the screen.
TEST_F(Main4Screens, AKeptFrameFitsTheScreenItOpensOn)
{
    const struct {
        const char* what;
        bool fromEnd; // the offset is from the area's bottom-right corner, else from its top-left one
        QPoint offset;
        QSize size;
    } kept[] = {
        { "inside", false, QPoint(40, 30), QSize(560, 420) },
        { "the layout's own size", false, QPoint(30, 40), QSize(790, 724) },
        { "hanging off the right and the bottom", true, QPoint(-200, -150), QSize(900, 700) },
        { "hanging off the left and the top", false, QPoint(-300, -200), QSize(900, 700) },
        { "sized on a larger screen", false, QPoint(20, 20), QSize(1500, 890) },
        { "larger than every screen", false, QPoint(0, 0), QSize(2400, 1400) },
    };
    for (const char* screenName : { "large", "laptop", "tiny" }) {
        QScreen* screen = screenNamed(screenName);
        ASSERT_NE(screen, nullptr);
        const QRect area = screen->availableGeometry();
        for (const auto& k : kept) {
            SCOPED_TRACE(std::string(screenName) + ": " + k.what);
            const QPoint at = (k.fromEnd ? area.bottomRight() : area.topLeft()) + k.offset;
            w->setGeometry(QRect(at, k.size));
            QApplication::processEvents();
            ASSERT_NO_FATAL_FAILURE(restart());

            const QRect frame = w->frameGeometry();
            SCOPED_TRACE("opened at " + text(frame) + " on " + text(area));
            EXPECT_EQ(w->screen(), screen);
            const QMargins margins = w->windowHandle()->frameMargins();
            const QSize least = w->minimumSizeHint().grownBy(margins);
            ASSERT_LE(least.width(), area.width());
            ASSERT_LE(least.height(), area.height());
            EXPECT_TRUE(area.contains(frame));
            EXPECT_LE(frame.width(), std::max(k.size.width() + margins.left() + margins.right(), least.width()));
            if (k.size.width() + margins.left() + margins.right() > area.width()) {
                EXPECT_EQ(frame.width(), area.width()) << "shrunk to the area";
            }
            if (k.size.height() + margins.top() + margins.bottom() > area.height()) {
                EXPECT_EQ(frame.height(), area.height()) << "shrunk to the area";
            }
            if (area.contains(QRect(at, k.size).marginsAdded(margins))) {
                EXPECT_EQ(w->geometry(), QRect(at, k.size)) << "a frame that lay inside stays as it was";
            }
            const QRect titleBar(frame.topLeft(), QSize(frame.width(), margins.top() + 1));
            EXPECT_TRUE(area.contains(titleBar));

            const bool layoutFits = scroll()->viewport()->height() >= content()->minimumHeight()
                && scroll()->viewport()->width() >= content()->minimumWidth();
            if (k.size.width() >= 790 && k.size.height() >= 724) {
                EXPECT_EQ(layoutFits, qstrcmp(screenName, "tiny") != 0) << "the laptop's screen takes the whole layout";
            }
            if (layoutFits) {
                EXPECT_FALSE(scroll()->verticalScrollBar()->isVisible());
                EXPECT_FALSE(scroll()->horizontalScrollBar()->isVisible());
            }
            for (QPushButton* main : { w->ZCreateButton, w->AddTextButton }) {
                SCOPED_TRACE(main->objectName().toStdString());
                if (layoutFits) {
                    EXPECT_EQ(shownOnScreen(main).size(), main->size()) << "shown whole without scrolling";
                }
                scroll()->ensureWidgetVisible(main);
                const QRect shown = shownOnScreen(main);
                EXPECT_EQ(shown.size(), main->size()) << "reached by scrolling";
                EXPECT_TRUE(area.contains(shown)) << text(shown);
            }
        }
    }
}

// On the laptop's screen (1280x720 less a panel) the window opens the first time in the middle of the screen, no
// larger than the screen, with the whole layout shown: every control of the content lies inside the scroll area's
// view and nothing scrolls. On the tiny screen every control that takes the focus is scrolled into view on its Tab.
TEST_F(Main4Screens, EveryControlIsReachedOnASmallScreen)
{
    for (const char* screenName : { "laptop", "tiny" }) {
        SCOPED_TRACE(screenName);
        QScreen* screen = screenNamed(screenName);
        ASSERT_NE(screen, nullptr);
        const QRect area = screen->availableGeometry();
        w->setGeometry(QRect(area.topLeft() + QPoint(20, 20), QSize(1500, 890)));
        QApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(restart());
        ASSERT_EQ(w->screen(), screen);
        const QRect view(scroll()->viewport()->mapToGlobal(QPoint(0, 0)), scroll()->viewport()->size());
        const bool laptop = qstrcmp(screenName, "laptop") == 0;
        if (laptop) {
            for (QWidget* c : content()->findChildren<QWidget*>()) {
                if (!c->isVisible() || c->isWindow())
                    continue;
                const QRect on(c->mapToGlobal(QPoint(0, 0)), c->size());
                EXPECT_TRUE(view.contains(on)) << c->objectName().toStdString() << " at " << text(on);
            }
            continue;
        }
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        w->NameField->setFocus(Qt::TabFocusReason);
        QWidget* first = QApplication::focusWidget();
        ASSERT_NE(first, nullptr);
        for (int step = 0; step < 60; ++step) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            if (content()->isAncestorOf(focus)) {
                const QRect shown = shownOnScreen(focus);
                EXPECT_FALSE(shown.isEmpty()) << focus->objectName().toStdString() << " has the focus out of view";
                EXPECT_TRUE(area.contains(shown)) << focus->objectName().toStdString();
            }
            QTest::keyClick(focus, Qt::Key_Tab);
            if (QApplication::focusWidget() == first)
                break;
        }
    }
}

// Every window of the program, opened from the main window on each screen and then shown again at kept frames (one
// inside the screen, hanging off it either way, larger than it), lies inside the free area of the screen it opens
// on, its title bar on the screen and every push button of it reached (by scrolling, where the window's controls
// cannot become as small as the screen). On the large screen each window shows its controls as built, with no scroll
// area of its own. (Windows of a fixed size taller than a 1024x600 screen used to hang off it, their Save buttons out
// of reach.)
TEST_F(Main4Screens, EveryWindowFitsTheScreenItOpensOn)
{
    AppPaths::setShippedDataDir(QStringLiteral(KESTRIX_SOURCE_DIR "/data"));
    const struct {
        const char* what;
        bool fromEnd; // the offset is from the area's bottom-right corner, else from its top-left one
        QPoint offset;
        QSize size; // empty: the window's own size
    } kept[] = {
        { "inside", false, QPoint(30, 20), QSize() },
        { "hanging off the right and the bottom", true, QPoint(-150, -100), QSize() },
        { "hanging off the left and the top", false, QPoint(-100, -80), QSize() },
        { "larger than the screen", false, QPoint(0, 0), QSize(2400, 1400) },
    };
    for (const char* screenName : { "large", "laptop", "netbook", "tiny" }) {
        SCOPED_TRACE(screenName);
        QScreen* screen = screenNamed(screenName);
        ASSERT_NE(screen, nullptr);
        w->setGeometry(QRect(screen->availableGeometry().topLeft() + QPoint(20, 40), QSize(900, 540)));
        QApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(restart());
        ASSERT_EQ(w->screen(), screen);
        // The pointer over the main window, where the user's last click was: a window placed by the pointer's screen
        // opens on this one.
        QCursor::setPos(w->frameGeometry().center());
        const bool large = qstrcmp(screenName, "large") == 0;
        for (const windowcatalog::Entry& entry : windowcatalog::entries()) {
            if (qstrcmp(entry.name, "Main4") == 0)
                continue;
            SCOPED_TRACE(entry.name);
            QWidget* window = entry.open();
            ASSERT_NE(window, nullptr);
            QApplication::processEvents();
            // The screen it opens on: the main window's, or (a window placed in the middle of the screen) the first.
            QScreen* home = screenNearest(window->frameGeometry());
            ASSERT_NE(home, nullptr);
            SCOPED_TRACE("opens on " + home->name().toStdString());
            for (int k = -1; k < int(std::size(kept)); ++k) {
                SCOPED_TRACE(k < 0 ? "as it opens" : kept[k].what);
                QRect area = home->availableGeometry();
                QRect asked;
                const QScreen* belongs = home;
                if (k >= 0) {
                    window->hide();
                    const QSize size = kept[k].size.isEmpty() ? window->size() : kept[k].size;
                    asked = QRect((kept[k].fromEnd ? area.bottomRight() : area.topLeft()) + kept[k].offset, size);
                    window->setGeometry(asked);
                    asked.setSize(window->size()); // what the window's least and largest sizes let it take
                    belongs = screenNearest(asked);
                    area = belongs->availableGeometry();
                    window->show();
                    QApplication::processEvents();
                }
                const QRect frame = window->frameGeometry();
                const QScreen* on = screenNearest(frame);
                ASSERT_EQ(on, belongs) << "shown on " << (on ? on->name().toStdString() : "no screen");
                SCOPED_TRACE("at " + text(frame) + " on " + text(area));
                const QRect inner = window->geometry();
                const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(),
                    frame.right() - inner.right(), frame.bottom() - inner.bottom());
                EXPECT_TRUE(area.contains(frame)) << "inside the area";
                const QRect titleBar(frame.topLeft(), QSize(frame.width(), margins.top() + 1));
                EXPECT_TRUE(area.contains(titleBar)) << "the title bar is on the screen";
                if (k >= 0 && area.contains(asked.marginsAdded(margins))) {
                    EXPECT_EQ(window->geometry(), asked) << "a frame that lay inside stays as it was";
                }
                QScrollArea* fitScroll
                    = window->findChild<QScrollArea*>(QStringLiteral("WindowFitScroll"), Qt::FindDirectChildrenOnly);
                if (large && home == screen) {
                    EXPECT_EQ(fitScroll, nullptr) << "the large screen takes every window as it was built";
                }
                for (QPushButton* button : window->findChildren<QPushButton*>()) {
                    if (!button->isVisibleTo(window))
                        continue;
                    SCOPED_TRACE(button->objectName().toStdString() + " \"" + button->text().toStdString() + "\"");
                    // Each scroll area between the window and the button shows it, the outermost first.
                    QList<QScrollArea*> scrolls;
                    for (QWidget* p = button->parentWidget(); p && p != window; p = p->parentWidget()) {
                        if (auto* scroll = qobject_cast<QScrollArea*>(p))
                            scrolls.prepend(scroll);
                    }
                    for (QScrollArea* scroll : std::as_const(scrolls))
                        scroll->ensureWidgetVisible(button, 0, 0);
                    const QRect shown = shownOnScreen(button);
                    EXPECT_EQ(shown.size(), button->size()) << "reached whole";
                    EXPECT_TRUE(area.contains(shown)) << "on the screen at " << text(shown);
                }
            }
            windowcatalog::close(entry, window);
            QApplication::processEvents();
        }
    }
    AppPaths::setShippedDataDir(QString());
}

namespace {

// The part of a widget on the screen that every widget around it shows.
QRect clippedOnScreen(const QWidget* widget)
{
    QRect shown(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    for (const QWidget* p = widget->parentWidget(); p; p = p->isWindow() ? nullptr : p->parentWidget())
        shown &= QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
    return shown;
}

// The widgets of a window that Tab stops at, in the order it goes, by name.
QStringList tabStops(QWidget& window)
{
    QStringList names;
    for (QWidget* w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(&window))
            names << w->objectName();
    }
    return names;
}

} // namespace

// A window whose controls scroll on a small screen keeps the order Tab goes through them, and each control Tab
// stops at is scrolled onto the screen; a shown window that takes a fixed size larger than the screen (the preview
// showing a larger picture) is fitted again, its picture reached by scrolling.
TEST_F(Main4Screens, TabReachesEveryControlOfAWindowThatScrolls)
{
    AppPaths::setShippedDataDir(QStringLiteral(KESTRIX_SOURCE_DIR "/data"));
    const struct {
        const char* window;
        const char* screen;
    } cases[] = {
        { "Main", "netbook" }, // 800x600 on 1024x600 less a panel
        { "authWin", "netbook" }, // 597x630
        { "CouponWin", "tiny" },
        { "AdHocWin", "tiny" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " on " + c.screen);
        const windowcatalog::Entry* entry = windowcatalog::find(QString::fromLatin1(c.window));
        ASSERT_NE(entry, nullptr);
        // The order on the large screen, where the controls show as built.
        QScreen* large = screenNamed("large");
        w->setGeometry(QRect(large->availableGeometry().topLeft() + QPoint(20, 40), QSize(900, 540)));
        QApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(restart());
        QCursor::setPos(w->frameGeometry().center());
        QWidget* window = entry->open();
        ASSERT_NE(window, nullptr);
        QApplication::processEvents();
        const QStringList built = tabStops(*window);
        windowcatalog::close(*entry, window);
        QApplication::processEvents();

        QScreen* screen = screenNamed(c.screen);
        w->setGeometry(QRect(screen->availableGeometry().topLeft() + QPoint(10, 10), QSize(600, 400)));
        QApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(restart());
        QCursor::setPos(w->frameGeometry().center());
        window = entry->open();
        ASSERT_NE(window, nullptr);
        QApplication::processEvents();
        const QRect area = screen->availableGeometry();
        ASSERT_TRUE(area.contains(window->frameGeometry())) << text(window->frameGeometry());
        ASSERT_NE(window->findChild<QScrollArea*>(QStringLiteral("WindowFitScroll")), nullptr);
        EXPECT_EQ(tabStops(*window), built);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QWidget* first = nullptr;
        for (QWidget* x = window->nextInFocusChain(); x && x != window && !first; x = x->nextInFocusChain()) {
            if ((x->focusPolicy() & Qt::TabFocus) && x->isEnabled() && x->isVisible())
                first = x;
        }
        ASSERT_NE(first, nullptr);
        first->setFocus(Qt::TabFocusReason);
        for (int step = 0; step < 400; ++step) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            SCOPED_TRACE(focus->objectName().toStdString() + " " + focus->metaObject()->className());
            const QRect shown = clippedOnScreen(focus);
            EXPECT_FALSE(shown.isEmpty()) << "the focus out of view";
            EXPECT_TRUE(area.contains(shown)) << text(shown);
            QTest::keyClick(focus, Qt::Key_Tab);
            if (QApplication::focusWidget() == first)
                break;
        }
        windowcatalog::close(*entry, window);
        QApplication::processEvents();
    }

    SCOPED_TRACE("the preview, shown, taking a picture larger than the screen");
    QScreen* tiny = screenNamed("tiny");
    w->setGeometry(QRect(tiny->availableGeometry().topLeft() + QPoint(10, 10), QSize(600, 400)));
    QApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(restart());
    QCursor::setPos(w->frameGeometry().center());
    const windowcatalog::Entry* preview = windowcatalog::find(QStringLiteral("PreviewWindow"));
    ASSERT_NE(preview, nullptr);
    QWidget* window = preview->open();
    ASSERT_NE(window, nullptr);
    window->move(tiny->availableGeometry().topLeft() + QPoint(20, 20));
    QApplication::processEvents();
    QImage picture(900, 700, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    previewWindow().showPicture(picture);
    QApplication::processEvents();
    const QRect area = tiny->availableGeometry();
    EXPECT_TRUE(area.contains(window->frameGeometry())) << text(window->frameGeometry());
    auto* canvas = window->findChild<QLabel*>(QStringLiteral("Canvas1"));
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->size(), QSize(900, 700));
    auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("WindowFitScroll"));
    ASSERT_NE(scroll, nullptr);
    const QPoint far = canvas->mapTo(scroll->widget(), QPoint(899, 699));
    scroll->ensureVisible(far.x(), far.y(), 0, 0);
    const QRect corner(canvas->mapToGlobal(QPoint(899, 699)), QSize(1, 1));
    EXPECT_TRUE(area.contains(corner)) << "the picture's far corner is reached by scrolling";
    windowcatalog::close(*preview, window);
    QApplication::processEvents();
    AppPaths::setShippedDataDir(QString());
}
