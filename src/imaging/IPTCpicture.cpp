/*
 * Reads the EXIF and IPTC data in the header of a JPEG file and turns each entry into a named
 * text. ProcessHeader hands the bytes to a HeaderWalk, which steps through the segments, follows
 * the EXIF directories and the IPTC datasets, and collects a dictionary and a readable listing.
 * Each EXIF entry goes through LookupTag, LookUpType and FormatData, which picks a formatter by
 * field type; dataset texts go straight to decodeMetadataText. File contents are not relied on:
 * reads past the end give 0, and counts, data and steps have limits. The results land in imgEXIF
 * and EXIFOverview when the walk ends.
 */
#include "imaging/IPTCpicture.h"

#include <algorithm>
#include <array>

#include <QElapsedTimer>
#include <QFile>
#include <QStringDecoder>

#include "platform/FrameworkText.h"

namespace {

// One name for one hexadecimal key: four digits for the EXIF and TIFF tags, two for the IPTC
// datasets. Keys are written as Hex2 builds them, with leading zeros.
struct TagRow {
    const char* key;
    const char* name;
};

// EXIF and TIFF tags. The names are the keys users type in description tokens, so their spelling is part of
// saved projects and stays as it is.
const TagRow kTags[] = {
    { "0001", "InteroperabilityIndex" },
    { "0002", "InteroperabilityVersion" },
    { "00FE", "NewSubfileType" },
    { "00FF", "SubfileType" },
    { "0100", "ImageWidth" },
    { "0101", "ImageLength" },
    { "0102", "BitsPerSample" },
    { "0103", "Compression" },
    { "0106", "PhotometricInterpreatation" },
    { "010E", "ImageDescription" },
    { "010F", "Make" },
    { "0110", "Model" },
    { "0111", "StripOffsets" },
    { "0112", "Orientation" },
    { "0115", "SamplesPerPixel" },
    { "0116", "RowsPerStrip" },
    { "0117", "StripByteCounts" },
    { "011A", "xResolution" },
    { "011B", "yResolution" },
    { "011C", "PlanarConfiguration" },
    { "0128", "ResultionUnit" },
    { "012D", "TransferFunction" },
    { "0131", "Software" },
    { "0132", "DateTime" },
    { "013B", "Artist" },
    { "013D", "Predictor" },
    { "013E", "WhitePoint" },
    { "013F", "PrimaryChromaticities" },
    { "0142", "TileWidth" },
    { "0143", "TileLength" },
    { "0144", "TileOffsets" },
    { "0145", "TileByteCounts" },
    { "014A", "SubIFDs" },
    { "015B", "JPEGTables" },
    { "0201", "JPEGIFOffset" },
    { "0202", "JPEGIFByteCount" },
    { "0211", "YCbCrCoefficients" },
    { "0212", "YCbCrSubSampling" },
    { "0213", "YCbCrPositioning" },
    { "0214", "ReferenceBlackWhite" },
    { "1000", "RelatedImageFileFormat" },
    { "1001", "RelatedImageWidth" },
    { "1002", "RelatedImageLength" },
    { "828D", "CFARepeatPatternDim" },
    { "828E", "CFAPattern" },
    { "828F", "BatteryLevel" },
    { "8298", "Copyright" },
    { "829A", "ExposureTime" },
    { "829D", "FNumber" },
    { "83BB", "IPTC/NAA" },
    { "8769", "ExifOffset" },
    { "8773", "InterColorProfile" },
    { "8822", "ExposureProgram" },
    { "8824", "SpectralSensitivity" },
    { "8825", "GPSInfo" },
    { "8827", "ISOSpeedRatings" },
    { "8828", "OECF" },
    { "8829", "Interlace" },
    { "882A", "TimeZoneOffset" },
    { "882B", "SelfTimerMode" },
    { "9000", "ExifVersion" },
    { "9003", "DateTimeOriginal" },
    { "9004", "DateTimeDigitized" },
    { "9101", "ComponentsConfiguration" },
    { "9102", "CompressedBitsPerPixel" },
    { "9201", "ShutterSpeedValue" },
    { "9202", "AperatureValue" },
    { "9203", "BrightnessValue" },
    { "9204", "ExposureBiasValue" },
    { "9205", "MaxApertureValue" },
    { "9206", "SubjectDistance" },
    { "9207", "MeteringMode" },
    { "9208", "LightSource" },
    { "9209", "Flash" },
    { "920A", "FocalLength" },
    { "920B", "FlashEnergy" },
    { "920C", "SpatialFrequencyResponse" },
    { "920D", "Noise" },
    { "9211", "ImageNumber" },
    { "9212", "SecurityClassification" },
    { "9213", "ImageHistory" },
    { "9214", "SubjectLocation" },
    { "9215", "ExposureIndex" },
    { "9216", "TIFF/EPStandardID" },
    { "927C", "MakerNote" },
    { "9286", "UserComment" },
    { "9290", "SubsecTime" },
    { "9291", "SubSecTimeOriginal" },
    { "9292", "SubsecTimeDigitized" },
    { "9C9B", "Title" },
    { "9C9C", "Comments" },
    { "9C9D", "Author" },
    { "9C9E", "Keywords" },
    { "9C9F", "Subject" },
    { "A000", "FlashPixVersion" },
    { "A001", "ColorSpace" },
    { "A002", "ExifImageWidth" },
    { "A003", "ExifImageHeight" },
    { "A004", "RelatedSoundFile" },
    { "A005", "ExifInteroperabilityOffset" },
    { "A20B", "FlashEnergy" },
    { "A20C", "SpatialFrequencyResponse" },
    { "A20E", "FocalPlaneXResolution" },
    { "A20F", "FocalPlaneYResolution" },
    { "A210", "FocalPlaneResolutionUnit" },
    { "A214", "SubjectLocation" },
    { "A215", "ExposureIndex" },
    { "A217", "SensingMethod" },
    { "A300", "FileSource" },
    { "A301", "SceneType" },
    { "A302", "CFAPattern" },
};

// The name chosen here selects the formatter in FormatData, and the size times the value count
// decides whether the data stands inside the directory entry or elsewhere.
struct TypeRow {
    const char* key;
    const char* name;
    int size;
};

// The TIFF field types with the size of one value.
const TypeRow kTypes[] = {
    { "0001", "UBYTE", 1 },
    { "0002", "ASCII", 1 },
    { "0003", "USHORT", 2 },
    { "0004", "ULONG", 4 },
    { "0005", "URATIONAL", 8 },
    { "0006", "SBYTE", 1 },
    { "0007", "UNDEFINED", 1 },
    { "0008", "SSHORT", 2 },
    { "0009", "SLONG", 4 },
    { "000A", "SRATIONAL", 8 },
    { "000B", "FLOAT", 4 },
    { "000C", "DOUBLE", 8 },
};

// IPTC record 2 datasets.
const TagRow kDatasets[] = {
    { "05", "ObjectName" },
    { "0F", "Category" },
    { "14", "SupplementalCategories" },
    { "19", "Keywords" },
    { "28", "SpecialInstructions" },
    { "37", "DateCreated" },
    { "50", "Byline" },
    { "55", "BylineTitle" },
    { "5A", "City" },
    { "5F", "State" },
    { "65", "Country" },
    { "67", "OriginalTransmissionReference" },
    { "69", "Headline" },
    { "6E", "Credits" },
    { "73", "Source" },
    { "74", "CopyrightNotice" },
    { "78", "Caption" },
    { "7A", "CaptionWriter" },
};

struct WordRow {
    quint32 n;
    const char* word;
};

// Words for one tag's numbers. A number without a word shows the prefix and the digits: light
// source 4 gives "Unknown 0004" from a big-endian file and "Unknown 00000004" from a little-endian
// one.
struct WordTable {
    const char* tag;
    std::initializer_list<WordRow> words;
    const char* fallbackPrefix; // put before the digits when n has no word
    bool showDigits; // false: the fallback is the prefix alone
};

// Coded integer values shown as words.
const WordTable kWordTables[] = {
    { "0112",
        { { 1, "Normal (0 deg)" }, { 2, "Mirrored" }, { 3, "Upside Down" }, { 4, "Upside Down Mirrored" },
            { 5, "90 deg CW Mirrored" }, { 6, "90 deg CCW" }, { 7, "90 deg CCW Mirrored" }, { 8, "90 deg CW" } },
        "", true },
    { "0128", { { 1, "No Unit" }, { 2, "Inch" } }, "", true },
    { "0213", { { 1, "Center of Pixel Array" }, { 2, "Datum Point" } }, "", true },
    { "8822",
        { { 1, "Manual" }, { 2, "Program" }, { 3, "Aperture Priority" }, { 4, "Shutter Priority" },
            { 5, "Program Creative" }, { 6, "Program Action" }, { 7, "Portrait" }, { 8, "Landscape" } },
        "Unknown", true },
    { "9207",
        { { 1, "Average" }, { 2, "Center Weighted Average" }, { 3, "Spot" }, { 4, "Multi-Spot" },
            { 5, "Multi-Segment" }, { 6, "Partial" }, { 255, "Other" } },
        "Unknown ", true },
    { "9208",
        { { 0, "Unknown or Auto" }, { 1, "Daylight" }, { 2, "Fluorescent" }, { 3, "Tungsten" }, { 10, "Flash" },
            { 17, "Standard Light A" }, { 18, "Standard Light B" }, { 19, "Standard Light C" }, { 20, "D55" },
            { 21, "D65" }, { 22, "D75" }, { 255, "Other" } },
        "Unknown ", true },
    { "9209",
        { { 0, "No Flash" }, { 1, "Flash" }, { 5, "Flash but no strobe return light detected" },
            { 7, "Flash and strobe return light detected" }, { 9, "Flash" }, { 16, "No Flash" }, { 89, "Red Eye" } },
        "Unknown ", true },
    { "A001", { { 1, "sRGB" } }, "Uncalibrated ", false },
    { "0103", { { 1, "No Compression" }, { 6, "JPEG Compression" } }, "Unknown ", true },
    { "A217", { { 2, "1 Chip Color Area Sensor" } }, "Unknown ", true },
    { "0106", { { 1, "Monochrome" }, { 2, "RGB" }, { 6, "YCbCr" } }, "Unknown ", true },
};

// Tags come from Hex2 in upper case while several callers write keys such as "829a", so this
// comparison has to ignore letter case.
bool sameKey(const QString& a, const char* b)
{
    return fw::equals(a, QString::fromLatin1(b));
}

bool tagIs(const QString& tag, std::initializer_list<const char*> keys)
{
    return std::any_of(keys.begin(), keys.end(), [&](const char* k) { return sameKey(tag, k); });
}

// A position outside the array reads as 0, so numberOf and digitsOf can be asked for more bytes
// than a cut-off value has.
quint8 byteOf(const QByteArray& bytes, qsizetype i)
{
    return i >= 0 && i < bytes.size() ? quint8(bytes.at(i)) : 0;
}

// A number of n bytes from the start of `bytes` in the given byte order.
quint64 numberOf(const QByteArray& bytes, int n, bool littleEndian)
{
    // Takes the most significant byte first, which is the last of the n bytes in little-endian
    // data: 2A 00 with n = 2 gives 0x002A, or 42. The result has room for n up to 8.
    quint64 v = 0;
    for (int i = 0; i < n; ++i) {
        const int at = littleEndian ? n - 1 - i : i;
        v = (v << 8) | byteOf(bytes, at);
    }
    return v;
}

// Hexadecimal digits of the bytes, most significant first (bytes reversed for little-endian).
QString digitsOf(const QByteArray& bytes, int n, bool littleEndian)
{
    // Two digits per byte with leading zeros kept: the little-endian bytes 01 00 give "0001".
    QString s;
    for (int i = 0; i < n; ++i)
        s += IPTCpicture::Hex2(byteOf(bytes, littleEndian ? n - 1 - i : i));
    return s;
}

// Text of the first numerator and denominator pair, with a unit chosen by tag. For tag 829D, 28
// over 10 is formatted as 2.8 behind "f ".
QString formatRational(const QString& typeName, const QString& tag, bool littleEndian, const QByteArray& value)
{
    if (value.size() < 8)
        return QString(); // no whole rational (a count of 0, or data cut off by the end of the file)
    // The 32 bits pass through qint32 for the signed type, so FFFFFFFF counts as -1 there and as
    // 4294967295 in an unsigned rational. The wider qint64 holds both.
    const bool isSigned = sameKey(typeName, "SRATIONAL");
    const quint32 rawN = quint32(numberOf(value, 4, littleEndian));
    const quint32 rawD = quint32(numberOf(value.mid(4), 4, littleEndian));
    const qint64 n = isSigned ? qint64(qint32(rawN)) : qint64(rawN);
    const qint64 d = isSigned ? qint64(qint32(rawD)) : qint64(rawD);
    // A zero denominator must not reach the division: 0/0 becomes "0", and 5/0 stays readable as
    // "5/0".
    QString base;
    if (d != 0)
        base = IPTCpicture::formatReal(double(n) / double(d));
    else if (n == 0)
        base = QStringLiteral("0");
    else
        base = QString::number(n) + QLatin1Char('/') + QString::number(d);

    // Exposure time keeps its fraction, so 1 over 125 reads "1/125 sec" and not a decimal.
    if (tagIs(tag, { "829a" }))
        return QString::number(n) + QLatin1Char('/') + QString::number(d) + QStringLiteral(" sec");
    if (tagIs(tag, { "829d", "9205", "9202" }))
        return QStringLiteral("f ") + base;
    if (tagIs(tag, { "9204" }))
        return base + QStringLiteral(" EV");
    if (tagIs(tag, { "920a" }))
        return base + QStringLiteral(" mm");
    if (tagIs(tag, { "9201" }))
        return base + QStringLiteral(" sec");
    return base; // xResolution and yResolution included: the resolution, not its numerator
}

// Reads the first value as a number n for the word tables and as hexadecimal digits s for
// everything that has no better form. With fieldForm, `value` is the four-byte field of the
// directory entry; otherwise it is the data the entry points to.
QString formatInteger(
    const QString& typeName, const QString& tag, bool littleEndian, const QByteArray& value, bool fieldForm)
{
    const bool isShort = sameKey(typeName, "USHORT") || sameKey(typeName, "SSHORT");
    const int width = isShort ? 2 : sameKey(typeName, "DOUBLE") ? 8 : 4;
    // Data outside the entry can be cut off by the end of the file or the read budget. Too few
    // bytes for one value give an empty text instead of a number padded with zeros.
    if (!fieldForm && value.size() < width)
        return QString();

    const quint64 n = numberOf(value, width, littleEndian);
    QString s;
    // The EXIF offset is shown in decimal, the rest as digits. A short 3 in the entry's field
    // gives "00000003" from the little-endian bytes 03 00 00 00 and "0003" from the big-endian 00
    // 03; n is 3 in both.
    if (tagIs(tag, { "8769" }))
        s = QString::number(n);
    else if (fieldForm && !isShort)
        s = digitsOf(value, 4, littleEndian);
    else if (fieldForm && littleEndian)
        s = digitsOf(value, 4, true); // the whole field, as the digits of a 32-bit number
    else
        s = digitsOf(value, width, littleEndian); // the first value of an entry with several

    // The lookup goes by n, not by the digits, so byte order has no influence on the word. A tag
    // with a table always returns inside this loop, either with its word or with the fallback.
    for (const WordTable& table : kWordTables) {
        if (!sameKey(tag, table.tag))
            continue;
        for (const WordRow& row : table.words) {
            if (row.n == n)
                return QString::fromLatin1(row.word);
        }
        return QString::fromLatin1(table.fallbackPrefix) + (table.showDigits ? s : QString());
    }
    if (tagIs(tag, { "a002", "a003" }))
        return QString::number(n) + QStringLiteral(" pixels");
    return s;
}

// Text for UNDEFINED data, whose meaning depends on the tag alone. Tags without a rule of their
// own fall through to `received`.
QString formatBytes(const QString& tag, const QByteArray& value, bool fieldForm, quint32 count)
{
    // A field always has four bytes, but only `count` of them are data; the rest is padding and is
    // left out.
    const QByteArray bytes = fieldForm ? value.left(int(std::min<quint32>(count, 4))) : value;
    // The general form: the four field bytes as digits in file order, since UNDEFINED data has no
    // byte order, or longer data decoded as text.
    const auto received
        = [&] { return fieldForm ? digitsOf(value, 4, false) : IPTCpicture::decodeMetadataText(value); };

    // Versions are stored as four ASCII digits: "0220" becomes 220, then 2.2 behind "version ".
    // Anything else in these bytes is shown in the general form.
    if (tagIs(tag, { "9000", "a000", "0002" })) {
        const QByteArray digits = value.left(4);
        const bool allDigits = digits.size() == 4
            && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!allDigits)
            return received();
        return QStringLiteral("version ") + IPTCpicture::formatReal(digits.toInt() / 100.0);
    }
    // NUL bytes are dropped first, so the code is recognised wherever it stands among them. Other
    // contents appear as digits.
    if (tagIs(tag, { "a300", "a301" })) {
        QByteArray kept = bytes;
        kept.replace('\0', QByteArray());
        const char word = sameKey(tag, "a300") ? 3 : 1;
        if (kept.size() == 1 && kept.at(0) == word)
            return sameKey(tag, "a300") ? QStringLiteral("Digital Still Camera")
                                        : QStringLiteral("Directly Photographed");
        return digitsOf(kept, int(kept.size()), false);
    }
    // One byte per colour component, where 0 means none and adds nothing: 01 02 03 00 reads
    // "YCbCr". A byte above 6 has no name and is shown as two digits.
    if (tagIs(tag, { "9101" })) {
        static const char* const kComponents[] = { "", "Y", "Cb", "Cr", "R", "G", "B" };
        QString text;
        for (const char c : fieldForm ? value.left(4) : value) {
            const quint8 b = quint8(c);
            text += b <= 6 ? QString::fromLatin1(kComponents[b]) : IPTCpicture::Hex2(b);
        }
        return text;
    }
    return received();
}

