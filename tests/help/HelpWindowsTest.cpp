/*
 * Drives the help, update, start-up prompt and feedback windows through their public widgets and
 * checks what they show, post and open. Messages and opened links are read back from shared
 * recorders, which the fixture empties before each test. Tests that need the maker's server run a
 * PHP router in a temporary directory; its answer is chosen by writing small files there, and the
 * last post is read back from another file. Such a test sets the answer, triggers the post, waits
 * until the poster is idle and then checks the recorders. Windows are destroyed through deferred
 * deletes, so these have to be flushed before a test asks for a fresh window or checks that an old
 * one is gone.
 */
#include "help/CheckUpdateWin.h"
#include "help/FeedbackWin.h"
#include "help/Help2Win.h"
#include "help/UpdateProjectWin.h"
#include "model/AppModule.h"
#include "model/MakerSite.h"
#include "platform/FormPoster.h"
#include "widgets/ControlTable.h"
#include "widgets/EditSelectAllField.h"
#include "widgets/WindowPlacement.h"
#include "widgets/WindowSeams.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include "support/PhpServer.h"
#include "support/QtPrinters.h"
#include "support/Recorders.h"
#include "support/RequirePeer.h"
#include "support/WindowLayout.h"

namespace {

// Works on hidden windows too, since topLevelWidgets() also returns windows that were made but
// never shown. The main, site properties and PHP Email windows are not in the list, so a test that
// opens one has to close it itself.
void closeAll()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<Help2Win*>(w) || qobject_cast<UpdateProjectWin*>(w) || qobject_cast<CheckUpdateWin*>(w)
            || qobject_cast<FeedbackWin*>(w))
            w->close();
    }
    // Deferred deletes are normally carried out by the event loop, which does not run between test
    // steps. Without this call a closed window could still exist when the next step asks for a new
    // one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// May destroy w: the deferred delete is flushed before returning, so callers must not use the
// reference afterwards and watch the window through a QPointer instead.
void pressCtrlW(QWidget* w)
{
    QTest::keyClick(w, Qt::Key_W, Qt::ControlModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class HelpWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The recorders outlive a single test, so leftovers would break the exact message lists
        // and link counts checked below.
        testNotifier().clear();
        testLauncher().opened.clear();
        // The trailing space is part of the value: the update window is expected to show it
        // unchanged, and the version comparison has to cope with it.
        App.CurrentVersionKVR = QStringLiteral("5.1.2 ");
        App.KCr = QStringLiteral("\r");
    }
    void TearDown() override
    {
        // Windows go first, so none is still open when the server setting disappears.
        closeAll();
        // Removing the group name also removes the keys below it, here MakerSite/root, so a later
        // test does not post to a server that has gone.
        QSettings().remove(QStringLiteral("MakerSite"));
    }
};

} // namespace

