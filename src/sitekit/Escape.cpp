#include "sitekit/Escape.h"

#include "platform/FrameworkText.h"
#include "sitekit/CartFormNames.h"

#include <QByteArray>
#include <QHash>
#include <QRegularExpression>
#include <QStringView>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

QString hex2(uint value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

// Whether HTML text writes the character as a reference. (The tests are lambdas so that the escapers' loops
// inline them.)
constexpr auto isHtmlSpecial = [](char16_t u) { return u == '&' || u == '<' || u == '>' || u == '"' || u == '\''; };

// Whether an attribute value writes the character as a reference.
constexpr auto isAttributeSpecial = [](char16_t u) { return isHtmlSpecial(u) || u == '\r' || u == '\n' || u == '\t'; };

// Whether a JavaScript string literal writes the character as an escape.
constexpr auto isJsSpecial = [](char16_t u) {
    return u < 0x20 || u == 0x7F || u == '\\' || u == '"' || u == '\'' || u == '<' || u == '>' || u == 0x2028
        || u == 0x2029;
};

// The place of the first character of text from `from` on that `special` says is written otherwise, or the text's
// size when there is none.
template <class Special> qsizetype nextSpecial(QStringView text, qsizetype from, Special special)
{
    const char16_t* const data = text.utf16();
    const qsizetype n = text.size();
    while (from < n && !special(data[from]))
        ++from;
    return from;
}

// text with each character that `special` picks out written by `write` and the runs between them copied whole.
// Most values hold none of them: those come back as they are, without a copy.
template <class Special, class Write> QString escaped(const QString& text, Special special, Write write)
{
    qsizetype at = nextSpecial(text, 0, special);
    if (at == text.size())
        return text.isNull() ? QString(QLatin1String("")) : text;
    QString out;
    out.reserve(text.size() + text.size() / 8 + 8);
    qsizetype from = 0;
    while (at < text.size()) {
        out.append(text.constData() + from, at - from);
        write(out, text.at(at));
        from = at + 1;
        at = nextSpecial(text, from, special);
    }
    out.append(text.constData() + from, at - from);
    return out;
}

// One character as HTML text writes it: markup characters and quotes as references, the rest as they are.
void appendHtmlChar(QString& out, QChar c)
{
    switch (c.unicode()) {
    case '&':
        out += QLatin1String("&amp;");
        break;
    case '<':
        out += QLatin1String("&lt;");
        break;
    case '>':
        out += QLatin1String("&gt;");
        break;
    case '"':
        out += QLatin1String("&quot;");
        break;
    case '\'':
        out += QLatin1String("&#39;");
        break;
    default:
        out += c;
    }
}

// The character reference that starts with the "&" at `at` of text, as a browser decodes one in an attribute value:
// the character and the place after the reference; none where no reference starts there. Numeric references are
// read with or without their ";"; of the named ones only those that can stand in a scheme or around it are known
// (each needs its ";").
std::optional<std::pair<char32_t, qsizetype>> characterReference(const QString& text, qsizetype at)
{
    const qsizetype n = text.size();
    qsizetype i = at + 1;
    if (i < n && text[i] == QLatin1Char('#')) {
        ++i;
        const bool hex = i < n && (text[i] == QLatin1Char('x') || text[i] == QLatin1Char('X'));
        if (hex)
            ++i;
        const qsizetype digits = i;
        char32_t value = 0;
        for (; i < n; ++i) {
            const char16_t u = text[i].unicode();
            const int digit = u >= '0' && u <= '9' ? u - '0'
                : hex && u >= 'a' && u <= 'f'      ? u - 'a' + 10
                : hex && u >= 'A' && u <= 'F'      ? u - 'A' + 10
                                                   : -1;
            if (digit < 0)
                break;
            value = std::min<char32_t>(value * (hex ? 16 : 10) + char32_t(digit), 0x110000);
        }
        if (i == digits)
            return std::nullopt;
        if (i < n && text[i] == QLatin1Char(';'))
            ++i;
        if (value == 0 || value > 0x10FFFF)
            value = QChar::ReplacementCharacter;
        return std::make_pair(value, i);
    }
    static const struct {
        QLatin1String name;
        char32_t character;
    } named[] = { { QLatin1String("colon;"), ':' }, { QLatin1String("Tab;"), '\t' },
        { QLatin1String("NewLine;"), '\n' }, { QLatin1String("period;"), '.' }, { QLatin1String("plus;"), '+' },
        { QLatin1String("quot;"), '"' }, { QLatin1String("apos;"), '\'' }, { QLatin1String("amp;"), '&' } };
    for (const auto& entry : named) {
        if (QStringView(text).mid(i, entry.name.size()) == entry.name)
            return std::make_pair(entry.character, i + entry.name.size());
    }
    return std::nullopt;
}

} // namespace

