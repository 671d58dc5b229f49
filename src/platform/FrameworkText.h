#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstring>
#include <type_traits>

/**
 * The text and number rules that the whole program relies on, in one tested place.
 *
 * Text compares without regard to letter case (equality, searches, replace, dictionary keys); fields count from 1.
 * Numbers are read from the front of a text (a leading number, 0 when there is none) and written back in a general
 * form or through a format mask. `==` on QString is NOT the
 * program's comparison; use these helpers wherever a setting, a tag, a token or a name is compared.
 */
namespace fw {

// ---- comparing and searching, letter case ignored --------------------------------------------------------------

// True when a and b hold the same text, letter case ignored ("TRUE" equals "true", "É" equals "é").
bool equals(const QString& a, const QString& b);
// True when needle occurs in hay, letter case ignored; an empty needle is always contained.
bool contains(const QString& hay, const QString& needle);
// True when s begins with the given text, letter case ignored.
bool startsWith(const QString& s, const QString& prefix);

// s with every occurrence of find (letter case ignored, left to right, not overlapping) replaced by with;
// the replacement text is never searched again. An empty find changes nothing.
QString replaceAll(const QString& s, const QString& find, const QString& with);

// A dictionary key that makes QHash/QMap look-ups ignore letter case: key(a) == key(b) exactly when equals(a, b).
QString key(const QString& s);

namespace detail {

    template <class T, class... Kinds> inline constexpr bool isOneOf = (std::is_same_v<T, Kinds> || ...);
    // The pieces fw::append copies itself: texts, views and single characters.
    template <class T>
    inline constexpr bool isTextPiece = isOneOf<T, QString, QStringView, QLatin1String, QChar, QLatin1Char>;

    // (A QString is measured and copied as a view of it.)
    inline qsizetype pieceSize(QStringView s)
    {
        return s.size();
    }
    inline qsizetype pieceSize(QLatin1String s)
    {
        return s.size();
    }
    inline qsizetype pieceSize(QChar)
    {
        return 1;
    }
    inline qsizetype pieceSize(QLatin1Char)
    {
        return 1;
    }

    // Whether the piece's characters lie in out's own buffer (out itself, or a view of it).
    inline bool inside(const QString& out, const QChar* from, qsizetype size)
    {
        return size > 0 && !out.isEmpty() && from < out.constData() + out.size() && out.constData() < from + size;
    }
    inline bool inside(const QString& out, const QString& s)
    {
        return &s == &out || inside(out, s.constData(), s.size());
    }
    inline bool inside(const QString& out, QStringView s)
    {
        return inside(out, s.data(), s.size());
    }
    template <class Character> bool inside(const QString&, const Character&)
    {
        return false;
    }

    inline char16_t* put(char16_t* at, QStringView s)
    {
        // (A null text's view has no characters to copy, nor any place of them.)
        if (!s.isEmpty())
            std::memcpy(at, s.utf16(), size_t(s.size()) * sizeof(char16_t));
        return at + s.size();
    }
    // Writes the n Latin-1 characters at from as UTF-16 at `at`; returns the place after them.
    char16_t* widenLatin1(char16_t* at, const char* from, qsizetype n);

    inline char16_t* put(char16_t* at, QLatin1String s)
    {
        return widenLatin1(at, s.data(), s.size());
    }
    inline char16_t* put(char16_t* at, QChar c)
    {
        *at = c.unicode();
        return at + 1;
    }
    inline char16_t* put(char16_t* at, QLatin1Char c)
    {
        *at = char16_t(uchar(c.toLatin1()));
        return at + 1;
    }

} // namespace detail

// Appends each piece to out in turn, without the temporary texts that a chain of + makes on the way. Texts, views
// and characters are copied straight into out, grown once for all of them.
template <class... Pieces> void append(QString& out, const Pieces&... pieces)
{
    if constexpr ((detail::isTextPiece<Pieces> && ...)) {
        // (Nothing to add, or a piece of out itself: appended one by one, as += does it.)
        const qsizetype added = (qsizetype(0) + ... + detail::pieceSize(pieces));
        if (added > 0 && !(detail::inside(out, pieces) || ...)) {
            const qsizetype before = out.size();
            out.resize(before + added);
            char16_t* at = reinterpret_cast<char16_t*>(out.data()) + before;
            ((at = detail::put(at, pieces)), ...);
            return;
        }
    }
    ((out += pieces), ...);
}

// Appends the decimal digits of n, with "-" before a negative one, as QString::number writes them, without a
// temporary text.
void appendNumber(QString& out, qint64 n);

// ---- trimming and lines ----------------------------------------------------------------------------------------

// White space for trimming: blank, tab, carriage return and line feed. Nothing else is removed (a no-break space
// stays), and nothing inside the text changes.
QString trim(const QString& s);
QString ltrim(const QString& s);
QString rtrim(const QString& s);

// Every CR LF pair and every lone CR becomes one LF.
QString lineEndsToLF(const QString& s);
// The lines of s, split at CR LF, CR or LF alike. A line end at the very end does not start another line
// ("a\n" gives {"a"}, "a\n\n" gives {"a", ""}); the empty text gives no lines.
QStringList splitLines(const QString& s);

// ---- fields ----------------------------------------------------------------------------------------------------

// Field n (from 1) of s cut at every sep, letter case ignored: "" when n is below 1 or beyond the last field.
// With an empty sep the whole text is field 1.
QString nthField(const QString& s, const QString& sep, int n);

// ---- numbers ---------------------------------------------------------------------------------------------------

// The number at the start of s, 0 when there is none: white space (blank, tab, CR, LF) skipped, an optional sign,
// digits with at most one ".", then an optional exponent ("e" or "E", optional sign, digits). Reading stops at the
// first character that does not fit: "12abc" gives 12, "1,000" gives 1, "-3.5e2x" gives -350, "x", "" and "." give
// 0. A number too large for a double gives an infinity of its sign.
double val(const QString& s);

// A real made a whole number as the program does it: the fraction dropped (towards zero), kept within the 32-bit
// range; not-a-number gives 0.
int cInt(double d);
// The whole number at the start of a text: cInt(val(s)).
int valInt(const QString& s);

// The general number form: up to 15 significant digits with no fixed number of decimals, a whole number without
// a decimal point, no thousands separators, "." as the decimal mark; numbers from 1e15 up and below 1e-4 in
// exponent form ("1e+15", "1.5e-05"). 0.1 + 0.2 gives "0.3", -0 gives "0". Infinities give "INF" and "-INF",
// not-a-number "NAN".
QString str(double d);

// The number written through a format mask. Mask characters:
//   "0" a digit that is always written, "#" a digit written only when the number has it, "." the decimal mark
//   (always ".", so pages do not depend on the user's settings), "," between integer digit places: thousands
//   grouping with "," (elsewhere a plain comma), "%" multiplies by 100 and is
//   written, "\x" writes x as it stands, "..." writes the quoted text, any other character is written as it stands.
//   Up to three sections split by ";": positive and zero; negative (written without a sign); zero.
// The number is rounded half away from zero, on its decimal digits, to the decimal places of the mask. Without a
// negative section a negative result is preceded by "-" (never "-0"). A fraction that is all "#" drops its trailing
// zeros and, when none is left, the decimal mark too: "#.##" writes 1.5 as "1.5", 0.5 as ".5", 2 as "2" and 0 as
// "0". Infinities and not-a-number, and any number under the empty mask, are written as str() writes them.
QString format(double d, const QString& mask);

} // namespace fw
