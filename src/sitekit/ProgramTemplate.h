#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

// The programs a site build writes (PHP order scripts, the cart's fixed JavaScript, the mail scripts) live as
// template files under resources/site/, one file per generated file or per block the build chooses between. A
// template is plain PHP, JavaScript, VBScript or HTML that parses as it is stored, with named placeholders
// "@ctx:NAME@": NAME is capital letters, digits and underscores, ctx says which escaper made the value that goes
// there, and so where in the program the placeholder may stand (the template lint checks each file):
//   php    a complete PHP single-quoted string literal, standing where an expression goes
//   phpdq  the inside of a PHP double-quoted string
//   js     the inside of a JavaScript string literal (or of a line comment: the escaper leaves no line end in it)
//   html   text between HTML tags (not inside a tag or a script)
//   attr   a quoted HTML attribute value, of an attribute that holds neither an address, a script, a style nor a
//          page (srcdoc)
//   addr   a whole address: the whole quoted value of an attribute that holds one address (href, src, action, ...)
//          or what follows a refresh's "URL="; never in a list (srcset, ping); its scheme is checked
//          (Escape::address) before it is escaped for the attribute
//   url    one URL component: inside a quoted attribute value that holds addresses, or inside a script's string
//   vbs    a complete VBScript string expression
//   num    a whole number, where an expression goes
//   code   code the build made (a filled template, a join of such, or one of the builders below): whole statements,
//          whole functions, or a whole expression where a stand-in stands, never the middle of one
//   ident  a JavaScript or PHP identifier
//   data   the data a PHP file keeps after its __halt_compiler(); PHP never runs it
// A placeholder stands where a value goes, so that the file parses before filling. Where the value is not inside a
// string or a comment of the template, the placeholder has a stand-in that the filler replaces together with it:
//   '@php:NAME@'        the quotes belong to the stand-in; the value is the complete literal
//   "@vbs:NAME@"        the same for a VBScript expression
//   /*@ctx:NAME@*/      a whole comment (PHP, JavaScript, CSS); where a token must stand there for the file to parse,
//                       ONE token may follow the comment directly, with no space, and is replaced with it: a
//                       literal (0, null, false, '', [], {}) or an identifier: /*@num:COUNT@*/0,
//                       var /*@ident:CART@*/kxCart = ...
//   <!--@ctx:NAME@-->   a whole HTML comment
//   '@ctx:NAME@         a VBScript comment that is the whole line (after its indent)
// Anywhere else (inside a string literal or a comment) the placeholder alone is replaced: '@js:NAME@' keeps its
// quotes. The C++ side chooses which templates and blocks a site gets and fills each placeholder with a value that
// has already passed the escaper for the place it lands (Escape.h); the template never escapes and has no language
// of its own beyond the placeholders. One name may stand in several contexts; each context takes its own value.
//
// Values are made only here: each maker below passes its text through the escaper of its context, and a code value
// takes Code, which no text becomes by itself. Raw text enters a program on two named roads alone: the merchant's
// own markup (merchantHtml, merchantAttribute) and the inert data after __halt_compiler() (data).
//
// Every placeholder of a template must be filled with a value of its context, and every value given must name a
// placeholder of it. A mismatch is a fault of the program, not of the project: the placeholder is left standing in
// the output (so the written file fails its linter), a warning is logged, and the mismatch is kept for tests to read
// (problems()).
namespace ProgramTemplate {

// Where a value may land; each maker below makes values of one context.
enum class Context { Php, PhpDoubleQuoted, Js, Html, Attribute, Address, Url, Vbs, Code, Number, Identifier, Data };

// The word a placeholder uses for a context ("php", "phpdq", "js", ...).
QString contextWord(Context context);

namespace lexer {

