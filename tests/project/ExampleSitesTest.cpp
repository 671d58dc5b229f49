/*
 * Exercises listing and loading of example projects, and the small marker file that decides
 * whether the update prompt is wanted. The loading tests write an example into a temporary folder,
 * load it by name, and then look at the global prefs, the per-user folder and the recorded
 * messages. A load works on a copy in the per-user folder and sends the site's output to "Demo"
 * beside it, so what one load leaves there affects the next. The fixture therefore empties that
 * folder and resets prefs and the notifier before a test.
 */
#include "project/ExampleSites.h"

#include "model/Prefs.h"
#include "platform/AppPaths.h"
#include "model/FrameVars.h"
#include "model/ShoppingCart.h"
#include "model/WaterVars.h"
#include "project/FactoryDefaults.h"
#include "project/Main4Rules.h"
#include "project/ShopletFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

#include "support/QtPrinters.h"
#include "support/Recorders.h"
#include "support/ProductLists.h"

namespace {

// A product with a name and nothing else.
Product namedProduct(const QString& name)
{
    Product product;
    product.name = name;
    return product;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// One product, "Mug", plus settings that belong to another machine: an output folder, a template
// path with CustomBox on, and a background image. The loading test expects these to be replaced or
// cleared, while the title "Example shop" comes through.
const QByteArray kExample
    = "<Roll0>0</Roll0> <Roll0_name>Shop</Roll0_name> <Img0_Name>Mug</Img0_Name> "
      "<Img0_SDesc></Img0_SDesc> <Img0_Desc>A mug</Img0_Desc> <Img0_Options>1</Img0_Options> "
      "<Img0_Path></Img0_Path> <Img0_Rotation>0</Img0_Rotation> \r\r<outfield>/elsewhere</outfield>"
      "<Window_Title>Example shop</Window_Title><CustomPathField>/t/template.html</CustomPathField>"
      "<CustomBox>true</CustomBox><BasicBox>false</BasicBox><BGIMagePath>/t/bg.jpg</BGIMagePath>";

class ExampleSitesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works with a
        // folder that was not created.
        ASSERT_TRUE(m_dir.isValid());
        prefs.reset();
        testNotifier().clear();
        // Copies left by an earlier test would change which file a load opens, as the test with a
        // changed copy shows.
        QDir(examplesites::userFolder()).removeRecursively();
    }
    QString folder() const { return m_dir.path(); }
    // googletest builds a new fixture object for each test, so each gets its own empty folder,
    // deleted with the object.
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ExampleSitesTest, ListsEveryNameEndingInTxt)
{
    for (const char* name : { "Shop.txt", "LOUD.TXT", "txt", "notes.txt.bak", "readme", "Picture.jpg" })
        writeFile(m_dir.filePath(QString::fromLatin1(name)), "x");
    QDir().mkpath(m_dir.filePath(QStringLiteral("folder.txt")));
    // The match is on the last three letters in either case, without needing a dot, so plain "txt"
    // is listed and "notes.txt.bak" is not. Folders count too. Capitals sort before small letters,
    // which puts "Shop.txt" ahead of "folder.txt".
    EXPECT_EQ(examplesites::list(folder()),
        (QStringList { QStringLiteral("LOUD.TXT"), QStringLiteral("Shop.txt"), QStringLiteral("folder.txt"),
            QStringLiteral("txt") }));
    EXPECT_EQ(examplesites::list(m_dir.filePath(QStringLiteral("missing"))), QStringList());
}

