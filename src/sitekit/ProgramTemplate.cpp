/*
 * Turns templates from the built-in resource into program text by replacing "@ctx:NAME@"
 * placeholders with values of the same context. The Value makers prepare a text for one context,
 * and the Code makers build code from literals, names and numbers; Script joins such pieces while
 * it tracks whether it stands in code or in a string. fill() reads a template through text(), lays
 * it out if asked and hands it to filled(), which does the replacing. Mistakes do not stop the
 * work: they go to a problem list that, like the template cache, all callers share under one
 * mutex.
 */
#include "sitekit/ProgramTemplate.h"

#include "sitekit/Escape.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QResource>

#include <algorithm>
#include <vector>

#include <tuple>
#include <utility>
#include <QtDebug>

namespace ProgramTemplate {

namespace {

    // Guards both the problem list and the template cache. The mutex is not recursive and record()
    // takes it, so code that holds it must not call record(), or it would wait for itself for
    // ever.
    QMutex& lock()
    {
        static QMutex mutex;
        return mutex;
    }

    // Problems gather in the order recorded, repeats included, until clearProblems(). Touch the
    // list only with lock() held.
    QStringList& problemList()
    {
        static QStringList list;
        return list;
    }

    // The message is logged before the lock is taken, so other threads wait only for the append.
    void record(const QString& problem)
    {
        qWarning("program template: %s", qUtf8Printable(problem));
        QMutexLocker locker(&lock());
        problemList() << problem;
    }

    // Keyed by the path below ":/site/"; the contents are stored with their "written by" line
    // already removed.
    QHash<QString, QString>& templateCache()
    {
        static QHash<QString, QString> cache;
        return cache;
    }

    // "@ctx:NAME@"; a bare "@NAME@" is found too, to be refused.
    const QRegularExpression& placeholderPattern()
    {
        // Group 1 is the context word, unset for a bare placeholder, and group 2 the name.
        // findPlaceholder() follows the same grammar by hand, so change both together, or
        // placeholders() would list others than filled() replaces.
        static const QRegularExpression pattern(QStringLiteral("@(?:([a-z]+):)?([A-Z][A-Z0-9_]*)@"));
        return pattern;
    }

    // Whether text is made of the characters of a JavaScript or PHP identifier (ASCII ones), and with `whole` also
    // starts as one.
    bool isIdentifier(QStringView text, bool whole = true)
    {
        // Needed because the loop below would accept an empty text; name() and namePart() would
        // then let an empty name through unreported.
        if (text.isEmpty())
            return false;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$';
            // A digit passes after the first place, or anywhere when only a part is asked for:
            // "9a" fails as a whole name but passes as a part.
            if (!letter && !((i > 0 || !whole) && c >= '0' && c <= '9'))
                return false;
        }
        return true;
    }

    // A number as JavaScript and PHP read it: an optional minus, digits with at most one ".", an optional exponent.
    bool isDecimalLiteral(QStringView text)
    {
        // One cursor moves through the parts in order: "-1.5e3" takes the minus, "1", the point,
        // "5", the "e" and "3", and i ends at 6, the length.
        qsizetype i = 0;
        const qsizetype n = text.size();
        const auto digits = [&] {
            const qsizetype start = i;
            while (i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'))
                ++i;
            return i > start;
        };
        if (i < n && text[i] == QLatin1Char('-'))
            ++i;
        bool any = digits();
        if (i < n && text[i] == QLatin1Char('.')) {
            ++i;
            // digits() has to stand first: with any already true, the other order would skip the
            // call and leave the cursor before the fraction.
            any = digits() || any;
        }
        // One digit on either side of the point is enough: "5." and ".5" pass, "." and "-" do not.
        if (!any)
            return false;
        if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
            ++i;
            if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
                ++i;
            // An exponent mark needs digits after it, so "1e" and "1e+" are refused.
            if (!digits())
                return false;
        }
        // Anything left over refuses the text: "1.2.3" stops at the second point with i at 3 of 5.
        return i == n;
    }

