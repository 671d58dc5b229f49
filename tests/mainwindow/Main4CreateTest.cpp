// Create, the output folder, the project copy, the building guard, and projects loaded into the window.

#include "support/ProductLists.h"
#include "mainwindow/Main4TestSupport.h"

#include "mainwindow/ProgressWin.h"
#include "mainwindow/SavePromptWin.h"
#include "mainwindow/ToolbarEP.h"
#include "model/StartupValues.h"
#include "project/FactoryDefaults.h"
#include "project/ProjectCommands.h"
#include "project/ShopletFile.h"
#include "project/SiteFiles.h"
#include "shell/Menu.h"
#include "support/FileBytes.h"
#include "support/FolderSwap.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <map>

namespace {
QByteArray readBytes(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Answers the "Make New Shoplet" prompt with Yes as soon as it is up.
void answerNewPromptYes()
{
    QTimer::singleShot(0, [] {
        if (auto* prompt = qobject_cast<SavePromptWin*>(QApplication::activeModalWidget()))
            prompt->SaveButton->click();
    });
}

const char kWarning[]
    = "Please remember that pages opened from disk keep no cookies in some web browsers, so the cart and coupons "
      "may not work there. The cart works once the site is served by a web server: test on the server, or serve "
      "the output folder with a local web server and open it from there.";
}

class Main4CreateTest : public Main4Test {
protected:
    void SetUp() override
    {
        Main4Test::SetUp();
        out = path("out");
        ASSERT_TRUE(QDir().mkpath(out));
        testLauncher().opened.clear();
    }
    // A build that records what it was given and writes the first index page.
    void installRecordingBuilder(bool succeeds = true)
    {
        setSiteBuilder([this, succeeds](Progress&) {
            ++builds;
            sdescDuringBuild = column(prefs.products, &Product::shortDescription);
            individualTextDuringBuild = column(prefs.products, &ownNames);
            startNumberDuringBuild = prefs.StartNUmber;
            building = w->CreatingSite;
            QFile page(QDir(out).filePath("index.html"));
            if (page.open(QIODevice::WriteOnly))
                page.write("<html></html>");
            page.close();
            // A build keeps the list of the site's files, and the next Create knows the site for this project's.
            SiteFileList list { openProjectName(), openProjectKey(), {} };
            if (const auto entry = siteFileEntry(out, QStringLiteral("index.html")))
                list.files << *entry;
            writeSiteFileList(out, list);
            return succeeds;
        });
    }

