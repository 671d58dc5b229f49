/*
 * Compares the exact text that the button writers return and the image files they leave in the
 * output folder. Theme 0 gives plain form buttons, themes 1 to 5 copy images from a shipped
 * folder, theme 6 copies the user's own files, and theme 7 uses addresses as typed. The table in
 * `writers()` lets one check run over all these functions, while the two tests of literal text
 * list their cases themselves. The copied flags in `buttonRun()` decide whether a call copies, so
 * tests that look for a file clear them or start a new run first.
 */
#include "ButtonsFixture.h"

#include <QImage>
#include <QRegularExpression>
#include <QUrl>

#include <functional>

#include "model/ShoppingCart.h"

namespace {

using Image = ButtonsForCartModule::Image;

// Stands outside the raw strings, where a carriage return could not be seen. It equals the line
// end that the fixture puts into `App.KCr`.
const QString CR = QStringLiteral("\r");

// One writer: its name, the message for a missing custom image, its image, and a call at a depth (writers that
// only serve pages in the output folder ignore it).
struct Writer {
    // Also the end of the general message a failing writer gives, "Error in " and this name.
    const char* name;
    const char* notFound;
    Image image;
    // False for writers whose result only fits a page in the output folder itself; the test that
    // resolves image paths leaves them out at depth 1.
    bool anyDepth;
    std::function<QString(int depth)> call;
};

// The table is built once, but its functions call the writers only when invoked, so they follow
// the theme, settings and run of that moment. Three entries share `Image::Checkout` and with it
// one custom image and one copied flag. Their messages still differ: `ButtonCheckout1Create` names
// "Checkout1", the other two "Checkout".
const QList<Writer>& writers()
{
    static const QList<Writer> list = {
        { "ButtonViewCartCreate", "unable to find View Cart Button custom image", Image::ViewCart, true,
            [](int d) { return ButtonsForCart.ButtonViewCartCreate(buttonRun(), d, QStringLiteral("index=2")); } },
        { "ButtonViewAlbumCreate", "unable to find View Album Button custom image", Image::ViewAlbum, true,
            [](int d) { return ButtonsForCart.ButtonViewAlbumCreate(buttonRun(), d, false); } },
        { "ButtonCheckoutCreate", "unable to find Checkout Button custom image", Image::Checkout, true,
            [](int d) { return ButtonsForCart.ButtonCheckoutCreate(buttonRun(), d, QString()); } },
        { "ButtonDeleteCreate", "unable to find Delete Button custom image", Image::Delete, false,
            [](int) { return ButtonsForCart.ButtonDeleteCreate(buttonRun()).text(); } },
        { "ButtonEmptyCartCreate", "unable to find Empty Cart Button custom image", Image::EmptyCart, false,
            [](int d) { return ButtonsForCart.ButtonEmptyCartCreate(buttonRun(), d).text(); } },
        { "ButtonViewIndexCreate", "unable to find View Index Button custom image", Image::ViewIndex, true,
            [](int d) { return ButtonsForCart.ButtonViewIndexCreate(buttonRun(), d, false, QString()); } },
        { "ButtonNextPageCreate", "unable to find Next Page Button custom image", Image::NextPage, true,
            [](int d) { return ButtonsForCart.ButtonNextPageCreate(buttonRun(), QStringLiteral("p002.html"), d); } },
        { "ButtonPreviousPageCreate", "unable to find Previous Button custom image", Image::PreviousPage, true,
            [](int d) {
                return ButtonsForCart.ButtonPreviousPageCreate(buttonRun(), QStringLiteral("p001.html"), d);
            } },
        { "ButtonSubmitCreate", "unable to find Submit Button custom image", Image::Submit, false,
            [](int) { return ButtonsForCart.ButtonSubmitCreate(buttonRun(), false); } },
        { "ButtonCheckout1Create", "unable to find Checkout1 Button custom image", Image::Checkout, false,
            [](int) {
                return ButtonsForCart.ButtonCheckout1Create(buttonRun(), QStringLiteral("checkout1.html")).text();
            } },
        { "ButtonAddToCartCreate", "unable to find Add to cart Button custom image", Image::AddToCart, true,
            [](int d) {
                return ButtonsForCart.ButtonAddToCartCreate(
                    buttonRun(), QStringLiteral("'1','Mug','1','9.95','0'"), d, QStringLiteral("1"));
            } },
        { "ButtonChangeCreate", "unable to find Change Button custom image", Image::Change, false,
            [](int) { return ButtonsForCart.ButtonChangeCreate(buttonRun()).text(); } },
        { "ButtonCheckout1CreatePOST", "unable to find Checkout Button custom image", Image::Checkout, false,
            [](int) {
                return ButtonsForCart.ButtonCheckout1CreatePOST(buttonRun(), QStringLiteral("checkout1.php")).text();
            } },
    };
    return list;
}

// The image sources a button text names, with the script escapes of the cart page lines undone.
QStringList imageSources(const QString& text)
{
    // The optional backslash lets one pattern read both src="a.gif" in markup and src=\"a.gif\" in
    // a script line, each giving a.gif. The capture stops at a quote or a backslash. An empty
    // address still matches and yields an empty string, which differs from finding no image at
    // all.
    static const QRegularExpression src(QStringLiteral(R"re(src=\\?"([^"\\]*))re"));
    QStringList found;
    for (auto it = src.globalMatch(text); it.hasNext();)
        found << it.next().captured(1);
    return found;
}

bool flagOf(Image image)
{
    // The enum value is the index into the run's flags. The flag tells that the image was dealt
    // with in this phase, not that the file is still there.
    return buttonRun().buttonCopies.copiedButtonImages()[std::size_t(image)];
}

QString& customOf(Image image)
{
    // Returns a reference, so a test can assign the path or address through it.
    return ButtonsForCart.customImage(image);
}

QList<Image> allImages()
{
    // Taken from the module's own table, so a row added there is covered by the loops over all
    // images without a change here.
    QList<Image> images;
    for (const ButtonImageRow& row : kButtonImages)
        images << row.image;
    return images;
}
const QList<Image> kAllImages = allImages();

} // namespace

// The themes with a shipped folder are 1 to 5; the others have no files to check. Reading the
// source files directly keeps this test independent of the copying.
TEST_F(ButtonsFixture, EveryThemeFolderHoldsTwelveLegibleGifs)
{
    for (int theme = 1; theme <= 5; ++theme) {
        for (Image image : kAllImages) {
            const QString path = themeFile(theme, ButtonsForCartModule::themeFileName(image));
            SCOPED_TRACE(path.toStdString());
            // The first six bytes are the signature of the newer GIF format. This checks the real
            // content, which the file name alone would not tell.
            EXPECT_EQ(bytes(path).left(6), QByteArray("GIF89a"));
            const QImage picture(path);
            // A picture that cannot be decoded would have size 0 by 0, so this stops the test
            // before the size checks give misleading failures.
            ASSERT_FALSE(picture.isNull());
            EXPECT_GE(picture.height(), 20);
            EXPECT_GT(picture.width(), picture.height()); // a button with its caption, not an icon
        }
    }
}

// Sets no theme, because the fixture's reset leaves it at 0. The literals fix every space and
// quote of the output, including the places where the writers differ in style.
TEST_F(ButtonsFixture, PlainButtonsOfThemeZero)
{
    struct Case {
        const char* what;
        // A function rather than a finished text, so the writer runs inside the loop, under the
        // trace that names its case.
        std::function<QString()> call;
        QString expected;
    };
    // A query such as "index=2" is added behind a question mark, and an empty one leaves the mark
    // out. The address of a neighbouring page gets no "../" even at depth 1, unlike the cart and
    // index pages. Cart page buttons come back as script: the lines for `whattowrite` escape their
    // double quotes, and they expect `Xname`, `i` and `j` to exist where they are placed.
    const Case cases[] = {
        { "view cart, index page 2",
            [] { return ButtonsForCart.ButtonViewCartCreate(buttonRun(), 0, QStringLiteral("index=2")); },
            R"(<INPUT type=button value="View Cart" onClick='OpenIn("viewcart.html?index=2")'>)" + CR },
        { "view cart, product page", [] { return ButtonsForCart.ButtonViewCartCreate(buttonRun(), 1, QString()); },
            R"(<INPUT type=button value="View Cart" onClick='OpenIn("../viewcart.html")'>)" + CR },
        { "checkout", [] { return ButtonsForCart.ButtonCheckoutCreate(buttonRun(), 0, QStringLiteral("index=2")); },
            R"(<INPUT type=button value="Proceed to Checkout" onClick='OpenIn("checkout.html?index=2")'>)" + CR },
        { "view index from the cart page",
            [] { return ButtonsForCart.ButtonViewIndexCreate(buttonRun(), 0, true, QString()); },
            R"(<INPUT type=button value="View Index" onClick='OpenIn("index"+returnIndex+".html")'>)" + CR },
        { "view index on a product page",
            [] { return ButtonsForCart.ButtonViewIndexCreate(buttonRun(), 1, false, QString()); },
            R"(<INPUT type=button value="View Index" onClick='OpenIn("../index.html")'>)" + CR },
        { "view album", [] { return ButtonsForCart.ButtonViewAlbumCreate(buttonRun(), 0, true); },
            R"(<INPUT type=button value="View Album" onClick='OpenIn("albums"+returnAlbum+".html")'>&nbsp;&nbsp;)"
                + CR },
        { "add to cart",
            [] {
                // The one plain button meant to fit inside a longer line: its expected text has no
                // line end. The handler ends in `return false`, and the id "7" becomes "#a7".
                return ButtonsForCart.ButtonAddToCartCreate(
                    buttonRun(), QStringLiteral("'7','Mug','1','9.95','0'"), 0, "7");
            },
            R"(<input  id="#a7" onClick="setCookie('7','Mug','1','9.95','0');return false;" type=button value="Add to cart">)" },
        { "next page", [] { return ButtonsForCart.ButtonNextPageCreate(buttonRun(), QStringLiteral("p 02.html"), 1); },
            R"(<INPUT type=button value="Next" onClick='OpenIn("p%2002.html")'>)" + CR },
        { "previous page",
            [] { return ButtonsForCart.ButtonPreviousPageCreate(buttonRun(), QStringLiteral("p01.html"), 1); },
            R"(<INPUT type=button value="Previous" onClick='OpenIn("p01.html")'>)" + CR },
        { "submit through EnterPage", [] { return ButtonsForCart.ButtonSubmitCreate(buttonRun(), true); },
            R"( <input type="button" name="Submit Order" align="middle" value= "Submit" onClick='EnterPage("1");' > &nbsp;&nbsp;)"
                + CR },
        { "submit", [] { return ButtonsForCart.ButtonSubmitCreate(buttonRun(), false); },
            R"( <input type="submit" name="Submit Order" value= "Submit" >&nbsp;&nbsp;)" },
        { "change", [] { return ButtonsForCart.ButtonChangeCreate(buttonRun()).text(); },
            R"(   whattowrite += "<input onClick=\"setCookie2('"+Xname[i]+"',document.form77.t"+ j +".value);\"";)" + CR
                + R"(   whattowrite += " type=button value=\"Change\">";)" + CR + CR },
        { "delete", [] { return ButtonsForCart.ButtonDeleteCreate(buttonRun()).text(); },
            R"(   whattowrite += "<input onClick=\"deleteItem('"+Xname[i])" + CR
                + R"(   whattowrite += "');\" type=button value=\"delete\">")" + CR + CR },
        { "empty cart", [] { return ButtonsForCart.ButtonEmptyCartCreate(buttonRun(), 2).text(); },
            R"( whattowrite += "<input type=button value=\"Empty Cart\" onClick=\"EmptyCart();\">";)" + CR },
        { "proceed to checkout",
            [] { return ButtonsForCart.ButtonCheckout1Create(buttonRun(), QStringLiteral("checkout1.html")).text(); },
            R"(document.write('<INPUT type=button value=\"Proceed to Checkout\" onClick=\'OpenIn(\"checkout1.html\")\'>'))"
                + CR },
        { "proceed by posting",
            [] { return ButtonsForCart.ButtonCheckout1CreatePOST(buttonRun(), QStringLiteral("x.php")).text(); },
            R"(document.write('<INPUT type=button value=\"Proceed to Checkout\" onClick=\'document.form77.submit();\'>'))"
                + CR },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), c.expected);
    }
    // Plain buttons name no image, so the output folder must stay empty.
    EXPECT_EQ(outFiles(), QStringList());
    EXPECT_EQ(testNotifier().messages, QStringList());
}

