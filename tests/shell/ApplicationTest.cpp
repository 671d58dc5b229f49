/*
 * Drives the running application through its menu commands, document events, start-up and quit,
 * and checks the outcome in the project settings, the files and the windows. The tests share one
 * application, the global settings and the recent items list, so each sets up the state it relies
 * on and clears away files and windows that would disturb the next. Questions, messages and opened
 * links go to recorders: a test queues the answer, triggers the command and then reads what was
 * asked, told or opened. Closed windows are deleted by a posted event, which the tests deliver
 * themselves.
 */
#include "AppUiSupport.h"

#include "help/FeedbackWin.h"
#include "help/UpdateProjectWin.h"
#include "mainwindow/Main4.h"
#include "mainwindow/OrderListBox.h"
#include "model/AppModule.h"
#include "model/Prefs.h"
#include "platform/AppPaths.h"
#include "project/ProjectCommands.h"
#include "shell/AboutWin.h"
#include "shell/Application.h"
#include "shell/Menu.h"
#include "shell/RecentItemsMenuItem.h"
#include "settingsui/JavaScriptWin.h"
#include "settingsui/Main.h"
#include "settingsui/ShipWin.h"
#include "settingsui/WinText.h"
#include "templates/ExampleSiteWin.h"
#include "widgets/ControlTable.h"
#include "widgets/EditSelectAllField.h"
#include "support/QtPrinters.h"
#include "support/Recorders.h"
#include "support/ProductLists.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QCoreApplication>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Returns the path so that a call can stand directly where a file name is needed. The default
// content is for tests in which the file merely has to exist.
QString writeFile(const QString& path, const QByteArray& bytes = "x")
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// The smallest project file: one product group without products.
const QByteArray kEmptyProject = "<Roll0>0</Roll0> <Roll0_name>ZQ</Roll0_name> <outfield></outfield>\r";

// Changes the settings directly, so the project counts as changed afterwards. Call
// markProjectUnchanged() after it when the next command should not ask about saving.
void addProduct(const QString& name)
{
    prefs.products << productNamed(name);
}

QMenu& openRecentMenu()
{
    return *appMenuBar().submenu(QStringLiteral("FileOpenRecent"));
}

} // namespace

TEST(ApplicationStart, FirstRunWithNoFiles)
{
    // The record was taken right after the first Event_Open, so it does not matter which other
    // tests have run since. The checks further down read the live objects.
    const FirstStart& first = firstStart();
    EXPECT_TRUE(first.messages.isEmpty()) << first.messages.join(" | ").toStdString();
    EXPECT_TRUE(first.defaultFoldersWritten);
    EXPECT_TRUE(first.mainWindowShown);
    EXPECT_EQ(first.openRecentEntries, QStringList({ "-", "Clear" }));
    EXPECT_EQ(AppleAbout()->text(), QString("About Kestrix Tarvel..."));
    EXPECT_EQ(App.KCr, QString("\r"));
    EXPECT_EQ(App.kBreak, QString(":"));
    EXPECT_EQ(App.quick, 1);
    EXPECT_EQ(App.RecentItems.Limit(), 5);
    EXPECT_FALSE(App.CurrentVersionKVR.isEmpty());
    EXPECT_TRUE(prefs.albumname.isEmpty());
    EXPECT_TRUE(prefs.AlbumFile.isEmpty());
    EXPECT_EQ(main4().windowTitle(), QString("Kestrix Tarvel by KVR Design[*]")); // "[*]": the changed mark
    // The window's own area below its menu bar and toolbar.
    const QWidget* content = main4().findChild<QWidget*>(QStringLiteral("Main4Content"));
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->size(), QSize(790, 640));
}