TEST_F(HelpWindowsTest, HelpListsItsTopicsAndShowsTheChosenOne)
{
    Help2Win& help = helpWin();
    help.show();
    // There are fewer rows than texts (28 against 33), so a row count must not be derived from the
    // size of topicTexts().
    ASSERT_EQ(help.TopicsBox->topLevelItemCount(), 28);
    EXPECT_EQ(Help2Win::topicTexts().size(), 33);
    for (int row : { 5, 12, 26 })
        EXPECT_EQ(help.TopicsBox->topLevelItem(row)->text(0), QString()) << row;
    EXPECT_EQ(help.TopicsBox->topLevelItem(0)->text(0), QStringLiteral("To add products"));
    EXPECT_EQ(help.TopicsBox->topLevelItem(1)->text(0), QStringLiteral("To select an output folder "));
    EXPECT_EQ(help.TopicsBox->topLevelItem(21)->text(0), QStringLiteral("Billing  and Shipping Options"));
    EXPECT_EQ(help.TopicsBox->topLevelItem(27)->text(0), QStringLiteral("Database Dump and Load"));
    EXPECT_TRUE(help.TopicsBox->selectedItems().isEmpty());
    EXPECT_EQ(help.ContentField->toPlainText(), QStringLiteral(" Select the topic from the left to get more help"));

    struct Case {
        int row;
        const char* starts;
    };
    // Rows 5 and 12 have an empty caption in the list but can still be chosen and have placeholder
    // texts, spelled with different capitals. Row 16 has to stay last, because the check after the
    // loop reads the text that the last case leaves in the field.
    const Case cases[] = {
        { 0, "To add products\n" },
        { 5, "spare" },
        { 12, "Spare" },
        { 3, "Product Order Control Pad \n" },
        { 16, "Select the Range for the Quantity\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        help.TopicsBox->setCurrentItem(help.TopicsBox->topLevelItem(c.row));
        EXPECT_TRUE(help.ContentField->toPlainText().startsWith(QString::fromLatin1(c.starts)));
    }
    EXPECT_TRUE(help.ContentField->toPlainText().contains(
        QStringLiteral("The first four options put a pulldown on the html page. The last option puts editfields for "
                       "the quantities.")));
    // An empty selection after a choice shows the first topic, not the introductory line seen
    // before anything was chosen.
    help.TopicsBox->clearSelection();
    EXPECT_TRUE(help.ContentField->toPlainText().startsWith(QStringLiteral("To add products")));

    // Asking again while it is open gives the same window, not a second list.
    openHelpWindow();
    EXPECT_EQ(&helpWin(), &help);
    EXPECT_EQ(help.TopicsBox->topLevelItemCount(), 28);
}

// The PHP mail topic leads to the window as it is: the window and page it names exist, and every caption it quotes is
// one of the site properties window's order processing page or of the PHP Email window.
TEST_F(HelpWindowsTest, ThePhpMailTopicDescribesTheRealWindow)
{
    // value() gives an empty string when the index is out of range, so a shortened list fails the
    // next assertion instead of reading past the end.
    const QString topic = Help2Win::topicTexts().value(15);
    ASSERT_TRUE(topic.startsWith(QStringLiteral("PHPEmail Processing\n")));
    openSitePropertiesWindow();
    openPHPEmailWindow();
    // Collects everything a user could read as a caption: window titles, button texts, labels and
    // the first column of the lists. findChildren() searches recursively and does not look at
    // visibility, so pages that are not currently shown are included.
    QStringList captions;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Only these two windows count, and only when visible; otherwise a caption from some
        // unrelated window left in the process could satisfy a quote.
        if (!w->isVisible()
            || (w->objectName() != QLatin1String("Main") && w->objectName() != QLatin1String("PHPEmail")))
            continue;
        captions << w->windowTitle();
        for (const QAbstractButton* b : w->findChildren<QAbstractButton*>())
            captions << b->text();
        for (const QLabel* l : w->findChildren<QLabel*>())
            captions << l->text();
        for (const QTreeWidget* list : w->findChildren<QTreeWidget*>()) {
            // The iterator takes a non-const tree, hence the cast; items are only read. It also
            // visits nested items, not just the top level.
            for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(list)); *it; ++it)
                captions << (*it)->text(0);
        }
    }
    ASSERT_TRUE(captions.contains(QStringLiteral("PHP Email")));
    // Section 1 to 1 is the second line of the topic: for "a\nb\nc" it would be "b".
    const QString location = topic.section(QLatin1Char('\n'), 1, 1);
    EXPECT_TRUE(location.startsWith(QStringLiteral("(Format HTML and Cart Options window, Order Processing page")))
        << location.toStdString();
    EXPECT_TRUE(captions.contains(QStringLiteral("Format HTML and Cart Options")));
    EXPECT_TRUE(captions.contains(QStringLiteral("Order Processing")));
    EXPECT_FALSE(topic.contains(QStringLiteral("tab"))) << "the window has no tabs";
    // Captures the text between a pair of double quotes without the quotes themselves, so it can
    // be compared with the collected captions as a whole.
    const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
    int quotes = 0;
    for (auto it = quoted.globalMatch(topic); it.hasNext(); ++quotes) {
        const QString caption = it.next().captured(1);
        EXPECT_TRUE(captions.contains(caption)) << caption.toStdString();
    }
    // Guards the loop above against passing on nothing: a topic without quoted captions would
    // otherwise succeed.
    EXPECT_GE(quotes, 8);
    // closeAll() does not know these two windows, so they are closed here to keep them out of
    // later tests.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible()
            && (w->objectName() == QLatin1String("Main") || w->objectName() == QLatin1String("PHPEmail")))
            w->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(HelpWindowsTest, HelpFollowsItsSizeAndOffersTheSupportAddress)
{
    Help2Win& help = helpWin();
    help.show();
    EXPECT_EQ(help.ContentField->size(), QSize(608, 472));
    EXPECT_EQ(help.TopicsBox->height(), 502);
    help.resize(900, 600);
    // Lets pending resize and layout events run before the new geometry is read.
    QApplication::processEvents();
    // The extra height goes to both panes alike: the text grows from 472 to 535 and the list from
    // 502 to 565, 63 pixels each.
    EXPECT_EQ(help.ContentField->size(), QSize(725, 535));
    EXPECT_EQ(help.TopicsBox->height(), 565);
    EXPECT_EQ(help.PushButton1->pos(), QPoint(504, 4));

    QTest::mouseClick(help.Canvas1, Qt::LeftButton);
    ASSERT_EQ(testLauncher().opened.size(), 1);
    EXPECT_EQ(testLauncher().opened.first(), QUrl(QStringLiteral("mailto:") + makerSupportEmail()));
    EXPECT_TRUE(help.isVisible());

    // The pointer turns null once the window is destroyed, which shows that Ctrl+W deletes the
    // window instead of hiding it. From then on help refers to a dead object, so a new reference
    // is fetched.
    QPointer<Help2Win> before(&help);
    pressCtrlW(&help);
    EXPECT_TRUE(before.isNull());
    Help2Win& again = helpWin();
    EXPECT_EQ(again.TopicsBox->topLevelItemCount(), 28);
    EXPECT_TRUE(again.TopicsBox->selectedItems().isEmpty());
}