TEST_F(ButtonsFixture, ImageButtonsOfAThemeFolder)
{
    // One shipped theme stands for all of them here: the text uses the copy's name, which does not
    // depend on the theme number.
    ButtonsForCart.CurrentTheme = 4;
    struct Case {
        const char* what;
        std::function<QString()> call;
        QString expected;
    };
    // A link replaces the button, so most addresses move from `OpenIn` into the `href`. The cart
    // page's index link keeps both: a fixed `href`, and a handler that adds `returnIndex` and
    // returns false so that the fixed address is not followed. Handlers of the cart lines sit
    // inside script strings, hence the escaped quotes.
    const Case cases[] = {
        { "view cart, index page",
            [] { return ButtonsForCart.ButtonViewCartCreate(buttonRun(), 0, QStringLiteral("index=2")); },
            R"(<a href="viewcart.html?index=2"><img alt="View Cart" src="viewcartPic1.gif" border="0" ></a>)" + CR },
        { "checkout has no alt", [] { return ButtonsForCart.ButtonCheckoutCreate(buttonRun(), 1, QString()); },
            R"(<a href="../checkout.html"><img alt="Proceed to Checkout" src="../CheckoutPic1.gif" border="0" ></a>)"
                + CR },
        { "view index, fixed", [] { return ButtonsForCart.ButtonViewIndexCreate(buttonRun(), 1, false, QString()); },
            R"(<a href="../index.html"><img alt="View Index" src="../viewIndexPic1.gif" border="0" ></a>)" + CR },
        { "view index from the cart page",
            [] { return ButtonsForCart.ButtonViewIndexCreate(buttonRun(), 0, true, QString()); },
            R"(<a href="index.html" onClick='location.href="index"+returnIndex+".html";return false;'>)"
            R"(<img alt="View Index" src="viewIndexPic1.gif" border="0" ></a>)"
                + CR },
        { "view album", [] { return ButtonsForCart.ButtonViewAlbumCreate(buttonRun(), 0, false); },
            R"(<a href="albums.html"><img alt="View Album" src="viewAlbumPic1.gif" border="0" ></a>)" + CR },
        { "add to cart on a product page",
            [] {
                // The two addresses differ on a product page: the image lies in the output folder
                // and gets "../", while "#a7" points into the page itself and gets nothing.
                return ButtonsForCart.ButtonAddToCartCreate(
                    buttonRun(), QStringLiteral("'7','Mug','1','9.95','0'"), 1, "7");
            },
            R"(<a href="#a7" onClick="setCookie('7','Mug','1','9.95','0');" ><img src="../AddToCartPic1.gif" border="0"  alt="Add to cart" ></a>)" },
        { "next page", [] { return ButtonsForCart.ButtonNextPageCreate(buttonRun(), QStringLiteral("p02.html"), 1); },
            R"(<a href="p02.html"><img alt="Next" src="../NextpagePic1.gif" border="0" ></a>)" + CR },
        { "submit through EnterPage", [] { return ButtonsForCart.ButtonSubmitCreate(buttonRun(), true); },
            R"(<a href="#" onClick='EnterPage("1");' > <img src="submitPic1.gif" alt="Submit" border="0" ></a>  &nbsp;&nbsp;)"
                + CR },
        { "submit", [] { return ButtonsForCart.ButtonSubmitCreate(buttonRun(), false); },
            R"(<a href="#" onClick="if(VerifySubmit()){document.form77.submit();};" > <img src="submitPic1.gif"  alt="Submit" border="0"  ></a>  &nbsp;&nbsp;)"
                + CR },
        { "change", [] { return ButtonsForCart.ButtonChangeCreate(buttonRun()).text(); },
            R"(   whattowrite += "<a href=\"checkout.html\" onClick=\"setCookie2('"+Xname[i]+"',document.form77.t"+ j +".value);\" >";)"
                + CR + R"(   whattowrite += "<img   src=\"ChangePic1.gif\" border=\"0\" alt=\"Change\" ></a>";)" + CR },
        { "delete", [] { return ButtonsForCart.ButtonDeleteCreate(buttonRun()).text(); },
            R"(   whattowrite += "<a href=\"checkout.html\" onClick=\"deleteItem('"+Xname[i]+"');\" >";)" + CR
                + R"(   whattowrite += "<img src=\"DeletePic1.gif\" border=\"0\" alt=\"delete\" ></a>";)" + CR + CR },
        { "empty cart, the same at every depth",
            [] { return ButtonsForCart.ButtonEmptyCartCreate(buttonRun(), 2).text(); },
            R"( whattowrite += "<a href=\"checkout.html\" onClick=\"EmptyCart();\"><img src=\"EmptycartPic1.gif\" border=\"0\" alt=\"Empty Cart\" ></a>";)"
                + CR },
        { "proceed to checkout",
            [] { return ButtonsForCart.ButtonCheckout1Create(buttonRun(), QStringLiteral("checkout1.html")).text(); },
            R"(document.write('<a href=\"checkout1.html\"><img alt=\"Proceed to Checkout\" src=\"CheckoutPic1.gif\" border=\"0\" ></a>'))"
                + CR },
        { "proceed by posting",
            [] { return ButtonsForCart.ButtonCheckout1CreatePOST(buttonRun(), QStringLiteral("x.php")).text(); },
            R"(document.write('<a href=\"#\" onClick=\"document.form77.submit();\" ><img alt=\"Proceed to Checkout\" src=\"CheckoutPic1.gif\" border=\"0\" ></a>'))"
                + CR },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), c.expected);
    }
    // Without a message, the theme's images were found and copied on the way.
    EXPECT_EQ(testNotifier().messages, QStringList());
}

