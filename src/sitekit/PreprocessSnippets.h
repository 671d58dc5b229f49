#pragma once

#include <QString>

struct ProjectSettings;

/**
 * The ready-made texts that the merchant can insert into the pre-processing text (written before the first tag
 * of every generated page): the simple PHP login and the PHP error reporting. The login carries the login
 * password setting inside a PHP double-quoted string, escaped so that no password can end the string or run
 * code; the escaped form holds no double quote or line end, so the project file keeps it protected like the
 * other credentials. Read by the pre-processing window's Insert and by the site properties window's login box.
 */
namespace PreprocessSnippets {

// The inside of a PHP double-quoted string that reads back as `text`: backslash, "$" and control characters
// escaped, the double quote as \x22.
QString phpDoubleQuoted(const QString& text);

// shoppingcart.PHPLoginText1, the escaped login password (shoppingcart.PHPloginPass), PHPLoginText2.
QString login(const ProjectSettings& settings);

// The three lines that switch on PHP's full error reporting, each ended by App.KCr.
QString errorReporting();

} // namespace PreprocessSnippets