// The first trace lasts for the whole test, while the others end with their blocks, so a failure
// in a later block carries both "help" and its own label.
TEST_F(HelpWindowsTest, WindowsLayOutAtTheirSizes)
{
    SCOPED_TRACE("help");
    expectTextsFit(helpWin());
    {
        SCOPED_TRACE("update");
        UpdateProjectWin& update = updateProjectWin();
        expectTextsFit(update);
        // The second tab is brought to the front and checked as well; the window must still have
        // its one fixed size afterwards.
        update.TabPanel1->setCurrentIndex(1);
        expectTextsFit(update);
        EXPECT_EQ(update.size(), QSize(554, 295));
    }
    {
        SCOPED_TRACE("prompt");
        expectTextsFit(checkUpdateWin());
    }
    {
        SCOPED_TRACE("feedback");
        expectTextsFit(feedbackWin());
    }
}

// The start-up prompt is a window of the main window: kept in front of it, so a click on the main window cannot hide
// it, and opened over it. A prompt made before the main window joins it once there is one.
TEST_F(HelpWindowsTest, ThePromptBelongsToTheMainWindow)
{
    // Made on purpose before there is a main window; the later checks require this same object to
    // be adopted rather than replaced.
    QPointer<CheckUpdateWin> early(&checkUpdateWin());
    showMainWindow();
    QWidget* main = programMainWindow();
    ASSERT_NE(main, nullptr);
    showUpdatePrompt(); // no question is open: the prompt shows at once
    CheckUpdateWin& prompt = checkUpdateWin();
    EXPECT_EQ(&prompt, early.data()) << "the same prompt, not a second one";
    EXPECT_TRUE(prompt.isVisible());
    EXPECT_EQ(prompt.parentWidget(), main);
    // A widget with a parent is normally embedded in it. Being a child and still a window depends
    // on the window flag surviving the change of parent.
    EXPECT_TRUE(prompt.isWindow());
    ASSERT_NE(prompt.windowHandle(), nullptr);
    // The transient parent is what the window system uses to keep the prompt in front, so the
    // widget parent alone is not enough to check.
    EXPECT_EQ(prompt.windowHandle()->transientParent(), main->windowHandle());
    EXPECT_TRUE(main->frameGeometry().contains(prompt.frameGeometry().center())) << "over the main window";
    // The main window made active leaves the prompt shown.
    main->activateWindow();
    QApplication::processEvents();
    EXPECT_TRUE(prompt.isVisible());
    // The prompt is closed before its parent is deleted, because deleting the main window would
    // destroy its children with it. The flush then handles the deletes still queued.
    prompt.close();
    delete main;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(HelpWindowsTest, UpdateWindowStartsFresh)
{
    UpdateProjectWin& update = updateProjectWin();
    EXPECT_EQ(update.VersionText->text(), QStringLiteral("NA"));
    EXPECT_EQ(update.bVersionText->text(), QStringLiteral("NA"));
    EXPECT_EQ(update.CurrentVersionText->text(), QStringLiteral("5.1.2 "));
    EXPECT_FALSE(update.DownloadButton->isEnabled());
    EXPECT_FALSE(update.bDownloadButton->isEnabled());
    // The instruction's first step names a button the user can see and press again.
    EXPECT_TRUE(update.StaticText4->text().startsWith(
        QStringLiteral("The first step is to click the check for updates button.")));
    EXPECT_EQ(update.PushButton1->text(), QStringLiteral("Check for updates"));
    // The window is never shown in this test, so isVisible() would be false. isVisibleTo() asks
    // whether the button would appear if the window did.
    EXPECT_TRUE(update.PushButton1->isVisibleTo(&update));
    update.GoButton->click(); // no address yet: nothing opens
    EXPECT_TRUE(testLauncher().opened.isEmpty());
}

// ---- the update check, the prompt and the feedback form against a local stand-in of the maker's server

namespace {

// Answers every post with the status in status.txt and the text in reply.txt; the last post is kept in posted.json,
// the path of every one, as it arrives, in arrived.txt. Status 1 answers 200 after five seconds, status 2 answers 200
// once the file release.txt is there.
const char kMakerRouter[] = R"php(<?php
$path = parse_url($_SERVER['REQUEST_URI'], PHP_URL_PATH);
file_put_contents(__DIR__ . '/posted.json', json_encode(['path' => $path, 'post' => $_POST]));
file_put_contents(__DIR__ . '/arrived.txt', "$path\n", FILE_APPEND | LOCK_EX);
$status = (int)@file_get_contents(__DIR__ . '/status.txt');
if ($status === 0) { $status = 200; }
if ($status === 1) { sleep(5); $status = 200; }
if ($status === 2) {
    for ($waited = 0; !is_file(__DIR__ . '/release.txt') && $waited < 60000; $waited += 10) { usleep(10000); }
    $status = 200;
}
http_response_code($status);
echo @file_get_contents(__DIR__ . '/reply.txt');
return true;
)php";

// Starts a PHP server on a private directory and points the maker's address at it. The router
// reads status.txt and reply.txt anew for every request, so a test can change the answer between
// posts without restarting. A missing status.txt, read as 0, means 200.
class MakerServerTest : public HelpWindowsTest {
protected:
    void SetUp() override
    {
        HelpWindowsTest::SetUp();
        KX_REQUIRE_PEER(!PhpServer::php().isEmpty(), "php");
        ASSERT_TRUE(m_dir.isValid());
        // The script has to be on disk before the server starts, since the server is given its
        // path.
        write(QStringLiteral("router.php"), kMakerRouter);
        KX_REQUIRE_PEER(
            m_server.start(m_dir.path(), { m_dir.filePath(QStringLiteral("router.php")), {}, {} }), "php -S");
        // Windows find the server through this setting, so it can be written only once the server
        // is up and its address is known.
        QSettings().setValue(QStringLiteral("MakerSite/root"), m_server.base());
    }
    // Replaces an existing file, as WriteOnly truncates. The file is closed on return, so the
    // router sees the full text on the next request. A failed assertion leaves only this helper,
    // not the calling test.
    void write(const QString& name, const QByteArray& text)
    {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // Statuses such as 404 and 500 are sent as they are; 1 and 2 are orders to delay and end in a
    // 200. With 2 the router gives up waiting after about 60 seconds, and it reads the reply text
    // only after the wait.
    void answer(int status, const QByteArray& reply)
    {
        write(QStringLiteral("status.txt"), QByteArray::number(status));
        write(QStringLiteral("reply.txt"), reply);
    }
    // Each post overwrites the file, so this is the latest one. With no file or unreadable JSON
    // the object is empty, and comparisons with an expected value fail in the ordinary way.
    QJsonObject posted()
    {
        QFile file(m_dir.filePath(QStringLiteral("posted.json")));
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
    }
    // qWaitFor() keeps processing events, which the network reply needs in order to arrive. The 15
    // seconds leave room for the router's five-second delay.
    static void waitFor(FormPoster& poster)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !poster.busy(); }, 15000)) << "the post never ended";
    }
    // Whether a post to path has reached the stand-in, waiting for it up to 15 seconds.
    bool arrived(const QString& path)
    {
        // The file is reopened on every round because the server keeps appending to it. Whole
        // lines are compared, so a longer path that merely contains the wanted one does not match.
        return QTest::qWaitFor(
            [&] {
                QFile file(m_dir.filePath(QStringLiteral("arrived.txt")));
                return file.open(QIODevice::ReadOnly)
                    && QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')).contains(path);
            },
            15000);
    }

    // Declared before the server so that it is destroyed after it: members go in reverse order,
    // and the directory outlives the server object using it.
    QTemporaryDir m_dir;
    PhpServer m_server;
};

