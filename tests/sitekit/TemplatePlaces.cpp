#include "TemplatePlaces.h"

#include "sitekit/ProgramTemplate.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <optional>
#include <vector>

namespace TemplatePlaces {

namespace {

    // What a frame of the reading stack is written in.
    enum class Lang { Html, Js, Php, Vbs, Css };
    // The server blocks that HTML (and a script element of it) may hold.
    enum class Blocks { None, Php, Asp, Both };

    // The HTML states between Tag and QuotedValue that the places report as Tag.
    enum class TagState { Between, Name, AfterName, BeforeValue };

    struct Frame {
        Lang lang = Lang::Html;
        Kind kind = Kind::Text;
        // Where the current string literal or comment began (its opening mark).
        qsizetype tokenStart = -1;
        // The last character of code before the current token that is neither blank nor part of a comment, and the
        // word before it when that was a word: they tell whether an expression may start, and a regular expression.
        QChar lastSignificant;
        QString lastWord;
        // HTML: the tag being read or the element whose text this is (lower case), the attribute being read.
        QString tagName;
        bool closingTag = false;
        TagState tagState = TagState::Between;
        QString attribute;
        QChar quote;
        // Where the value of the attribute being read begins.
        qsizetype valueStart = -1;
        // JavaScript: the brace depth inside each open ${ of a template literal; a regular expression's class.
        std::vector<int> templateDepths;
        // JavaScript: the lexer, and whether an expression could start where the current literal or comment began.
        ProgramTemplate::lexer::CLexer js;
        bool jsExpression = false;
        std::optional<ProgramTemplate::lexer::CLexer> jsAlternative;
        // PHP: the end of the heredoc being read (empty for a backtick string).
        QString heredocEnd;
        // A script element's code, which its end tag ends; a server block, which ?> or %> ends.
        bool embedded = false;
        bool closes = true;
        Blocks blocks = Blocks::None;
    };

    bool startsWith(const QString& text, qsizetype at, QLatin1String what, Qt::CaseSensitivity cs = Qt::CaseSensitive)
    {
        return QStringView(text).mid(at, what.size()).compare(what, cs) == 0 && at + what.size() <= text.size();
    }

    bool isWordChar(QChar c)
    {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
    }

    bool isBlank(QChar c)
    {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
    }

    // The mark that closes a quoted string of kind (single or double quoted).
    QChar quoteOf(Kind kind)
    {
        return kind == Kind::SingleQuoted ? QLatin1Char('\'') : QLatin1Char('"');
    }

    // After these an expression may start (and in JavaScript a "/" opens a regular expression).
    bool expressionMayStart(const Frame& f)
    {
        static const QSet<QString> keywords = { QStringLiteral("return"), QStringLiteral("echo"),
            QStringLiteral("print"), QStringLiteral("case"), QStringLiteral("yield"), QStringLiteral("typeof"),
            QStringLiteral("in"), QStringLiteral("of"), QStringLiteral("else"), QStringLiteral("do"),
            QStringLiteral("throw"), QStringLiteral("new"), QStringLiteral("delete"), QStringLiteral("void"),
            QStringLiteral("and"), QStringLiteral("or"), QStringLiteral("xor"), QStringLiteral("not"),
            QStringLiteral("then"), QStringLiteral("to"), QStringLiteral("step"), QStringLiteral("while"),
            QStringLiteral("until"), QStringLiteral("if"), QStringLiteral("elseif"), QStringLiteral("call") };
        if (f.lastSignificant.isNull())
            return true;
        if (!f.lastWord.isEmpty())
            return keywords.contains(f.lastWord.toLower());
        return QStringLiteral("([{,;=:?!&|+-*/%<>~^.}").contains(f.lastSignificant);
    }

    class Reader {
    public:
        Reader(const QString& text, Start start)
            : m_text(text)
        {
            Frame root;
            switch (start) {
            case Start::Html:
                // An HTML piece holds the server blocks of the page it goes into.
                root.blocks = Blocks::Both;
                break;
            case Start::HtmlWithPhp:
                root.blocks = Blocks::Php;
                break;
            case Start::HtmlWithAsp:
                root.blocks = Blocks::Asp;
                break;
            case Start::JavaScript:
                root.lang = Lang::Js;
                root.kind = Kind::Code;
                root.closes = false;
                break;
            case Start::Php:
                root.lang = Lang::Php;
                root.kind = Kind::Code;
                root.closes = false;
                break;
            case Start::VbScript:
                root.lang = Lang::Vbs;
                root.kind = Kind::Code;
                root.closes = false;
                break;
            }
            m_stack.push_back(root);
            for (qsizetype i = 0; i < text.size(); ++i) {
                if (text[i] == QLatin1Char('\n'))
                    m_lineStarts.push_back(i + 1);
            }
        }

