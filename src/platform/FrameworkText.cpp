/*
 * Compares, cuts and trims texts, and turns numbers into text and back, as free functions that
 * keep no state between calls except one cached C locale. Reading goes through val, which finds
 * the leading number by hand before converting it; valInt then passes the result to cInt. Writing
 * uses str for the general form, while format picks a mask section, parses it into tokens and has
 * applySection lay the decimal digits over them. On that path the sign is kept apart from the
 * digits, so rounding, padding and grouping work only on a magnitude.
 */
#include "platform/FrameworkText.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <iterator>
#include <limits>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace fw {

namespace {

    bool isTrimSpace(QChar c)
    {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
    }

    bool isDigit(QChar c)
    {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    }

} // namespace

// ---- comparing and searching -----------------------------------------------------------------------------------

bool equals(const QString& a, const QString& b)
{
    // The size test turns away texts of different length before any character is folded, so "ß"
    // and "ss" stay different.
    return a.size() == b.size() && QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

bool contains(const QString& hay, const QString& needle)
{
    return hay.contains(needle, Qt::CaseInsensitive);
}

bool startsWith(const QString& s, const QString& prefix)
{
    return s.startsWith(prefix, Qt::CaseInsensitive);
}

QString replaceAll(const QString& s, const QString& find, const QString& with)
{
    // An empty find would match at every position without moving `from` on, and the loop below
    // would not end.
    if (find.isEmpty())
        return s;
    QString result;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = s.indexOf(find, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        result += QStringView(s).mid(from, at - from);
        result += with;
        // Searching goes on in s behind the match, not in result: "aAa" with "aa" replaced by "b"
        // matches at 0, continues at 2 and gives "ba".
        from = at + find.size();
    }
    result += QStringView(s).mid(from);
    return result;
}

QString key(const QString& s)
{
    return s.toCaseFolded();
}

// The caller provides room for n units at `at`. The steps share i, each taking over where the one
// before stopped: 31 characters go as 16, 8, 4 and then 3 single ones.
char16_t* detail::widenLatin1(char16_t* at, const char* from, qsizetype n)
{
    qsizetype i = 0;
#ifdef __SSE2__
    // Sixteen characters at a time: each byte becomes the low half of a UTF-16 unit.
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        // The unaligned load and stores are needed because a piece may start at any address and be
        // written anywhere in the target text.
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at + i), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at + i + 8), _mm_unpackhi_epi8(bytes, zero));
    }
    // Most pieces are short literals: what is left after those, eight and then four at a time.
    if (i + 8 <= n) {
        // This load reads just eight bytes, so it does not run past the end of the source as a
        // full sixteen-byte load could.
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at + i), _mm_unpacklo_epi8(bytes, zero));
        i += 8;
    }
    if (i + 4 <= n) {
        int four;
        // Copied through memcpy because the source has no alignment guarantee for an int.
        std::memcpy(&four, from + i, sizeof four);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(at + i), _mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero));
        i += 4;
    }
#endif
    // The uchar cast keeps a byte such as 0xE9 at 0x00E9; where char is signed, widening it
    // directly would give 0xFFE9.
    for (; i < n; ++i)
        at[i] = char16_t(uchar(from[i]));
    return at + n;
}

void appendNumber(QString& out, qint64 n)
{
    // The digits are written from the last one back; the magnitude is taken unsigned, so the least number has one.
    char16_t digits[20];
    // Twenty places are enough: the largest magnitude, 9223372036854775808, has 19 digits, and the
    // sign is appended separately.
    qsizetype at = qsizetype(std::size(digits));
    quint64 magnitude = n < 0 ? 0 - quint64(n) : quint64(n);
    // The test comes after the body so that 0 still writes one digit. For 305 the loop leaves `at`
    // at 17, and the three units from there are appended.
    do {
        digits[--at] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (n < 0)
        out += QLatin1Char('-');
    out.append(reinterpret_cast<const QChar*>(digits + at), qsizetype(std::size(digits)) - at);
}

// ---- trimming and lines ----------------------------------------------------------------------------------------

QString trim(const QString& s)
{
    return rtrim(ltrim(s));
}

QString ltrim(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && isTrimSpace(s.at(i)))
        ++i;
    return s.mid(i);
}

QString rtrim(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && isTrimSpace(s.at(n - 1)))
        --n;
    return s.left(n);
}

