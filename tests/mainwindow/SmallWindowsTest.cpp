/*
 * Drives the new-project prompt, the assistant and the preview window with simulated clicks and
 * keys, then compares what they show and store with expected values. The prompt holds up its
 * caller until it is answered, so the answer is queued before the prompt opens. The assistant and
 * the preview come from accessor functions that hand out the same window until it is closed. A
 * closed window is deleted later, so tests watch it through a QPointer and call flush() before
 * they expect it gone.
 */
#include "ProductWindowsSupport.h"

#include "mainwindow/AddText.h"
#include "mainwindow/Assistant.h"
#include "mainwindow/PreviewWindow.h"
#include "mainwindow/SavePromptWin.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

class SmallWindowsTest : public ProductWindowsTest {
protected:
    // SavePromptWin is not in this list because the tests here make it on the stack or through
    // confirmNewShoplet(), and it is gone by the time they end.
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<Assistant*>(w) || qobject_cast<PreviewWindow*>(w) || qobject_cast<AddText*>(w))
                delete w;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProductWindowsTest::TearDown();
    }
    // Carries out pending deleteLater() calls at once. Until then a closed window still exists and
    // can be asked isClosed(); afterwards a QPointer to it is null.
    static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

// Runs `act` on the prompt once it is up, then returns what confirmNewShoplet gave.
bool answerPrompt(const std::function<void(SavePromptWin&)>& act)
{
    // The timer is set before the call below, which returns only once the prompt is answered. It
    // fires in the prompt's own event loop, where the prompt is the active modal widget.
    QTimer::singleShot(0, [act] {
        auto* prompt = qobject_cast<SavePromptWin*>(QApplication::activeModalWidget());
        ASSERT_NE(prompt, nullptr);
        act(*prompt);
    });
    return SavePromptWin::confirmNewShoplet();
}

