/*
 * Drives the template wizard, the custom logo window and the example site window through their
 * buttons, keys and fields, and checks the settings, files and messages that result. The fixture
 * puts recorders in place of the file dialogs, the drag and the logo preview, so a click runs to
 * its end at once and its answer must be queued before it. The settings and windows outlive a
 * single test, so the fixture resets the settings before each test and closes the windows after
 * it. Closing a window only schedules its deletion, which is why deferred deletions are flushed
 * before a test checks that it is gone.
 */
#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/Resources.h"
#include "model/ShoppingCart.h"
#include "project/ExampleSites.h"
#include "project/FactoryDefaults.h"
#include "project/ProjectCommands.h"
#include "project/ProjectUi.h"
#include "project/ShopletFile.h"
#include "sitekit/PageTemplate.h"
#include "support/TestRun.h"
#include "templates/CustomLogoWin.h"
#include "templates/CustomWiz.h"
#include "templates/ExampleSiteWin.h"
#include "widgets/ControlTable.h"
#include "widgets/EditSelectAllField.h"
#include "widgets/WindowSeams.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "support/QtPrinters.h"
#include "support/Recorders.h"
#include "support/ScriptedChoosers.h"
#include "support/WindowLayout.h"
#include "support/ProductLists.h"

namespace {

// Holds the six placeholders in their two spellings: title, body and table have a blank before the
// closing dashes, head, header and footer have none. The expected segments are cut from this text
// to the line feed, so a change of its white space changes them too.
const QString kPage
    = QStringLiteral("<html>\n<head>\n<title><!--ZippetTitle --></title>\n<!--ZippetHead-->\n</head>\n"
                     "<body bgcolor=\"#ffffff\">\n<!--ZippetBody -->\n<h1>Shop</h1>\n"
                     "<!--ZippetHeader-->\n<!--ZippetTable -->\n<!--ZippetFooter-->\n</body>\n</html>\n");

// Needs an existing folder, as QFile creates none. The assertion leaves only this function when
// the file cannot be opened; the test that called it goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// A file that cannot be opened reads as empty, so a missing file and an empty one look alike here;
// comparing with text that is not empty fails for both.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Looks through all top-level widgets, hidden ones included, since several tests use a window
// without showing it. The flush at the end carries out the deletions that closing has posted, so
// the next call for a window starts with a new one and not with the fields of the old.
void closeTemplateWindows()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<CustomWiz*>(w) || qobject_cast<CustomLogoWin*>(w) || qobject_cast<ExampleSiteWin*>(w))
            w->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// GoogleTest makes a new fixture object for each test, so the folder, the queued answers and the
// recorded drags and previews start empty; only the global state needs the resets in SetUp.
class TemplateWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a folder no test could write its files; a fatal failure here skips the test's
        // body, while TearDown still runs.
        ASSERT_TRUE(m_dir.isValid());
        prefs.reset();
        shoppingcart.reset();
        App.KCr = QStringLiteral("\r");
        testNotifier().clear();
        setFileChoosers(&m_choosers);
        // A real drag would run an event loop of its own until the button is let go. The runner
        // only notes the text that would be dragged.
        CustomWiz::setDragRunner([this](QWidget*, const QString& text) { m_dragged << text; });
        setSitePropertiesLogoPreview(
            [this](int choice, const QImage& picture) { m_previews << qMakePair(choice, picture); });
    }
    // The windows go first, while the hooks are still in place: closing a logo window when no
    // custom logo is stored calls the preview hook. The hooks are then cleared because they refer
    // to this fixture, which is destroyed after the test.
    void TearDown() override
    {
        closeTemplateWindows();
        setFileChoosers(nullptr);
        CustomWiz::setDragRunner(nullptr);
        setSitePropertiesLogoPreview(nullptr);
    }
    // Gives a path inside the test's folder without creating anything. The name is read as UTF-8,
    // so names with accents work.
    QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir m_dir;
    ScriptedChoosers m_choosers;
    QStringList m_dragged;
    // One entry for each call of the preview hook: the choice number and the picture passed with
    // it.
    QList<QPair<int, QImage>> m_previews;
};

} // namespace