        QList<Place> read()
        {
            static const QRegularExpression placeholder(QStringLiteral("@([a-z]+):([A-Z][A-Z0-9_]*)@"));
            qsizetype i = 0;
            while (i < m_text.size()) {
                if (m_text[i] == QLatin1Char('@')) {
                    const QRegularExpressionMatch match = matchAt(placeholder, i);
                    if (match.hasMatch()) {
                        record(match);
                        Frame& f = m_stack.back();
                        if (f.lang == Lang::Js && f.kind == Kind::Code)
                            f.js = ProgramTemplate::lexer::CLexer(ProgramTemplate::lexer::CValue);
                        if (f.kind == Kind::Code) {
                            f.lastSignificant = QLatin1Char('a');
                            f.lastWord = QStringLiteral("value");
                        }
                        i = match.capturedEnd();
                        continue;
                    }
                }
                i = step(i);
            }
            return m_places;
        }

    private:
        // The match of pattern that starts exactly at i.
        QRegularExpressionMatch matchAt(const QRegularExpression& pattern, qsizetype i) const
        {
            return pattern.match(
                m_text, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        }

        int lineOf(qsizetype at) const
        {
            return int(std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), at) - m_lineStarts.begin()) + 1;
        }

        void record(const QRegularExpressionMatch& match)
        {
            const Frame& f = m_stack.back();
            const qsizetype s = match.capturedStart();
            const qsizetype e = match.capturedEnd();
            Place place;
            place.word = match.captured(1);
            place.name = match.captured(2);
            place.line = lineOf(s);
            place.host = f.lang == Lang::Html ? Host::Html
                : f.lang == Lang::Js          ? Host::JavaScript
                : f.lang == Lang::Php         ? Host::Php
                : f.lang == Lang::Vbs         ? Host::VbScript
                                              : Host::Css;
            place.kind = f.kind;
            if (f.lang == Lang::Js && f.jsAlternative && kindOf(f.jsAlternative->state()) != f.kind)
                place.kind = Kind::Unknown;
            if (f.kind == Kind::QuotedValue || f.kind == Kind::UnquotedValue) {
                place.attribute = f.attribute;
                place.valueBefore = m_text.mid(f.valueStart, s - f.valueStart);
            }
            const auto at = [&](qsizetype k) { return k >= 0 && k < m_text.size() ? m_text[k] : QChar(); };
            switch (f.kind) {
            case Kind::SingleQuoted:
            case Kind::DoubleQuoted: {
                place.whole = f.tokenStart == s - 1 && at(e) == quoteOf(f.kind);
                break;
            }
            case Kind::BlockComment:
                place.whole = f.tokenStart == s - 2 && startsWith(m_text, e, QLatin1String("*/"));
                if (place.whole) {
                    const QChar next = at(e + 2);
                    place.after = next.isNull() || isBlank(next) || QStringLiteral(";),]}").contains(next)
                        ? Place::After::Nothing
                        : next.isDigit()   ? Place::After::Number
                        : isWordChar(next) ? Place::After::Identifier
                                           : Place::After::OtherToken;
                }
                break;
            case Kind::Comment:
                place.whole = f.tokenStart == s - 4 && startsWith(m_text, e, QLatin1String("-->"));
                break;
            case Kind::LineComment: {
                // A VBScript comment line: the indent, the quote, the placeholder and the line end.
                qsizetype before = f.tokenStart - 1;
                while (before >= 0 && (m_text[before] == QLatin1Char(' ') || m_text[before] == QLatin1Char('\t')))
                    --before;
                const bool lineStart
                    = before < 0 || m_text[before] == QLatin1Char('\n') || m_text[before] == QLatin1Char('\r');
                const bool lineEnd
                    = e == m_text.size() || m_text[e] == QLatin1Char('\n') || m_text[e] == QLatin1Char('\r');
                place.whole = f.lang == Lang::Vbs && f.tokenStart == s - 1 && lineStart && lineEnd;
                break;
            }
            default:
                break;
            }
            place.expressionPlace = place.whole && (f.lang == Lang::Js ? f.jsExpression : expressionMayStart(f));
            m_places << place;
        }