// ---------------------------------------------------------------------------------------------------------------
// The walk over one file's bytes.

constexpr int kMaxDirectoryEntries = 1000; // a directory claiming more is taken as damaged
// The limit is on the sum over the entries, because many small entries can point to the same large
// block and would otherwise multiply the work.
constexpr qint64 kDataBudget = 1 << 20; // bytes of entry data read per file; real EXIF fits in 64 KB
constexpr qint64 kLargestHeader = qint64(16) << 20; // bytes read of a file that cannot be mapped
constexpr int kMaxItems = 20000; // directory entries and datasets stored per file
constexpr int kMaxSegments = 100000; // header segments looked at per file

const QString kEndOfLine = QStringLiteral("\n");
const QString kStars = QStringLiteral("*******************************");

// One pass over one file's bytes, used once and thrown away. It holds a reference to the data,
// which must outlive it. Positions are 64-bit and are not checked before each read; the reading
// helpers below take care of the bounds.
class HeaderWalk {
public:
    HeaderWalk(IPTCpicture& picture, const QByteArray& data)
        : m_picture(picture)
        , m_data(data)
        , m_size(data.size())
    {
    }

    void run();

private:
    // Positions before the start or past the end read as 0, which the callers meet as a zero
    // count, a zero offset or a wrong marker, and stop.
    quint8 byteAt(qint64 pos) const { return pos >= 0 && pos < m_size ? quint8(m_data.at(pos)) : 0; }
    // JPEG segment lengths and the image resource blocks are big-endian whatever the EXIF byte
    // order is, so those parts use be16 and be32 and not the tiff readers.
    quint32 be16(qint64 pos) const { return quint32(byteAt(pos)) << 8 | byteAt(pos + 1); }
    quint32 be32(qint64 pos) const { return be16(pos) << 16 | be16(pos + 2); }
    // Depends on m_littleEndian, which readExifSegment sets from the TIFF header before its first
    // use of this.
    quint32 tiff16(qint64 pos) const
    {
        return m_littleEndian ? quint32(byteAt(pos + 1)) << 8 | byteAt(pos) : be16(pos);
    }
    quint32 tiff32(qint64 pos) const { return m_littleEndian ? tiff16(pos + 2) << 16 | tiff16(pos) : be32(pos); }
    // Cuts the length at the end of the file, so the result can be shorter than asked for, or
    // empty.
    QByteArray bytesAt(qint64 pos, qint64 length) const
    {
        if (pos < 0 || pos >= m_size || length <= 0)
            return QByteArray();
        return m_data.mid(pos, std::min(length, m_size - pos));
    }

