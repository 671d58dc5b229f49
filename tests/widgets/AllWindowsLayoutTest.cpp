// Every window of the program, as the developer tool's catalog names them, opened over a new project at this
// platform's font: each shows something at its size, and in every view (page, tab, mock page) nothing is cut off,
// nothing leaves its parent or group box, and no two texts overlap; Escape leaves each as its Cancel does; and every
// list is one Tab stop that Tab leaves as it was.

#include "WindowCatalog.h"

#include "model/FrameVars.h"
#include "model/WaterVars.h"
#include "platform/AppPaths.h"
#include "settingsui/CouponWin.h"
#include "settingsui/SalesWin.h"
#include "settingsui/SettingsUiSupport.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHash>
#include <QPersistentModelIndex>
#include <QImage>
#include <QPointer>
#include <QSet>

namespace {

// A new project (as the settings window tests start), with the watermark's settings and the shipped data too.
class AllWindowsLayoutTest : public SettingsUiTest {
protected:
    void SetUp() override
    {
        SettingsUiTest::SetUp();
        AppPaths::setShippedDataDir(QStringLiteral(KESTRIX_SOURCE_DIR "/data"));
        WaterVars.reset();
        FrameVars.reset();
    }
    void TearDown() override
    {
        SettingsUiTest::TearDown();
        AppPaths::setShippedDataDir(QString());
    }
};

// The number of colours of a picture, counted up to `enough`.
int coloursIn(const QImage& picture, int enough)
{
    QSet<QRgb> seen;
    const QImage p = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < p.height() && seen.size() < enough; y += 2) {
        const auto* line = reinterpret_cast<const QRgb*>(p.constScanLine(y));
        for (int x = 0; x < p.width() && seen.size() < enough; x += 2)
            seen.insert(line[x]);
    }
    return int(seen.size());
}

// The first one-line field of the window that the user can type into, outside lists and pop-ups.
QLineEdit* firstTypedField(QWidget& window)
{
    for (QLineEdit* field : window.findChildren<QLineEdit*>()) {
        if (field->isVisible() && field->isEnabled() && !field->isReadOnly()
            && !qobject_cast<QComboBox*>(field->parentWidget())
            && !qobject_cast<QAbstractSpinBox*>(field->parentWidget())
            && !qobject_cast<QAbstractItemView*>(field->parentWidget()->parentWidget()))
            return field;
    }
    return nullptr;
}

// The field of that name and index (of its control array) in a window.
QLineEdit* sameField(QWidget& window, const QString& name, const QVariant& index)
{
    for (QLineEdit* f : window.findChildren<QLineEdit*>(name)) {
        if (f->property("index") == index)
            return f;
    }
    return nullptr;
}

} // namespace

TEST_F(AllWindowsLayoutTest, EveryWindowShowsWholeInEveryView)
{
    ASSERT_GE(windowcatalog::entries().size(), 40);
    for (const windowcatalog::Entry& entry : windowcatalog::entries()) {
        SCOPED_TRACE(entry.name);
        QWidget* window = entry.open();
        ASSERT_NE(window, nullptr);
        QApplication::processEvents();
        EXPECT_TRUE(window->isVisible());
        const QImage picture = window->grab().toImage();
        EXPECT_EQ(picture.size(), window->size());
        EXPECT_GE(coloursIn(picture, 8), 8) << "a blank window";
        const int views = windowcatalog::viewCount(*window);
        for (int view = 0; view < views; ++view) {
            SCOPED_TRACE("view " + std::to_string(view + 1));
            windowcatalog::showView(*window, view);
            QApplication::processEvents();
            windowlayout::expectChildrenFit(*window);
        }
        windowcatalog::close(entry, window);
        QApplication::processEvents();
    }
    // Opening the windows asks nothing.
    EXPECT_TRUE(testNotifier().questions.isEmpty()) << testNotifier().questions.join('|').toStdString();
}