    struct ContextName {
        Context context;
        const char* word;
    };
    // Read in both directions, by contextOfWord() and contextWord(). A context without a row here
    // could not be filled, as its word in a template would be unknown.
    constexpr ContextName contextNames[] = {
        { Context::Php, "php" },
        { Context::PhpDoubleQuoted, "phpdq" },
        { Context::Js, "js" },
        { Context::Html, "html" },
        { Context::Attribute, "attr" },
        { Context::Address, "addr" },
        { Context::Url, "url" },
        { Context::Vbs, "vbs" },
        { Context::Code, "code" },
        { Context::Number, "num" },
        { Context::Identifier, "ident" },
        { Context::Data, "data" },
    };

    // Leaves *context untouched for an unknown word, so the result has to be tested before the
    // context is used.
    bool contextOfWord(QStringView word, Context* context)
    {
        for (const ContextName& entry : contextNames) {
            if (word == QLatin1String(entry.word)) {
                *context = entry.context;
                return true;
            }
        }
        return false;
    }

    // A negative place is allowed and gives false, so callers can look back from a placeholder
    // near the start of the text without a check of their own.
    bool startsWithAt(QStringView text, qsizetype at, QLatin1String what)
    {
        return at >= 0 && at + what.size() <= text.size() && text.mid(at, what.size()) == what;
    }

