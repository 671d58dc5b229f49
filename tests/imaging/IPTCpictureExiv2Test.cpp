// The metadata reader against exiv2 on the same files: JPEGs written by Qt, tagged by exiv2 (little-endian EXIF)
// and exiftool (big-endian EXIF with a thumbnail directory), then laid out with the EXIF and IPTC segments in both
// orders and at odd and even offsets. Every value that both read must agree.

#include "imaging/IPTCpicture.h"

#include <cmath>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/FrameworkText.h"
#include "support/QtPrinters.h"
#include "support/RequirePeer.h"

namespace {

// Returns true only if the program ends normally with exit code 0 within the 30-second wait.
// Otherwise it records a non-fatal test failure with the program's error output, so a caller that
// ignores the result carries on. `output` is written on success only.
bool run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

// Writes a single-colour JPEG and hands the path back so that calls can be nested. A failed save
// is recorded, but the path is returned all the same.
QString makeJpeg(const QString& path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 90, 40));
    EXPECT_TRUE(image.save(path, "JPG", 60));
    return path;
}

// The file as its start-of-image marker, its header segments and the rest (from the start of the scan on).
struct Layout {
    // Each entry keeps its marker, its length bytes and its payload, so joining entries gives
    // valid header bytes again.
    QList<QByteArray> segments;
    QByteArray rest;
};

// Begins at offset 2, behind the start-of-image marker, which is therefore in neither field. The
// walk ends at the start of scan (0xDA), at a byte other than 0xFF where a marker is due, or when
// fewer than four bytes remain; everything from there on goes into `rest`.
Layout split(const QByteArray& file)
{
    Layout layout;
    qsizetype pos = 2;
    while (pos + 4 <= file.size() && quint8(file[pos]) == 0xFF && quint8(file[pos + 1]) != 0xDA) {
        // The length is big-endian and counts its own two bytes but not the marker, hence the
        // extra 2 below. FF E0 00 10 gives 16, so the segment takes 18 bytes.
        const qsizetype length = (quint8(file[pos + 2]) << 8) | quint8(file[pos + 3]);
        layout.segments.append(file.mid(pos, 2 + length));
        pos += 2 + length;
    }
    layout.rest = file.mid(pos);
    return layout;
}

// The marker 0xE1 alone is not enough, since XMP uses it too, so the signature at offset 4 is
// compared as well. The explicit size 6 keeps the two zero bytes, at which a plain C string would
// end. A short segment compares unequal because mid() clips.
bool isExif(const QByteArray& segment)
{
    return quint8(segment[1]) == 0xE1 && segment.mid(4, 6) == QByteArray("Exif\0\0", 6);
}

// Builds a JPEG comment segment of text.size() + 4 bytes: "x" becomes FF FE 00 03 78. The high
// length byte is fixed at zero, so the text may have at most 253 bytes.
QByteArray comment(const QByteArray& text)
{
    QByteArray s("\xFF\xFE");
    s.append(char(0)).append(char(text.size() + 2)).append(text);
    return s;
}

// Rebuilds the file with its EXIF and IPTC segments right after APP0: `before` in front of them, `between` them.
QByteArray rearrange(const QByteArray& file, bool iptcFirst, const QByteArray& before, const QByteArray& between)
{
    const Layout layout = split(file);
    // Holds one segment of each kind: if the file had several, the last would win and the earlier
    // ones would be dropped. An XMP segment fails isExif and lands in `others`.
    QByteArray exif, iptc;
    QList<QByteArray> others;
    for (const QByteArray& s : layout.segments) {
        if (isExif(s))
            exif = s;
        else if (quint8(s[1]) == 0xED)
            iptc = s;
        else
            others.append(s);
    }
    // These checks do not stop the function; a missing segment is reported and then adds nothing
    // to the result.
    EXPECT_FALSE(exif.isEmpty());
    EXPECT_FALSE(iptc.isEmpty());
    // split() leaves the start-of-image marker out, so it has to be put back here.
    QByteArray out("\xFF\xD8");
    // The first of the other segments is taken to be APP0 and must stay in front, so the loop
    // below resumes at index 1. value(0) gives an empty array, not an out-of-range access, if
    // there are none.
    out += others.value(0) + before + (iptcFirst ? iptc + between + exif : exif + between + iptc);
    for (qsizetype i = 1; i < others.size(); ++i)
        out += others[i];
    return out + layout.rest;
}

