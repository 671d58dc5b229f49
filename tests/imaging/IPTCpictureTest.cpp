// The JPEG metadata reader: its tables, its value texts and its walk over JPEG files built byte by byte,
// damaged ones included.

#include "imaging/IPTCpicture.h"

#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "support/QtPrinters.h"

namespace {

// ---- building blocks of test files ------------------------------------------------------------------------------

QByteArray u16(bool le, quint32 v)
{
    // Low byte first for little-endian, last for big-endian: 0x0126 becomes 26 01 or 01 26. Bits
    // above the low 16 are dropped without a sign, so callers have to keep sizes and counts below
    // 65536.
    QByteArray b(2, '\0');
    b[le ? 0 : 1] = char(v & 0xFF);
    b[le ? 1 : 0] = char((v >> 8) & 0xFF);
    return b;
}

// Both the order of the two halves and the order inside each half depend on `le`: 0x12345678 gives
// 78 56 34 12 or 12 34 56 78.
QByteArray u32(bool le, quint32 v)
{
    return le ? u16(true, v & 0xFFFF) + u16(true, v >> 16) : u16(false, v >> 16) + u16(false, v & 0xFFFF);
}

// The parameters are 64 bits wide so that one helper takes both -2 for a signed rational and
// 0xFFFFFFFF for an unsigned one. The cast wraps a negative number into two's complement, -2
// becoming 0xFFFFFFFE.
QByteArray rational(bool le, qint64 n, qint64 d)
{
    return u32(le, quint32(n)) + u32(le, quint32(d));
}

// Takes ints because a braced list of char would reject 0xFF as a narrowing conversion. The low
// eight bits of each value are kept.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// The numbers are the TIFF field type codes and are written to the file as they stand. The enum is
// unscoped so that its constants fit into Entry::type without a cast.
enum Type { Byte = 1, Ascii = 2, Short = 3, Long = 4, Rational = 5, Undefined = 7, SRational = 10 };

// Nothing compares `count` with the size of `data`. Tests use that to write entries whose count
// claims more than is there.
struct Entry {
    quint16 tag;
    quint16 type;
    quint32 count;
    QByteArray data; // in file byte order; at most 4 bytes go into the value field
};

struct Tiff {
    QByteArray bytes;
    // 0 in `sub` or `ifd1` means that the directory is absent. It cannot be mistaken for a
    // position, as the header fills the first 8 bytes.
    qint64 ifd0 = 0, sub = 0, ifd1 = 0; // directory positions, relative to the TIFF header
    // `subLink` stays 0 without a sub-directory. The position of IFD1's own link is not kept.
    qint64 ifd0Link = 0, subLink = 0; // positions of their links
    qint64 exifOffsetField = 0; // position of the ExifOffset entry's value field
};

// Swaps four bytes for four, so nothing moves and the positions noted in Tiff remain valid. `pos`
// counts from the TIFF header, hence the patch has to be made before app1() puts its prefix in
// front.
void put32(QByteArray& b, qint64 pos, bool le, quint32 v)
{
    b.replace(pos, 4, u32(le, v));
}

// A TIFF block: header, IFD0 (with an ExifOffset entry when `sub` has entries), the Exif sub-directory, IFD1
// (linked from IFD0) and the data of the longer values after them.
Tiff buildTiff(bool le, QList<Entry> ifd0, const QList<Entry>& sub = {}, const QList<Entry>& ifd1 = {})
{
    Tiff t;
    // A directory is a 2-byte entry count, 12 bytes per entry and a 4-byte link to the next
    // directory. Two entries take 2 + 24 + 4 = 30 bytes.
    const auto dirSize = [](qsizetype n) { return 2 + 12 * n + 4; };
    // This has to come before any position is worked out, because the extra entry makes IFD0 12
    // bytes longer and pushes back all that follows. The four zero bytes are a placeholder;
    // writeDir() puts in the real offset. `ifd0` is a copy, so the caller's list stays as it was.
    if (!sub.isEmpty())
        ifd0.append({ 0x8769, Long, 1, QByteArray(4, '\0') });
    // Positions are fixed before a byte is written, since IFD0 refers forward to the
    // sub-directory, to IFD1 and to the data area. With one entry of its own plus ExifOffset, IFD0
    // takes 30 bytes and the sub-directory starts at 8 + 30 = 38.
    t.ifd0 = 8;
    t.sub = sub.isEmpty() ? 0 : t.ifd0 + dirSize(ifd0.size());
    t.ifd1 = ifd1.isEmpty() ? 0 : (t.sub ? t.sub + dirSize(sub.size()) : t.ifd0 + dirSize(ifd0.size()));
    // The data area begins right behind the last directory present: IFD1 if there is one, else the
    // sub-directory, else IFD0.
    qint64 dataPos = (t.ifd1 ? t.ifd1 + dirSize(ifd1.size())
            : t.sub          ? t.sub + dirSize(sub.size())
                             : t.ifd0 + dirSize(ifd0.size()));
    // Shared by the calls of writeDir(): values from all directories gather here in writing order,
    // and its current size gives the offset of the next one.
    QByteArray data;
    // Returns the bytes of one directory and reports where its link stands, counted from the start
    // of that directory; the caller adds the directory's position. Long values go to `data` as a
    // side effect, so the order of the calls decides their order in the file.
    const auto writeDir = [&](const QList<Entry>& entries, quint32 link, qint64* linkPos) {
        QByteArray d = u16(le, quint32(entries.size()));
        for (const Entry& e : entries) {
            d += u16(le, e.tag) + u16(le, e.type) + u32(le, e.count);
            if (e.tag == 0x8769 && t.sub) {
                // Tag, type and count of this entry are already in `d`, so its size points exactly
                // at the value field. Adding `t.ifd0` assumes that the entry belongs to IFD0,
                // which is where buildTiff() puts it.
                t.exifOffsetField = t.ifd0 + d.size();
                d += u32(le, quint32(t.sub));
            } else if (e.data.size() <= 4) {
                // Short values are left-aligned in the field and padded behind. A SHORT of 6 thus
                // reads 00 06 00 00 in a big-endian file and 06 00 00 00 in a little-endian one.
                d += e.data + QByteArray(4 - e.data.size(), '\0');
            } else {
                // The offset must be taken before the value is appended, or it would point behind
                // the value. Values are packed without alignment, so one of odd length gives the
                // next an odd offset.
                d += u32(le, quint32(dataPos + data.size()));
                data += e.data;
            }
        }
        *linkPos = d.size();
        d += u32(le, link);
        return d;
    };
    // Byte order mark, the TIFF number 42 and the offset of IFD0, together 8 bytes, which is why
    // `t.ifd0` is 8.
    t.bytes = (le ? QByteArray("II") : QByteArray("MM")) + u16(le, 42) + u32(le, 8);
    qint64 link = 0;
    // From here on the pieces have to follow in the order assumed for the positions above: IFD0,
    // sub-directory, IFD1, data.
    t.bytes += writeDir(ifd0, quint32(t.ifd1), &link);
    t.ifd0Link = t.ifd0 + link;
    if (t.sub) {
        // The sub-directory's link is 0, the end of a chain. Tests that need a directory behind it
        // patch `subLink` afterwards.
        t.bytes += writeDir(sub, 0, &link);
        t.subLink = t.sub + link;
    }
    if (t.ifd1)
        t.bytes += writeDir(ifd1, 0, &link);
    t.bytes += data;
    return t;
}

// The length is big-endian whatever the byte order of the TIFF block inside. It counts its own two
// bytes but not the marker, so a payload of 14 bytes gives 16. A payload above 65533 bytes does
// not fit the field.
QByteArray segment(quint8 marker, const QByteArray& payload)
{
    return bytes({ 0xFF, marker }) + u16(false, quint32(payload.size() + 2)) + payload;
}

QByteArray app0()
{
    // The explicit size 5 keeps the NUL that ends the identifier; a plain conversion from the
    // literal would stop before it. 5 + 9 payload bytes and the 2 length bytes make the 16 that
    // the tests expect in JfifSize.
    return segment(0xE0, QByteArray("JFIF\0", 5) + bytes({ 1, 1, 0, 0, 1, 0, 1, 0, 0 })); // length 16
}

QByteArray app1(const QByteArray& tiff)
{
    // Positions in Tiff count from behind this 6-byte prefix. When APP1 directly follows the
    // start-of-image marker, the TIFF block starts at byte 2 + 4 + 6 = 12 of the file.
    return segment(0xE1, QByteArray("Exif\0\0", 6) + tiff);
}

QByteArray dataset(int record, int number, const QByteArray& value)
{
    // Five bytes stand before the value: the tag marker 0x1C, the record, the dataset number and a
    // big-endian length. dataset(2, 0x5A, "Oslo") is therefore 9 bytes long, a figure the
    // cut-short case of IptcBlocks relies on.
    return bytes({ 0x1C, record, number }) + u16(false, quint32(value.size())) + value;
}

// A Photoshop APP13 segment whose one image resource holds `datasets`, with `size` as its data size.
QByteArray app13(const QByteArray& datasets, qint64 size = -1)
{
    QByteArray data = datasets;
    // Resource data is padded to an even length, but the size field gives the length without the
    // pad byte. iptcCity() has 9 + 10 = 19 bytes, so one NUL is added here while the size still
    // says 19.
    if (data.size() % 2)
        data.append('\0');
    // The resource header is the signature 8BIM, the resource number 0x0404 for IPTC data, an
    // empty name padded to two bytes and the size. A negative `size` asks for the true size; tests
    // pass another one to make the header lie about the data.
    return segment(0xED,
        QByteArray("Photoshop 3.0\0", 14) + "8BIM" + bytes({ 4, 4, 0, 0 })
            + u32(false, quint32(size < 0 ? datasets.size() : size)) + data);
}

QByteArray jpeg(const QByteArray& segments)
{
    // Behind the segments come a start-of-scan marker with the smallest possible length, two bytes
    // of scan data and the end-of-image marker. They give the walk over the segments a regular
    // place to stop.
    return bytes({ 0xFF, 0xD8 }) + segments + bytes({ 0xFF, 0xDA, 0, 2, 0x12, 0x34, 0xFF, 0xD9 });
}

QByteArray ascii(const char* text)
{
    // Includes the closing NUL, as an ASCII value in a TIFF entry does. ascii("Canon") has 6
    // bytes, so the entry's count has to be 6 too.
    return QByteArray(text, qsizetype(strlen(text) + 1));
}

// Uses a new object for each file, so nothing from an earlier walk can leak into the result. What
// ProcessHeader() returns is not looked at here; the state of the object tells the outcome.
IPTCpicture read(const QByteArray& file)
{
    IPTCpicture picture;
    picture.ProcessHeader(file);
    return picture;
}

// A missing dictionary gets a text of its own. Otherwise it would look like a missing key, whose
// value compares equal to an empty string, and tests expecting "no such key" would pass by
// accident.
QString valueOf(const IPTCpicture& picture, const char* key)
{
    return picture.imgEXIF ? picture.imgEXIF->value(QString::fromLatin1(key)) : QStringLiteral("<no dictionary>");
}

// ---- the tables -------------------------------------------------------------------------------------------------

TEST(IPTCpictureTables, Hex2)
{
    // Two digits are the minimum, not a fixed width: 5 is padded to "05", while 256 keeps its
    // three digits.
    const std::pair<int, const char*> cases[]
        = { { 0, "00" }, { 5, "05" }, { 15, "0F" }, { 171, "AB" }, { 255, "FF" }, { 256, "100" } };
    for (const auto& [n, digits] : cases) {
        SCOPED_TRACE(n);
        EXPECT_EQ(IPTCpicture::Hex2(n), QString::fromLatin1(digits));
    }
}

TEST(IPTCpictureTables, Intel2Moto)
{
    // Digits are reversed in pairs counted from the end, so an odd length leaves the single digit
    // for last: "abc" splits into "bc" and "a" and gives "bca".
    const std::pair<const char*, const char*> cases[]
        = { { "12345678", "78563412" }, { "0100", "0001" }, { "", "" }, { "AB", "AB" }, { "abc", "bca" } };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(IPTCpicture::intel2Moto(QString::fromLatin1(in)), QString::fromLatin1(out));
    }
    // Swapping twice restores the text only for an even length. With three digits the pairs fall
    // differently the second time: "abc" gives "bca", and that gives "cab".
    const QString even = QStringLiteral("0A1B2C3D4E");
    EXPECT_EQ(IPTCpicture::intel2Moto(IPTCpicture::intel2Moto(even)), even);
}