    // The one token a whole-comment placeholder may carry directly after it so that the unfilled file parses: '',
    // "", [], {}, digits or an identifier. The place after it, or `at` when none stands there.
    qsizetype afterStandIn(QStringView text, qsizetype at)
    {
        const qsizetype n = text.size();
        if (at + 1 < n) {
            const QStringView two = text.mid(at, 2);
            if (two == u"''" || two == u"\"\"" || two == u"[]" || two == u"{}")
                return at + 2;
        }
        qsizetype k = at;
        if (k < n && text[k].unicode() >= '0' && text[k].unicode() <= '9') {
            while (k < n && text[k].unicode() >= '0' && text[k].unicode() <= '9')
                ++k;
            return k;
        }
        const auto letter
            = [](char16_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$'; };
        // A word touching the comment is swallowed whole, so template text that has to stay needs
        // a blank before it.
        if (k < n && letter(text[k].unicode())) {
            while (k < n && (letter(text[k].unicode()) || (text[k].unicode() >= '0' && text[k].unicode() <= '9')))
                ++k;
        }
        return k;
    }

    // The part of text that the placeholder at [start, end) replaces: the placeholder with its stand-in, if it has
    // one.
    std::pair<qsizetype, qsizetype> replacedSpan(const QString& text, qsizetype start, qsizetype end, Context context)
    {
        // Both neighbours must be the same quote; the bounds tests come first so that neither
        // index leaves the text.
        const auto quotedBy = [&](QChar quote) {
            return start > 0 && end < text.size() && text[start - 1] == quote && text[end] == quote;
        };
        // A PHP value brings its own quotes, as phpLiteral() shows by adding none, so the quotes
        // of the template go with the placeholder. The VBScript case below works the same way.
        if (context == Context::Php && quotedBy(QLatin1Char('\'')))
            return { start - 1, end + 1 };
        if (context == Context::Vbs && quotedBy(QLatin1Char('"')))
            return { start - 1, end + 1 };
        if (startsWithAt(text, start - 2, QLatin1String("/*")) && startsWithAt(text, end, QLatin1String("*/")))
            return { start - 2, afterStandIn(text, end + 2) };
        if (startsWithAt(text, start - 4, QLatin1String("<!--")) && startsWithAt(text, end, QLatin1String("-->")))
            return { start - 4, end + 3 };
        if (start > 0 && text[start - 1] == QLatin1Char('\'')) {
            // A VBScript comment line: only the indent before the quote, nothing after the placeholder.
            qsizetype before = start - 2;
            while (before >= 0 && (text[before] == QLatin1Char(' ') || text[before] == QLatin1Char('\t')))
                --before;
            // (a line may end in "\n", "\r\n" or a lone "\r", as the pages of old Macs do)
            const bool lineStart = before < 0 || text[before] == QLatin1Char('\n') || text[before] == QLatin1Char('\r');
            // This test keeps a JavaScript string '@js:NAME@' that opens a line from being taken
            // for a comment line: its closing quote follows the placeholder.
            const bool lineEnd = end == text.size() || text[end] == QLatin1Char('\n') || text[end] == QLatin1Char('\r');
            // Only the quote mark goes with the placeholder; the indent before it stays.
            if (lineStart && lineEnd)
                return { start - 1, end };
        }
        return { start, end };
    }

    // A placeholder found in a text: "@ctx:NAME@", or a bare "@NAME@" (word empty), as placeholderPattern() finds it.
    struct Found {
        // The span is half open: in "x@js:NAME@y" start is 1 and end is 10. word and name are
        // views into the searched text, which must outlive them.
        qsizetype start = 0;
        qsizetype end = 0;
        QStringView word;
        QStringView name;
    };

    // The first placeholder at or after from (by hand: a template is read at every fill, and the pattern's engine
    // costs several times what this loop does).
    bool findPlaceholder(QStringView text, qsizetype from, Found* found)
    {
        const qsizetype n = text.size();
        for (qsizetype at = text.indexOf(u'@', from); at >= 0; at = text.indexOf(u'@', at + 1)) {
            qsizetype j = at + 1;
            while (j < n && text[j].unicode() >= 'a' && text[j].unicode() <= 'z')
                ++j;
            const bool worded = j > at + 1 && j < n && text[j] == QLatin1Char(':');
            const qsizetype nameStart = worded ? j + 1 : at + 1;
            qsizetype k = nameStart;
            if (k >= n || text[k].unicode() < 'A' || text[k].unicode() > 'Z')
                continue;
            ++k;
            while (k < n
                && ((text[k].unicode() >= 'A' && text[k].unicode() <= 'Z')
                    || (text[k].unicode() >= '0' && text[k].unicode() <= '9') || text[k] == QLatin1Char('_')))
                ++k;
            // A failed try moves on to the next "@" only, which may itself open a placeholder: in
            // "@A b@C@" the second one does.
            if (k >= n || text[k] != QLatin1Char('@'))
                continue;
            found->start = at;
            found->end = k + 1;
            // A null view marks a bare placeholder; filled() tests for exactly that.
            found->word = worded ? text.mid(at + 1, j - at - 1) : QStringView();
            found->name = text.mid(nameStart, k - nameStart);
            return true;
        }
        return false;
    }

} // namespace

// Gives a null string for a context missing from the table.
QString contextWord(Context context)
{
    for (const ContextName& entry : contextNames) {
        if (entry.context == context)
            return QString::fromLatin1(entry.word);
    }
    return {};
}

Value php(const char* name, const QString& text)
{
    return { name, Escape::phpString(text), Context::Php };
}
// Holds only the inside of the string: the template supplies the double quotes, unlike with php().
Value phpDoubleQuoted(const char* name, const QString& text)
{
    return { name, Escape::phpDoubleQuoted(text), Context::PhpDoubleQuoted };
}
Value js(const char* name, const QString& text)
{
    return { name, Escape::jsString(text), Context::Js };
}
Value html(const char* name, const QString& text)
{
    return { name, Escape::htmlText(text), Context::Html };
}
Value attribute(const char* name, const QString& text)
{
    return { name, Escape::htmlAttribute(text), Context::Attribute };
}
// The order matters: the text is first made an address, and the result is then escaped for the
// attribute that holds it.
Value address(const char* name, const QString& text)
{
    return { name, Escape::htmlAttribute(Escape::address(text)), Context::Address };
}
Value url(const char* name, const QString& text)
{
    return { name, Escape::urlComponent(text), Context::Url };
}
Value vbs(const char* name, const QString& text)
{
    return { name, Escape::vbsString(text), Context::Vbs };
}
// Lets ready-made code fill a "@vbs:NAME@" place, where quotes around the placeholder are replaced
// too, so the expression does not end up inside a string.
Value vbsExpression(const char* name, const Code& expression)
{
    return { name, expression.text(), Context::Vbs };
}
Value code(const char* name, const Code& code)
{
    return { name, code.text(), Context::Code };
}
Value number(const char* name, long long value)
{
    return { name, QString::number(value), Context::Number };
}
// A bad name is recorded and becomes an empty value, so its placeholder is replaced by nothing
// rather than by the refused text.
Value identifier(const char* name, const QString& text)
{
    if (!isIdentifier(text)) {
        record(QString::fromLatin1(name) + QStringLiteral(": \"") + text + QStringLiteral("\" is no identifier"));
        return { name, QString(), Context::Identifier };
    }
    return { name, text, Context::Identifier };
}
// Goes in unescaped, as the markup itself is wanted; use html() for plain text.
Value merchantHtml(const char* name, const QString& markup)
{
    return { name, markup, Context::Html };
}
Value merchantAttribute(const char* name, const QString& caption)
{
    return { name, Escape::merchantAttribute(caption), Context::Attribute };
}
// The PHP page step works on the finished attribute text, so it also covers what the first step
// wrote.
Value merchantAttributeInPhpPage(const char* name, const QString& caption)
{
    return { name, Escape::phpPageMarkup(Escape::merchantAttribute(caption)), Context::Attribute };
}
// Written exactly as given, under a context of its own, so it cannot fill a place that expects
// escaped text.
Value data(const char* name, const QString& text)
{
    return { name, text, Context::Data };
}

// ---- Code

QString Fixed::toString() const
{
    // For pure ASCII both decodings give the same string, and Latin-1 is the simpler one. The size
    // is passed along, so the length does not hang on a closing zero.
    return ascii() ? QString::fromLatin1(m_text, qsizetype(m_size)) : QString::fromUtf8(m_text, qsizetype(m_size));
}

Code& Code::operator+=(const Code& more)
{
    m_text += more.m_text;
    return *this;
}

Code operator+(const Code& a, const Code& b)
{
    return Code(a.m_text + b.m_text);
}

Code Code::trimmed() const
{
    return Code(m_text.trimmed());
}

// Splits at the given places, which are left out: n places give n + 1 pieces, some perhaps empty.
// No places at all give the whole text as one piece.
QList<Code> Code::cut(const QList<Code>& places) const
{
    QList<Code> pieces;
    qsizetype from = 0;
    for (const Code& place : places) {
        // Each place must occur exactly once in the whole text and after the one before it. A
        // missing, repeated or out-of-order place gives an empty list, so callers can tell failure
        // by the size.
        const qsizetype at = m_text.count(place.m_text) == 1 ? m_text.indexOf(place.m_text, from) : -1;
        if (place.m_text.isEmpty() || at < 0)
            return {};
        pieces << Code(m_text.mid(from, at - from));
        from = at + place.m_text.size();
    }
    pieces << Code(m_text.mid(from));
    return pieces;
}

Code fixed(Fixed piece)
{
    return Code(piece.toString());
}

// Accepts an empty text; with one other character the whole text is refused and recorded, not just
// that character.
Code whitespace(const QString& text)
{
    for (const QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
            record(QStringLiteral("whitespace: \"") + text + QStringLiteral("\" holds more than blanks and line ends"));
            return Code(QString());
        }
    }
    return Code(text);
}