        // Opens a PHP or ASP block at i where the HTML around allows one; the place after its opening mark, or -1.
        qsizetype serverBlock(qsizetype i)
        {
            const Blocks blocks = m_stack.back().blocks;
            const bool php = blocks == Blocks::Php || blocks == Blocks::Both;
            const bool asp = blocks == Blocks::Asp || blocks == Blocks::Both;
            qsizetype after = -1;
            Lang lang = Lang::Php;
            if (php && startsWith(m_text, i, QLatin1String("<?php"), Qt::CaseInsensitive)
                && (i + 5 >= m_text.size() || isBlank(m_text[i + 5]))) {
                after = i + 5;
            } else if (php && startsWith(m_text, i, QLatin1String("<?="))) {
                after = i + 3;
            } else if (asp && startsWith(m_text, i, QLatin1String("<%"))) {
                after = i + 2;
                lang = Lang::Vbs;
            }
            if (after < 0)
                return -1;
            Frame block;
            block.lang = lang;
            block.kind = Kind::Code;
            m_stack.push_back(block);
            return after;
        }

        qsizetype step(qsizetype i)
        {
            Frame& f = m_stack.back();
            if (f.lang == Lang::Html || (f.lang == Lang::Js && f.embedded) || f.lang == Lang::Css) {
                const Blocks blocks = f.blocks;
                if (blocks != Blocks::None) {
                    const qsizetype after = serverBlock(i);
                    if (after >= 0)
                        return after;
                }
            }
            switch (f.lang) {
            case Lang::Html:
                return html(i);
            case Lang::Js:
                return javaScript(i);
            case Lang::Php:
                return php(i);
            case Lang::Vbs:
                return vbScript(i);
            case Lang::Css:
                return css(i);
            }
            return i + 1;
        }

        // Leaves the current frame (a script element's code, a server block).
        qsizetype leave(qsizetype i)
        {
            m_stack.pop_back();
            return i;
        }

        void enterElementCode(Lang lang)
        {
            Frame& f = m_stack.back();
            Frame code;
            code.lang = lang;
            code.kind = Kind::Code;
            code.embedded = true;
            code.blocks = f.blocks;
            code.tagName = f.tagName;
            f.kind = Kind::Text;
            m_stack.push_back(code);
        }

        qsizetype html(qsizetype i)
        {
            Frame& f = m_stack.back();
            const QChar c = m_text[i];
            switch (f.kind) {
            case Kind::Text: {
                if (startsWith(m_text, i, QLatin1String("<!--"))) {
                    f.kind = Kind::Comment;
                    f.tokenStart = i;
                    return i + 4;
                }
                if (c != QLatin1Char('<'))
                    return i + 1;
                qsizetype j = i + 1;
                const bool closing = j < m_text.size() && m_text[j] == QLatin1Char('/');
                if (closing)
                    ++j;
                if (j >= m_text.size() || !(m_text[j].isLetter() || (!closing && m_text[j] == QLatin1Char('!'))))
                    return i + 1;
                const qsizetype nameStart = j;
                ++j;
                while (j < m_text.size() && (m_text[j].isLetterOrNumber() || m_text[j] == QLatin1Char('-')))
                    ++j;
                f.tagName = m_text.mid(nameStart, j - nameStart).toLower();
                f.closingTag = closing;
                f.kind = Kind::Tag;
                f.tagState = TagState::Between;
                return j;
            }
            case Kind::Comment:
                if (startsWith(m_text, i, QLatin1String("-->"))) {
                    f.kind = Kind::Text;
                    return i + 3;
                }
                return i + 1;
            case Kind::TextOfElement:
                if (c == QLatin1Char('<') && startsWith(m_text, i + 1, QLatin1String("/"))
                    && QStringView(m_text).mid(i + 2, f.tagName.size()).compare(f.tagName, Qt::CaseInsensitive) == 0)
                    f.kind = Kind::Text;
                return f.kind == Kind::Text ? i : i + 1;
            case Kind::Tag:
                return tag(i);
            case Kind::QuotedValue:
                if (c == f.quote)
                    f.kind = Kind::Tag;
                return i + 1;
            case Kind::UnquotedValue:
                if (isBlank(c) || c == QLatin1Char('>')) {
                    f.kind = Kind::Tag;
                    f.tagState = TagState::Between;
                    // The tag's end is read as the tag's.
                    return c == QLatin1Char('>') ? i : i + 1;
                }
                return i + 1;
            default:
                return i + 1;
            }
        }