TEST_F(ExampleSitesTest, LoadingACopyPointsTheSiteAtDemoWithTheBuiltInTemplate)
{
    writeFile(m_dir.filePath(QStringLiteral("Shop.txt")), kExample);
    ASSERT_TRUE(examplesites::load(QStringLiteral("Shop.txt"), folder()));
    EXPECT_EQ(column(prefs.products, &Product::name), QStringList { QStringLiteral("Mug") });
    EXPECT_EQ(prefs.titlefield, QStringLiteral("Example shop"));
    // The example names /t/template.html and turns CustomBox on; after loading, the path is empty
    // and the two boxes have changed places, so the built-in template is in use.
    EXPECT_TRUE(prefs.CustomPathField.isEmpty());
    EXPECT_FALSE(prefs.CustomBox);
    EXPECT_TRUE(prefs.BasicBox);
    EXPECT_TRUE(prefs.BGIMagePath.isEmpty());
    const QString demo = QDir(examplesites::userFolder()).filePath(QStringLiteral("Demo"));
    EXPECT_EQ(prefs.outputFolder, demo);
    EXPECT_TRUE(QFileInfo(demo).isDir());
    // The project that was opened is the per-user copy, so saving it never writes into the program's data.
    EXPECT_TRUE(QFileInfo::exists(QDir(examplesites::userFolder()).filePath(QStringLiteral("Shop.txt"))));
    EXPECT_FALSE(prefs.AlbumFile.startsWith(folder()));
    // A second load reuses "Demo".
    EXPECT_TRUE(examplesites::load(QStringLiteral("Shop.txt"), folder()));
    EXPECT_EQ(prefs.outputFolder, demo);
}

// An example loads over the factory settings: whatever project was open, the example's settings come out the same,
// so nothing of the open project (its payment setup, colours, shipping, templates) reaches the example's site.
TEST_F(ExampleSitesTest, AnExampleLoadsOverTheFactorySettings)
{
    writeFile(m_dir.filePath(QStringLiteral("Shop.txt")), kExample);
    // Sets factory values, lets the callback alter them as an open project would, loads the
    // example and returns the settings as text. The checks inside are EXPECT because ASSERT cannot
    // be used in a function that returns a value.
    const auto settingsAfterLoad = [this](const std::function<void()>& opened) {
        applyFactoryProject();
        opened();
        EXPECT_TRUE(examplesites::load(QStringLiteral("Shop.txt"), folder()));
        return buildSettingsSection().value_or(QString());
    };
    const QString overFactory = settingsAfterLoad([] {});
    const QString overAnother = settingsAfterLoad([] {
        prefs.BGColor = QStringLiteral("123456");
        prefs.indship = true;
        prefs.BevelNone = false;
        prefs.BevelPHPEmail = true;
        prefs.phpto = QStringLiteral("owner@example.com");
        prefs.StartNUmber = 500;
        prefs.products = { namedProduct(QStringLiteral("Mine")) };
        shoppingcart.MinOrder = true;
        shoppingcart.MinOrderLimit = QStringLiteral("25");
        WaterVars.W1Bold = true;
        FrameVars.single_image_scaleup = true;
    });
    // A settings section that could not be built comes back as an empty string, and two empty
    // strings would pass the comparison below.
    EXPECT_FALSE(overFactory.isEmpty());
    EXPECT_EQ(overAnother, overFactory);
    EXPECT_EQ(column(prefs.products, &Product::name), QStringList { QStringLiteral("Mug") });
    EXPECT_EQ(prefs.titlefield, QStringLiteral("Example shop"));
}

TEST_F(ExampleSitesTest, NothingChosenOrAFailedLoadLeavesTheProjectWhole)
{
    prefs.products = { namedProduct(QStringLiteral("Kept")) };
    prefs.outputFolder = QStringLiteral("/my/site");
    prefs.CustomPathField = QStringLiteral("/my/template.html");
    prefs.CustomBox = true;
    // The length is given because the text starts with a zero byte, where the plain constructor
    // would stop and give an empty array. The 11 bytes are the 10 spelled out and the closing
    // zero.
    writeFile(m_dir.filePath(QStringLiteral("Broken.txt")), QByteArray("\0\1\2 binary", 11));

    // No choice, a file that is not there, a file that is not a project, and a name that leads out
    // of the folder: all four must fail with the open project untouched.
    for (const char* name : { "", "Missing.txt", "Broken.txt", "../Shop.txt" }) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(examplesites::load(QString::fromLatin1(name), folder()));
        EXPECT_EQ(column(prefs.products, &Product::name), QStringList { QStringLiteral("Kept") });
        EXPECT_EQ(prefs.outputFolder, QStringLiteral("/my/site"));
        EXPECT_EQ(prefs.CustomPathField, QStringLiteral("/my/template.html"));
        EXPECT_TRUE(prefs.CustomBox);
    }
}

