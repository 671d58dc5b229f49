// Every Tab stop of the main window shows that it has the focus.

#include "mainwindow/Main4TestSupport.h"

#include "WindowCatalog.h"
#include "platform/AppPaths.h"

#include <QScrollArea>

#include <string>

namespace {

// The window's picture of a control, with a margin for a focus frame drawn around it.
QImage pictureIn(QWidget& window, QWidget* control)
{
    const QRect at(control->mapTo(&window, QPoint(0, 0)), control->size());
    return window.grab(at.adjusted(-3, -3, 3, 3)).toImage();
}

} // namespace

// Tab goes round every control that takes the focus, out of the product list too, and each shows the focus: its
// picture with the focus differs from its picture with the focus on another control.
TEST_F(Main4Test, EveryTabStopShowsTheFocus)
{
    addProducts({ textProduct("Blue mug", "A large blue mug", "12.50", "2"), textProduct("Cap", "Cap", "8", "1") });
    w->resize(w->sizeHint());
    QApplication::processEvents();
    // The stops in Tab order, from the first button round to it again.
    w->AddTextButton->setFocus(Qt::TabFocusReason);
    QList<QWidget*> stops;
    bool round = false;
    for (int step = 0; step < 60 && !round; ++step) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        round = !stops.isEmpty() && focus == stops.first();
        if (!round) {
            EXPECT_FALSE(stops.contains(focus)) << focus->objectName().toStdString() << " keeps the Tab key";
            stops << focus;
            QTest::keyClick(focus, Qt::Key_Tab);
        }
    }
    ASSERT_TRUE(round) << "Tab goes round the window";
    for (QWidget* expected : std::initializer_list<QWidget*> { w->OrderBox, w->NameField, w->descField, w->CostField,
             w->ZCreateButton, w->SelectFolderButton, w->DeleteAllButton })
        EXPECT_TRUE(stops.contains(expected)) << expected->objectName().toStdString();
    for (QWidget* stop : stops) {
        SCOPED_TRACE(stop->objectName().toStdString() + " (" + stop->metaObject()->className() + ")");
        // The same control with the focus and with the focus on another stop: its picture differs.
        QWidget* elsewhere = stop == stops.first() ? stops.last() : stops.first();
        elsewhere->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const QImage without = pictureIn(*w, stop);
        stop->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const QImage with = pictureIn(*w, stop);
        EXPECT_NE(with, without) << "nothing shows that it has the focus";
    }
}

// The same in every other window of the program, on each of its views (the pages of a settings window, the tabs of
// the watermark editor): Tab goes round the controls of the view shown and each shows that it has the focus. (A
// settings window's page, a scroll area, used to be a Tab stop of its own that showed nothing.)
TEST_F(Main4Test, EveryTabStopOfEveryWindowShowsTheFocus)
{
    AppPaths::setShippedDataDir(QStringLiteral(KESTRIX_SOURCE_DIR "/data"));
    for (const windowcatalog::Entry& entry : windowcatalog::entries()) {
        if (qstrcmp(entry.name, "Main4") == 0)
            continue;
        SCOPED_TRACE(entry.name);
        QWidget* window = entry.open();
        ASSERT_NE(window, nullptr);
        window->activateWindow();
        QApplication::processEvents();
        for (int view = 0; view < windowcatalog::viewCount(*window); ++view) {
            SCOPED_TRACE("view " + std::to_string(view));
            windowcatalog::showView(*window, view);
            QApplication::processEvents();
            QWidget* start = window->nextInFocusChain();
            while (start != window && !(start->isVisible() && start->focusPolicy() & Qt::TabFocus))
                start = start->nextInFocusChain();
            if (start == window)
                continue;
            start->setFocus(Qt::TabFocusReason);
            QList<QWidget*> stops;
            for (int step = 0; step < 200; ++step) {
                QWidget* focus = QApplication::focusWidget();
                if (!focus || stops.contains(focus) || !window->isAncestorOf(focus))
                    break;
                stops << focus;
                QTest::keyClick(focus, Qt::Key_Tab);
            }
            for (QWidget* stop : stops) {
                SCOPED_TRACE(stop->objectName().toStdString() + " (" + stop->metaObject()->className() + ")");
                QWidget* elsewhere = stop == stops.first() ? stops.last() : stops.first();
                if (elsewhere == stop)
                    break;
                elsewhere->setFocus(Qt::TabFocusReason);
                QApplication::processEvents();
                const QImage without = pictureIn(*window, stop);
                stop->setFocus(Qt::TabFocusReason);
                QApplication::processEvents();
                const QImage with = pictureIn(*window, stop);
                EXPECT_NE(with, without) << "nothing shows that it has the focus";
            }
        }
        windowcatalog::close(entry, window);
        QApplication::processEvents();
    }
}