TEST_F(SmallWindowsTest, SavePromptAnswers)
{
    struct Case {
        const char* what;
        std::function<void(SavePromptWin&)> act;
        // The value expected in App.PromptSave afterwards: false for Yes, true for each way of
        // cancelling.
        bool promptSave;
    };
    const Case cases[] = {
        { "Yes", [](SavePromptWin& p) { QTest::mouseClick(p.SaveButton, Qt::LeftButton); }, false },
        { "Cancel", [](SavePromptWin& p) { QTest::mouseClick(p.CancelButton1, Qt::LeftButton); }, true },
        { "Return means Cancel", [](SavePromptWin& p) { QTest::keyClick(&p, Qt::Key_Return); }, true },
        { "Escape does nothing, then Cancel",
            [](SavePromptWin& p) {
                // Escape must leave the prompt up, so the case still has to press Cancel, or
                // confirmNewShoplet() would not return.
                QTest::keyClick(&p, Qt::Key_Escape);
                EXPECT_TRUE(p.isVisible());
                QTest::mouseClick(p.CancelButton1, Qt::LeftButton);
            },
            true },
        { "a close from the window system counts as Cancel", [](SavePromptWin& p) { p.close(); }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // For Yes, which must leave false, the flag starts as true; for the Cancel cases it starts
        // as false. A prompt that wrote nothing would therefore fail.
        App.PromptSave = !c.promptSave; // the prompt must write its own answer
        const bool yes = answerPrompt(c.act);
        EXPECT_EQ(App.PromptSave, c.promptSave);
        // The return value is the opposite of the flag: Yes returns true and leaves PromptSave
        // false.
        EXPECT_EQ(yes, !c.promptSave);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST_F(SmallWindowsTest, SavePromptLayout)
{
    SavePromptWin p;
    EXPECT_EQ(p.windowTitle(), QStringLiteral("Make New Shoplet"));
    EXPECT_EQ(p.size(), QSize(339, 85));
    EXPECT_EQ(p.StaticTextx[0]->text(), QStringLiteral("Are You Sure That You Want To Make a New Shoplet?"));
    EXPECT_EQ(p.StaticTextx[1]->text(), QStringLiteral("Hit cancel if you need to save"));
    EXPECT_EQ(p.SaveButton->text(), QStringLiteral("Yes"));
    EXPECT_FALSE(p.SaveButton->isDefault());
    // Cancel being the default button is what makes Return cancel in the answers test.
    EXPECT_TRUE(p.CancelButton1->isDefault());
    EXPECT_FALSE(p.windowFlags() & Qt::WindowCloseButtonHint);
}

// What the assistant shows, for a table of steps.
struct AssistantState {
    QString step;
    QString heading;
    QString action; // "" when the action button is hidden
    bool finish;
    bool back;
    bool forward;
    QString hint;
};

// isVisible() is false for a child of a hidden window, so the assistant must be shown first, or
// the action and finish buttons would read as absent.
AssistantState stateOf(const Assistant& a)
{
    return { a.CurrentStep->text(), a.HeadingText, a.PushButton1->isVisible() ? a.PushButton1->text() : QString(),
        a.PushButton2->isVisible(), a.backButton->isEnabled(), a.forwardButton->isEnabled(),
        a.instructionText->text() };
}

// Compares field by field, so a failure names the field that differs and the others are still
// checked.
void expectState(const Assistant& a, const AssistantState& e)
{
    const AssistantState s = stateOf(a);
    EXPECT_EQ(s.step, e.step);
    EXPECT_EQ(s.heading, e.heading);
    EXPECT_EQ(s.action, e.action);
    EXPECT_EQ(s.finish, e.finish);
    EXPECT_EQ(s.back, e.back);
    EXPECT_EQ(s.forward, e.forward);
    EXPECT_EQ(s.hint, e.hint);
}

TEST_F(SmallWindowsTest, AssistantSteps)
{
    showAssistant();
    Assistant& a = assistant();
    const QString first = QStringLiteral("Click the right arrow to continue.");
    // Moving back gives this hint without "the", while the first showing and the forward moves to
    // steps 2 to 4 use the wording above.
    const QString again = QStringLiteral("Click right arrow to continue.");
    const QString finish = QStringLiteral("Click the finish button to continue.");
    expectState(a, { "1", "First Step - Adding Products", "Open add products", false, false, true, first });
    EXPECT_EQ(a.QuestionText->text(), QStringLiteral("The first step to creating a Shoplet is to Add your products."));
    EXPECT_EQ(a.StaticText2->text(), QStringLiteral("Click here to add products"));
    EXPECT_EQ(a.NumberOfSteps, 5);

    struct Move {
        // A pointer to member lets the table name a button before it is tied to an assistant; the
        // loop applies it to the open one.
        QToolButton* Assistant::*button;
        AssistantState after;
    };
    // The rows build on each other: each starts at the step the row before it reached, going from
    // 1 up to 5 and back to 1. Reordering them breaks the expected states.
    const Move moves[] = {
        { &Assistant::forwardButton,
            { "2", "Step Two - Give all of the products costs", "", false, true, true, first } },
        { &Assistant::forwardButton,
            { "3", "Step Three - Select an output folder", "Select output folder", false, true, true, first } },
        { &Assistant::forwardButton, { "4", "Step Four - Select any other options", "", false, true, true, first } },
        { &Assistant::forwardButton, { "5", "Step Five - Click the Create Button", "", true, true, false, finish } },
        { &Assistant::backButton, { "4", "Step Four - Select any other options", "", false, true, true, again } },
        { &Assistant::backButton,
            { "3", "Step Three - Select an output folder", "Select output folder", false, true, true, again } },
        { &Assistant::backButton, { "2", "Step Two - Give all of the products costs", "", false, true, true, again } },
        { &Assistant::backButton,
            { "1", "First Step - Adding Products", "Open add products", false, false, true, again } },
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(qPrintable(m.after.step));
        QTest::mouseClick(a.*m.button, Qt::LeftButton);
        expectState(a, m.after);
        if (m.after.step == QLatin1String("2") || m.after.step == QLatin1String("4")) {
            EXPECT_TRUE(a.StaticText2->text().isEmpty());
        }
    }
}

TEST_F(SmallWindowsTest, AssistantActionsAndClosing)
{
    int folderChooserRuns = 0;
    QWidget mainWindow;
    mainWindow.move(100, 120);
    MainWindowLink link;
    // Stands in for the main window's folder chooser and counts its calls, so no dialog opens.
    link.selectOutputFolder = [&] { ++folderChooserRuns; };
    link.window = [&]() -> QWidget* { return &mainWindow; };
    setMainWindowLink(link);

    showAssistant();
    QPointer<Assistant> a = &assistant();
    // Beside the main window, and on the screen: moved left as far as the screen's edge needs.
    const QRect area = a->screen()->availableGeometry();
    // The main window is at (100, 120), so the wanted place is 400 to the right and 50 below:
    // (500, 170). QRect::right() is the last column inside the area, hence the + 1. If that column
    // is 799 and the frame is 400 wide, x becomes min(500, 400) = 400.
    EXPECT_EQ(a->pos(), QPoint(std::min(500, area.right() + 1 - a->frameGeometry().width()), 170));

    // Step 1 opens the add-products window; the assistant stays open.
    QTest::mouseClick(a->PushButton1, Qt::LeftButton);
    // Asked before addText(), which gives a window even when nothing has opened one.
    EXPECT_TRUE(addTextOpen());
    EXPECT_TRUE(addText().isVisible());
    EXPECT_TRUE(a->isVisible());

    // Step 3 runs the main window's output-folder chooser.
    QTest::mouseClick(a->forwardButton, Qt::LeftButton);
    QTest::mouseClick(a->forwardButton, Qt::LeftButton);
    QTest::mouseClick(a->PushButton1, Qt::LeftButton);
    EXPECT_EQ(folderChooserRuns, 1);

    // Showing it again brings the same window at its step; Ctrl with another letter does nothing.
    showAssistant();
    EXPECT_EQ(&assistant(), a.data());
    QTest::keyClick(a.data(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(a->isVisible());
    QTest::keyClick(a.data(), Qt::Key_W, Qt::ControlModifier);
    // Closing only marks the window at first; the object lives until flush(), so this check has to
    // come before it.
    EXPECT_TRUE(a->isClosed());
    flush();
    EXPECT_TRUE(a.isNull());

    // A new one starts at step 1, where Return does nothing; Finish at step 5 closes it.
    showAssistant();
    a = &assistant();
    EXPECT_EQ(a->CurrentStep->text(), QStringLiteral("1"));
    QTest::keyClick(a.data(), Qt::Key_Return);
    EXPECT_FALSE(a->isClosed());
    // Four clicks lead from step 1 to step 5, the only step that shows the Finish button.
    for (int i = 0; i < 4; ++i)
        QTest::mouseClick(a->forwardButton, Qt::LeftButton);
    QTest::keyClick(a.data(), Qt::Key_Return); // Finish is the default button
    EXPECT_TRUE(a->isClosed());
}

TEST_F(SmallWindowsTest, AssistantHeadingBand)
{
    Assistant& a = assistant();
    // grab() also paints a window that was never shown. The fixed RGB32 format makes the pixels
    // comparable with qRgb() values.
    const QImage band = a.windowheading->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // With 400 by 28 pixels the last column is 399 and the last row 27. The edge checks below rely
    // on this, so a wrong size ends the test.
    ASSERT_EQ(band.size(), QSize(400, 28));
    EXPECT_EQ(band.pixel(200, 5), qRgb(204, 204, 255)); // the band
    EXPECT_EQ(band.pixel(0, 10), qRgb(255, 255, 255)); // white left edge
    EXPECT_EQ(band.pixel(200, 0), qRgb(255, 255, 255)); // white top edge
    EXPECT_EQ(band.pixel(200, 27), qRgb(119, 119, 119)); // grey bottom edge
    EXPECT_EQ(band.pixel(200, 26), qRgb(153, 153, 255)); // blue line above it
    EXPECT_EQ(band.pixel(399, 10), qRgb(153, 153, 255)); // blue right edge
    // The heading is drawn in black inside its area.
    bool dark = false;
    // The exact glyph pixels depend on the font, so one dark pixel is enough. The band colour has
    // a grey value of 211 and black has 0, so the limit of 80 tells them apart.
    for (int x = 25; x < 200 && !dark; ++x)
        for (int y = 9; y < 24 && !dark; ++y)
            dark = qGray(band.pixel(x, y)) < 80;
    EXPECT_TRUE(dark);
}

TEST_F(SmallWindowsTest, PreviewWindowSizesToThePicture)
{
    PreviewWindow& p = previewWindow();
    p.showPicture(cornerPicture(400, 300));
    EXPECT_EQ(p.windowTitle(), QStringLiteral("Preview window"));
    // The window adds a margin of 10 on each side: 400 + 20 by 300 + 20. The second picture
    // likewise gives 768 + 20 by 384 + 20.
    EXPECT_EQ(p.size(), QSize(420, 320));
    EXPECT_EQ(p.Canvas1->geometry(), QRect(10, 10, 400, 300));
    EXPECT_EQ(p.Canvas1->pixmap().size(), QSize(400, 300));

    // A second picture replaces the first in the same window.
    previewWindow().showPicture(cornerPicture(768, 384));
    EXPECT_EQ(&previewWindow(), &p);
    EXPECT_EQ(p.size(), QSize(788, 404));

    // The reference p dangles once the window is deleted, so only this pointer may be used after
    // flush().
    QPointer<PreviewWindow> open = &p;
    QTest::keyClick(&p, Qt::Key_X, Qt::ControlModifier);
    EXPECT_FALSE(p.isClosed());
    QTest::keyClick(&p, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(p.isClosed());
    flush();
    EXPECT_TRUE(open.isNull());
}

TEST_F(SmallWindowsTest, HiddenWindowCanvasOpensThePreview)
{
    Product text;
    text.name = QStringLiteral("Lamp");
    prefs.products.append(text);
    Main1_PCanvas_MouseUp(5, 5); // a text product shows nothing
    // Looks through the open windows because calling previewWindow() would itself make the window
    // whose absence is checked.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<PreviewWindow*>(w), nullptr);

    Product picture;
    picture.name = QStringLiteral("p.png");
    picture.imagePath = writePicture(dir(), QStringLiteral("p.png"), 60, 40);
    // The text product is removed first, so the picture takes index 0.
    prefs.products.clear();
    prefs.products.append(picture);
    main1().lb = 0;
    Main1_PCanvas_MouseUp(5, 5);
    EXPECT_TRUE(previewWindow().isVisible());
    EXPECT_EQ(previewWindow().Canvas1->size(), QSize(60, 40));
}

} // namespace