// Covers the two themes whose images the user chooses. Theme 6 takes files and copies them, theme
// 7 takes addresses and leaves the folder alone.
TEST_F(ButtonsFixture, CustomImageFilesAndAddresses)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString custom = elsewhere.filePath(QStringLiteral("my cart.png"));
    QImage(30, 20, QImage::Format_RGB32).save(custom);
    // Three buttons share one file. The copy keeps the file's own name, so they also share one
    // copy in the output folder.
    ButtonsForCart.customImage(Image::ViewCart) = custom;
    ButtonsForCart.customImage(Image::Change) = custom;
    ButtonsForCart.customImage(Image::Submit) = custom;

    ButtonsForCart.CurrentTheme = 6;
    // The name is encoded only in the link: "my cart.png" becomes my%20cart.png in the text, while
    // the file on disk keeps its space, as the next check shows.
    EXPECT_EQ(ButtonsForCart.ButtonViewCartCreate(buttonRun(), 1, QString()),
        R"(<a href="../viewcart.html"><img alt="View Cart" src="../my%20cart.png" border="0" ></a>)" + CR);
    EXPECT_EQ(outFiles(), QStringList { QStringLiteral("my cart.png") });
    // Byte for byte the same, so the picture is copied as a file and not read and saved again.
    EXPECT_EQ(bytes(out(QStringLiteral("my cart.png"))), bytes(custom));
    // `section` with 0 and 0 keeps the first line only. In this theme the change link carries the
    // class `changeButton`, which the link of a shipped theme does not have.
    EXPECT_EQ(ButtonsForCart.ButtonChangeCreate(buttonRun()).text().section(CR, 0, 0),
        R"(   whattowrite += "<a class=\"changeButton\" href=\"checkout.html\" onClick=\"setCookie2('"+Xname[i]+"',document.form77.t"+ j +".value);\" >";)");
    // One space stands before the trailing `&nbsp;` here, where the shipped theme's text has two.
    EXPECT_EQ(ButtonsForCart.ButtonSubmitCreate(buttonRun(), true),
        R"(<a href="#" onClick='EnterPage("1");' > <img src="my%20cart.png" alt="Submit" border="0" ></a> &nbsp;&nbsp;)"
            + CR);

    // Theme 7: the address as typed, never a prefix, nothing copied, no flag touched.
    ButtonsForCart.reset();
    // A new run, because theme 6 has raised flags in the old one and the loop below expects all of
    // them down.
    buttonRun() = SiteRun::forOneWriter();
    ButtonsForCart.CurrentTheme = 7;
    ButtonsForCart.customImage(Image::ViewCart) = QStringLiteral("https://img.example.com/b/cart.gif");
    ButtonsForCart.customImage(Image::Checkout) = QStringLiteral("https://img.example.com/b/go.gif?size=2&style=3");
    // The page is one folder down, so the link to the cart gets "../", but the image address stays
    // complete as it is.
    EXPECT_EQ(ButtonsForCart.ButtonViewCartCreate(buttonRun(), 1, QString()),
        R"(<a href="../viewcart.html"><img alt="View Cart" src="https://img.example.com/b/cart.gif" border="0" ></a>)"
            + CR);
    // The address stands in an attribute, so its ampersand is written as `&amp;`; the browser
    // turns it back into the typed address.
    EXPECT_EQ(ButtonsForCart.ButtonCheckout1CreatePOST(buttonRun(), QStringLiteral("x.php")).text(),
        R"(document.write('<a href=\"#\" onClick=\"document.form77.submit();\" ><img alt=\"Proceed to Checkout\" src=\"https://img.example.com/b/go.gif?size=2&amp;style=3\" border=\"0\" ></a>'))"
            + CR);
    // The reset above emptied this button's image. Theme 7 does not treat that as missing: it
    // writes an empty `src` and reports nothing, unlike theme 6.
    EXPECT_EQ(ButtonsForCart.ButtonSubmitCreate(buttonRun(), false),
        R"(<a href="#" onClick="if(VerifySubmit()){document.form77.submit();};" > <img src=""  alt="Submit" border="0"  ></a>  &nbsp;&nbsp;)"
            + CR);
    for (Image image : kAllImages)
        EXPECT_FALSE(flagOf(image));
    EXPECT_EQ(outFiles(), QStringList { QStringLiteral("my cart.png") }); // only what theme 6 copied
    EXPECT_EQ(testNotifier().messages, QStringList());
}