TEST(IPTCpictureTables, LookupTag)
{
    // Hex digits match in either case. The spelling of the names matters, since they serve as
    // dictionary keys: correcting one such as "AperatureValue" would break lookups. Tags 828E and
    // A302 share a name, so in one file the later of the two replaces the other.
    const std::pair<const char*, const char*> cases[] = { { "010E", "ImageDescription" },
        { "010e", "ImageDescription" }, { "010E", "ImageDescription" }, { "9c9b", "Title" }, { "9C9E", "Keywords" },
        { "828E", "CFAPattern" }, { "A302", "CFAPattern" }, { "9202", "AperatureValue" }, { "0128", "ResultionUnit" },
        { "0106", "PhotometricInterpreatation" }, { "9216", "TIFF/EPStandardID" },
        { "a005", "ExifInteroperabilityOffset" }, { "FFFF", "unknown tag" }, { "", "unknown tag" } };
    for (const auto& [tag, name] : cases) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(IPTCpicture::LookupTag(QString::fromLatin1(tag)), QString::fromLatin1(name));
    }
}

TEST(IPTCpictureTables, LookUpType)
{
    struct Case {
        const char* code;
        int size;
        const char* name;
    };
    const Case cases[] = { { "0001", 1, "UBYTE" }, { "0002", 1, "ASCII" }, { "0003", 2, "USHORT" },
        { "0004", 4, "ULONG" }, { "0005", 8, "URATIONAL" }, { "0006", 1, "SBYTE" }, { "0007", 1, "UNDEFINED" },
        { "0008", 2, "SSHORT" }, { "0009", 4, "SLONG" }, { "000A", 8, "SRATIONAL" }, { "000a", 8, "SRATIONAL" },
        { "000B", 4, "FLOAT" }, { "000c", 8, "DOUBLE" }, { "0000", 0, "UNKNOWN" }, { "000D", 0, "UNKNOWN" } };
    // The size comes back as the result and the name is left in JType. One object serves all
    // cases, so a call that failed to overwrite JType would show up with the name of the case
    // before.
    IPTCpicture picture;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(picture.LookUpType(QString::fromLatin1(c.code)), c.size);
        EXPECT_EQ(picture.JType, QString::fromLatin1(c.name));
    }
}

TEST(IPTCpictureTables, LookupIPTCTag)
{
    // Numbers are the dataset number in hex, in either case. An unlisted number gives an empty
    // name here, unlike LookupTag(), which answers "unknown tag".
    const std::pair<const char*, const char*> cases[] = { { "6e", "Credits" }, { "5a", "City" }, { "5A", "City" },
        { "05", "ObjectName" }, { "7A", "CaptionWriter" }, { "74", "CopyrightNotice" }, { "00", "" }, { "02", "" } };
    for (const auto& [number, name] : cases) {
        SCOPED_TRACE(number);
        EXPECT_EQ(IPTCpicture::LookupIPTCTag(QString::fromLatin1(number)), QString::fromLatin1(name));
    }
}