    void walkSegments(qint64 pos, bool afterStartOfImage);
    bool isExifSegment(qint64 segmentStart) const;
    void readExifSegment(qint64 segmentStart);
    qint64 walkDirectory(qint64 pos, bool isIfd0);
    void readIptcSegment(qint64 segmentStart);
    void readDatasets(qint64 pos, qint64 end);
    void banner(const char* words);

    // JFIFData, JfifSize and JType are written while the walk runs; imgEXIF and EXIFOverview are
    // set by run() at the end.
    IPTCpicture& m_picture;
    const QByteArray& m_data;
    const qint64 m_size;
    MetadataDictionary m_dictionary;
    QString m_overview;
    bool m_littleEndian = false;
    bool m_exifRead = false;
    // Set when a directory claims too many entries. It stops the whole walk, and run() then
    // reports "error" and leaves out what was collected.
    bool m_error = false;
    // File position of the TIFF header. The offsets inside the EXIF block count from here, not
    // from the start of the file.
    qint64 m_tiffBase = 0;
    quint32 m_exifOffset = 0;
    qint64 m_dataLeft = kDataBudget;
    int m_items = 0;
    // The bytes of one directory already walked, end not included.
    struct Range {
        qint64 begin;
        qint64 end;
    };
    // Four places are enough: readExifSegment walks at most four directories, and m_exifRead lets
    // it run once per file.
    std::array<Range, 4> m_walked {};
    int m_walkedCount = 0;
};