// Checking a text must not replace the page frame that the run already holds. A marker is put into
// that frame first and looked for again after every case.
TEST_F(TemplateWindowsTest, CheckJudgesTheTextWithoutTouchingTheCurrentSegments)
{
    struct Case {
        QString text;
        bool accepted;
    };
    // Having all six placeholders is neither enough nor needed. The six in a row with no text
    // around them are refused, while a lone title placeholder with text before and after it is
    // accepted.
    const Case cases[] = {
        { kPage, true },
        { PageTemplate::builtIn(), true },
        { PageTemplate::builtIn().replace(QStringLiteral("<!--ZippetHead -->"), QStringLiteral("<!--ZippetHead-->")),
            true },
        { kPage.toLower(), true }, // placeholders written in lower case are found
        { QString(), false },
        { QStringLiteral("<html><body>No placeholders at all</body></html>"), false },
        { QStringLiteral("<!--ZippetTitle --><!--ZippetHead--><!--ZippetBody --><!--ZippetHeader--><!--ZippetTable -->"
                         "<!--ZippetFooter-->"),
            false },
        { QStringLiteral("<title><!--ZippetTitle --></title> and nothing else"), true },
        // Without its own ZippetHead comment, ZippetHeader's is taken as the head place.
        { QStringLiteral("<title><!--ZippetTitle --></title><!--ZippetHeader--><body><!--ZippetBody -->"), true },
    };
    PageFrame inForce;
    inForce.body1 = QStringLiteral("segment in force");
    testRun().setFrame(inForce);
    CustomWiz& wiz = customWiz();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.left(60).toStdString());
        // Messages pile up in the notifier, so without this a refused case would still show its
        // message in the next one.
        testNotifier().clear();
        wiz.CheckCustom(c.text);
        EXPECT_EQ(wiz.failedtoValidateCustom, !c.accepted);
        EXPECT_EQ(testNotifier().messages,
            c.accepted ? QStringList() : QStringList { PageTemplate::missingPlaceholdersMessage() });
        EXPECT_EQ(testRun().frame().body1, QStringLiteral("segment in force"));
    }
    // The segments are the stretches between placeholders, and their numbers do not follow the
    // order of the page: body1 ends at the title, body7 lies between title and head, body2 between
    // head and body, body3 between body and header, and body6 follows the footer.
    const PageTemplate::Segments s = PageTemplate::cut(kPage);
    EXPECT_EQ(s.body1, QStringLiteral("<html>\n<head>\n<title>"));
    EXPECT_EQ(s.body7, QStringLiteral("</title>\n"));
    EXPECT_EQ(s.body2, QStringLiteral("\n</head>\n<body bgcolor=\"#ffffff\">\n"));
    EXPECT_EQ(s.body3, QStringLiteral("\n<h1>Shop</h1>\n"));
    EXPECT_EQ(s.body6, QStringLiteral("\n</body>\n</html>\n"));
    EXPECT_TRUE(PageTemplate::cut(QStringLiteral("<!--ZippetHead--><!--ZippetHeader-->")).body2.isEmpty());
}

