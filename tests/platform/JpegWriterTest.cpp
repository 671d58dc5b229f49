/*
 * Compares two ways of writing a picture as JPEG, byte for byte: Qt's QImageWriter provides the
 * expected bytes and writeJpegPicture() the tested ones. Both write into memory, and the pictures
 * are drawn on the spot, so no sample files are needed.
 */
#include "platform/JpegWriter.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Failure is returned as an empty array, as in writtenHere().
QByteArray writtenByQt(const QImage& picture, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    return writer.write(picture) ? bytes : QByteArray();
}

QByteArray writtenHere(const QImage& picture, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return writeJpegPicture(&buffer, picture, quality) ? bytes : QByteArray();
}

// Painting is done in RGB32 and converted afterwards, so the pixel format can vary while the
// drawing stays the same.
QImage drawn(QSize size, QImage::Format format)
{
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(picture.rect(), QColor(200, 40, 90));
    painter.setPen(QPen(QColor(10, 160, 220), 3));
    painter.drawEllipse(picture.rect().adjusted(2, 2, -2, -2));
    painter.end();
    return picture.convertToFormat(format);
}

} // namespace

// The logo and every product picture of a site are JPEG files: written through the JPEG plugin alone they are the
// bytes that QImageWriter writes, profile and all, at any quality.
TEST(JpegWriter, WritesTheBytesThatQImageWriterWrites)
{
    struct Case {
        const char* name;
        QImage picture;
    };
    // setColorSpace() only attaches the profile and leaves the pixel values as they are.
    QImage adobe = drawn(QSize(64, 48), QImage::Format_RGB32);
    adobe.setColorSpace(QColorSpace::AdobeRgb);
    // QImage pads rows to four bytes: 31 pixels of 3 bytes make 93, stored as 96. A writer that
    // took the padding for pixels would produce different bytes.
    QImage displayP3 = drawn(QSize(31, 17), QImage::Format_RGB888);
    displayP3.setColorSpace(QColorSpace::DisplayP3);
    const Case cases[] = {
        { "a logo's size", drawn(QSize(250, 75), QImage::Format_RGB32) },
        { "one pixel", drawn(QSize(1, 1), QImage::Format_RGB32) },
        { "odd sides, 24 bits", drawn(QSize(333, 101), QImage::Format_RGB888) },
        { "grey", drawn(QSize(80, 60), QImage::Format_Grayscale8) },
        { "an Adobe RGB profile", adobe },
        { "a Display P3 profile", displayP3 },
    };
    for (const Case& c : cases) {
        for (const int quality : { 95, 85, 30 }) {
            SCOPED_TRACE(std::string(c.name) + ", quality " + std::to_string(quality));
            const QByteArray expected = writtenByQt(c.picture, quality);
            // Without this check, a picture that both writers failed on would compare as two equal
            // empty arrays and pass.
            ASSERT_FALSE(expected.isEmpty());
            EXPECT_EQ(writtenHere(c.picture, quality), expected);
        }
    }
    EXPECT_TRUE(writtenHere(QImage(), 95).isEmpty()) << "no picture, no file";
}