    // Where a piece of C-like code (JavaScript or PHP) stands after each character: in code, in one of the three
    // string literals, in a regular expression, in a comment. Code is told apart by what a "/" there would begin:
    // a regular expression where an expression may start (after an operator, an opening bracket, a keyword such as
    // return, or at the start), a division after a value (a name, a number, ")" or "]"), and neither for sure right
    // after code the build made. A comment returns to the code it interrupts. The "…Escape", "Slash" and "Star"
    // states are a character that may start more. Unknown: the text can no longer be read (a line end inside a
    // regular expression, a "/" after code the build made), and nothing is placed after it.
    enum CState : std::uint8_t {
        CExpr,
        CValue,
        CName, // right after the letters of a name that the next piece may go on with
        CKeyword, // right after a keyword that an expression follows
        CAfterCode,
        CSlashExpr,
        CSlashValue,
        CSlashCode,
        CSingle,
        CSingleEscape,
        CDouble,
        CDoubleEscape,
        CBacktick,
        CBacktickEscape,
        CLineCommentExpr,
        CLineCommentValue,
        CLineCommentCode,
        CBlockCommentExpr,
        CBlockCommentValue,
        CBlockCommentCode,
        CBlockStarExpr,
        CBlockStarValue,
        CBlockStarCode,
        CRegex,
        CRegexEscape,
        CRegexClass,
        CRegexClassEscape,
        CUnknown,
        CStates
    };

    // Code states: where code may be placed (and where a text is whole when it ends there).
    constexpr bool isCode(std::uint8_t state)
    {
        return state <= CAfterCode;
    }
    constexpr bool isLineComment(std::uint8_t state)
    {
        return state >= CLineCommentExpr && state <= CLineCommentCode;
    }

    constexpr bool isNameChar(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$'
            || static_cast<unsigned char>(c) >= 0x80;
    }

    // The words after which an expression starts, so that a "/" begins a regular expression.
    inline constexpr const char* regexKeywords[] = { "return", "typeof", "case", "do", "else", "in", "instanceof",
        "new", "delete", "void", "throw", "yield", "await", "of" };

    // Reads C-like code a character at a time. The compile-time pieces (Fixed) run it over their text once for each
    // state they may start in; the template lint runs it over whole files.
    class CLexer {
    public:
        constexpr explicit CLexer(std::uint8_t start = CExpr)
            : m_state(start)
        {
        }

        constexpr void step(char c)
        {
            if (m_inName) {
                if (isNameChar(c)) {
                    if (m_length < sizeof m_name)
                        m_name[m_length] = c;
                    if (m_length < 255)
                        ++m_length;
                    return;
                }
                m_inName = false;
                m_state = afterName(false);
            }
            switch (m_state) {
            case CSlashExpr:
                if (c == '/')
                    m_state = CLineCommentExpr;
                else if (c == '*')
                    m_state = CBlockCommentExpr;
                else {
                    m_state = CRegex;
                    step(c);
                }
                return;
            case CSlashValue:
                if (c == '/')
                    m_state = CLineCommentValue;
                else if (c == '*')
                    m_state = CBlockCommentValue;
                else {
                    // a division
                    m_state = CExpr;
                    step(c);
                }
                return;
            case CSlashCode:
                m_state = c == '/' ? CLineCommentCode : c == '*' ? CBlockCommentCode : CUnknown;
                return;
            case CSingle:
                m_state = c == '\\' ? CSingleEscape : c == '\'' ? CValue : CSingle;
                return;
            case CSingleEscape:
                m_state = CSingle;
                return;
            case CDouble:
                m_state = c == '\\' ? CDoubleEscape : c == '"' ? CValue : CDouble;
                return;
            case CDoubleEscape:
                m_state = CDouble;
                return;
            case CBacktick:
                m_state = c == '\\' ? CBacktickEscape : c == '`' ? CValue : CBacktick;
                return;
            case CBacktickEscape:
                m_state = CBacktick;
                return;
            case CLineCommentExpr:
            case CLineCommentValue:
            case CLineCommentCode:
                if (c == '\n' || c == '\r')
                    m_state = resumed(m_state - CLineCommentExpr);
                return;
            case CBlockCommentExpr:
            case CBlockCommentValue:
            case CBlockCommentCode:
                if (c == '*')
                    m_state = std::uint8_t(m_state - CBlockCommentExpr + CBlockStarExpr);
                return;
            case CBlockStarExpr:
            case CBlockStarValue:
            case CBlockStarCode:
                if (c == '/')
                    m_state = resumed(m_state - CBlockStarExpr);
                else if (c != '*')
                    m_state = std::uint8_t(m_state - CBlockStarExpr + CBlockCommentExpr);
                return;
            case CRegex:
                m_state = c == '\\'          ? CRegexEscape
                    : c == '['               ? CRegexClass
                    : c == '/'               ? CValue
                    : c == '\n' || c == '\r' ? CUnknown
                                             : CRegex;
                return;
            case CRegexEscape:
                m_state = c == '\n' || c == '\r' ? CUnknown : CRegex;
                return;
            case CRegexClass:
                m_state = c == '\\'          ? CRegexClassEscape
                    : c == ']'               ? CRegex
                    : c == '\n' || c == '\r' ? CUnknown
                                             : CRegexClass;
                return;
            case CRegexClassEscape:
                m_state = c == '\n' || c == '\r' ? CUnknown : CRegexClass;
                return;
            case CUnknown:
                return;
            default:
                code(c);
                return;
            }
        }

