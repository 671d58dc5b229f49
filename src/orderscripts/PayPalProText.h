#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

// What the PayPal Pro page writers share: the writing step and the names the pages give one another.
namespace PayPalPro {

// Writes one page of the set into the root of the output folder, as an order script with its marker line first:
// trimmed at both ends when asked, every carriage return made a line feed. Shows "Error in PHPemail" and returns
// false when the page cannot be written.
bool writePage(const QString& name, QString text, bool trim);

// text with each placeholder ("@NAME@") replaced by its value.
QString fill(QString text, std::initializer_list<std::pair<const char*, QString>> values);

// The cart page, to which a cancelled checkout returns, as a PHP string literal of its file name; the store's first
// index page.
QString cartPageLiteral();
QString indexPageName();

} // namespace PayPalPro
