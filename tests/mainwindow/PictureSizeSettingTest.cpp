/*
 * Runs Create from the main window on a project of 19 real JPEG files, once for each of two
 * unusable height settings. The fixture supplies the window, the temporary folder and the
 * recorders. The project is built once and shared by both cases, so each case sets all three
 * height preferences itself and then reads the recorded messages, the launcher and the output
 * folders.
 */
#include "mainwindow/Main4TestSupport.h"

#include "project/FactoryDefaults.h"

#include <QDir>
#include <QImage>
#include <QPushButton>

// Create with a picture height of 0 showed one box for every photo (19 photos, 19 boxes; a thumbnail height of 0, two
// each) before the site was done. It shows one message that names the setting, and builds nothing.
class PictureSizeSettingTest : public Main4Test { };

TEST_F(PictureSizeSettingTest, CreateRefusesAHeightThatMakesNoPictureWithOneMessage)
{
    // Called before the preferences below, so that the values set there are the ones in force at
    // the click.
    CreateLoadSettingXMLDefault();
    prefs.BasicBox = true;
    prefs.FileIndexName = QStringLiteral("index");
    prefs.filesuffix = QStringLiteral(".html");
    const QString out = path("out");
    ASSERT_TRUE(QDir().mkpath(out));
    ASSERT_TRUE(QDir().mkpath(path("photos")));
    QList<Product> products;
    for (int i = 0; i < 19; ++i) {
        QImage photo(40, 30, QImage::Format_RGB32);
        photo.fill(QColor(200, 60, 60));
        const QString file = path(QStringLiteral("photos/photo%1.jpg").arg(i));
        ASSERT_TRUE(photo.save(file, "JPEG"));
        Product product = textProduct(QStringLiteral("photo%1.jpg").arg(i), "A print", "12", "2");
        product.imagePath = file;
        products << product;
    }
    addProducts(products);
    prefs.outputFolder = out;
    prefs.ShowedMacWarning = true; // the local-viewing note was shown before
    const QString advice = QStringLiteral(". Please enter a height in pixels of 1 or more, for example 100.");
    const struct {
        const char* name;
        bool scaled;
        const char* scaledHeight;
        const char* thumbHeight;
        QString message;
    } cases[] = {
        { "scaled height 0", true, "0", "100", "No picture can be made with the scaled image height \"0\"" + advice },
        { "thumbnail height 0", false, "400", "0", "No picture can be made with the thumbnail height \"0\"" + advice },
    };
    // Only one height is 0 in each case: with scaling on, "0" goes with a thumbnail height of
    // "100"; with it off, "400" goes with "0". The message therefore shows which setting was
    // refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without clearing, the second case would compare its one expected message with a list
        // still holding the first.
        testNotifier().clear();
        testLauncher().opened.clear();
        prefs.ImgHeight = c.scaled;
        prefs.ImgHeightSize = QString::fromLatin1(c.scaledHeight);
        prefs.ThumbField = QString::fromLatin1(c.thumbHeight);
        w->ZCreateButton->click();
        EXPECT_EQ(testNotifier().messages, QStringList { c.message });
        EXPECT_TRUE(testLauncher().opened.isEmpty()) << "no site to show";
        // The list is empty for a missing folder as well as for an empty one, so either passes.
        EXPECT_TRUE(QDir(out + QStringLiteral("/images")).entryList(QDir::Files).isEmpty());
        EXPECT_TRUE(QDir(out + QStringLiteral("/thumbnails")).entryList(QDir::Files).isEmpty());
    }
}