// One line of exiv2's listing, with the value as untranslated text, such as "28/10" or "48 50 50
// 48".
struct PeerValue {
    QString group; // "Exif.Image", "Iptc.Application2", ...
    quint32 tag;
    QString type; // exiv2's type name
    quint32 count;
    QString value;
};

// Gives an empty list when exiv2 fails, in which case run() has already recorded the failure.
QList<PeerValue> readWithExiv2(const QString& path)
{
    QByteArray out;
    // The letters after -P select EXIF and IPTC, then the columns: hexadecimal tag, key, type,
    // count and plain value. The expression below depends on exactly these columns.
    if (!run(QStringLiteral("exiv2"), { QStringLiteral("-PEIxkycv"), path }, &out))
        return {};
    // The greedy group runs up to the last dot of the key, so Exif.Image.Make splits into
    // Exif.Image and Make. The value may be empty.
    static const QRegularExpression line(QStringLiteral(R"(^0x([0-9a-f]{4}) (\S+)\.\S+\s+(\S+)\s+(\d+)  ?(.*)$)"));
    QList<PeerValue> values;
    for (const QString& text : QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const auto m = line.match(text);
        EXPECT_TRUE(m.hasMatch()) << text.toStdString();
        // A line that does not match is reported and still appended, but with an empty group,
        // which checkAllLayouts skips.
        values.append({ m.captured(2), m.captured(1).toUInt(nullptr, 16), m.captured(3), m.captured(4).toUInt(),
            m.captured(5).trimmed() });
    }
    return values;
}

// Turns exiv2's decimal list back into the bytes of the file. With width 2, "1 258" becomes 01 00
// 02 01 in little-endian and 00 01 01 02 in big-endian order. Negative numbers keep their two's
// complement bits through the cast.
QByteArray numbersAsBytes(const QString& numbers, int width, bool le)
{
    QByteArray bytes;
    for (const QString& n : numbers.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const quint32 v = quint32(n.toLongLong());
        for (int i = 0; i < width; ++i)
            bytes.append(char((v >> (8 * (le ? i : width - 1 - i))) & 0xFF));
    }
    return bytes;
}

// A rational display text ("f 2.8", "5.8 mm", "1/60 sec", "-0.6666667 EV") as a number.
double numberOfRationalText(QString text)
{
    for (const char* affix : { "f ", " mm", " sec", " EV" })
        text.remove(QString::fromLatin1(affix));
    // Exposure times can be shown as a fraction, so "1/60" is divided out to 0.0166667; text
    // without a slash is read as a plain decimal.
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return text.toDouble();
    return text.left(slash).toDouble() / text.mid(slash + 1).toDouble();
}

