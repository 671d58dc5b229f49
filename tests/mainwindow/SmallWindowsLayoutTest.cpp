// The fixed-size windows as they come up: every text fits its control and no two texts lie over each other.

#include "ProductWindowsSupport.h"

#include "mainwindow/AddText.h"
#include "mainwindow/Assistant.h"
#include "mainwindow/ProgressWin.h"
#include "mainwindow/SavePromptWin.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace {

bool holdsText(const QWidget* c)
{
    if (const auto* label = qobject_cast<const QLabel*>(c))
        return !label->text().isEmpty();
    if (const auto* button = qobject_cast<const QAbstractButton*>(c))
        return !button->text().isEmpty();
    return qobject_cast<const QLineEdit*>(c) || qobject_cast<const QPlainTextEdit*>(c);
}

// The texts of the window's visible controls are whole: a label wraps within its height or stays on one line
// within its width, a button's caption fits its width; and no two controls that show text overlap.
void expectTextsFit(QWidget& window)
{
    window.show();
    QApplication::processEvents();
    QList<QWidget*> shown;
    for (QWidget* c : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (c->isVisible() && holdsText(c))
            shown << c;
    }
    for (QWidget* c : shown) {
        SCOPED_TRACE(c->objectName().toStdString());
        EXPECT_TRUE(window.rect().contains(c->geometry()));
        const QFontMetrics fm(c->font());
        if (auto* label = qobject_cast<QLabel*>(c)) {
            if (label->wordWrap())
                EXPECT_LE(label->heightForWidth(label->width()), label->height()) << label->text().toStdString();
            else
                EXPECT_LE(fm.horizontalAdvance(label->text()), label->width()) << label->text().toStdString();
        } else if (qobject_cast<QCheckBox*>(c) || qobject_cast<QRadioButton*>(c)) {
            EXPECT_LE(c->sizeHint().width(), c->width());
        } else if (auto* button = qobject_cast<QAbstractButton*>(c)) {
            QString caption = button->text();
            caption.replace(QLatin1String("&&"), QLatin1String("&"));
            EXPECT_LE(fm.horizontalAdvance(caption) + 8, button->width()) << caption.toStdString();
        }
    }
    for (QWidget* a : shown) {
        for (QWidget* b : shown) {
            if (a < b) {
                EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                    << a->objectName().toStdString() << " overlaps " << b->objectName().toStdString();
            }
        }
    }
}

class SmallWindowsLayoutTest : public ProductWindowsTest {
protected:
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<Assistant*>(w) || qobject_cast<AddText*>(w) || qobject_cast<SavePromptWin*>(w))
                delete w;
        }
        progressWin().Hide();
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
    window.setTexts(QString(), QStringLiteral("Creating main index html filefor Roll "));
    expectTextsFit(window);
}

TEST_F(SmallWindowsLayoutTest, AssistantAtEveryStep)
{
    Assistant& window = assistant();
    for (int step = 1; step <= 5; ++step) {
        SCOPED_TRACE(step);
        expectTextsFit(window);
        window.forwardButton->click();
    }
}

} // namespace
