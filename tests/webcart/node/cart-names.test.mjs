// How the cart pages show an item's name and what they send to the payment services:
// node cart-names.test.mjs <dir with cart-values.js>. The name is whatever the cart cookie holds, so it may be
// what the product rows wrote (a thumbnail in front of the name, in the older form without alt text or in the
// present one with it) or anything a shopper put there. The name shows as its text, without markup, as the order
// scripts name the item.
import vm from 'node:vm';
import { read, check, equal, done } from './cartlib.mjs';

const ctx = {};
vm.createContext(ctx);
vm.runInContext(read(process.argv[2], 'cart-values.js'), ctx, { filename: 'cart-values.js' });
const run = (fn, s) => vm.runInContext(`${fn}(${JSON.stringify(s)})`, ctx);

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
    ['markup after the name', '<img src="thumbnails/a.jpg" alt="A"><br>A<script>x()</script>',
        '<img src="thumbnails/a.jpg" alt="A"><br>A x()', 'A x()'],
    // A picture the pages cannot read as the thumbnail is markup of the name: left out.
    ['a picture without its line break', '<img src="thumbnails/a.jpg" alt="A"> A', 'A', 'A'],
    ['an unclosed attribute', '<img src="thumbnails/a.jpg alt=A><br>A', 'A', 'A'],
    ['a number', 12, '12', '12'],
];
for (const [what, name, markup, plain] of cases) {
    const shown = run('cartName', name);
    equal(shown, markup, `${what}: on the page`);
    check(shape.test(shown), `${what}: no markup beyond the picture: ${shown}`);
    equal(run('cartPlainName', name), plain, `${what}: plain name`);
}
done();
