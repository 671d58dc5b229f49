/*
 * Turns character references in a text into the characters they stand for. decodeReferences copies
 * the plain stretches and hands each "&" to readReference, which appends what it read and returns
 * how far it got. Numbers go through numericReference and names through namedReference, a binary
 * search of the list from namedReferences, which therefore must stay sorted in byte order. The
 * text is passed over once, so decoded output is not read again: "&amp;lt;" gives "&lt;". No state
 * is kept between calls.
 */
#include "sitekit/HtmlText.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace HtmlText {

namespace {

    // The longest name of the list, and the longest of those read without ";".
    constexpr qsizetype kLongestName = 31;
    // Bounds the search for a name without ";", so a long run of letters costs at most five
    // lookups.
    constexpr qsizetype kLongestBareName = 6;

    // Limited to ASCII on purpose: an accented letter ends a name, and the cast to char in
    // namedReference loses nothing.
    bool isAsciiAlnum(QChar c)
    {
        const char16_t u = c.unicode();
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
    }

    // Returns -1 for a character that is no digit in the given base, which ends the digit loop in
    // readReference.
    int digitValue(QChar c, bool hex)
    {
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9')
            return u - '0';
        if (!hex)
            return -1;
        if (u >= 'a' && u <= 'f')
            return u - 'a' + 10;
        if (u >= 'A' && u <= 'F')
            return u - 'A' + 10;
        return -1;
    }

    // Expects at most 0x10FFFF, which numericReference ensures. Above 0xFFFF a character takes two
    // UTF-16 units: 0x1F600 becomes 0xD83D 0xDE00.
    void appendCodePoint(QString& out, char32_t c)
    {
        if (c < 0x10000) {
            out += QChar(char16_t(c));
            return;
        }
        out += QChar::highSurrogate(c);
        out += QChar::lowSurrogate(c);
    }

    void appendReference(QString& out, const NamedReference& reference)
    {
        appendCodePoint(out, reference.first);
        if (reference.second != 0)
            appendCodePoint(out, reference.second);
    }

    // Reads the reference at text[at] == '&' into out; returns how many characters it took (1 where it is none: the
    // "&" alone, the rest is text).
    qsizetype readReference(QStringView text, qsizetype at, QString& out)
    {
        const qsizetype n = text.size();
        qsizetype p = at + 1;
        if (p < n && text.at(p) == u'#') {
            ++p;
            const bool hex = p < n && (text.at(p) == u'x' || text.at(p) == u'X');
            if (hex)
                ++p;
            const qsizetype digits = p;
            quint32 value = 0;
            // The cap keeps a long row of digits from overflowing 32 bits. It lies one above the
            // last code point, so a capped value ends as U+FFFD.
            for (int d; p < n && (d = digitValue(text.at(p), hex)) >= 0; ++p)
                value = std::min<quint32>(value * (hex ? 16 : 10) + quint32(d), 0x110000);
            // No digits, as in "&#x;": only the "&" is taken and the caller copies "#x;" as text.
            if (p == digits) {
                out += QLatin1Char('&');
                return 1;
            }
            if (p < n && text.at(p) == u';')
                ++p;
            appendCodePoint(out, numericReference(value));
            return p - at;
        }
        qsizetype end = p;
        while (end < n && isAsciiAlnum(text.at(end)))
            ++end;
        const QStringView run = text.mid(p, end - p);
        // With a ";" the whole run must be a name; if it is not, the search for a shorter one
        // below still applies.
        if (end < n && text.at(end) == u';') {
            if (const NamedReference* found = namedReference(run)) {
                appendReference(out, *found);
                return end + 1 - at;
            }
        }
        // Longest first, so that a short name does not win over a longer one it begins. "&notit;"
        // fails as a whole, then matches "not": 4 characters are taken and "it;" stays text.
        for (qsizetype length = std::min(run.size(), kLongestBareName); length >= 2; --length) {
            const NamedReference* found = namedReference(run.left(length));
            if (found && found->bare) {
                appendReference(out, *found);
                return 1 + length;
            }
        }
        out += QLatin1Char('&');
        return 1;
    }

} // namespace

const NamedReference* namedReference(QStringView name)
{
    if (name.isEmpty() || name.size() > kLongestName)
        return nullptr;
    // The size check above keeps the copy within this array. It need not end in a zero, as the
    // view carries its length.
    std::array<char, kLongestName> bytes {};
    for (qsizetype k = 0; k < name.size(); ++k) {
        if (!isAsciiAlnum(name.at(k)))
            return nullptr;
        bytes[size_t(k)] = char(name.at(k).unicode());
    }
    const std::string_view wanted(bytes.data(), size_t(name.size()));
    const std::span<const NamedReference> list = namedReferences();
    const auto found = std::lower_bound(list.begin(), list.end(), wanted,
        [](const NamedReference& r, std::string_view key) { return std::string_view(r.name) < key; });
    // lower_bound gives the first name not less than the wanted one, so equality is still to be
    // checked. The pointer refers to the list's own entry.
    return found != list.end() && std::string_view(found->name) == wanted ? &*found : nullptr;
}

char32_t numericReference(quint32 value)
{
    // The codes 0x80 to 0x9F as Windows-1252 gives them; 0 where it gives none (the code stays).
    static constexpr std::array<char16_t, 32> kWindows1252 { 0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178 };
    // Surrogates are refused because a lone one would make the UTF-16 text malformed.
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0xFFFD;
    // For example 146 (0x92) reads entry 18 and gives U+2019, while 0x81 has a 0 there and stays
    // 0x81.
    if (value >= 0x80 && value <= 0x9F && kWindows1252[value - 0x80] != 0)
        return kWindows1252[value - 0x80];
    return value;
}

QString decodeReferences(QStringView text)
{
    qsizetype amp = text.indexOf(u'&');
    if (amp < 0)
        return text.toString();
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    while (amp >= 0) {
        out += text.mid(from, amp - from);
        // At least 1 is taken each time, so the search moves past this "&" and the loop ends.
        from = amp + readReference(text, amp, out);
        amp = text.indexOf(u'&', from);
    }
    out += text.mid(from);
    return out;
}

} // namespace HtmlText