TEST(IPTCpictureTables, NewObjectIsEmpty)
{
    const IPTCpicture picture;
    // No dictionary at all is a state of its own. After a walk that found nothing the dictionary
    // exists but is empty, so callers can tell the two apart.
    EXPECT_FALSE(picture.imgEXIF.has_value());
    for (const QString* s : { &picture.IFDOEXIFOFFSET, &picture.JFIFData, &picture.JFIFID, &picture.JfifSize,
             &picture.JType, &picture.EXifVersion, &picture.EXIFOverview })
        EXPECT_TRUE(s->isEmpty());
}

TEST(MetadataDictionaryTest, KeysIgnoreCaseAndLaterValuesWin)
{
    MetadataDictionary d;
    d.setValue(QStringLiteral("ExifOffset"), QStringLiteral("38"));
    d.setValue(QStringLiteral("Make"), QStringLiteral("Canon"));
    // Differs from the key before it only in case, so it replaces the value and adds no entry: the
    // count stays 2, and keys() still reports the first spelling, "Make".
    d.setValue(QStringLiteral("make"), QStringLiteral("Nikon"));
    for (const char* key : { "ExifOffset", "exifoffset", "EXIFOFFSET", "eXiFoFfSeT" }) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(d.hasKey(QString::fromLatin1(key)));
        EXPECT_EQ(d.value(QString::fromLatin1(key)), QStringLiteral("38"));
    }
    EXPECT_EQ(d.count(), 2);
    EXPECT_EQ(d.keys(), QStringList({ QStringLiteral("ExifOffset"), QStringLiteral("Make") }));
    EXPECT_EQ(d.value(QStringLiteral("MAKE")), QStringLiteral("Nikon"));
    EXPECT_FALSE(d.hasKey(QStringLiteral("Model")));
}

TEST(IPTCpictureTables, TextIsUtf8WhenValidElseLatin1)
{
    // C3 BC is the UTF-8 form of ü. The single byte FC in the next line can never occur in valid
    // UTF-8, so the whole text is then read as Latin-1, where FC is ü as well.
    EXPECT_EQ(IPTCpicture::decodeMetadataText(QByteArray("Z\xC3\xBCrich")), QStringLiteral("Zürich"));
    EXPECT_EQ(IPTCpicture::decodeMetadataText(QByteArray("Z\xFCrich")), QStringLiteral("Zürich"));
    EXPECT_EQ(IPTCpicture::decodeMetadataText(QByteArray("plain")), QStringLiteral("plain"));
}

// ---- value texts ------------------------------------------------------------------------------------------------

struct FormatCase {
    const char* label;
    const char* type;
    const char* tag;
    std::function<QByteArray(bool le)> value; // the value as it stands in a file of that byte order
    // True when the bytes come from the 4-byte value field of the entry, false when they come from
    // the data area that the field points to.
    bool fieldForm;
    // The count as the entry states it, in units of its type rather than in bytes.
    quint32 count;
    const char* bigEndianText;
    const char* littleEndianText; // nullptr: the same as in a big-endian file
};

QString format(const char* type, const char* tag, bool le, QByteArray value, bool fieldForm, quint32 count)
{
    // FormatData() may change the bytes it is handed, so it works on named copies that belong to
    // this call and the table stays untouched.
    IPTCpicture picture;
    QString typeName = QString::fromLatin1(type);
    return picture.FormatData(typeName, QString::fromLatin1(tag), le, value, fieldForm, count);
}

