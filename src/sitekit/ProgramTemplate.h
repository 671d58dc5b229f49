#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>

// The programs a site build writes (PHP order scripts, the cart's fixed JavaScript, the mail scripts) live as
// template files under resources/site/, one file per generated file or per block the build chooses between. A
// template is plain PHP, JavaScript, VBScript or HTML that parses as it is stored, with named placeholders
// "@ctx:NAME@": NAME is capital letters, digits and underscores, ctx says which escaper made the value that goes
// there:
//   php    a complete PHP single-quoted string literal       phpdq  the inside of a PHP double-quoted string
//   js     the inside of a JavaScript string literal           html   text between HTML tags
//   attr   a quoted HTML attribute value                       url    one URL component
//   vbs    a complete VBScript string expression               num    a whole number
//   code   code the build made itself (whole statements, whole functions, or a whole expression where a stand-in
//          stands), never the middle of one
//   ident  a JavaScript or PHP identifier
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
// Every placeholder of a template must be filled with a value of its context, and every value given must name a
// placeholder of it. A mismatch is a fault of the program, not of the project: the placeholder is left standing in
// the output (so the written file fails its linter), a warning is logged, and the mismatch is kept for tests to read
// (problems()).
namespace ProgramTemplate {

// Where a value may land; each helper below makes values of one context.
enum class Context { Php, PhpDoubleQuoted, Js, Html, Attribute, Url, Vbs, Code, Number, Identifier };

// The word a placeholder uses for a context ("php", "phpdq", "js", ...).
QString contextWord(Context context);

// One placeholder's value, made by the helper for the place the value lands.
struct Value {
    const char* name;
    QString text;
    Context context = Context::Code;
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
// One URL component.
Value url(const char* name, const QString& text);
// A complete VBScript string expression.
Value vbs(const char* name, const QString& text);
// Code the build made itself (a block it chose, a list it wrote with the escapers): placed as it is.
Value code(const char* name, const QString& text);
Value number(const char* name, long long value);
// A JavaScript or PHP identifier. Text that is none is a problem, and the value is left empty.
Value identifier(const char* name, const QString& text);

// The text of a template file: path is relative to resources/site/ ("orderscripts/process.php"). Read once and kept;
// an empty text when there is no such file (recorded as a problem).
QString text(const QString& path);

// The template at path with its placeholders filled. Placeholders are replaced in one pass, so a value that looks
// like a placeholder stays as it is.
QString fill(const QString& path, std::initializer_list<Value> values);
QString fill(const QString& path, const QList<Value>& values);
// The same for a template text that is not a file (name says which, in a recorded problem).
QString fillText(const QString& name, const QString& text, const QList<Value>& values);

// The placeholders a template text names ("js:NAME"; a bare "NAME" for one without its context), each once, in order
// of first appearance.
QStringList placeholders(const QString& text);

// The mismatches met since the last clearProblems(): "path: @js:NAME@ not filled", "path: @js:NAME@ given a php
// value", "path: php NAME names no placeholder", "path: @foo:NAME@ names no context" (also a bare "@NAME@"),
// "path: no such template".
// Safe to call from any thread.
QStringList problems();
void clearProblems();

// The template files read since start-up (paths as given to text()), for tests that check every template is used.
QStringList used();

} // namespace ProgramTemplate