TEST_F(TemplateWindowsTest, SelectReadsTheFileAndNamesTheTemplate)
{
    struct Case {
        const char* file;
        const char* base;
    };
    // The ending is dropped whatever its case, while the rest of the name keeps its own:
    // Index.HTML gives Index. A double ending goes as a whole, so site.php.html gives site, but
    // notes.txt is no page name and stays as it is.
    const Case names[] = {
        { "menu.html", "menu" },
        { "Index.HTML", "Index" },
        { "site.php.html", "site" },
        { "notes.txt", "notes.txt" },
        { "page.shtml", "page" },
        { "a.htm", "a" },
    };
    for (const Case& c : names)
        EXPECT_EQ(CustomWiz::baseName(QString::fromLatin1(c.file)), QString::fromLatin1(c.base)) << c.file;

    // In Latin-1 the accented letter is the single byte E9, which is not valid UTF-8 before the
    // tag that follows. Reading the file as UTF-8 alone would lose the letter.
    writeFile(path("café.html"), QStringLiteral("<p>café</p>").toLatin1()); // a Latin-1 file
    m_choosers.files.enqueue(path("café.html"));
    CustomWiz& wiz = customWiz();
    wiz.OpenButton->click();
    EXPECT_EQ(wiz.EditField1->toPlainText(), QStringLiteral("<p>café</p>"));
    EXPECT_EQ(wiz.filename, QStringLiteral("café"));
    EXPECT_EQ(wiz.EditField2->text(), path("café.html"));
    // A cancelled choice changes nothing; a folder cannot be read.
    wiz.OpenButton->click();
    EXPECT_EQ(wiz.filename, QStringLiteral("café"));
    // The folder's path is handed over as if it were a file. Opening it fails, and the text loaded
    // before must survive the failure.
    m_choosers.files.enqueue(m_dir.path());
    wiz.OpenButton->click();
    EXPECT_EQ(testNotifier().messages, QStringList { QStringLiteral("Error in InButton2") });
    EXPECT_EQ(wiz.EditField1->toPlainText(), QStringLiteral("<p>café</p>"));
}

TEST_F(TemplateWindowsTest, TagLabelsDragTheirPlaceholders)
{
    CustomWiz& wiz = customWiz();
    wiz.show();
    // With no text loaded a press asks for a file first and starts no drag, also when a file was chosen.
    writeFile(path("shop.html"), "<html><title></title></html>");
    m_choosers.files.enqueue(path("shop.html"));
    // The field is still empty, so this press brings the message and then the file choice, which
    // takes the queued path. The text is loaded by the end of it, but only the next press can
    // drag.
    QTest::mousePress(wiz.tagLabels[0], Qt::LeftButton);
    EXPECT_EQ(testNotifier().messages,
        QStringList { QStringLiteral("Please select an html file to use as a basis for the template") });
    EXPECT_TRUE(m_dragged.isEmpty());
    EXPECT_EQ(wiz.EditField1->toPlainText(), QStringLiteral("<html><title></title></html>"));

    // The labels stand in the order of the placeholder numbers, 0 for the title to 5 for the
    // footer, and the dragged text must keep each placeholder's own spacing.
    for (int tag = 0; tag < 6; ++tag)
        QTest::mousePress(wiz.tagLabels[tag], Qt::LeftButton);
    EXPECT_EQ(m_dragged,
        (QStringList { QStringLiteral("<!--ZippetTitle -->"), QStringLiteral("<!--ZippetHead-->"),
            QStringLiteral("<!--ZippetBody -->"), QStringLiteral("<!--ZippetHeader-->"),
            QStringLiteral("<!--ZippetTable -->"), QStringLiteral("<!--ZippetFooter-->") }));

    // Dropped text goes in where it is let go, nothing around it; the hover line explains each label.
    QWidget* viewport = wiz.EditField1->viewport();
    QTextCursor cursor = wiz.EditField1->textCursor();
    // The six characters of the html tag and the seven of the title tag make 13.
    cursor.setPosition(13); // between "<title>" and "</title>"
    // The cursor's rectangle is in the coordinates of the viewport, so the events below go to the
    // viewport and not to the field itself.
    const QPoint at = wiz.EditField1->cursorRect(cursor).center();
    QMimeData data;
    data.setText(CustomWiz::placeholder(0));
    // Qt hands the move and the drop to the widget that accepted the enter event, so the three
    // must come in this order. The events keep only a pointer to the data, which therefore has to
    // live until the drop is done.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    EXPECT_EQ(wiz.EditField1->toPlainText(), QStringLiteral("<html><title><!--ZippetTitle --></title></html>"));

    QEvent hover(QEvent::Enter);
    QApplication::sendEvent(wiz.tagLabels[3], &hover);
    EXPECT_EQ(wiz.HiddenText->text(), CustomWiz::tagHelp(3));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(wiz.tagLabels[3], &leave);
    // Leaving a label sets the line to a single blank, not to an empty text.
    EXPECT_EQ(wiz.HiddenText->text(), QStringLiteral(" "));
    QApplication::sendEvent(wiz.VCButton, &hover);
    EXPECT_EQ(wiz.HiddenText->text(),
        QStringLiteral("This will create the template, but will not make it the currently used template"));
}