Code integer(long long value)
{
    return Code(QString::number(value));
}

Code decimal(const QString& number)
{
    if (!isDecimalLiteral(number)) {
        record(QStringLiteral("decimal: \"") + number + QStringLiteral("\" is no number"));
        // A number is put in even on failure, so that an expression around it still has its
        // operand.
        return Code(QStringLiteral("0"));
    }
    return Code(number);
}

Code boolean(bool value)
{
    return Code(value ? QStringLiteral("true") : QStringLiteral("false"));
}

// Accepts ASCII letters, digits, "_" and "$" only, and no leading digit; a refused name gives
// empty code and a recorded problem.
Code name(const QString& identifier)
{
    if (!isIdentifier(identifier)) {
        record(QStringLiteral("name: \"") + identifier + QStringLiteral("\" is no identifier"));
        return Code(QString(QLatin1String("")));
    }
    return Code(identifier);
}

// For pieces joined to a name that has already begun, so "2" is fine here though name() refuses
// it. An empty part is refused as well.
Code namePart(const QString& letters)
{
    if (!isIdentifier(letters, false)) {
        record(QStringLiteral("name part: \"") + letters + QStringLiteral("\" is no part of an identifier"));
        return Code(QString(QLatin1String("")));
    }
    return Code(letters);
}