// The first start offers the Setup Assistant, once: the offer is remembered in the user's own settings, not in a
// project, and Yes opens the assistant.
TEST(ApplicationStart, FirstStartOffersTheSetupAssistantOnce)
{
    const QString offer = "New to Kestrix Tarvel? The Setup Assistant walks you through making your first Shoplet, "
                          "step by step. Open it now? (Later it is in the Help menu as \"Assistant\".)";
    EXPECT_EQ(firstStart().questions, QStringList { offer });
    const QString settings = QDir(AppPaths::configDir()).filePath("kestrix.ini");
    EXPECT_TRUE(QFileInfo::exists(settings));
    Application& app = startedApplication();
    // Empties the recorder, so that a question found below was asked by the second Event_Open.
    testNotifier().clear();
    app.Event_Open();
    EXPECT_TRUE(testNotifier().questions.isEmpty()) << "asked once";

    // Without the settings file the program no longer knows that it has asked, so the offer comes
    // again; this time it is accepted.
    QFile::remove(settings);
    testNotifier().setNextAnswer(Notifier::Answer::Yes);
    app.Event_Open();
    EXPECT_EQ(testNotifier().questions, QStringList { offer });
    QWidget* assistant = nullptr;
    // The assistant is looked for by its object name among the visible top-level windows, which
    // proves that Yes really put it on the screen.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == "Assistant" && window->isVisible())
            assistant = window;
    }
    ASSERT_NE(assistant, nullptr);
    assistant->close();
}

TEST(ApplicationDocuments, OpeningReplacesProductsAndAMissingFileDoesNothing)
{
    startedApplication();
    QTemporaryDir dir;
    prefs.products.clear();
    addProduct("kept");
    markProjectUnchanged(); // as last saved: opening asks nothing

    // Neither a path without a file nor an empty path may touch the open project: the products
    // would be lost with nothing to replace them.
    Application::instance()->Event_OpenDocument(dir.filePath("gone.txt"));
    Application::instance()->Event_OpenDocument(QString());
    EXPECT_EQ(column(prefs.products, &Product::name), QStringList({ "kept" }));

    // The document holds a group but no products, so an empty list proves that the old product was
    // replaced and not added to.
    Application::instance()->Event_OpenDocument(writeFile(dir.filePath("shop.txt"), kEmptyProject));
    EXPECT_TRUE(prefs.products.isEmpty()) << "the document's products replace the open ones";
}

TEST(RecentItemsMenu, SubmenuFollowsTheList)
{
    startedApplication();
    QTemporaryDir dir;
    const QString a = writeFile(dir.filePath("a.txt"));
    const QString b = writeFile(dir.filePath("b.txt"));
    const QString c = writeFile(dir.filePath("c.txt"));
    // The list belongs to the whole test program, so entries from other tests are dropped before
    // the captions are compared.
    App.RecentItems.Clear();
    App.RecentItems.Add(a);
    App.RecentItems.Add(b);
    App.RecentItems.Add(c);
    // The newest file stands first, and the submenu follows each Add without being asked to
    // rebuild.
    EXPECT_EQ(captions(openRecentMenu()), QStringList({ "c.txt", "b.txt", "a.txt", "-", "Clear" }));

    App.RecentItems.Add(a); // moves to the top, listed once
    EXPECT_EQ(captions(openRecentMenu()), QStringList({ "a.txt", "c.txt", "b.txt", "-", "Clear" }));

    appMenuBar().item("OpenRecentClear")->trigger();
    EXPECT_EQ(App.RecentItems.Count(), 0);
    EXPECT_EQ(captions(openRecentMenu()), QStringList({ "-", "Clear" }));
}

