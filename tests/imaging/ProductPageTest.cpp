/*
 * Builds small product pages with a test fixture and checks the HTML they hold, the files their
 * addresses lead to and, for names that are hard to encode, whether a real browser loads the
 * picture. Some tests let imgCreate write a page to disk and read it back; others look straight at
 * the text from imgCreateHTMLpage, CreatePictureFrame or rightClickGuardScript. They steer the
 * output through the fixture's siteRun, prefs and shoppingcart. The linked description setting and
 * the shipped data folder lie outside the fixture, so tests that change them set them back at
 * their end.
 */
#include "imaging/ProductPage.h"

#include "PageProbes.h"
#include "WriterFixture.h"
#include "imaging/PictureFrame.h"
#include "sitekit/SiteRun.h"
#include "support/QtPrinters.h"
#include "support/RequirePeer.h"

#include "platform/AppPaths.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

namespace {

// Whether a browser beside the product pages loads a picture from the address `src`, exactly as the page holds it
// (already encoded for its attribute): "loaded <width>", "error", or "no browser: " and why where it does not start or
// answer.
QString browserLoads(const QString& folder, const QString& src)
{
    // The probe stands in the page's own folder so that a relative address such as ../images/x.jpg
    // resolves just as it does from the page.
    const QString probe = folder + QStringLiteral("/probe.html");
    QFile file(probe);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("no probe");
    // The title carries the result out: it stays "waiting" until one of the two handlers replaces
    // it. naturalWidth is the width of the picture file itself, not of its display. A single arg()
    // call fills %1 and does not scan the inserted text again, so escapes such as %20 in src
    // survive.
    file.write(QStringLiteral("<!DOCTYPE html><html><head><title>waiting</title></head><body><img src=\"%1\" "
                              "onload=\"document.title='loaded '+this.naturalWidth\" "
                              "onerror=\"document.title='error'\"></body></html>")
                   .arg(src)
                   .toUtf8());
    // Closing flushes the text to disk, which must happen before another process reads the file.
    file.close();
    QString problem;
    const std::optional<QString> title = browserTitle(probe, &problem);
    if (!title)
        return QStringLiteral("no browser: ") + problem;
    QFile::remove(probe);
    return *title;
}

} // namespace

TEST_F(WriterTest, PageImagePathWorksForNamesWithBlanksHashAndQuotes)
{
    KX_REQUIRE_PEER(installed("chromium"), "Chromium");
    // Each special character breaks an address in its own way when left raw: a quote ends the
    // attribute, # starts a fragment, % starts an escape and & starts an entity. The plain name is
    // the control.
    const QStringList names
        = { QStringLiteral("Blue \"summer\" #2.jpg"), QStringLiteral("it's 100% & more"), QStringLiteral("plain") };
    for (const QString& n : names)
        addProduct(n, fixture(QStringLiteral("x.jpg"), quadrants(120, 90)));
    siteRun.imageInput = siteRun.imageInput.forPage(productNames(siteRun.products), 0);
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(qPrintable(names.at(i)));
        QString description;
        ASSERT_TRUE(imgCreate(siteRun, i, description));
        // Products count from 0 and page files from 1, so product 0 is in p001.html. The fixed
        // "p00" holds for up to nine products.
        const QString pagePath = out(QStringLiteral("pages/p00%1.html").arg(i + 1));
        const QString page = readText(pagePath);
        const QStringList src = srcAttributes(page);
        const QStringList images = src.filter(QStringLiteral("../images/"));
        ASSERT_EQ(images.size(), 1) << qPrintable(page);
        // From here the address is checked in two ways: decoded by the test to a file on disk,
        // then handed undecoded to the browser.
        const QString target = resolved(pagePath, images.first());
        EXPECT_TRUE(QFileInfo(target).isFile()) << qPrintable(images.first()) << " -> " << qPrintable(target);
        EXPECT_EQ(QFileInfo(target).fileName(), outputImageName(names.at(i)));
        // 120 is the width of the 120 by 90 source picture, so the answer shows that the picture
        // really was decoded, not just that some address was found.
        EXPECT_EQ(browserLoads(QFileInfo(pagePath).absolutePath(), images.first()), QStringLiteral("loaded 120"));
    }
}