// Chooses the starting point, walks, then publishes. Data that begins with neither a JPEG start
// marker nor an EXIF segment is not walked and gives an empty dictionary with "no data".
void HeaderWalk::run()
{
    QElapsedTimer timer;
    timer.start();
    if (byteAt(0) == 0xFF && byteAt(1) == 0xD8) {
        walkSegments(2, true);
    } else if (isExifSegment(2)) {
        // No start-of-image marker: the bytes are taken as an APP1 segment whose marker stands at the front.
        readExifSegment(2);
        if (!m_error)
            walkSegments(2 + be16(2), false);
    }
    // After damage imgEXIF is not assigned, so a reader used for an earlier file still has that
    // file's dictionary.
    if (m_error) {
        m_picture.EXIFOverview = QStringLiteral("error");
        return;
    }
    m_picture.imgEXIF = m_dictionary;
    // Whole ticks only: 50 ms gives 3, and less than 17 ms gives 0.
    if (m_exifRead)
        m_overview += QString::number(timer.elapsed() * 60 / 1000); // ticks: sixtieths of a second
    else
        m_overview += QStringLiteral("no data");
    m_picture.EXIFOverview = m_overview;
}

// Walks the header segments from `pos` up to the compressed image data. APP13 and the first EXIF APP1 are read
// wherever they stand and in either order; the others are skipped by their length.
void HeaderWalk::walkSegments(qint64 pos, bool afterStartOfImage)
{
    bool first = afterStartOfImage;
    // Every round counts, fill bytes and markers without a length included, so a long run of 0xFF
    // bytes ends the loop too.
    for (int segments = 0; segments < kMaxSegments && !m_error && m_items < kMaxItems; ++segments) {
        if (pos + 2 > m_size || byteAt(pos) != 0xFF)
            return;
        const quint8 marker = byteAt(pos + 1);
        if (marker == 0xFF) { // fill byte before a marker
            ++pos;
            continue;
        }
        // Looks at the first marker after the start of the image only: without an APP0 segment
        // there, there is no JFIF header.
        if (first && marker != 0xE0)
            m_picture.JFIFData = QStringLiteral("0");
        first = false;
        if (marker == 0xD9 || marker == 0xDA) // end of image, or the compressed data: no header segment follows
            return;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // markers without a length
            pos += 2;
            continue;
        }
        const qint64 segmentStart = pos + 2;
        // The length includes its own two bytes, so less than 2 is damage. With the marker at 2,
        // segmentStart is 4, and a length of 16 puts the next marker at 20.
        const quint32 length = be16(segmentStart);
        if (length < 2)
            return;
        if (marker == 0xED)
            readIptcSegment(segmentStart);
        else if (marker == 0xE1 && !m_exifRead && isExifSegment(segmentStart))
            readExifSegment(segmentStart);
        else if (!m_exifRead)
            m_picture.JfifSize = QString::number(length);
        pos = segmentStart + length;
    }
}