        // The state after what was read.
        constexpr std::uint8_t state() const { return m_inName ? afterName(true) : m_state; }

    private:
        // The code a comment interrupted: the first, second or third of its kinds (Expr, Value, Code).
        static constexpr std::uint8_t resumed(int which)
        {
            return which == 0 ? CExpr : which == 1 ? CValue : CAfterCode;
        }

        // A character of code in one of the code states.
        constexpr void code(char c)
        {
            const bool expr = m_state == CExpr || m_state == CKeyword;
            const bool made = m_state == CAfterCode;
            if (isNameChar(c)) {
                // Right after a name (or code the build made) the letters go on with it: what it spells is not known.
                m_continued = m_state == CName || m_state == CKeyword || made;
                m_inName = true;
                m_name[0] = c;
                m_length = 1;
                return;
            }
            switch (c) {
            case ' ':
            case '\t':
            case '\n':
            case '\r':
                if (m_state == CKeyword)
                    m_state = CExpr;
                else if (m_state == CName)
                    m_state = CValue;
                return;
            case '\'':
                m_state = CSingle;
                return;
            case '"':
                m_state = CDouble;
                return;
            case '`':
                m_state = CBacktick;
                return;
            case '/':
                m_state = expr ? CSlashExpr : made ? CSlashCode : CSlashValue;
                return;
            case '#':
                // PHP's other line comment
                m_state = expr ? CLineCommentExpr : made ? CLineCommentCode : CLineCommentValue;
                return;
            case ')':
            case ']':
                m_state = CValue;
                return;
            default:
                m_state = CExpr;
                return;
            }
        }

        constexpr bool nameIs(const char* word) const
        {
            std::size_t n = 0;
            while (word[n] != '\0')
                ++n;
            if (n != m_length)
                return false;
            for (std::size_t i = 0; i < n; ++i) {
                if (m_name[i] != word[i])
                    return false;
            }
            return true;
        }

        // Whether the letters read could be the end of a keyword whose start came before them.
        constexpr bool mayEndKeyword() const
        {
            for (const char* word : regexKeywords) {
                std::size_t n = 0;
                while (word[n] != '\0')
                    ++n;
                if (m_length >= n)
                    continue;
                bool ends = true;
                for (std::size_t i = 0; i < m_length; ++i)
                    ends = ends && word[n - m_length + i] == m_name[i];
                if (ends)
                    return true;
            }
            return false;
        }

