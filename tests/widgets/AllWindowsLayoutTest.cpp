// Every window of the program, as the developer tool's catalog names them, opened over a new project at this
// platform's font: each shows something at its size, and in every view (page, tab, mock page) nothing is cut off,
// nothing leaves its parent or group box, and no two texts overlap.

#include "WindowCatalog.h"

#include "model/FrameVars.h"
#include "model/WaterVars.h"
#include "platform/AppPaths.h"
#include "settingsui/SettingsUiSupport.h"

#include <QImage>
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
        if (entry.close)
            entry.close(window);
        else
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // Opening the windows asks nothing.
    EXPECT_TRUE(testNotifier().questions.isEmpty()) << testNotifier().questions.join('|').toStdString();
}