TEST(RecentItemsMenu, ChoosingAnEntryOpensItsFileAndAMissingOneDoesNothing)
{
    startedApplication();
    QTemporaryDir dir;
    const QString kept = writeFile(dir.filePath("kept.txt"), kEmptyProject);
    const QString gone = writeFile(dir.filePath("gone.txt"));
    App.RecentItems.Clear();
    App.RecentItems.Add(kept);
    App.RecentItems.Add(gone);
    // Removed only after it was added, which leaves an entry in the list whose file no longer
    // exists.
    QFile::remove(gone);

    // The enabled state is worked out in this pass, so it has to run after the file was removed
    // and before the entries are looked at.
    appMenuBar().runEnablingPass();
    // "gone" was added last and therefore stands at index 0, with "kept" below it.
    auto* goneEntry = qobject_cast<RecentItemsMenuItem*>(openRecentMenu().actions().at(0));
    auto* keptEntry = qobject_cast<RecentItemsMenuItem*>(openRecentMenu().actions().at(1));
    ASSERT_NE(goneEntry, nullptr);
    ASSERT_NE(keptEntry, nullptr);
    EXPECT_FALSE(goneEntry->isEnabled());
    EXPECT_EQ(goneEntry->text(), QString("gone.txt")) << "a missing file keeps its caption";
    EXPECT_TRUE(keptEntry->isEnabled());

    prefs.products.clear();
    addProduct("still here");
    markProjectUnchanged(); // as last saved: opening asks nothing
    // Choosing the dead entry must leave the open project alone and show no message; the next
    // trigger proves that a live entry does open its file.
    goneEntry->trigger();
    EXPECT_EQ(column(prefs.products, &Product::name), QStringList({ "still here" }));
    EXPECT_TRUE(testNotifier().messages.isEmpty());

    keptEntry->trigger();
    EXPECT_TRUE(prefs.products.isEmpty()) << "the chosen file was opened as a document";
    App.RecentItems.Clear();
}

TEST(MenuCommands, ReadmeOpensWhenShippedAndSaysWhyNot)
{
    startedApplication();
    QTemporaryDir data;
    // Points the program at an empty folder, so the readme is missing whatever is installed on the
    // machine running the test.
    AppPaths::setShippedDataDir(data.path());
    appMenuBar().item("HelpViewReadme")->trigger();
    EXPECT_TRUE(testLauncher().opened.isEmpty());
    EXPECT_EQ(testNotifier().messages,
        QStringList { QString("The readme \"%1\" is missing.").arg(data.filePath("Kt_Readme.pdf")) });

    // Cleared so that the missing-file message from the first try does not count against the
    // second, which must open the file without a word.
    testNotifier().clear();
    const QString readme = writeFile(data.filePath("Kt_Readme.pdf"), "%PDF-1.4");
    appMenuBar().item("HelpViewReadme")->trigger();
    ASSERT_EQ(testLauncher().opened.size(), 1);
    EXPECT_EQ(testLauncher().opened.first(), QUrl::fromLocalFile(readme));
    EXPECT_TRUE(testNotifier().messages.isEmpty());
    // No viewer for it: said so, instead of nothing happening.
    testLauncher().fails = true;
    appMenuBar().item("HelpViewReadme")->trigger();
    EXPECT_EQ(testNotifier().messages,
        QStringList { QString("No program could be started to open \"%1\". Please open it yourself.").arg(readme) });
    // The folder setting is shared by the whole program and must not go on naming a temporary
    // folder that is deleted when this test ends.
    AppPaths::setShippedDataDir(QString());
}

TEST(MenuCommands, MakerPages)
{
    startedApplication();
    // The launcher records the addresses in the order of the triggers, which is why the checks
    // below can go by index: home, support, downloads.
    for (const char* name : { "KVRHome", "KVRSupport", "KVRDownloads" })
        appMenuBar().item(QString::fromLatin1(name))->trigger();
    ASSERT_EQ(testLauncher().opened.size(), 3);
    const QUrl home = testLauncher().opened.at(0);
    EXPECT_EQ(home.scheme(), QString("https"));
    EXPECT_FALSE(home.host().isEmpty());
    // Both further pages are the home address with a file name added, so the test need not repeat
    // the address itself.
    EXPECT_EQ(testLauncher().opened.at(1).toString(), home.toString() + "/support.html");
    EXPECT_EQ(testLauncher().opened.at(2).toString(), home.toString() + "/software.html");
    EXPECT_TRUE(testNotifier().messages.isEmpty());
    // No browser: said so, naming the page.
    testLauncher().fails = true;
    appMenuBar().item("KVRSupport")->trigger();
    EXPECT_EQ(testNotifier().messages,
        QStringList { "No web browser could be started to show " + home.toString()
            + "/support.html. Please open the address yourself." });
}

