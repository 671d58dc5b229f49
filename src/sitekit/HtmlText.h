#pragma once

#include <QString>
#include <QStringView>

#include <span>

/**
 * Character references as a browser reads them in the text of a page. The product rows carry the merchant's HTML,
 * and every place that takes a name as plain text (the cart pages, the order scripts, the payment services) must
 * read "&amp;", "&eacute;" or "&#36;" as the page shows them.
 */
namespace HtmlText {

struct NamedReference {
    const char* name; // without its ";"
    char32_t first;
    char32_t second; // 0 where the name stands for one character
    bool bare; // read without its ";" as well (the names older pages wrote so)
};

// Every named character reference a browser knows, sorted by name in byte order.
std::span<const NamedReference> namedReferences();

// The reference named `name` (without ";"), or nullptr.
const NamedReference* namedReference(QStringView name);

// The character that the numeric reference of `value` stands for: U+FFFD for 0, a surrogate or a number past
// U+10FFFF, and for 0x80 to 0x9F the character of the Windows-1252 code there, as browsers read them.
char32_t numericReference(quint32 value);

// `text` with each character reference read as a browser reads the text of an element: "&name;" by the list above,
// an older name without its ";" too (the longest that the letters after "&" begin with), "&#36;" and "&#x24;" with
// or without their ";". What is no reference stays as it stands ("AT&T", "&#x;", "&Amp;").
QString decodeReferences(QStringView text);

} // namespace HtmlText
