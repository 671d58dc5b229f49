#pragma once

#include <QByteArray>
#include <QString>

/**
 * Text that the program reads from files it did not write itself, or from older ones: CSV files, custom page
 * templates, project files made elsewhere. Such a file is UTF-8 when its bytes are valid UTF-8 (a byte-order mark
 * is dropped, and a character cut off at the very end is left out); otherwise it is Windows-1252, the encoding of
 * spreadsheet exports on Windows: Latin-1 with the euro sign, dashes and curly quotes where Latin-1 has control
 * codes, so every printable Latin-1 character reads the same.
 */
QString decodeForeignText(const QByteArray& bytes);

// The bytes read as Windows-1252; the five bytes it leaves undefined read as the control codes of the same value.
QString fromWindows1252(const QByteArray& bytes);