QString lineEndsToLF(const QString& s)
{
    QString result = s;
    // Pairs must go first: if lone CRs were replaced before them, "a\r\nb" would become "a\n\nb"
    // and gain an empty line.
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

QStringList splitLines(const QString& s)
{
    // Splitting the empty text gives one empty part, which the removal below takes away. Only one
    // part is removed, so earlier empty lines at the end stay.
    QStringList lines = lineEndsToLF(s).split(QLatin1Char('\n'));
    // A final line end closes the last line; it does not open another one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// ---- fields ----------------------------------------------------------------------------------------------------

QString nthField(const QString& s, const QString& sep, int n)
{
    if (n < 1 || s.isEmpty())
        return QString();
    if (sep.isEmpty())
        return n == 1 ? s : QString();
    qsizetype from = 0;
    for (int field = 1;; ++field) {
        const qsizetype at = s.indexOf(sep, from, Qt::CaseInsensitive);
        // Tested before the missing separator, because the last field has none after it and runs
        // to the end of s. For "a,b,c" and n = 2, field 1 ends at 1, `from` becomes 2, and the
        // next separator at 3 gives "b".
        if (field == n)
            return at < 0 ? s.mid(from) : s.mid(from, at - from);
        if (at < 0)
            return QString();
        from = at + sep.size();
    }
}

// ---- numbers ---------------------------------------------------------------------------------------------------

double val(const QString& s)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && isTrimSpace(s.at(i)))
        ++i;

    // The number is the run of characters from `start` on that reads as one.
    const qsizetype start = i;
    if (i < n && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-')))
        ++i;

    // Set by digits on either side of the point, so "5." and ".5" are numbers while "+" and "."
    // are not.
    bool digits = false;
    while (i < n && isDigit(s.at(i))) {
        ++i;
        digits = true;
    }
    if (i < n && s.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < n && isDigit(s.at(i))) {
            ++i;
            digits = true;
        }
    }
    if (!digits)
        return 0.0;

    // An exponent counts only when digits follow its letter and optional sign.
    if (i < n && (s.at(i) == QLatin1Char('e') || s.at(i) == QLatin1Char('E'))) {
        // j looks ahead while i stays at the letter; i moves only once a digit is found. "2em"
        // therefore reads as 2, and "1e5" as 100000.
        qsizetype j = i + 1;
        if (j < n && (s.at(j) == QLatin1Char('+') || s.at(j) == QLatin1Char('-')))
            ++j;
        if (j < n && isDigit(s.at(j))) {
            while (j < n && isDigit(s.at(j)))
                ++j;
            i = j;
        }
    }
    // The run is ASCII: signs, digits, "." and the exponent letter. A usual number fits the buffer on the stack.
    const qsizetype length = i - start;
    char shortRun[64];
    QByteArray longRun;
    char* number = shortRun;
    // One place is kept for the closing zero: 63 characters still fit the stack buffer, 64 go to
    // the byte array, which itself keeps room for a zero behind its contents.
    if (length >= qsizetype(sizeof shortRun)) {
        longRun.resize(length);
        number = longRun.data();
    }
    for (qsizetype k = 0; k < length; ++k)
        number[k] = char(s.at(start + k).unicode());
    number[length] = '\0';
    // Read in the C locale ("." whatever the user's settings); an overflow gives an infinity of its sign.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    // strtod_l sees only the run checked above, so forms it would accept by itself, such as "inf"
    // or hexadecimal, do not get through: "0x1A" stops at the "x" and gives 0. The locale is
    // created on the first call and kept for later ones.
    return strtod_l(number, nullptr, cLocale);
}