// Escape, pressed in the window's first field after something was typed there, closes every window that has a way
// out (its Cancel or Close, or its close box) as that way does: nothing typed is stored, and a settings window opened
// again shows what it showed before. The main window, the progress window of Create, the picture preview and the
// save question are left only by their own means.
TEST_F(AllWindowsLayoutTest, EscapeLeavesEveryWindowAsItsCancelDoes)
{
    const QSet<QString> stays = { QStringLiteral("Main4"), QStringLiteral("ProgressWin"),
        QStringLiteral("PreviewWindow"), QStringLiteral("SavePromptWin") };
    for (const windowcatalog::Entry& entry : windowcatalog::entries()) {
        SCOPED_TRACE(entry.name);
        const bool leaves = !stays.contains(QLatin1String(entry.name));
        const QString before = projectText();
        QWidget* window = entry.open();
        ASSERT_NE(window, nullptr);
        QApplication::processEvents();
        QLineEdit* field = leaves ? firstTypedField(*window) : nullptr;
        const QString shown = field ? field->text() : QString();
        if (field)
            field->setText(shown + QStringLiteral("9")); // a figure, so that a number field takes it too
        const QString fieldName = field ? field->objectName() : QString();
        const QVariant fieldIndex = field ? field->property("index") : QVariant();
        const bool settingsWindow = qobject_cast<SettingsWindow*>(window) != nullptr;
        QPointer<QWidget> alive(window);
        QTest::keyClick(field ? static_cast<QWidget*>(field) : window, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        EXPECT_EQ(alive.isNull() || !alive->isVisible(), leaves);
        EXPECT_EQ(projectText(), before) << "nothing typed is stored";
        if (alive && alive->isVisible()) {
            if (entry.close)
                entry.close(alive);
            else
                alive->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        if (settingsWindow && !fieldName.isEmpty()) {
            QWidget* again = entry.open();
            ASSERT_NE(again, nullptr);
            QLineEdit* same = sameField(*again, fieldName, fieldIndex);
            ASSERT_NE(same, nullptr) << fieldName.toStdString();
            EXPECT_EQ(same->text(), shown) << fieldName.toStdString();
            entry.close(again);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QApplication::processEvents();
    }
    EXPECT_TRUE(testNotifier().messages.isEmpty()) << testNotifier().messages.join('|').toStdString();
}

namespace {

// A list's rows as the user sees them chosen: the selected rows and the current one.
struct ListRows {
    QList<QPersistentModelIndex> selected;
    QPersistentModelIndex current;
    bool operator==(const ListRows&) const = default;
};

ListRows rowsOf(const QAbstractItemView& list)
{
    ListRows rows;
    for (const QModelIndex& index : list.selectionModel()->selectedRows())
        rows.selected << QPersistentModelIndex(index);
    std::sort(rows.selected.begin(), rows.selected.end());
    rows.current = QPersistentModelIndex(list.currentIndex());
    return rows;
}

// "row", or "row of row" for a row of a tree's branch.
std::string text(const QModelIndex& index)
{
    if (!index.isValid())
        return "none";
    std::string out = std::to_string(index.row());
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        out += " of " + std::to_string(up.row());
    return out;
}

std::string text(const ListRows& rows)
{
    std::string out = "selected {";
    for (const QPersistentModelIndex& r : rows.selected)
        out += " " + text(r);
    return out + " } current " + text(rows.current);
}

// The lists of a window the user reaches with the keyboard.
QList<QAbstractItemView*> listsOf(QWidget& window)
{
    QList<QAbstractItemView*> lists;
    for (QAbstractItemView* list : window.findChildren<QAbstractItemView*>()) {
        if (list->isVisibleTo(&window) && list->isEnabled() && (list->focusPolicy() & Qt::TabFocus) && list->model())
            lists << list;
    }
    return lists;
}

// The first control of the window that Tab stops at.
QWidget* firstStop(QWidget& window)
{
    for (QWidget* w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() && w->isVisibleTo(&window)
            && !w->focusProxy())
            return w;
    }
    return nullptr;
}

// Presses Tab in the window from `first` until the focus comes back to it (at most `most` times): the controls it
// stopped at, in order, `first` last; empty where it never came back.
QList<QWidget*> tabRound(QWidget& window, QWidget* first, int most)
{
    first->setFocus(Qt::TabFocusReason);
    QList<QWidget*> stops;
    for (int i = 0; i < most; ++i) {
        QWidget* focus = window.focusWidget();
        if (!focus)
            return {};
        QTest::keyClick(focus, Qt::Key_Tab);
        stops << window.focusWidget();
        if (window.focusWidget() == first)
            return stops;
    }
    return {};
}

} // namespace

// Every list of every window is one Tab stop. From the window's first control, Tab goes once round the window's
// controls and back to it, stopping once at each list, and leaves each list's selected and current row as they were:
// a row chosen before, and none where none was. The arrow keys move within a list, and Tab leaves it where they left
// it. (Save in the coupon window overwrites the selected row: Tab through the list used to choose row after row.)
TEST_F(AllWindowsLayoutTest, EveryListIsOneTabStopThatTabLeavesAsItWas)
{
    // Rows for the lists that a new project leaves empty.
    const QHash<QString, std::function<void(QWidget&)>> fill = {
        { QStringLiteral("CouponWin"),
            [](QWidget& w) {
                static_cast<CouponWin&>(w).LoadCoupon(
                    QStringLiteral("ONE,1,5,12/31/2030\r\nTWO,2,10,12/31/2030\r\nTHREE,1,2,12/31/2030\r\n"));
            } },
        { QStringLiteral("SalesWin"), [](QWidget& w) { static_cast<SalesWin&>(w).StatePopup_Change(1); } },
    };
    QStringList withLists;
    for (const windowcatalog::Entry& entry : windowcatalog::entries()) {
        SCOPED_TRACE(entry.name);
        QWidget* window = entry.open();
        ASSERT_NE(window, nullptr);
        QApplication::processEvents();
        if (const auto f = fill.find(QLatin1String(entry.name)); f != fill.end())
            f.value()(*window);
        const QList<QAbstractItemView*> lists = listsOf(*window);
        if (lists.isEmpty()) {
            windowcatalog::close(entry, window);
            continue;
        }
        withLists << QLatin1String(entry.name);
        QApplication::setActiveWindow(window);
        QWidget* first = firstStop(*window);
        ASSERT_NE(first, nullptr);
        enum class Start { AsOpened, RowChosen, NoneChosen };
        for (const Start start : { Start::AsOpened, Start::RowChosen, Start::NoneChosen }) {
            SCOPED_TRACE(start == Start::AsOpened ? "as the window opens"
                    : start == Start::RowChosen   ? "a row chosen"
                                                  : "no row chosen");
            for (QAbstractItemView* list : lists) {
                if (start == Start::AsOpened)
                    continue;
                list->clearSelection();
                list->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
                if (start == Start::RowChosen && list->model()->rowCount() > 1)
                    list->setCurrentIndex(list->model()->index(1, 0));
            }
            QHash<QAbstractItemView*, ListRows> before;
            for (QAbstractItemView* list : lists)
                before.insert(list, rowsOf(*list));
            const QList<QWidget*> stops = tabRound(*window, first, 400);
            if (stops.isEmpty()) {
                ADD_FAILURE() << "Tab never came back to " << first->objectName().toStdString();
                continue;
            }
            EXPECT_EQ(tabRound(*window, first, 400), stops) << "a second round stops where the first did";
            for (QAbstractItemView* list : lists) {
                SCOPED_TRACE(list->objectName().toStdString());
                EXPECT_EQ(stops.count(list), 1) << "one Tab stop";
                EXPECT_EQ(rowsOf(*list), before.value(list))
                    << text(rowsOf(*list)) << ", was " << text(before.value(list));
            }
        }
        // The arrow keys move within the list; Tab leaves for the next control and takes no row with it.
        for (QAbstractItemView* list : lists) {
            if (list->model()->rowCount() < 2)
                continue;
            SCOPED_TRACE(list->objectName().toStdString() + " with the arrow keys");
            list->clearSelection();
            list->setCurrentIndex(list->model()->index(0, 0));
            list->setFocus(Qt::TabFocusReason);
            QTest::keyClick(list, Qt::Key_Down);
            EXPECT_EQ(window->focusWidget(), list);
            const ListRows moved = rowsOf(*list);
            EXPECT_NE(moved.current, QPersistentModelIndex(list->model()->index(0, 0))) << "Down moved on";
            EXPECT_EQ(moved.selected, QList<QPersistentModelIndex> { moved.current }) << text(moved);
            QTest::keyClick(list, Qt::Key_Tab);
            EXPECT_NE(window->focusWidget(), list);
            EXPECT_EQ(rowsOf(*list), moved);
        }
        windowcatalog::close(entry, window);
        QApplication::processEvents();
    }
    // The windows whose lists the user edits or chooses from are among them.
    for (const char* name : { "CouponWin", "SalesWin", "Main", "Help2Win", "Main1" })
        EXPECT_TRUE(withLists.contains(QLatin1String(name)))
            << name << " (the windows with lists: " << withLists.join(QLatin1Char(' ')).toStdString() << ")";
}