TEST_F(WriterTest, PageTableRowsFollowTheDescriptionSettings)
{
    bool alignText = false;
    // The setting is a pointer to a bool. It is aimed at a local here, so the old pointer is kept
    // and must go back before the local ends.
    bool* const linked = cartLinkedSettings().descriptionAlignText;
    cartLinkedSettings().descriptionAlignText = &alignText;
    addProduct(QStringLiteral("shirt"), fixture(QStringLiteral("shirt.jpg"), quadrants(40, 30)));
    prefs.titlefield = QStringLiteral("Shop <1>");
    prefs.spanpop = QStringLiteral("10");
    prefs.TbBdrPop = QStringLiteral("1");
    prefs.TmbBdrPop = QStringLiteral("0");
    // The page takes its "Picture 1 of 3" from these three names and the index 0, although only
    // one product was added.
    siteRun.imageInput
        = siteRun.imageInput.forPage({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }, 0);
    struct Case {
        bool align;
        const char* description;
        int rows;
        bool centred;
    };
    // Without alignment a real description adds a second table row, while an empty one or a lone
    // &NBSP; adds none. With alignment there is one row in either case, and the picture is centred
    // even when the description is empty.
    const Case cases[] = {
        { false, "two\r\nlines", 2, false },
        { false, "&NBSP;", 1, false },
        { false, "", 1, false },
        { true, "beside", 1, true },
        { true, "", 1, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.align << " '" << c.description << "'");
        // The linked setting points at this local, so the assignment alone switches the mode for
        // the next page.
        alignText = c.align;
        // imgCreateHTMLpage rewrites the string it is given, so every case starts from a fresh
        // copy.
        QString d = QLatin1String(c.description);
        const QString page = imgCreateHTMLpage(siteRun, 0, d);
        EXPECT_EQ(page.count(QStringLiteral("        <tr>")), c.rows);
        EXPECT_EQ(page.contains(QStringLiteral(" align=\"center\"  alt=")), c.centred);
        EXPECT_TRUE(page.contains(QStringLiteral("Shop &lt;1&gt; Picture 1 of 3")));
        EXPECT_TRUE(
            page.contains(QStringLiteral("        </table><form name=\"form\" id=\"form\" method=\"get\"  >\r")));
        // The rewritten description comes back to the caller: the single pair \r\n turns into two
        // <br> tags.
        if (QLatin1String(c.description) == QLatin1String("two\r\nlines")) {
            EXPECT_EQ(d, QStringLiteral("two<br><br>lines"));
        }
    }
    cartLinkedSettings().descriptionAlignText = linked;
}

TEST_F(WriterTest, PageFormTagsFollowSearchAndGoogle)
{
    addProduct(QStringLiteral("t"), QString());
    struct Case {
        bool search;
        bool google;
        const char* open;
        bool close;
    };
    // Search alone decides the action, and Google alone decides whether the form closes at once.
    // With Google and no search box there is no form tag at all, hence the null text and the false
    // close.
    const Case cases[] = {
        { true, false, "<form name=\"form\" id=\"form\" method=\"get\"  action=\"../search.html\">\r", true },
        // With Google Checkout the search box's form stands empty before the order table, which holds buy-now forms.
        { true, true, "<form name=\"form\" id=\"form\" method=\"get\" action=\"../search.html\"></form>\r", true },
        { false, false, "<form name=\"form\" id=\"form\" method=\"get\"  >\r", true },
        { false, true, nullptr, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.search << c.google);
        shoppingcart.searchbox = c.search;
        shoppingcart.bevelGoogle = c.google;
        QString d;
        const QString page = imgCreateHTMLpage(siteRun, 0, d);
        // Counting catches a second opening tag, which contains() would miss; HTML does not allow
        // one form inside another.
        EXPECT_EQ(page.count(QStringLiteral("<form")), c.open ? 1 : 0);
        if (c.open) {
            EXPECT_TRUE(page.contains(QLatin1String(c.open)));
        }
        EXPECT_EQ(page.contains(QStringLiteral("</form>")), c.close);
        // A product without a picture shows its name and no picture.
        EXPECT_TRUE(page.contains(QStringLiteral("<td>\rt")));
        EXPECT_FALSE(page.contains(QStringLiteral("<img")));
    }
}