// What the reader must show for a value that exiv2 read as `peer`, in a file of the given byte order.
void expectAgreement(const IPTCpicture& picture, const PeerValue& peer, bool le)
{
    // An EXIF tag is looked up by both of its bytes, high byte first, an IPTC dataset by a single
    // byte.
    const QString tag = IPTCpicture::Hex2(int(peer.tag >> 8)) + IPTCpicture::Hex2(int(peer.tag & 0xFF));
    const bool iptc = peer.group.startsWith(QLatin1String("Iptc"));
    const QString name
        = iptc ? IPTCpicture::LookupIPTCTag(IPTCpicture::Hex2(int(peer.tag))) : IPTCpicture::LookupTag(tag);
    SCOPED_TRACE((peer.group + QLatin1Char('.') + name + QStringLiteral(" = ") + peer.value).toStdString());
    // A missing name ends only this call, and the caller goes on with the next value.
    ASSERT_TRUE(picture.imgEXIF->hasKey(name));
    const QString ours = picture.imgEXIF->value(name);

    if (peer.type == QLatin1String("Ascii") || peer.type == QLatin1String("String")) {
        EXPECT_EQ(ours, peer.value);
    } else if (peer.type == QLatin1String("Rational") || peer.type == QLatin1String("SRational")) {
        // Only the first number of a list of rationals is compared.
        const QStringList parts = peer.value.split(QLatin1Char(' ')).first().split(QLatin1Char('/'));
        const double expected = parts[0].toDouble() / parts[1].toDouble();
        // The tolerance is relative because the shown text is rounded: -2/3 appears as -0.6666667,
        // off by about 3e-8 where 6.7e-7 is allowed. An expected zero must be met exactly.
        EXPECT_NEAR(numberOfRationalText(ours), expected, std::abs(expected) * 1e-6) << ours.toStdString();
    } else {
        // Integers and byte strings: the reader's text for the value exiv2 read, by the same formatting rules.
        struct TypeOf {
            const char* peer;
            const char* ours;
            int width;
        };
        // Pairs exiv2's type name with the reader's name and the bytes per number. A type without
        // a row fails the ASSERT_NE below, so a new kind of tag in the test files may need one
        // here.
        static const TypeOf types[] = { { "Short", "USHORT", 2 }, { "Long", "ULONG", 4 }, { "SShort", "SSHORT", 2 },
            { "SLong", "SLONG", 4 }, { "Undefined", "UNDEFINED", 1 } };
        const auto type = std::find_if(
            std::begin(types), std::end(types), [&](const TypeOf& t) { return peer.type == QLatin1String(t.peer); });
        ASSERT_NE(type, std::end(types)) << peer.type.toStdString();
        QByteArray value;
        // exiv2 shows a user comment as text behind a 14-character charset prefix. The file holds
        // an 8-byte character code instead, so "hello" is rebuilt as 13 bytes.
        if (peer.value.startsWith(QLatin1String("charset=Ascii ")))
            value = QByteArray("ASCII\0\0\0", 8) + peer.value.mid(14).toUtf8();
        else
            value = numbersAsBytes(peer.value, type->width, le);
        // EXIF keeps a value of up to four bytes inside the directory entry itself, left-aligned
        // and here padded with zeros. A Short 6 becomes 06 00 00 00 in little-endian and 00 06 00
        // 00 in big-endian order.
        const bool fieldForm = value.size() <= 4;
        if (fieldForm)
            value.append(QByteArray(4 - value.size(), '\0'));
        QString typeName = QString::fromLatin1(type->ours);
        // The expected text comes from the reader's own FormatData, so agreement shows that the
        // right bytes, type, byte order and count were found, not that the wording is right. The
        // literal texts in the tests cover wording for selected tags.
        IPTCpicture formatter;
        EXPECT_EQ(ours, fw::trim(formatter.FormatData(typeName, tag, le, value, fieldForm, peer.count)));
    }
}