        // The state after the name just read; open: the name may still go on.
        constexpr std::uint8_t afterName(bool open) const
        {
            if (m_continued)
                return mayEndKeyword() ? CUnknown : open ? CName : CValue;
            for (const char* word : regexKeywords) {
                if (nameIs(word))
                    return CKeyword;
            }
            return open ? CName : CValue;
        }

        std::uint8_t m_state;
        bool m_inName = false;
        bool m_continued = false;
        std::uint8_t m_length = 0;
        char m_name[10] {};
    };

    // Where a blank, a tab or a line end leaves each state: what code the build made that holds only those does to
    // a script (looked up, as a fixed piece's effect is).
    inline constexpr auto blankSteps = [] {
        std::array<std::array<std::uint8_t, 4>, CStates> steps {};
        constexpr char blanks[] = { ' ', '\t', '\n', '\r' };
        for (std::uint8_t s = 0; s < CStates; ++s) {
            for (std::size_t b = 0; b < 4; ++b) {
                CLexer lexer(s);
                lexer.step(blanks[b]);
                steps[s][b] = lexer.state();
            }
        }
        return steps;
    }();
    constexpr std::uint8_t blankStep(std::uint8_t state, char c)
    {
        return blankSteps[state][c == ' ' ? 0 : c == '\t' ? 1 : c == '\n' ? 2 : 3];
    }

    static_assert(CStates <= 32, "the masks below hold a bit for each state");
    // The states where code may be placed (with a division's "/" before it), and where a script may end.
    inline constexpr std::uint32_t codePlaces
        = (1u << CExpr) | (1u << CValue) | (1u << CName) | (1u << CKeyword) | (1u << CAfterCode) | (1u << CSlashValue);
    inline constexpr std::uint32_t wholeEnds
        = codePlaces | (1u << CLineCommentExpr) | (1u << CLineCommentValue) | (1u << CLineCommentCode);

    // The same for VBScript: code, a string (whose quote may be the first of a doubled one), a comment line.
    enum VState : std::uint8_t { VCode, VString, VStringQuote, VComment, VStates };

    constexpr std::uint8_t vStep(std::uint8_t state, char c)
    {
        switch (state) {
        case VString:
            return c == '"' ? VStringQuote : VString;
        case VStringQuote:
            return c == '"' ? std::uint8_t(VString) : vStep(VCode, c);
        case VComment:
            return c == '\n' || c == '\r' ? VCode : VComment;
        default:
            return c == '"' ? VString : c == '\'' ? VComment : VCode;
        }
    }

} // namespace lexer

// A piece of code written in the program's own source: a string literal, never text made at run time (the constructor
// runs as the program is compiled). It knows at compile time how it moves a script between code, strings, regular
// expressions and comments, for each state the script may be in before it, so that a Script can tell where each value
// it is given lands with one look-up per piece.
class Fixed {
public:
    template <std::size_t N>
    consteval Fixed(const char (&text)[N]) // NOLINT(google-explicit-constructor): a literal is the only way in
        : m_text(text)
        , m_size(std::uint16_t(N - 1))
    {
        if (text[N - 1] != '\0')
            throw "a fixed piece of code is a string literal";
        if (N - 1 >= kNotAscii)
            throw "a fixed piece of code is shorter than 32 KiB";
        for (std::size_t i = 0; i + 1 < N; ++i) {
            if (static_cast<unsigned char>(text[i]) >= 0x80)
                m_size |= kNotAscii;
        }
        for (std::uint8_t s = 0; s < lexer::CStates; ++s) {
            lexer::CLexer lexer(s);
            for (std::size_t i = 0; i + 1 < N; ++i)
                lexer.step(text[i]);
            m_after[s] = lexer.state();
        }
        for (std::uint8_t s = 0; s < lexer::VStates; ++s) {
            std::uint8_t state = s;
            for (std::size_t i = 0; i + 1 < N; ++i)
                state = lexer::vStep(state, text[i]);
            m_after[lexer::CStates + s] = state;
        }
    }

