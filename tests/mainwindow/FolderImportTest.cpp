/*
 * Checks the folder import at two levels: the functions that choose files and derive product
 * names, and main1().LoadFolder(), which turns the chosen files into rows of prefs.products and
 * returns how many it added. Files are written into folders below the fixture's directory, then
 * listed or imported. The import also depends on shared state: prefs.fileBox and prefs.filebox1
 * decide the descriptions, and the rows already present decide whether one is replaced. Tests that
 * import repeatedly therefore reset prefs.products between rounds.
 */
#include "ProductWindowsSupport.h"

#include "project/FolderImport.h"
#include "support/ProductLists.h"

#include <QFileInfo>

#include <cstdio>

#include <sys/stat.h>

namespace {

// Reduces the items to their names, in listing order, so that one comparison checks both the
// selection and the sorting.
QStringList namesOf(const QList<FolderImportItem>& items)
{
    QStringList names;
    for (const FolderImportItem& item : items)
        names << item.name;
    return names;
}

class FolderImportTest : public ProductWindowsTest { };

// JPEG files keep their whole name; other kinds get ".jpg" in place of the last extension. The
// kind decides this, not the extension, so "dune.jpeg" with "IMAGE/JPEG" is left alone.
TEST_F(FolderImportTest, ProductNameByKind)
{
    struct Case {
        const char* file;
        const char* kind;
        const char* name;
    };
    const Case cases[] = {
        { "beach.JPG", "image/jpeg", "beach.JPG" }, // a JPEG keeps its name, extension included
        { "dune.jpeg", "IMAGE/JPEG", "dune.jpeg" }, // kinds compare without regard to case
        { "scan.tiff", "image/tiff", "scan.jpg" },
        { "sea.side.png", "image/png", "sea.side.jpg" }, // only the last extension is replaced
        { "Scan", "image/tiff", "Scan.jpg" }, // a name without extension keeps its name
        { "my holiday.gif", "image/gif", "my holiday.jpg" },
        { "Ölbild.psd", "image/x-photoshop", "Ölbild.jpg" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The names are read as UTF-8 because one holds an umlaut, which would turn into two
        // characters if read as Latin-1. The kinds are plain ASCII.
        EXPECT_EQ(folderImportProductName(QString::fromUtf8(c.file), QLatin1String(c.kind)), QString::fromUtf8(c.name));
    }
}

// The second argument selects the set of kinds: 0 takes only JPEG and GIF, 1 takes many more. Some
// image kinds, such as "image/x-ppm", are refused by both, so being an image is not enough.
TEST_F(FolderImportTest, KindsTakenWithAndWithoutTheFullReaders)
{
    struct Case {
        const char* kind;
        bool quick0;
        bool quick1;
    };
    const Case cases[] = {
        { "image/jpeg", true, true },
        { "image/gif", true, true },
        { "image/png", false, true },
        { "image/tiff", false, true },
        { "image/x-bmp", false, true },
        { "image/svg", false, true },
        { "image/x-quicktime", false, true },
        { "image/x-ppm", false, false },
        { "image/ief", false, false },
        { "text", false, false },
        { "special/folder", false, false },
        { "", false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(folderImportTakesKind(QLatin1String(c.kind), 0), c.quick0);
        EXPECT_EQ(folderImportTakesKind(QLatin1String(c.kind), 1), c.quick1);
    }
}

// Only files directly in the folder count. Names that start with a dot, folders and kinds not
// taken are left out without any error.
TEST_F(FolderImportTest, FolderListingSkipsHiddenFilesFoldersAndOtherKinds)
{
    const QString folder = subFolder(QStringLiteral("pics"));
    const QDir d(folder);
    writePicture(d, QStringLiteral("a.jpg"), 8, 6, "JPEG");
    writePicture(d, QStringLiteral("b.GIF"), 8, 6);
    writePicture(d, QStringLiteral("c.png"), 8, 6);
    writePicture(d, QStringLiteral(".hidden.jpg"), 8, 6, "JPEG");
    writeBytes(d, QStringLiteral("notes.txt"), "just text");
    // Listed all the same, because the listing does not check that the content is a picture; a bad
    // file shows up only when it is decoded.
    writeBytes(d, QStringLiteral("fake.jpg"), "a text that only has the extension");
    writeBytes(d, QStringLiteral("data.ppm"), "P3");
    // A folder whose name looks like a picture must not be taken for one.
    d.mkpath(QStringLiteral("sub.jpg"));
    d.mkpath(QStringLiteral("inner"));
    // Stays out of both listings because the import does not descend into subfolders.
    writePicture(QDir(d.filePath(QStringLiteral("inner"))), QStringLiteral("deep.jpg"), 8, 6, "JPEG");

    // The names are the product names, so "c.png" already reads "c.jpg" here.
    EXPECT_EQ(namesOf(folderImportItems(folder, 1)), (QStringList { "a.jpg", "b.jpg", "c.jpg", "fake.jpg" }));
    // With 0 the PNG drops out, while "fake.jpg" stays because its kind is still JPEG.
    EXPECT_EQ(namesOf(folderImportItems(folder, 0)), (QStringList { "a.jpg", "b.jpg", "fake.jpg" }));
    const QList<FolderImportItem> items = folderImportItems(folder, 1);
    ASSERT_FALSE(items.isEmpty());
    EXPECT_EQ(items.first().path, QFileInfo(d.filePath(QStringLiteral("a.jpg"))).absoluteFilePath());
    // A missing folder gives an empty list, just like a folder without pictures.
    EXPECT_TRUE(folderImportItems(dir().filePath(QStringLiteral("no such folder")), 1).isEmpty());
}

// A picture named on a system that does not name files in UTF-8 ("caf\xE9.jpg" in Latin-1) cannot be kept in a
// project, whose paths are text: it was left out without a word. It is left out and named, as its name reads.
TEST_F(FolderImportTest, PicturesWhoseNamesAreNoTextAreNamedNotDroppedSilently)
{
    const QString folder = subFolder(QStringLiteral("latin1"));
    const QDir d(folder);
    writePicture(d, QStringLiteral("good.jpg"), 8, 6, "JPEG");
    // Reads back the bytes of a valid JPEG, so that the files written below are refused for their
    // names and not for their content.
    const QByteArray jpeg = [&] {
        QFile f(d.filePath(QStringLiteral("good.jpg")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(jpeg.isEmpty());
    // Two pictures that must be reported, then a hidden picture and a text file that must not be,
    // since they would have been skipped under any name.
    for (const QByteArray& name : { QByteArray("caf\xE9.jpg"), QByteArray("\xE9t\xE9.png"), QByteArray(".\xE9.jpg"),
             QByteArray("notes\xE9.txt") }) {
        const QByteArray full = QFile::encodeName(folder) + '/' + name;
        // Opened through the C library because a QString path would be encoded as UTF-8 and could
        // not carry the lone byte E9. This needs a file system that accepts such names.
        FILE* raw = std::fopen(full.constData(), "wb");
        ASSERT_NE(raw, nullptr) << full.toStdString();
        std::fwrite(jpeg.constData(), 1, std::size_t(jpeg.size()), raw);
        std::fclose(raw);
    }
    // A folder with such a name is no picture either, so it must not appear among the reported
    // names.
    ASSERT_TRUE(::mkdir((QFile::encodeName(folder) + "/dir\xE9.jpg").constData(), 0700) == 0);

    QStringList notText;
    EXPECT_EQ(namesOf(folderImportItems(folder, 1, &notText)), QStringList { "good.jpg" });
    // Each byte that does not decode becomes one U+FFFD, so a name with two of them shows two
    // replacement characters.
    EXPECT_EQ(notText, (QStringList { QStringLiteral("caf\uFFFD.jpg"), QStringLiteral("\uFFFDt\uFFFD.png") }));
    // Emptied first, so that the next check sees only the names from the second call.
    notText.clear();
    folderImportItems(folder, 0, &notText); // JPEG and GIF only
    // The PNG is not reported this time: a kind that is not taken is not missed either.
    EXPECT_EQ(notText, QStringList { QStringLiteral("caf\uFFFD.jpg") });

    // Counts only what was imported; the two pictures left out appear in the message, one per
    // line, and not in the result.
    EXPECT_EQ(main1().LoadFolder(folder), 1);
    EXPECT_EQ(column(prefs.products, &Product::name), QStringList { "good.jpg" });
    EXPECT_EQ(testNotifier().messages,
        QStringList { QStringLiteral("These pictures of the folder were not imported: their names are not UTF-8 text, "
                                     "which a project cannot keep. Rename them and import them again.\n"
                                     "caf\uFFFD.jpg\n\uFFFDt\uFFFD.png") });
}

// Both the product name and the path come from the link's target: "alias.png" gives "real
// picture.jpg". The project thus does not depend on the link.
TEST_F(FolderImportTest, LinkStandsForTheFileItPointsTo)
{
    const QString elsewhere = subFolder(QStringLiteral("elsewhere"));
    const QString target = writePicture(QDir(elsewhere), QStringLiteral("real picture.png"), 8, 6);
    const QString folder = subFolder(QStringLiteral("links"));
    ASSERT_TRUE(QFile::link(target, QDir(folder).filePath(QStringLiteral("alias.png"))));
    // The target was never created, so this link leads nowhere and must be skipped; one item is
    // expected.
    ASSERT_TRUE(QFile::link(
        QDir(elsewhere).filePath(QStringLiteral("gone.jpg")), QDir(folder).filePath(QStringLiteral("broken.jpg"))));

    const QList<FolderImportItem> items = folderImportItems(folder, 1);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first().name, QStringLiteral("real picture.jpg"));
    EXPECT_EQ(items.first().path, QFileInfo(target).canonicalFilePath());
}

// Six of the eight files are pictures by kind. The text file and the PDF are skipped, while the
// damaged JPEG is imported like the others.
TEST_F(FolderImportTest, ImportOfAMixedFolderReadsBackAsProducts)
{
    const QString folder = subFolder(QStringLiteral("Holiday 2026"));
    const QDir d(folder);
    writePicture(d, QStringLiteral("Beach at noon.JPG"), 40, 30, "JPEG");
    writeBytes(d, QStringLiteral("broken.jpg"), damagedJpeg());
    writePicture(d, QStringLiteral("sea.side.png"), 30, 20);
    writePicture(d, QStringLiteral("Ölbild.gif"), 20, 20);
    writePicture(d, QStringLiteral("写真.png"), 20, 10);
    writePicture(d, QStringLiteral("фото.jpeg"), 20, 10, "JPEG");
    writeBytes(d, QStringLiteral("readme.txt"), "not a picture");
    writeBytes(d, QStringLiteral("price list.pdf"), "%PDF-1.4");
    // With these two flags the product name is copied into the short description and the long one
    // stays empty, which the loop below checks for every row.
    prefs.fileBox = true;
    prefs.filebox1 = false;

    EXPECT_EQ(main1().LoadFolder(Prefs::GetFullPath(folder)), 6);

    // The order agrees with the characters' code points: "Ö" (U+00D6) follows the plain letters,
    // then the Cyrillic name, then the Chinese one. "фото.jpeg" keeps its extension as a JPEG,
    // while the Chinese PNG becomes ".jpg".
    const QStringList expectedNames
        = { "Beach at noon.JPG", "broken.jpg", "sea.side.jpg", "Ölbild.jpg", "фото.jpeg", "写真.jpg" };
    EXPECT_EQ(column(prefs.products, &Product::name), expectedNames);
    for (int i = 0; i < prefs.products.size(); ++i) {
        SCOPED_TRACE(qPrintable(prefs.products.at(i).name));
        EXPECT_EQ(prefs.products.at(i).shortDescription, prefs.products.at(i).name);
        EXPECT_EQ(prefs.products.at(i).description, QString());
        EXPECT_EQ(prefs.products.at(i).optionFlags, QString(20, QLatin1Char('0')));
        EXPECT_EQ(prefs.products.at(i).rotation, Rotation::None);
        EXPECT_EQ(ownNames(prefs.products.at(i)), QString());
        EXPECT_EQ(ownCosts(prefs.products.at(i)), QStringLiteral("0"));
        EXPECT_EQ(ownShipping(prefs.products.at(i)), QStringLiteral("0"));
        EXPECT_TRUE(QFileInfo::exists(prefs.products.at(i).imagePath)) << qPrintable(prefs.products.at(i).imagePath);
        // The trailing slash makes sure the file lies inside the folder, not in a sibling whose
        // name merely begins the same way.
        EXPECT_TRUE(prefs.products.at(i).imagePath.startsWith(QFileInfo(folder).absoluteFilePath() + QLatin1Char('/')));
    }
    // The damaged picture did not stop the import, and product 0 (a good picture) is shown by the hidden window.
    EXPECT_TRUE(testNotifier().messages.isEmpty()) << qPrintable(testNotifier().messages.join(QLatin1Char('|')));
    EXPECT_EQ(main1().OrderBox.ListCount(), 6);
    // LoadFolder selects the first row in the hidden window, whose fields must then match product
    // 0.
    EXPECT_EQ(main1().OrderBox.ListIndex(), 0);
    EXPECT_EQ(main1().lb, 0);
    EXPECT_EQ(main1().NameField, QStringLiteral("Beach at noon.JPG"));
    EXPECT_EQ(main1().PathText, prefs.products.first().imagePath);
}

// The two flags work independently. Each copies the product name into its own description, and a
// flag that is off leaves that description empty.
TEST_F(FolderImportTest, DescriptionFlags)
{
    struct Case {
        bool shortDesc;
        bool longDesc;
        const char* sdesc;
        const char* desc;
    };
    const Case cases[] = {
        { false, false, "", "" },
        { true, false, "a.jpg", "" },
        { false, true, "", "a.jpg" },
        { true, true, "a.jpg", "a.jpg" },
    };
    const QString folder = subFolder(QStringLiteral("one"));
    // One folder serves all four cases, since importing leaves its files in place; only the
    // product list has to be emptied.
    writePicture(QDir(folder), QStringLiteral("a.jpg"), 8, 6, "JPEG");
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(QStringLiteral("short %1 long %2").arg(c.shortDesc).arg(c.longDesc)));
        prefs.products.clear();
        prefs.fileBox = c.shortDesc;
        prefs.filebox1 = c.longDesc;
        main1().LoadFolder(folder);
        ASSERT_EQ(prefs.products.size(), 1);
        EXPECT_EQ(prefs.products.first().shortDescription, QLatin1String(c.sdesc));
        EXPECT_EQ(prefs.products.first().description, QLatin1String(c.desc));
    }
}

// Imported rows go behind the existing ones. Only a list of exactly one unnamed product is
// replaced; with "" and "Vase" both rows stay, even though the first has no name.
TEST_F(FolderImportTest, ExistingProductsAreKept)
{
    const QString folder = subFolder(QStringLiteral("two"));
    writePicture(QDir(folder), QStringLiteral("x.jpg"), 8, 6, "JPEG");
    writePicture(QDir(folder), QStringLiteral("y.png"), 8, 6);
    Product lamp;
    lamp.name = QStringLiteral("Lamp");
    lamp.description = QStringLiteral("Brass");
    setOwnCosts(lamp, QStringLiteral("12``14"));

    struct Case {
        const char* what;
        QStringList before;
        QStringList after;
    };
    const Case cases[] = {
        { "named products stay in front", { "Lamp", "Vase" }, { "Lamp", "Vase", "x.jpg", "y.jpg" } },
        { "a single unnamed product is replaced", { "" }, { "x.jpg", "y.jpg" } },
        { "named products after an unnamed first one are not lost", { "", "Vase" }, { "", "Vase", "x.jpg", "y.jpg" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prefs.products.clear();
        for (const QString& name : c.before) {
            // Every row copies the description and costs of lamp, so the comparison below notices
            // a lost field and not just a changed name.
            Product row = lamp;
            row.name = name;
            prefs.products.append(row);
        }
        // A copy taken before the import; later changes to prefs.products do not reach it.
        const QList<Product> earlier = prefs.products;
        main1().LoadFolder(folder);
        EXPECT_EQ(column(prefs.products, &Product::name), c.after);
        // Skips the case with a single unnamed row, where the earlier product is meant to
        // disappear.
        if (c.before.size() > 1) {
            // value(i) returns a default product when the list has become too short, so a lost row
            // fails the comparison instead of reading past the end.
            for (int i = 0; i < earlier.size(); ++i)
                EXPECT_EQ(prefs.products.value(i), earlier.at(i));
        }
    }
}

// The message appears only when an existing folder has no pictures and the product list is empty
// too. The return value is 0 in all three situations, so it cannot tell them apart.
TEST_F(FolderImportTest, FoldersWithoutPictures)
{
    const QString empty = subFolder(QStringLiteral("empty"));
    writeBytes(QDir(empty), QStringLiteral("notes.txt"), "text");
    const QString expected = QStringLiteral("No images were found in this folder.\rPlease make sure the images have "
                                            "extensions and Choose Again");

    EXPECT_EQ(main1().LoadFolder(empty), 0);
    EXPECT_EQ(testNotifier().messages, QStringList { expected });
    EXPECT_TRUE(prefs.products.isEmpty());

    // With products in the list the same folder adds nothing and says nothing.
    testNotifier().clear();
    Product row;
    row.name = QStringLiteral("Lamp");
    // One named product is enough to silence the message, and the product itself must survive the
    // import.
    prefs.products.append(row);
    EXPECT_EQ(main1().LoadFolder(empty), 0);
    EXPECT_TRUE(testNotifier().messages.isEmpty());
    EXPECT_EQ(column(prefs.products, &Product::name), QStringList { "Lamp" });

    // A folder that is gone: nothing, no message.
    const QString gone = subFolder(QStringLiteral("gone"));
    // The folder is created and then removed, so that the path is well formed but no longer
    // exists.
    QDir(gone).removeRecursively();
    prefs.products.clear();
    EXPECT_EQ(main1().LoadFolder(gone), 0);
    EXPECT_TRUE(testNotifier().messages.isEmpty());
    EXPECT_TRUE(prefs.products.isEmpty());
}

// The message comes from showing product 0, which here is the damaged picture. In the mixed folder
// above the damaged file is second, and nothing is reported. Either way it stays in the list and
// is counted, so the result is 2.
TEST_F(FolderImportTest, DamagedFirstPictureIsReportedAndTheImportGoesOn)
{
    const QString folder = subFolder(QStringLiteral("damaged"));
    writeBytes(QDir(folder), QStringLiteral("a broken.jpg"), damagedJpeg());
    writePicture(QDir(folder), QStringLiteral("b good.png"), 8, 6);

    EXPECT_EQ(main1().LoadFolder(folder), 2);
    EXPECT_EQ(column(prefs.products, &Product::name), (QStringList { "a broken.jpg", "b good.jpg" }));
    EXPECT_EQ(testNotifier().messages, QStringList { "Not a Valid BackGround image file" });
}

} // namespace