TEST(IPTCpictureFormat, Table)
{
    // These helpers return functions instead of bytes, because a case runs in both byte orders and
    // the value has to be built anew for each. They capture by value, so the returned functions
    // don't depend on the helper's arguments still being alive.
    const auto r = [](qint64 n, qint64 d) { return [=](bool le) { return rational(le, n, d); }; };
    // Two bytes of padding fill the value field, as a single SHORT stands in it in a file.
    const auto short1 = [](quint32 v) { return [=](bool le) { return u16(le, v) + QByteArray(2, '\0'); }; };
    const auto long1 = [](quint32 v) { return [=](bool le) { return u32(le, v); }; };
    // For text and single bytes, which look the same in both byte orders.
    const auto raw = [](QByteArray b) { return [=](bool) { return b; }; };

    // Where a short has no name, its digits are shown. In a little-endian field they come from all
    // four bytes reversed, so 9, stored as 09 00 00 00, gives "00000009", whereas a big-endian
    // file gives "0009". Shorts from the data area give four digits in both. Rationals are divided
    // and shown with up to 15 significant digits; ExposureTime 1/60 stays a fraction. A zero
    // denominator must not be divided by: 5/0 is shown as "5/0" and 0/0 as "0".
    const FormatCase cases[] = {
        { "maker name", "ASCII", "010f", raw(ascii("Canon")), false, 6, "Canon", nullptr },
        { "ASCII padded with NULs", "ASCII", "0110", raw(QByteArray("S95\0\0\0\0", 7)), false, 7, "S95", nullptr },
        { "short ASCII in the field", "ASCII", "0001", raw(QByteArray("R98\0", 4)), true, 4, "R98", nullptr },
        { "ASCII without NUL", "ASCII", "0131", raw("Editor"), false, 6, "Editor", nullptr },
        { "xResolution 72/1", "URATIONAL", "011a", r(72, 1), false, 1, "72", nullptr },
        { "xResolution 720000/10000", "URATIONAL", "011A", r(720000, 10000), false, 1, "72", nullptr },
        { "ExposureTime 1/60", "URATIONAL", "829a", r(1, 60), false, 1, "1/60 sec", nullptr },
        { "FNumber 28/10", "URATIONAL", "829d", r(28, 10), false, 1, "f 2.8", nullptr },
        { "FNumber 280/100", "URATIONAL", "829D", r(280, 100), false, 1, "f 2.8", nullptr },
        { "FocalLength 58/10", "URATIONAL", "920a", r(58, 10), false, 1, "5.8 mm", nullptr },
        { "FocalLength 35/1", "URATIONAL", "920A", r(35, 1), false, 1, "35 mm", nullptr },
        { "AperatureValue", "URATIONAL", "9202", r(297, 100), false, 1, "f 2.97", nullptr },
        { "MaxApertureValue", "URATIONAL", "9205", r(3, 1), false, 1, "f 3", nullptr },
        { "ShutterSpeedValue", "SRATIONAL", "9201", r(59, 10), false, 1, "5.9 sec", nullptr },
        { "ExposureBiasValue -2/3", "SRATIONAL", "9204", r(-2, 3), false, 1, "-0.666666666666667 EV", nullptr },
        { "unsigned keeps a high numerator", "URATIONAL", "0000", r(0xFFFFFFFF, 1), false, 1, "4294967295", nullptr },
        { "rational 0/0", "URATIONAL", "9206", r(0, 0), false, 1, "0", nullptr },
        { "rational 5/0", "URATIONAL", "9206", r(5, 0), false, 1, "5/0", nullptr },
        { "rational 1/3", "URATIONAL", "9206", r(1, 3), false, 1, "0.333333333333333", nullptr },
        { "WhitePoint shows the first", "URATIONAL", "013e",
            [](bool le) { return rational(le, 313, 1000) + rational(le, 329, 1000); }, false, 2, "0.313", nullptr },
        { "rational with count 0", "URATIONAL", "9206", raw(QByteArray(4, '\0')), true, 0, "", nullptr },
        { "Orientation 6", "USHORT", "0112", short1(6), true, 1, "90 deg CCW", nullptr },
        { "Orientation 9", "USHORT", "0112", short1(9), true, 1, "0009", "00000009" },
        { "ResultionUnit 2", "USHORT", "0128", short1(2), true, 1, "Inch", nullptr },
        { "YCbCrPositioning 1", "USHORT", "0213", short1(1), true, 1, "Center of Pixel Array", nullptr },
        { "ExposureProgram 0", "USHORT", "8822", short1(0), true, 1, "Unknown0000", "Unknown00000000" },
        { "ExposureProgram 3", "USHORT", "8822", short1(3), true, 1, "Aperture Priority", nullptr },
        { "MeteringMode 0", "USHORT", "9207", short1(0), true, 1, "Unknown 0000", "Unknown 00000000" },
        { "MeteringMode 255", "USHORT", "9207", short1(255), true, 1, "Other", nullptr },
        { "LightSource 10", "USHORT", "9208", short1(10), true, 1, "Flash", nullptr },
        { "LightSource 17", "USHORT", "9208", short1(17), true, 1, "Standard Light A", nullptr },
        { "Flash 16", "USHORT", "9209", short1(16), true, 1, "No Flash", nullptr },
        { "Flash 89", "USHORT", "9209", short1(89), true, 1, "Red Eye", nullptr },
        { "Flash 24", "USHORT", "9209", short1(24), true, 1, "Unknown 0018", "Unknown 00000018" },
        { "ColorSpace 1", "USHORT", "a001", short1(1), true, 1, "sRGB", nullptr },
        { "ColorSpace 65535", "USHORT", "A001", short1(65535), true, 1, "Uncalibrated ", nullptr },
        { "Compression 6", "USHORT", "0103", short1(6), true, 1, "JPEG Compression", nullptr },
        { "SensingMethod 2", "USHORT", "a217", short1(2), true, 1, "1 Chip Color Area Sensor", nullptr },
        { "Photometric 2", "USHORT", "0106", short1(2), true, 1, "RGB", nullptr },
        { "ExifImageWidth 16-bit", "USHORT", "a002", short1(640), true, 1, "640 pixels", nullptr },
        { "ExifImageWidth 32-bit", "ULONG", "a002", long1(640), true, 1, "640 pixels", nullptr },
        { "ExifImageHeight", "ULONG", "a003", long1(480), true, 1, "480 pixels", nullptr },
        { "ExifOffset in decimal", "ULONG", "8769", long1(0x126), true, 1, "294", nullptr },
        { "ISOSpeedRatings in digits", "USHORT", "8827", short1(100), true, 1, "0064", "00000064" },
        { "a long in digits", "ULONG", "0201", long1(0x192), true, 1, "00000192", nullptr },
        { "several shorts show the first", "USHORT", "0102",
            [](bool le) { return u16(le, 8) + u16(le, 8) + u16(le, 8); }, false, 3, "0008", nullptr },
        { "ExifVersion 0220", "UNDEFINED", "9000", raw("0220"), true, 4, "version 2.2", nullptr },
        { "FlashPixVersion 0100", "UNDEFINED", "a000", raw("0100"), true, 4, "version 1", nullptr },
        { "InteroperabilityVersion", "UNDEFINED", "0002", raw("0210"), true, 4, "version 2.1", nullptr },
        { "version not in digits", "UNDEFINED", "9000", raw(bytes({ 2, 2, 0, 0 })), true, 4, "02020000", nullptr },
        { "FileSource 3", "UNDEFINED", "a300", raw(bytes({ 3, 0, 0, 0 })), true, 1, "Digital Still Camera", nullptr },
        { "FileSource 2", "UNDEFINED", "a300", raw(bytes({ 2, 0, 0, 0 })), true, 1, "02", nullptr },
        { "SceneType 1", "UNDEFINED", "a301", raw(bytes({ 1, 0, 0, 0 })), true, 1, "Directly Photographed", nullptr },
        { "ComponentsConfiguration YCbCr", "UNDEFINED", "9101", raw(bytes({ 1, 2, 3, 0 })), true, 4, "YCbCr", nullptr },
        { "ComponentsConfiguration RGB", "UNDEFINED", "9101", raw(bytes({ 4, 5, 6, 0 })), true, 4, "RGB", nullptr },
        { "ComponentsConfiguration odd byte", "UNDEFINED", "9101", raw(bytes({ 1, 9, 3, 0 })), true, 4, "Y09Cr",
            nullptr },
        { "other undefined in the field", "UNDEFINED", "a20c", raw(bytes({ 0x12, 0xAB, 0, 1 })), true, 4, "12AB0001",
            nullptr },
        { "other undefined as data", "UNDEFINED", "9286", raw(QByteArray("ASCII\0\0\0hi", 10)), false, 10,
            "ASCII\0\0\0hi", nullptr },
        { "UBYTE", "UBYTE", "0000", raw(bytes({ 1, 0, 0, 0 })), true, 1, "", nullptr },
        { "SBYTE", "SBYTE", "0000", raw(bytes({ 1, 0, 0, 0 })), true, 1, "", nullptr },
        { "UNKNOWN", "UNKNOWN", "0112", raw(bytes({ 0, 6, 0, 0 })), true, 0, "", nullptr },
    };
    for (const FormatCase& c : cases) {
        for (const bool le : { false, true }) {
            SCOPED_TRACE(std::string(c.label) + (le ? " (little-endian)" : " (big-endian)"));
            const char* expected = le && c.littleEndianText ? c.littleEndianText : c.bigEndianText;
            // The expected text of one case contains NULs, where strlen() would stop after 5 of
            // the 10 characters. Its length is therefore given by hand, and the label is what
            // selects the case: renaming it means changing this line too.
            const QString expectedText = QString::fromLatin1(
                expected, qsizetype(std::string_view(c.label) == "other undefined as data" ? 10 : strlen(expected)));
            EXPECT_EQ(format(c.type, c.tag, le, c.value(le), c.fieldForm, c.count), expectedText);
        }
    }
}

TEST(IPTCpictureFormat, AsciiValueIsShortenedInPlace)
{
    IPTCpicture picture;
    QString type = QStringLiteral("ASCII");
    // Starts with 6 bytes including the NUL. The call cuts the caller's own array down to 5, so
    // code that needs the original length has to take it before formatting.
    QByteArray value = ascii("Nikon");
    EXPECT_EQ(picture.FormatData(type, QStringLiteral("010f"), false, value, false, 6), QStringLiteral("Nikon"));
    EXPECT_EQ(value, QByteArray("Nikon"));
    EXPECT_EQ(type, QStringLiteral("ASCII"));
}

// ---- the walk ---------------------------------------------------------------------------------------------------

QList<Entry> cameraIfd0(bool le)
{
    // The order counts: the tests of damaged files patch Make as the first entry and xResolution
    // as the fourth, at 3 * 12 = 36 bytes behind the first. Make (6 bytes) and the rational (8
    // bytes) go to the data area, while Model and Orientation stand in the value field, so both
    // forms are covered.
    return { { 0x010F, Ascii, 6, ascii("Canon") }, { 0x0110, Ascii, 4, QByteArray("S95\0", 4) },
        { 0x0112, Short, 1, u16(le, 6) }, { 0x011A, Rational, 1, rational(le, 72, 1) } };
}

QList<Entry> cameraSub(bool le)
{
    // The two rationals lie in the data area, ExifVersion and the width in the value field. These
    // tags occur in no other directory of the camera file, so finding them proves that the
    // ExifOffset entry was followed.
    return { { 0x829A, Rational, 1, rational(le, 1, 60) }, { 0x920A, Rational, 1, rational(le, 58, 10) },
        { 0x9000, Undefined, 4, QByteArray("0220") }, { 0xA002, Short, 1, u16(le, 640) } };
}

QByteArray iptcCity()
{
    // Dataset 0x5A is the city and 0x19 the keywords. The total of 19 bytes is odd, which makes
    // app13() add its pad byte.
    return dataset(2, 0x5A, "Oslo") + dataset(2, 0x19, "fjord");
}