// Takes one wizard through a cancelled save, a failed save and a good one. The first two must
// leave the settings and the window alone, so that the user can try again with the same text.
TEST_F(TemplateWindowsTest, CreateAndUseMakesTheSavedTemplateCurrentForTheNextBuild)
{
    writeFile(path("home.html"), kPage.toUtf8());
    m_choosers.files.enqueue(path("home.html"));
    CustomWiz& wiz = customWiz();
    wiz.OpenButton->click();
    QPointer<CustomWiz> alive(&wiz);

    // Cancelled save: nothing written, nothing changed, the window stays.
    wiz.VCUButton->click();
    // The proposal lies beside the opened page and adds to its base name: home.html gives
    // home_template.html. The queue is empty by now, so the chooser answers with a cancel.
    EXPECT_EQ(m_choosers.proposed, QStringList { path("home_template.html") });
    EXPECT_FALSE(QFileInfo::exists(path("home_template.html")));
    EXPECT_FALSE(prefs.CustomBox);
    EXPECT_FALSE(alive.isNull());

    // A failed write is reported and nothing goes on as if it worked.
    m_choosers.files.enqueue(path("no/such/folder/t.html"));
    wiz.VCUButton->click();
    // One message in all also shows that the cancelled save before it gave none.
    ASSERT_EQ(testNotifier().messages.size(), 1);
    EXPECT_TRUE(testNotifier().messages.first().startsWith(QStringLiteral("The template could not be written")));
    EXPECT_TRUE(prefs.CustomPathField.isEmpty());
    EXPECT_FALSE(alive.isNull());

    m_choosers.files.enqueue(path("home_template.html"));
    wiz.VCUButton->click();
    // The click has closed the window, but the object lives until its deferred deletion is carried
    // out; no event loop runs here to do that, so it is forced.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(readFile(path("home_template.html")), kPage.toUtf8());
    EXPECT_EQ(prefs.CustomPathField, path("home_template.html")); // the saved template, not the source page
    EXPECT_TRUE(prefs.CustomBox);
    EXPECT_FALSE(prefs.BasicBox);

    // The build's template loader accepts it and cuts the same segments.
    testNotifier().clear();
    // The frame starts out empty, so the segment checked below can only have come from the loader.
    PageFrame frame;
    EXPECT_TRUE(testRun().loadCustom(frame));
    EXPECT_EQ(testNotifier().messages, QStringList());
    EXPECT_EQ(frame.body1, QStringLiteral("<html>\n<head>\n<title>"));
}