        qsizetype tag(qsizetype i)
        {
            Frame& f = m_stack.back();
            const QChar c = m_text[i];
            if (c == QLatin1Char('>') || startsWith(m_text, i, QLatin1String("/>"))) {
                const qsizetype after = c == QLatin1Char('>') ? i + 1 : i + 2;
                f.kind = Kind::Text;
                if (!f.closingTag && c == QLatin1Char('>')) {
                    if (f.tagName == QLatin1String("script"))
                        enterElementCode(Lang::Js);
                    else if (f.tagName == QLatin1String("style"))
                        enterElementCode(Lang::Css);
                    else if (f.tagName == QLatin1String("title") || f.tagName == QLatin1String("textarea"))
                        f.kind = Kind::TextOfElement;
                }
                return after;
            }
            switch (f.tagState) {
            case TagState::Between:
                if (!isBlank(c) && c != QLatin1Char('/')) {
                    f.tagState = TagState::Name;
                    f.attribute = QString(c).toLower();
                }
                return i + 1;
            case TagState::Name:
                if (c == QLatin1Char('='))
                    f.tagState = TagState::BeforeValue;
                else if (isBlank(c))
                    f.tagState = TagState::AfterName;
                else
                    f.attribute += c.toLower();
                return i + 1;
            case TagState::AfterName:
                if (c == QLatin1Char('=')) {
                    f.tagState = TagState::BeforeValue;
                } else if (!isBlank(c)) {
                    f.tagState = TagState::Name;
                    f.attribute = QString(c).toLower();
                }
                return i + 1;
            case TagState::BeforeValue:
                if (isBlank(c))
                    return i + 1;
                f.tagState = TagState::Between;
                if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                    f.kind = Kind::QuotedValue;
                    f.quote = c;
                    f.valueStart = i + 1;
                    return i + 1;
                }
                f.kind = Kind::UnquotedValue;
                f.valueStart = i;
                return i;
            }
            return i + 1;
        }

        // Code: a word, a blank or a mark; keeps what an expression or a regular expression may follow.
        qsizetype codeCharacter(Frame& f, qsizetype i)
        {
            const QChar c = m_text[i];
            if (isBlank(c))
                return i + 1;
            if (isWordChar(c)) {
                qsizetype j = i;
                while (j < m_text.size() && isWordChar(m_text[j]))
                    ++j;
                f.lastWord = m_text.mid(i, j - i);
                f.lastSignificant = c;
                return j;
            }
            f.lastWord.clear();
            f.lastSignificant = c;
            return i + 1;
        }

        void endToken(Frame& f)
        {
            f.kind = Kind::Code;
            // A literal or a comment's end: what follows a string is no start of an expression.
            f.lastWord.clear();
        }

        // Opens a string literal or a comment whose opening mark of `length` characters stands at i.
        qsizetype open(Frame& f, Kind kind, qsizetype i, qsizetype length = 1)
        {
            f.kind = kind;
            f.tokenStart = i;
            return i + length;
        }

        // The strings and comments that JavaScript and PHP both open (each has more of its own): the place after
        // the opening mark at i, or -1 where none opens there.
        qsizetype openCLike(Frame& f, qsizetype i)
        {
            const QChar c = m_text[i];
            const QChar next = after(i);
            if (c == QLatin1Char('\''))
                return open(f, Kind::SingleQuoted, i);
            if (c == QLatin1Char('"'))
                return open(f, Kind::DoubleQuoted, i);
            if (c == QLatin1Char('`'))
                return open(f, Kind::Backtick, i);
            if (c == QLatin1Char('/') && next == QLatin1Char('/'))
                return open(f, Kind::LineComment, i, 2);
            if (c == QLatin1Char('/') && next == QLatin1Char('*'))
                return open(f, Kind::BlockComment, i, 2);
            return -1;
        }

        // Inside a string literal with backslash escapes, closed by `quote`.
        qsizetype escapedString(Frame& f, qsizetype i, QChar quote)
        {
            const QChar c = m_text[i];
            if (c == QLatin1Char('\\'))
                return i + 2;
            if (c == quote) {
                endToken(f);
                f.lastSignificant = c;
            }
            return i + 1;
        }

        qsizetype blockComment(Frame& f, qsizetype i)
        {
            if (startsWith(m_text, i, QLatin1String("*/"))) {
                f.kind = Kind::Code;
                return i + 2;
            }
            return i + 1;
        }

        QChar after(qsizetype i) const { return i + 1 < m_text.size() ? m_text[i + 1] : QChar(); }

        // A server block's closing mark ("?>", "%>") at i, in a block that one ends.
        bool closing(const Frame& f, qsizetype i, QLatin1String mark) const
        {
            return !mark.isEmpty() && f.closes && startsWith(m_text, i, mark);
        }

        // A line comment ends at the line's end, and in a server block at the block's closing mark.
        qsizetype lineComment(Frame& f, qsizetype i, QLatin1String mark = QLatin1String())
        {
            if (closing(f, i, mark))
                return leave(i + mark.size());
            if (m_text[i] == QLatin1Char('\n') || m_text[i] == QLatin1Char('\r'))
                f.kind = Kind::Code;
            return i + 1;
        }

