#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>

#include <utility>

#include "model/ShoppingCart.h"
#include "sitekit/AdHocRecords.h"
#include "sitekit/CartFormNames.h"
#include "sitekit/SiteRun.h"

// Item names of every kind a merchant types (the cart's separator, markup, a tag that closes a script, a quote, an
// ampersand, accents, an emoji, character references), each with the one text of the item that leaves the store: the
// text the index page shows of the name (what Chromium's innerText gives of it). A tag of a block (<br>, <p>) shows as
// a line end, which reads as a blank; any other tag (<i>, <b>) stands for nothing, even inside a word. A reference
// reads as the character it names: "&nbsp;" as a no-break space (U+00A0), which the page neither joins with the
// blanks beside it nor drops. A reference that spells markup reads as that text, and must stay text wherever it goes.
// Some are ad hoc items, which the cart holds by their name alone.
struct ItemName {
    const char* typed;
    const char* text;
    bool adHoc = false;
};
inline constexpr ItemName kItemNames[] = {
    { "Gold ^~^ frame", "Gold ^~^ frame" },
    { "<b>Bold</b> print", "Bold print" },
    { "Night</script> sky", "Night sky" },
    { "12\" print", "12\" print" },
    { "Dawn & Dusk", "Dawn & Dusk" },
    { "\u00C9t\u00E9 \u00E0 Paris", "\u00C9t\u00E9 \u00E0 Paris" },
    { "Sunrise \U0001F305", "Sunrise \U0001F305" },
    { "Tom &amp; Jerry", "Tom & Jerry" },
    { "Caf&eacute; Noir", "Caf\u00E9 Noir" },
    { "5 &lt; 6 rule", "5 < 6 rule" },
    { "A&nbsp;B", "A\u00A0B" },
    { "Price &#36;5 or &#x24;6", "Price $5 or $6" },
    { "<i>Ital</i>ic", "Italic" },
    { "Tab<span>Red</span>", "TabRed" },
    { "Line<br>Break", "Line Break" },
    { "Plain print", "Plain print" },
    { "&lt;img src=x onerror=alert(1)&gt; &quot;quoted&quot; &apos;it&apos;s&apos;",
        "<img src=x onerror=alert(1)> \"quoted\" 'it's'" },
    { "<b>Gift</b> card", "Gift card", true },
    { "Tea & \"cake\"<br>box ^~^", "Tea & \"cake\" box ^~^", true },
    { "Cr&egrave;me <i>br</i>&ucirc;l&eacute;e &amp; caf&eacute;", "Cr\u00E8me br\u00FBl\u00E9e & caf\u00E9", true },
};

