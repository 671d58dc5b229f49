/*
 * Reads the built-in pictures by name, works out their transparency and keeps the results in one
 * shared table. The accessors hand a name and a treatment to picture(), which answers from the
 * table or reads, treats and stores the picture. A toolbar icon with a separate mask also passes
 * the mask's accessor, so loading the icon loads the mask through the same path. The last two
 * functions query and empty that table.
 */
#include "model/Resources.h"

#include <QFile>
#include <QHash>
#include <QImageReader>

namespace {

enum class Treatment {
    Plain,
    OwnMask, // dark parts opaque, white parts transparent, grey partly
    WhiteWithMask, // white pixels transparent, then the mask picture (dark = opaque) decides
};

// Being a local static, the table is built at the first call, so it exists whenever an accessor
// needs it.
QHash<QString, QImage>& heldPictures()
{
    static QHash<QString, QImage> held;
    return held;
}

// Alpha is 255 minus the grey value: black gives 255, a grey of 200 gives 55, white gives 0. Alpha
// from the file is overwritten.
QImage withOwnMask(const QImage& picture)
{
    // This format stores one unpremultiplied QRgb per pixel, which the cast below relies on, and
    // lets alpha change without touching the colours.
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), 255 - qGray(line[x]));
    }
    return out;
}

QImage withWhiteTransparent(const QImage& picture, const QImage& mask)
{
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // The & drops the alpha byte, so only exact white matches; 0xfefefe stays opaque.
            int alpha = (line[x] & 0xffffff) == 0xffffff ? 0 : 255;
            // A mask that loaded replaces the white test altogether, so white under a black mask
            // pixel is opaque. Pixels beyond the mask's edge become transparent: with a mask 16
            // wide, column 16 gets 0.
            if (!mask.isNull())
                alpha = x < mask.width() && y < mask.height() ? 255 - qGray(mask.pixel(x, y)) : 0;
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), alpha);
        }
    }
    return out;
}

// WhiteWithMask needs a maskAccessor, since it is called without a check; the other treatments
// ignore it.
QImage picture(const char* name, Treatment treatment, QImage (*maskAccessor)() = nullptr)
{
    const QString key = QString::fromLatin1(name);
    auto& held = heldPictures();
    const auto it = held.constFind(key);
    if (it != held.constEnd())
        return *it;
    // The pictures are PNG files of the program's own, which Qt reads itself: told so, the reader asks none of the
    // picture plugins whether they know the file, which would load every one of them and the libraries they need.
    QImageReader reader(QStringLiteral(":/pictures/%1.png").arg(key), "png");
    reader.setAutoDetectImageFormat(false);
    const QImage read = reader.read();
    // Returning before the insert keeps a failed read out of the table.
    if (read.isNull())
        return read;
    // The mask accessor re-enters picture() and may insert into the same table, so the iterator
    // found above must not be used from here on.
    const QImage treated = treatment == Treatment::Plain ? read
        : treatment == Treatment::OwnMask                ? withOwnMask(read)
                                                         : withWhiteTransparent(read, maskAccessor());
    held.insert(key, treated);
    // QImage shares its pixels until written to, so a caller that paints on its copy leaves the
    // held one unchanged.
    return treated;
}

}

// In each picture accessor the text is both file name and table key: a misspelt one still compiles
// but finds no such picture.
QImage viewcart()
{
    return picture("viewcart", Treatment::Plain);
}
QImage viewcart02()
{
    return picture("viewcart02", Treatment::Plain);
}
QImage scbut01()
{
    return picture("scbut01", Treatment::Plain);
}
QImage scbut02()
{
    return picture("scbut02", Treatment::Plain);
}
QImage scbut03()
{
    return picture("scbut03", Treatment::Plain);
}
QImage xclickbut22()
{
    return picture("xclickbut22", Treatment::Plain);
}
QImage MISCcheck()
{
    return picture("MISCcheck", Treatment::OwnMask);
}
QImage assit()
{
    return picture("assit", Treatment::Plain);
}
QImage leftAssit()
{
    return picture("leftAssit", Treatment::Plain);
}
QImage rightAssit()
{
    return picture("rightAssit", Treatment::Plain);
}
QImage NAVup()
{
    return picture("NAVup", Treatment::Plain);
}
QImage NAVright()
{
    return picture("NAVright", Treatment::Plain);
}
QImage NAVleft()
{
    return picture("NAVleft", Treatment::Plain);
}
QImage NAVdown()
{
    return picture("NAVdown", Treatment::Plain);
}
QImage NAVdelete()
{
    return picture("NAVdelete", Treatment::Plain);
}
QImage wcreated()
{
    return picture("wcreated", Treatment::Plain);
}
QImage Wizbody()
{
    return picture("Wizbody", Treatment::Plain);
}
QImage Wizfooter()
{
    return picture("Wizfooter", Treatment::Plain);
}
QImage Wizhead()
{
    return picture("Wizhead", Treatment::Plain);
}
QImage Wizheader()
{
    return picture("Wizheader", Treatment::Plain);
}
QImage Wiztable()
{
    return picture("Wiztable", Treatment::Plain);
}
QImage Wiztitle()
{
    return picture("Wiztitle", Treatment::Plain);
}
QImage wcreated3()
{
    return picture("wcreated3", Treatment::Plain);
}
QImage EditionLogo()
{
    return picture("EditionLogo", Treatment::OwnMask);
}
// After one successful call the table can hold two entries, this icon and its mask.
QImage Baradvanced()
{
    return picture("Baradvanced", Treatment::WhiteWithMask, &Baradvanced1);
}
QImage Baradvanced1()
{
    return picture("Baradvanced1", Treatment::Plain);
}
QImage Barfolder1()
{
    return picture("Barfolder1", Treatment::WhiteWithMask, &Barfolder11);
}
QImage Barfolder11()
{
    return picture("Barfolder11", Treatment::Plain);
}
QImage Barhelp()
{
    return picture("Barhelp", Treatment::WhiteWithMask, &Barhelp1);
}
QImage Barhelp1()
{
    return picture("Barhelp1", Treatment::Plain);
}
QImage Barpage()
{
    return picture("Barpage", Treatment::WhiteWithMask, &Barpage1);
}
QImage Barpage1()
{
    return picture("Barpage1", Treatment::Plain);
}
QImage Barsave()
{
    return picture("Barsave", Treatment::WhiteWithMask, &Barsave1);
}
QImage Barsave1()
{
    return picture("Barsave1", Treatment::Plain);
}
QImage BARjs()
{
    return picture("BARjs", Treatment::OwnMask);
}
QImage MISCmail()
{
    return picture("MISCmail", Treatment::OwnMask);
}

// Made anew at each call and never held, so releasing the pictures does not affect it.
QCursor WebCursor()
{
    return QCursor(Qt::PointingHandCursor);
}

// The name must match the accessor's spelling, case included. Asking does not load anything.
bool builtInResourceHeld(const QString& name)
{
    return heldPictures().contains(name);
}

// Images already handed out stay valid, as they share ownership of their pixels; a later accessor
// call reads its picture again.
void releaseBuiltInResources()
{
    heldPictures().clear();
}