// Adds the double quotes itself, so the result is a complete literal and must not be placed inside
// another string.
Code jsLiteral(const QString& text)
{
    return Code(QLatin1Char('"') + Escape::jsString(text) + QLatin1Char('"'));
}

// No quotes are added, because Escape::phpString() returns them with the text; vbsLiteral() relies
// on the same of its escaper.
Code phpLiteral(const QString& text)
{
    return Code(Escape::phpString(text));
}

Code phpDoubleQuotedLiteral(const QString& text)
{
    return Code(QLatin1Char('"') + Escape::phpDoubleQuoted(text) + QLatin1Char('"'));
}

Code vbsLiteral(const QString& text)
{
    return Code(Escape::vbsString(text));
}

// The separator stands only between parts: none gives empty code, and one part comes back without
// it.
Code join(const QList<Code>& parts, Fixed separator)
{
    QString out;
    const QString between = separator.toString();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += between;
        out += parts[i].m_text;
    }
    return Code(std::move(out));
}

Code jsArray(const QList<Code>& items, Fixed separator)
{
    return fixed("[") + join(items, separator) + fixed("]");
}

Code phpArray(const QList<Code>& items)
{
    return fixed("array(") + join(items, ", ") + fixed(")");
}

Code phpEntry(const Code& key, const Code& value)
{
    return key + fixed(" => ") + value;
}

// Puts the private-use character U+E000 on both sides of the name, so the mark is unlikely to
// match ordinary code. As a place for cut() it must stand in the code once.
Code slot(Fixed name)
{
    return Code(QChar(0xE000) + name.toString() + QChar(0xE000));
}

// ---- Script

bool Script::inCode() const
{
    // (code may follow a division's "/")
    if (m_syntax == Syntax::CLike)
        return (lexer::codePlaces >> m_state) & 1u;
    // code() accepts VStringQuote as an end as well, so the two tests have to be changed together.
    return m_state == lexer::VCode || m_state == lexer::VStringQuote;
}

bool Script::unreadable() const
{
    return m_syntax == Syntax::CLike && m_state == lexer::CUnknown;
}

// Quotes the last 60 characters written so far, which shows where in the script the refused piece
// was meant to go.
void Script::misplaced(const char* what)
{
    record(QStringLiteral("script: %1 after \"%2\"").arg(QLatin1String(what), m_text.right(60)));
}