// Only the two version texts vary; addresses and change notes are fixed. An empty beta leaves an
// empty element, meaning that no beta is offered. Some tag names contain a space, so the text is
// not well-formed XML.
QByteArray reply(const char* version, const char* beta)
{
    return QByteArray("<version>") + version
        + "</version><OSX>https://127.0.0.1/get.zip</OSX><URL>https://127.0.0.1/"
          "</URL><changes>Faster\nSafer</changes><beta version>"
        + beta
        + "</beta version><beta OSX>"
          "https://127.0.0.1/beta.zip</beta OSX><beta URL>https://127.0.0.1/beta</beta URL>"
          "<beta changes>Try it</beta changes>";
}

} // namespace

TEST_F(MakerServerTest, UpdateCheckComparesTheOfferedVersions)
{
    struct Case {
        const char* running;
        const char* version;
        const char* beta;
        bool release;
        bool betaNewer;
    };
    // Parts compare as numbers: 5.1.10 is newer than 5.1.9, though it sorts before it as text. A
    // final release beats its own betas, so 5.1.3 is offered to "5.1.3  Beta 2", but beta 2 is not
    // offered to a running 5.1.3. Capitals and doubled spaces do not matter: "5.1.3  Beta 1"
    // equals "5.1.3 beta 1".
    const Case cases[] = {
        { "5.1.2 ", "5.1.3", "", true, false },
        { "5.1.2 ", "5.1.2", "", false, false },
        { "5.1.3 ", "5.1.2", "", false, false },
        { "5.1.2 ", "5.1.2", "5.1.3 beta 1", false, true },
        { "5.1.2 ", "5.1.3", "5.1.4 beta 1", true, true },
        { "5.1.3  Beta 1", "5.1.2", "5.1.3 beta 2", false, true },
        { "5.1.3  Beta 1", "5.1.2", "5.1.3 beta 1", false, false },
        { "5.1.2 ", "5.2.0", "", true, false },
        { "5.1.2 ", "6.0.0", "", true, false },
        { "5.1.9 ", "5.1.10", "", true, false },
        { "5.1.3  Beta 2", "5.1.3", "", true, false },
        { "5.1.3 ", "5.1.2", "5.1.3 beta 2", false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.running) + " / " + c.version + " / " + c.beta);
        // Each case needs a new window, or texts and enabled buttons from the case before could
        // pass for its results.
        closeAll();
        testNotifier().clear();
        App.CurrentVersionKVR = QString::fromLatin1(c.running);
        answer(200, reply(c.version, c.beta));
        openUpdateWindowAndCheck();
        UpdateProjectWin& update = updateProjectWin();
        waitFor(update.poster());
        EXPECT_EQ(update.VersionText->text(), QString::fromLatin1(c.version));
        EXPECT_EQ(update.bVersionText->text(), QString::fromLatin1(c.beta));
        EXPECT_EQ(update.ChangeField->toPlainText(), QStringLiteral("Faster\nSafer"));
        EXPECT_EQ(update.DownloadButton->isEnabled(), c.release);
        EXPECT_EQ(update.bDownloadButton->isEnabled(), c.betaNewer);
        // One check gives at most one message: two finds are joined into a single text, and no
        // find leaves the list empty. In the joined text "\rand" is a carriage return followed by
        // "and".
        QStringList expected;
        if (c.release && c.betaNewer)
            expected << QStringLiteral("A new released version is available\rand A new beta version is available");
        else if (c.release)
            expected << QStringLiteral("A new released version is available");
        else if (c.betaNewer)
            expected << QStringLiteral("A new beta version is available");
        EXPECT_EQ(testNotifier().messages, expected);
    }
    // The request's fields, as PHP reads them.
    const QJsonObject got = posted();
    EXPECT_EQ(got.value(QStringLiteral("path")).toString(), QStringLiteral("/ver/update.php"));
    const QJsonObject post = got.value(QStringLiteral("post")).toObject();
    EXPECT_EQ(post.value(QStringLiteral("sProNum")).toString(), QStringLiteral("4"));
    EXPECT_EQ(post.value(QStringLiteral("sUMs2")).toString(), App.CurrentVersionKVR);
    EXPECT_EQ(post.value(QStringLiteral("sUMs3")).toString(), QStringLiteral("empty"));
    EXPECT_FALSE(post.value(QStringLiteral("sUMs1")).toString().contains(QStringLiteral("mac")));
    EXPECT_FALSE(post.value(QStringLiteral("sUTime")).toString().isEmpty());
}

