#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

#include "imaging/MetadataDictionary.h"

/**
 * Reads the header segments of one JPEG file: the EXIF directories of its APP1 segment, the IPTC datasets of a
 * Photoshop APP13 segment and two JFIF facts. The description tokens and the watermark text dialog make one
 * object per file, call ProcessHeader once and read imgEXIF (tag or dataset name to display text).
 *
 * The reader is meant for files from anywhere: every offset, count and length is checked against the data, no
 * directory is walked twice, and the work per file is capped, so any input ends promptly.
 */
class IPTCpicture {
public:
    // Properties, as callers and the reader share them.
    QString IFDOEXIFOFFSET; // never set
    QString JFIFData; // "0" when the segment after start-of-image is not APP0
    QString JFIFID; // never set
    QString JfifSize; // length field of the last segment skipped before the EXIF segment
    QString JType; // type name of the directory entry looked up last
    QString EXifVersion; // never set
    std::optional<MetadataDictionary> imgEXIF; // none until a walk reaches one of its ends
    QString EXIFOverview; // the listing, "error", or the listing followed by "no data"

    /**
     * Display text of one directory entry. `value` holds the entry's 4-byte value field as it stands in the file
     * when `fieldForm` is true (data of at most 4 bytes), otherwise the entry's data bytes. `count` is the entry's
     * number of values. An ASCII value is cut in place at its terminating NUL.
     */
    QString FormatData(QString& typeName, const QString& tag, bool littleEndian, QByteArray& value, bool fieldForm,
        quint32 count) const;
    static QString Hex2(int n);
    static QString intel2Moto(const QString& s);
    static QString LookupTag(const QString& tag);
    int LookUpType(const QString& code); // also sets JType
    /** Reads the file at `path`. An empty path reads nothing and empties EXIFOverview. Returns false, with
     *  imgEXIF and EXIFOverview untouched, when the file cannot be opened. */
    bool ProcessHeader(const QString& path);
    /** Reads a whole file's bytes held in memory. */
    void ProcessHeader(const QByteArray& data);
    static QString LookupIPTCTag(const QString& dataset);

    /** Text from image metadata: UTF-8 when the bytes are valid UTF-8, else ISO Latin-1. */
    static QString decodeMetadataText(const QByteArray& bytes);
    /** A real number in the program's general number form ("2.8", "0.333333333333333", "72"). */
    static QString formatReal(double value);
};