// Every image that a writer names is in the output folder after the call, at the place the page's depth leads to,
// and the copies of theme images are the theme folder's files.
TEST_F(ButtonsFixture, EveryNamedImageIsThereAfterCopying)
{
    QTemporaryDir customDir;
    ASSERT_TRUE(customDir.isValid());
    for (Image image : kAllImages) {
        const QString path = customDir.filePath(QStringLiteral("own %1.png").arg(int(image)));
        QImage(40, 20, QImage::Format_RGB32).save(path, "PNG");
        // Set for all images, also for those that no writer uses, so that a copy made without need
        // would show up below.
        customOf(image) = path;
    }
    for (int theme = 1; theme <= 6; ++theme) {
        for (int depth = 0; depth <= 1; ++depth) {
            QTemporaryDir site;
            ASSERT_TRUE(site.isValid());
            QDir(site.path()).mkpath(QStringLiteral("pages"));
            prefs.outputFolder = site.path();
            ButtonsForCart.CurrentTheme = theme;
            // The output folder is new for each theme and depth. Clearing the flags makes every
            // image count as not yet copied for it.
            ButtonsForCart.clearCopiedFlags(buttonRun().buttonCopies);
            const QString pageFolder = depth == 0 ? site.path() : site.filePath(QStringLiteral("pages"));
            for (const Writer& w : writers()) {
                // A writer that ignores the depth would name its image without "../", which leads
                // nowhere from a page in the subfolder.
                if (depth > 0 && !w.anyDepth)
                    continue;
                SCOPED_TRACE(QStringLiteral("theme %1 depth %2 %3").arg(theme).arg(depth).arg(w.name).toStdString());
                // The call does two things: it returns the text and, as a side effect, puts the
                // image in place. The sources are therefore read first and the files looked for
                // afterwards.
                const QStringList sources = imageSources(w.call(depth));
                ASSERT_EQ(sources.size(), 1);
                // Finds the file the way a browser would: the source is decoded and then taken
                // relative to the page's folder. At depth 1, "../own%20N.png" from `pages` leads
                // to "own N.png" in the output folder.
                const QString file = QDir(pageFolder).filePath(QUrl::fromPercentEncoding(sources[0].toUtf8()));
                ASSERT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
                // Existing is not enough: the file has to lie directly in the output folder,
                // whichever depth the page has.
                EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(site.path()).absoluteFilePath());
                // Comparing the bytes catches a copy that has the right name but comes from
                // another theme or another button.
                EXPECT_EQ(bytes(file),
                    theme == 6 ? bytes(customOf(w.image))
                               : bytes(themeFile(theme, ButtonsForCartModule::themeFileName(w.image))));
            }
            // The subfolder stays empty: pages in it link up to the shared copies and get none of
            // their own.
            EXPECT_EQ(QDir(site.filePath(QStringLiteral("pages"))).entryList(QDir::Files), QStringList());
            // No writer in the table uses this image, so it is neither marked nor copied, although
            // a custom file was set for it.
            EXPECT_FALSE(flagOf(Image::EventHome));
            EXPECT_FALSE(QFileInfo::exists(site.filePath(QStringLiteral("HomePic1.gif"))));
        }
    }
    EXPECT_EQ(testNotifier().messages, QStringList());
}