TEST_F(MakerServerTest, UpdateFailuresSaySo)
{
    struct Case {
        int status;
        const char* message;
    };
    const Case cases[] = {
        { 404, "The update server answered with an error (404). Please try again later" },
        { 500, "The update server answered with an error (500). Please try again later" },
        { 1, "The update server did not answer in time. Please try again later" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        closeAll();
        testNotifier().clear();
        // The body offers a much newer version even with an error status. If it were read despite
        // the failure, the version text would no longer be "NA" and the button would be enabled.
        answer(c.status, reply("9.9.9", ""));
        UpdateProjectWin& update = updateProjectWin();
        // Both limits lie below the router's five-second delay, so status 1 has to run into a
        // timeout. They must be set before the check starts the post.
        update.poster().setTimeouts(3000, 1500);
        showUpdateWindowAndCheck();
        waitFor(update.poster());
        EXPECT_EQ(testNotifier().messages, QStringList { QString::fromLatin1(c.message) });
        EXPECT_EQ(update.VersionText->text(), QStringLiteral("NA"));
        EXPECT_FALSE(update.DownloadButton->isEnabled());
    }
    // Nobody listens on the maker's port.
    closeAll();
    testNotifier().clear();
    // Port 0 lets the system pick a free port. Its number has to be read before close(), and after
    // closing, a connection to it finds no listener.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    QSettings().setValue(
        QStringLiteral("MakerSite/root"), QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort()));
    probe.close();
    showUpdateWindowAndCheck();
    waitFor(updateProjectWin().poster());
    EXPECT_EQ(testNotifier().messages,
        QStringList { QStringLiteral("Unable to connect to the internet. Please connect to the internet first") });
    // A maker's address that is neither https nor on this machine is never posted to.
    closeAll();
    testNotifier().clear();
    QSettings().setValue(QStringLiteral("MakerSite/root"), QStringLiteral("http://www.example.com"));
    showUpdateWindowAndCheck();
    // Checked without waiting: the refusal must come before the call returns, so no post may have
    // been started.
    EXPECT_FALSE(updateProjectWin().poster().busy());
    EXPECT_EQ(testNotifier().messages.size(), 1);
}

