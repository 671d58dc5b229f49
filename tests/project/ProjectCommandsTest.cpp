/*
 * Exercises the project commands (New, Save, Save As, Load, opening a document, restoring
 * defaults) against real files in a temporary folder. A test sets up the shared prefs and App
 * state, queues answers for the dialogs in the scripted ui, runs a command, and then checks the
 * returned value, the shared state, the bytes on disk and the messages given to the test notifier.
 * Three fields describe the open file together, albumname, albumFilePath and AlbumFile, so tests
 * that start from a named project set them as a group. An answer has to be queued before its
 * command runs, because an empty queue counts as a cancelled dialog.
 */
#include "ProjectTestSupport.h"

#include "project/FactoryDefaults.h"
#include "project/ProjectCommands.h"
#include "project/ShopletFile.h"
#include "support/QtPrinters.h"
#include "support/NoRoomToWrite.h"
#include "support/ProductLists.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

namespace {
// Gives the nine texts in the order addProduct reads them: name, short description, description,
// option flags, image path, rotation, then the names, costs and shipping of the product's own
// options. The flags are 31 characters long, a 1 followed by thirty zeros.
QStringList oneProduct(const QString& name)
{
    return { name, "s", "d", "1" + QString(30, '0'), "", "0", "", "", "" };
}
} // namespace

// Save As takes its target from the queued answer. The start and the end of the file are both
// checked, so bytes left over from the replaced file could not go unnoticed after the closing tag.
TEST_F(ProjectFileTest, SaveAsReplacesAnExistingFileAndBecomesTheOpenFile)
{
    writeBytes(path("existing.txt"), "an older project that is longer than the new one will be ........");
    addProduct(oneProduct("A"));
    ui.saveFiles.enqueue(path("existing.txt"));
    ASSERT_TRUE(PrefsSaveAllXML());
    // One entry means the dialog came up once. Its parts are the title, the prompt and the
    // proposed name, joined with bars by the scripted ui.
    EXPECT_EQ(ui.saveDialogs, QStringList("Save your Shoplet|Enter a name for your Shoplet|newShoplet.txt"));
    EXPECT_EQ(prefs.albumname, "existing.txt");
    EXPECT_EQ(prefs.albumFilePath, path("existing.txt"));
    const QByteArray bytes = readBytes(path("existing.txt"));
    EXPECT_TRUE(bytes.startsWith("<Roll0>0</Roll0> "));
    EXPECT_TRUE(bytes.endsWith("</ZNT.FrameVars.single_image_scaleup>\r\n"));
    // The saved text must already carry the name that was just chosen, not the one the project had
    // before the dialog.
    EXPECT_TRUE(bytes.contains("<album_name>existing.txt</album_name>"));
    // On the recent list at once, as after a Save.
    EXPECT_EQ(App.RecentItems.paths(), QStringList { path("existing.txt") });
}

// The New question's default answer (what Return gives) keeps the products.
TEST_F(ProjectFileTest, NewQuestionWithoutWindowsDefaultsToCancel)
{
    // Without a project ui the question goes to the notifier, which is where the test reads it and
    // answers it.
    setProjectUi(nullptr);
    addProduct(oneProduct("A"));
    markProjectUnchanged(); // a changed project gets the save question instead
    // No answer was set for this first call, so the default one applies and the product has to
    // survive it.
    MenuNewKVR();
    EXPECT_EQ(testNotifier().questions, QStringList { "Are You Sure That You Want To Make a New Shoplet?" });
    EXPECT_EQ(column(prefs.products, &Product::name), QStringList { "A" });
    testNotifier().setNextAnswer(Notifier::Answer::Yes);
    MenuNewKVR();
    EXPECT_TRUE(prefs.products.isEmpty());
}