TEST(MenuCommands, SaveAsDefaultConfirmsWhatItDid)
{
    startedApplication();
    const QString mainPrefs = AppPaths::userDataFile("main_prefs");
    // Removed first, so that finding the file afterwards proves that this command wrote it.
    QFile::remove(mainPrefs);
    appMenuBar().item("FileSaveasdefaults")->trigger();
    EXPECT_TRUE(QFileInfo(mainPrefs).isFile());
    EXPECT_EQ(testNotifier().messages,
        QStringList { "The settings are saved as your defaults: every start of the program begins with them. The "
                      "products are not part of them." });
    // Event_Open reads this file at every start, so leaving it behind would change the settings of
    // a later test that starts the program again.
    QFile::remove(mainPrefs);
}

TEST(MenuCommands, RestoreFactoryDefaults)
{
    startedApplication();
    // The content does not matter here: the command has to delete the file, not read it.
    const QString mainPrefs = writeFile(AppPaths::userDataFile("main_prefs"));
    prefs.BGIMagePath = "/tmp/back.jpg";
    // Set as a counterpart to the background picture: the command clears the picture and the
    // products at once but must leave this setting until the next start.
    prefs.outputFolder = "/tmp/site";
    prefs.products.clear();
    prefs.albumname.clear(); // a project never saved
    prefs.AlbumFile.clear();
    prefs.albumFilePath.clear();
    addProduct("hidden");
    markProjectUnchanged(); // as last saved: restoring asks nothing

    const QStringList told { "The factory defaults apply from the next start of Kestrix Tarvel, which no longer reads "
                             "your own defaults (\"main_prefs\"). Until then the settings of the open project stay "
                             "as they are; its products and its background picture are cleared now." };
    appMenuBar().item("FileRestoreDefaults")->trigger();
    EXPECT_FALSE(QFileInfo::exists(mainPrefs));
    EXPECT_TRUE(prefs.BGIMagePath.isEmpty());
    EXPECT_EQ(prefs.outputFolder, QString("/tmp/site")) << "other settings wait for the next start";
    EXPECT_TRUE(prefs.products.isEmpty()) << "no product stays behind that the list no longer shows";
    EXPECT_EQ(testNotifier().messages, told) << "it says when the defaults apply";

    // Without "main_prefs" there is nothing to delete; the next start is still the one with the factory defaults.
    testNotifier().clear();
    appMenuBar().item("FileRestoreDefaults")->trigger();
    EXPECT_EQ(testNotifier().messages, told);

    // A project with a file is untitled afterwards, and the notice names the file, which keeps what it holds.
    QTemporaryDir dir;
    const QString shop = writeFile(dir.filePath("shop.txt"), "as saved");
    prefs.albumname = "shop.txt";
    // Now the project has a file of its own, which changes both the notice and the state the
    // command leaves behind.
    prefs.AlbumFile = prefs.albumFilePath = shop;
    addProduct("saved");
    markProjectUnchanged();
    testNotifier().clear();
    appMenuBar().item("FileRestoreDefaults")->trigger();
    EXPECT_EQ(testNotifier().messages, QStringList(restoreDefaultsNotice(shop)));
    // The check above compares with the text that restoreDefaultsNotice itself builds, so it would
    // pass even if that text left out the file. This one makes sure that the path is named.
    EXPECT_TRUE(testNotifier().messages.value(0).contains(shop));
    EXPECT_EQ(prefs.albumname, QString("untitled"));
    EXPECT_TRUE(prefs.AlbumFile.isEmpty());
}