// Supplies one tagged file per byte order as bytes in memory; checkAllLayouts then writes the
// variants and compares the reader with exiv2 on each.
class IPTCpictureAgainstExiv2 : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both tools are asked for in both tests, although exiftool only tags the big-endian file;
        // exiv2 does the comparison reading for both.
        for (const char* tool : { "exiv2", "exiftool" })
            KX_REQUIRE_PEER(installed(tool), tool);
        ASSERT_TRUE(m_dir.isValid());
    }

    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    QByteArray littleEndianFile()
    {
        const QString file = makeJpeg(path("le.jpg"), 40, 30);
        // The set includes a negative rational, multi-byte Undefined values and non-ASCII text in
        // both EXIF and IPTC, so that signs, byte lists and text decoding are all exercised. The
        // final "mo" is the action that applies the -M commands. The result is not checked here; a
        // failure has been recorded by run().
        run(QStringLiteral("exiv2"),
            { QStringLiteral("-q"), QStringLiteral("-Mset Exif.Image.Make Canon"),
                QStringLiteral("-Mset Exif.Image.Model PowerShot S95"),
                QStringLiteral("-Mset Exif.Image.Artist Jürgen Übel"),
                QStringLiteral("-Mset Exif.Image.DateTime 2009:03:14 15:09:26"),
                QStringLiteral("-Mset Exif.Image.Orientation 6"), QStringLiteral("-Mset Exif.Image.XResolution 300/1"),
                QStringLiteral("-Mset Exif.Image.ResolutionUnit 2"),
                QStringLiteral("-Mset Exif.Photo.ExposureTime 1/60"), QStringLiteral("-Mset Exif.Photo.FNumber 28/10"),
                QStringLiteral("-Mset Exif.Photo.FocalLength 58/10"),
                QStringLiteral("-Mset Exif.Photo.ExposureBiasValue -2/3"),
                QStringLiteral("-Mset Exif.Photo.ApertureValue 297/100"),
                QStringLiteral("-Mset Exif.Photo.ISOSpeedRatings 100"), QStringLiteral("-Mset Exif.Photo.Flash 16"),
                QStringLiteral("-Mset Exif.Photo.MeteringMode 5"), QStringLiteral("-Mset Exif.Photo.ColorSpace 1"),
                QStringLiteral("-Mset Exif.Photo.PixelXDimension 640"),
                QStringLiteral("-Mset Exif.Photo.ExifVersion 48 50 50 48"),
                QStringLiteral("-Mset Exif.Photo.ComponentsConfiguration 1 2 3 0"),
                QStringLiteral("-Mset Exif.Photo.FileSource 3"), QStringLiteral("-Mset Iptc.Application2.City Zürich"),
                QStringLiteral("-Mset Iptc.Application2.Keywords beach"),
                QStringLiteral("-Mset Iptc.Application2.Caption A caption"),
                QStringLiteral("-Mset Iptc.Application2.Byline Ann Example"), QStringLiteral("mo"), file });
        return readFile(file);
    }

    QByteArray bigEndianFile()
    {
        const QString file = makeJpeg(path("be.jpg"), 48, 32);
        // The thumbnail must exist before exiftool runs, because "<=" makes it read the value from
        // that file. Embedding it is what creates the second directory, IFD1.
        const QString thumb = makeJpeg(path("thumb.jpg"), 8, 6);
        // A "#" behind a tag name passes the raw number instead of its description, and MM selects
        // big-endian EXIF. The coded character set marks the IPTC text as UTF-8, which the city
        // name needs.
        run(QStringLiteral("exiftool"),
            { QStringLiteral("-q"), QStringLiteral("-overwrite_original"), QStringLiteral("-ExifByteOrder=MM"),
                QStringLiteral("-Make=Nikon"), QStringLiteral("-Model=D70"), QStringLiteral("-Orientation#=3"),
                QStringLiteral("-ExposureTime=0.004"), QStringLiteral("-FNumber=5.6"),
                QStringLiteral("-FocalLength=35"), QStringLiteral("-ExposureProgram#=3"),
                QStringLiteral("-LightSource#=10"), QStringLiteral("-ExposureCompensation=+0.7"),
                QStringLiteral("-ExifImageWidth=1024"), QStringLiteral("-UserComment=hello"),
                QStringLiteral("-ThumbnailImage<=") + thumb, QStringLiteral("-IPTC:CodedCharacterSet=UTF8"),
                QStringLiteral("-IPTC:City=Tromsø"), QStringLiteral("-IPTC:ObjectName=Fjord"),
                QStringLiteral("-IPTC:Keywords=north"), file });
        return readFile(file);
    }

    static QByteArray readFile(const QString& file)
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    // Every layout of the file's two segments: both orders, at odd and even offsets.
    void checkAllLayouts(const QByteArray& tagged, bool le, const std::function<void(const IPTCpicture&)>& extra)
    {
        // An odd shift flips the parity of everything behind it, while an even one moves the data
        // and keeps the parity.
        const QByteArray odd = comment("x"); // 5 bytes
        const QByteArray even = comment("xy"); // 6 bytes
        // Each pair is the gap before the first segment and the gap between the two. With odd in
        // both places the first segment moves by 5 bytes and the second by 10. Five pairs in two
        // orders make ten layouts.
        const std::pair<QByteArray, QByteArray> gaps[]
            = { { {}, {} }, { {}, odd }, { {}, even }, { odd, {} }, { odd, odd } };
        // Counts across both loops, so each layout gets a file name of its own, layout0.jpg to
        // layout9.jpg.
        int n = 0;
        for (const bool iptcFirst : { false, true }) {
            for (const auto& [before, between] : gaps) {
                const QString file = m_dir.filePath(QStringLiteral("layout%1.jpg").arg(n++));
                const QByteArray bytes = rearrange(tagged, iptcFirst, before, between);
                QFile f(file);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(bytes);
                // The data must be flushed and the file closed before the reader and exiv2 open it
                // by its path.
                f.close();
                SCOPED_TRACE((iptcFirst ? "IPTC first" : "EXIF first") + std::string(", gap before ")
                    + std::to_string(before.size()) + ", between " + std::to_string(between.size()));

                IPTCpicture picture;
                // A failed assertion here leaves checkAllLayouts altogether, so the remaining
                // layouts are not run. The second one must hold before anything dereferences
                // imgEXIF.
                ASSERT_TRUE(picture.ProcessHeader(file));
                ASSERT_TRUE(picture.imgEXIF.has_value()) << picture.EXIFOverview.toStdString();
                // One value per name, the one read last (IFD1's resolution replaces IFD0's), as in the reader.
                QMap<QString, PeerValue> lastByName;
                for (const PeerValue& peer : readWithExiv2(file)) {
                    // The reader walks IFD0, the Exif directory and IFD1, and the IPTC application record.
                    const bool walked = peer.group == QLatin1String("Exif.Image")
                        || peer.group == QLatin1String("Exif.Photo") || peer.group == QLatin1String("Exif.Thumbnail")
                        || peer.group == QLatin1String("Iptc.Application2");
                    if (!walked || (peer.group.startsWith(QLatin1String("Iptc")) && peer.tag == 0))
                        continue; // record version: a dataset without a name
                    // The key is "Exif" or "Iptc" plus the tag number. The resolution tag 0x011A
                    // is Exif282 in both IFD0 and IFD1, so the later one replaces the earlier,
                    // while an IPTC dataset with the same number as an EXIF tag stays apart.
                    lastByName.insert(peer.group.left(4) + QString::number(peer.tag), peer);
                }
                int compared = 0, iptcCompared = 0;
                for (const PeerValue& peer : std::as_const(lastByName)) {
                    expectAgreement(picture, peer, le);
                    ++compared;
                    iptcCompared += peer.group.startsWith(QLatin1String("Iptc"));
                }
                // Without these minimums, an empty or mostly skipped listing from exiv2 would pass
                // with nothing compared.
                EXPECT_GE(compared, 15);
                EXPECT_GE(iptcCompared, 2);
                // Runs the test's literal checks on this layout too, so they have to hold for both
                // orders and every gap.
                extra(picture);
            }
        }
    }

    // Deletes the directory and all files in it when the fixture is destroyed; GoogleTest makes a
    // new fixture for each test, so the two tests share no files.
    QTemporaryDir m_dir;
};