// A phase is the time between two clearings of the copied flags. The test deletes a copy on
// purpose: a file that comes back shows that a writer copied again, and one that stays away shows
// that the flag held it off.
TEST_F(ButtonsFixture, ImagesAreCopiedOncePerPhase)
{
    ButtonsForCart.CurrentTheme = 3;
    const QString args = QStringLiteral("'1','Mug','1','9.95','0'");
    // The copy's name starts with a capital, while the theme's file is "addToCartPic1.gif". The
    // two must not be mixed up where file names are case-sensitive.
    const QString copy = out(QStringLiteral("AddToCartPic1.gif"));
    EXPECT_FALSE(ButtonsForCart.ButtonAddToCartCreate(buttonRun(), args, 0, "1").isEmpty());
    EXPECT_EQ(bytes(copy), bytes(themeFile(3, QStringLiteral("addToCartPic1.gif"))));
    EXPECT_TRUE(flagOf(Image::AddToCart));
    ASSERT_TRUE(QFile::remove(copy));
    // The depth alternates with the row, 0 for row 2 and 1 for row 3, so neither repetition nor a
    // change of depth may start another copy.
    for (int row = 2; row <= 40; ++row)
        ButtonsForCart.ButtonAddToCartCreate(buttonRun(), args, row % 2, QString::number(row));
    EXPECT_FALSE(QFileInfo::exists(copy)) << "copied again within one phase";

    // The three checkout writers share one image and one flag.
    ButtonsForCart.ButtonCheckoutCreate(buttonRun(), 0, QString());
    const QString checkout = out(QStringLiteral("CheckoutPic1.gif"));
    // Deleted after the first of the three writers has run; the other two then find the shared
    // flag up and must leave the file missing.
    ASSERT_TRUE(QFile::remove(checkout));
    ButtonsForCart.ButtonCheckout1Create(buttonRun(), QStringLiteral("checkout1.html"));
    ButtonsForCart.ButtonCheckout1CreatePOST(buttonRun(), QStringLiteral("checkout1.php"));
    EXPECT_FALSE(QFileInfo::exists(checkout));

    // The next phase copies again; another theme's image replaces the old copy.
    ButtonsForCart.clearCopiedFlags(buttonRun().buttonCopies);
    ButtonsForCart.CurrentTheme = 5;
    ButtonsForCart.ButtonAddToCartCreate(buttonRun(), args, 0, "1");
    ButtonsForCart.ButtonCheckout1CreatePOST(buttonRun(), QStringLiteral("checkout1.php"));
    // The same file name now holds theme 5's picture. Copies are named by button and not by theme,
    // so pages already written stay valid when the theme changes.
    EXPECT_EQ(bytes(copy), bytes(themeFile(5, QStringLiteral("addToCartPic1.gif"))));
    EXPECT_EQ(bytes(checkout), bytes(themeFile(5, QStringLiteral("CheckoutPic1.gif"))));

    // Nothing is copied again while the run's flags stand.
    ASSERT_TRUE(QFile::remove(copy));
    // The writer goes by the flag and does not look at the disk, so a copy deleted in the middle
    // of a phase stays away.
    ButtonsForCart.ButtonAddToCartCreate(buttonRun(), args, 0, "1");
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(testNotifier().messages, QStringList());
}