    const char* data() const { return m_text; }
    qsizetype size() const { return qsizetype(m_size & ~kNotAscii); }
    // Whether every character is ASCII (else the literal is UTF-8).
    bool ascii() const { return (m_size & kNotAscii) == 0; }
    // The state after the piece: at = the state before it, for JavaScript and PHP; lexer::CStates + the state
    // before it, for VBScript.
    std::uint8_t after(std::uint8_t at) const { return m_after[at]; }
    QString toString() const;

private:
    // (kept small: a script copies one for each piece it is given)
    static constexpr std::uint16_t kNotAscii = 0x8000;

    const char* m_text;
    // The length, and kNotAscii.
    std::uint16_t m_size;
    std::array<std::uint8_t, std::size_t(lexer::CStates) + std::size_t(lexer::VStates)> m_after {};
};

class Script;
class Value;
struct Layout;

// Code the build made: a filled template, a join of code, or one of the builders below. No text becomes Code by
// itself, and Code becomes text only by text(), where it is written out (or placed in a page being written).
class Code {
public:
    // No code (a block the build leaves out).
    Code() = default;

    const QString& text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }
    // A code that a writer could not make at all (it is made again, and so reported again, where it is needed).
    bool isNull() const { return m_text.isNull(); }

    Code& operator+=(const Code& more);
    friend Code operator+(const Code& a, const Code& b);

    // Without the blanks and line ends around it.
    Code trimmed() const;
    // The pieces between the slots (slot()), in their order, when each stands exactly once and in that order; none
    // otherwise.
    QList<Code> cut(const QList<Code>& places) const;

private:
    explicit Code(QString text)
        : m_text(std::move(text))
    {
    }
    QString m_text;

    friend class Script;
    friend Code fixed(Fixed piece);
    friend Code whitespace(const QString& text);
    friend Code integer(long long value);
    friend Code decimal(const QString& number);
    friend Code boolean(bool value);
    friend Code name(const QString& identifier);
    friend Code namePart(const QString& letters);
    friend Code jsLiteral(const QString& text);
    friend Code phpLiteral(const QString& text);
    friend Code phpDoubleQuotedLiteral(const QString& text);
    friend Code vbsLiteral(const QString& text);
    friend Code join(const QList<Code>& parts, Fixed separator);
    friend Code slot(Fixed name);
    // The fills: a template's text with its values in place is code.
    friend Code fill(const QString& path, const QList<Value>& values);
    friend Code fill(const QString& path, const QList<Value>& values, const Layout& layout);
    friend Code fillText(const QString& name, Fixed text, const QList<Value>& values);
};

// Code builders: each makes code out of code or of text that passes its escaper.
// A fixed piece of code (null, true, a statement that never changes).
Code fixed(Fixed piece);
// Blanks, tabs and line ends (the page's line end, an indent); any other character is a problem and left out.
Code whitespace(const QString& text);
// A whole number; a decimal number written as digits with at most one "." (and an exponent), else a problem and 0.
Code integer(long long value);
Code decimal(const QString& number);
// true or false.
Code boolean(bool value);
// A JavaScript or PHP identifier (an empty code and a problem when text is none); the end of one (letters, digits,
// "_" and "$", the running number and letters of a form control's name).
Code name(const QString& identifier);
Code namePart(const QString& letters);
// Complete string literals holding text: JavaScript in double quotes, PHP in single or double quotes, VBScript.
Code jsLiteral(const QString& text);
Code phpLiteral(const QString& text);
Code phpDoubleQuotedLiteral(const QString& text);
Code vbsLiteral(const QString& text);
// The parts with separator between them.
Code join(const QList<Code>& parts, Fixed separator);
// A JavaScript array literal ([a, b]) and a PHP array (array(a, b)) of the parts; a PHP array entry key => value.
Code jsArray(const QList<Code>& items, Fixed separator = ", ");
Code phpArray(const QList<Code>& items);
Code phpEntry(const Code& key, const Code& value);
// A place in code that a writer fills later (Code::cut): it holds no character a program is made of.
Code slot(Fixed name);

