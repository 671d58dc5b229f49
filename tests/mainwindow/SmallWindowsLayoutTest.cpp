// The fixed-size windows as they come up: every text fits its control and no two texts lie over each other.

#include "ProductWindowsSupport.h"

#include "mainwindow/AddText.h"
#include "mainwindow/Assistant.h"
#include "mainwindow/ProgressWin.h"
#include "mainwindow/SavePromptWin.h"
#include "support/WindowLayout.h"

#include <QApplication>
#include <QToolButton>

namespace {

class SmallWindowsLayoutTest : public ProductWindowsTest {
protected:
    // Deleting these windows keeps one test's step or text out of the next. The progress window is
    // shared through progressWin(), so it is only hidden.
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<Assistant*>(w) || qobject_cast<AddText*>(w) || qobject_cast<SavePromptWin*>(w))
                delete w;
        }
        progressWin().Hide();
        // Deletions asked for with deleteLater() wait for an event loop, and none runs here, so
        // they are carried out by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProductWindowsTest::TearDown();
    }
};

TEST_F(SmallWindowsLayoutTest, AddProductsWindow)
{
    AddText& window = addText();
    expectTextsFit(window);
}

TEST_F(SmallWindowsLayoutTest, NewProjectPrompt)
{
    SavePromptWin prompt;
    expectTextsFit(prompt);
}

TEST_F(SmallWindowsLayoutTest, ProgressWindowWithTheLongestStepTexts)
{
    ProgressWin& window = progressWin();
    window.setTexts(QStringLiteral("Creating html files for Roll "),
        QStringLiteral("Creating Thumbnail file in Thumbnail Folder for Roll "));
    expectTextsFit(window);
    // An empty first text keeps the one already shown, so this checks the earlier heading together
    // with a new second line.
    window.setTexts(QString(), QStringLiteral("Creating main index html file for Roll "));
    expectTextsFit(window);
}

TEST_F(SmallWindowsLayoutTest, AssistantAtEveryStep)
{
    Assistant& window = assistant();
    // Checking before the click covers step 1 too. At step 5 the forward button is disabled, so
    // the last click does nothing.
    for (int step = 1; step <= 5; ++step) {
        SCOPED_TRACE(step);
        expectTextsFit(window);
        window.forwardButton->click();
    }
}

} // namespace