// A failed Save As must not move the project to the new name: the old name and path stay, so a
// later Save still goes to the file that was open.
TEST_F(ProjectFileTest, SaveAsThatCannotWriteKeepsTheOpenFile)
{
    prefs.albumname = "open.txt";
    prefs.albumFilePath = path("open.txt");
    prefs.AlbumFile = path("open.txt");
    // The parent folder does not exist and Save As does not create it, which gives the system
    // error quoted in the message below.
    ui.saveFiles.enqueue(path("no such folder/new.txt"));
    EXPECT_FALSE(PrefsSaveAllXML());
    EXPECT_EQ(testNotifier().messages,
        QStringList(QString("Your Shoplet could not be saved as \"%1\": No such file or directory.")
                        .arg(path("no such folder/new.txt"))));
    EXPECT_EQ(prefs.albumname, "open.txt");
    EXPECT_EQ(prefs.AlbumFile, path("open.txt"));

    // Cancelling writes nothing and says nothing.
    testNotifier().clear();
    // The failed attempt used up the one queued path, so this dialog returns an empty string,
    // which means cancel. The return value is the same false as for a failure; the absence of a
    // message is what tells the two apart.
    EXPECT_FALSE(PrefsSaveAllXML());
    EXPECT_EQ(testNotifier().messages, QStringList());
}

// A Save on a full disk said "Error in SavePref Prefs1": the message names the file and the system's reason, and the
// file keeps what was saved before.
TEST_F(ProjectFileTest, SaveOnAFullDiskNamesTheFileAndTheReason)
{
    // EFBIG is the error for a write beyond the file size a process is allowed. Its text is
    // fetched at run time, since the wording depends on the system and its locale.
    const QString tooLarge = QString::fromLocal8Bit(strerror(EFBIG));
    // Two ways of saving times two sizes gives four rounds, and each starts from a freshly written
    // old file and the same open project.
    for (const bool saveAs : { false, true }) {
        // With no room the first byte already fails. With room for 20 bytes a save can get partly
        // through, and those bytes must not replace or shorten the 12 bytes of "saved before".
        for (const rlim_t room : { rlim_t(0), rlim_t(20) }) {
            SCOPED_TRACE(std::string(saveAs ? "Save As" : "Save") + ", room for " + std::to_string(room));
            testNotifier().clear();
            const QString file = path(saveAs ? "saved as.txt" : "open.txt");
            {
                // The inner block closes the file before the limit applies, so the old content is
                // on disk and not still in a buffer.
                QFile old(file);
                ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
                old.write("saved before");
            }
            prefs.albumname = "open.txt";
            prefs.albumFilePath = path("open.txt");
            prefs.AlbumFile = path("open.txt");
            if (saveAs)
                ui.saveFiles.enqueue(file);
            // Starts as true so that the check below fails if the save never ran.
            bool saved = true;
            // Save passes false to write the open file itself; true would refresh the copy in the
            // output folder. The limit covers just the call, so the test can write its files
            // normally in the next round.
            withRoomToWrite(room, [&] { saved = saveAs ? PrefsSaveAllXML() : PrefsSaveAllXML1(false); });
            EXPECT_FALSE(saved);
            EXPECT_EQ(testNotifier().messages,
                QStringList(QString("Your Shoplet could not be saved as \"%1\": %2.").arg(file, tooLarge)));
            QFile kept(file);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), QByteArray("saved before"));
        }
    }
}

// Save rewrites the file of a named project whatever is at that path now. This differs from the
// copy in the output folder, which is left alone when it is missing or empty.
TEST_F(ProjectFileTest, SaveWritesTheOpenFileEvenWhenItVanishedOrIsEmpty)
{
    struct Case {
        const char* name;
        const char* content; // nullptr: the file is gone
    };
    const Case cases[] = { { "vanished", nullptr }, { "empty", "" }, { "normal", "old" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QStringLiteral("%1.txt").arg(QLatin1String(c.name)));
        // A null pointer skips the write, so the file does not exist when Save runs, whereas an
        // empty string creates a file of zero bytes.
        if (c.content)
            writeBytes(file, c.content);
        prefs.albumname = QFileInfo(file).fileName();
        prefs.albumFilePath = file;
        prefs.AlbumFile = file;
        MenuSaveKVR();
        EXPECT_TRUE(readBytes(file).startsWith("<Roll0>0</Roll0>"));
        // value(0) gives an empty string on an empty list, so a missing entry fails the comparison
        // instead of stopping the run. The file saved last must be at the front, ahead of those
        // from earlier rounds.
        EXPECT_EQ(App.RecentItems.paths().value(0), file);
    }
}

