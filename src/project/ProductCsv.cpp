#include "project/ProductCsv.h"

#include "model/Prefs.h"
#include "platform/FileCopy.h"
#include "platform/ForeignText.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "platform/RegularFile.h"
#include "project/ProductText.h"
#include "project/ProjectUi.h"
#include "project/ShopletFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <vector>

namespace {

const QString kRollHeader = QStringLiteral("Roll Number , Roll Name , Roll Desc , Roll Path , Roll Start Number,,,,,");
const QString kProductHeader = QStringLiteral(
    "Product Name , Product Description, Long Description , Image Path , Options Selected , Rotation, individual "
    "text, individual cost, individual ship, packages");
const QString kAllOff = QString(31, QLatin1Char('0'));

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

QString csvField(const QString& value)
{
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\r'))
        && !value.contains(QLatin1Char('\n')))
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString fieldAt(const CsvRecord& r, int n)
{
    return r.fields.value(n - 1);
}

// A header line as a spreadsheet program may give it back: without regard to case, to white space around it and to
// empty fields at its end (spreadsheets write every row with as many fields as the widest one).
bool isHeaderLine(const QString& line, const QString& header)
{
    auto core = [](const QString& s) {
        qsizetype n = s.size();
        while (n > 0 && (isBlank(s[n - 1]) || s[n - 1] == QLatin1Char(',')))
            --n;
        return fw::trim(s.left(n));
    };
    return fw::equals(core(line), core(header));
}

} // namespace

QString productCsvText()
{
    const QString cr = QStringLiteral("\r");
    QString t = kRollHeader + cr;
    if (prefs.RollList.size() > 1) {
        const Roll& roll = prefs.RollList.at(0);
        t += QStringLiteral("0,") + csvField(roll.RollMainName) + QLatin1Char(',') + csvField(roll.RollMainDesc)
            + QLatin1Char(',') + csvField(roll.RollMainpath) + QLatin1Char(',') + QString::number(roll.RollStartNumber)
            + QLatin1Char(',') + cr;
    }
    t += kProductHeader + cr;
    for (qsizetype i = 0; i < prefs.products.size(); ++i) {
        const Product& p = prefs.products.at(i);
        for (const QString& field : { p.name, p.shortDescription, p.description, p.imagePath, p.optionFlags,
                 productText::rotation(p.rotation), productText::ownOptions(p, productText::OwnColumn::Names),
                 productText::ownOptions(p, productText::OwnColumn::Costs),
                 productText::ownOptions(p, productText::OwnColumn::Shipping) })
            t += csvField(field) + QLatin1Char(',');
        t += QLatin1Char(',') + cr;
    }
    // Every carriage return becomes CR LF, those inside values too; the import turns CR LF back into CR.
    t.replace(cr, QStringLiteral("\r\n"));
    return t;
}

bool OptionsDatabaseDump_Action()
{
    try {
        const QString text = productCsvText();
        const QString chosen
            = projectUi().chooseSaveFile(QString(), QString(), QStringLiteral("KestrixTarvelDB.csv"), false);
        if (chosen.isEmpty())
            return true;
        if (!writeFileReplacing(chosen, text.toUtf8())) {
            notifier().message(QStringLiteral("Error in DBdump"));
            return false;
        }
        return true;
    } catch (...) {
        notifier().message(QStringLiteral("Error in DBdump"));
        return false;
    }
}

