#pragma once

#include <QString>

/**
 * One escaper per place a value lands in generated files. Every value that comes from a setting or from a shopper
 * passes through the function for its place; merchant markup that is meant to stay markup goes through
 * EncodingToHTMLpartial instead. Pure functions: no setting is read, no state is kept.
 */
namespace Escape {

// Text between HTML tags: "&", "<", ">", double and single quote become character references.
QString htmlText(const QString& text);

// A quoted HTML attribute value (either quote): same references as htmlText, and CR, LF and tab as references
// so they survive attribute normalisation.
QString htmlAttribute(const QString& text);

// A merchant caption placed in a quoted attribute (a button's value): entity references the merchant typed keep
// working, line ends become blanks, and a double quote can no longer end the attribute.
QString merchantAttribute(const QString& text);

// A merchant caption as the name of a control or a picture (aria-label, alt), in a quoted attribute: what the
// caption shows, without its tags, with each run of blanks and line ends as one blank; the merchant's character
// references keep working and a double quote cannot end the attribute.
QString accessibleName(const QString& caption);
// The attribute that names a control by the caption beside it: " aria-label=" and the quoted accessibleName.
QString ariaLabel(const QString& caption);

// The inside of a JavaScript string literal in either quote, also inside an inline <script> element: backslash,
// both quotes, "<" and ">" (so "</script" and "<!--" cannot appear), CR, LF, U+2028, U+2029 and the other control
// characters become escapes. The caller writes the quotes.
QString jsString(const QString& text);

// A whole address that a page links to or loads (a link, a picture, a form's target, a refresh), before it is escaped
// for its attribute: one without a scheme (relative, or "//host/...") or with http, https or mailto is kept as it is;
// any other ("javascript:", "data:", "vbscript:") becomes "#", which runs and loads nothing. The scheme is read as a
// browser reads it, in any letter case: after the blanks, control characters and quotes in front (a refresh's
// "URL='...'"), without the tabs and line ends inside it, its character references decoded ("&#106;", "&colon;").
QString address(const QString& text);

// One component of a URL (a query value, a path segment): UTF-8, every byte outside A-Z a-z 0-9 - . _ ~ as %XX.
QString urlComponent(const QString& text);

// A complete PHP single-quoted string literal, quotes included: backslash and apostrophe escaped, nothing
// interpolated.
QString phpString(const QString& text);

// Markup placed in a PHP page outside its PHP blocks (a template segment, a merchant's text): it stays markup, but
// every "<?" is echoed by PHP instead of opening a block, so an XML declaration or a stray "<?" can never run as
// code or break the page where short open tags are on.
QString phpPageMarkup(const QString& text);

// The inside of a PHP double-quoted string literal: backslash, double quote and "$" escaped (nothing is
// interpolated), CR, LF and tab as \r, \n and \t, other control characters as \x escapes. The caller writes the quotes;
// the text reads back unchanged.
QString phpDoubleQuoted(const QString& text);

// A complete VBScript string expression: the text in double quotes with each double quote doubled; each line end
// (CR, LF or CRLF) becomes `" & vbCrLf & "`, other control characters `" & Chr(n) & "`, and "%>" and "<%" are split
// so that they cannot end or open a script block of the page.
QString vbsString(const QString& text);

// A mail header value: every run of CR and LF becomes one blank, NUL and other control characters but tab go.
QString mailHeader(const QString& text);

// A mail header value as an RFC 2047 encoded word when it holds non-ASCII characters (after mailHeader).
QString mailHeaderEncoded(const QString& text);

} // namespace Escape

// The text encoders of the cart settings module, used by every page and script writer for merchant texts.

// Turns a merchant text into HTML for a page while the merchant's own markup keeps working: "<", ">", "&" and the
// double quote stay as typed, the apostrophe becomes "&#39;", every other character outside ASCII becomes a
// numeric character reference, and each line end (CR, LF or CRLF) becomes "<BR>". The result holds no CR or LF.
QString EncodingToHTMLpartial(const QString& text);

// Trims white space, then percent-encodes "#", "?", "=", "&", tab, blank, double quote, "<", ">", "^", "{", "}",
// "[", "]" and "|" so that a text can stand as a value in a link's query part; "%" and everything else pass.
QString URLEncodeKVR(const QString& text);