// A name that is empty, blank or "untitled" in either case counts as no name, so Save has to ask
// for one instead of writing to a path.
TEST_F(ProjectFileTest, UntitledProjectsSaveThroughSaveAs)
{
    for (const char* name : { "", "  ", "untitled", "UNTITLED" }) {
        SCOPED_TRACE(name);
        prefs.albumname = QString::fromUtf8(name);
        // The log grows over the rounds, so it is emptied here to make the count below stand for
        // this name alone.
        ui.saveDialogs.clear();
        MenuSaveKVR(); // the dialog is cancelled: nothing is written
        EXPECT_EQ(ui.saveDialogs.size(), 1);
    }
}

// With true, PrefsSaveAllXML1 writes to shoplet.xml in the output folder, but just when a file
// with content is already there. The three steps go through missing, empty and one byte long, and
// the last is enough for a full rewrite.
TEST_F(ProjectFileTest, ProjectCopyOnlyRefreshesAnExistingCopy)
{
    prefs.outputFolder = path("out");
    QDir().mkpath(prefs.outputFolder);
    prefs.albumname = "main.txt";
    prefs.AlbumFile = path("main.txt");
    prefs.albumFilePath = path("main.txt");
    addProduct(oneProduct("A"));

    // False here means that nothing was written, not that something went wrong: the last check of
    // this test expects no message at all.
    EXPECT_FALSE(PrefsSaveAllXML1(true)); // no copy there: none is made
    EXPECT_FALSE(QFileInfo::exists(path("out/shoplet.xml")));
    writeBytes(path("out/shoplet.xml"), "");
    EXPECT_FALSE(PrefsSaveAllXML1(true)); // an empty one stays empty
    EXPECT_TRUE(readBytes(path("out/shoplet.xml")).isEmpty());
    writeBytes(path("out/shoplet.xml"), "x");
    EXPECT_TRUE(PrefsSaveAllXML1(true));
    EXPECT_TRUE(readBytes(path("out/shoplet.xml")).contains("<Img0_Name>A</Img0_Name>"));
    EXPECT_EQ(prefs.albumname, "main.txt"); // the open file stays
    // The refreshed copy goes to the front of the recent list although the open project keeps its
    // own name.
    EXPECT_EQ(App.RecentItems.paths().value(0), path("out/shoplet.xml"));
    EXPECT_EQ(testNotifier().messages, QStringList());
}

// A stored output folder that is no full path is none: nothing is written where the program was started.
TEST_F(ProjectFileTest, ProjectCopyNeedsAFullOutputFolder)
{
    prefs.albumname = "main.txt";
    prefs.AlbumFile = path("main.txt");
    prefs.albumFilePath = path("main.txt");
    addProduct(oneProduct("A"));
    // Both files have content, so they would qualify for a refresh if a relative folder were
    // accepted: "." and "./" lead to the first, "site" to the second. That leaves the relative
    // path as the reason for the refusal.
    writeBytes(path("start/shoplet.xml"), "mine");
    writeBytes(path("start/site/shoplet.xml"), "mine too");
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(path("start")));
    for (const char* stored : { ".", "./", "site" }) {
        SCOPED_TRACE(stored);
        prefs.outputFolder = QString::fromLatin1(stored);
        EXPECT_FALSE(PrefsSaveAllXML1(true));
    }
    // The working directory belongs to the whole process, so it is put back before the checks and
    // before other tests run.
    QDir::setCurrent(before);
    EXPECT_EQ(readBytes(path("start/shoplet.xml")), "mine");
    EXPECT_EQ(readBytes(path("start/site/shoplet.xml")), "mine too");
}

// Goes through New three times: with no products, with the question refused and with it confirmed.
// With no products it neither asks nor renames the project, so "kept.txt" stays.
TEST_F(ProjectFileTest, NewAsksOnlyWhenThereAreProducts)
{
    prefs.albumname = "kept.txt";
    MenuNewKVR();
    EXPECT_EQ(ui.newPrompts, 0);
    EXPECT_EQ(prefs.albumname, "kept.txt");

    addProduct(oneProduct("A"));
    prefs.titlefield = "Shop";
    markProjectUnchanged(); // a changed project gets the save question instead
    ui.confirmNew = false;
    MenuNewKVR();
    EXPECT_EQ(prefs.products.size(), 1);
    // After a refusal PromptSave is set although the project had been marked unchanged just
    // before.
    EXPECT_TRUE(App.PromptSave);

    ui.confirmNew = true;
    MenuNewKVR();
    EXPECT_TRUE(prefs.products.isEmpty());
    EXPECT_TRUE(prefs.RollList.isEmpty());
    EXPECT_EQ(prefs.albumname, "untitled");
    EXPECT_TRUE(prefs.AlbumFile.isEmpty());
    EXPECT_EQ(prefs.titlefield, "Shop"); // settings stay
    // The total over all three calls is one, so the product fields are cleared once and not again
    // for the calls that changed nothing.
    EXPECT_EQ(ui.fieldClears, 1);
}

