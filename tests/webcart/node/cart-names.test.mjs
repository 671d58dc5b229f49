// How the cart pages show an item's name and what they send to the payment services, in Chromium:
// node cart-names.test.mjs <dir with cart-values.js> [<table.json>]. The name is whatever the cart cookie holds, so it
// may be what the product rows wrote (a thumbnail in front of the name, in the older form without alt text or in the
// present one with it) or anything a shopper put there. The name shows as its text, without markup, as the order
// scripts name the item. The table, where one is given, holds names as the build reads them: [{ html, description,
// text }], the name's markup, the cart's description of it and the build's text of it; the page shows the markup as
// that text (its innerText, each run of blanks one blank) and the cart pages read the description as that text too.
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { startBrowser, openPage } from '../../e2e/lib/harness.mjs';
import { check, equal, done } from './cartlib.mjs';

const [dir, tableFile] = process.argv.slice(2);
fs.writeFileSync(path.join(dir, 'names.html'),
    '<!doctype html><html><head><meta charset="utf-8"><script src="cart-values.js"></script></head>'
    + '<body><div id="shown"></div></body></html>');
const browser = await startBrowser();
const { page, problems } = await openPage(browser.context, pathToFileURL(path.join(dir, 'names.html')).href);
const run = (fn, s) => page.evaluate(([f, v]) => window[f](v), [fn, s]);

// The only markup the name may carry on the page: one picture with its two attributes, a line break, then text.
const shape = /^(?:<img src="[^"<>]*" alt="[^"<>]*"><br>)?[^<>]*$/;