TEST_F(TemplateWindowsTest, CreateTemplateLeavesTheChoiceAndARejectedTextStaysOpen)
{
    // An earlier choice is put in place so that the test can tell a setting left alone from one
    // written anew.
    prefs.CustomPathField = QStringLiteral("/old/template.html");
    prefs.CustomBox = true;
    CustomWiz& wiz = customWiz();
    QPointer<CustomWiz> alive(&wiz);
    wiz.EditField1->setPlainText(QStringLiteral("<html>no placeholders</html>"));
    wiz.VCButton->click();
    wiz.VCUButton->click();
    // Both buttons check the text before they do anything else, which gives one message for each
    // click.
    EXPECT_EQ(testNotifier().messages.size(), 2);
    EXPECT_TRUE(m_choosers.proposed.isEmpty()); // no save dialog after a rejection
    EXPECT_FALSE(alive.isNull());

    wiz.EditField1->setPlainText(kPage);
    m_choosers.files.enqueue(path("plain_template.html"));
    wiz.VCButton->click();
    // No page was opened, so there is neither a folder nor a base name to build on: the proposal
    // falls back to the home folder and the bare ending. The file is written to the path the
    // chooser returned, not to the proposed one.
    EXPECT_EQ(m_choosers.proposed.last(), QDir::home().filePath(QStringLiteral("_template.html")));
    EXPECT_TRUE(QFileInfo::exists(path("plain_template.html")));
    EXPECT_EQ(prefs.CustomPathField, QStringLiteral("/old/template.html"));
    EXPECT_TRUE(prefs.CustomBox);
}