TEST_F(MakerServerTest, DownloadAndGoOpenOnlyTheMakersHttpsPages)
{
    // Only the release page is https on the maker's host. The release download is on that host but
    // plain http, the beta download is https on another host, and the beta page is a script
    // address.
    answer(200,
        "<version>9.0.0</version><OSX>http://127.0.0.1/get.zip</OSX><URL>https://127.0.0.1/news</URL>"
        "<beta version>9.1.0 beta 1</beta version><beta OSX>https://elsewhere.example/b.zip</beta OSX>"
        "<beta URL>javascript:alert(1)</beta URL>");
    showUpdateWindowAndCheck();
    UpdateProjectWin& update = updateProjectWin();
    waitFor(update.poster());
    // The button depends on the version alone, 9.0.0 against 5.1.2; the address is judged when it
    // is clicked. Clearing the recorder next drops the message about the new versions.
    ASSERT_TRUE(update.DownloadButton->isEnabled());
    testNotifier().clear();
    update.GoButton->click();
    ASSERT_EQ(testLauncher().opened.size(), 1);
    EXPECT_EQ(testLauncher().opened.first(), QUrl(QStringLiteral("https://127.0.0.1/news")));
    for (QPushButton* refused : { update.DownloadButton, update.bDownloadButton, update.bGoButton }) {
        SCOPED_TRACE(refused->objectName().toStdString());
        testNotifier().clear();
        refused->click();
        // The count stays at the one page opened above, so a refused click adds a message but no
        // link.
        EXPECT_EQ(testLauncher().opened.size(), 1);
        ASSERT_EQ(testNotifier().messages.size(), 1);
        EXPECT_TRUE(testNotifier().messages.first().startsWith(QStringLiteral("This address is not on the maker's")));
    }
}