TEST_F(WriterTest, RightClickGuardKeepsItsMessageInsideTheString)
{
    // One string literal from the first quote to the last: no quote inside ends it early.
    static const QRegularExpression literal(QStringLiteral("^am = \"(?:[^\"\\\\]|\\\\.)*\";$"));
    // A raw quote would end the string early, and an HTML parser ends the script at </script> even
    // inside a string literal. The null message covers the case with no text.
    for (const QString& message : { QStringLiteral("No \"copies\"</script>"), QString() }) {
        SCOPED_TRACE(qPrintable(message));
        // Skipping empty parts drops the piece after a final line break, so last() is the closing
        // tag.
        const QStringList lines = rightClickGuardScript(message).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_GT(lines.size(), 3);
        EXPECT_EQ(lines.first(), QStringLiteral("<script language=\"Javascript1.2\">"));
        EXPECT_EQ(lines.last(), QStringLiteral("</script>"));
        const QStringList am = lines.filter(QRegularExpression(QStringLiteral("^am = ")));
        ASSERT_EQ(am.size(), 1);
        EXPECT_TRUE(literal.match(am.first()).hasMatch()) << qPrintable(am.first());
        EXPECT_FALSE(am.first().contains(QStringLiteral("</script>")));
        if (message.isEmpty()) {
            EXPECT_EQ(am.first(), QStringLiteral("am = \"\";"));
        }
    }
}

TEST_F(WriterTest, FramedPageReferencesPartsThatArePresent)
{
    QTemporaryDir data;
    QDir().mkpath(data.path() + QStringLiteral("/frames"));
    for (const char* part : { "tl", "t", "tr", "l", "r", "bl", "b", "br" }) {
        QImage piece(12, 12, QImage::Format_RGB32);
        piece.fill(Qt::darkGray);
        // The format is named because save() would otherwise choose it from the .gif suffix, and
        // Qt has no GIF writer of its own.
        piece.save(data.path() + QStringLiteral("/frames/f2_%1.gif").arg(QLatin1String(part)), "PNG");
    }
    AppPaths::setShippedDataDir(data.path());
    shoppingcart.FrameImage = true;
    addProduct(QStringLiteral("framed one"), fixture(QStringLiteral("f.jpg"), quadrants(300, 200)));
    QString description;
    ASSERT_TRUE(imgCreate(siteRun, 0, description));
    // The page and its parts are written by now, and the checks below look only at the output.
    AppPaths::setShippedDataDir(QString());
    const QString pagePath = out(QStringLiteral("pages/p001.html"));
    const QString page = readText(pagePath);
    EXPECT_EQ(siteRun.imageResults.pictureFrame().PictureFrameSizeFromImage(), 12);
    const QStringList src = srcAttributes(page);
    EXPECT_EQ(src.filter(QStringLiteral("FR_")).size(), 8);
    // This filter matches the product picture as well as the frame parts, so all of them must
    // exist on disk.
    for (const QString& s : src.filter(QStringLiteral("images/"))) {
        SCOPED_TRACE(qPrintable(s));
        EXPECT_TRUE(QFileInfo(resolved(pagePath, s)).isFile());
    }
    EXPECT_TRUE(page.contains(QStringLiteral("<img src=\"../images/framed%20one.jpg\" width=\"300\" height=\"200\" "
                                             "alt=\"images/framed%20one.jpg\" border=\"0\">")));
    // The top edge is stretched to the picture's width, 300, and is as high as the frame is wide,
    // 12.
    EXPECT_TRUE(page.contains(
        QStringLiteral("<img alt=\"\" src=\"../images/FR_t.gif\" width=\"300\" height=\"12\"  border=\"0\" >")));
}