        // The kind of place a state of the script lexer stands for.
        static Kind kindOf(std::uint8_t state)
        {
            using namespace ProgramTemplate::lexer;
            if (isCode(state) || state == CSlashExpr || state == CSlashValue || state == CSlashCode)
                return Kind::Code;
            if (state == CSingle || state == CSingleEscape)
                return Kind::SingleQuoted;
            if (state == CDouble || state == CDoubleEscape)
                return Kind::DoubleQuoted;
            if (state == CBacktick || state == CBacktickEscape)
                return Kind::Backtick;
            if (isLineComment(state))
                return Kind::LineComment;
            if (state >= CBlockCommentExpr && state <= CBlockStarCode)
                return Kind::BlockComment;
            if (state >= CRegex && state <= CRegexClassEscape)
                return Kind::Regex;
            return Kind::Unknown;
        }

        // JavaScript is read by the lexer the program's scripts are put together with; the lint adds what a whole
        // file holds beyond one script's pieces: the end of a script element, its "<!--", and the expressions of
        // template literals.
        qsizetype javaScript(qsizetype i)
        {
            using namespace ProgramTemplate::lexer;
            Frame& f = m_stack.back();
            if (f.embedded && startsWith(m_text, i, QLatin1String("</script"), Qt::CaseInsensitive))
                return leave(i);
            const QChar c = m_text[i];
            const QChar next = after(i);
            const std::uint8_t before = f.js.state();
            if (isCode(before)) {
                // A script element's "<!--" opens a line comment, as a browser reads it.
                if (f.embedded && startsWith(m_text, i, QLatin1String("<!--"))) {
                    f.jsExpression = before == CExpr || before == CKeyword;
                    f.js = CLexer(f.jsExpression ? CLineCommentExpr : CLineCommentValue);
                    return open(f, Kind::LineComment, i, 4);
                }
                if (!f.templateDepths.empty()) {
                    if (c == QLatin1Char('{')) {
                        ++f.templateDepths.back();
                    } else if (c == QLatin1Char('}')) {
                        if (f.templateDepths.back() == 0) {
                            f.templateDepths.pop_back();
                            f.js = CLexer(CBacktick);
                            f.kind = Kind::Backtick;
                            return i + 1;
                        }
                        --f.templateDepths.back();
                    }
                }
            } else if (before == CBacktick && c == QLatin1Char('$') && next == QLatin1Char('{')) {
                f.templateDepths.push_back(0);
                f.js = CLexer(CExpr);
                f.kind = Kind::Code;
                return i + 2;
            }
            const char ch = c.unicode() < 0x80 ? char(c.unicode()) : char(0x80);
            // After ")" a "/" divides, unless the bracket closed the condition of an if or a loop: then it begins a
            // regular expression. Both readings are followed until they meet again (or the second cannot be read);
            // a placeholder where they differ stands where the script cannot be read for sure.
            const bool divides = before == CValue && f.lastSignificant == QLatin1Char(')');
            // (A line end inside a quoted string is no JavaScript: the reading that meets one is not the script's.)
            const auto inQuotes = [](const CLexer& lexer) {
                const std::uint8_t state = lexer.state();
                return state == CSingle || state == CSingleEscape || state == CDouble || state == CDoubleEscape;
            };
            const bool lineEnd = c == QLatin1Char('\n') || c == QLatin1Char('\r');
            if (f.jsAlternative && lineEnd && inQuotes(f.js) && !inQuotes(*f.jsAlternative)) {
                f.js = *f.jsAlternative;
                f.jsAlternative.reset();
            }
            if (f.jsAlternative) {
                const bool impossible = lineEnd && inQuotes(*f.jsAlternative);
                f.jsAlternative->step(ch);
                if (impossible || f.jsAlternative->state() == CUnknown)
                    f.jsAlternative.reset();
            }
            f.js.step(ch);
            if (divides && c == QLatin1Char('/') && next != QLatin1Char('/') && next != QLatin1Char('*'))
                f.jsAlternative = CLexer(CSlashExpr);
            else if (f.jsAlternative && f.jsAlternative->state() == f.js.state())
                f.jsAlternative.reset();
            if (!isBlank(c) && isCode(f.js.state()))
                f.lastSignificant = c;
            const Kind kind = kindOf(f.js.state());
            if (f.kind == Kind::Code && kind != Kind::Code) {
                // A comment and a regular expression begin at the "/" before.
                const bool slash = before == CSlashExpr || before == CSlashValue || before == CSlashCode;
                f.tokenStart = slash ? i - 1 : i;
                f.jsExpression = before == CExpr || before == CKeyword || before == CSlashExpr;
            }
            f.kind = kind;
            return i + 1;
        }