// Flags set while the run wrote into another output folder count as cleared: each folder gets its copies, within
// one phase.
TEST_F(ButtonsFixture, EachOutputFolderGetsItsOwnCopies)
{
    ButtonsForCart.CurrentTheme = 3;
    const QString args = QStringLiteral("'1','Mug','1','9.95','0'");
    const QString name = QStringLiteral("AddToCartPic1.gif");
    const QByteArray theme = bytes(themeFile(3, QStringLiteral("addToCartPic1.gif")));
    ButtonsForCart.ButtonAddToCartCreate(buttonRun(), args, 0, "1");
    EXPECT_EQ(bytes(out(name)), theme);

    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    // Only the folder changes here. The run is the same and its flags are not cleared, so the next
    // call has to notice the new folder by itself.
    prefs.outputFolder = other.path();
    ButtonsForCart.ButtonAddToCartCreate(buttonRun(), args, 0, "1");
    EXPECT_EQ(bytes(other.filePath(name)), theme);

    // Back in the first folder, the flags are the other folder's: its copy is made again.
    ASSERT_TRUE(QFile::remove(out(name)));
    prefs.outputFolder = out();
    ButtonsForCart.ButtonAddToCartCreate(buttonRun(), args, 0, "1");
    // The first copy was deleted above, so matching bytes can only come from a second copy.
    EXPECT_EQ(bytes(out(name)), theme);
    EXPECT_EQ(testNotifier().messages, QStringList());
}

TEST_F(ButtonsFixture, ThemesZeroAndSevenCopyNothing)
{
    for (int theme : { 0, 7 }) {
        SCOPED_TRACE(theme);
        // Leaves the custom images empty, which is what the check on theme 7's empty addresses
        // builds on.
        ButtonsForCart.reset();
        buttonRun() = SiteRun::forOneWriter();
        ButtonsForCart.CurrentTheme = theme;
        for (const Writer& w : writers()) {
            SCOPED_TRACE(w.name);
            // Depth 1 goes to every writer, as no path is resolved here; those for the output
            // folder simply ignore it.
            const QString text = w.call(1);
            EXPECT_FALSE(text.isEmpty());
            // The two results differ: an empty list means no image at all, and a list with one
            // empty string means an image whose address is empty.
            if (theme == 0)
                EXPECT_EQ(imageSources(text), QStringList());
            else
                EXPECT_EQ(imageSources(text), QStringList { QString() }); // the empty address, as typed
        }
        // Neither theme copies, so neither may raise a flag; a raised one would keep a later theme
        // from copying within the same run.
        for (Image image : kAllImages)
            EXPECT_FALSE(flagOf(image));
        EXPECT_EQ(outFiles(), QStringList());
    }
    EXPECT_EQ(testNotifier().messages, QStringList());
}

