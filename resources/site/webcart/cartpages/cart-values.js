// The cart's values as the pages show them. Everything in the cart is the shopper's text, so it is escaped for the
// page: as text, or as the value of an attribute.
function cartText(s) { return String(s).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;").replace(/'/g, "&#39;"); }
// The product rows put the item's thumbnail in front of its name: a picture of the site's own or of an http(s)
// address, then a line break.
function cartPicture(s) { var m = /^<img src="([^"<>]*)"><br>/i.exec(String(s)); if (m == null || /^(?![a-z][a-z0-9+.-]*:)|^https?:/i.test(m[1]) == false) { return null; } return m; }
// The item's name with its thumbnail.
function cartName(s) { var m = cartPicture(s); if (m == null) { return cartText(s); } return "<img src=\"" + cartText(m[1]) + "\"><br>" + cartText(String(s).substring(m[0].length)); }
// The item's name without its thumbnail.
function cartPlainName(s) { var m = cartPicture(s); return (m == null) ? String(s) : String(s).substring(m[0].length); }