TEST_F(WriterTest, FrameTableText)
{
    // Only the frame width is needed, since this test compares text and no part has to exist on
    // disk.
    siteRun.imageResults.setPictureFrame(SiteRun::PictureFrameParts::copied(12));
    // Corners carry no size. Top and bottom edges take the picture's width and the frame's 12,
    // giving 133 by 12; the sides take 12 and the picture's height, giving 12 by 100. The three
    // rows are split by <br> inside one nowrap cell.
    const QString expected = QStringLiteral(
        "<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\">\n<tr>\n<td nowrap><a href=\"pages/p001.html\">"
        "<img alt=\"\" src=\"images/FR_tl.gif\"  border=\"0\" >"
        "<img alt=\"\" src=\"images/FR_t.gif\" width=\"133\" height=\"12\"  border=\"0\" >"
        "<img alt=\"\" src=\"images/FR_tr.gif\"  border=\"0\" ><br>"
        "<img alt=\"\" src=\"images/FR_l.gif\" width=\"12\" height=\"100\"  border=\"0\" >"
        "<img src=\"thumbnails/a%20b.jpg\" width=\"133\" height=\"100\" alt=\"thumbnails/a%20b.jpg\" border=\"0\">"
        "<img alt=\"\" src=\"images/FR_r.gif\" width=\"12\" height=\"100\"  border=\"0\" ><br>"
        "<img alt=\"\" src=\"images/FR_bl.gif\"  border=\"0\" >"
        "<img alt=\"\" src=\"images/FR_b.gif\" width=\"133\" height=\"12\"  border=\"0\" >"
        "<img alt=\"\" src=\"images/FR_br.gif\" border=\"0\" >"
        "</a></td>\n</tr>\n</table>\n");
    EXPECT_EQ(CreatePictureFrame(
                  siteRun, QStringLiteral("thumbnails/a%20b.jpg"), 133, 100, 2, QStringLiteral("pages/p001.html")),
        expected);
    // Level 1 puts ../ before each source, eight parts and the picture making nine, where level 2
    // above adds nothing. The alt text keeps the address without the prefix, and an empty link
    // leaves out the anchor.
    const QString level1 = CreatePictureFrame(siteRun, QStringLiteral("images/x.jpg"), 10, 20, 1, QString());
    EXPECT_FALSE(level1.contains(QStringLiteral("<a ")));
    EXPECT_EQ(level1.count(QStringLiteral("src=\"../")), 9);
    EXPECT_TRUE(level1.contains(QStringLiteral("alt=\"images/x.jpg\"")));
}

TEST_F(WriterTest, FramePartsAreCopiedOncePerBuild)
{
    QTemporaryDir data;
    QDir().mkpath(data.path() + QStringLiteral("/frames"));
    // Unequal sides show which one counts: the frame width comes from the height of the top edge,
    // 7, not from its length, 30.
    QImage top(30, 7, QImage::Format_RGB32);
    top.fill(Qt::black);
    top.save(data.path() + QStringLiteral("/frames/f2_t.gif"), "PNG");
    AppPaths::setShippedDataDir(data.path());
    QFile stale(out(QStringLiteral("images/FR_tl.gif")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("old");
    stale.close();
    const SiteRun::PictureFrameParts parts = CreatePictureFrameParts(siteRun, 2);
    EXPECT_TRUE(parts.createdPictureFrameParts());
    EXPECT_EQ(parts.PictureFrameSizeFromImage(), 7);
    EXPECT_TRUE(QFileInfo::exists(out(QStringLiteral("images/FR_t.gif"))));
    EXPECT_FALSE(QFileInfo::exists(out(QStringLiteral("images/FR_tl.gif")))); // gone from the data: no stale copy

    // The product pages of a build that holds the parts copy nothing again, and frame with the width it holds.
    siteRun.imageResults.setPictureFrame(parts);
    // With the copied part deleted, its absence after the next page proves that nothing was copied
    // again; the height 7 in that page can then only come from the held result.
    QFile::remove(out(QStringLiteral("images/FR_t.gif")));
    shoppingcart.FrameImage = true;
    addProduct(QStringLiteral("framed"), fixture(QStringLiteral("f.jpg"), quadrants(40, 30)));
    QString description;
    ASSERT_TRUE(imgCreate(siteRun, 0, description));
    EXPECT_FALSE(QFileInfo::exists(out(QStringLiteral("images/FR_t.gif"))));
    EXPECT_TRUE(readText(out(QStringLiteral("pages/p001.html")))
                    .contains(QStringLiteral("src=\"../images/FR_t.gif\" width=\"40\" height=\"7\"")));

    // A new build starts from empty results: its first page copies the parts again, and keeps them.
    siteRun.imageResults = {};
    // The data folder now holds no part at all. createdPictureFrameParts() is still true
    // afterwards, so it tells that the copying step ran, not that it found files.
    QFile::remove(data.path() + QStringLiteral("/frames/f2_t.gif"));
    ASSERT_TRUE(imgCreate(siteRun, 0, description));
    EXPECT_TRUE(siteRun.imageResults.pictureFrame().createdPictureFrameParts());
    EXPECT_EQ(siteRun.imageResults.pictureFrame().PictureFrameSizeFromImage(), 20); // no top edge: the default width
    AppPaths::setShippedDataDir(QString());
}