// Needs a file built from both cameraIfd0() and cameraSub(). It may be called without checking for
// a dictionary first, because valueOf() copes with a missing one and the comparisons then fail one
// by one.
void expectCamera(const IPTCpicture& p)
{
    EXPECT_EQ(valueOf(p, "Make"), QStringLiteral("Canon"));
    EXPECT_EQ(valueOf(p, "Model"), QStringLiteral("S95"));
    EXPECT_EQ(valueOf(p, "Orientation"), QStringLiteral("90 deg CCW"));
    EXPECT_EQ(valueOf(p, "xResolution"), QStringLiteral("72"));
    EXPECT_EQ(valueOf(p, "ExposureTime"), QStringLiteral("1/60 sec"));
    EXPECT_EQ(valueOf(p, "FocalLength"), QStringLiteral("5.8 mm"));
    EXPECT_EQ(valueOf(p, "ExifVersion"), QStringLiteral("version 2.2"));
    EXPECT_EQ(valueOf(p, "ExifImageWidth"), QStringLiteral("640 pixels"));
}

TEST(IPTCpictureWalk, LayoutsOfSegments)
{
    struct Case {
        const char* label;
        std::function<QByteArray(const QByteArray& exif, const QByteArray& iptc)> file;
        bool hasIptc;
        // Expected length field of the APP0 or comment segment that stands first: 16 for app0(), 3
        // for the comment with one byte of text. It is empty when the file begins with APP1 or
        // APP13.
        const char* jfifSize;
        // Expected to be empty when an APP0 segment is there and "0" when the file has none.
        const char* jfifData;
    };
    const QByteArray comOdd = segment(0xFE, "x"); // 5 bytes: moves what follows to the other parity
    const QByteArray comEven = segment(0xFE, "xy"); // 6 bytes
    // The same two segments in different orders, at even and odd positions, and with others in
    // front or between. The metadata must come out the same each time; only the two JFIF texts
    // depend on the layout.
    const Case cases[] = {
        { "SOI APP1", [](auto& e, auto&) { return jpeg(e); }, false, "", "0" },
        { "SOI APP0 APP1", [](auto& e, auto&) { return jpeg(app0() + e); }, false, "16", "" },
        { "SOI APP0 APP1 APP13", [](auto& e, auto& i) { return jpeg(app0() + e + i); }, true, "16", "" },
        { "APP13 at the other parity", [&](auto& e, auto& i) { return jpeg(app0() + e + comOdd + i); }, true, "16",
            "" },
        { "APP13 after an even gap", [&](auto& e, auto& i) { return jpeg(app0() + e + comEven + i); }, true, "16", "" },
        { "SOI APP13 APP1", [](auto& e, auto& i) { return jpeg(i + e); }, true, "", "0" },
        { "SOI APP0 APP13 APP1", [](auto& e, auto& i) { return jpeg(app0() + i + e); }, true, "16", "" },
        { "odd segment before APP13 APP1", [&](auto& e, auto& i) { return jpeg(comOdd + i + e); }, true, "3", "0" },
        { "fill bytes before a marker",
            [](auto& e, auto& i) {
                // JPEG allows extra FF bytes before a marker. Here three stand in a row before E1,
                // and the walk has to skip the surplus ones instead of reading FF as a marker
                // code.
                return jpeg(bytes({ 0xFF, 0xFF }) + e + i);
            },
            true, "", "0" },
    };
    for (const bool le : { false, true }) {
        const Tiff tiff = buildTiff(le, cameraIfd0(le), cameraSub(le));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.label) + (le ? " II" : " MM"));
            const IPTCpicture p = read(c.file(app1(tiff.bytes), app13(iptcCity())));
            ASSERT_TRUE(p.imgEXIF.has_value());
            expectCamera(p);
            // A missing key and an empty QString compare equal, so this line covers the files
            // without APP13 as well.
            EXPECT_EQ(valueOf(p, "City"), c.hasIptc ? QStringLiteral("Oslo") : QString());
            EXPECT_EQ(valueOf(p, "Keywords"), c.hasIptc ? QStringLiteral("fjord") : QString());
            EXPECT_EQ(p.JfifSize, QString::fromLatin1(c.jfifSize));
            EXPECT_EQ(p.JFIFData, QString::fromLatin1(c.jfifData));
            EXPECT_TRUE(p.EXIFOverview.contains(QStringLiteral("End of SubIFD")));
        }
    }
}

TEST(IPTCpictureWalk, OverviewLines)
{
    const bool le = true;
    const Tiff tiff = buildTiff(le, { { 0x010F, Ascii, 6, ascii("Canon") } }, { { 0x9209, Short, 1, u16(le, 16) } },
        { { 0x011A, Rational, 1, rational(le, 300, 1) } });
    const IPTCpicture p = read(jpeg(app0() + app1(tiff.bytes) + app13(dataset(2, 0x78, " A caption "))));
    // Each separator line has 31 stars on both sides of its text.
    const QString stars(31, QLatin1Char('*'));
    // IFD0 holds Make and the added ExifOffset, 30 bytes from position 8 on, hence the value 38.
    // The directories follow in the order IFD0, SubIFD, IFD1, and the IPTC lines come last,
    // without a type. The caption is stored with blanks around it and appears trimmed.
    const QString expectedStart = QStringLiteral("Tag Name = Make\t Tag type = ASCII\t TagValue = Canon\n"
                                                 "Tag Name = ExifOffset\t Tag type = ULONG\t TagValue = 38\n")
        + stars + QStringLiteral("End of IFD0") + stars + QStringLiteral("\n")
        + QStringLiteral("Tag Name = Flash\t Tag type = USHORT\t TagValue = No Flash\n") + stars
        + QStringLiteral("End of SubIFD") + stars + QStringLiteral("\n")
        + QStringLiteral("Tag Name = xResolution\t Tag type = URATIONAL\t TagValue = 300\n") + stars
        + QStringLiteral("End of IFD1") + stars + QStringLiteral("\n")
        + QStringLiteral("Tag Name = Caption\t TagValue = A caption\n");
    // Has to stop the test on failure, since the remainder taken next would begin at the wrong
    // place.
    ASSERT_TRUE(p.EXIFOverview.startsWith(expectedStart)) << p.EXIFOverview.toStdString();
    const QString ticks = p.EXIFOverview.mid(expectedStart.size());
    bool isNumber = false;
    // What follows the lines has to be a whole number and nothing else. Its value is left open, so
    // the test does not depend on it.
    ticks.toInt(&isNumber);
    EXPECT_TRUE(isNumber) << ticks.toStdString();
    EXPECT_EQ(valueOf(p, "Caption"), QStringLiteral("A caption"));
    EXPECT_EQ(valueOf(p, "exifoffset"), QStringLiteral("38"));
    // JType still holds the type of the last EXIF entry, IFD1's xResolution; reading the IPTC data
    // after it does not touch it.
    EXPECT_EQ(p.JType, QStringLiteral("URATIONAL"));
}

