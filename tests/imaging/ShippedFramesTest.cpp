// The frame pictures that ship with the program, as a site build and the frame renderer use them.

#include "PageProbes.h"
#include "WriterFixture.h"
#include "imaging/PictureFrame.h"
#include "support/QtPrinters.h"
#include "support/RequirePeer.h"

#include "platform/AppPaths.h"
#include "imaging/ProductImageWriter.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

namespace {

const char* const kPartNames[] = { "tl", "t", "tr", "l", "r", "bl", "b", "br" };

// The format and size of a picture file as its content says.
struct PictureFacts {
    QByteArray format;
    QSize size;
};

PictureFacts facts(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return { reader.format(), reader.size() };
}

// The white of a new picture, which stays where nothing of the frame was drawn.
bool isWhite(QRgb pixel)
{
    return (pixel & 0xffffff) == 0xffffff;
}

} // namespace

// Every set in "frames" is eight GIF files whose pieces fit together in the page's table: corners as wide and high
// as the top edge is high, edges as thick as that along the picture.
TEST(ShippedFrames, EverySetHasEightMatchingGifParts)
{
    for (int set = 1; set <= 5; ++set) {
        SCOPED_TRACE(set);
        const auto path = [set](const char* part) {
            return AppPaths::shippedDataPath(QStringLiteral("frames/f%1_%2.gif").arg(set).arg(QLatin1String(part)));
        };
        const PictureFacts top = facts(path("t"));
        ASSERT_EQ(top.format, QByteArray("gif")) << qPrintable(path("t"));
        const int fw = top.size.height();
        EXPECT_GE(fw, 8);
        for (const char* part : kPartNames) {
            SCOPED_TRACE(part);
            const PictureFacts f = facts(path(part));
            EXPECT_EQ(f.format, QByteArray("gif"));
            const QByteArray p(part);
            if (p == "tl" || p == "tr" || p == "bl" || p == "br")
                EXPECT_EQ(f.size, QSize(fw, fw));
            else if (p == "t" || p == "b")
                EXPECT_EQ(f.size.height(), fw);
            else
                EXPECT_EQ(f.size.width(), fw);
        }
    }
}

// A framed product built with the program's own data: every part that its page names is in the site, and the
// frame width on the page is the height of the shipped top edge.
TEST_F(WriterTest, FramedProductFindsEveryShippedFramePart)
{
    AppPaths::setShippedDataDir(QString()); // the data folder beside the program
    const int shippedWidth = facts(AppPaths::shippedDataPath(QStringLiteral("frames/f2_t.gif"))).size.height();
    ASSERT_GT(shippedWidth, 0) << qPrintable(AppPaths::shippedDataPath(QStringLiteral("frames/f2_t.gif")));

    shoppingcart.FrameImage = true;
    addProduct(QStringLiteral("framed"), fixture(QStringLiteral("f.jpg"), quadrants(240, 160)));
    siteRun.imageInput = startImageBuild(siteRun).forPage(productNames(siteRun.products), 0);
    siteRun.imageResults.setPictureFrame(CreatePictureFrameParts(siteRun, 2)); // as the build does before the products
    QString description;
    const ProductImages made = imgCreate(siteRun, 0, description);
    ASSERT_TRUE(made);
    EXPECT_TRUE(messages().messages.isEmpty()) << qPrintable(messages().messages.join(QLatin1Char('|')));
    EXPECT_EQ(siteRun.imageResults.pictureFrame().PictureFrameSizeFromImage(), shippedWidth);

    const QString pagePath = out(QStringLiteral("pages/p001.html"));
    const QString page = readText(pagePath);
    const QStringList parts = srcAttributes(page).filter(QStringLiteral("images/FR_"));
    ASSERT_EQ(parts.size(), 8) << qPrintable(page);
    for (const QString& src : parts) {
        SCOPED_TRACE(qPrintable(src));
        const QString file = resolved(pagePath, src);
        ASSERT_TRUE(QFileInfo(file).isFile()) << qPrintable(file);
        const QString name = QFileInfo(file).fileName(); // FR_<part>.gif, a byte copy of f2_<part>.gif
        QFile copy(file);
        QFile shipped(AppPaths::shippedDataPath(QStringLiteral("frames/f2_") + name.mid(3)));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly) && shipped.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), shipped.readAll());
    }
    const QString topEdge
        = QStringLiteral("<img alt=\"\" src=\"../images/FR_t.gif\" width=\"240\" height=\"%1\"  border=\"0\" >");
    EXPECT_TRUE(page.contains(topEdge.arg(shippedWidth)));

    // The thumbnail's frame on an index page in the output folder: the browser finds and decodes all nine pictures.
    const QString index = out(QStringLiteral("probe.html"));
    QFile probe(index);
    ASSERT_TRUE(probe.open(QIODevice::WriteOnly));
    probe.write((QStringLiteral("<!DOCTYPE html><html><head><title>waiting</title></head><body>")
        + CreatePictureFrame(siteRun, QStringLiteral("thumbnails/framed.jpg"), made.sizes.tmbwidth,
            made.sizes.tmbheight, 2, QStringLiteral("pages/p001.html"))
        + QStringLiteral("<script>window.onload = function () { var n = 0;"
                         " for (var i of document.images) if (i.complete && i.naturalWidth > 0) ++n;"
                         " document.title = 'loaded ' + n; };</script></body></html>"))
                    .toUtf8());
    probe.close();
    QString problem;
    const std::optional<QString> title = browserTitle(index, &problem);
    KX_REQUIRE_PEER(title.has_value(), "Chromium") << problem.toStdString();
    EXPECT_EQ(*title, QStringLiteral("loaded 9"));
}

// The whole frame pictures of "frame images" make a closed frame in both ways the renderer uses them: stretched
// over the framed picture, and assembled from their corners and edge samples at the editor's frame width.
TEST(ShippedFrames, FrameImagesMakeClosedFramesStretchedAndAssembled)
{
    AppPaths::setShippedDataDir(QString());
    QDirIterator it(AppPaths::shippedDataPath(QStringLiteral("frame images")), QDir::Files);
    int seen = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        SCOPED_TRACE(qPrintable(path));
        ++seen;
        const QImage frame(path);
        ASSERT_FALSE(frame.isNull());
        for (bool stretched : { true, false }) {
            SCOPED_TRACE(stretched ? "stretched" : "assembled");
            FrameVarsModule vars;
            vars.Frame_Type = 1;
            vars.Frame_border_width = 25;
            vars.Matte_width = 0;
            vars.Single_image_frame = frame;
            vars.single_image_scaleup = stretched;
            QImage picture(300, 200, QImage::Format_RGB32);
            picture.fill(qRgb(30, 120, 60));
            const QImage framed = vars.DrawFrame(picture);
            ASSERT_EQ(framed.size(), QSize(350, 250));
            // The band outside the picture is frame all round: no white gap along any side or in any corner.
            for (int x = 0; x < framed.width(); x += 7)
                for (int y : { 0, 12, framed.height() - 13, framed.height() - 1 })
                    ASSERT_FALSE(isWhite(framed.pixel(x, y))) << x << "," << y;
            for (int y = 0; y < framed.height(); y += 7)
                for (int x : { 0, 12, framed.width() - 13, framed.width() - 1 })
                    ASSERT_FALSE(isWhite(framed.pixel(x, y))) << x << "," << y;
        }
    }
    EXPECT_GE(seen, 1);
}
