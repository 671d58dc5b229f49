#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Where each placeholder of a program template stands, as the languages of the file read it: HTML (text, a tag, an
// attribute value, a comment, the text of a title or a text area), JavaScript and PHP (code, one of their string
// literals, a comment, a heredoc, PHP's data after __halt_compiler()) and VBScript (code, a string, a comment), with
// PHP and ASP blocks and script elements inside HTML. The template lint checks each place against what the
// placeholder's context can hold.
namespace TemplatePlaces {

// The language a file starts in.
enum class Start { Html, HtmlWithPhp, HtmlWithAsp, JavaScript, Php, VbScript };
// The language a template file starts in, by its name: ".js" JavaScript, ".php" and ".class" HTML with PHP blocks,
// ".asp" HTML with ASP blocks (VBScript throughout when it has none), ".html" HTML with either.
Start startOf(const QString& fileName, const QString& text);

enum class Host { Html, JavaScript, Php, VbScript, Css };
enum class Kind {
    Code, // JavaScript, PHP or VBScript code
    SingleQuoted, // a string literal
    DoubleQuoted,
    Backtick, // a JavaScript template literal, a PHP backtick string or nowdoc
    Heredoc, // a PHP heredoc (read as a double-quoted string is)
    LineComment,
    BlockComment,
    Regex, // a JavaScript regular expression
    Unknown, // where the script can no longer be read for sure (a regular expression cut by a line end)
    Halted, // PHP's data after __halt_compiler()
    Text, // HTML text
    TextOfElement, // the text of a title or a text area (HTML text that holds no tags)
    Comment, // an HTML comment
    Tag, // inside a tag, between its attributes
    QuotedValue, // a quoted attribute value
    UnquotedValue,
};

struct Place {
    QString word; // the context word ("js")
    QString name;
    int line = 0; // counted from 1
    Host host = Host::Html;
    Kind kind = Kind::Text;
    // The attribute, where the placeholder stands in an attribute value (lower case).
    QString attribute;
    // What the attribute's value holds before the placeholder, where it stands in one.
    QString valueBefore;
    // The placeholder is the whole string literal, comment or comment line it stands in: the literal's quotes, the
    // comment's marks (and a VBScript comment line's indent) are all that is around it.
    bool whole = false;
    // What directly follows a whole comment: a number or an identifier that stands in for the value, or nothing.
    enum class After { Nothing, Number, Identifier, OtherToken } after = After::Nothing;
    // A whole literal or comment standing where an expression may start (after an operator, an opening bracket, a
    // comma, a keyword or the start of a statement).
    bool expressionPlace = false;
};

QList<Place> places(const QString& text, Start start);

// What is wrong with the place of the placeholder, in words; empty when its context can hold it there.
QString misplacement(const Place& place);

// The misplaced placeholders of a template text, each as "line N: @ctx:NAME@ <what is wrong>".
QStringList misplaced(const QString& text, Start start);

} // namespace TemplatePlaces