TEST(IPTCpictureWalk, DirectoriesOfTheChain)
{
    const bool le = false;
    // xResolution occurs in IFD0 as well, with 72 instead of 300, which shows whose value
    // survives. Compression occurs in IFD1 alone and so tells whether that directory was read.
    const QList<Entry> ifd1 = { { 0x011A, Rational, 1, rational(le, 300, 1) }, { 0x0103, Short, 1, u16(le, 6) } };
    {
        SCOPED_TRACE("no ExifOffset: only IFD0, though IFD1 is linked");
        // IFD0's link does point to IFD1 here, yet without an ExifOffset entry the walk ends after
        // IFD0.
        const IPTCpicture p = read(jpeg(app1(buildTiff(le, cameraIfd0(le), {}, ifd1).bytes)));
        EXPECT_EQ(valueOf(p, "xResolution"), QStringLiteral("72"));
        EXPECT_FALSE(p.imgEXIF->hasKey(QStringLiteral("Compression")));
        EXPECT_FALSE(p.EXIFOverview.contains(QStringLiteral("End of IFD1")));
        EXPECT_TRUE(p.EXIFOverview.contains(QStringLiteral("End of IFD0")));
    }
    {
        SCOPED_TRACE("IFD1's xResolution replaces IFD0's");
        const IPTCpicture p = read(jpeg(app1(buildTiff(le, cameraIfd0(le), cameraSub(le), ifd1).bytes)));
        // Both directories write to the same key and IFD1 is read later, so callers get 300 and
        // not the 72 of IFD0.
        EXPECT_EQ(valueOf(p, "xResolution"), QStringLiteral("300"));
        EXPECT_EQ(valueOf(p, "Compression"), QStringLiteral("JPEG Compression"));
    }
    {
        SCOPED_TRACE("the fourth directory hangs from the sub-directory's link and is read after IFD1");
        Tiff t = buildTiff(le, cameraIfd0(le), cameraSub(le), ifd1);
        // The new directory goes to the very end, so its position is the size before appending.
        // Being placed there, it moves none of the offsets already written.
        const qint64 fourth = t.bytes.size();
        // One complete directory of 18 bytes: count 1, one entry with its value in the field, and
        // a link of 0 to end the chain.
        t.bytes += u16(le, 1) + u16(le, 0x0001) + u16(le, Ascii) + u32(le, 4) + QByteArray("R98\0", 4) + u32(le, 0);
        put32(t.bytes, t.subLink, le, quint32(fourth));
        const IPTCpicture p = read(jpeg(app1(t.bytes)));
        EXPECT_EQ(valueOf(p, "InteroperabilityIndex"), QStringLiteral("R98"));
        EXPECT_LT(p.EXIFOverview.indexOf(QStringLiteral("End of IFD1")),
            p.EXIFOverview.indexOf(QStringLiteral("End of interOperabilityIFD")));
    }
    {
        SCOPED_TRACE("unknown tags share one key, the later value wins");
        const IPTCpicture p = read(jpeg(app1(
            buildTiff(le, { { 0xFFF0, Ascii, 6, ascii("first") }, { 0xFFF1, Ascii, 7, ascii("second") } }).bytes)));
        EXPECT_EQ(valueOf(p, "unknown tag"), QStringLiteral("second"));
    }
}

TEST(IPTCpictureWalk, FieldFormAndDataForm)
{
    for (const bool le : { false, true }) {
        SCOPED_TRACE(le ? "II" : "MM");
        // Four bytes stand in the value field; five go to the data area.
        const Tiff t
            = buildTiff(le, { { 0x010F, Ascii, 4, QByteArray("ABC\0", 4) }, { 0x0110, Ascii, 5, ascii("ABCD") } });
        const IPTCpicture p = read(jpeg(app0() + app1(t.bytes)));
        EXPECT_EQ(valueOf(p, "Make"), QStringLiteral("ABC"));
        EXPECT_EQ(valueOf(p, "Model"), QStringLiteral("ABCD"));
    }
    // In a little-endian file the tag bytes 0F 01 are the tag 010F.
    QByteArray tiff = QByteArray("II") + bytes({ 42, 0, 8, 0, 0, 0, 1, 0, 0x0F, 0x01, 2, 0, 4, 0, 0, 0 })
        + QByteArray("ABC\0", 4) + QByteArray(4, '\0');
    // This block is spelled out byte by byte instead of coming from buildTiff(), so a byte order
    // mistake made alike in the helpers and in the reader could not cancel itself out here.
    EXPECT_EQ(valueOf(read(jpeg(app1(tiff))), "Make"), QStringLiteral("ABC"));
}