    QString out;
    int builds = 0;
    QStringList sdescDuringBuild;
    QStringList individualTextDuringBuild;
    int startNumberDuringBuild = 0;
    bool building = false;
};

TEST_F(Main4CreateTest, WithoutAnOutputFolderCreateAsksForOne)
{
    installRecordingBuilder();
    const QString gone = path("gone");
    for (const QString& outfield : { QString(), gone }) {
        SCOPED_TRACE(outfield.toStdString());
        testNotifier().clear();
        choosers.titles.clear();
        prefs.outputFolder = outfield;
        w->ZCreateButton->click();
        EXPECT_EQ(testNotifier().messages, (QStringList { "Please select an output folder" }));
        EXPECT_EQ(choosers.titles, (QStringList { "Select your output folder" }));
        EXPECT_FALSE(w->CreatingSite);
    }
    // A folder chosen in that chooser is taken, yet no build follows until Create is pressed again.
    choosers.folders.enqueue(out);
    prefs.outputFolder.clear();
    w->ZCreateButton->click();
    EXPECT_EQ(prefs.outputFolder, out);
    EXPECT_TRUE(w->Canvas3->isVisible());
    EXPECT_EQ(builds, 0);
    EXPECT_TRUE(testLauncher().opened.isEmpty());
}

TEST_F(Main4CreateTest, BuildRunsOnceAndOpensTheFirstIndexPage)
{
    installRecordingBuilder();
    addProducts({ textProduct("Mug", "Long mug", "12", "2"), textProduct("Cap", "Long cap", "8", "1") });
    const QList<Product> before = prefs.products;
    prefs.outputFolder = out;
    w->ZCreateButton->click();
    ASSERT_EQ(builds, 1) << testNotifier().messages.join('|').toStdString();
    EXPECT_TRUE(building);
    EXPECT_EQ(prefs.products, before);
    EXPECT_FALSE(w->CreatingSite);
    EXPECT_EQ(testNotifier().messages, (QStringList { QString::fromLatin1(kWarning) }));
    ASSERT_EQ(testLauncher().opened.size(), 1);
    EXPECT_EQ(testLauncher().opened.at(0), QUrl::fromLocalFile(QDir(out).filePath("index.html")));
    // The warning comes once per run.
    testNotifier().clear();
    w->ZCreateButton->click();
    EXPECT_TRUE(testNotifier().messages.isEmpty());
    EXPECT_EQ(builds, 2);
}

// Create could overwrite another store silently: New and Load Example keep the output folder, and Create wrote into
// the old store's folder. It asks first, through the notifier, and its default builds nothing.
TEST_F(Main4CreateTest, CreateAsksBeforeBuildingIntoAnotherProjectsSite)
{
    prefs.ShowedMacWarning = true;
    prefs.outputFolder = out;
    installRecordingBuilder();
    prefs.albumFilePath = prefs.AlbumFile = path("old store.txt");
    w->ZCreateButton->click();
    ASSERT_EQ(builds, 1);
    EXPECT_TRUE(testNotifier().questions.isEmpty()) << "a folder of its own asks nothing";

    prefs.albumFilePath = prefs.AlbumFile = path("new store.txt");
    w->ZCreateButton->click();
    ASSERT_EQ(testNotifier().questions.size(), 1);
    EXPECT_TRUE(testNotifier().questions.at(0).contains("built from another project (\"old store.txt\")"));
    EXPECT_EQ(builds, 1);
    EXPECT_FALSE(w->CreatingSite);
    EXPECT_EQ(testLauncher().opened.size(), 1);

    testNotifier().setNextAnswer(Notifier::Answer::Yes);
    w->ZCreateButton->click();
    EXPECT_EQ(builds, 2);
    // Built by the new project now: its next Create asks nothing.
    w->ZCreateButton->click();
    EXPECT_EQ(builds, 3);
    EXPECT_EQ(testNotifier().questions.size(), 2);
}

// The photos' own folder as the output folder would put the site beside the full-size originals, which an upload of
// the folder publishes: Create asks every time, and Cancel, the default, builds nothing.
TEST_F(Main4CreateTest, CreateAsksBeforeBuildingIntoThePhotosOwnFolder)
{
    prefs.ShowedMacWarning = true;
    installRecordingBuilder();
    const QString photos = path("photos");
    ASSERT_TRUE(QDir().mkpath(photos));
    for (const char* name : { "beach.jpg", "dunes.jpg" }) {
        QFile photo(QDir(photos).filePath(name));
        ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
        photo.write("photo");
    }
    const QString link = path("photos link");
    ASSERT_TRUE(QFile::link(photos, link));
    // The two photos, by their folder's own path and through the link.
    const auto photo = [&](const char* name, const QString& folder) {
        Product p = textProduct(QString::fromLatin1(name), "p", "5", "1");
        p.imagePath = QDir(folder).filePath(QString::fromLatin1(name));
        return p;
    };
    const QList<Product> direct = { photo("beach.jpg", photos), photo("dunes.jpg", photos) };
    struct Case {
        const char* name;
        QList<Product> products;
        QString folder;
        const char* picture; // named in the question; none: no question
    };
    const Case cases[] = {
        { "the photos' folder", direct, photos, "beach.jpg" },
        { "the photos' folder through a link", direct, link, "beach.jpg" },
        { "photos reached through a link",
            { textProduct("Mug", "m", "1", "1"), photo("dunes.jpg", link), photo("beach.jpg", link) }, photos,
            "dunes.jpg" },
        { "another folder", direct, out, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.products.clear();
        addProducts(c.products);
        prefs.outputFolder = c.folder;
        out = c.folder; // where the recording build writes
        for (const Notifier::Answer answer : { Notifier::Answer::Cancel, Notifier::Answer::Yes }) {
            SCOPED_TRACE(answer == Notifier::Answer::Yes ? "Yes" : "Cancel");
            testNotifier().clear();
            testNotifier().setNextAnswer(answer);
            builds = 0;
            w->ZCreateButton->click();
            if (!c.picture) {
                EXPECT_TRUE(testNotifier().questions.isEmpty());
                EXPECT_EQ(builds, 1);
                break;
            }
            ASSERT_EQ(testNotifier().questions.size(), 1);
            const QString question = testNotifier().questions.at(0);
            EXPECT_TRUE(question.contains(QStringLiteral("\"%1\" is the folder of your products' pictures (\"%2\")")
                                              .arg(c.folder, QLatin1String(c.picture))))
                << question.toStdString();
            EXPECT_TRUE(question.contains("publishes them")) << question.toStdString();
            EXPECT_EQ(builds, answer == Notifier::Answer::Yes ? 1 : 0);
            EXPECT_FALSE(w->CreatingSite);
        }
        if (c.picture) {
            // A site built there once is asked for again.
            testNotifier().clear();
            builds = 0;
            w->ZCreateButton->click();
            EXPECT_EQ(testNotifier().questions.size(), 1);
            EXPECT_EQ(builds, 0);
        }
        QFile::remove(QDir(c.folder).filePath("index.html"));
        QFile::remove(QDir(c.folder).filePath(QLatin1String(kSiteFileListName)));
    }
}

TEST_F(Main4CreateTest, TheBuildDriverLeavesEveryProductTextAsItWas)
{
    CreateLoadSettingXMLDefault();
    prefs.BasicBox = true;
    prefs.FileIndexName = QStringLiteral("index");
    prefs.filesuffix = QStringLiteral(".html");
    prefs.ShowedMacWarning = true;
    prefs.outputFolder = out;
    shoppingcart.CreateHTMLOnly = true;
    addProducts({ textProduct("Mug", "Long mug", "12", "2"), textProduct("Cap", "Long cap", "8", "1") });
    const QList<Product> before = prefs.products;
    const QString copy = QDir(out).filePath("shoplet.xml");
    {
        QFile f(copy);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    setSiteBuilder({}); // the real build
    w->ZCreateButton->click();
    EXPECT_EQ(prefs.products, before);
    // The project copy holds the project's own texts, not the build's copies.
    const QByteArray written = readBytes(copy);
    EXPECT_TRUE(written.contains("<Img0_SDesc>short Mug</Img0_SDesc>"));
    EXPECT_TRUE(written.contains("<Img1_individualText>Cap own``extra</Img1_individualText>"));
    EXPECT_FALSE(w->CreatingSite);
    EXPECT_TRUE(QFileInfo(QDir(out).filePath("index.html")).isFile())
        << testNotifier().messages.join("|").toStdString();
    ASSERT_EQ(testLauncher().opened.size(), 1);
    EXPECT_EQ(testLauncher().opened.at(0), QUrl::fromLocalFile(QDir(out).filePath("index.html")));
}

TEST_F(Main4CreateTest, NoPageOpensAfterAFailedOrCancelledBuild)
{
    prefs.outputFolder = out;
    prefs.ShowedMacWarning = true;
    installRecordingBuilder(false);
    w->ZCreateButton->click();
    EXPECT_EQ(builds, 1);
    EXPECT_TRUE(testLauncher().opened.isEmpty());
    EXPECT_FALSE(w->CreatingSite);

    // The user presses Cancel while the build runs; the build ends as if it had written everything.
    setSiteBuilder([](Progress&) {
        progressWin().CancelButton_Action();
        return true;
    });
    w->ZCreateButton->click();
    EXPECT_TRUE(testLauncher().opened.isEmpty());
    EXPECT_FALSE(w->CreatingSite);
    // The next press starts with the flag cleared.
    installRecordingBuilder(true);
    w->ZCreateButton->click();
    EXPECT_FALSE(progressWin().cancelRequested());
    EXPECT_EQ(testLauncher().opened.size(), 1);
}

// The user stops Create from its progress window, with its Cancel button or with Escape: the build sees the request at
// its next look between products, writes no more of them and opens no page.
TEST_F(Main4CreateTest, CancelOrEscapeOnTheProgressWindowStopsCreate)
{
    prefs.outputFolder = out;
    prefs.ShowedMacWarning = true;
    const struct {
        const char* how;
        std::function<void()> press;
    } ways[] = {
        { "Cancel", [] { QTest::mouseClick(progressWin().CancelButton, Qt::LeftButton); } },
        { "Escape", [] { QTest::keyClick(&progressWin(), Qt::Key_Escape); } },
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        testLauncher().opened.clear();
        int done = 0;
        bool shown = false;
        setSiteBuilder([&](Progress& progress) {
            shown = progressWin().isVisible();
            progress.setRange(100);
            for (int product = 0; product < 10; ++product) {
                if (progress.cancelRequested())
                    return true;
                if (product == 3)
                    way.press();
                progress.setValue(product * 10);
                ++done;
            }
            return true;
        });
        w->ZCreateButton->click();
        EXPECT_TRUE(shown);
        EXPECT_EQ(done, 4) << "the products after the press are not written";
        EXPECT_TRUE(testLauncher().opened.isEmpty());
        EXPECT_FALSE(w->CreatingSite);
    }
}

TEST_F(Main4CreateTest, StartNumberIsReadFromItsField)
{
    struct Case {
        const char* typed;
        int stored;
        const char* shown;
    };
    const Case cases[]
        = { { "12", 12, "12" }, { "0", 1, "1" }, { "-4", 1, "1" }, { "abc", 1, "1" }, { "7.9", 7, "7.9" } };
    prefs.outputFolder = out;
    prefs.ShowedMacWarning = true;
    installRecordingBuilder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        w->startnUmberfield->setText(QString::fromLatin1(c.typed));
        w->ZCreateButton->click();
        EXPECT_EQ(prefs.StartNUmber, c.stored);
        EXPECT_EQ(startNumberDuringBuild, c.stored);
        EXPECT_EQ(w->startnUmberfield->text(), c.shown);
    }
    // the project keeps its own page-set kind (the build's own is its own: BuildDriverTest)
    EXPECT_EQ(prefs.TypePop, 0);
}

TEST_F(Main4CreateTest, ProjectCopyIsRefreshedOnlyWhenItIsThere)
{
    prefs.outputFolder = out;
    prefs.ShowedMacWarning = true;
    installRecordingBuilder();
    addProducts({ textProduct("Mug", "mug", "1", "1") });
    const QString copy = QDir(out).filePath("shoplet.xml");
    w->ZCreateButton->click();
    EXPECT_FALSE(QFile::exists(copy));
    {
        QFile f(copy);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    w->htmlBox->setChecked(true);
    w->ZCreateButton->click();
    const QByteArray written = readBytes(copy);
    EXPECT_TRUE(written.contains("<Img0_Name>Mug</Img0_Name>"));
    EXPECT_TRUE(written.contains("<CreateHTMLOnly>true</CreateHTMLOnly>"));
    EXPECT_TRUE(shoppingcart.CreateHTMLOnly);
}

TEST_F(Main4CreateTest, NothingChangesTheProductsWhileABuildRuns)
{
    prefs.outputFolder = out;
    prefs.ShowedMacWarning = true;
    addProducts({ textProduct("A", "a", "1", "1"), textProduct("B", "b", "2", "2"), textProduct("C", "c", "3", "3") });
    clickCell(1, OrderListBox::Name);
    const QList<Product> before = prefs.products;
    int calls = 0;
    setSiteBuilder([&](Progress&) {
        if (++calls > 1)
            return true; // a second build started from inside the first
        // Whatever reaches the window during the build is refused.
        w->DeleteAllButton->click();
        w->DownBevelButton->click();
        w->DeleteBevelButton->click();
        w->RightBevelButton->click();
        clickCell(2, OrderListBox::Name);
        typeInto(w->NameField, "typed during the build");
        w->CostField->setFocus();
        w->ZCreateButton->click();
        EXPECT_EQ(prefs.products.size(), 3);
        EXPECT_EQ(w->OrderBox->rowCount(), 3);
        return false;
    });
    w->ZCreateButton->click();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(prefs.products, before);
    EXPECT_FALSE(w->CreatingSite);
}

TEST_F(Main4CreateTest, IndexPageNameAndFailure)
{
    prefs.outputFolder = out;
    prefs.filesuffix = ".php";
    {
        QFile f(QDir(out).filePath("index.php"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    w->ShowMainIndexPage();
    ASSERT_EQ(testLauncher().opened.size(), 1);
    EXPECT_EQ(testLauncher().opened.at(0), QUrl::fromLocalFile(QDir(out).filePath("index.php")));
    // No program to open it: said so, and the page is not called a failure.
    testLauncher().fails = true;
    w->ShowMainIndexPage();
    EXPECT_EQ(testNotifier().messages,
        QStringList { QString("No program could be started to open \"%1\". Please open it yourself.")
                          .arg(QDir(out).filePath("index.php")) });
    testLauncher().fails = false;
    // A name that would leave the output folder, or a folder that is gone, opens nothing.
    for (const auto& [name, folder] :
        { std::pair { QString("../index"), out }, std::pair { QString("index"), path("x") } }) {
        testNotifier().clear();
        testLauncher().opened.clear();
        prefs.FileIndexName = name;
        prefs.outputFolder = folder;
        w->ShowMainIndexPage();
        EXPECT_TRUE(testLauncher().opened.isEmpty());
        EXPECT_EQ(testNotifier().messages, (QStringList { "Error on Index Page Creation" }));
    }
}

TEST_F(Main4CreateTest, ALoadedProjectSavedUneditedIsByteIdentical)
{
    addProducts({ textProduct("Mug", "Line one\rLine two", "1,000", "2,5"),
        textProduct("Cap", "cap <b>bold</b>", "10``12", "1``2"), textProduct("Hat", "", "", "") });
    QImage hat(30, 20, QImage::Format_RGB32);
    hat.fill(Qt::blue);
    ASSERT_TRUE(hat.save(path("hat.jpg")));
    prefs.products[2].imagePath = path("hat.jpg");
    prefs.products[1].rotation = Rotation::ThreeQuarters;
    prefs.outputFolder = out;
    const QString file = path("shop.shoplet");
    ASSERT_TRUE(writeProjectText(file, *buildShopletText()));
    // Loaded and saved once, the file names itself as the open project.
    ASSERT_TRUE(openShopletDocument(file));
    ASSERT_TRUE(PrefsSaveAllXML1(false));
    const QByteArray original = readBytes(file);

    ASSERT_TRUE(openShopletDocument(file)) << testNotifier().messages.join("|").toStdString();
    ASSERT_EQ(prefs.products.size(), 3);
    EXPECT_EQ(w->OrderBox->rowCount(), 3);
    // Use the window without changing anything: click through, move down and back, next and previous.
    for (int row : { 2, 0, 1 }) {
        clickCell(row, OrderListBox::Name);
        w->CostField->setFocus();
        w->NameField->setFocus();
        leaveField();
    }
    w->DownBevelButton->click();
    w->UpBevelButton->click();
    w->RightBevelButton->click();
    w->LeftBevelButton->click();
    w->Toolbar1->ToolItemSave->trigger();

    const QByteArray again = readBytes(file);
    EXPECT_EQ(again.size(), original.size());
    qsizetype differs = 0;
    while (differs < std::min(again.size(), original.size()) && again.at(differs) == original.at(differs))
        ++differs;
    EXPECT_TRUE(again == original) << "first difference near: " << original.mid(differs - 40, 120).toStdString();
}

TEST_F(Main4CreateTest, LoadingResetsTheCurrentProduct)
{
    const QString small = path("small.shoplet");
    addProducts({ textProduct("One", "first", "1", "1"), textProduct("Two", "second", "2", "2") });
    ASSERT_TRUE(writeProjectText(small, *buildShopletText()));
    prefs.products.clear();
    QList<Product> many;
    for (int i = 0; i < 6; ++i)
        many << textProduct(QString("P%1").arg(i), "d", "1", "1");
    addProducts(many);
    clickCell(5, OrderListBox::Name);
    ASSERT_EQ(w->lb, 5);

    ASSERT_TRUE(openShopletDocument(small));
    EXPECT_EQ(w->lb, 0);
    EXPECT_EQ(w->OrderBox->selectedRow(), 0);
    EXPECT_EQ(w->NameField->toPlainText(), "One");
    typeInto(w->descField, "edited");
    leaveField();
    EXPECT_EQ(column(prefs.products, &Product::description), (QStringList { "edited", "second" }));

    // New empties the list and the fields; what is typed afterwards goes nowhere. Don't Save is its one question.
    testNotifier().setNextAnswer(Notifier::Answer::DontSave);
    w->Toolbar1->ToolItemNew->trigger();
    EXPECT_TRUE(prefs.products.isEmpty());
    EXPECT_EQ(w->OrderBox->rowCount(), 0);
    EXPECT_EQ(w->NameField->toPlainText(), "");
    typeInto(w->NameField, "ghost");
    leaveField();
    EXPECT_TRUE(prefs.products.isEmpty());
}

TEST_F(Main4CreateTest, ToolbarSaveKeepsWhatIsStillInAField)
{
    addProducts({ textProduct("Mug", "mug", "1", "1") });
    const QString file = path("named.shoplet");
    prefs.albumname = "named.shoplet";
    prefs.AlbumFile = file;
    prefs.albumFilePath = file;
    typeInto(w->NameField, "Typed name"); // the toolbar takes no focus: the field is still being edited
    w->Toolbar1->ToolItemSave->trigger();
    EXPECT_EQ(prefs.products.at(0).name, "Typed name");
    EXPECT_TRUE(readBytes(file).contains("<Img0_Name>Typed name</Img0_Name>"));
}

TEST_F(Main4CreateTest, AMenuShortcutSeesWhatIsStillInAField)
{
    addProducts({ textProduct("Mug", "mug", "1", "1") });
    QString nameAtSave;
    Menu& bar = appMenuBar();
    bar.addMenuHandler(QStringLiteral("FileSave"), [&nameAtSave] {
        nameAtSave = prefs.products.value(0).name;
        return true;
    });
    bar.setEnableMenuItemsHook([] { FileSave()->setEnabled(true); });
    typeInto(w->NameField, "Typed name");
    QTest::keyClick(w->NameField, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(nameAtSave, "Typed name");
    bar.setEnableMenuItemsHook({});
}

TEST_F(Main4CreateTest, ToolbarItemsAndTheirNames)
{
    const QStringList expected = { "ToolItemNew", "ToolItemSave", "ToolItemLoad", "ToolItemOptions",
        "ToolItemJavascript", "ToolItemShipping", "ToolItem6", "ToolItem1", "ToolItem2", "ToolItemHelp" };
    QStringList names;
    QStringList captions;
    for (QAction* item : w->Toolbar1->actions()) {
        names << item->objectName();
        captions << item->text();
        EXPECT_TRUE(item->isEnabled());
    }
    EXPECT_EQ(names, expected);
    EXPECT_EQ(captions,
        (QStringList { "New", "Save", "Load", "HTML Options", "Javascript", "Shipping", "Untitled", "Untitled",
            "Untitled", "Help" }));
    EXPECT_EQ(w->Toolbar1->ToolItemNew->toolTip(), "Create a new Shoplet");
    EXPECT_EQ(w->Toolbar1->ToolItemHelp->toolTip(), "Open Help");
    // The spacers do nothing; the names compare without regard to letter case.
    addProducts({ textProduct("A", "a", "1", "1") });
    w->Toolbar1->ToolItem6->trigger();
    w->Toolbar1->ToolItem2->trigger();
    EXPECT_EQ(prefs.products.size(), 1);
    QAction oddCase(QStringLiteral("x"));
    oddCase.setObjectName(QStringLiteral("TOOLITEMNEW"));
    markProjectUnchanged();
    answerNewPromptYes();
    w->Toolbar1_Action(&oddCase);
    EXPECT_TRUE(prefs.products.isEmpty());
    EXPECT_TRUE(testNotifier().messages.isEmpty());
}

// Every control that shows a project setting shows the loaded project's value, however the project was loaded: the
// output folder by its path, the start number, the text-only box and the shipping column.
TEST_F(Main4CreateTest, ALoadedProjectShowsItsFolderStartNumberAndTextOnlyBox)
{
    addProducts({ textProduct("Mug", "mug", "1", "1") });
    prefs.outputFolder = out;
    prefs.indship = true;
    prefs.StartNUmber = 500;
    w->htmlBox->setChecked(true);
    const QString file = path("marked.shoplet");
    ASSERT_TRUE(writeProjectText(file, *buildShopletText()));

    const std::pair<const char*, std::function<bool()>> roads[] = {
        { "Open Recent", [&file] { return openShopletDocument(file); } },
        { "toolbar Load",
            [this, &file] {
                choosers.files.enqueue(file);
                w->Toolbar1->ToolItemLoad->trigger();
                return prefs.AlbumFile == file;
            } },
    };
    for (const auto& [road, load] : roads) {
        SCOPED_TRACE(road);
        prefs.outputFolder.clear();
        prefs.indship = false;
        prefs.StartNUmber = 1;
        w->showProjectSettings();
        w->htmlBox->setChecked(false);
        ASSERT_FALSE(shoppingcart.CreateHTMLOnly);
        ASSERT_EQ(w->startnUmberfield->text(), "1");
        ASSERT_FALSE(w->Canvas3->isVisible());
        ASSERT_EQ(w->OutputFolderText->text(), "");
        markProjectUnchanged();

        ASSERT_TRUE(load());
        EXPECT_TRUE(w->htmlBox->isChecked());
        EXPECT_TRUE(shoppingcart.CreateHTMLOnly);
        EXPECT_TRUE(w->Canvas3->isVisible());
        EXPECT_EQ(w->OutputFolderText->text(), out);
        EXPECT_EQ(w->OutputFolderText->toolTip(), out);
        EXPECT_EQ(w->startnUmberfield->text(), "500");
        EXPECT_TRUE(w->ShippingField->isVisible());
        EXPECT_FALSE(w->OrderBox->isColumnHidden(OrderListBox::Shipping));
    }
}

// A project loaded after the window opened is built from its own start number, and keeps it.
TEST_F(Main4CreateTest, ALoadedStartNumberIsBuiltAndKept)
{
    installRecordingBuilder();
    prefs.ShowedMacWarning = true;
    addProducts({ textProduct("Mug", "mug", "1", "1") });
    prefs.outputFolder = out;
    prefs.StartNUmber = 500;
    const QString file = path("five-hundred.shoplet");
    ASSERT_TRUE(writeProjectText(file, *buildShopletText()));
    prefs.StartNUmber = 1;
    w->showProjectSettings();

    ASSERT_TRUE(openShopletDocument(file));
    w->ZCreateButton->click();
    ASSERT_EQ(builds, 1);
    EXPECT_EQ(startNumberDuringBuild, 500);
    EXPECT_EQ(prefs.StartNUmber, 500);
    // A number typed into the field is the project's at once, so a Save keeps it without a Create.
    typeInto(w->startnUmberfield, "42");
    EXPECT_EQ(prefs.StartNUmber, 42);
    EXPECT_TRUE(buildShopletText()->contains("<StartNumber>42</StartNumber>"));
}

// The toolbar's New and Load ask the File menu's question before a changed project is dropped; Cancel keeps it.
TEST_F(Main4CreateTest, ToolbarNewAndLoadAskToSaveFirst)
{
    for (QAction* item : { w->Toolbar1->ToolItemNew, w->Toolbar1->ToolItemLoad }) {
        SCOPED_TRACE(item->objectName().toStdString());
        prefs.products.clear();
        addProducts({ textProduct("Mug", "mug", "1", "1") });
        markProjectUnchanged();
        typeInto(w->NameField, "Changed mug");
        testNotifier().clear();
        choosers.titles.clear();
        testNotifier().setNextAnswer(Notifier::Answer::Cancel);
        item->trigger();
        EXPECT_EQ(testNotifier().questions, QStringList { "Do you want to save the changes to your Shoplet?" });
        EXPECT_EQ(column(prefs.products, &Product::name), QStringList { "Changed mug" });
        EXPECT_TRUE(choosers.titles.isEmpty()) << "no file was asked for";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// Create leaves the project as it was: saved, built and saved again, the project file is byte-identical, also when
// the build normalises settings for its pages (border width, currency sign, shipping default, option costs, the
// products per page, the page-set kind, the tax exemption code). The headless build's counterpart is
// BuildDriverTest.ABuildLeavesTheStoredProjectByteIdentical.
TEST_F(Main4CreateTest, SaveCreateSaveGivesTheSameProjectFile)
{
    for (const bool pictures : { false, true }) {
        SCOPED_TRACE(pictures ? "pictures, watermark and thumbnails" : "pages only");
        SetUp();
        CreateLoadSettingXMLDefault();
        prefs.BasicBox = true;
        prefs.FileIndexName = QStringLiteral("index");
        prefs.filesuffix = QStringLiteral(".html");
        prefs.ShowedMacWarning = true;
        prefs.outputFolder = out;
        shoppingcart.CreateHTMLOnly = !pictures;
        shoppingcart.ProductTableBorder = false;
        prefs.TbBdrPop = QStringLiteral("3");
        prefs.dollarfieldenabled = true;
        prefs.dollarfieldText = QStringLiteral("EUR ");
        prefs.dollars = QStringLiteral("$");
        prefs.spanpop = QStringLiteral("10");
        prefs.TypePop = 0;
        prefs.PayVC = QStringLiteral("stale");
        shoppingcart.SalesExempt = QStringLiteral("x<select><option value=\"NY\">New York</option></select>");
        shoppingcart.salesExemptList = QStringLiteral("i {");
        shoppingcart.optionTable[0].name = QStringLiteral("Gift box");
        shoppingcart.optionTable[0].cost = QString();
        addProducts({ textProduct("Mug", "Long mug", "12", "2"), textProduct("Cap", "Long cap", "8", "1") });
        if (pictures) {
            QImage hat(64, 48, QImage::Format_RGB32);
            hat.fill(Qt::blue);
            ASSERT_TRUE(hat.save(path("hat.jpg")));
            prefs.products[1].imagePath = path("hat.jpg");
            prefs.products[1].rotation = Rotation::Quarter;
            prefs.products[1].description = QStringLiteral("<!--ZippetFileName--> <!--ZippetImgWidth-->");
            prefs.products[0].name = QStringLiteral("  Mug ");
            shoppingcart.UseImageasFileName = true;
            shoppingcart.SingleOptionPulldown = true;
            prefs.Comments = true;
            shoppingcart.WATERMARKBox = true;
            WaterVars.W1Text = QStringLiteral("<!--ZippetFileName-->");
            // A custom template without its placeholders: the run takes the built-in one and says so.
            writeFile(path("plain.html"), "<html><body>no placeholders</body></html>");
            prefs.BasicBox = false;
            prefs.CustomBox = true;
            prefs.CustomPathField = path("plain.html");
        }
        const QString file = path("round.shoplet");
        ASSERT_TRUE(writeProjectText(file, *buildShopletText()));
        ASSERT_TRUE(openShopletDocument(file));
        ASSERT_TRUE(PrefsSaveAllXML1(false));
        const QByteArray saved = readBytes(file);

        setSiteBuilder({}); // the real build
        w->startnUmberfield->setText(QStringLiteral("1"));
        w->ZCreateButton->click();
        ASSERT_TRUE(QFileInfo(QDir(out).filePath("index.html")).isFile())
            << testNotifier().messages.join("|").toStdString();
        if (pictures) {
            EXPECT_FALSE(QDir(QDir(out).filePath("images")).entryList({ "*.jpg" }, QDir::Files).isEmpty())
                << "the picture was written";
        }
        w->Toolbar1->ToolItemSave->trigger();
        const QByteArray again = readBytes(file);
        qsizetype differs = 0;
        while (differs < std::min(again.size(), saved.size()) && again.at(differs) == saved.at(differs))
            ++differs;
        EXPECT_TRUE(again == saved) << "first difference near: " << saved.mid(differs - 60, 160).toStdString()
                                    << "\nnow: " << again.mid(differs - 60, 160).toStdString();
    }
}

// Someone who may write the output folder's parent swaps the output folder, or one of its site folders, for a link to
// the user's own folder while Create runs. At each step of the writes that a press of Create makes (the project copy
// and the whole build), the folder is swapped for a link to a folder of the user's files named as the site's and put
// back after: every file outside the output folder is byte-identical afterwards, with its time, nothing is added or
// removed. With the output folder swapped, Create goes on in the folder it opened and opens its first page.
TEST_F(Main4CreateTest, AFolderSwappedForALinkDuringCreateLeadsNothingOutside)
{
    applyBuiltInValues();
    CreateLoadSettingXMLDefault();
    prefs.outputFolder = out;
    prefs.ShowedMacWarning = true;
    prefs.StartNUmber = 1;
    addProducts({ textProduct("Mug", "mug", "5", "1"), textProduct("Cap", "cap", "3", "1"),
        textProduct("Lamp", "lamp", "4", "1") });
    {
        QFile copy(QDir(out).filePath("shoplet.xml"));
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write("an older copy");
    }
    w->ZCreateButton->click();
    ASSERT_EQ(testLauncher().opened.size(), 1) << testNotifier().messages.join('|').toStdString();
    prefs.products.removeLast(); // its page goes at the next build
    w->ReBuildOrderBox();
    w->lb = 0;
    QTemporaryDir kept;
    const QString built = kept.filePath("site");
    ASSERT_TRUE(copyTree(out, built));
    const QString user = path("user's own/site");
    ASSERT_TRUE(copyTree(out, user));
    FolderState before = folderStateOf(path("user's own"));

    putBackSite(built, out);
    std::map<QString, int> lastIn;
    int steps = 0;
    {
        FolderSwap counting(out, user, -1);
        w->ZCreateButton->click();
        steps = counting.steps();
        for (const char* folder : { "pages", "includes" })
            lastIn[QLatin1String(folder)] = counting.lastStepIn(QLatin1String(folder));
    }
    ASSERT_GT(steps, 20);
    lastIn[QString()] = steps - 1;
    for (const auto& [folder, last] : lastIn) {
        ASSERT_GE(last, 0) << folder.toStdString();
        const QString swapped = folder.isEmpty() ? out : QDir(out).filePath(folder);
        const QString link = folder.isEmpty() ? user : QDir(user).filePath(folder);
        for (int at = 0; at <= std::min(steps - 1, last + 2); ++at) {
            SCOPED_TRACE((folder.isEmpty() ? QStringLiteral("the output folder") : folder).toStdString()
                + " swapped at step " + std::to_string(at) + " of " + std::to_string(steps));
            putBackSite(built, out);
            testNotifier().clear();
            testLauncher().opened.clear();
            {
                FolderSwap swap(swapped, link, at);
                w->ZCreateButton->click();
                swap.restore();
            }
            EXPECT_FALSE(w->CreatingSite);
            if (folderStateOf(path("user's own")) != before) {
                ADD_FAILURE() << "a file outside the output folder changed";
                ASSERT_TRUE(copyTree(built, user));
                before = folderStateOf(path("user's own"));
                continue;
            }
            if (folder.isEmpty()) {
                EXPECT_EQ(testNotifier().messages, QStringList());
                EXPECT_EQ(testLauncher().opened.size(), 1);
            }
        }
    }
}