// segmentStart is the position of the length field, just after the marker. The smallest accepted
// length, 8, covers that field and the six identifier bytes, after which the TIFF header begins.
bool HeaderWalk::isExifSegment(qint64 segmentStart) const
{
    return m_data.mid(segmentStart + 2, 5) == QByteArrayLiteral("Exif\0") && be16(segmentStart) >= 8;
}

// Walks IFD0, then the EXIF directory it points to, then IFD1, then the directory linked from the
// EXIF one. Each step needs an offset found by an earlier one, and the order here is also the
// order of the listing.
void HeaderWalk::readExifSegment(qint64 segmentStart)
{
    // Set before reading, so that a later EXIF segment is not read after this one, even if this
    // one ends early.
    m_exifRead = true;
    m_tiffBase = segmentStart + 8;
    // Must come before the first tiff32 call. Only "II" selects little-endian; other bytes are
    // read as big-endian.
    m_littleEndian = byteAt(m_tiffBase) == 'I' && byteAt(m_tiffBase + 1) == 'I';

    // The TIFF header itself takes 8 bytes, so a smaller offset would point into it; 8 is used in
    // its place.
    const quint32 ifd0Offset = std::max<quint32>(tiff32(m_tiffBase + 4), 8);
    const qint64 ifd0Link = walkDirectory(m_tiffBase + ifd0Offset, true);
    if (m_error || ifd0Link < 0)
        return;
    banner("End of IFD0");
    // Read now, while the position of IFD0's link is at hand, but followed only after the EXIF
    // directory.
    const quint32 ifd1Offset = tiff32(ifd0Link);
    if (m_exifOffset == 0)
        return;

    const qint64 subLink = walkDirectory(m_tiffBase + m_exifOffset, false);
    if (m_error)
        return;
    quint32 fourthOffset = 0;
    if (subLink >= 0) {
        banner("End of SubIFD");
        fourthOffset = tiff32(subLink);
    }
    if (ifd1Offset == 0)
        return;
    if (walkDirectory(m_tiffBase + ifd1Offset, false) >= 0)
        banner("End of IFD1");
    if (m_error || fourthOffset == 0)
        return;
    if (walkDirectory(m_tiffBase + fourthOffset, false) >= 0)
        banner("End of interOperabilityIFD");
}