TEST_F(ExampleSitesTest, ShippedExamplesLoadWithTheirProducts)
{
    const QStringList shipped = examplesites::list();
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(shipped.isEmpty()) << examplesites::shippedFolder().toStdString();
    for (const QString& name : shipped) {
        SCOPED_TRACE(name.toStdString());
        prefs.reset();
        EXPECT_TRUE(examplesites::load(name));
        EXPECT_GE(prefs.products.size(), 3);
        EXPECT_EQ(testNotifier().messages, QStringList());
    }
}

TEST(UpdatePromptMarker, WriterAndReaderAgree)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("AutoUpdate"));
    // With no marker file yet, the prompt is wanted.
    EXPECT_TRUE(main4rules::updatePromptWanted(marker));
    writeFile(marker, "1\nold text\n");
    ASSERT_TRUE(main4rules::writeUpdatePromptMarker(marker));
    EXPECT_FALSE(main4rules::updatePromptWanted(marker));
    // A "0" alone on the first line turns the prompt off, whichever line ending follows it, or
    // none.
    for (const char* text : { "0", "0\r", "0\r\n", "0\n" }) {
        SCOPED_TRACE(text);
        writeFile(marker, text);
        EXPECT_FALSE(main4rules::updatePromptWanted(marker));
    }
    // Blanks are not trimmed: "0 " and " 0" do not count as "0", so the prompt stays on, as it
    // does for an empty file.
    for (const char* text : { "", "0 ", " 0", "1" }) {
        SCOPED_TRACE(text);
        writeFile(marker, text);
        EXPECT_TRUE(main4rules::updatePromptWanted(marker));
    }
    // The writer does not create missing folders; it reports failure by returning false.
    EXPECT_FALSE(main4rules::writeUpdatePromptMarker(dir.filePath(QStringLiteral("no/such/folder/AutoUpdate"))));
}

TEST_F(ExampleSitesTest, ACopySavedWithChangesIsNeverReplacedByALaterLoad)
{
    writeFile(m_dir.filePath(QStringLiteral("Shop.txt")), kExample);
    ASSERT_TRUE(examplesites::load(QStringLiteral("Shop.txt"), folder()));
    const QDir copies(examplesites::userFolder());
    // The merchant worked on the example and saved it: the open project is the copy.
    const QByteArray saved = kExample + "<Window_Title>My own shop</Window_Title>";
    // The added title makes the copy differ from the shipped bytes, which is what must keep the
    // next load from using or overwriting it.
    writeFile(copies.filePath(QStringLiteral("Shop.txt")), saved);

    ASSERT_TRUE(examplesites::load(QStringLiteral("Shop.txt"), folder()));
    QFile kept(copies.filePath(QStringLiteral("Shop.txt")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), saved);
    EXPECT_EQ(prefs.titlefield, QStringLiteral("Example shop")); // the example as shipped
    // With Shop.txt taken by the changed copy, the example is opened from a second file under
    // another name in the same folder.
    EXPECT_NE(prefs.AlbumFile, copies.filePath(QStringLiteral("Shop.txt")));
    EXPECT_TRUE(prefs.AlbumFile.startsWith(copies.path())) << prefs.AlbumFile.toStdString();

    // A copy that is still the shipped example is used again.
    const QString fresh = prefs.AlbumFile;
    ASSERT_TRUE(examplesites::load(QStringLiteral("Shop.txt"), folder()));
    EXPECT_EQ(prefs.AlbumFile, fresh);
    // Three loads leave two text files: the merchant's changed copy and one fresh copy, which the
    // third load used again instead of adding another.
    EXPECT_EQ(copies.entryList({ QStringLiteral("*.txt") }, QDir::Files).size(), 2);
}

TEST_F(ExampleSitesTest, AnExampleThatCannotBeReadSaysSo)
{
    // A folder whose name ends in ".txt" is listed like a file, and a file may go between listing and loading.
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("Folder.txt"))));
    prefs.products = { namedProduct(QStringLiteral("Kept")) };
    for (const char* name : { "Folder.txt", "Gone.txt" }) {
        SCOPED_TRACE(name);
        // Cleared on each turn, so the check below sees exactly one message from this load.
        testNotifier().clear();
        EXPECT_FALSE(examplesites::load(QString::fromLatin1(name), folder()));
        EXPECT_EQ(testNotifier().messages, QStringList { QStringLiteral("Error in Load Prefs XML") });
        EXPECT_EQ(column(prefs.products, &Product::name), QStringList { QStringLiteral("Kept") });
    }
}