// Loading lays the file over the current settings. The title is in the file and gets replaced,
// while the footer has no tag there and keeps its value.
TEST_F(ProjectFileTest, LoadKeepsSettingsTheFileLacks)
{
    prefs.titlefield = "Mine";
    prefs.FooterField = "Footer";
    // Settings are separated by a bare carriage return, the same character the fixture puts into
    // App.KCr.
    writeBytes(path("partial.txt"), "<outfield></outfield>\r<Window_Title>Theirs</Window_Title>\r");
    ui.openFiles.enqueue(path("partial.txt"));
    MenuLoadKVR();
    EXPECT_EQ(prefs.titlefield, "Theirs");
    EXPECT_EQ(prefs.FooterField, "Footer");
    EXPECT_EQ(prefs.albumname, "partial.txt");
    EXPECT_EQ(App.RecentItems.paths().value(0), path("partial.txt"));
}

// CreatePrefs stores the current project as the defaults, but without its products. The second
// half removes those defaults again, which clears the products and the background picture in
// memory as well.
TEST_F(ProjectFileTest, DefaultProjectHoldsSettingsOnly)
{
    addProduct(oneProduct("A"));
    prefs.titlefield = "Default title";
    ASSERT_TRUE(CreatePrefs());
    // Memory is wiped between writing and loading, so the title found afterwards can have come
    // from nowhere but the file.
    resetModules();
    ASSERT_TRUE(PrefsLoadAllXML1(mainPrefsFile()));
    EXPECT_EQ(prefs.titlefield, "Default title");
    EXPECT_TRUE(prefs.products.isEmpty());

    addProduct(oneProduct("B"));
    prefs.BGIMagePath = "/x.png";
    FileRestoreDefaults_Action();
    // The path lies in the home folder made for this test, so the deletion does not touch the
    // defaults of the person running it.
    EXPECT_FALSE(QFileInfo::exists(mainPrefsFile()));
    EXPECT_TRUE(prefs.products.isEmpty());
    EXPECT_TRUE(prefs.BGIMagePath.isEmpty());
}

// Restore Factory Defaults drops the project as New does: the file it came from or went to is no longer its own, so
// that Save asks for a name and never writes the emptied project over that file. Its notice says so.
TEST_F(ProjectFileTest, RestoringTheFactoryDefaultsLeavesTheProjectUntitledAndItsFileAsSaved)
{
    addProduct(oneProduct("A"));
    addProduct(oneProduct("B"));
    const QString file = path("shop.txt");
    ui.saveFiles.enqueue(file);
    // A real save gives the project a file of its own first; otherwise there would be no link for
    // the restore to cut.
    ASSERT_TRUE(PrefsSaveAllXML());
    const QByteArray saved = readBytes(file);

    FileRestoreDefaults_Action();
    EXPECT_TRUE(prefs.products.isEmpty());
    EXPECT_TRUE(prefs.RollList.isEmpty());
    EXPECT_EQ(prefs.albumname, "untitled");
    EXPECT_TRUE(prefs.AlbumFile.isEmpty());
    // The emptied project counts as unchanged.
    EXPECT_FALSE(projectChanged());
    // The Save As above left an entry in the log, which would make the count below two instead of
    // one.
    ui.saveDialogs.clear();
    MenuSaveKVR(); // the dialog is cancelled: nothing is written
    EXPECT_EQ(ui.saveDialogs.size(), 1);
    EXPECT_EQ(readBytes(file), saved);

    // The notice is built from the path the project had before the restore, so the caller has to
    // pass it in. An empty path leaves out the sentence about the untitled project, as the last
    // check shows.
    EXPECT_EQ(restoreDefaultsNotice(file),
        QStringLiteral("The factory defaults apply from the next start of Kestrix Tarvel, which no longer reads your "
                       "own defaults (\"main_prefs\"). Until then the settings of the open project stay as they are; "
                       "its products and its background picture are cleared now. The project is untitled now: "
                       "\"%1\" stays as it was saved, and Save asks for a new name.")
            .arg(file));
    EXPECT_FALSE(restoreDefaultsNotice(QString()).contains("untitled"));
}