// Appends a piece of code only where the script stands in code. Blank pieces go in anywhere;
// others are dropped and recorded when they would land in a string or a comment.
Script& Script::operator<<(const Code& piece)
{
    if (piece.isEmpty())
        return *this;
    // Blanks and line ends may stand anywhere; they end a line comment.
    const auto isBlank = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
    };
    // The first character is tested alone to spare the full scan for most code; front() needs the
    // empty piece to be gone already.
    const bool blank
        = isBlank(piece.text().front()) && std::all_of(piece.text().cbegin(), piece.text().cend(), isBlank);
    // Blanks are read one by one because a line end can change the state, and the next piece is
    // judged by that state.
    if (blank) {
        if (m_syntax == Syntax::CLike) {
            for (const QChar c : piece.text())
                m_state = lexer::blankStep(m_state, char(c.unicode()));
        } else {
            for (const QChar c : piece.text())
                m_state = lexer::vStep(m_state, char(c.unicode()));
        }
        append(piece.text());
        return *this;
    }
    // The refused piece is left out whole and the state stays, so later pieces are judged by the
    // text really written.
    if (!inCode()) {
        misplaced(unreadable() ? "code where the script cannot be read for sure"
                               : "code inside a string, a regular expression or a comment");
        return *this;
    }
    append(piece.text());
    // What a "/" after the code would begin depends on how the code ends: the script does not read it again.
    m_state = m_syntax == Syntax::CLike ? std::uint8_t(lexer::CAfterCode) : std::uint8_t(lexer::VCode);
    return *this;
}

// Appends text to a string that an earlier piece left open, escaped for its kind. The state is not
// changed, as the script still stands in that string afterwards.
Script& Script::operator<<(StringText piece)
{
    const bool js = piece.kind == StringText::Kind::Js;
    // JavaScript text may go into either quote, PHP text only into a double-quoted string. A
    // VBScript script takes neither kind.
    const bool fits = m_syntax == Syntax::CLike
        && (js ? m_state == lexer::CSingle || m_state == lexer::CDouble : m_state == lexer::CDouble);
    if (!fits && unreadable()) {
        misplaced("string text where the script cannot be read for sure");
        return *this;
    }
    if (!fits) {
        misplaced(js ? "string text outside a JavaScript string" : "string text outside a double-quoted PHP string");
        return *this;
    }
    append(js ? Escape::jsString(piece.text) : Escape::phpDoubleQuoted(piece.text));
    return *this;
}

// Hands out the script only if it ends in a state where a program may end; otherwise the result is
// empty and the problem recorded, so half a string cannot swallow the text that follows.
Code Script::code() const
{
    // wholeEnds holds one bit for each state, so shifting by m_state picks the bit of the present
    // one. VBScript may also end in a comment, which the end of the line closes.
    const bool whole = m_syntax == Syntax::CLike
        ? ((lexer::wholeEnds >> m_state) & 1u) != 0
        : m_state == lexer::VCode || m_state == lexer::VStringQuote || m_state == lexer::VComment;
    if (!whole) {
        record(QStringLiteral("script: ends inside a string, a comment or where it cannot be read for sure: \"%1\"")
                   .arg(m_text.right(60)));
        return Code(QString(QLatin1String("")));
    }
    // (A script that holds nothing is no code, as a writer's empty text is none.)
    return m_text.isEmpty() ? Code() : Code(m_text);
}

// Returns the template without its "written by" line, from the cache after the first read. An
// unknown path gives a null string and is not cached, so each further call records it again.
QString text(const QString& path)
{
    QHash<QString, QString>& cache = templateCache();
    {
        // The block ends the lock before the resource is read and before record(), which takes the
        // same lock.
        QMutexLocker locker(&lock());
        const auto found = cache.constFind(path);
        if (found != cache.constEnd())
            return *found;
    }
    // Read from the built-in resource itself: a file device for it would copy what it holds once more, and a build
    // reads some seventy templates.
    const QResource resource(QStringLiteral(":/site/") + path);
    if (!resource.isValid()) {
        record(path + QStringLiteral(": no such template"));
        return {};
    }
    QString contents = QString::fromUtf8(resource.uncompressedData());
    // The first line names the source file that fills the template, for whoever opens it: it is no part of the
    // program written.
    const qsizetype firstLineEnd = contents.indexOf(QLatin1Char('\n'));
    // The line goes only if it has a line end and holds "written by "; a template without such a
    // line keeps its first line.
    if (firstLineEnd >= 0 && QStringView(contents).left(firstLineEnd).contains(u"written by "))
        contents.remove(0, firstLineEnd + 1);
    // Two threads may both have missed the cache and get here; the second insert just replaces the
    // entry with equal contents.
    QMutexLocker locker(&lock());
    cache.insert(path, contents);
    return contents;
}

