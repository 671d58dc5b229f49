#include "ProductWindowsSupport.h"

#include "imaging/ProductImageWriter.h"
#include "mainwindow/ProgressWin.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

class ProgressWinTest : public ProductWindowsTest {
protected:
    void TearDown() override
    {
        progressWin().Hide();
        ProductWindowsTest::TearDown();
    }

    // A build's loop over `count` products, as the build driver runs it: it stops at the first test of the cancel
    // flag that finds it set. Returns the number of products done.
    static int runProducts(Progress& progress, int count)
    {
        progress.setRange(100);
        int done = 0;
        for (int i = 0; i < count; ++i) {
            if (progress.cancelRequested())
                break;
            progress.setTexts(QStringLiteral("File #%1 of %2").arg(i + 1).arg(count), QString());
            // A millisecond of work without any event handling: only setValue lets the Cancel click in.
            QElapsedTimer work;
            work.start();
            while (work.elapsed() < 1) { }
            progress.setValue(progressPercent(i, count - 1));
            ++done;
        }
        return done;
    }
};

TEST_F(ProgressWinTest, Layout)
{
    EXPECT_EQ(&progressWin(), &progressWin());
    ProgressWin w; // a window as made, whatever earlier builds left in the shared one
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Current Progress"));
    EXPECT_EQ(w.size(), QSize(600, 187));
    EXPECT_EQ(w.StaticText1->text(), QStringLiteral("Kestrix Tarvel Progress"));
    EXPECT_EQ(w.ProgressBar1->maximum(), 100);
    EXPECT_EQ(w.PCanvas->geometry(), QRect(351, 9, 237, 164));
    EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(w.CancelButton->text(), QStringLiteral("Cancel"));
}

TEST_F(ProgressWinTest, CancelStopsTheBuildLoop)
{
    ProgressWin& w = progressWin();
    w.beginBuild();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(w.CancelButton->isVisible());

    // The user presses Cancel while the build runs: the click arrives through the events that setValue lets in.
    QTimer::singleShot(30, w.CancelButton, [&w] { QTest::mouseClick(w.CancelButton, Qt::LeftButton); });
    const int done = runProducts(w, 1000);
    EXPECT_GT(done, 0);
    EXPECT_LT(done, 1000);
    EXPECT_TRUE(w.cancelRequested());
    // Cancel does not hide the window; the build's callers do.
    EXPECT_TRUE(w.isVisible());

    // The next build starts uncancelled.
    w.beginBuild();
    EXPECT_FALSE(w.cancelRequested());
    EXPECT_EQ(runProducts(w, 3), 3);
}

TEST_F(ProgressWinTest, ProgressValuesStayOnTheBar)
{
    ProgressWin& w = progressWin();
    w.beginBuild();
    // One product: the bar reads a value from 0 to 100 (the last index is 0).
    EXPECT_EQ(runProducts(w, 1), 1);
    EXPECT_GE(w.ProgressBar1->value(), 0);
    EXPECT_LE(w.ProgressBar1->value(), 100);

    struct Case {
        int maximum, value, shown;
    };
    const Case cases[] = { { 100, 50, 50 }, { 100, 250, 100 }, { 100, -5, 0 }, { 0, 40, 0 }, { 10, 7, 7 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(QStringLiteral("max %1 value %2").arg(c.maximum).arg(c.value)));
        w.setRange(c.maximum);
        w.setValue(c.value);
        EXPECT_EQ(w.ProgressBar1->maximum(), c.maximum);
        EXPECT_EQ(w.ProgressBar1->value(), c.shown);
    }
}

TEST_F(ProgressWinTest, TextsAndThumbnail)
{
    ProgressWin& w = progressWin();
    w.setTexts(QStringLiteral("File #1 of 2"), QStringLiteral("Copying Image to Image Folder for Roll "));
    w.setTexts(QString(), QStringLiteral("Scaling and creating image"));
    EXPECT_EQ(w.UpdateText->text(), QStringLiteral("File #1 of 2"));
    EXPECT_EQ(w.subUpdateText->text(), QStringLiteral("Scaling and creating image"));
    w.setTexts(QStringLiteral("Creating html files "), QString());
    EXPECT_EQ(w.subUpdateText->text(), QStringLiteral("Scaling and creating image"));

    w.setThumbnail(cornerPicture(80, 60));
    EXPECT_EQ(w.PCanvas->size(), QSize(80, 60));
    EXPECT_EQ(w.PCanvas->pos(), QPoint(351, 9));
    EXPECT_EQ(w.PCanvas->pixmap().size(), QSize(80, 60));
    w.setThumbnail(QImage());
    EXPECT_TRUE(w.PCanvas->pixmap().isNull());
    EXPECT_EQ(w.PCanvas->size(), QSize(80, 60)); // the canvas keeps the last thumbnail's size
}

TEST_F(ProgressWinTest, UserCannotCloseIt)
{
    ProgressWin& w = progressWin();
    w.beginBuild();
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    QTest::keyClick(&w, Qt::Key_Escape); // cancels the build, as Cancel does, and leaves the window to its callers
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.cancelRequested());
    w.Hide();
    EXPECT_FALSE(w.isVisible());
    w.Hide(); // harmless when hidden
    EXPECT_FALSE(w.isVisible());
}

TEST_F(ProgressWinTest, EventsDuringSetValueDoNotNest)
{
    // A handler that itself reports progress while setValue lets events in does not start a second event pass.
    ProgressWin& w = progressWin();
    w.beginBuild();
    int depth = 0;
    int deepest = 0;
    int ticks = 0;
    std::function<void()> tick = [&] {
        ++depth;
        deepest = qMax(deepest, depth);
        if (++ticks < 5) {
            QTimer::singleShot(0, &w, tick);
            w.setValue(ticks * 10);
        }
        --depth;
    };
    QTimer::singleShot(0, &w, tick);
    for (int i = 0; i < 20 && ticks < 5; ++i)
        w.setValue(i);
    EXPECT_EQ(ticks, 5); // every tick ran, each from the outer setValue only
    EXPECT_EQ(deepest, 1);
}

} // namespace