// Theme 6 cannot write a button without its file. The writer then returns an empty text and gives
// two messages, and this holds for every writer and every way a file can be missing.
TEST_F(ButtonsFixture, MissingCustomImageFailsTheWriter)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    ButtonsForCart.CurrentTheme = 6;
    // An empty path is the state after a reset, so choosing theme 6 and setting no image ends up
    // here as well.
    const QString cases[] = {
        QString(), // never chosen
        elsewhere.filePath(QStringLiteral("gone.png")), // moved away since
        QStringLiteral("/no/such/folder/cart.png"), // folder gone
    };
    for (const QString& path : cases) {
        for (const Writer& w : writers()) {
            SCOPED_TRACE(QStringLiteral("%1 '%2'").arg(QLatin1String(w.name), path).toStdString());
            // The messages pile up across calls, so they are cleared to leave only those of the
            // next call.
            testNotifier().clear();
            customOf(w.image) = path;
            EXPECT_EQ(w.call(0), QString());
            // The order is fixed: first what is missing, then where. For the view cart button that
            // is "unable to find View Cart Button custom image", then "Error in
            // ButtonViewCartCreate".
            EXPECT_EQ(testNotifier().messages,
                (QStringList { QLatin1String(w.notFound), QStringLiteral("Error in ") + QLatin1String(w.name) }));
            // A flag raised here would make the next call skip the copy and write a link to a file
            // that is not there. It would also silence the other checkout writers, which share it.
            EXPECT_FALSE(flagOf(w.image));
            // The flag stays down: the next call fails the same way.
            testNotifier().clear();
            EXPECT_EQ(w.call(0), QString());
            EXPECT_EQ(testNotifier().messages.size(), 2);
        }
    }
    EXPECT_EQ(outFiles(), QStringList());
    // Theme 0 reads no custom image.
    ButtonsForCart.CurrentTheme = 0;
    // Cleared again because the last failing call left its two messages.
    testNotifier().clear();
    EXPECT_FALSE(ButtonsForCart.ButtonViewCartCreate(buttonRun(), 0, QString()).isEmpty());
    EXPECT_EQ(testNotifier().messages, QStringList());
}

// A missing theme folder is treated differently from a missing custom file: the button is still
// written, the message comes once, and the flag goes up.
TEST_F(ButtonsFixture, AThemeFolderThatIsMissingIsReportedOncePerPhase)
{
    ButtonsForCart.CurrentTheme = 9; // from a project edited by hand
    // Depth 0 and an empty query keep the text short. It names the usual copy although no such
    // file is made.
    const QString first = ButtonsForCart.ButtonViewCartCreate(buttonRun(), 0, QString());
    EXPECT_EQ(first, R"(<a href="viewcart.html"><img alt="View Cart" src="viewcartPic1.gif" border="0" ></a>)" + CR);
    EXPECT_EQ(testNotifier().messages, QStringList { QStringLiteral("Error in ButtonViewCartCreate") });
    ButtonsForCart.ButtonViewCartCreate(buttonRun(), 0, QString());
    // Still one message after a second call: the flag raised by the failed attempt stops another
    // try. With thousands of buttons in a site this keeps one cause from giving thousands of
    // messages.
    EXPECT_EQ(testNotifier().messages.size(), 1);
    EXPECT_TRUE(flagOf(Image::ViewCart));
    EXPECT_EQ(outFiles(), QStringList());
}

TEST_F(ButtonsFixture, AnotherOutputFolderGetsItsOwnCopies)
{
    // Checks the change of folder again with a cart page writer, whose result is a script text and
    // not a plain string.
    ButtonsForCart.CurrentTheme = 2;
    // The returned text is not needed; the call is made for the copy it leaves behind.
    ButtonsForCart.ButtonDeleteCreate(buttonRun());
    EXPECT_EQ(outFiles(), QStringList { QStringLiteral("DeletePic1.gif") });
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    prefs.outputFolder = other.path();
    ButtonsForCart.ButtonDeleteCreate(buttonRun());
    EXPECT_TRUE(QFileInfo::exists(other.filePath(QStringLiteral("DeletePic1.gif"))));
    EXPECT_EQ(testNotifier().messages, QStringList());
}

// The button can be placed inside a longer line, so neither its caption nor its arguments may
// bring in a line break.
TEST_F(ButtonsFixture, AddToCartStaysOnOneLine)
{
    const QString lineEnds[] = { QStringLiteral("\r"), QStringLiteral("\n"), QStringLiteral("\r\n") };
    // One theme for each way of writing the button: plain, with a copied image, and with an
    // address.
    for (int theme : { 0, 1, 7 }) {
        ButtonsForCart.CurrentTheme = theme;
        for (const QString& eol : lineEnds) {
            SCOPED_TRACE(QStringLiteral("theme %1 eol %2").arg(theme).arg(eol.size()).toStdString());
            // The break is removed and no space takes its place: "Add", a line end and "it" become
            // "Addit".
            prefs.textcartAddtocart = QStringLiteral("Add") + eol + QStringLiteral("it");
            const QString text = ButtonsForCart.ButtonAddToCartCreate(buttonRun(),
                QStringLiteral("'1','two") + eol + QStringLiteral("lines','1','2','0'"), 0, QStringLiteral("1"));
            EXPECT_FALSE(text.contains(QLatin1Char('\r')));
            EXPECT_FALSE(text.contains(QLatin1Char('\n')));
            // The arguments are joined in the same way, "two" and "lines" to "twolines". A line
            // break inside a quoted script string would be a syntax error and the click would do
            // nothing.
            EXPECT_TRUE(text.contains(QStringLiteral("setCookie('1','twolines','1','2','0');")));
            // The quotes belong to the search text, so the joined caption must fill the whole
            // attribute.
            EXPECT_TRUE(text.contains(QStringLiteral("\"Addit\"")));
        }
    }
}