// A text for the inside of a string literal of a Script: escaped as a JavaScript string (either quote), or as the
// inside of a PHP double-quoted string.
struct StringText {
    enum class Kind { Js, PhpDoubleQuoted };
    const QString& text;
    Kind kind;
};
inline StringText jsText(const QString& text)
{
    return { text, StringText::Kind::Js };
}
inline StringText phpText(const QString& text)
{
    return { text, StringText::Kind::PhpDoubleQuoted };
}

// Code the program puts together from fixed pieces, code and escaped text, as it is written: it follows where each
// piece leaves it (in code, in a string, in a regular expression, in a comment) and takes code only where code goes
// and string text only inside a string literal. A piece that does not fit where it lands is left out and is a
// problem, and so is one that follows a place the script cannot read for sure (a line end inside a regular
// expression, a "/" right after code the build made), and a script that ends inside a string, a comment or such a
// place.
class Script {
public:
    // The language the script is written in: JavaScript or PHP (alike as far as strings and comments go), or VBScript.
    enum class Syntax { CLike, VBScript };

    explicit Script(Syntax syntax = Syntax::CLike)
        : m_syntax(syntax)
        , m_base(syntax == Syntax::CLike ? 0 : lexer::CStates)
    {
    }

    Script& operator<<(Fixed piece)
    {
        if (piece.ascii())
            m_text.append(QLatin1String(piece.data(), piece.size()));
        else
            m_text.append(piece.toString());
        m_state = piece.after(std::uint8_t(m_base + m_state));
        return *this;
    }
    Script& operator<<(const Code& piece);
    Script& operator<<(const Script& piece) { return *this << piece.code(); }
    Script& operator<<(StringText piece);

    void reserve(qsizetype size) { m_text.reserve(size); }
    bool isEmpty() const { return m_text.isEmpty(); }
    // The script as code (empty where it ends inside a string or a comment, a problem).
    Code code() const;
    operator Code() const { return code(); } // NOLINT(google-explicit-constructor)

private:
    bool inCode() const;
    bool unreadable() const;
    void misplaced(const char* what);
    void append(const QString& text) { m_text.append(text); }

    Syntax m_syntax;
    // Where the states of the syntax start in a fixed piece's table.
    std::uint8_t m_base;
    std::uint8_t m_state = 0;
    QString m_text;
};

// One placeholder's value, made by the maker for the place the value lands.
class Value {
public:
    const char* name() const { return m_name; }
    const QString& text() const { return m_text; }
    Context context() const { return m_context; }

private:
    Value(const char* name, QString text, Context context)
        : m_name(name)
        , m_text(std::move(text))
        , m_context(context)
    {
    }

    const char* m_name;
    QString m_text;
    Context m_context;

    friend Value php(const char* name, const QString& text);
    friend Value phpDoubleQuoted(const char* name, const QString& text);
    friend Value js(const char* name, const QString& text);
    friend Value html(const char* name, const QString& text);
    friend Value attribute(const char* name, const QString& text);
    friend Value address(const char* name, const QString& text);
    friend Value url(const char* name, const QString& text);
    friend Value vbs(const char* name, const QString& text);
    friend Value vbsExpression(const char* name, const Code& expression);
    friend Value code(const char* name, const Code& code);
    friend Value number(const char* name, long long value);
    friend Value identifier(const char* name, const QString& text);
    friend Value merchantHtml(const char* name, const QString& markup);
    friend Value merchantAttribute(const char* name, const QString& caption);
    friend Value merchantAttributeInPhpPage(const char* name, const QString& caption);
    friend Value data(const char* name, const QString& text);
};