// New and Restore Factory Defaults leave nothing of the product shown before in the main window: no preview (the
// preview's frame looks as it did before any picture was shown, with no box where the picture was), no name, no
// picture path.
TEST(MenuCommands, NewAndRestoreShowNothingOfTheOldProduct)
{
    startedApplication();
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("lighthouse.png"));
    // A real picture is written to disk, because the preview has to load and show it before the
    // commands can be seen to remove it.
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    ASSERT_TRUE(picture.save(photo));
    for (const char* item : { "FileNew", "FileRestoreDefaults" }) {
        SCOPED_TRACE(item);
        // Filled again for each of the two commands, since the command before it emptied the list.
        prefs.products = { productNamed(QStringLiteral("Lighthouse at dusk"), photo) };
        Main4& w = main4();
        w.show();
        QGroupBox* frame = w.GroupBoxx.value(7);
        // The frame's corner is translated into the coordinates of the main window, because grab()
        // below takes its area relative to that window.
        const QRect previewArea(frame->mapTo(&w, QPoint(0, 0)), frame->size());
        // Taken before the product is shown, as the picture of an empty preview. The same area
        // must look exactly like this after the command.
        const QImage empty = w.grab(previewArea).toImage();
        // The order list is built from the new products first; GetInfo then fills the fields and
        // the preview from it.
        w.ReBuildOrderBox();
        w.lb = 0;
        w.GetInfo();
        // These two make sure that the product really is on show. Without them the test would also
        // pass if nothing had been displayed to begin with.
        ASSERT_EQ(w.ImagePathText->text(), photo);
        ASSERT_FALSE(w.PCanvas->backdrop().isNull());
        testNotifier().clear();
        testNotifier().setNextAnswer(Notifier::Answer::DontSave); // the project has changed: it asks first
        appMenuBar().item(QLatin1String(item))->trigger();
        EXPECT_TRUE(prefs.products.isEmpty());
        EXPECT_EQ(w.OrderBox->rowCount(), 0);
        EXPECT_EQ(w.ImagePathText->text(), QString());
        EXPECT_TRUE(w.PCanvas->backdrop().isNull());
        // Compares the pixels as well as the backdrop, so a frame or box left standing where the
        // picture was is noticed too.
        EXPECT_EQ(w.grab(previewArea).toImage(), empty) << "the preview shows nothing of the old picture";
        EXPECT_EQ(w.NameField->toPlainText(), QString());
        // Restore says when the defaults apply, and nothing else.
        EXPECT_EQ(testNotifier().messages.size(), qstrcmp(item, "FileRestoreDefaults") == 0 ? 1 : 0)
            << testNotifier().messages.join('|').toStdString();
    }
}

TEST(MenuCommands, AboutShowsOneBox)
{
    startedApplication();
    appMenuBar().item("AppleAbout")->trigger();
    // The address is kept to show that the second trigger brings up the same box instead of making
    // another.
    AboutWin* first = &aboutWin();
    EXPECT_TRUE(first->isVisible());
    appMenuBar().item("AppleAbout")->trigger();
    EXPECT_EQ(&aboutWin(), first);
    first->CloseButton1->click();
    // Lets the closed box really go, so that the next test to ask for it gets a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main4().isVisible());
}

TEST(ApplicationQuit, WritesTheFilesThenClosesEveryWindow)
{
    startedApplication();
    QTemporaryDir dir;
    const QString recentFile = AppPaths::recentItemsFile();
    const QString folders = AppPaths::userDataFile("defaultfolders.txt");
    // Both files are removed first, so that finding them after Event_Close proves that quitting
    // wrote them.
    QFile::remove(recentFile);
    QFile::remove(folders);
    App.RecentItems.Clear();
    App.RecentItems.Add(writeFile(dir.filePath("shop.txt")));

    // A plain window that the program knows nothing of: it closes only if quitting goes through
    // all top-level windows and not just a list of its own.
    QWidget extra;
    extra.show();
    main4().show();
    Application::instance()->Event_Close();
    EXPECT_TRUE(QFileInfo::exists(folders));
    QFile written(recentFile);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The file must hold the list's data byte for byte, not merely exist.
    EXPECT_EQ(written.readAll(), App.RecentItems.data());
    EXPECT_FALSE(extra.isVisible());
    EXPECT_FALSE(main4().isVisible());
    App.RecentItems.Clear();
}