// How a name reads where it is taken as text, for every kind of tag and reference (what Chromium's innerText gives
// of the name on a page): [the name as typed, its text].
struct NameReading {
    const char* typed;
    const char* text;
};
inline constexpr NameReading kNameReadings[] = {
    // Tags: a block's (its start or its end) reads as a blank, any other as nothing; a comment as nothing.
    { "A<p>B</p>C", "A B C" },
    { "A<DIV class=\"x\">B</Div>C", "A B C" },
    { "A<br/>B<BR >C", "A B C" },
    { "a<li>b<hr>c<h2>d</h2>e", "a b c d e" },
    { "a<table><tr><td>x</td><td>y</td></tr></table>b", "a x y b" },
    { "<b>Bo</b>ld <em>it</em>alic <a href=\"x\">li</a>nk", "Bold italic link" },
    { "a<img src=\"\">b<wbr>c", "abc" },
    { "a <!-- note --> b<!--x-->c", "a bc" },
    { "a<pre>b</pre>c<blockquote>d</blockquote>", "a b c d" },
    { "a<bR>b<pa>c", "a bc" },
    // A script or a style sheet shows nothing; an end tag without its start is a tag like any other.
    { "A<style>b{}</style>B<SCRIPT type=\"x\">c</Script >C", "ABC" },
    { "Night</script> sky", "Night sky" },
    { "Prints < 8 inch > 5 inch", "Prints < 8 inch > 5 inch" },
    { "1<2 and 3>2", "1<2 and 3>2" },
    // Named references, with and without their ";" (the older names only), and the longest older name a run of
    // letters begins with.
    { "&amp;&lt;&gt;&quot;&apos;", "&<>\"'" },
    { "&eacute;&Eacute;&euro;&copy;&trade;&hellip;", "\u00E9\u00C9\u20AC\u00A9\u2122\u2026" },
    { "&copy 2024 &amp co &eacutex", "\u00A9 2024 & co \u00E9x" },
    { "&notit; &notin; &not", "\u00ACit; \u2209 \u00AC" },
    { "&ampx;&AMP;&Amp;", "&x;&&Amp;" },
    { "&hellip &euro &trade", "&hellip &euro &trade" },
    { "&NotEqualTilde;&fjlig;&Afr;", "\u2242\u0338fj\U0001D504" },
    { "AT&T, R&D, Q&A, fish&chips, &;, & x, &#;, &#x;", "AT&T, R&D, Q&A, fish&chips, &;, & x, &#;, &#x;" },
    // Numeric references, with or without their ";": 0, a surrogate and numbers past U+10FFFF read as U+FFFD, the
    // codes 0x80 to 0x9F as Windows-1252 has them.
    { "&#36;&#x24;&#X24;&#0036&#x000024", "$$$$$" },
    { "&#128;&#x99;&#x81;&#150;", "\u20AC\u2122\u0081\u2013" },
    { "&#0;&#xD800;&#x110000;&#99999999999999999999;", "\uFFFD\uFFFD\uFFFD\uFFFD" },
    { "&#x1F305;&#127749", "\U0001F305\U0001F305" },
    // A reference is read once the tags are gone: one that spells a tag is text.
    { "&lt;b&gt;bold&lt;/b&gt;", "<b>bold</b>" },
    { "&amp;lt;", "&lt;" },
    // Blanks: each run one blank, none at either end, whether typed or referred to; a no-break space stays.
    { "  Two\t\tblanks\r\n here  ", "Two blanks here" },
    { "a&#32;&#9;&#10;b", "a b" },
    { "&nbsp;A&nbsp;&nbsp;B&nbsp;", "\u00A0A\u00A0\u00A0B\u00A0" },
    { "A &nbsp; B", "A \u00A0 B" },
};

// The description the cart keeps of an item of the table: the thumbnail in front, as the product rows hand it to the
// cart, or the name alone for an ad hoc item.
inline QString cartDescription(const ItemName& name)
{
    return (name.adHoc ? QString() : QStringLiteral("<img src=\"thumbnails/p.jpg\" alt=\"p\"><br>"))
        + QString::fromUtf8(name.typed);
}

// The name of an item of the table as a build writes it into the store's rules: the cart's description of it read as
// the cart pages read it.
inline QString ruledName(const ItemName& name)
{
    return CartForm::cartItemName(cartDescription(name));
}

// Makes the table's items what the store sells, numbered from `first` at 10 each, as a build records them in `run`
// (the ad hoc ones as the ad hoc window records them, with the name as typed), and gives the item fields of a checkout
// of one of each: every description as the cart keeps it, thumbnail and markup in it. The other fields of `form`
// follow, the item count and `total` given.
inline QList<std::pair<QString, QString>> itemNamesOrder(
    SiteRun& run, int first, const QList<std::pair<QString, QString>>& form, const QString& total)
{
    static const QRegularExpression itemField(QStringLiteral("^[ndcsqf]\\["));
    static const QRegularExpression totals(QStringLiteral("^(total|paymentAmount)$"));
    SiteRun::PriceList prices = run.prices();
    prices.pricedItems.clear();
    shoppingcart.AdHocItems.clear();
    QList<std::pair<QString, QString>> posted;
    int slot = 0;
    for (const ItemName& name : kItemNames) {
        const QString number = QString::number(first + slot);
        if (name.adHoc)
            recordAdHocItem(
                { number, QString::fromUtf8(name.typed), QStringLiteral("10"), QStringLiteral("0"), false });
        else
            prices.pricedItems.insert(number, { QStringLiteral("10"), QStringLiteral("0"), ruledName(name) });
        const QString at = QStringLiteral("[%1]").arg(slot++);
        posted << std::pair { QStringLiteral("n") + at, number }
               << std::pair { QStringLiteral("d") + at, cartDescription(name) }
               << std::pair { QStringLiteral("c") + at, QStringLiteral("10") }
               << std::pair { QStringLiteral("q") + at, QStringLiteral("1") };
    }
    run.setPrices(prices);
    for (const auto& [field, value] : form) {
        if (field == QLatin1String("orderedtotal"))
            posted << std::pair { field, QString::number(slot) };
        else if (totals.match(field).hasMatch())
            posted << std::pair { field, total };
        else if (!itemField.match(field).hasMatch())
            posted << std::pair { field, value };
    }
    return posted;
}