TEST_F(MakerServerTest, PromptButtonsByTheBox)
{
    const QString marker = CheckUpdateWin::markerFile();
    struct Case {
        bool check;
        bool box;
        bool markerAfter;
        bool checkRuns;
    };
    // The two choices are independent: the marker exists afterwards exactly when the box was
    // ticked, and the check runs exactly when Check was pressed.
    const Case cases[] = {
        { false, false, false, false },
        { false, true, true, false },
        { true, true, true, true },
        { true, false, false, true },
    };
    answer(200, reply("5.1.2", ""));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.check ? "Check" : "Skip") + (c.box ? " with box" : ""));
        closeAll();
        // The marker and the recorded post of the previous case would otherwise satisfy this one.
        QFile::remove(marker);
        QFile::remove(m_dir.filePath(QStringLiteral("posted.json")));
        openUpdatePrompt();
        CheckUpdateWin& prompt = checkUpdateWin();
        QPointer<CheckUpdateWin> alive(&prompt);
        prompt.CheckBox1->setChecked(c.box);
        (c.check ? prompt.CheckButton : prompt.SkipButton)->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(alive.isNull());
        EXPECT_EQ(QFileInfo::exists(marker), c.markerAfter);
        // Asks without creating: updateProjectWin() would make the window if there were none and
        // so spoil the answer.
        EXPECT_EQ(updateProjectWinOpen(), c.checkRuns);
        if (c.checkRuns) {
            waitFor(updateProjectWin().poster());
            EXPECT_EQ(posted().value(QStringLiteral("path")).toString(), QStringLiteral("/ver/update.php"));
        }
    }
    // Return presses Skip; Ctrl+W writes nothing whatever the box says; an old marker's text is replaced.
    closeAll();
    QFile::remove(marker);
    checkUpdateWin().show();
    checkUpdateWin().CheckBox1->setChecked(true);
    pressCtrlW(&checkUpdateWin());
    EXPECT_FALSE(QFileInfo::exists(marker));
    {
        // The block closes the file before the prompt writes to it. The old text is longer than
        // the new one, so an overwrite without truncation would leave a tail and fail the exact
        // comparison below.
        QFile old(marker);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("1 keep asking\n");
    }
    CheckUpdateWin& prompt = checkUpdateWin();
    prompt.show();
    prompt.activateWindow();
    prompt.CheckBox1->setChecked(true);
    QTest::keyClick(&prompt, Qt::Key_Return);
    QFile written(marker);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("0\n"));
    EXPECT_FALSE(updateProjectWinOpen());
}