// Reads the directory at `pos` and answers the position of its link to the next one, or -1 when the directory was
// not walked (already walked, or damaged: then m_error is set).
qint64 HeaderWalk::walkDirectory(qint64 pos, bool isIfd0)
{
    // Offsets come from the file and can point backwards. Refusing a start inside an earlier range
    // keeps one directory from being listed twice.
    for (int i = 0; i < m_walkedCount; ++i) {
        if (pos >= m_walked[i].begin && pos < m_walked[i].end)
            return -1; // never back into a directory already read
    }
    // A position past the end of the file reads as a count of 0, so such a directory is simply
    // empty.
    const quint32 count = tiff16(pos);
    if (count > kMaxDirectoryEntries) {
        m_error = true;
        return -1;
    }
    // Two bytes of count, twelve per entry, then the four-byte link: with 3 entries the link
    // stands 38 bytes after pos.
    const qint64 link = pos + 2 + 12 * qint64(count);
    if (m_walkedCount < int(m_walked.size()))
        m_walked[m_walkedCount++] = { pos, link + 4 };

    for (quint32 i = 0; i < count && m_items < kMaxItems; ++i) {
        // An entry holds the tag (2 bytes), the type (2), the value count (4) and a field (4) with
        // either the data or its offset.
        const qint64 entry = pos + 2 + 12 * qint64(i);
        if (entry + 12 > m_size)
            break; // the file ends inside the directory
        const quint32 tagNumber = tiff16(entry);
        const quint32 typeNumber = tiff16(entry + 2);
        const quint32 valueCount = tiff32(entry + 4);
        const QString tag = IPTCpicture::Hex2(int(tagNumber >> 8)) + IPTCpicture::Hex2(int(tagNumber & 0xFF));
        const QString name = IPTCpicture::LookupTag(tag);
        // LookUpType returns the size and leaves the type's name in JType, so typeName must be
        // read after this call. An unknown type has size 0, which makes the entry fieldForm and
        // its text empty.
        const int size
            = m_picture.LookUpType(IPTCpicture::Hex2(int(typeNumber >> 8)) + IPTCpicture::Hex2(int(typeNumber & 0xFF)));
        QString typeName = m_picture.JType;

        // Computed in 64 bits, because a 32-bit count times 8 can overflow 32. Two USHORT values
        // take 4 bytes and fit the field; one URATIONAL takes 8, so the field holds its offset.
        const quint64 dataLength = quint64(valueCount) * quint64(size);
        const bool fieldForm = dataLength <= 4;
        QByteArray value = m_data.mid(entry + 8, 4);
        if (!fieldForm) {
            const qint64 dataPos = m_tiffBase + tiff32(entry + 8);
            // Only bytes really read are taken from the budget, so it never falls below 0. Once it
            // is used up, later entries with outside data get an empty value, while those with
            // data in the field still work.
            const qint64 wanted = qint64(std::min<quint64>(dataLength, quint64(m_dataLeft)));
            value = bytesAt(dataPos, wanted);
            m_dataLeft -= value.size();
        }
        // Only IFD0 may name the EXIF directory. A type other than a 16-bit or 32-bit integer
        // leaves the offset at 0, which means there is none.
        if (isIfd0 && tagNumber == 0x8769) {
            if (typeNumber == 3 || typeNumber == 8)
                m_exifOffset = tiff16(entry + 8);
            else if (typeNumber == 4 || typeNumber == 9)
                m_exifOffset = tiff32(entry + 8);
        }
        const QString text = m_picture.FormatData(typeName, tag, m_littleEndian, value, fieldForm, valueCount);
        m_overview += QStringLiteral("Tag Name = ") + fw::trim(name) + QStringLiteral("\t Tag type = ")
            + fw::trim(typeName) + QStringLiteral("\t TagValue = ") + fw::trim(text) + kEndOfLine;
        // Tags missing from the table all come here under the one key "unknown tag".
        m_dictionary.setValue(fw::trim(name), fw::trim(text));
        ++m_items;
    }
    return link;
}