TEST_F(ProjectFileTest, FactoryValues)
{
    shoppingcart.BIText[0] = "zero";
    shoppingcart.SIText[9] = "nine";
    CreateLoadSettingXMLDefault();
    // Colours are six hex digits without a leading number sign, and the comparison is
    // case-sensitive.
    EXPECT_EQ(prefs.BGColor, "4D839A");
    EXPECT_EQ(prefs.LinkColor, "005478");
    EXPECT_EQ(prefs.VLinkColor, "CFDFE6");
    EXPECT_EQ(prefs.ALinkColor, "CFDFE6");
    EXPECT_EQ(prefs.CellPad, "5");
    EXPECT_EQ(prefs.CellSpace, "5");
    EXPECT_EQ(prefs.TableBG, "FFFFFF");
    // The blanks at both ends belong to the stored value and are compared too.
    EXPECT_EQ(prefs.tbBdr, " border=1 ");
    EXPECT_EQ(prefs.TitleBG, "c7c7c7");
    EXPECT_EQ(prefs.dollars, "$");
    EXPECT_EQ(prefs.indextype1, "HTML");
    EXPECT_EQ(prefs.NumberAlbumImg, 32);
    EXPECT_EQ(prefs.ImgAln, "<div align=\"center\"> ");
    EXPECT_EQ(shoppingcart.salesExemptMessage, "Please select the state in which you live : ");
    EXPECT_EQ(shoppingcart.BIText[19], "Credit Card Security Code");
    EXPECT_EQ(shoppingcart.SIText[8], "Fax");
    EXPECT_EQ(shoppingcart.optionTable[9].name, "11 x 14");
    // A placeholder on a reserved example domain, with the form-mail script at the top of the site.
    const QUrl formMail(shoppingcart.FormMailURL);
    EXPECT_EQ(formMail.path(), "/formmail.cgi");
    EXPECT_TRUE(formMail.host().endsWith(".example"));
}

TEST_F(ProjectFileTest, OpenedDocumentsReplaceTheProjectOnlyWhenTheyLoad)
{
    addProduct(oneProduct("Open"));
    // Two rolls at the start make the result visible: they stay after a refused document, and one
    // is left after a document that loads.
    prefs.RollList = { Roll(), Roll() };
    // The length is given explicitly because the data holds zero bytes; without it the array would
    // end after the first four.
    writeBytes(path("picture.jpg"), QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11));
    EXPECT_FALSE(openShopletDocument(path("picture.jpg")));
    EXPECT_EQ(column(prefs.products, &Product::name), QStringList("Open"));
    EXPECT_EQ(prefs.RollList.size(), 2);
    // Stops the test here if there is no message, since first() needs a list that is not empty.
    ASSERT_EQ(testNotifier().messages.size(), 1);
    EXPECT_TRUE(testNotifier().messages.first().startsWith(
        "Error in Load Prefs XML\n\nThe file \"" + path("picture.jpg") + "\" is no text file"));

    EXPECT_FALSE(openShopletDocument(path("missing.txt"))); // ignored
    EXPECT_EQ(column(prefs.products, &Product::name), QStringList("Open"));

    // This document names one product and no roll, and the project still ends up with a single
    // roll, not with the two from before.
    writeBytes(path("doc.txt"),
        "<Img0_Name>Doc</Img0_Name> <Img0_Desc></Img0_Desc> <Img0_Options></Img0_Options> "
        "<Img0_Path></Img0_Path> <Img0_Rotation>0</Img0_Rotation> \r\r<outfield></outfield>\r");
    EXPECT_TRUE(openShopletDocument(path("doc.txt")));
    EXPECT_EQ(column(prefs.products, &Product::name), QStringList("Doc"));
    EXPECT_EQ(prefs.RollList.size(), 1);
    EXPECT_EQ(prefs.albumname, "doc.txt");
}