QList<CsvRecord> parseProductCsv(const QString& text)
{
    QList<CsvRecord> records;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto atLineEnd
        = [&](qsizetype j) { return j >= n || text[j] == QLatin1Char('\r') || text[j] == QLatin1Char('\n'); };
    // The line i stands on, counted as far as the text has been read (CR, LF and CR LF each end one).
    int line = 1;
    qsizetype counted = 0;
    auto lineAt = [&](qsizetype j) {
        for (; counted < j; ++counted) {
            if (text[counted] == QLatin1Char('\r')
                || (text[counted] == QLatin1Char('\n') && (counted == 0 || text[counted - 1] != QLatin1Char('\r'))))
                ++line;
        }
        return line;
    };
    while (i < n) {
        while (i < n && isBlank(text[i]))
            ++i;
        if (i >= n)
            break;
        CsvRecord rec;
        const qsizetype lineStart = i;
        rec.start = i;
        rec.lineNumber = lineAt(i);
        for (;;) {
            // One field, from i.
            QString field;
            bool done = false;
            rec.lastFieldStart = i;
            rec.lastFieldQuoted = false;
            if (text[i] == QLatin1Char('"')) {
                qsizetype j = i + 1;
                QString value;
                bool closed = false;
                while (j < n) {
                    if (text[j] == QLatin1Char('"')) {
                        if (j + 1 < n && text[j + 1] == QLatin1Char('"')) {
                            value += QLatin1Char('"');
                            j += 2;
                            continue;
                        }
                        closed = true;
                        ++j;
                        break;
                    }
                    value += text[j++];
                }
                // A quoted field ends at its closing quote, right before a comma or a line end; anything else is an
                // unquoted value that happens to begin with a quote, as older files hold them.
                if (closed && (atLineEnd(j) || text[j] == QLatin1Char(','))) {
                    value.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
                    field = value;
                    i = j;
                    done = true;
                    rec.lastFieldQuoted = true;
                }
            }
            if (!done) {
                qsizetype j = i;
                while (!atLineEnd(j) && text[j] != QLatin1Char(','))
                    ++j;
                field = text.mid(i, j - i);
                i = j;
            }
            if (rec.fields.isEmpty()) {
                rec.firstFieldEnd = i;
                rec.firstFieldQuoted = rec.lastFieldQuoted;
            }
            rec.fields.append(field);
            if (i < n && text[i] == QLatin1Char(',')) {
                ++i;
                if (atLineEnd(i)) {
                    rec.lastFieldStart = i;
                    rec.lastFieldQuoted = false;
                    rec.fields.append(QString());
                    break;
                }
                continue;
            }
            break;
        }
        rec.line = text.mid(lineStart, i - lineStart);
        rec.end = i;
        if (!rec.fields.isEmpty())
            rec.fields.last() = fw::rtrim(rec.fields.last());
        records.append(rec);
        if (i < n && text[i] == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            i += 2;
        else if (i < n)
            ++i;
    }
    return records;
}

namespace {

bool isRollHeader(const CsvRecord& r)
{
    return isHeaderLine(r.line, kRollHeader);
}

bool isProductHeader(const CsvRecord& r)
{
    return isHeaderLine(r.line, kProductHeader);
}

// A product row as the program writes it: its nine values, the empty packages column and one empty field more. A
// spreadsheet may drop the last; a record with fewer fields is no whole row.
constexpr qsizetype kRowFields = 11;
constexpr qsizetype kWholeRowFields = 10;

bool isEmptyRecord(const CsvRecord& r)
{
    return std::all_of(r.fields.begin(), r.fields.end(), [](const QString& f) { return fw::trim(f).isEmpty(); });
}

// Whether the records hold whole product rows: then a record short of one is a piece of a row, not a product.
bool holdsWholeRows(const QList<CsvRecord>& records)
{
    return std::any_of(records.begin(), records.end(), [](const CsvRecord& r) {
        return r.fields.size() >= kWholeRowFields && !isRollHeader(r) && !isProductHeader(r);
    });
}

// Earlier versions wrote a value that holds a line end as it stands, so that its row comes as several records, each
// short of a row. They are put together again, the value with its line ends, where the pieces make a whole row of the
// program's form: ten or eleven fields, those after the nine values empty (eleven, or ten in a file of whole rows).
// The last record of a row may have a row's count itself: a line end in the first value, or right after it, leaves
// the rest of the row as many fields as a row; the row is put together when it then has the eleven fields of the
// program's own rows. A piece that makes no row is left as it stands (and, in a file of whole rows, out of the import).
//
// Records i..k put together hold 1 + the sum of (fields - 1) over them: a piece's first field goes on the value at the
// seam, which holds the text from the last field's start of the record before (or of the first record of a run of
// one-field records) to the end of the piece's first field. A chain is followed by its field counts alone and the row
// built only when the count fits, so that a file of many pieces that never make a row costs no more than its size.
QList<CsvRecord> withBrokenRowsJoined(const QList<CsvRecord>& records, const QString& text)
{
    const bool wholeRows = holdsWholeRows(records);
    const qsizetype n = records.size();
    // The header comparisons read the whole line: once a record.
    std::vector<bool> piece(static_cast<size_t>(n));
    std::vector<bool> header(static_cast<size_t>(n));
    for (qsizetype j = 0; j < n; ++j) {
        const CsvRecord& r = records.at(j);
        header[size_t(j)] = isRollHeader(r) || isProductHeader(r);
        piece[size_t(j)] = r.fields.size() < kWholeRowFields && !header[size_t(j)];
    }
    // Whether record j may go on the record before it in a chain: its first field is not quoted, nor is the last field
    // of the record before (a quoted value holds its own line ends).
    auto joins = [&](qsizetype j) { return !records.at(j).firstFieldQuoted && !records.at(j - 1).lastFieldQuoted; };
    // Whether record j goes on the record before it as a piece.
    auto continues = [&](qsizetype j) { return piece[size_t(j)] && joins(j); };
    // Whether record j, a row of its own count, ends the chain before it: a line end in a row's first value, or right
    // after it, leaves the rest of the row with as many fields as a whole row.
    auto ends = [&](qsizetype j) {
        return !piece[size_t(j)] && !header[size_t(j)] && joins(j) && !isEmptyRecord(records.at(j));
    };
    auto seam = [&](qsizetype from, qsizetype to) {
        return text.mid(from, to - from).replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    };
    // Records i..k as one record.
    auto joinedRow = [&](qsizetype i, qsizetype k) {
        CsvRecord r = records.at(i);
        r.fields.removeLast();
        for (qsizetype j = i + 1; j <= k; ++j) {
            const CsvRecord& b = records.at(j);
            if (r.fields.isEmpty())
                r.firstFieldEnd = b.firstFieldEnd;
            if (b.fields.size() == 1 && j < k)
                continue; // its text goes on the value at the seam
            r.fields << seam(r.lastFieldStart, b.firstFieldEnd);
            if (b.fields.size() > 1) {
                r.fields << b.fields.mid(1, b.fields.size() - (j < k ? 2 : 1));
                r.lastFieldStart = b.lastFieldStart;
            }
        }
        const CsvRecord& last = records.at(k);
        r.line = text.mid(r.start, last.end - r.start);
        r.end = last.end;
        r.lastFieldQuoted = last.lastFieldQuoted;
        r.fields.last() = fw::rtrim(r.fields.last());
        return r;
    };
    QList<CsvRecord> out;
    // A failed start of one field, and the last record its chain reached: a start after records of one field each
    // from there and within that chain has the same count and the same fields but the first, and fails as well.
    qsizetype failedOneField = -1;
    qsizetype failedReach = -1;
    for (qsizetype i = 0; i < n; ++i) {
        const CsvRecord& first = records.at(i);
        if (failedOneField >= 0 && i <= failedReach && records.at(i - 1).fields.size() == 1) {
            out << first;
            continue;
        }
        failedOneField = -1;
        if (!piece[size_t(i)] || first.lastFieldQuoted || isEmptyRecord(first)) {
            out << first;
            continue;
        }
        qsizetype count = first.fields.size();
        qsizetype k = i;
        while (k + 1 < n && count < kWholeRowFields && continues(k + 1)) {
            ++k;
            count += records.at(k).fields.size() - 1;
        }
        if (count < kWholeRowFields && k + 1 < n && ends(k + 1)
            && count + records.at(k + 1).fields.size() - 1 == kRowFields)
            count += records.at(++k).fields.size() - 1;
        if (count == kRowFields || (count == kWholeRowFields && wholeRows)) {
            CsvRecord r = joinedRow(i, k);
            if (std::all_of(
                    r.fields.begin() + 9, r.fields.end(), [](const QString& f) { return fw::trim(f).isEmpty(); })) {
                out << r;
                i = k;
                continue;
            }
        }
        out << first;
        if (first.fields.size() == 1) {
            failedOneField = i;
            failedReach = k;
        }
    }
    return out;
}

// How the records from one on read against a header line (a text of the header's letters, folded, without the blanks
// and commas of its end), compared without their line ends, as one text, letter case ignored. A line end put inside a
// header line cuts it into records that together are the header; one put in place of a letter (or two) leaves records
// that are the header but for that letter: a damaged header, which is never read as products or a roll's row.
struct HeaderReading {
    qsizetype last = -1; // the record where the reading ends; -1: no header begins here
    bool whole = false; // the records are the header itself (else a damaged one)
};

// Letters of the header that a damaged header line may have lost, or have in another place.
constexpr int kHeaderSlips = 2;

QString headerLetters(const QString& header)
{
    qsizetype n = header.size();
    while (n > 0 && (isBlank(header[n - 1]) || header[n - 1] == QLatin1Char(',')))
        --n;
    return fw::trim(header.left(n)).toCaseFolded();
}

// The edit distance between the text read so far and the header's letters is followed in a band of kHeaderSlips
// either side of the diagonal, one character at a time, so that a record that begins no header costs a character or
// a few, and a header line its length.
HeaderReading readHeaderAt(const QList<CsvRecord>& records, qsizetype i, const QString& text, const QString& letters)
{
    constexpr int kFar = kHeaderSlips + 1;
    constexpr int kBand = 2 * kHeaderSlips + 1;
    const qsizetype h = letters.size();
    // A header line begins with its first letter, or with its second or third where a line end took their place.
    const qsizetype start = records.at(i).start;
    if (start >= text.size() || !letters.left(kHeaderSlips + 1).contains(text[start].toCaseFolded()))
        return {};
    // band[k]: the distance between the text read and the header's first c letters, c = read - kHeaderSlips + k.
    std::array<int, kBand> band {};
    for (int k = 0; k < kBand; ++k) {
        const int c = k - kHeaderSlips;
        band[size_t(k)] = c < 0 ? kFar : std::min(c, kFar);
    }
    qsizetype read = 0; // characters read
    int atCoreEnd = kFar; // the distance to the whole header at the last character read that is no blank or comma
    HeaderReading found;
    qsizetype from = start;
    for (qsizetype j = i; j < records.size(); ++j) {
        const qsizetype to = records.at(j).end;
        for (qsizetype at = from; at < to; ++at) {
            const QChar ch = text[at];
            if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n'))
                continue;
            const bool endOfHeader = isBlank(ch) || ch == QLatin1Char(',');
            ++read;
            if (read - kHeaderSlips > h) {
                // Past the band: only the blanks and commas of the header's end may follow.
                if (!endOfHeader || atCoreEnd >= kFar)
                    return found;
                continue;
            }
            const QChar folded = ch.toCaseFolded();
            std::array<int, kBand> next {};
            int nearest = kFar;
            for (int k = 0; k < kBand; ++k) {
                const qsizetype c = read - kHeaderSlips + k;
                int d = kFar;
                if (c == 0) {
                    d = int(std::min<qsizetype>(read, kFar));
                } else if (c > 0 && c <= h) {
                    d = std::min(d, (k + 1 < kBand ? band[size_t(k + 1)] : kFar) + 1); // a character the header lacks
                    d = std::min(d, (k > 0 ? next[size_t(k - 1)] : kFar) + 1); // a letter the text lacks
                    d = std::min(d, band[size_t(k)] + (folded == letters[c - 1] ? 0 : 1));
                }
                next[size_t(k)] = std::min(d, kFar);
                nearest = std::min(nearest, next[size_t(k)]);
            }
            band = next;
            if (!endOfHeader) {
                const qsizetype k = h - (read - kHeaderSlips);
                atCoreEnd = k >= 0 && k < kBand ? band[size_t(k)] : kFar;
            }
            if (nearest >= kFar && atCoreEnd >= kFar)
                return found;
        }
        from = to;
        if (atCoreEnd == 0)
            return { j, true };
        if (atCoreEnd <= kHeaderSlips)
            found = { j, false };
    }
    return found;
}

// Reads every header line whole: records that together are a header line become that record, and so do the empty
// fields of its end on a line of their own, so that no piece of one is read as a product or a roll's row. The number
// of the first line of a damaged header line, when the text holds one.
std::optional<int> readHeaderLinesWhole(QList<CsvRecord>& records, const QString& text)
{
    static const QString rollLetters = headerLetters(kRollHeader);
    static const QString productLetters = headerLetters(kProductHeader);
    QList<CsvRecord> read;
    read.reserve(records.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        HeaderReading reading = readHeaderAt(records, i, text, rollLetters);
        if (reading.last < 0)
            reading = readHeaderAt(records, i, text, productLetters);
        if (reading.last >= 0 && !reading.whole)
            return records.at(i).lineNumber;
        qsizetype j = reading.last;
        if (j >= 0) {
            while (j + 1 < records.size() && isEmptyRecord(records.at(j + 1)))
                ++j;
        }
        if (j <= i) {
            read.append(records.at(i));
            continue;
        }
        QString line = text.mid(records.at(i).start, records.at(j).end - records.at(i).start);
        line.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        CsvRecord whole = parseProductCsv(line).value(0);
        whole.lineNumber = records.at(i).lineNumber;
        whole.start = records.at(i).start;
        whole.end = records.at(j).end;
        read.append(whole);
        i = j;
    }
    records = std::move(read);
    return std::nullopt;
}

// The records of a product CSV text; nothing (and the message shown) when it is no product CSV text or one of its
// header lines is damaged.
std::optional<QList<CsvRecord>> productCsvRecords(const QString& text)
{
    // A byte-order mark, as spreadsheet programs put in front of UTF-8 files, is no part of the first line.
    const QString body = text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
    QList<CsvRecord> records = parseProductCsv(body);
    if (const std::optional<int> damaged = readHeaderLinesWhole(records, body)) {
        notifier().message(
            QStringLiteral("Error in DB Dump\n\nLine %1 of the file is a damaged header line: nothing was imported.")
                .arg(*damaged));
        return std::nullopt;
    }
    if (records.isEmpty() || !isRollHeader(records.first())) {
        notifier().message(QStringLiteral("Error in DB Dump"));
        return std::nullopt;
    }
    return withBrokenRowsJoined(records, body);
}

// Whether the product list may be replaced by the `count` products of the file: asked when there are products to
// lose, with No, which keeps them, as the default answer.
bool replacingProductsConfirmed(qsizetype count)
{
    const qsizetype current = prefs.products.size();
    if (current == 0)
        return true;
    const auto products
        = [](qsizetype n) { return n == 1 ? QStringLiteral("1 product") : QStringLiteral("%1 products").arg(n); };
    const QString question
        = QStringLiteral("Replace the %1 in the list with the %2 of the file?").arg(products(current), products(count));
    return notifier().ask(question, { Notifier::Answer::No, Notifier::Answer::Yes }) == Notifier::Answer::Yes;
}

// Fills `rolls` from the records: roll k of the file goes over entry k, and an entry is appended for each roll. The
// rows left out, but empty ones, are said in *leftOut: a row without a product name, and in a file of whole rows a
// piece of one.
void readRolls(const QList<CsvRecord>& records, QList<Roll>& rolls, QStringList* leftOut = nullptr)
{
    const bool wholeRows = holdsWholeRows(records);
    int k = -1;
    qsizetype idx = 0;
    while (idx < records.size()) {
        if (isRollHeader(records.at(idx))) {
            ++k;
            ++idx;
            const CsvRecord w = idx < records.size() ? records.at(idx) : CsvRecord();
            if (idx < records.size())
                ++idx;
            rolls.append(Roll());
            Roll& roll = rolls[k];
            roll.RollCreatedSinceChanges = false;
            roll.products.clear();
            roll.RollMainName = fieldAt(w, 2);
            roll.RollMainDesc = fieldAt(w, 3);
            roll.RollMainpath = fieldAt(w, 4);
            roll.RollStartNumber = fw::valInt(fieldAt(w, 5));
            continue;
        }
        const CsvRecord& rec = records.at(idx++);
        if (isProductHeader(rec) || isEmptyRecord(rec))
            continue;
        if (fieldAt(rec, 1).isEmpty() || (wholeRows && rec.fields.size() < kWholeRowFields)) {
            if (leftOut) {
                *leftOut << (fieldAt(rec, 1).isEmpty()
                        ? QStringLiteral("line %1: the row has no product name").arg(rec.lineNumber)
                        : QStringLiteral("line %1: \"%2\" is only part of a row (%3 of its fields)")
                              .arg(rec.lineNumber)
                              .arg(rec.line.left(40))
                              .arg(rec.fields.size()));
            }
            continue;
        }
        const QString options = fieldAt(rec, 5);
        Product product { .name = fieldAt(rec, 1),
            .description = fieldAt(rec, 3),
            .shortDescription = fieldAt(rec, 2),
            .optionFlags = options.size() < 25 ? kAllOff : options,
            .imagePath = fieldAt(rec, 4),
            .rotation = productText::rotationFrom(fieldAt(rec, 6)),
            .ownOptions = {} };
        productText::setOwnOptions(product, fieldAt(rec, 7), fieldAt(rec, 8), fieldAt(rec, 9));
        rolls[k].products.append(product);
    }
}

// Replaces the product list with the records' products, and says which rows of the file were left out.
void applyProductCsv(const QList<CsvRecord>& records, const QString& fileName)
{
    prefs.products.clear();
    QStringList leftOut;
    readRolls(records, prefs.RollList, &leftOut);
    if (!prefs.RollList.isEmpty()) {
        refreshProducts();
        projectUi().selectFirstProduct();
        refreshWindow();
    }
    projectUi().closeSiteProperties();
    if (!leftOut.isEmpty()) {
        constexpr qsizetype kShown = 10;
        QString text = QStringLiteral("These rows of %1 were not imported:")
                           .arg(fileName.isEmpty() ? QStringLiteral("the file")
                                                   : QLatin1Char('"') + fileName + QLatin1Char('"'));
        for (const QString& row : leftOut.mid(0, kShown))
            text += QLatin1Char('\n') + row;
        if (leftOut.size() > kShown)
            text += QStringLiteral("\nand %1 more").arg(leftOut.size() - kShown);
        notifier().message(text);
    }
}

} // namespace

bool importProductCsvText(const QString& text, const QString& fileName)
{
    const auto records = productCsvRecords(text);
    if (!records)
        return false;
    applyProductCsv(*records, fileName);
    return true;
}

bool OptionsDatabaseLoad_Action()
{
    try {
        const QString chosen = projectUi().chooseOpenFile();
        if (chosen.isEmpty() || !QFile::exists(chosen))
            return true;
        // A product list is text of a few hundred bytes a product; a larger file is none.
        constexpr qint64 kMaxCsvBytes = 100LL * 1024 * 1024;
        QString reason;
        const auto bytes = readRegularFile(chosen, kMaxCsvBytes, &reason);
        if (!bytes) {
            notifier().message(QStringLiteral("Error in DB Dump\n\n") + refusedFileMessage(chosen, reason));
            return true;
        }
        // A spreadsheet saved as CSV on Windows is Windows-1252 rather than UTF-8.
        const QString text = decodeForeignText(*bytes);
        const auto records = productCsvRecords(text);
        if (!records)
            return true;
        // The products the import will show are those of the file's first product group.
        QList<Roll> rolls = prefs.RollList;
        readRolls(*records, rolls);
        projectUi().storeTypedFields();
        if (replacingProductsConfirmed(rolls.isEmpty() ? 0 : rolls.first().products.size()))
            applyProductCsv(*records, QFileInfo(chosen).fileName());
    } catch (...) {
        notifier().message(QStringLiteral("Error in DB Dump"));
    }
    return true;
}