void HeaderWalk::readIptcSegment(qint64 segmentStart)
{
    // A segment that claims to go on past the end of the file is cut there.
    const qint64 end = std::min(segmentStart + be16(segmentStart), m_size);
    // After the length: the 14-byte identifier, then image resources. Each resource: a 4-byte signature, a 2-byte
    // number, a name (a length byte and the text, padded to an even size) and a 4-byte size, then its data, padded
    // to an even size. The IPTC datasets are the data of resource 0404.
    qint64 pos = segmentStart + 2 + 14;
    // Twelve bytes are the smallest resource header: 4 for the signature, 2 for the number, 2 for
    // an empty name and 4 for the size.
    while (pos + 12 <= end) {
        const quint32 number = be16(pos + 4);
        // Length byte plus text, rounded up to even: an empty name takes 2 bytes, three characters
        // take 4, and four take 6.
        const qint64 nameField = (1 + qint64(byteAt(pos + 6)) + 1) & ~qint64(1);
        const qint64 sizePos = pos + 6 + nameField;
        const qint64 dataPos = sizePos + 4;
        if (dataPos > end)
            return;
        const qint64 dataSize = be32(sizePos);
        if (number == 0x0404) {
            readDatasets(dataPos, std::min(dataPos + dataSize, end));
            return;
        }
        // An odd size is followed by one padding byte, so 5 bytes of data move on by 6. Without it
        // the following headers would be read one byte off.
        pos = dataPos + dataSize + (dataSize & 1);
    }
}

// Each dataset has a five-byte header: the marker 1C, the record, the dataset number and a
// two-byte length. The data follows directly, without padding.
void HeaderWalk::readDatasets(qint64 pos, qint64 end)
{
    while (pos + 5 <= end && m_items < kMaxItems) {
        if (byteAt(pos) != 0x1C)
            return; // not a dataset: the rest of the block is not IPTC data
        const quint8 record = byteAt(pos + 1);
        const quint8 dataset = byteAt(pos + 2);
        qint64 length = be16(pos + 3);
        pos += 5;
        // For example, 8004 announces a four-byte length, and the bytes 00 01 00 00 then give
        // 65536. More than four length bytes are taken as damage and end the block.
        if (length & 0x8000) { // extended dataset: the low bits give the size of the length field
            const qint64 lengthSize = length & 0x7FFF;
            if (lengthSize > 4 || pos + lengthSize > end)
                return;
            length = 0;
            for (qint64 i = 0; i < lengthSize; ++i)
                length = length << 8 | byteAt(pos + i);
            pos += lengthSize;
        }
        // A value that runs past the block is cut at its end but still stored. Then pos lies
        // beyond `end` and the loop stops.
        const QByteArray value = m_data.mid(pos, std::min(length, end - pos));
        pos += length;
        // pos has already moved on, so datasets of other records are stepped over and don't count
        // as items.
        if (record != 2)
            continue; // only the application record holds the named datasets
        const QString name = IPTCpicture::LookupIPTCTag(IPTCpicture::Hex2(dataset));
        const QString text = IPTCpicture::decodeMetadataText(value);
        m_overview += QStringLiteral("Tag Name = ") + fw::trim(name) + QStringLiteral("\t TagValue = ") + fw::trim(text)
            + kEndOfLine;
        m_dictionary.setValue(fw::trim(name), fw::trim(text));
        ++m_items;
    }
}