// The same caption needs different treatment by place. In markup, the ampersand, quotes,
// apostrophe and angle brackets become entities, and a backslash means nothing special. In a
// script string the backslash has to be doubled as well.
TEST_F(ButtonsFixture, CaptionsAreEscapedForTheirPlace)
{
    const QString caption = QStringLiteral("Tom & \"Jerry's\" <b>\\");
    prefs.TextViewCart = caption;
    prefs.textcartAddtocart = caption;
    prefs.textcartdelete = caption;
    prefs.TextCheckout = caption;
    // The backslash stays single in front of the closing quote: in HTML it does not escape the
    // quote, so the attribute still ends there.
    EXPECT_EQ(ButtonsForCart.ButtonViewCartCreate(buttonRun(), 0, QString()),
        R"(<INPUT type=button value="Tom &amp; &quot;Jerry&#39;s&quot; &lt;b&gt;\" onClick='OpenIn("viewcart.html")'>)"
            + CR);
    EXPECT_TRUE(ButtonsForCart.ButtonAddToCartCreate(buttonRun(), QString(), 0, QStringLiteral("1"))
                    .contains(R"(value="Tom &amp; &quot;Jerry&#39;s&quot; &lt;b&gt;\")"));
    // In the cart page's script the attribute text is a script string too: the backslash is doubled.
    EXPECT_TRUE(ButtonsForCart.ButtonDeleteCreate(buttonRun())
                    .text()
                    .contains(R"(value=\"Tom &amp; &quot;Jerry&#39;s&quot; &lt;b&gt;\\\">")"));
    // Three layers, from the inside out: the quotes in a'b".html get a backslash for the string
    // given to `OpenIn`, then become &#39; and &quot; for the attribute, and the backslashes are
    // doubled for the string given to `document.write`. Reading undoes them in reverse, and
    // `OpenIn` receives the name as it was.
    EXPECT_TRUE(ButtonsForCart.ButtonCheckout1Create(buttonRun(), QStringLiteral("a'b\".html"))
                    .text()
                    .contains(R"(onClick=\'OpenIn(\"a\\&#39;b\\&quot;.html\")\')"));
}

// The theme number and the image paths are stored among the cart settings, each under its own
// name. The test loads values by name, changes some in the module and saves, which covers both
// directions.
TEST_F(ButtonsFixture, ThemeAndCustomImagesTravelWithTheCartSettings)
{
    shoppingcart.ShoppingCartLoadPrefs(QStringLiteral("CurrentTheme"), QStringLiteral("3"));
    shoppingcart.ShoppingCartLoadPrefs(QStringLiteral("ButtonAddToCartURL"), QStringLiteral("/img/add.gif"));
    // An image without a writer in the tests above still has a setting, which must be kept when a
    // project is loaded.
    shoppingcart.ShoppingCartLoadPrefs(QStringLiteral("ButtonEventHomeURL"), QStringLiteral("/img/home.gif"));
    EXPECT_EQ(ButtonsForCart.CurrentTheme, 3);
    EXPECT_EQ(ButtonsForCart.customImage(Image::AddToCart), QStringLiteral("/img/add.gif"));
    EXPECT_EQ(ButtonsForCart.customImage(Image::EventHome), QStringLiteral("/img/home.gif"));

    ButtonsForCart.CurrentTheme = 6;
    ButtonsForCart.customImage(Image::Change) = QStringLiteral("/img/change.gif");
    // The section is built from the module's present values: the theme changed from 3 to 6 appears
    // as 6, while the add to cart path loaded above comes out unchanged.
    const QString section = shoppingcart.ShoppingCartSetPrefs();
    EXPECT_TRUE(section.contains(QStringLiteral("<CurrentTheme>6</CurrentTheme>")));
    EXPECT_TRUE(section.contains(QStringLiteral("<ButtonChangeURL>/img/change.gif</ButtonChangeURL>")));
    EXPECT_TRUE(section.contains(QStringLiteral("<ButtonAddToCartURL>/img/add.gif</ButtonAddToCartURL>")));
    // The copied flags are not settings.
    EXPECT_FALSE(section.contains(QStringLiteral("Made")));
}

TEST_F(ButtonsFixture, ThemesAreFoundBesideTheProgram)
{
    // Takes back the data folder that the fixture set, so the themes have to be found by the
    // program's own search.
    AppPaths::setShippedDataDir(QString());
    ButtonsForCart.CurrentTheme = 2;
    EXPECT_FALSE(ButtonsForCart.ButtonSubmitCreate(buttonRun(), false).isEmpty());
    // Comparing with the source tree's file shows that the folder found holds the same theme. A
    // folder that was not found would still give a button text, so the text alone proves nothing.
    EXPECT_EQ(bytes(out(QStringLiteral("submitPic1.gif"))), bytes(themeFile(2, QStringLiteral("submitPic1.gif"))));
    EXPECT_EQ(testNotifier().messages, QStringList());
}