        qsizetype php(qsizetype i)
        {
            Frame& f = m_stack.back();
            const QChar c = m_text[i];
            const QChar next = after(i);
            switch (f.kind) {
            case Kind::Code: {
                if (closing(f, i, QLatin1String("?>")))
                    return leave(i + 2);
                f.heredocEnd.clear();
                if (const qsizetype opened = openCLike(f, i); opened >= 0)
                    return opened;
                if (c == QLatin1Char('#') && next != QLatin1Char('['))
                    return open(f, Kind::LineComment, i);
                if (startsWith(m_text, i, QLatin1String("<<<"))) {
                    static const QRegularExpression opening(
                        QStringLiteral("<<<[ \\t]*(['\"]?)([A-Za-z_][A-Za-z0-9_]*)\\1"));
                    const QRegularExpressionMatch match = matchAt(opening, i);
                    if (match.hasMatch()) {
                        // A heredoc reads escapes and variables as a double-quoted string does; a nowdoc reads none.
                        f.kind = match.captured(1) == QLatin1String("'") ? Kind::Backtick : Kind::Heredoc;
                        f.heredocEnd = match.captured(2);
                        f.tokenStart = i;
                        return match.capturedEnd();
                    }
                }
                static const QRegularExpression halt(QStringLiteral("__halt_compiler\\s*\\(\\s*\\)\\s*(;|\\?>)"),
                    QRegularExpression::CaseInsensitiveOption);
                if (c == QLatin1Char('_')) {
                    const QRegularExpressionMatch match = matchAt(halt, i);
                    if (match.hasMatch()) {
                        f.kind = Kind::Halted;
                        return match.capturedEnd();
                    }
                }
                return codeCharacter(f, i);
            }
            case Kind::SingleQuoted:
            case Kind::DoubleQuoted:
                return escapedString(f, i, quoteOf(f.kind));
            case Kind::Backtick:
            case Kind::Heredoc:
                if (f.heredocEnd.isEmpty())
                    return escapedString(f, i, QLatin1Char('`'));
                if (c == QLatin1Char('\n')) {
                    qsizetype j = i + 1;
                    while (j < m_text.size() && (m_text[j] == QLatin1Char(' ') || m_text[j] == QLatin1Char('\t')))
                        ++j;
                    const qsizetype end = j + f.heredocEnd.size();
                    if (QStringView(m_text).mid(j, f.heredocEnd.size()) == f.heredocEnd
                        && (end >= m_text.size() || !isWordChar(m_text[end]))) {
                        endToken(f);
                        f.lastSignificant = QLatin1Char('"');
                        return end;
                    }
                }
                return i + 1;
            case Kind::LineComment:
                return lineComment(f, i, QLatin1String("?>"));
            case Kind::BlockComment:
                return blockComment(f, i);
            default:
                return i + 1;
            }
        }

