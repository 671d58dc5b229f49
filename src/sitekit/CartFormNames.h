#pragma once

#include <QString>

#include "sitekit/ProgramTemplate.h"

#include <algorithm>

struct SiteRun;

/**
 * The names of the order form's controls that the product rows and the cart scripts share. The index rows, the
 * product page rows and the page scripts all take their names from here, so a script never looks for a control
 * that a row did not write.
 *
 * A row key is the product's running number in the build followed by the letter code of the row within the
 * product ("3A", "3B"). Each option row of the order form named "form" carries a quantity control "Option" + key,
 * a line-total field "tOption" + key and, with comments on, a comment field "tComments" + key. On a product page
 * in single pull-down mode the product's one row uses the fixed names below instead.
 */
namespace CartForm {

inline constexpr char kQuantity[] = "Option";
inline constexpr char kLineTotal[] = "tOption";
inline constexpr char kComments[] = "tComments";

// The fixed names of the single pull-down row of a product page: the select listing the options, the quantity
// control, the comment field and the line-total field.
inline constexpr char kPulldownSelect[] = "Option000";
inline constexpr char kPulldownQuantity[] = "Option0";
inline constexpr char kPulldownComments[] = "tComments0";
inline constexpr char kPulldownLineTotal[] = "tOption00";
// The key whose quantity expression reads kPulldownQuantity.
inline constexpr char kPulldownKey[] = "0";

// Item numbers: option row k of a product whose first row has the number `start` is item start + k, in both
// layouts; with the single pull-down the chosen entry's number is worked out in the page from the select.
inline int itemNumber(int start, int row)
{
    return start + row;
}
// The largest number the first item of a build can have. The numbers go on from it, one for each priced entry of the
// store, and stay whole numbers of the cart and the order scripts (below 2^31) for any store a project can hold.
inline constexpr int kMaxFirstItemNumber = 999999999;
// The first item number of a build from the project's start number: 1 at the least, kMaxFirstItemNumber at most.
inline int firstItemNumber(int startNumber)
{
    return std::clamp(startNumber, 1, kMaxFirstItemNumber);
}
// The script expression of the item number of the entry chosen in the pull-down `select` (document.form...).
QString pulldownItemExpression(int start, const QString& select);
// The script expression of the unit price of the entry chosen in the pull-down `select`: its value ends with
// " @ ", the currency sign `sign` and the price; the description before it cannot hold " @ ", its blanks are encoded.
// The sign is skipped by its length, so a sign that holds a full stop or a digit ("Fr.", "kr.") is no part of it.
QString pulldownCostExpression(const QString& select, const QString& sign);

// The picture that the rows put in front of a cart description (decoded): "<img" with quoted attributes, then a line
// break (matched without regard to case). The cart and checkout pages read an item's picture and name by it, and the
// build the name alone (cartItemName), so that every page and every processor is given the same name.
inline constexpr char kCartPicturePattern[]
    = R"(^\s*<img((?:\s+[a-z-]+\s*=\s*(?:"[^"]*"|'[^']*'))*)\s*/?>\s*<br\s*/?>)";
// A tag of the merchant's markup in a name: "<" and a letter, "/", "!" or "?", up to the next ">" (a "<" that starts
// no tag, as in "Prints < 8 inch", is text).
inline constexpr char kMarkupTagPattern[] = R"(<[A-Za-z/!?][^<>]*>)";
// A tag of an element that a browser shows on lines of its own (a paragraph, a list item, a table's parts) or that
// breaks the line (<br>), matched without regard to case: where it stands the page shows a line end, which reads as
// a blank. Every other tag (<i>, <span>, a comment) stands for nothing, so "<i>Ital</i>ic" reads "Italic".
inline constexpr char kBlockTagPattern[]
    = R"(</?(?:address|article|aside|blockquote|body|br|caption|center|col|colgroup|dd|details|dialog|dir|div|dl|dt|)"
      R"(fieldset|figcaption|figure|footer|form|frame|frameset|h[1-6]|head|header|hgroup|hr|html|legend|li|listing|)"
      R"(main|menu|nav|ol|optgroup|option|p|plaintext|pre|search|section|summary|table|tbody|td|tfoot|th|thead|tr|)"
      R"(ul|xmp)(?=[ \t\n\f\r/>])[^<>]*>)";
// A script or a style sheet in a name, from its start tag to its end tag (matched without regard to case): the page
// shows nothing of it.
inline constexpr char kHiddenElementPattern[] = R"(<(script|style)(?=[ \t\n\f\r/>])[^<>]*>[\s\S]*?</\1[ \t\n\f\r]*>)";
// The text the shopper reads of a cart description (decoded), and the one text of the item that leaves the store:
// the text the index page shows of it. After the picture in front and every script or style sheet
// (kHiddenElementPattern), a tag of a block (kBlockTagPattern) reads as a blank and every other tag as nothing; then
// each character reference is read as the browser reads it (&amp; is "&", &#36; "$", &eacute; an e with its
// accent); then each run of blanks (space, tab, line ends, vertical tab, form feed) is one blank, none at either end.
// A no-break space (&nbsp;) stays one: the page shows it so, and never joins or drops it. The cart pages read a
// description alike (cartPlainText), and so do the order scripts where the store's rules name no item.
QString cartItemName(const QString& description);

// The item_name value of a PayPal add-to-cart link for an option whose cart description (percent-encoded, as the
// rows hand it to setCookie) is `description`: the text the shopper reads, without the cart's thumbnail picture in
// front, percent-encoded as a query value. Index rows and product pages send the same name for the same option.
QString payPalItemName(const QString& description);

// The running product number followed by the letter code of row `row` (a negative number counts as 0).
QString rowKey(int optionNum, int row);
// Appends rowKey(optionNum, row) to out.
void appendRowKey(QString& out, int optionNum, int row);

inline QString quantityName(const QString& key)
{
    return QLatin1String(kQuantity) + key;
}
inline QString lineTotalName(const QString& key)
{
    return QLatin1String(kLineTotal) + key;
}
inline QString commentsName(const QString& key)
{
    return QLatin1String(kComments) + key;
}

// The script expression that reads the quantity chosen in the control "Option" + key of the page form: the
// value of a text box (prefs.PopupMenu1 4) or of the selected entry of a select list, for the control the row
// writers make (SiteRun::CreateQuantity): as code of the cart script, and as the text the row writers put into
// their add-to-cart calls (SiteRun::SetSCQuantity takes it from here).
ProgramTemplate::Code quantityCode(const SiteRun& run, const QString& key);
QString SetSCQuantity(const SiteRun& run, const QString& key);

// The statement of the cart restore that sets the quantity control of `key` from quant[i] and goes on with the
// next cart entry; `form` is how the statement reaches the form ("f" or "document.form"). Matches the
// control that SiteRun::CreateQuantity makes for prefs.PopupMenu1.
ProgramTemplate::Code restoreQuantityStatement(const SiteRun& run, ProgramTemplate::Fixed form, const QString& key);

} // namespace CartForm