namespace Escape {

QString htmlText(const QString& text)
{
    return escaped(text, isHtmlSpecial, appendHtmlChar);
}

QString htmlAttribute(const QString& text)
{
    return escaped(text, isAttributeSpecial, [](QString& out, QChar c) {
        switch (c.unicode()) {
        case '\r':
            out += QLatin1String("&#13;");
            break;
        case '\n':
            out += QLatin1String("&#10;");
            break;
        case '\t':
            out += QLatin1String("&#9;");
            break;
        default:
            appendHtmlChar(out, c);
        }
    });
}

QString merchantAttribute(const QString& text)
{
    QString out = EncodingToHTMLpartial(text);
    out.replace(QLatin1String("<BR>"), QLatin1String(" "));
    out.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return out;
}

QString accessibleName(const QString& caption)
{
    // The rows of a store name their controls by the same few column captions over and over: their names are
    // kept (a few dozen at most, so that a store's many product names cannot make the list grow without end).
    thread_local QHash<QString, QString> known;
    const auto found = known.constFind(caption);
    if (found != known.cend())
        return *found;
    // The caption's text as the page shows it: no script or style sheet, a block's tag (<br>, <p>) a blank, any other
    // tag nothing, so that "<i>Ital</i>ic" names "Italic" as the name's text reads (CartForm::cartItemName).
    static const QRegularExpression hidden(
        QString::fromLatin1(CartForm::kHiddenElementPattern), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression block(
        QString::fromLatin1(CartForm::kBlockTagPattern), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[^<>]*>"));
    QString shown = caption;
    // Most captions hold no markup; the patterns are only run over those that may.
    if (shown.contains(QLatin1Char('<')))
        shown.remove(hidden).replace(block, QStringLiteral(" ")).remove(tag);
    const QString name = merchantAttribute(shown).simplified();
    if (known.size() >= 32)
        known.clear();
    known.insert(caption, name);
    return name;
}

QString ariaLabel(const QString& caption)
{
    // Every row of a store names its controls by the same few captions: the attributes are kept as the names are.
    thread_local QHash<QString, QString> known;
    const auto found = known.constFind(caption);
    if (found != known.cend())
        return *found;
    const QString name = accessibleName(caption);
    QString label;
    label.reserve(name.size() + 14);
    label += QLatin1String(" aria-label=\"");
    label += name;
    label += QLatin1Char('"');
    if (known.size() >= 32)
        known.clear();
    known.insert(caption, label);
    return label;
}

QString jsString(const QString& text)
{
    return escaped(text, isJsSpecial, [](QString& out, QChar c) {
        const char16_t u = c.unicode();
        switch (u) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\'':
            out += QLatin1String("\\'");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '<':
            out += QLatin1String("\\x3C");
            break;
        case '>':
            out += QLatin1String("\\x3E");
            break;
        case 0x2028:
            out += QLatin1String("\\u2028");
            break;
        case 0x2029:
            out += QLatin1String("\\u2029");
            break;
        default:
            out += QLatin1String("\\x") + hex2(u);
        }
    });
}

QString address(const QString& text)
{
    // The address as a browser reads it before it looks for the scheme. Its character references are decoded (an
    // attribute value is, and "&#106;avascript&colon;" is then "javascript:"); tabs and line ends are dropped wherever
    // they stand, typed or as references ("java\tscript:" is "javascript:"); so are the blanks and control characters
    // in front of it and the quotes a refresh's "URL=" may put around it ("URL='javascript:...'").
    QString read;
    read.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (c == '&') {
            if (const auto reference = characterReference(text, i)) {
                c = reference->first;
                i = reference->second - 1;
            }
        }
        if (c == '\t' || c == '\n' || c == '\r')
            continue;
        if (read.isEmpty() && (c <= 0x20 || c == '"' || c == '\''))
            continue;
        // Only ASCII can be part of a scheme; any other character ends it as well as a stand-in does.
        read += c < 0x80 ? QChar(char16_t(c)) : QChar(QChar::ReplacementCharacter);
    }
    // The scheme: a letter, then letters, digits, "+", "-" and ".", up to a ":" before any "/", "?" or "#".
    qsizetype end = 0;
    const auto schemeChar = [](char16_t u, bool first) {
        const bool letter = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
        return letter || (!first && ((u >= '0' && u <= '9') || u == '+' || u == '-' || u == '.'));
    };
    while (end < read.size() && schemeChar(read[end].unicode(), end == 0))
        ++end;
    if (end == 0 || end >= read.size() || read[end] != QLatin1Char(':'))
        return text;
    const QStringView scheme = QStringView(read).left(end);
    for (const char* allowed : { "http", "https", "mailto" }) {
        if (scheme.compare(QLatin1String(allowed), Qt::CaseInsensitive) == 0)
            return text;
    }
    return QStringLiteral("#");
}

QString urlComponent(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toPercentEncoding());
}