// [what, the cart's name, markup on the page, plain name]
const cases = [
    ['a name without a picture', 'Mug', 'Mug', 'Mug'],
    // The merchant's markup in a name is read as the shopper reads the product page: its text, each tag a blank.
    ['a name with markup characters', 'Tea & <b>co</b> "best"', 'Tea &amp; co &quot;best&quot;', 'Tea & co "best"'],
    ['a tag that closes a script', 'Night</script> sky', 'Night sky', 'Night sky'],
    ['"<" that starts no tag', 'Prints < 8 inch > 5 inch', 'Prints &lt; 8 inch &gt; 5 inch', 'Prints < 8 inch > 5 inch'],
    ['the cart\'s separator and an emoji', 'Gold ^~^ frame \u{1F305}', 'Gold ^~^ frame \u{1F305}', 'Gold ^~^ frame \u{1F305}'],
    ['blanks and a comment', ' Two\t\tblanks <!-- kept out -->here ', 'Two blanks here', 'Two blanks here'],
    ['the older picture form', '<img src="thumbnails/Mug.jpg"><br>Mug.jpg Mug',
        '<img src="thumbnails/Mug.jpg" alt=""><br>Mug.jpg Mug', 'Mug.jpg Mug'],
    ['the present form, alt text with character references',
        '<img src="thumbnails/%C3%89t%C3%A9%20%C3%A0%20Paris.jpg" alt="&#201;t&#233; &#224; Paris &amp; &quot;co&quot;"><br> Été à Paris',
        '<img src="thumbnails/%C3%89t%C3%A9%20%C3%A0%20Paris.jpg" alt="Été à Paris &amp; &quot;co&quot;"><br>Été à Paris',
        'Été à Paris'],
    ['a double quote in the name and its file name', '<img src="thumbnails/12%22%20print.jpg" alt="12&quot; print"><br> 12" print',
        '<img src="thumbnails/12%22%20print.jpg" alt="12&quot; print"><br>12&quot; print', '12" print'],
    ['"<" and ">" in the alt text as the rows write it', '<img src="thumbnails/a%20%3C%20b%20%3E%20c.jpg" alt="a < b > c"><br> a < b > c',
        '<img src="thumbnails/a%20%3C%20b%20%3E%20c.jpg" alt="a &lt; b &gt; c"><br>a &lt; b &gt; c', 'a < b > c'],
    ['the file name decoded as the cart reads it back', '<img src="thumbnails/Été à Paris #1?.jpg" alt="A"><br> A',
        '<img src="thumbnails/%C3%89t%C3%A9%20%C3%A0%20Paris%20%231%3F.jpg" alt="A"><br>A', 'A'],
    ['a percent sign of the file name', '<img src="thumbnails/100% off.jpg" alt="A"><br>A',
        '<img src="thumbnails/100%25%20off.jpg" alt="A"><br>A', 'A'],
    ['a thumbnail on the shop\'s own host', '<img src="https://shop.example/thumbnails/Hat.jpg" alt="Hat"><br> Hat',
        '<img src="https://shop.example/thumbnails/Hat.jpg" alt="Hat"><br>Hat', 'Hat'],
    ['single quotes, attributes in another order, a closed tag', "<IMG alt='Hat' src='thumbnails/Hat.jpg' /><BR/> Hat",
        '<img src="thumbnails/Hat.jpg" alt="Hat"><br>Hat', 'Hat'],
    ['other attributes are dropped', '<img src="thumbnails/a.jpg" onerror="alert(1)" alt="A"><br>A',
        '<img src="thumbnails/a.jpg" alt="A"><br>A', 'A'],
    ['alt text that closes the attribute once read', '<img src="thumbnails/a.jpg" alt="&quot;&gt;&lt;script&gt;x()&lt;/script&gt;"><br>A',
        '<img src="thumbnails/a.jpg" alt="&quot;&gt;&lt;script&gt;x()&lt;/script&gt;"><br>A', 'A'],
    ['a script address', '<img src="javascript:alert(1)" alt="A"><br>A', 'A', 'A'],
    ['a data address', '<img src="data:image/png;base64,AAAA" alt="A"><br>A', 'A', 'A'],
    ['another folder of the site', '<img src="images/a.jpg" alt="A"><br>A', 'A', 'A'],
    ['a way out of the folder', '<img src="thumbnails/../index.php" alt="A"><br>A', 'A', 'A'],
    ['an address without a scheme', '<img src="//elsewhere.example/thumbnails/a.jpg" alt="A"><br>A', 'A', 'A'],
    ['an encoded script address', '<img src="&#106;avascript:alert(1)" alt="A"><br>A', 'A', 'A'],
    // A script or a style sheet is no text of the page.
    ['markup after the name', '<img src="thumbnails/a.jpg" alt="A"><br>A<script>x()</script>',
        '<img src="thumbnails/a.jpg" alt="A"><br>A', 'A'],
    ['a style sheet and a script in the name', 'A<style>b{}</style>B<SCRIPT type="x">c</Script >C',
        'ABC', 'ABC'],
    // A picture the pages cannot read as the thumbnail is markup of the name: left out.
    ['a picture without its line break', '<img src="thumbnails/a.jpg" alt="A"> A', 'A', 'A'],
    ['an unclosed attribute', '<img src="thumbnails/a.jpg alt=A><br>A', 'A', 'A'],
    ['a number', 12, '12', '12'],
    // Character references read as the index page reads them, in the name and in the alt text.
    ['references in the name', '<img src="thumbnails/t.jpg" alt="Tom &amp; Jerry"><br>Tom &amp; Jerry &eacute;t&#233; &#36;5&nbsp;off',
        '<img src="thumbnails/t.jpg" alt="Tom &amp; Jerry"><br>Tom &amp; Jerry \u00e9t\u00e9 $5\u00a0off', 'Tom & Jerry \u00e9t\u00e9 $5\u00a0off'],
    ['named references in the alt text', '<img src="thumbnails/c.jpg" alt="Caf&eacute; &euro;5 &copy; &lt;b&gt;"><br>Caf&eacute;',
        '<img src="thumbnails/c.jpg" alt="Caf\u00e9 \u20ac5 \u00a9 &lt;b&gt;"><br>Caf\u00e9', 'Caf\u00e9'],
    ['an older name in an attribute, followed by letters', "<img src='thumbnails/c.jpg' alt='&copy2024 &notit \"x\"'><br>c",
        '<img src="thumbnails/c.jpg" alt="&amp;copy2024 &amp;notit &quot;x&quot;"><br>c', 'c'],
    ['references that spell markup stay text', '&lt;script&gt;x()&lt;/script&gt; &lt;img src=x onerror=y()&gt;',
        '&lt;script&gt;x()&lt;/script&gt; &lt;img src=x onerror=y()&gt;', '<script>x()</script> <img src=x onerror=y()>'],
    ['a reference to a textarea\'s end', '&lt;/textarea&gt;<b>b</b>', '&lt;/textarea&gt;b', '</textarea>b'],
    ['inline tags inside a word, a block\'s tag between words', '<i>Ital</i>ic Tab<span>Red</span> Line<br>Break<p>Para</p>',
        'Italic TabRed Line Break Para', 'Italic TabRed Line Break Para'],
];
try {
    for (const [what, name, markup, plain] of cases) {
        const shown = await run('cartName', name);
        equal(shown, markup, `${what}: on the page`);
        check(shape.test(shown), `${what}: no markup beyond the picture: ${shown}`);
        equal(await run('cartPlainName', name), plain, `${what}: plain name`);
    }
    if (tableFile) {
        const table = JSON.parse(fs.readFileSync(tableFile, 'utf8'));
        const read = await page.evaluate((entries) => entries.map(({ html, description }) => {
            const shown = document.getElementById('shown');
            shown.innerHTML = html;
            return { page: shown.innerText.replace(/[ \t\n\v\f\r]+/g, ' ').replace(/^ | $/g, ''), cart: cartPlainName(description) };
        }), table);
        let wrong = 0;
        for (const [k, { html, text }] of table.entries()) {
            // (every one is checked, the first few differences told)
            if (read[k].page === text && read[k].cart === text) continue;
            if (++wrong <= 20) {
                equal(read[k].page, text, `the page shows ${JSON.stringify(html)} as the build reads it`);
                equal(read[k].cart, text, `the cart pages read ${JSON.stringify(html)} as the build does`);
            }
        }
        check(wrong === 0, `${wrong} of ${table.length} names read otherwise in Chromium than in the build`);
        check(table.length > 0, 'the table holds names');
    }
    equal(problems, [], 'no error on the page');
} finally {
    await browser.close();
}
done();