// A complete PHP single-quoted string literal holding text.
Value php(const char* name, const QString& text);
// The inside of a PHP double-quoted string literal.
Value phpDoubleQuoted(const char* name, const QString& text);
// The inside of a JavaScript string literal (either quote).
Value js(const char* name, const QString& text);
// Text between HTML tags.
Value html(const char* name, const QString& text);
// A quoted HTML attribute value.
Value attribute(const char* name, const QString& text);
// A whole address in a quoted attribute that holds one: a link, a picture, a refresh.
Value address(const char* name, const QString& text);
// One URL component.
Value url(const char* name, const QString& text);
// A complete VBScript string expression holding text; or one the build made of code (my_body & "footer").
Value vbs(const char* name, const QString& text);
Value vbsExpression(const char* name, const Code& expression);
// Code the build made (a block it chose, a list it wrote with the builders): placed as it is.
Value code(const char* name, const Code& code);
Value number(const char* name, long long value);
// A JavaScript or PHP identifier. Text that is none is a problem, and the value is left empty.
Value identifier(const char* name, const QString& text);

// The merchant's own markup (a description, a caption, the texts of a page), placed between HTML tags as the merchant
// wrote it: the one road on which text enters a page unescaped. The writer has already made it safe for the page's
// kind (no "<?" that a server would run).
Value merchantHtml(const char* name, const QString& markup);
// A merchant caption in a quoted attribute: entity references the merchant typed keep working, a double quote cannot
// end the attribute (Escape::merchantAttribute).
Value merchantAttribute(const char* name, const QString& caption);
// The same on a page that PHP runs: a "<?" of the caption is then written by PHP instead of opening a block
// (Escape::phpPageMarkup, after the attribute's own escaping, whose references would break the PHP it adds).
Value merchantAttributeInPhpPage(const char* name, const QString& caption);
// The data that a PHP file keeps after __halt_compiler(), read by the scripts as text and never run (JSON the build
// wrote).
Value data(const char* name, const QString& text);

// The text of a template file: path is relative to resources/site/ ("orderscripts/process.php"). Read once and kept;
// an empty text when there is no such file (recorded as a problem). The file's first line, a comment that names the
// source files that fill it ("// written by sitekit/EmailAFriend.cpp"), is left out.
QString text(const QString& path);

// How a stored template is laid out before its placeholders are filled.
struct Layout {
    // A block of a larger file: its first line "<?php" is left out where it has one, and so is the file's last line
    // end.
    bool block = false;
    // Every line but the first indented by this many spaces (empty lines stay empty).
    int indent = 0;
    // The line end the lines are joined with (line ends only; empty: "\n", as stored).
    QString lineEnd;
    // A placeholder that stands alone on its line (as a comment) and is given an empty value takes its line with it,
    // so a block the build leaves out leaves no blank line behind.
    bool dropEmptyLines = false;
};

// The template at path with its placeholders filled. Placeholders are replaced in one pass, so a value that looks
// like a placeholder stays as it is.
Code fill(const QString& path, std::initializer_list<Value> values);
Code fill(const QString& path, const QList<Value>& values);
Code fill(const QString& path, const QList<Value>& values, const Layout& layout);
// The same for a template written in the program's own source (name says which, in a recorded problem). The
// template lint reads the stored files only, so the program keeps its templates there; this one is for the filler's
// own tests.
Code fillText(const QString& name, Fixed text, const QList<Value>& values);

// The placeholders a template text names ("js:NAME"; a bare "NAME" for one without its context), each once, in order
// of first appearance.
QStringList placeholders(const QString& text);

// The mismatches met since the last clearProblems(): "path: @js:NAME@ not filled", "path: @js:NAME@ given a php
// value", "path: php NAME names no placeholder", "path: @foo:NAME@ names no context" (also a bare "@NAME@"),
// "path: no such template", and the builders' and scripts' own.
// Safe to call from any thread.
QStringList problems();
void clearProblems();

// The template files read since start-up (paths as given to text()), for tests that check every template is used.
QStringList used();

} // namespace ProgramTemplate