// Dereferences imgEXIF without a check, so it may be called only once that is known to be set, as
// checkAllLayouts ensures before it calls `extra`.
QString value(const IPTCpicture& p, const char* key)
{
    return p.imgEXIF->value(QString::fromLatin1(key));
}

TEST_F(IPTCpictureAgainstExiv2, LittleEndianFromExiv2)
{
    const QByteArray tagged = littleEndianFile();
    // rearrange() needs at least these three: a leading segment to keep in front, the EXIF one and
    // the IPTC one.
    ASSERT_EQ(split(tagged).segments.size() >= 3, true);
    checkAllLayouts(tagged, true, [](const IPTCpicture& p) {
        EXPECT_EQ(value(p, "FocalLength"), QStringLiteral("5.8 mm"));
        EXPECT_EQ(value(p, "FNumber"), QStringLiteral("f 2.8"));
        EXPECT_EQ(value(p, "ExposureTime"), QStringLiteral("1/60 sec"));
        EXPECT_EQ(value(p, "xResolution"), QStringLiteral("300"));
        EXPECT_EQ(value(p, "Orientation"), QStringLiteral("90 deg CCW"));
        // The tag was written as the bytes 48 50 50 48, which are the ASCII digits 0220.
        EXPECT_EQ(value(p, "ExifVersion"), QStringLiteral("version 2.2"));
        EXPECT_EQ(value(p, "Artist"), QStringLiteral("Jürgen Übel"));
        EXPECT_EQ(value(p, "City"), QStringLiteral("Zürich"));
        EXPECT_EQ(value(p, "Keywords"), QStringLiteral("beach"));
    });
}

TEST_F(IPTCpictureAgainstExiv2, BigEndianFromExiftool)
{
    const QByteArray tagged = bigEndianFile();
    checkAllLayouts(tagged, false, [](const IPTCpicture& p) {
        EXPECT_EQ(value(p, "Make"), QStringLiteral("Nikon"));
        EXPECT_EQ(value(p, "FNumber"), QStringLiteral("f 5.6"));
        EXPECT_EQ(value(p, "FocalLength"), QStringLiteral("35 mm"));
        EXPECT_EQ(value(p, "ExposureProgram"), QStringLiteral("Aperture Priority"));
        EXPECT_EQ(value(p, "Compression"), QStringLiteral("JPEG Compression")); // from the thumbnail directory
        // Shows that the walk went through the thumbnail directory to its end, which the
        // little-endian file, written without a thumbnail, does not test.
        EXPECT_TRUE(p.EXIFOverview.contains(QStringLiteral("End of IFD1")));
        EXPECT_EQ(value(p, "City"), QStringLiteral("Tromsø"));
        EXPECT_EQ(value(p, "ObjectName"), QStringLiteral("Fjord"));
    });
}

} // namespace