TEST(IPTCpictureWalk, EndingsWithoutExif)
{
    {
        SCOPED_TRACE("SOI APP0 EOI");
        const IPTCpicture p = read(bytes({ 0xFF, 0xD8 }) + app0() + bytes({ 0xFF, 0xD9 }));
        ASSERT_TRUE(p.imgEXIF.has_value());
        // The walk leaves an empty dictionary behind even when there is nothing to read, so
        // callers can look up keys without an error case.
        EXPECT_EQ(p.imgEXIF->count(), 0);
        EXPECT_EQ(p.EXIFOverview, QStringLiteral("no data"));
        EXPECT_EQ(p.JfifSize, QStringLiteral("16"));
    }
    {
        SCOPED_TRACE("IPTC only");
        const IPTCpicture p = read(jpeg(app0() + app13(dataset(2, 0x5A, "Oslo"))));
        EXPECT_EQ(valueOf(p, "City"), QStringLiteral("Oslo"));
        // "no data" refers to the EXIF part and is appended, not put in place of the IPTC lines. A
        // caller must not take it to mean that the dictionary is empty.
        EXPECT_EQ(p.EXIFOverview, QStringLiteral("Tag Name = City\t TagValue = Oslo\nno data"));
    }
    {
        SCOPED_TRACE("an APP1 segment that is not EXIF is skipped");
        const IPTCpicture p = read(
            jpeg(segment(0xE1, "http://ns.adobe.com/xap/1.0/\0<x/>") + app1(buildTiff(true, cameraIfd0(true)).bytes)));
        EXPECT_EQ(valueOf(p, "Make"), QStringLiteral("Canon"));
    }
    {
        SCOPED_TRACE("a PNG file");
        const IPTCpicture p = read(bytes({ 0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H', 'D', 'R' }));
        ASSERT_TRUE(p.imgEXIF.has_value());
        EXPECT_EQ(p.imgEXIF->count(), 0);
        EXPECT_EQ(p.EXIFOverview, QStringLiteral("no data"));
    }
    {
        SCOPED_TRACE("a bare APP1 segment without the start-of-image marker");
        // The file starts directly with FF E1. The walk does not insist on the start-of-image
        // marker and reads the camera data all the same.
        const IPTCpicture p = read(app1(buildTiff(false, cameraIfd0(false), cameraSub(false)).bytes));
        expectCamera(p);
    }
}

TEST(IPTCpictureWalk, IptcBlocks)
{
    struct Case {
        const char* label;
        QByteArray segment;
        std::vector<std::pair<const char*, const char*>> expected; // key, value ("" value: key absent)
    };
    // 9 bytes for the city and 11 for the country, 20 in all.
    const QByteArray two = dataset(2, 0x5A, "Oslo") + dataset(2, 0x65, "Norway");
    // A resource with another number, a three-letter name and three data bytes plus a pad byte
    // comes first. The IPTC resource is found only if the name and the padding are both counted
    // when stepping over it.
    QByteArray otherFirst = QByteArray("Photoshop 3.0\0", 14) + "8BIM" + bytes({ 3, 0xED, 3, 'a', 'b', 'c' })
        + u32(false, 3) + "xyz" + QByteArray(1, '\0') + "8BIM" + bytes({ 4, 4, 0, 0 }) + u32(false, quint32(two.size()))
        + two;
    // A size of 9 covers exactly the first dataset, so Oslo is kept and Norway lies outside. A
    // value that claims 30000 bytes is cut at the end of the block and yields the two that are
    // there. Record 1 uses the same number 0x5A as the city and must not be stored under that
    // name.
    const Case cases[] = {
        { "size 0 yields nothing", app13(two, 0), { { "City", "" } } },
        { "datasets filling the block are all read", app13(two), { { "City", "Oslo" }, { "Country", "Norway" } } },
        { "a block cut short keeps the datasets inside it", app13(two, 9), { { "City", "Oslo" }, { "Country", "" } } },
        { "the IPTC resource after another one", segment(0xED, otherFirst),
            { { "City", "Oslo" }, { "Country", "Norway" } } },
        { "record 1 datasets do not land in record 2 names",
            app13(dataset(1, 0x5A, "\x1B%G") + dataset(2, 0x78, "cap")), { { "City", "" }, { "Caption", "cap" } } },
        { "repeated keywords: the last wins", app13(dataset(2, 0x19, "a") + dataset(2, 0x19, "b")),
            { { "Keywords", "b" } } },
        { "UTF-8 value", app13(dataset(2, 0x5A, "Z\xC3\xBCrich")), { { "City", "Zürich" } } },
        { "Latin-1 value", app13(dataset(2, 0x5A, "Z\xFCrich")), { { "City", "Zürich" } } },
        { "value length past the block", app13(bytes({ 0x1C, 2, 0x5A }) + u16(false, 30000) + "Os"),
            { { "City", "Os" } } },
        { "garbage after the datasets", app13(dataset(2, 0x5A, "Oslo") + "\x01\x02\x03\x04\x05\x06"),
            { { "City", "Oslo" } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const IPTCpicture p = read(jpeg(app0() + c.segment));
        ASSERT_TRUE(p.imgEXIF.has_value());
        for (const auto& [key, value] : c.expected) {
            SCOPED_TRACE(key);
            // The expected texts are UTF-8 in the source, so fromLatin1() would garble the ü.
            EXPECT_EQ(valueOf(p, key), QString::fromUtf8(value));
            // An empty value alone would not show whether the key is absent or present with empty
            // text; this does.
            EXPECT_EQ(p.imgEXIF->hasKey(QString::fromLatin1(key)), *value != '\0');
        }
    }
}

// ---- damaged files ----------------------------------------------------------------------------------------------

TEST(IPTCpictureDamaged, EntryCounts)
{
    const bool le = true;
    // Builds a file with `n` equal entries whose values stand in the field. With 1000 entries the
    // TIFF block is 8 + 2 + 12000 + 4 = 12014 bytes, well within one segment, so the entry count
    // is the limit under test.
    const auto withCount = [&](quint32 n) {
        QList<Entry> entries;
        for (quint32 i = 0; i < n; ++i)
            entries.append({ quint16(0x010F), Ascii, 4, QByteArray("AB\0\0", 4) });
        return jpeg(app1(buildTiff(le, entries).bytes));
    };
    {
        SCOPED_TRACE("1000 entries are read");
        const IPTCpicture p = read(withCount(1000));
        EXPECT_EQ(valueOf(p, "Make"), QStringLiteral("AB"));
        // All entries share one dictionary key, so the number of overview lines is what shows that
        // all 1000 were read.
        EXPECT_EQ(p.EXIFOverview.count(QStringLiteral("Tag Name = Make")), 1000);
    }
    {
        SCOPED_TRACE("1001 entries end the call with error");
        const IPTCpicture p = read(withCount(1001));
        // Unlike other damage, too many entries discards the result: the overview is just "error"
        // and there is no dictionary. Callers therefore have to check imgEXIF before using it.
        EXPECT_EQ(p.EXIFOverview, QStringLiteral("error"));
        EXPECT_FALSE(p.imgEXIF.has_value());
    }
    {
        SCOPED_TRACE("a count of 1000 in a tiny file reads the entries that are there");
        Tiff t = buildTiff(le, cameraIfd0(le));
        // Position 8 is the entry count of IFD0. 1000 is still allowed, but the entries would take
        // 12000 bytes where there are four, so the end of the data has to stop the reading.
        t.bytes.replace(8, 2, u16(le, 1000));
        const IPTCpicture p = read(bytes({ 0xFF, 0xD8 }) + app1(t.bytes));
        EXPECT_EQ(valueOf(p, "Make"), QStringLiteral("Canon"));
    }
}

TEST(IPTCpictureDamaged, ReturnsPromptlyWithWhatCouldBeRead)
{
    struct Case {
        const char* label;
        // A function instead of finished bytes, so each file is built inside the loop, under its
        // own label.
        std::function<QByteArray()> file;
        // nullptr means that Make is not checked, for damage where the test leaves open whether a
        // value survives.
        const char* make; // expected Make ("" none)
    };
    const bool le = false;
    const auto camera = [&] {
        // All three directories are present, so each link and offset that the cases patch exists.
        return buildTiff(le, cameraIfd0(le), cameraSub(le), { { 0x0103, Short, 1, u16(le, 6) } });
    };
    const Case cases[] = {
        { "IFD1 link back to IFD0",
            [&] {
                Tiff t = camera();
                // Position 8 is IFD0 itself. Followed blindly, the chain would never end.
                put32(t.bytes, t.ifd0Link, le, 8);
                return jpeg(app1(t.bytes));
            },
            "Canon" },
        { "ExifOffset back to IFD0",
            [&] {
                Tiff t = camera();
                // The sub-directory is now IFD0 again, whose ExifOffset entry would lead back to
                // it once more.
                put32(t.bytes, t.exifOffsetField, le, 8);
                return jpeg(app1(t.bytes));
            },
            "Canon" },
        { "sub-directory links to itself",
            [&] {
                Tiff t = camera();
                put32(t.bytes, t.subLink, le, quint32(t.sub));
                return jpeg(app1(t.bytes));
            },
            "Canon" },
        { "sub-directory links into IFD0",
            [&] {
                Tiff t = camera();
                // Position 10 is the first entry of IFD0, so its tag 010F is taken for an entry
                // count of 271. That is below the limit of 1000, and the count check alone does
                // not stop it.
                put32(t.bytes, t.subLink, le, 10);
                return jpeg(app1(t.bytes));
            },
            "Canon" },
        { "ExifOffset past the end",
            [&] {
                Tiff t = camera();
                // Only 16 below 2^32: added to a position in 32 bits, it could wrap round to a
                // small number and appear to lie inside the file.
                put32(t.bytes, t.exifOffsetField, le, 0xFFFFFFF0);
                return jpeg(app1(t.bytes));
            },
            "Canon" },
        { "IFD0 offset past the end",
            [&] {
                Tiff t = camera();
                // Bytes 4 to 7 of the header hold the offset of IFD0. Without it no directory can
                // be reached, so no Make is expected.
                put32(t.bytes, 4, le, 0xFFFFFFFF);
                return jpeg(app1(t.bytes));
            },
            "" },
        { "data offset past the end",
            [&] {
                Tiff t = camera();
                // The value field of the first entry: 2 bytes of entry count, then 8 bytes of tag,
                // type and count. Make's text can't be reached through it.
                put32(t.bytes, t.ifd0 + 2 + 8, le, 0xFFFFFFF0);
                return jpeg(app1(t.bytes));
            },
            "" },
        { "huge value count",
            [&] {
                Tiff t = camera();
                // The count field lies 4 bytes into the entry, behind tag and type.
                put32(t.bytes, t.ifd0 + 2 + 4, le, 0xFFFFFFFF);
                return jpeg(app1(t.bytes));
            },
            nullptr },
        { "huge rational count",
            [&] {
                Tiff t = camera();
                // The fourth entry, xResolution, claims 0x7FFFFFFF rationals of 8 bytes, a product
                // that does not fit into 32 bits. Make is read before it and must be kept.
                put32(t.bytes, t.ifd0 + 2 + 36 + 4, le, 0x7FFFFFFF);
                return jpeg(app1(t.bytes));
            },
            "Canon" },
        { "APP1 cut in the middle", [&] { return jpeg(app1(camera().bytes)).left(60); }, nullptr },
        { "APP1 length past the end",
            [&] {
                QByteArray f = bytes({ 0xFF, 0xD8 }) + app1(camera().bytes);
                // Bytes 0 and 1 are the start-of-image marker, 2 and 3 the APP1 marker, so 4 and 5
                // are its length. It now claims 65535 bytes, and the reader has to make do with
                // those that are there.
                f[4] = char(0xFF);
                f[5] = char(0xFF);
                return f;
            },
            "Canon" },
        { "segment length below 2",
            [&] {
                // A length of 1 is impossible, as the field itself takes 2 bytes. Where the next
                // segment begins cannot be told from it, so the APP1 behind it is not expected to
                // be found.
                return bytes({ 0xFF, 0xD8, 0xFF, 0xE0, 0, 1 }) + app1(camera().bytes);
            },
            "" },
        { "APP13 length past the end",
            [&] {
                QByteArray s = app13(iptcCity());
                // Sets the high byte of the segment length: 48, or 0x0030, becomes 0xFF30, far
                // past the end of the file.
                s[2] = char(0xFF);
                return bytes({ 0xFF, 0xD8 }) + app1(camera().bytes) + s;
            },
            "Canon" },
        { "resource size past the end", [&] { return jpeg(app1(camera().bytes) + app13(iptcCity(), 0x7FFFFFFF)); },
            "Canon" },
        { "only the start-of-image marker",
            [] {
                return bytes({ 0xFF, 0xD8 });
            },
            "" },
        { "empty", [] { return QByteArray(); }, "" },
        { "one byte", [] { return QByteArray(1, char(0xFF)); }, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QElapsedTimer timer;
        timer.start();
        const IPTCpicture p = read(c.file());
        // A generous limit meant to catch endless or exploding loops, not to measure speed.
        EXPECT_LT(timer.elapsed(), 1000);
        // None of these cases may end like the one with too many entries; the dictionary has to
        // exist even if it is empty.
        ASSERT_TRUE(p.imgEXIF.has_value()) << p.EXIFOverview.toStdString();
        // Without this check nullptr would turn into an empty QString, and the test would demand
        // that Make be missing.
        if (c.make) {
            EXPECT_EQ(valueOf(p, "Make"), QString::fromLatin1(c.make));
        }
        // A directory read twice would leave its closing line twice. None is fine too, as some
        // files are damaged before the first directory.
        EXPECT_LE(p.EXIFOverview.count(QStringLiteral("End of IFD0")), 1);
        EXPECT_LE(p.EXIFOverview.count(QStringLiteral("End of SubIFD")), 1);
    }
}

TEST(IPTCpictureDamaged, WorkIsCapped)
{
    {
        SCOPED_TRACE("1000 entries that each point at 60000 bytes of the same data");
        const bool le = true;
        QList<Entry> entries;
        // The count claims 60000 bytes while no data is supplied, so buildTiff() leaves zeros in
        // the value field; the loop further down fills in the offsets.
        for (int i = 0; i < 1000; ++i)
            entries.append({ quint16(0x9286), Undefined, 60000, QByteArray() });
        Tiff t = buildTiff(le, entries);
        t.bytes.append(QByteArray(60000, 'x'));
        // Entry i begins 12 * i bytes behind the first, and its value field 8 bytes further on.
        for (int i = 0; i < 1000; ++i)
            put32(t.bytes, t.ifd0 + 2 + 12 * i + 8, le, 8); // all at the start of the TIFF block
        QElapsedTimer timer;
        timer.start();
        const IPTCpicture p = read(jpeg(app1(t.bytes)));
        EXPECT_LT(timer.elapsed(), 2000);
        ASSERT_TRUE(p.imgEXIF.has_value());
        // 4 << 20 is 4194304 characters. Taken at their word, the counts of the entries add up to
        // 60 million bytes, so the text must not simply grow with them.
        EXPECT_LT(p.EXIFOverview.size(), 4 << 20);
    }
    {
        SCOPED_TRACE("hundreds of full APP13 segments");
        QByteArray datasets;
        // A dataset with an empty value takes 5 bytes, so the loop ends at exactly 65000 bytes
        // with 13000 datasets.
        while (datasets.size() < 65000)
            datasets += dataset(2, 0x5A, "");
        QByteArray segments;
        // left() returns everything when asked for more than there is, so each segment carries all
        // 65000 bytes and stays within the 16-bit length. 300 segments make 3.9 million datasets.
        for (int i = 0; i < 300; ++i)
            segments += app13(datasets.left(65500 - 40));
        QElapsedTimer timer;
        timer.start();
        const IPTCpicture p = read(jpeg(app0() + segments));
        EXPECT_LT(timer.elapsed(), 2000);
        ASSERT_TRUE(p.imgEXIF.has_value());
        EXPECT_LT(p.EXIFOverview.size(), 4 << 20);
    }
}

TEST(IPTCpictureDamaged, EveryPrefixOfARealFile)
{
    for (const char* name : { "le-exif-iptc.jpg", "be-exif-thumb.jpg", "iptc-first.jpg" }) {
        SCOPED_TRACE(name);
        // KESTRIX_TEST_DATA_DIR has to be a string literal, as it is joined with the text behind
        // it at compile time.
        QFile file(QStringLiteral(KESTRIX_TEST_DATA_DIR "/jpeg-seeds/") + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray whole = file.readAll();
        QElapsedTimer timer;
        timer.start();
        // Runs from the empty file up to and including the whole one, so the cut falls at each
        // possible byte once.
        for (qsizetype n = 0; n <= whole.size(); ++n) {
            IPTCpicture p;
            p.ProcessHeader(whole.left(n));
            // The two permitted outcomes: a dictionary, however little it holds, or the overview
            // "error". An object with neither would leave the caller without an explanation.
            ASSERT_TRUE(p.imgEXIF.has_value() || p.EXIFOverview == QStringLiteral("error"));
        }
        // The limit is for all prefixes of one file together. The bytes handled grow with the
        // square of the file size, so a larger sample file uses up this time quickly.
        EXPECT_LT(timer.elapsed(), 10000);
    }
}

TEST(IPTCpictureFile, PathEntry)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("camera.jpg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(jpeg(app0() + app1(buildTiff(true, cameraIfd0(true), cameraSub(true)).bytes) + app13(iptcCity())));
    // Needed before reading: until the file is closed, the bytes may still sit in QFile's buffer
    // and the reader would see a shorter file.
    file.close();
    {
        SCOPED_TRACE("a file");
        IPTCpicture p;
        // A QString selects the overload that opens the file; the other tests pass the bytes
        // themselves.
        EXPECT_TRUE(p.ProcessHeader(path));
        expectCamera(p);
        EXPECT_EQ(valueOf(p, "City"), QStringLiteral("Oslo"));
    }
    {
        SCOPED_TRACE("no file");
        IPTCpicture p;
        // Text from before the call, to show that it is cleared and not just left empty.
        p.EXIFOverview = QStringLiteral("before");
        // An empty path counts as success with nothing to show: the result is true, but there is
        // no dictionary. A result of true therefore does not mean that imgEXIF may be used.
        EXPECT_TRUE(p.ProcessHeader(QString()));
        EXPECT_TRUE(p.EXIFOverview.isEmpty());
        EXPECT_FALSE(p.imgEXIF.has_value());
    }
    {
        SCOPED_TRACE("a file that cannot be opened");
        IPTCpicture p;
        // The one case here that returns false. No dictionary is made and the overview stays
        // empty, so the result is what tells it from an empty path.
        EXPECT_FALSE(p.ProcessHeader(dir.filePath(QStringLiteral("missing.jpg"))));
        EXPECT_FALSE(p.imgEXIF.has_value());
        EXPECT_TRUE(p.EXIFOverview.isEmpty());
    }
    {
        SCOPED_TRACE("an empty file");
        QFile empty(dir.filePath(QStringLiteral("empty.jpg")));
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        empty.close();
        IPTCpicture p;
        EXPECT_TRUE(p.ProcessHeader(empty.fileName()));
        // An existing file without content goes through the walk like any other and reports "no
        // data", whereas an empty path leaves the overview blank.
        EXPECT_EQ(p.EXIFOverview, QStringLiteral("no data"));
    }
}

} // namespace
