// Products added through the add-products window, as the main window then shows them and the build reads them.

#include "support/ProductLists.h"
#include "mainwindow/Main4TestSupport.h"

#include "ProductWindowsSupport.h"
#include "mainwindow/AddText.h"
#include "project/Main1.h"
#include "support/LargePhoto.h"

#include <QPushButton>
#include <QRadioButton>

namespace {

class AddToMainWindowTest : public Main4Test {
protected:
    void SetUp() override
    {
        Main4Test::SetUp();
        closeMain1();
        prefs.ShowedMacWarning = true;
        prefs.outputFolder = path(QStringLiteral("out"));
        ASSERT_TRUE(QDir().mkpath(prefs.outputFolder));
        // A build that keeps the product texts it was given.
        setSiteBuilder([this](Progress&) {
            sdescDuringBuild = column(prefs.products, &Product::shortDescription);
            descDuringBuild = column(prefs.products, &Product::description);
            return true;
        });
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (addTextOpen())
            delete &addText();
        closeMain1();
        Main4Test::TearDown();
    }

    AddText& openAddWindow()
    {
        w->AddTextButton->click();
        EXPECT_TRUE(addTextOpen());
        return addText();
    }

    QStringList sdescDuringBuild;
    QStringList descDuringBuild;
};

TEST_F(AddToMainWindowTest, TypedDescriptionIsShownAndBuilt)
{
    AddText& add = openAddWindow();
    QTest::keyClicks(add.NameField, QStringLiteral("Lamp"));
    QTest::keyClicks(add.DescField, QStringLiteral("Brass"));
    QTest::mouseClick(add.INButton, Qt::LeftButton);
    QTest::keyClicks(add.NameField, QStringLiteral("Vase"));
    QTest::keyClicks(add.DescField, QStringLiteral("Blue glass"));
    QTest::mouseClick(add.ICButton, Qt::LeftButton);

    // The main window shows the new product with its description, in the fields and in the list.
    EXPECT_EQ(w->lb, 1);
    EXPECT_EQ(w->OrderBox->selectedRow(), 1);
    EXPECT_EQ(w->NameField->toPlainText(), QStringLiteral("Vase"));
    EXPECT_EQ(w->descField->toPlainText(), QStringLiteral("Blue glass"));
    EXPECT_EQ(w->OrderBox->cellText(0, 1), QStringLiteral("Brass"));

    // The build reads the description, and the project still holds it afterwards.
    w->ZCreateButton->click();
    EXPECT_EQ(sdescDuringBuild, (QStringList { "Brass", "Blue glass" }));
    EXPECT_EQ(column(prefs.products, &Product::description), (QStringList { "Brass", "Blue glass" }));
    EXPECT_EQ(column(prefs.products, &Product::shortDescription), (QStringList { "Brass", "Blue glass" }));
}

TEST_F(AddToMainWindowTest, ImportedFolderBecomesTheCurrentProducts)
{
    addProducts({ textProduct("Lamp", "Brass", "12", "2") });
    ASSERT_EQ(w->lb, 0);
    const QDir folder(path(QStringLiteral("pics")));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    writePicture(folder, QStringLiteral("one.jpg"), 30, 20, "JPEG");
    writePicture(folder, QStringLiteral("two.png"), 30, 20);
    choosers.folders.enqueue(folder.path());

    AddText& add = openAddWindow();
    QTest::mouseClick(add.FolderRadio, Qt::LeftButton);
    QTest::mouseClick(add.FolderButton, Qt::LeftButton);

    EXPECT_EQ(column(prefs.products, &Product::name), (QStringList { "Lamp", "one.jpg", "two.jpg" }));
    EXPECT_EQ(w->OrderBox->rowCount(), 3);
    EXPECT_EQ(w->lb, 2);
    EXPECT_EQ(w->OrderBox->selectedRow(), 2);
    EXPECT_EQ(w->NameField->toPlainText(), QStringLiteral("two.jpg"));

    // An edit in the main window goes to the product it shows, not to the product that was current before.
    typeInto(w->NameField, QStringLiteral("Second picture"));
    leaveField();
    EXPECT_EQ(column(prefs.products, &Product::name), (QStringList { "Lamp", "one.jpg", "Second picture" }));
    EXPECT_EQ(prefs.products.first().description, QStringLiteral("Brass"));
}

TEST_F(AddToMainWindowTest, EmptyFolderOnAnEmptyListSelectsNothing)
{
    const QDir folder(path(QStringLiteral("empty")));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    choosers.folders.enqueue(folder.path());
    AddText& add = openAddWindow();
    QTest::mouseClick(add.FolderRadio, Qt::LeftButton);
    QTest::mouseClick(add.FolderButton, Qt::LeftButton);

    EXPECT_EQ(testNotifier().messages.size(), 1);
    EXPECT_EQ(w->OrderBox->rowCount(), 0);
    EXPECT_EQ(w->OrderBox->selectedRow(), -1);
    // Typing into the empty fields afterwards makes no product out of nothing.
    typeInto(w->NameField, QStringLiteral("x"));
    leaveField();
    EXPECT_TRUE(prefs.products.isEmpty());
}

TEST_F(AddToMainWindowTest, NothingIsAddedWhileABuildRuns)
{
    addProducts({ textProduct("Lamp", "Brass", "12", "2") });
    const QDir folder(path(QStringLiteral("pics")));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    writePicture(folder, QStringLiteral("one.jpg"), 30, 20, "JPEG");
    AddText& add = openAddWindow();
    QTest::keyClicks(add.NameField, QStringLiteral("Vase"));
    int productsDuringBuild = -1;
    // The window stays open behind the progress window; whatever reaches it during the build is refused.
    setSiteBuilder([&](Progress&) {
        add.INButton->click();
        add.ICButton->click();
        choosers.folders.enqueue(folder.path());
        add.FolderRadio->setChecked(true);
        add.FolderButton->click();
        productsDuringBuild = int(prefs.products.size());
        return true;
    });
    w->ZCreateButton->click();
    EXPECT_EQ(productsDuringBuild, 1);
    EXPECT_EQ(column(prefs.products, &Product::name), (QStringList { "Lamp" }));
    EXPECT_EQ(prefs.products.size(), 1);
    EXPECT_EQ(main1().OrderBox.ListCount(), 0);
    // Once the build has ended the same window adds again.
    add.TextRadio->setChecked(true);
    add.ICButton->click();
    EXPECT_EQ(column(prefs.products, &Product::name), (QStringList { "Lamp", "Vase" }));
}

// Importing a folder that holds one photo of 50 megapixels peaked at 416 MB, where a build of it scaled takes 36 MB:
// the import, the hidden product window and the two windows that preview the photo each decoded it whole for a
// preview of a hundred pixels. Each reads the picture's size from its header and decodes no more than it shows; here
// no picture the readers decode may take more than 32 MB, where the photo decoded whole takes 200 MB.
TEST_F(AddToMainWindowTest, AFolderOfOneLargePhotoIsPreviewedFromASmallDecode)
{
    const QDir folder(path(QStringLiteral("camera")));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    const QString photo = folder.filePath(QStringLiteral("big.jpg"));
    ASSERT_TRUE(writeLargePhoto(photo));
    const PictureMemoryLimit limit(32);

    // The folder import, through the add-products window, to the main window's preview.
    choosers.folders.enqueue(folder.path());
    AddText& add = openAddWindow();
    QTest::mouseClick(add.FolderRadio, Qt::LeftButton);
    QTest::mouseClick(add.FolderButton, Qt::LeftButton);
    EXPECT_TRUE(testNotifier().messages.isEmpty()) << testNotifier().messages.join('|').toStdString();
    ASSERT_EQ(prefs.products.size(), 1);
    // 8660 x 5774 at the thumbnail height of 100.
    EXPECT_EQ(w->PCanvas->backdrop().size(), QSize(149, 100));
    EXPECT_EQ(main1().PCanvas.backdrop.size(), QSize(149, 100));
    EXPECT_EQ(main1().HeightText, QStringLiteral("100 pixels"));

    // One image picked in the add-products window: its preview of 130 pixels high.
    AddText& again = openAddWindow();
    choosers.files.enqueue(photo);
    QTest::mouseClick(again.ImageRadio, Qt::LeftButton);
    QTest::mouseClick(again.ImageButton, Qt::LeftButton);
    EXPECT_TRUE(testNotifier().messages.isEmpty()) << testNotifier().messages.join('|').toStdString();
    EXPECT_EQ(again.PCanvas->size(), QSize(194, 130));
}

} // namespace