TEST_F(TemplateWindowsTest, WizardTextFieldFollowsTheWindow)
{
    CustomWiz& wiz = customWiz();
    wiz.show();
    QApplication::processEvents();
    EXPECT_EQ(wiz.size(), QSize(665, 500)); // raised to the minimum height
    // The width is the window's less 10, 655 of 665 and later 790 of 800. The height follows no
    // such fixed margin: below the field 71 pixels remain at 500 (500 - 129 - 300) and 41 at 600
    // (600 - 129 - 430).
    EXPECT_EQ(wiz.EditField1->geometry(), QRect(5, 129, 655, 300));
    wiz.resize(800, 600);
    QApplication::processEvents();
    EXPECT_EQ(wiz.EditField1->geometry(), QRect(5, 129, 790, 430));
    // QRect's bottom right corner is the last pixel inside, hence the 1 taken off besides the
    // margins of 15 and 8: the point is 784, 591.
    EXPECT_EQ(wiz.VCUButton->geometry().bottomRight(), QPoint(800 - 15 - 1, 600 - 8 - 1) + QPoint(0, 0));
    QPointer<CustomWiz> alive(&wiz);
    QTest::keyClick(&wiz, Qt::Key_W, Qt::ControlModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    // The closed window is gone, so this call makes a new one with an empty field.
    EXPECT_TRUE(customWiz().EditField1->toPlainText().isEmpty());
    // Escape in the text field leaves the wizard as Cancel does.
    CustomWiz& again = customWiz();
    again.show();
    // The text is typed so that the empty field found at the end proves a new window and not
    // merely an untouched one.
    again.EditField1->setPlainText(QStringLiteral("<html>typed</html>"));
    alive = &again;
    QTest::keyClick(again.EditField1, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_TRUE(customWiz().EditField1->toPlainText().isEmpty());
}

// Covers what saving refuses, the four ways to leave without saving, a good save, and a cancel
// once a logo is stored. The parts build on one another: the last one relies on the settings that
// the good save wrote.
TEST_F(TemplateWindowsTest, LogoSaveChecksInOrderAndCancelStoresNothing)
{
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(path("logo.jpg"), "JPEG"));
    writeFile(path("broken.jpg"), "not a picture");

    struct Case {
        QString file;
        QString link;
        const char* message;
    };
    // The messages show the order of the checks: first that a file was chosen, then the link, then
    // whether the file held a picture. The broken file without a link is therefore asked for its
    // link, and only with one is the picture refused.
    const Case refused[] = {
        { QString(), QString(), "please select your logo image" },
        { QString(), QStringLiteral("https://shop.example/"), "please select your logo image" },
        { path("logo.jpg"), QString(), "Please enter your logo link" },
        { path("broken.jpg"), QString(), "Please enter your logo link" },
        { path("broken.jpg"), QStringLiteral("https://shop.example/"), "please select your logo image" },
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.message);
        // A fresh window for each case, as the file chosen in the case before would otherwise
        // still count.
        closeTemplateWindows();
        testNotifier().clear();
        CustomLogoWin& win = customLogoWin();
        if (!c.file.isEmpty()) {
            m_choosers.files.enqueue(c.file);
            win.selectButton->click();
            // The mark shows as soon as a file is chosen, even for the broken one; whether it is a
            // picture matters only at saving.
            EXPECT_TRUE(win.Canvas1->isVisibleTo(&win));
        }
        win.addressField->setText(c.link);
        win.saveButton->click();
        EXPECT_EQ(testNotifier().messages, QStringList { QString::fromLatin1(c.message) });
        EXPECT_TRUE(prefs.CustomLogoCanvas.isNull());
        EXPECT_TRUE(prefs.CustomLogoPath.isEmpty());
        EXPECT_TRUE(m_previews.isEmpty());
    }

    // Cancel, Escape, Ctrl+W and a close by the window manager with no custom logo put the choice back to the badge,
    // store nothing and close the window, each at once.
    for (int way = 0; way < 4; ++way) {
        SCOPED_TRACE(way);
        closeTemplateWindows();
        m_previews.clear();
        CustomLogoWin& win = customLogoWin();
        win.show();
        win.addressField->setText(QStringLiteral("https://typed.example/"));
        QPointer<CustomLogoWin> alive(&win);
        // Way 0 is the cancel button, 1 Escape, 2 Ctrl+W and 3 a plain close.
        if (way == 0)
            win.cancelbutton1->click();
        else if (way == 3)
            win.close();
        else
            QTest::keyClick(
                &win, way == 1 ? Qt::Key_Escape : Qt::Key_W, way == 1 ? Qt::NoModifier : Qt::ControlModifier);
        // Exactly one call: a cancel that also closes the window must not put the choice back
        // twice. It is checked before the deletions are flushed, so the choice has to change at
        // once and not when the window is destroyed.
        ASSERT_EQ(m_previews.size(), 1);
        EXPECT_EQ(m_previews.first().first, 0);
        EXPECT_TRUE(prefs.CustomLogoLink.isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(alive.isNull()) << "the window is closed";
    }

    closeTemplateWindows();
    m_previews.clear();
    CustomLogoWin& win = customLogoWin();
    m_choosers.files.enqueue(path("logo.jpg"));
    win.selectButton->click();
    // The ampersand and the quotes must reach the settings as typed, with no escaping.
    win.addressField->setText(QStringLiteral("https://shop.example/?a=1&b=\"2\""));
    QPointer<CustomLogoWin> alive(&win);
    win.saveButton->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(prefs.CustomLogoCanvas.size(), QSize(40, 20));
    EXPECT_EQ(prefs.CustomLogoPath, path("logo.jpg"));
    EXPECT_EQ(prefs.CustomLogoLink, QStringLiteral("https://shop.example/?a=1&b=\"2\""));
    ASSERT_EQ(m_previews.size(), 1);
    // Choice 2 stands for the custom logo and comes with the picture in its full size, where
    // leaving without a logo gave choice 0.
    EXPECT_EQ(m_previews.first().first, 2);
    EXPECT_EQ(m_previews.first().second.size(), QSize(40, 20));

    // With a custom logo loaded, Cancel leaves the site properties window alone; the stored logo shows its mark.
    m_previews.clear();
    // The new window fills itself from the settings that the save above stored.
    CustomLogoWin& again = customLogoWin();
    EXPECT_TRUE(again.Canvas1->isVisibleTo(&again));
    EXPECT_EQ(again.addressField->text(), prefs.CustomLogoLink);
    again.cancelbutton1->click();
    EXPECT_TRUE(m_previews.isEmpty());
}

// Loading an example replaces the open project, so an edited one is offered for saving first. The
// same button is pressed three times, and the products tell whether the example was loaded.
TEST_F(TemplateWindowsTest, ExampleSitesListLoadAndOfferToSaveFirst)
{
    ExampleSiteWin& win = exampleSiteWin();
    ASSERT_EQ(win.PopupMenu1->count(), examplesites::list().size());
    ASSERT_GT(win.PopupMenu1->count(), 0);

    // An edited project is offered for saving; Cancel loads nothing.
    markProjectUnchanged();
    prefs.products = { productNamed(QStringLiteral("Mine")) };
    testNotifier().setNextAnswer(Notifier::Answer::Cancel);
    win.PushButton1->click();
    EXPECT_EQ(testNotifier().questions.size(), 1);
    EXPECT_EQ(column(prefs.products, &Product::name), QStringList { QStringLiteral("Mine") });

    // A save that is cancelled loads nothing either.
    testNotifier().setNextAnswer(Notifier::Answer::Save);
    win.PushButton1->click();
    EXPECT_EQ(column(prefs.products, &Product::name), QStringList { QStringLiteral("Mine") });

    // Saved under a name, then the example replaces it.
    struct SavingUi : ProjectUi {
        QString target;
        QString chooseSaveFile(const QString&, const QString&, const QString&, bool) override { return target; }
    } ui;
    ui.target = path("mine.txt");
    setProjectUi(&ui);
    testNotifier().setNextAnswer(Notifier::Answer::Save);
    win.PushButton1->click();
    // Taken out before the checks, as the object lives on this function's stack and nothing may
    // point to it after the test.
    setProjectUi(nullptr);
    EXPECT_TRUE(QFileInfo::exists(path("mine.txt")));
    EXPECT_NE(column(prefs.products, &Product::name), QStringList { QStringLiteral("Mine") });
    EXPECT_FALSE(prefs.products.isEmpty());
    EXPECT_TRUE(prefs.BasicBox);
    EXPECT_EQ(prefs.outputFolder, QDir(examplesites::userFolder()).filePath(QStringLiteral("Demo")));
}

TEST_F(TemplateWindowsTest, WindowsLayOutAtTheirSizes)
{
    {
        SCOPED_TRACE("wizard");
        expectTextsFit(customWiz());
    }
    {
        SCOPED_TRACE("logo");
        CustomLogoWin& logo = customLogoWin();
        // The layout check skips hidden controls, and the mark stays hidden until a file is
        // chosen. Shown here, it is part of the fullest state of the window.
        logo.Canvas1->show();
        expectTextsFit(logo);
        EXPECT_EQ(logo.size(), QSize(404, 168));
    }
    {
        SCOPED_TRACE("examples");
        expectTextsFit(exampleSiteWin());
    }
}

TEST_F(TemplateWindowsTest, TemplateAndLogoSettingsSurviveAProjectRoundTrip)
{
    CreateLoadSettingXMLDefault();
    prefs.CustomPathField = path("home_template.html");
    prefs.CustomBox = true;
    prefs.BasicBox = false;
    prefs.CustomLogoPath = path("logo.jpg");
    // The ampersand and the angle brackets have a meaning of their own in the saved file, so they
    // test that the value is escaped on saving and restored on loading.
    prefs.CustomLogoLink = QStringLiteral("mailto:orders@example.com?subject=a&b=<c>");
    // Saved, loaded and saved again, twice: the second and third files are the same byte for byte, apart from the
    // file names they record; and the template and logo elements are those of the first.
    QList<QByteArray> saved;
    for (const char* name : { "first.txt", "second.txt", "third.txt" }) {
        SCOPED_TRACE(name);
        prefs.AlbumFile = prefs.albumFilePath = path(name);
        ASSERT_TRUE(PrefsSaveAllXML1(false));
        QByteArray text = readFile(path(name));
        // The file records its own path and the name of the file it was loaded from.
        for (const char* any : { "first.txt", "second.txt", "third.txt" }) {
            // The second file records itself and first.txt, the third itself and second.txt.
            // Replacing all three names in each text makes such lines alike.
            text.replace(path(any).toUtf8(), "PATH");
            text.replace(QByteArray(any), "NAME");
        }
        saved << text;
        // Back to the defaults before loading, or the checks below would pass on values left in
        // memory.
        CreateLoadSettingXMLDefault();
        ASSERT_TRUE(openShopletDocument(path(name)));
        EXPECT_EQ(prefs.CustomPathField, path("home_template.html"));
        EXPECT_TRUE(prefs.CustomBox);
        EXPECT_FALSE(prefs.BasicBox);
        EXPECT_EQ(prefs.CustomLogoPath, path("logo.jpg"));
        EXPECT_EQ(prefs.CustomLogoLink, QStringLiteral("mailto:orders@example.com?subject=a&b=<c>"));
    }
    // Comparing inside the macro keeps a failure from printing both files whole.
    EXPECT_TRUE(saved.at(1) == saved.at(2));
    for (const char* element : { "<Path_for_Custom_Template>", "<Custom_Template>", "<Basic_Template>",
             "<CustomLogoPath>", "<CustomLogoLink>" }) {
        SCOPED_TRACE(element);
        // Takes the text from the opening tag up to the next closing one, tag included, so an
        // element that is there is never empty even when its value is. The search includes the
        // opening bracket, which keeps Custom_Template from matching inside
        // Path_for_Custom_Template.
        const auto value = [element](const QByteArray& text) {
            const qsizetype at = text.indexOf(element);
            return at < 0 ? QByteArray() : text.mid(at, text.indexOf("</", at) - at);
        };
        EXPECT_FALSE(value(saved.at(0)).isEmpty());
        EXPECT_EQ(value(saved.at(0)), value(saved.at(2)));
    }
}

TEST_F(TemplateWindowsTest, SavedTemplateKeepsEveryCharacterOfTheOpenedPage)
{
    // Pages made by editors carry no-break spaces and other characters a text field could normalise.
    const QString page = kPage + QString::fromUtf8("<p>10\u00a0€\tsize\u00a0M</p>\n<p>a\u2028b</p>\n");
    writeFile(path("shop.html"), page.toUtf8());
    m_choosers.files.enqueue(path("shop.html"));
    CustomWiz& wiz = customWiz();
    wiz.OpenButton->click();
    m_choosers.files.enqueue(path("shop_template.html"));
    wiz.VCButton->click();
    // Qt's plain text of a document has a blank for each no-break space and a line feed for
    // U+2028, so a template saved from that text alone would differ from the page in these places.
    EXPECT_EQ(readFile(path("shop_template.html")), page.toUtf8());
}

TEST_F(TemplateWindowsTest, LogoWindowOpenedAndSavedKeepsTheStoredLogoAsItWas)
{
    QImage logo(12, 8, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    // The blank, the number sign and the accent would change or cut the path if it were taken for
    // a URL on its way through the window.
    const QString file = path("my logos/Logo #1 é.png");
    ASSERT_TRUE(QDir().mkpath(path("my logos")));
    ASSERT_TRUE(logo.save(file, "PNG"));
    prefs.CustomLogoPath = file;
    // The blanks at both ends are part of the value: saving must not trim them.
    prefs.CustomLogoLink = QStringLiteral("  https://shop.example/a?b=1&c=<d> ");
    prefs.CustomLogoCanvas = logo;
    // The settings are filled before this call, since the window takes its fields from them. It is
    // saved with nothing touched, so a difference afterwards comes from the window itself.
    customLogoWin().saveButton->click();
    EXPECT_TRUE(testNotifier().messages.isEmpty()) << testNotifier().messages.join('|').toStdString();
    EXPECT_EQ(prefs.CustomLogoPath, file);
    EXPECT_EQ(prefs.CustomLogoLink, QStringLiteral("  https://shop.example/a?b=1&c=<d> "));
    ASSERT_EQ(m_previews.size(), 1);
    EXPECT_EQ(m_previews.first().first, 2);
}