// Lists each placeholder once, in the order of first appearance, as "js:NAME", or as "NAME" when
// it has no context word.
QStringList placeholders(const QString& text)
{
    QStringList names;
    auto it = placeholderPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString name
            = match.hasCaptured(1) ? match.captured(1) + QLatin1Char(':') + match.captured(2) : match.captured(2);
        if (!names.contains(name))
            names << name;
    }
    return names;
}

namespace {

    // Copies the text from placeholder to placeholder and puts the matching values between. A
    // placeholder that cannot be filled stays in the output as it is, and the problem is recorded
    // under the given name.
    QString filled(const QString& name, const QString& text, const QList<Value>& values)
    {
        QString out;
        // Leaves a quarter of room for values longer than their placeholders; the string still
        // grows if that is too little.
        out.reserve(text.size() + text.size() / 4);
        // Which values went in, and which names met a placeholder of another context (reported there).
        std::vector<bool> used(size_t(values.size()), false);
        // Keeps one mistake from being reported twice: a value of the wrong context would
        // otherwise also be listed as naming no placeholder.
        std::vector<bool> offered(size_t(values.size()), false);
        qsizetype from = 0;
        Found match;
        while (findPlaceholder(text, from, &match)) {
            const QStringView whole = QStringView(text).mid(match.start, match.end - match.start);
            const Value* chosen = nullptr;
            qsizetype start = match.start;
            qsizetype end = match.end;
            Context context;
            if (match.word.isNull() || !contextOfWord(match.word, &context)) {
                // Without its context no escaper can be checked against the place.
                record(name + QStringLiteral(": ") + whole.toString() + QStringLiteral(" names no context"));
            } else {
                const Value* other = nullptr;
                // The loop runs to the end, so of two values with the same name and context the
                // last one wins, and the first is reported below as unused.
                for (const Value& value : values) {
                    if (QLatin1String(value.name()) != match.name)
                        continue;
                    if (value.context() == context)
                        chosen = &value;
                    else
                        other = &value;
                }
                if (!chosen && other) {
                    record(name + QStringLiteral(": ") + whole.toString() + QStringLiteral(" given a ")
                        + contextWord(other->context()) + QStringLiteral(" value"));
                    for (qsizetype v = 0; v < values.size(); ++v) {
                        if (QLatin1String(values[v].name()) == match.name)
                            offered[size_t(v)] = true;
                    }
                } else if (!chosen) {
                    record(name + QStringLiteral(": ") + whole.toString() + QStringLiteral(" not filled"));
                } else {
                    std::tie(start, end) = replacedSpan(text, start, end, context);
                    // The text before from is already dealt with. Without this fallback the length
                    // start - from below would be negative.
                    if (start < from)
                        start = match.start;
                }
            }
            out += QStringView(text).mid(from, start - from);
            if (chosen) {
                out += chosen->text();
                // chosen points into values, so the difference of the pointers is its index.
                used[size_t(chosen - values.constData())] = true;
            } else {
                out += whole;
            }
            // The search goes on in the template, not in the output, so a value that itself holds
            // "@js:X@" is written as it stands.
            from = end;
        }
        out += QStringView(text).mid(from);
        // A value that found no place points to a misspelled name or a changed template, so it is
        // recorded too.
        for (qsizetype v = 0; v < values.size(); ++v) {
            if (!used[size_t(v)] && !offered[size_t(v)])
                record(name + QStringLiteral(": ") + contextWord(values[v].context()) + QLatin1Char(' ')
                    + QLatin1String(values[v].name()) + QStringLiteral(" names no placeholder"));
        }
        return out;
    }

