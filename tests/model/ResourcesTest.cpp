/*
 * Checks the built-in pictures, their transparency and the web cursor. Each picture comes from an
 * accessor function that loads it on first use and then hands out the held copy, until
 * releaseBuiltInResources empties the shared store. The tests that depend on what is held
 * therefore release everything first.
 */
#include "model/Resources.h"
#include "support/QtPrinters.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

struct Picture {
    // Also the key given to builtInResourceHeld, so it must match the name under which the
    // accessor stores its picture.
    const char* name;
    QImage (*accessor)();
    QSize size; // the size the item is drawn at
};

const Picture kPictures[] = {
    { "viewcart", viewcart, { 139, 34 } },
    { "viewcart02", viewcart02, { 103, 34 } },
    { "scbut01", scbut01, { 76, 38 } },
    { "scbut02", scbut02, { 120, 38 } },
    { "scbut03", scbut03, { 110, 25 } },
    { "xclickbut22", xclickbut22, { 87, 25 } },
    { "MISCcheck", MISCcheck, { 28, 28 } },
    { "assit", assit, { 32, 32 } },
    { "leftAssit", leftAssit, { 16, 16 } },
    { "rightAssit", rightAssit, { 16, 16 } },
    { "NAVup", NAVup, { 24, 24 } },
    { "NAVright", NAVright, { 24, 24 } },
    { "NAVleft", NAVleft, { 24, 24 } },
    { "NAVdown", NAVdown, { 24, 24 } },
    { "NAVdelete", NAVdelete, { 24, 24 } },
    { "wcreated", wcreated, { 274, 106 } },
    { "Wizbody", Wizbody, { 100, 25 } },
    { "Wizfooter", Wizfooter, { 100, 25 } },
    { "Wizhead", Wizhead, { 100, 25 } },
    { "Wizheader", Wizheader, { 100, 25 } },
    { "Wiztable", Wiztable, { 100, 25 } },
    { "Wiztitle", Wiztitle, { 100, 30 } },
    { "wcreated3", wcreated3, { 250, 75 } },
    { "EditionLogo", EditionLogo, { 128, 128 } },
    { "Baradvanced", Baradvanced, { 32, 32 } },
    { "Baradvanced1", Baradvanced1, { 32, 32 } },
    { "Barfolder1", Barfolder1, { 32, 32 } },
    { "Barfolder11", Barfolder11, { 32, 32 } },
    { "Barhelp", Barhelp, { 32, 32 } },
    { "Barhelp1", Barhelp1, { 32, 32 } },
    { "Barpage", Barpage, { 32, 32 } },
    { "Barpage1", Barpage1, { 32, 32 } },
    { "Barsave", Barsave, { 32, 32 } },
    { "Barsave1", Barsave1, { 32, 32 } },
    { "BARjs", BARjs, { 32, 32 } },
    { "MISCmail", MISCmail, { 32, 32 } },
};

} // namespace

TEST(BuiltInResources, EveryPictureIsThereAndShared)
{
    releaseBuiltInResources();
    // Guards against a row lost from the table; adding or removing a picture means changing this
    // number too.
    ASSERT_EQ(std::size(kPictures), size_t(36));
    for (const Picture& p : kPictures) {
        SCOPED_TRACE(p.name);
        const QImage first = p.accessor();
        ASSERT_FALSE(first.isNull());
        EXPECT_EQ(first.size(), p.size);
        EXPECT_TRUE(builtInResourceHeld(QString::fromLatin1(p.name)));
        // QImage copies that share their data have the same cacheKey, while a second decoding
        // would get a new key even with equal pixels.
        EXPECT_EQ(p.accessor().cacheKey(), first.cacheKey()) << "the second call gives the very same picture";
    }
    releaseBuiltInResources();
    EXPECT_FALSE(builtInResourceHeld("NAVup"));
}

TEST(BuiltInResources, AnIconReadsItsMaskPictureToo)
{
    releaseBuiltInResources();
    const QImage icon = Baradvanced();
    // This must be asked before the next line, which would itself load the mask and make the check
    // pass regardless.
    EXPECT_TRUE(builtInResourceHeld("Baradvanced1"));
    const QImage mask = Baradvanced1();
    // The background shows where the mask picture is white, whatever the icon holds there.
    for (const QPoint at : { QPoint(0, 0), QPoint(31, 31), QPoint(16, 16) }) {
        SCOPED_TRACE(testing::Message() << at.x() << "," << at.y());
        // The alpha byte is cut off so that only the colour decides: 0xffffffff and 0x00ffffff
        // both count as white.
        const bool maskWhite = (mask.pixel(at) & 0xffffff) == 0xffffff;
        EXPECT_EQ(qAlpha(icon.pixel(at)), maskWhite ? 0 : 255);
    }
}

TEST(BuiltInResources, OwnMaskMakesWhiteTransparentAndDarkOpaque)
{
    releaseBuiltInResources();
    const QImage check = MISCcheck();
    EXPECT_EQ(qAlpha(check.pixel(0, 0)), 0); // white corner
    int opaque = 0;
    for (int y = 0; y < check.height(); ++y)
        for (int x = 0; x < check.width(); ++x)
            opaque += qAlpha(check.pixel(x, y)) > 200;
    // The picture has 28 x 28 = 784 pixels; more than 20 nearly opaque ones show that the mask did
    // not clear the whole picture.
    EXPECT_GT(opaque, 20) << "the dark check mark stays";
}

TEST(BuiltInResources, WebCursor)
{
    EXPECT_EQ(WebCursor().shape(), Qt::PointingHandCursor);
}