TEST(ApplicationStart, MainPrefsLayersOverFactoryValuesAndLeavesTheProjectUntitled)
{
    Application& app = startedApplication();
    // Holds just a window title and a start number, the two values checked after the start;
    // everything else has to come from the factory values.
    writeFile(AppPaths::userDataFile(QStringLiteral("main_prefs")),
        "<Roll0>0</Roll0> <outfield></outfield>\r<Window_Title>My Shop</Window_Title>\r<StartNumber>7</StartNumber>\r");
    // A different title beforehand, so that "My Shop" can only have come from the file.
    prefs.titlefield = QStringLiteral("before");
    // The application object stays the same; running the start-up event again is enough to read
    // the defaults file.
    app.Event_Open();
    EXPECT_EQ(prefs.titlefield, QString("My Shop"));
    EXPECT_EQ(prefs.StartNUmber, 7);
    EXPECT_TRUE(prefs.albumname.isEmpty()) << "the project stays untitled";
    EXPECT_TRUE(prefs.AlbumFile.isEmpty());
    ASSERT_GE(App.RecentItems.Count(), 1);
    // Reading the defaults puts the file into the recent items list, although the project itself
    // gets neither name nor path from it.
    EXPECT_EQ(openRecentMenu().actions().at(0)->text(), QString("main_prefs"));
    EXPECT_TRUE(testNotifier().messages.isEmpty()) << testNotifier().messages.join('|').toStdString();
    // File and list entry are removed again, otherwise these defaults would reach the next test
    // that runs the start-up event.
    QFile::remove(AppPaths::userDataFile(QStringLiteral("main_prefs")));
    App.RecentItems.Clear();
}

