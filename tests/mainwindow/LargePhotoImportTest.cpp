// Importing a folder that holds one photo of 50 megapixels peaked at 416 MB, where a build of it scaled takes 36 MB:
// the import, the hidden product window and the two windows that preview the photo each decoded it whole for a
// preview of a hundred pixels. Each reads the picture's size from its header and decodes no more than it shows; here
// no picture the readers decode may take more than 32 MB, where the photo decoded whole takes 200 MB.

#include "mainwindow/Main4TestSupport.h"

#include "ProductWindowsSupport.h"
#include "mainwindow/AddText.h"
#include "project/Main1.h"
#include "support/LargePhoto.h"

#include <QPushButton>
#include <QRadioButton>

namespace {

class LargePhotoImportTest : public Main4Test {
protected:
    void SetUp() override
    {
        Main4Test::SetUp();
        closeMain1();
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (addTextOpen())
            delete &addText();
        closeMain1();
        Main4Test::TearDown();
    }
};

TEST_F(LargePhotoImportTest, AFolderOfOneLargePhotoIsPreviewedFromASmallDecode)
{
    const QDir folder(path(QStringLiteral("camera")));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    const QString photo = folder.filePath(QStringLiteral("big.jpg"));
    ASSERT_TRUE(writeLargePhoto(photo));
    const PictureMemoryLimit limit(32);

    // The folder import, through the add-products window, to the main window's preview.
    choosers.folders.enqueue(folder.path());
    w->AddTextButton->click();
    ASSERT_TRUE(addTextOpen());
    QTest::mouseClick(addText().FolderRadio, Qt::LeftButton);
    QTest::mouseClick(addText().FolderButton, Qt::LeftButton);
    EXPECT_TRUE(testNotifier().messages.isEmpty()) << testNotifier().messages.join('|').toStdString();
    ASSERT_EQ(prefs.products.size(), 1);
    // 8660 x 5774 at the thumbnail height of 100.
    EXPECT_EQ(w->PCanvas->backdrop().size(), QSize(149, 100));
    EXPECT_EQ(main1().PCanvas.backdrop.size(), QSize(149, 100));
    EXPECT_EQ(main1().HeightText, QStringLiteral("100 pixels"));

    // One image picked in the add-products window: its preview of 130 pixels high.
    w->AddTextButton->click();
    ASSERT_TRUE(addTextOpen());
    choosers.files.enqueue(photo);
    QTest::mouseClick(addText().ImageRadio, Qt::LeftButton);
    QTest::mouseClick(addText().ImageButton, Qt::LeftButton);
    EXPECT_TRUE(testNotifier().messages.isEmpty()) << testNotifier().messages.join('|').toStdString();
    EXPECT_EQ(addText().PCanvas->size(), QSize(194, 130));
}

} // namespace
