#pragma once

#include <QString>
#include <QStringList>

#include <optional>

/**
 * The product CSV file ("Database Dump-Excel export" and "Database Load-Excel import"): a roll header line, a roll
 * row when the project holds more than one roll, a product header line and one row of eleven fields per product,
 * every line ended by CR LF. A value that holds a comma, a double quote or a line end is quoted as RFC 4180 does
 * (doubled quotes inside); every other value is written as it stands, so files without such values are exactly
 * those of earlier versions, and files of earlier versions read as before.
 */

// The whole CSV text of the open project.
QString productCsvText();
// Export: asks where to save and writes the CSV text. False after a failure ("Error in DBdump").
bool OptionsDatabaseDump_Action();
// Import: asks for a file and replaces the product list with its rows. A file that is no product CSV file (its
// first line is not the roll header line), or one with a damaged header line (one whose pieces, a line end put in
// the place of a character or two, are the header but for them), shows "Error in DB Dump" and changes nothing: a
// header line is read whole or not at all. Rows the import leaves out (a row with no product name, a piece of a row)
// are said, by their lines. Always true.
bool OptionsDatabaseLoad_Action();
// Applies a CSV text as the import does; false (message shown, nothing changed) when it is no product CSV text.
// fileName names the file in the message of the rows left out.
bool importProductCsvText(const QString& text, const QString& fileName = QString());

// One record of a CSV text: its fields and the line as it stands (for the header comparisons), where it stands in
// the text, and how it ends.
struct CsvRecord {
    QStringList fields;
    QString line;
    int lineNumber = 0; // the line of the text where it begins, from 1
    qsizetype start = 0; // where its first field begins
    qsizetype end = 0; // where it ends: at its line end or the end of the text
    qsizetype firstFieldEnd = 0; // where its first field's text ends (for an unquoted first field)
    qsizetype lastFieldStart = 0; // where its last field's text begins (for an unquoted last field)
    bool firstFieldQuoted = false;
    bool lastFieldQuoted = false;
};
// Splits a CSV text into records: line ends CR LF, CR or LF; quoted fields may hold commas, quotes and line ends;
// white space in front of a record and empty lines are skipped.
QList<CsvRecord> parseProductCsv(const QString& text);