QString phpString(const QString& text)
{
    const QString inner = escaped(
        text, [](char16_t u) { return u == '\\' || u == '\''; },
        [](QString& out, QChar c) {
            out += QLatin1Char('\\');
            out += c;
        });
    QString out;
    fw::append(out, QLatin1Char('\''), inner, QLatin1Char('\''));
    return out;
}

QString phpPageMarkup(const QString& text)
{
    QString out = text;
    return out.replace(QLatin1String("<?"), QLatin1String("<?php echo '<?'; ?>"));
}

QString phpDoubleQuoted(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '$':
            out += QLatin1String("\\$");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            if (u < 0x20 || u == 0x7F)
                out += QLatin1String("\\x") + hex2(u);
            else
                out += c;
        }
    }
    return out;
}

QString vbsString(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (u == '\r' || u == '\n') {
            if (u == '\r' && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out += QLatin1String("\" & vbCrLf & \"");
        } else if (u < 0x20 || u == 0x7F) {
            out += QStringLiteral("\" & Chr(%1) & \"").arg(int(u));
        } else if (u == '"') {
            out += QLatin1String("\"\"");
        } else if ((u == '>' && i > 0 && text.at(i - 1) == QLatin1Char('%'))
            || (u == '%' && i > 0 && text.at(i - 1) == QLatin1Char('<'))) {
            // the page's script tags are found even inside a string, so "%>" and "<%" are written in two pieces
            out += QLatin1String("\" & \"") + text.at(i);
        } else {
            out += text.at(i);
        }
    }
    return out + QLatin1Char('"');
}

QString mailHeader(const QString& text)
{
    QString out;
    out.reserve(text.size());
    bool inLineEnd = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\r' || u == '\n') {
            if (!inLineEnd)
                out += QLatin1Char(' ');
            inLineEnd = true;
            continue;
        }
        inLineEnd = false;
        if ((u < 0x20 && u != '\t') || u == 0x7F || u == 0x2028 || u == 0x2029)
            continue;
        out += c;
    }
    return out;
}

QString mailHeaderEncoded(const QString& text)
{
    const QString value = mailHeader(text);
    bool ascii = true;
    for (const QChar c : value)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii)
        return value;
    return QLatin1String("=?UTF-8?B?") + QString::fromLatin1(value.toUtf8().toBase64()) + QLatin1String("?=");
}

} // namespace Escape

QString EncodingToHTMLpartial(const QString& text)
{
    // Markup and entity references the merchant typed must keep working, so "<", ">" and "&" are left alone;
    // the apostrophe is written as a reference, which shows as an apostrophe on the page and cannot end a
    // quoted string of the scripts that carry these texts.
    const auto special = [](char16_t u) { return u == '\r' || u == '\n' || u == '\'' || u >= 0x80; };
    const qsizetype n = text.size();
    qsizetype i = nextSpecial(text, 0, special);
    // Most merchant texts are plain ASCII without apostrophes or line ends: they stay as they are.
    if (i == n)
        return text.isNull() ? QString(QLatin1String("")) : text;
    QString out;
    out.reserve(n + n / 8 + 8);
    out.append(text.constData(), i);
    for (; i < n; ++i) {
        const qsizetype plain = nextSpecial(text, i, special);
        if (plain > i) {
            out.append(text.constData() + i, plain - i);
            i = plain;
            if (i == n)
                break;
        }
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (u == '\r') {
            out += QLatin1String("<BR>");
            if (i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (u == '\n') {
            out += QLatin1String("<BR>");
        } else if (u == '\'') {
            out += QLatin1String("&#39;");
        } else if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            out += QStringLiteral("&#%1;").arg(QChar::surrogateToUcs4(c, text.at(i + 1)));
            ++i;
        } else if (c.isSurrogate()) {
            out += QLatin1String("&#65533;"); // a lone half of a pair is no character
        } else {
            out += QStringLiteral("&#%1;").arg(uint(u));
        }
    }
    return out;
}

QString URLEncodeKVR(const QString& text)
{
    QString out;
    const QString trimmed = text.trimmed();
    out.reserve(trimmed.size() + trimmed.size() / 4);
    for (const QChar c : trimmed) {
        switch (c.unicode()) {
        case '#':
        case '?':
        case '=':
        case '&':
        case '\t':
        case ' ':
        case '"':
        case '<':
        case '>':
        case '^':
        case '{':
        case '}':
        case '[':
        case ']':
        case '|':
            out += QLatin1Char('%') + hex2(c.unicode());
            break;
        default:
            out += c;
        }
    }
    return out;
}