void HeaderWalk::banner(const char* words)
{
    m_overview += kStars + QLatin1String(words) + kStars + kEndOfLine;
}

} // namespace

// Picks the formatter by type name; `tag` then decides units and words. `value` is in and out: for
// ASCII it is cut down to the text shown.
QString IPTCpicture::FormatData(
    QString& typeName, const QString& tag, bool littleEndian, QByteArray& value, bool fieldForm, quint32 count) const
{
    // A text of up to four bytes stands in the field, where `count` limits it: "N" and its NUL
    // with a count of 2 give "N".
    if (sameKey(typeName, "ASCII")) {
        // The stored text ends at its NUL; a short text stands in the value field itself.
        QByteArray text = fieldForm ? value.left(int(std::min<quint32>(count, 4))) : value;
        const qsizetype nul = text.indexOf('\0');
        if (nul >= 0)
            text.truncate(nul);
        value = text;
        return decodeMetadataText(text);
    }
    if (sameKey(typeName, "URATIONAL") || sameKey(typeName, "SRATIONAL"))
        return formatRational(typeName, tag, littleEndian, value);
    for (const char* integerType : { "USHORT", "SSHORT", "ULONG", "SLONG", "FLOAT", "DOUBLE" }) {
        if (sameKey(typeName, integerType))
            return formatInteger(typeName, tag, littleEndian, value, fieldForm);
    }
    if (sameKey(typeName, "UNDEFINED"))
        return formatBytes(tag, value, fieldForm, count);
    // Types without a formatter, the two byte types and UNKNOWN among them, give an empty text;
    // the entry is still listed under its name.
    return QString();
}

// At least two upper-case digits: 10 gives "0A" and 255 gives "FF". A number above 255 gives more
// than two, so callers split larger values into bytes first.
QString IPTCpicture::Hex2(int n)
{
    const QString digits = QString::number(n, 16).toUpper();
    return digits.size() < 2 ? QLatin1Char('0') + digits : digits;
}

// Reverses the order of the two-digit pairs, working from the end: "2A00" becomes "002A", and the
// odd "ABC" becomes "BCA".
QString IPTCpicture::intel2Moto(const QString& s)
{
    QString result;
    const qsizetype length = s.size();
    for (qsizetype i = 1; i <= length; i += 2) {
        const qsizetype start = length - i - 1;
        result += start >= 0 ? s.mid(start, 2) : s.left(1); // an odd text keeps its first character last
    }
    return result;
}

QString IPTCpicture::LookupTag(const QString& tag)
{
    for (const TagRow& row : kTags) {
        if (sameKey(tag, row.key))
            return QString::fromLatin1(row.name);
    }
    return QStringLiteral("unknown tag");
}

// Not static, unlike LookupTag, because it has two results: the size is returned and the name goes
// to JType, where the next call overwrites it.
int IPTCpicture::LookUpType(const QString& code)
{
    for (const TypeRow& row : kTypes) {
        if (sameKey(code, row.key)) {
            JType = QString::fromLatin1(row.name);
            return row.size;
        }
    }
    JType = QStringLiteral("UNKNOWN");
    return 0;
}

// False means only that the file could not be opened. Damage or missing metadata still returns
// true and shows in EXIFOverview. An empty path clears the listing but leaves imgEXIF as it was.
bool IPTCpicture::ProcessHeader(const QString& path)
{
    if (path.isEmpty()) {
        EXIFOverview.clear();
        return true;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Mapped, so that only the pages the walk touches are read from a large photo.
    if (file.size() > 0) {
        // fromRawData does not copy, so the bytes are valid only while `file` keeps the mapping.
        // The walk is finished before this function returns and `file` is destroyed.
        if (uchar* mapped = file.map(0, file.size())) {
            ProcessHeader(QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), file.size()));
            return true;
        }
    }
    // A file that cannot be mapped (a pipe, a device) is read as far as the header segments can reach; a header
    // larger than that is damage the walk reports.
    ProcessHeader(file.read(kLargestHeader));
    return true;
}

void IPTCpicture::ProcessHeader(const QByteArray& data)
{
    HeaderWalk(*this, data).run();
}

// An unlisted dataset gives an empty name, where LookupTag would give "unknown tag".
QString IPTCpicture::LookupIPTCTag(const QString& dataset)
{
    for (const TagRow& row : kDatasets) {
        if (sameKey(dataset, row.key))
            return QString::fromLatin1(row.name);
    }
    return QString();
}

// The bytes carry no encoding here, so UTF-8 is tried first and Latin-1 is used when it fails.
// "caf" followed by the lone byte E9 is not valid UTF-8 and comes out as "café". Stateless makes a
// sequence cut off at the end count as an error too.
QString IPTCpicture::decodeMetadataText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

QString IPTCpicture::formatReal(double value)
{
    return fw::str(value);
}