        qsizetype vbScript(qsizetype i)
        {
            Frame& f = m_stack.back();
            const QChar c = m_text[i];
            const QChar next = after(i);
            switch (f.kind) {
            case Kind::Code:
                if (closing(f, i, QLatin1String("%>")))
                    return leave(i + 2);
                if (c == QLatin1Char('"'))
                    return open(f, Kind::DoubleQuoted, i);
                if (c == QLatin1Char('\''))
                    return open(f, Kind::LineComment, i);
                if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char(':')) {
                    // A new statement: an expression may not start before its keyword or assignment.
                    f.lastSignificant = QChar();
                    f.lastWord.clear();
                    return i + 1;
                }
                return codeCharacter(f, i);
            case Kind::DoubleQuoted:
                if (c == QLatin1Char('"') && next == QLatin1Char('"'))
                    return i + 2;
                if (c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
                    endToken(f);
                    f.lastSignificant = c;
                }
                return i + 1;
            case Kind::LineComment:
                return lineComment(f, i, QLatin1String("%>"));
            default:
                return i + 1;
            }
        }

        qsizetype css(qsizetype i)
        {
            Frame& f = m_stack.back();
            if (startsWith(m_text, i, QLatin1String("</style"), Qt::CaseInsensitive))
                return leave(i);
            if (f.kind == Kind::Code && startsWith(m_text, i, QLatin1String("/*")))
                return open(f, Kind::BlockComment, i, 2);
            if (f.kind == Kind::BlockComment)
                return blockComment(f, i);
            return i + 1;
        }

        const QString& m_text;
        std::vector<Frame> m_stack;
        std::vector<qsizetype> m_lineStarts;
        QList<Place> m_places;
    };

    // What an attribute's value is, as a browser uses it.
    enum class Holds {
        Text, // shown or kept, never run, loaded or read as markup
        Script, // an event handler
        Style,
        Address, // one address, which a browser follows or loads
        Addresses, // a list of addresses (with the sizes of each picture in a source set)
        Refresh, // "content": a refresh's delay and "URL=" and its address (in a refresh's meta)
        Document, // srcdoc: a page of its own, its markup read from the value
    };

    Holds holdsOf(const QString& attribute)
    {
        // Every attribute of HTML (and SVG's link) whose value is an address, current or kept by browsers of old.
        static const QSet<QString> address = { QStringLiteral("href"), QStringLiteral("src"), QStringLiteral("action"),
            QStringLiteral("formaction"), QStringLiteral("poster"), QStringLiteral("cite"), QStringLiteral("data"),
            QStringLiteral("codebase"), QStringLiteral("background"), QStringLiteral("longdesc"),
            QStringLiteral("manifest"), QStringLiteral("icon"), QStringLiteral("usemap"), QStringLiteral("classid"),
            QStringLiteral("lowsrc"), QStringLiteral("dynsrc"), QStringLiteral("itemid"), QStringLiteral("xlink:href"),
            QStringLiteral("xml:base") };
        // Lists: a blank or a comma in a value would start another address (ping's, itemtype's, an applet's archive
        // and a head's profile are parted by blanks, a source set's candidates by commas, each with its size).
        static const QSet<QString> addresses = { QStringLiteral("srcset"), QStringLiteral("imagesrcset"),
            QStringLiteral("ping"), QStringLiteral("archive"), QStringLiteral("profile"), QStringLiteral("itemtype") };
        if (attribute.startsWith(QLatin1String("on")))
            return Holds::Script;
        if (attribute == QLatin1String("style"))
            return Holds::Style;
        if (attribute == QLatin1String("srcdoc"))
            return Holds::Document;
        if (attribute == QLatin1String("content"))
            return Holds::Refresh;
        if (address.contains(attribute))
            return Holds::Address;
        if (addresses.contains(attribute))
            return Holds::Addresses;
        return Holds::Text;
    }

    // Whether what stands in an attribute value before a placeholder leaves the placeholder the whole address: nothing
    // but blanks (which a browser drops), or in a refresh's content its delay and "URL=" (with a quote, which the
    // browser drops too). Anything else is a part of the address that the value's scheme check never sees.
    bool wholeAddressFollows(Holds holds, const QString& before)
    {
        static const QRegularExpression blanks(QStringLiteral("^[ \\t\\r\\n]*$"));
        static const QRegularExpression refresh(QStringLiteral("^[ \\t\\r\\n]*[0-9]*(?:\\.[0-9]*)?[ \\t\\r\\n]*[;,][ "
                                                               "\\t\\r\\n]*url[ \\t\\r\\n]*=[ \\t\\r\\n]*['\"]?$"),
            QRegularExpression::CaseInsensitiveOption);
        return (holds == Holds::Refresh ? refresh : blanks).match(before).hasMatch();
    }

} // namespace

Start startOf(const QString& fileName, const QString& text)
{
    if (fileName.endsWith(QLatin1String(".js")))
        return Start::JavaScript;
    if (fileName.endsWith(QLatin1String(".php")) || fileName.endsWith(QLatin1String(".class")))
        return Start::HtmlWithPhp;
    if (fileName.endsWith(QLatin1String(".asp")))
        return text.contains(QLatin1String("<%")) ? Start::HtmlWithAsp : Start::VbScript;
    // The HTML pieces of the order scripts are pieces of ASP or PHP pages.
    return Start::Html;
}

QList<Place> places(const QString& text, Start start)
{
    Reader reader(text, start);
    return reader.read();
}