    // The template's lines laid out as layout says, with the values that their lines took away left out.
    QString laidOut(QString text, QList<Value>& values, const Layout& layout)
    {
        // A block is meant to stand inside PHP that is already open, so the opening tag goes, and
        // one final line end with it.
        if (layout.block) {
            const QLatin1String opening("<?php\n");
            if (text.startsWith(opening))
                text.remove(0, opening.size());
            if (text.endsWith(QLatin1Char('\n')))
                text.chop(1);
        }
        QString lineEnd = layout.lineEnd.isEmpty() ? QStringLiteral("\n") : layout.lineEnd;
        if (!std::all_of(lineEnd.cbegin(), lineEnd.cend(),
                [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); })) {
            record(QStringLiteral("layout: \"") + lineEnd + QStringLiteral("\" is no line end"));
            lineEnd = QStringLiteral("\n");
        }
        // The block trimming is done by now; with no margin, no lines to drop and plain line ends
        // there is no need to split the text.
        if (layout.indent <= 0 && !layout.dropEmptyLines && lineEnd == QLatin1String("\n"))
            return text;
        QStringList lines = text.split(QLatin1Char('\n'));
        if (layout.indent > 0) {
            const QString margin(layout.indent, QLatin1Char(' '));
            // Starts at the second line, so the first can continue the line it is put into, and
            // empty lines get no margin. An indent of 2 turns "a\nb\n\nc" into "a\n  b\n\n  c".
            for (qsizetype i = 1; i < lines.size(); ++i) {
                if (!lines[i].isEmpty())
                    lines[i].prepend(margin);
            }
        }
        if (layout.dropEmptyLines) {
            // Runs backwards because removeAt() moves the later values down, and those have been
            // visited already.
            for (qsizetype v = values.size() - 1; v >= 0; --v) {
                if (!values[v].text().isEmpty())
                    continue;
                // The placeholder as it stands alone: a PHP comment, a VBScript comment line or an HTML comment.
                const QString placeholder = QLatin1Char('@') + contextWord(values[v].context()) + QLatin1Char(':')
                    + QLatin1String(values[v].name()) + QLatin1Char('@');
                const QStringList alone { QStringLiteral("/*") + placeholder + QStringLiteral("*/"),
                    QLatin1Char('\'') + placeholder, QStringLiteral("<!--") + placeholder + QStringLiteral("-->") };
                const qsizetype before = lines.size();
                // Lines are compared trimmed, so the margin added above does no harm. A
                // placeholder that shares its line with other text is kept and later filled with
                // nothing.
                lines.removeIf([&alone](const QString& line) { return alone.contains(line.trimmed()); });
                // The value goes with its lines, or filled() would report that it names no
                // placeholder.
                if (lines.size() != before)
                    values.removeAt(v);
            }
        }
        return lines.join(lineEnd);
    }

} // namespace

// Fills a text from the program itself; name serves only to label the recorded problems.
Code fillText(const QString& name, Fixed text, const QList<Value>& values)
{
    return Code(filled(name, text.toString(), values));
}

Code fill(const QString& path, const QList<Value>& values)
{
    return Code(filled(path, text(path), values));
}

Code fill(const QString& path, std::initializer_list<Value> values)
{
    return fill(path, QList<Value>(values));
}

// The layout is applied before the filling, so margin and line ends reach the template's own lines
// only; a value of several lines goes in unchanged.
Code fill(const QString& path, const QList<Value>& values, const Layout& layout)
{
    // A copy, because laidOut() removes values from the list it is given.
    QList<Value> kept = values;
    // The function needs its namespace here: the plain name would mean the variable being
    // declared.
    const QString text = laidOut(ProgramTemplate::text(path), kept, layout);
    return Code(filled(path, text, kept));
}

// Lists the templates read successfully so far, in no fixed order; clearProblems() does not reset
// it.
QStringList used()
{
    QMutexLocker locker(&lock());
    return templateCache().keys();
}

// Returns a copy, so the caller can go through it without the lock while other threads record
// more.
QStringList problems()
{
    QMutexLocker locker(&lock());
    return problemList();
}

void clearProblems()
{
    QMutexLocker locker(&lock());
    problemList().clear();
}

} // namespace ProgramTemplate