// Nothing typed is lost without a question: every command that replaces or drops a changed project asks to save it
// first, and Cancel keeps the project as it is; an unchanged project is replaced without a question.
TEST(SaveQuestions, CommandsThatDropTheProjectAskFirst)
{
    startedApplication();
    QTemporaryDir dir;
    const QString other = writeFile(dir.filePath("other.txt"), kEmptyProject);
    // Pairs a name for the failure trace with the action to run, so that commands reached by menu,
    // by document event or by closing a window all go through the same checks.
    struct Case {
        const char* command;
        std::function<void()> run;
    };
    const Case cases[] = {
        { "Open a document", [&] { Application::instance()->Event_OpenDocument(other); } },
        { "Open Recent",
            [&] {
                App.RecentItems.Clear();
                App.RecentItems.Add(other);
                // The enabling pass runs after the file was added, as the entry's enabled state
                // depends on it.
                appMenuBar().runEnablingPass();
                qobject_cast<RecentItemsMenuItem*>(openRecentMenu().actions().at(0))->trigger();
            } },
        { "New", [] { appMenuBar().item("FileNew")->trigger(); } },
        { "Restore Factory Defaults", [] { appMenuBar().item("FileRestoreDefaults")->trigger(); } },
        { "Quit", [] { Application::instance()->quit(); } },
        { "closing the main window",
            [] {
                main4().show();
                // close() returns false when the window refuses the close event, which is how
                // Cancel has to take effect here.
                EXPECT_FALSE(main4().close()) << "the window stays open";
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        prefs.products.clear();
        // The order is what makes the project count as changed: the empty list is marked as the
        // saved state, and the product added after it is the difference.
        markProjectUnchanged();
        addProduct("typed but not saved");
        ASSERT_TRUE(projectChanged());
        testNotifier().clear();
        // Queued after clear(), in the place where the command will look for its answer.
        testNotifier().setNextAnswer(Notifier::Answer::Cancel);
        c.run();
        // Comparing the whole list also catches a command that asks twice, for instance once for
        // the project and once more on closing the window.
        EXPECT_EQ(testNotifier().questions, QStringList({ "Do you want to save the changes to your Shoplet?" }));
        EXPECT_EQ(column(prefs.products, &Product::name), QStringList({ "typed but not saved" }))
            << "Cancel keeps the project";
        // Cancel must not mark the project as saved, or the next command would drop the product
        // without asking.
        EXPECT_TRUE(projectChanged());
    }
    // Don't Save lets the command go on; an unchanged project asks nothing.
    testNotifier().clear();
    testNotifier().setNextAnswer(Notifier::Answer::DontSave);
    Application::instance()->Event_OpenDocument(other);
    EXPECT_TRUE(prefs.products.isEmpty());
    EXPECT_EQ(testNotifier().questions.size(), 1);
    testNotifier().clear();
    // The project just opened from the file counts as unchanged, so opening it a second time has
    // nothing to ask about.
    Application::instance()->Event_OpenDocument(other);
    EXPECT_TRUE(testNotifier().questions.isEmpty());
}

// Each feedback command opens the form with its own kind chosen; another command while it is open changes the kind
// and keeps what was typed.
TEST(MenuCommands, EachFeedbackCommandChoosesItsKind)
{
    startedApplication();
    struct Case {
        const char* item;
        const char* kind;
    };
    // Each menu entry is paired with the text that the form's list must show after it was chosen.
    const Case cases[] = {
        { "HelpRequestnewfeature", "Feature Request" },
        { "HelpSendComment", "Comment" },
        { "HelpSendbugreport", "Bug Report" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        appMenuBar().item(QString::fromLatin1(c.item))->trigger();
        EXPECT_TRUE(feedbackWin().isVisible());
        EXPECT_EQ(feedbackWin().TypePop->currentText(), QString::fromLatin1(c.kind));
        feedbackWin().close();
        // The form is really gone before the next round, so each command is seen to set the kind
        // on a newly made form and not just on one already open.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    appMenuBar().item(QStringLiteral("HelpSendbugreport"))->trigger();
    // Typed while the form is open, so that the command below would lose it if it made or filled
    // the form anew.
    feedbackWin().CommentField->setPlainText(QStringLiteral("typed"));
    appMenuBar().item(QStringLiteral("HelpSendComment"))->trigger();
    EXPECT_EQ(feedbackWin().TypePop->currentText(), QStringLiteral("Comment"));
    EXPECT_EQ(feedbackWin().CommentField->toPlainText(), QStringLiteral("typed"));
    feedbackWin().close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The four windows of Ctrl+6 to Ctrl+9, opened one after the other wherever the main window is, lie over it on the
// screen, and no two of them (nor one and the main window) share a corner: each title stays in sight.
TEST(MenuCommands, TheOptionsWindowsOpenInACascadeOnTheScreen)
{
    startedApplication();
    const char* const items[]
        = { "OptionsEditHTMLCaptions", "OptionsPagePoperties", "OptionsJavascriptOptions", "OptionsExportOptions" };
    // Asks for the windows afresh at each call, in the same order as the menu entries. A window
    // that is not open comes back as null, and those of the round before have been deleted.
    const auto opened = []() -> QList<QWidget*> {
        return { winTextIfOpen(), Main::ifOpen(), JavaScriptWin::ifOpen(), shipWinIfOpen() };
    };
    main4().show();
    // The available area leaves out task bars and the like, so a window inside it is not partly
    // covered by them.
    const QRect area = main4().screen()->availableGeometry();
    const QSize mainSize = main4().frameGeometry().size();
    const struct {
        const char* where;
        QPoint at; // the main window's frame
    } places[] = {
        { "top left of the screen", area.topLeft() },
        { "middle of the screen", area.center() - QPoint(mainSize.width(), mainSize.height()) / 2 },
        { "bottom right of the screen", area.bottomRight() - QPoint(mainSize.width(), mainSize.height()) },
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.where);
        main4().move(place.at);
        // Lets the move take effect first, since the windows opened next are placed by where the
        // main window is.
        QCoreApplication::processEvents();
        for (const char* item : items)
            appMenuBar().item(QLatin1String(item))->trigger();
        QCoreApplication::processEvents();
        QList<QWidget*> windows = opened();
        for (QWidget* w : windows) {
            ASSERT_NE(w, nullptr);
            EXPECT_TRUE(w->isVisible());
            const QRect frame = w->frameGeometry();
            SCOPED_TRACE(w->objectName().toStdString());
            // A window that fits must lie wholly inside: 790 pixels wide in an area of 800
            // starting at 0, its left edge may be from 0 to 10. A wider one must start exactly at
            // the left edge.
            EXPECT_TRUE(frame.width() <= area.width() ? frame.left() >= area.left() && frame.right() <= area.right()
                                                      : frame.left() == area.left());
            // The same for the height. A window too tall for the screen starts at the top, which
            // keeps its title bar in reach and lets the lower end run off.
            EXPECT_TRUE(frame.height() <= area.height() ? frame.top() >= area.top() && frame.bottom() <= area.bottom()
                                                        : frame.top() == area.top());
            EXPECT_TRUE(frame.intersects(main4().frameGeometry())) << "over the main window";
        }
        // The main window joins the list so that it is compared too: five windows make ten pairs.
        windows << &main4();
        for (int a = 0; a < windows.size(); ++a) {
            for (int b = a + 1; b < windows.size(); ++b) {
                const QRect one = windows[a]->frameGeometry();
                const QRect two = windows[b]->frameGeometry();
                // Like corners are compared with like. Two windows of different sizes may differ
                // at the top left and still meet at the bottom right.
                const QPoint corners[][2] = { { one.topLeft(), two.topLeft() }, { one.topRight(), two.topRight() },
                    { one.bottomLeft(), two.bottomLeft() }, { one.bottomRight(), two.bottomRight() } };
                for (const auto& corner : corners) {
                    const QPoint d = corner[0] - corner[1];
                    // Corners count as shared when they are less than 8 pixels apart both ways: a
                    // distance of (5, 5) fails, while (5, 20) passes because 20 pixels of height
                    // keep them apart.
                    EXPECT_FALSE(std::abs(d.x()) < 8 && std::abs(d.y()) < 8)
                        << windows[a]->objectName().toStdString() << " and " << windows[b]->objectName().toStdString()
                        << " at " << corner[0].x() << "," << corner[0].y();
                }
            }
        }
        // The windows are dropped and deleted before the next place is tried. Left open, they
        // would just be brought forward and keep the position from the round before.
        for (QWidget* w : opened())
            qobject_cast<SettingsWindow*>(w)->discard();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The update window, the example sites and the feedback form open over the main window, not in a corner of the
// screen.
TEST(MenuCommands, WindowsOpenOverTheMainWindow)
{
    startedApplication();
    main4().show();
    // A place away from the corner, so that a window opened in the corner of the screen does not
    // pass as centred over the main window.
    main4().move(main4().screen()->availableGeometry().topLeft() + QPoint(90, 60));
    QCoreApplication::processEvents();
    struct Case {
        const char* what;
        // A function and not a ready window: each window is made inside the loop, after the main
        // window has been moved to its place.
        std::function<QWidget&()> make;
    };
    const Case cases[] = {
        { "update", []() -> QWidget& { return updateProjectWin(); } },
        { "examples", []() -> QWidget& { return exampleSiteWin(); } },
        { "feedback", []() -> QWidget& { return feedbackWin(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget& window = c.make();
        window.show();
        QCoreApplication::processEvents();
        const QPoint offset = window.frameGeometry().center() - main4().frameGeometry().center();
        // Allows for rounding when sizes are odd: an offset of (1, 1) adds up to 2 and passes, (2,
        // 1) adds up to 3 and fails.
        EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
        window.close();
        // Delivers the deletion now, so that a closed window does not linger into the next case or
        // test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