QString misplacement(const Place& p)
{
    const bool cLike = p.host == Host::JavaScript || p.host == Host::Php;
    const bool inString = p.kind == Kind::SingleQuoted || p.kind == Kind::DoubleQuoted;
    const QString& w = p.word;
    if (p.kind == Kind::Unknown)
        return QStringLiteral("stands where the script can no longer be read for sure");
    if (w == QLatin1String("php")) {
        if (p.host == Host::Php && p.kind == Kind::SingleQuoted && p.whole && p.expressionPlace)
            return {};
        return QStringLiteral("is no whole single-quoted PHP literal where an expression goes");
    }
    if (w == QLatin1String("phpdq")) {
        if (p.host == Host::Php && (p.kind == Kind::DoubleQuoted || p.kind == Kind::Heredoc))
            return {};
        return QStringLiteral("stands outside a double-quoted PHP string");
    }
    if (w == QLatin1String("js")) {
        // (A line comment holds one as a string does: the escaper writes every line end as an escape and "<" as
        // \x3C, so the value ends neither the comment nor the script element. A block comment it could end.)
        if (p.host == Host::JavaScript && (inString || p.kind == Kind::LineComment))
            return {};
        return QStringLiteral("stands outside a JavaScript string literal");
    }
    if (w == QLatin1String("html")) {
        if (p.host == Host::Html
            && (p.kind == Kind::Text || p.kind == Kind::TextOfElement || (p.kind == Kind::Comment && p.whole)))
            return {};
        return QStringLiteral("stands outside HTML text");
    }
    const bool inQuotedValue = p.host == Host::Html && p.kind == Kind::QuotedValue;
    const Holds holds = inQuotedValue ? holdsOf(p.attribute) : Holds::Text;
    const bool inAddress = holds == Holds::Address || holds == Holds::Addresses || holds == Holds::Refresh;
    if (w == QLatin1String("attr")) {
        if (!inQuotedValue)
            return QStringLiteral("stands outside a quoted attribute value");
        // (an attribute value escaped as text still runs as a script, styles the page, loads what it names, or is
        // markup of the page that srcdoc makes: that page reads the value after its references are decoded)
        switch (holds) {
        case Holds::Script:
            return QStringLiteral("stands in an event attribute, which runs as a script");
        case Holds::Style:
            return QStringLiteral("stands in a style attribute");
        case Holds::Document:
            return QStringLiteral("stands in srcdoc, whose value is the markup of a page of its own");
        case Holds::Address:
        case Holds::Addresses:
        case Holds::Refresh:
            return QStringLiteral("stands in an address attribute, which takes an address value");
        case Holds::Text:
            break;
        }
        return {};
    }
    if (w == QLatin1String("addr")) {
        if (!inAddress)
            return QStringLiteral("stands outside a quoted address attribute");
        if (holds == Holds::Addresses)
            return QStringLiteral("stands in a list of addresses, where a blank or a comma of the value would add one");
        if (!wholeAddressFollows(holds, p.valueBefore))
            return holds == Holds::Refresh
                ? QStringLiteral("stands in a refresh's content elsewhere than right after its \"URL=\"")
                : QStringLiteral("is not the whole address of its attribute");
        return {};
    }
    if (w == QLatin1String("url")) {
        // (a component holds no blank, comma, quote or colon, all written as %XX, so it is one piece of one address)
        if (inAddress || (cLike && inString))
            return {};
        return QStringLiteral("stands neither in a quoted address attribute nor in a script's string");
    }
    if (w == QLatin1String("vbs")) {
        if (p.host == Host::VbScript && p.kind == Kind::DoubleQuoted && p.whole)
            return {};
        return QStringLiteral("is no whole VBScript string expression");
    }
    if (w == QLatin1String("code")) {
        if ((cLike && p.kind == Kind::BlockComment && p.whole)
            || (p.host == Host::Html && p.kind == Kind::Comment && p.whole)
            || (p.host == Host::VbScript && p.kind == Kind::LineComment && p.whole))
            return {};
        return QStringLiteral("stands where no statement or expression goes (inside a string, a comment or a tag)");
    }
    if (w == QLatin1String("num")) {
        if (cLike && p.kind == Kind::BlockComment && p.whole && p.after == Place::After::Number && p.expressionPlace)
            return {};
        return QStringLiteral("is no whole comment with a number after it where an expression goes");
    }
    if (w == QLatin1String("ident")) {
        if (cLike && p.kind == Kind::BlockComment && p.whole && p.after == Place::After::Identifier)
            return {};
        return QStringLiteral("is no whole comment with an identifier after it");
    }
    if (w == QLatin1String("data")) {
        if (p.host == Host::Php && p.kind == Kind::Halted)
            return {};
        return QStringLiteral("stands before PHP's __halt_compiler()");
    }
    return QStringLiteral("names no context");
}

QStringList misplaced(const QString& text, Start start)
{
    QStringList found;
    for (const Place& place : places(text, start)) {
        const QString wrong = misplacement(place);
        if (!wrong.isEmpty())
            found << QStringLiteral("line %1: @%2:%3@ %4").arg(place.line).arg(place.word, place.name, wrong);
    }
    return found;
}

} // namespace TemplatePlaces
