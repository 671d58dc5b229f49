#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>

/**
 * The programs a site build writes (PHP order scripts, the cart's fixed JavaScript, the mail scripts) live as
 * template files under resources/site/, one file per generated file or per block the build chooses between. A
 * template is plain PHP, JavaScript or VBScript with named placeholders "@NAME@" (capital letters, digits and
 * underscores). The C++ side chooses which templates and blocks a site gets and fills each placeholder with a value
 * that has already passed the escaper for the place it lands (Escape.h); the template never escapes and has no
 * language of its own beyond the placeholders.
 *
 * Every placeholder of a template must be filled, and every value given must name a placeholder of it. A mismatch is
 * a fault of the program, not of the project: the placeholder is left standing in the output (so the written file
 * fails its linter), a warning is logged, and the mismatch is kept for tests to read (problems()).
 */
namespace ProgramTemplate {

// One placeholder's value, made by the helper for the place the value lands.
struct Value {
    const char* name;
    QString text;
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
// Code the build made itself (a block it chose, a whole number, a list it wrote with the escapers): placed as it is.
Value code(const char* name, const QString& text);
Value number(const char* name, long long value);

// The text of a template file: path is relative to resources/site/ ("orderscripts/process.php"). Read once and kept;
// an empty text when there is no such file (recorded as a problem).
QString text(const QString& path);

// The template at path with its placeholders filled. Placeholders are replaced in one pass, so a value that looks
// like a placeholder stays as it is.
QString fill(const QString& path, std::initializer_list<Value> values);
QString fill(const QString& path, const QList<Value>& values);
// The same for a template text that is not a file (name says which, in a recorded problem).
QString fillText(const QString& name, const QString& text, const QList<Value>& values);

// The placeholders a template text names, each once, in order of first appearance.
QStringList placeholders(const QString& text);

// The mismatches met since the last clearProblems(): "path: @NAME@ not filled", "path: NAME names no placeholder",
// "path: no such template". Safe to call from any thread.
QStringList problems();
void clearProblems();

// The template files read since start-up (paths as given to text()), for tests that check every template is used.
QStringList used();

} // namespace ProgramTemplate
