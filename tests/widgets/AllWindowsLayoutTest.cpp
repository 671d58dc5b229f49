// Every window of the program, as the developer tool's catalog names them, opened over a new project at this
// platform's font: each shows something at its size, and in every view (page, tab, mock page) nothing is cut off,
// nothing leaves its parent or group box, and no two texts overlap; and Escape leaves each as its Cancel does.

#include "WindowCatalog.h"

#include "model/FrameVars.h"
#include "model/WaterVars.h"
#include "platform/AppPaths.h"
#include "settingsui/SettingsUiSupport.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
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