int cInt(double d)
{
    // Not-a-number fails every ordered comparison, so it would pass both limits below and reach
    // the cast, which is undefined for it.
    if (std::isnan(d))
        return 0;
    // The limits are checked before the cast, since converting a double outside the int range is
    // undefined. Infinities end at the limits too.
    d = std::trunc(d);
    if (d >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (d <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(d);
}

int valInt(const QString& s)
{
    return cInt(val(s));
}

QString str(double d)
{
    if (std::isnan(d))
        return QStringLiteral("NAN");
    if (std::isinf(d))
        return d < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // Negative zero compares equal to 0.0, so it loses its sign here.
    if (d == 0.0)
        return QStringLiteral("0");
    return QString::number(d, 'g', 15);
}

namespace {

    // A non-negative number as decimal digits, taken at 15 significant digits so that a value such as 1.005, which
    // the double holds as 1.00499999..., rounds the way its written form says.
    struct Decimal {
        QString whole; // no leading zeros; empty for 0
        QString fraction; // as many digits as the value has

        // Takes a non-negative, finite value. For 1234.5 the digits are "123450000000000" and
        // point is 4, giving whole "1234" and fraction "5" once the trailing zeros are gone.
        static Decimal of(double a)
        {
            Decimal result;
            if (a == 0.0)
                return result;
            const QString e = QString::number(a, 'e', 14); // d.dddddddddddddde[+-]XX
            const qsizetype mark = e.indexOf(QLatin1Char('e'));
            const QString digits = e.left(1) + e.mid(2, mark - 2);
            const int exponent = e.mid(mark + 1).toInt();
            // value = 0.digits x 10^(exponent + 1)
            const int point = exponent + 1;
            // Below 0.1 zeros must be put between the mark and the first digit: 0.05 has exponent
            // -2, so point is -1 and the fraction becomes "05".
            if (point <= 0) {
                result.fraction = QString(-point, QLatin1Char('0')) + digits;
            } else if (point >= digits.size()) {
                // Beyond 15 digits the rest is filled with zeros: 1e20 has point 21, so six zeros
                // follow the digits.
                result.whole = digits + QString(point - digits.size(), QLatin1Char('0'));
            } else {
                result.whole = digits.left(point);
                result.fraction = digits.mid(point);
            }
            while (result.fraction.endsWith(QLatin1Char('0')))
                result.fraction.chop(1);
            while (result.whole.startsWith(QLatin1Char('0')))
                result.whole.remove(0, 1);
            return result;
        }

        // Rounds half away from zero to the given number of decimals; the fraction then has exactly that many digits.
        void roundTo(int places)
        {
            // The first dropped digit alone decides. 1.005 at two places has fraction "005"; its
            // third digit is 5, so "00" becomes "01".
            bool up = fraction.size() > places && fraction.at(places) >= QLatin1Char('5');
            fraction = fraction.left(places);
            fraction += QString(places - fraction.size(), QLatin1Char('0'));
            if (!up)
                return;
            // The carry runs leftwards through the nines and on into the whole part: 9.995 at two
            // places turns "99" into "00", then "9" into "0", and the "1" put in front gives
            // 10.00.
            for (qsizetype i = fraction.size() - 1; i >= 0 && up; --i) {
                if (fraction[i] == QLatin1Char('9')) {
                    fraction[i] = QLatin1Char('0');
                } else {
                    fraction[i] = QChar(fraction[i].unicode() + 1);
                    up = false;
                }
            }
            for (qsizetype i = whole.size() - 1; i >= 0 && up; --i) {
                if (whole[i] == QLatin1Char('9')) {
                    whole[i] = QLatin1Char('0');
                } else {
                    whole[i] = QChar(whole[i].unicode() + 1);
                    up = false;
                }
            }
            // Also reached when whole is empty: 0.5 at no places becomes "1".
            if (up)
                whole.prepend(QLatin1Char('1'));
        }

        bool isZero() const
        {
            for (QChar c : whole)
                if (c != QLatin1Char('0'))
                    return false;
            for (QChar c : fraction)
                if (c != QLatin1Char('0'))
                    return false;
            return true;
        }
    };

    struct MaskToken {
        enum Kind { Zero, Hash, Point, Group, Literal } kind;
        QString text; // for Literal
    };

    struct MaskSection {
        std::vector<MaskToken> tokens;
        bool percent = false;
    };

    // Turns one section into tokens. Only the first "." becomes the decimal mark; later points,
    // and commas after it, become literals, so Group tokens stand only to its left.
    MaskSection parseSection(const QString& mask)
    {
        MaskSection section;
        bool pointSeen = false;
        for (qsizetype i = 0; i < mask.size(); ++i) {
            const QChar c = mask.at(i);
            // A backslash at the very end has nothing to protect and writes nothing.
            if (c == QLatin1Char('\\')) {
                if (i + 1 < mask.size())
                    section.tokens.push_back({ MaskToken::Literal, QString(mask.at(++i)) });
            } else if (c == QLatin1Char('"')) {
                // Without a closing quote the text runs to the end of the section, and setting i
                // to stop then ends the loop.
                const qsizetype end = mask.indexOf(QLatin1Char('"'), i + 1);
                const qsizetype stop = end < 0 ? mask.size() : end;
                section.tokens.push_back({ MaskToken::Literal, mask.mid(i + 1, stop - i - 1) });
                i = stop;
            } else if (c == QLatin1Char('0')) {
                section.tokens.push_back({ MaskToken::Zero, {} });
            } else if (c == QLatin1Char('#')) {
                section.tokens.push_back({ MaskToken::Hash, {} });
            } else if (c == QLatin1Char('.') && !pointSeen) {
                section.tokens.push_back({ MaskToken::Point, {} });
                pointSeen = true;
            } else if (c == QLatin1Char(',') && !pointSeen) {
                section.tokens.push_back({ MaskToken::Group, {} });
            } else {
                // The sign is both a flag and a literal. A quoted or escaped "%" is consumed by
                // the branches above and does not scale the number; several plain ones scale it
                // once.
                if (c == QLatin1Char('%'))
                    section.percent = true;
                section.tokens.push_back({ MaskToken::Literal, QString(c) });
            }
        }
        return section;
    }

    // Quotes and backslashes stay in the pieces because parseSection interprets them again. At
    // least one section is returned, even for an empty mask, so the first may be read without a
    // check.
    QStringList splitSections(const QString& mask)
    {
        QStringList sections;
        QString current;
        bool quoted = false;
        for (qsizetype i = 0; i < mask.size(); ++i) {
            const QChar c = mask.at(i);
            // An escaped ";" does not split and an escaped quote does not open a quotation. Inside
            // quotes a backslash is plain text, as parseSection also treats it.
            if (c == QLatin1Char('\\') && !quoted && i + 1 < mask.size()) {
                current += c;
                current += mask.at(++i);
                continue;
            }
            if (c == QLatin1Char('"'))
                quoted = !quoted;
            if (c == QLatin1Char(';') && !quoted) {
                sections << current;
                current.clear();
                continue;
            }
            current += c;
        }
        sections << current;
        return sections;
    }

    bool isDigitPlace(const MaskToken& t)
    {
        return t.kind == MaskToken::Zero || t.kind == MaskToken::Hash;
    }

    // Expects magnitude to be non-negative; minus asks for a "-" in front. The digits are rounded
    // and padded first, and only then spread over the tokens.
    QString applySection(const MaskSection& section, double magnitude, bool minus)
    {
        const auto& tokens = section.tokens;
        // Without a decimal mark pointAt stays at the token count, so every token belongs to the
        // integer part.
        std::size_t pointAt = tokens.size();
        for (std::size_t i = 0; i < tokens.size(); ++i)
            if (tokens[i].kind == MaskToken::Point)
                pointAt = i;

        // Places before and after the decimal mark.
        std::vector<std::size_t> wholePlaces;
        std::vector<std::size_t> fractionPlaces;
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            if (!isDigitPlace(tokens[i]))
                continue;
            (i < pointAt ? wholePlaces : fractionPlaces).push_back(i);
        }
        // Grouping: a comma that stands between two integer digit places.
        bool grouping = false;
        for (std::size_t i = 0; i < pointAt; ++i) {
            if (tokens[i].kind == MaskToken::Group && !wholePlaces.empty() && i > wholePlaces.front()
                && i < wholePlaces.back())
                grouping = true;
        }

        // Scaled before rounding, so that the places apply to the percentage: 0.125 under "0%"
        // becomes 12.5 and is written "13%".
        Decimal number = Decimal::of(section.percent ? magnitude * 100.0 : magnitude);
        number.roundTo(int(fractionPlaces.size()));
        // Asked after rounding: -0.004 under "0.00" has only zeros left and gets no sign.
        const bool negative = minus && !number.isZero();

        // Fraction digits: trailing zeros go as far as the "#" places reach.
        std::size_t requiredFraction = 0;
        // The last "0" place sets the least number of decimals: under "0.0#" 1.5 is rounded to
        // "50", one digit is required, and "1.5" is written.
        for (std::size_t k = 0; k < fractionPlaces.size(); ++k)
            if (tokens[fractionPlaces[k]].kind == MaskToken::Zero)
                requiredFraction = k + 1;
        QString fraction = number.fraction;
        while (std::size_t(fraction.size()) > requiredFraction && fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);

        // Whole digits: at least as many as the places from the first "0" on.
        QString whole = number.whole;
        for (std::size_t k = 0; k < wholePlaces.size(); ++k) {
            if (tokens[wholePlaces[k]].kind == MaskToken::Zero) {
                // Under "#00" the first "0" is the second of three places, so at least two digits
                // are needed and 7 becomes "07".
                const qsizetype minimum = qsizetype(wholePlaces.size() - k);
                if (whole.size() < minimum)
                    whole.prepend(QString(minimum - whole.size(), QLatin1Char('0')));
                break;
            }
        }
        // A section of text alone gets no added zero, so a zero section holding just a quoted word
        // writes only that word.
        const bool anyPlace = !wholePlaces.empty() || !fractionPlaces.empty();
        if (anyPlace && whole.isEmpty() && fraction.isEmpty())
            whole = QStringLiteral("0"); // a number is never written as nothing at all
        if (grouping) {
            // Going from right to left keeps the positions still to come valid: "1234567" gets a
            // comma at 4, then at 1. Padding zeros are grouped as well, so 5 under "0,000" gives
            // "0,005".
            for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
                whole.insert(at, QLatin1Char(','));
        }

        // The integer part, filled from the right; the leftmost place takes every digit that is left, and a grouping
        // comma goes with the digit to its left.
        QString left;
        qsizetype remaining = whole.size();
        std::size_t placesSeen = 0;
        // Example: 12345 under "00-00" places 5 and 4, then "-", then 3, and the leftmost place
        // takes "12", giving "123-45".
        for (std::size_t i = pointAt; i-- > 0;) {
            const MaskToken& t = tokens[i];
            if (isDigitPlace(t)) {
                ++placesSeen;
                qsizetype take = 0;
                if (placesSeen == wholePlaces.size()) {
                    take = remaining;
                } else {
                    // Takes one digit together with a comma to its right; once the digits run out,
                    // take stays 0 and the place writes nothing.
                    while (remaining - take > 0) {
                        const QChar c = whole.at(remaining - take - 1);
                        ++take;
                        if (c != QLatin1Char(','))
                            break;
                    }
                }
                left.prepend(whole.mid(remaining - take, take));
                remaining -= take;
            } else if (t.kind == MaskToken::Literal) {
                left.prepend(t.text);
            } else if (t.kind == MaskToken::Group
                && (wholePlaces.empty() || i < wholePlaces.front() || i > wholePlaces.back())) {
                left.prepend(QLatin1Char(',')); // a comma outside the digits is plain text
            }
        }
        // For example, 12.5 under ".##" gives "12" here and ".5" on the right.
        if (wholePlaces.empty())
            left += whole; // no integer places: the digits stand just before the decimal mark

        QString right;
        if (pointAt < tokens.size()) {
            qsizetype used = 0;
            QString out;
            for (std::size_t i = pointAt + 1; i < tokens.size(); ++i) {
                const MaskToken& t = tokens[i];
                if (isDigitPlace(t)) {
                    if (used < fraction.size())
                        out += fraction.at(used++);
                } else if (t.kind == MaskToken::Literal) {
                    out += t.text;
                }
            }
            // The mark goes when no decimals are left, but literals behind it stay: 0.5 under
            // "0.#%" gives "50%".
            right = (fraction.isEmpty() ? QString() : QStringLiteral(".")) + out;
        }
        // The sign precedes leading literals too: -5 under "$0" gives "-$5".
        return (negative ? QStringLiteral("-") : QString()) + left + right;
    }

} // namespace

QString format(double d, const QString& mask)
{
    if (std::isnan(d) || std::isinf(d))
        return str(d);
    if (mask.isEmpty())
        return str(d);
    const QStringList sections = splitSections(mask);
    // A negative section carries its own marking, so no "-" is asked for: -5 under "0;(0)" gives
    // "(5)". If that section is empty, the first one is used, with the sign.
    if (d < 0 && sections.size() >= 2 && !sections.at(1).isEmpty())
        return applySection(parseSection(sections.at(1)), -d, false);
    if (d == 0 && sections.size() >= 3 && !sections.at(2).isEmpty())
        return applySection(parseSection(sections.at(2)), 0.0, false);
    return applySection(parseSection(sections.at(0)), std::fabs(d), d < 0);
}

} // namespace fw