TEST_F(MakerServerTest, FeedbackIsThankedOnlyAfterTheServerTookIt)
{
    FeedbackWin& form = feedbackWin();
    form.show();
    // Spaces alone count as no address, and the form then complains without starting a post.
    form.EmailField->setText(QStringLiteral("   "));
    form.PushButton2->click();
    EXPECT_EQ(testNotifier().messages,
        QStringList { QStringLiteral("Please enter your  email address so that we can get back to you") });
    EXPECT_FALSE(form.poster().busy());

    testNotifier().clear();
    answer(500, "trouble");
    // The spaces around the address are kept on purpose: the check for blanks must not alter what
    // is posted. The umlauts and the line break in the comment likewise have to arrive unchanged.
    form.EmailField->setText(QStringLiteral("  ann@example.com "));
    form.CommentField->setPlainText(QStringLiteral("Grüße\nsecond line"));
    form.TypePop->setCurrentIndex(3);
    form.PushButton2->click();
    // The click returns while the post is still running, so the busy state and the disabled button
    // can be seen before any event is processed.
    EXPECT_TRUE(form.poster().busy());
    EXPECT_FALSE(form.PushButton2->isEnabled()); // one post at a time
    waitFor(form.poster());
    ASSERT_EQ(testNotifier().messages.size(), 1);
    EXPECT_TRUE(testNotifier().messages.first().startsWith(QStringLiteral("The feedback could not be delivered")));
    EXPECT_TRUE(form.isVisible());
    // After a failure the window stays open with its text, so the user can send again without
    // retyping.
    EXPECT_EQ(form.CommentField->toPlainText(), QStringLiteral("Grüße\nsecond line"));
    const QJsonObject post = posted().value(QStringLiteral("post")).toObject();
    EXPECT_EQ(posted().value(QStringLiteral("path")).toString(), QStringLiteral("/ver/feedback.php"));
    EXPECT_EQ(post.value(QStringLiteral("User_email")).toString(), QStringLiteral("  ann@example.com "));
    EXPECT_EQ(post.value(QStringLiteral("User_name")).toString(), QString());
    EXPECT_EQ(post.value(QStringLiteral("Support_Type")).toString(), QStringLiteral("Other"));
    EXPECT_EQ(post.value(QStringLiteral("User_comment")).toString(), QStringLiteral("Grüße\nsecond line"));
    EXPECT_EQ(post.value(QStringLiteral("Aut")).toString(), feedbackMarker());
    EXPECT_EQ(post.value(QStringLiteral("Aut")).toString().size(), 17);
    EXPECT_EQ(post.value(QStringLiteral("App_main")).toString(), QStringLiteral("Kestrix Tarvel"));
    EXPECT_EQ(post.value(QStringLiteral("App_version")).toString(), App.CurrentVersionKVR);
    EXPECT_EQ(post.value(QStringLiteral("User_QuickTime")).toString(), QStringLiteral("Installed"));
    EXPECT_NE(post.value(QStringLiteral("User_OS")).toString(), QStringLiteral("MacOSX"));

    testNotifier().clear();
    answer(200, "ok");
    QPointer<FeedbackWin> alive(&form);
    // click() does nothing on a disabled button, so this second post also shows that the button
    // was enabled again after the failure.
    form.PushButton2->click();
    waitFor(form.poster());
    EXPECT_EQ(testNotifier().messages, QStringList { QStringLiteral("The feedback was received. Thanks") });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A confirmed post closes and destroys the form; form must not be used from here on, and
    // feedbackWin() below builds a new one.
    EXPECT_TRUE(alive.isNull());
    // The next opening starts empty with the first kind.
    EXPECT_TRUE(feedbackWin().EmailField->text().isEmpty());
    EXPECT_EQ(feedbackWin().TypePop->currentIndex(), 0);
}

// The stand-in holds both posts until their windows are closed, then answers each as one that would show a message
// (a newer version; feedback taken). Once it has answered both and no poster of theirs is still waiting, nothing that
// came back has anywhere left to go: then nothing was shown.
TEST_F(MakerServerTest, AWindowClosedWhileItsPostIsUnderWayShowsNothingLater)
{
    // Two workers, so that the second post reaches the stand-in while the first is held.
    KX_REQUIRE_PEER(
        m_server.start(m_dir.path(),
            { m_dir.filePath(QStringLiteral("router.php")), {}, { QStringLiteral("PHP_CLI_SERVER_WORKERS=2") } }),
        "php -S");
    // The server was started again and may have a different address, so the setting from SetUp is
    // written anew.
    QSettings().setValue(QStringLiteral("MakerSite/root"), m_server.base());
    answer(2, reply("9.9.9", ""));
    FeedbackWin& form = feedbackWin();
    form.show();
    form.EmailField->setText(QStringLiteral("ann@example.com"));
    form.PushButton2->click();
    // Guarded pointers, because a poster may be destroyed along with its window while its post is
    // still held.
    QPointer<FormPoster> feedbackPost = &form.poster();
    ASSERT_TRUE(feedbackPost->busy());
    // The window is closed only after the request has reached the router. Closing earlier could
    // stop the post before it was sent, and the count of two answers below would never be reached.
    ASSERT_TRUE(arrived(QStringLiteral("/ver/feedback.php")));
    form.close();
    showUpdateWindowAndCheck();
    QPointer<FormPoster> updatePost = &updateProjectWin().poster();
    ASSERT_TRUE(updatePost->busy());
    ASSERT_TRUE(arrived(QStringLiteral("/ver/update.php")));
    updateProjectWin().close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The file's existence alone frees both held requests; its content is not read.
    write(QStringLiteral("release.txt"), "");
    ASSERT_TRUE(m_server.waitUntilAnswered(2)) << "the stand-in did not answer";
    // A poster still alive hands on what came back when it is no longer busy.
    const auto waiting = [](const QPointer<FormPoster>& post) { return post && post->busy(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !waiting(feedbackPost) && !waiting(updatePost); }, 15000))
        << "a closed window's post is still under way";
    EXPECT_TRUE(testNotifier().messages.isEmpty()) << testNotifier().messages.join('|').toStdString();
    // A late answer must not bring the update window back either.
    EXPECT_FALSE(updateProjectWinOpen());
}
