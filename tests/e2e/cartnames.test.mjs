// Print names with quotes, apostrophes, ampersands, accents, "<" and "%", the cart's separator, markup, a tag that
// closes a script, character references and an emoji in a photo store that ships (one shipping method, each print
// with its own shipping), driven in Chromium: every cart page shows each print's thumbnail, which loads, and its name as its one text (the
// name without markup), however often the pages stored the cart again (the cart page stores it when it works out the
// shipping, the index page when a print is added, the checkout page's prologue when the cart is posted); every
// processor that is told the items is told the same text: PayPal's web cart from the checkout page, its add-to-cart
// links, Google Checkout's cart form and PayPal Pro's express checkout; and the order script's receipt and mail name
// each print by it too, at the price the mail writes. The index page of a store of the same prints without pictures
// shows each name as that text.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { formPairs, gif } from './lib/cartpage.mjs';
import { makeJpeg, parseCart } from './lib/fixtures.mjs';
import { startPhp, tempDir } from './lib/harness.mjs';
import { fillOrder, sendOrder } from './lib/orders.mjs';
import { writeProject } from './lib/project.mjs';
import { recordPages, serveStore } from './lib/store.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

// Each print as the merchant names it, and where it holds markup the one text of it the store gives everywhere.
// A name's text is the text the index page shows of it (what Chromium's innerText gives, each run of blanks one
// blank): a block's tag (<br>) reads as a blank, any other tag as nothing, a reference as its character, "&nbsp;" as
// a no-break space.
const prints = [['Lighthouse at dawn'], ['12" print of the bay'], ["Ann's harbour"], ['Dawn & Dusk'], ['Été à Paris'],
    ['Prints < 8 inch'], ['50% grey study'], ['Gold ^~^ frame'], ['<b>Bold</b> harbour', 'Bold harbour'],
    ['Night</script> sky', 'Night sky'], ['Sunrise \u{1F305}'], ['Tom &amp; Jerry', 'Tom & Jerry'],
    ['Caf&eacute; Noir', 'Café Noir'], ['5 &lt; 6 rule', '5 < 6 rule'], ['A&nbsp;B', 'A\u00a0B'],
    ['Price &#36;5', 'Price $5'], ['<i>Ital</i>ic', 'Italic'], ['Line<br>Break', 'Line Break']];
const names = prints.map(([typed]) => typed);
const texts = prints.map(([typed, text]) => text ?? typed);

// Markup of the cart that a page would show as text.
const markup = /<img|<br|alt=|src=|&lt;|&gt;|&quot;|&#\d+;|&amp;|%[0-9A-F]{2}/i;

const shipping = { oneship: 'true', groundbox: 'true', S1Text: '4.5', indship: 'true' };
const phpMail = { PHP_To_Address: 'orders@example.com', PHP_From_Address: 'shop@example.com', PHP_Subject: 'Order' };
const payPalBeside = { SelectedProcessType: '3', PayPal2: 'true', PayPal_Email: 'pay@example.com', ...phpMail };

// Builds a store of the prints with `settings` and serves it; the posts to PayPal and Google are kept in
// store.posted, their pictures played locally. Without `pictures` the prints are text products: the index page shows
// each name itself.
async function printStore(settings, { pictures = true } = {}) {
    const store = { root: tempDir(), posted: [] };
    store.site = path.join(store.root, 'site');
    fs.mkdirSync(path.join(store.root, 'photos'));
    const products = names.map((name, i) => {
        if (!pictures) return { name, desc: name, cost: `${10 + i}`, ship: '1' };
        const picture = path.join(store.root, 'photos', `print${i}.jpg`);
        makeJpeg(picture, 240, 160, ['steelblue', 'firebrick', 'seagreen'][i % 3]);
        // The description is the name too, for the stores whose cart describes an item by it.
        return { name, desc: name, cost: `${10 + i}`, ship: '1', path: picture };
    });
    const project = path.join(store.root, 'prints.shoplet');
    writeProject(project, products, { Window_Title: 'Print shop', ...shipping, ...settings });
    await serveStore(store, project);
    recordPages(store, (d, opened) => { opened.problems.push(`dialog: ${d.message()}`); d.dismiss(); });
    for (const host of ['https://www.paypal.com/**', 'https://www.paypalobjects.com/**', 'https://checkout.google.com/**',
        'https://sandbox.google.com/**']) {
        await store.browser.context.route(host, (r) => {
            if (r.request().method() !== 'POST') return r.fulfill({ contentType: 'image/gif', body: gif });
            store.posted.push(r.request().postData());
            return r.fulfill({ contentType: 'text/plain', body: 'posted' });
        });
    }
    return store;
}

// Adds the prints from the index page in two visits, with the cart page in between: the second visit adds to a cart
// that a cart page stored again.
async function fillCart(store) {
    const add = async (from, to) => {
        const page = await store.open('index.html');
        for (let k = from; k < to; k++) {
            await page.selectOption(`select[name="Option${k}A"]`, '1');
            await page.locator(`input[type="button"][id="#a${k + 1}"]`).click();
        }
        await page.close();
    };
    await add(0, 3);
    await (await store.open('viewcart.html')).close();
    await add(3, names.length);
}

// Each thumbnail of the cart table, once every picture has loaded, with the row it stands in; and the page's text.
async function shown(page) {
    await page.waitForFunction(() => [...document.images].every((i) => i.complete));
    return page.evaluate(() => ({
        text: document.body.innerText,
        pictures: [...document.images].filter((i) => /\/thumbnails\//.test(i.src)).map((i) => ({
            src: i.getAttribute('src'), alt: i.alt, width: i.naturalWidth,
            // (each run of blanks one blank; a no-break space is the name's own)
            row: i.closest('tr')?.innerText.replace(/[ \t\n\r\f]+/g, ' ').trim() ?? '',
        })),
    }));
}

function assertPrintsShown(seen, where) {
    assert.deepEqual(seen.pictures.map((p) => p.alt), texts, `${where}: ${JSON.stringify(seen.pictures)}`);
    for (const [k, picture] of seen.pictures.entries()) {
        assert.ok(picture.width > 0, `${where}: the thumbnail of ${names[k]} (${picture.src}) loads`);
        assert.ok(picture.row.includes(texts[k]), `${where}: the row of ${names[k]} names it: ${picture.row}`);
    }
    assert.doesNotMatch(seen.text, markup, where);
    assert.doesNotMatch(seen.text, /\^~ \^|<b>|<\/script>/, where);
}

// The values of the fields of a posted form whose names match `field` (its number captured), in their order.
function numbered(post, field) {
    return formPairs(post).filter(([n]) => field.test(n)).sort(([a], [b]) => Number(a.match(field)[1]) - Number(b.match(field)[1]))
        .map(([, v]) => v);
}

// Sends the checkout page's order to PayPal's web cart; what PayPal was posted.
async function payWithPayPal(store, page) {
    const before = store.posted.length;
    await fillOrder(page);
    await Promise.all([page.waitForURL(/paypal/), page.locator('img[alt="PayPal submit"]').last().evaluate((e) => e.click())]);
    assert.equal(store.posted.length, before + 1);
    return store.posted.at(-1);
}

const checkoutStores = [
    { kind: 'the cart posted to checkout1.php', settings: { ...payPalBeside, FinalCheckoutPost: 'true' }, posted: true },
    { kind: 'the cookie cart', settings: payPalBeside, posted: false },
];

for (const kind of checkoutStores) {
    describe(`print names on the cart pages, ${kind.kind}`, () => {
        let store;
        before(async () => {
            store = await printStore(kind.settings);
        });
        after(async () => { await store?.close(); });

        test('the store builds and the prints go into the cart', async () => {
            assert.equal(store.built.status, 0, store.built.stdout + store.built.stderr);
            await fillCart(store);
        });

        test('view-cart, checkout and checkout1 show every print with its thumbnail and its name as text', async () => {
            for (const relative of ['viewcart.html', 'checkout.html']) {
                const page = await store.open(relative);
                assertPrintsShown(await shown(page), relative);
                await page.close();
            }
            const page = await store.open('checkout.html');
            if (kind.posted) {
                // The prologue keeps the posted cart in the cookies as the cart script keeps it.
                const held = parseCart(await page.evaluate(() => document.cookie), 5);
                let kept = [];
                await page.route('**/checkout1.php', async (route) => {
                    const response = await route.fetch();
                    kept = response.headersArray().filter((h) => h.name.toLowerCase() === 'set-cookie')
                        .map((h) => h.value.split(';')[0]);
                    await route.fulfill({ response });
                });
                await Promise.all([page.waitForURL(/checkout1\.php$/),
                    page.locator('input[type="button"][onclick*="form77.submit"]').click()]);
                assert.deepEqual(parseCart(kept.join('; '), 5).items, held.items);
            } else {
                await page.goto(store.php.url + 'checkout1.html');
            }
            assertPrintsShown(await shown(page), 'checkout1');
            // PayPal's web cart is sent each print's name without its thumbnail.
            const post = await payWithPayPal(store, page);
            assert.deepEqual(numbered(post, /^item_name_(\d+)$/), texts);
            await page.close();
            // The cart that the checkout page's prologue stored reads the same on the cart pages.
            for (const relative of ['viewcart.html', 'checkout.html']) {
                const again = await store.open(relative);
                assertPrintsShown(await shown(again), `${relative} again`);
                await again.close();
            }
        });

        test('the receipt and the order mail name each print by the same text, at the price the mail writes', async () => {
            let page;
            if (kind.posted) {
                page = await store.open('checkout.html');
                await Promise.all([page.waitForURL(/checkout1\.php$/),
                    page.locator('input[type="button"][onclick*="form77.submit"]').click()]);
            } else {
                page = await store.open('checkout1.html');
            }
            const receipt = await sendOrder(page);
            await page.close();
            const line = /^Product (\S+) (.*) @ cost (\S+) with (\d+) ordered$/;
            const items = receipt.split('\n').map((l) => l.trim().match(line)).filter((m) => m !== null);
            assert.deepEqual(items.map((m) => [m[2], m[3], m[4]]), texts.map((t, k) => [t, `${10 + k}.00`, '1']), receipt);
            const mail = store.php.mails().at(-1) ?? '';
            for (const [k, text] of texts.entries()) {
                const mailed = mail.split('\n').find((l) => l.includes(items[k][1]) && l.includes(` ${text}`));
                assert.ok(mailed !== undefined && mailed.includes(`${10 + k}.00`), `${text} in the mail: ${mail}`);
            }
            assert.doesNotMatch(receipt + mail, /\^~ \^|<b>|<\/script>|thumbnails\//);
        });

        test('no page showed an error', () => {
            assert.deepEqual(store.problems(), []);
            assert.deepEqual(store.php.phpErrors(), []);
        });
    });
}

describe('print names on the index page', () => {
    // Prints without a picture: the index page shows each name as its markup, in the row of its add-to-cart button.
    test('the index page shows each name as the text the cart pages show and the order scripts give', async () => {
        const store = await printStore(payPalBeside, { pictures: false });
        try {
            assert.equal(store.built.status, 0, store.built.stdout + store.built.stderr);
            const page = await store.open('index.html');
            const shownNames = await page.evaluate((count) => Array.from({ length: count }, (_, k) => {
                const row = document.getElementById(`#a${k + 1}`).closest('tr');
                return row.cells[0].innerText.replace(/[ \t\n\r\f]+/g, ' ').trim();
            }), names.length);
            assert.deepEqual(shownNames, texts);
            for (let k = 0; k < names.length; k++) {
                await page.selectOption(`select[name="Option${k}A"]`, '1');
                await page.locator(`input[type="button"][id="#a${k + 1}"]`).click();
            }
            await page.close();
            for (const relative of ['viewcart.html', 'checkout.html', 'checkout1.html']) {
                const cart = await store.open(relative);
                const rows = await cart.evaluate(() => [...document.querySelectorAll('tr')]
                    .map((r) => r.innerText.replace(/[ \t\n\r\f]+/g, ' ').trim()));
                for (const [k, text] of texts.entries())
                    assert.ok(rows.some((r) => r.includes(text)), `${relative}: a row names ${names[k]} ${text}: ${rows.join(' | ')}`);
                assert.doesNotMatch(rows.join('\n'), /&amp;|&lt;|&nbsp;|&#36;|&eacute;|<i>|<br>|Ital ic/, relative);
                await cart.close();
            }
            const order = await store.open('checkout1.html');
            const receipt = await sendOrder(order);
            await order.close();
            const line = /^Product (\S+) (.*) @ cost (\S+) with (\d+) ordered$/;
            const items = receipt.split('\n').map((l) => l.trim().match(line)).filter((m) => m !== null);
            assert.deepEqual(items.map((m) => m[2]), texts, receipt);
            assert.deepEqual(store.problems(), []);
            assert.deepEqual(store.php.phpErrors(), []);
        } finally {
            await store.close();
        }
    });
});

describe('print names sent to the other processors', () => {
    // Buttons that sell one option each: the item is described by its short description, which is the print's name.
    const byDescription = { ShoppingCartDescType: '8' };

    test('PayPal\'s add-to-cart links name each print without its thumbnail', async () => {
        const store = await printStore({ SelectedProcessType: '1', PayPal_Email: 'pay@example.com', ...byDescription });
        try {
            assert.equal(store.built.status, 0, store.built.stdout + store.built.stderr);
            const page = await store.open('index.html');
            const links = await page.evaluate(() => [...document.querySelectorAll('[onclick*="paypal.com/cart/add"]')]
                .map((e) => e.getAttribute('onclick')));
            const sent = links.map((l) => decodeURIComponent(l.match(/[?&]item_name=([^&']*)/)[1]));
            assert.deepEqual(sent, texts, JSON.stringify(links));
            assert.deepEqual(store.problems(), []);
        } finally {
            await store.close();
        }
    });

    test('Google Checkout\'s buy buttons name each print without its thumbnail', async () => {
        const store = await printStore({ SelectedProcessType: '10', 'shoppingcart.GoogleID': '1234567890',
            'shoppingcart.googleKey': 'gkey', 'shoppingcart.googlesandbox': 'true', ...byDescription });
        try {
            assert.equal(store.built.status, 0, store.built.stdout + store.built.stderr);
            const page = await store.open('index.html');
            const carts = await page.evaluate(() => [...document.querySelectorAll('form[name="BB_BuyButtonForm"]')]
                .map((f) => f.elements.cart.value));
            const xml = (s) => s.replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&quot;/g, '"').replace(/&apos;/g, "'")
                .replace(/&amp;/g, '&');
            const items = carts.map((c) => Buffer.from(c.replace(/\s+/g, ''), 'base64').toString('utf8'))
                .map((doc) => ['item-name', 'item-description'].map((tag) => xml(doc.match(new RegExp(`<${tag}>([^<]*)</${tag}>`))[1])));
            assert.deepEqual(items, texts.map((n) => [n, n]));
        } finally {
            await store.close();
        }
    });

    test('Google Checkout\'s form on the cart page describes each print by its name', async () => {
        const store = await printStore({ ...payPalBeside, 'shoppingcart.GoogleID': '1234567890',
            'shoppingcart.googleKey': 'gkey', 'shoppingcart.bevelGoogle2': 'true' });
        try {
            assert.equal(store.built.status, 0, store.built.stdout + store.built.stderr);
            await fillCart(store);
            const page = await store.open('viewcart.html');
            assertPrintsShown(await shown(page), 'viewcart.html');
            const described = await page.evaluate(() => [...document.querySelectorAll('#GoogleCartForm input')]
                .filter((i) => /^item_description_\d+$/.test(i.name)).map((i) => i.value));
            assert.deepEqual(described, texts);
            assert.deepEqual(store.problems(), []);
        } finally {
            await store.close();
        }
    });

    test('PayPal Pro\'s express checkout names each print without its thumbnail', async () => {
        const root = tempDir();
        fs.mkdirSync(path.join(root, 'standin'));
        const standin = await startPhp(path.join(root, 'standin'), { router: path.join(here, '..', 'data', 'nvp-standin.php') });
        const store = await printStore({ SelectedProcessType: '11', bevelPaypalPro: 'true', ...phpMail,
            PaypalPro_apiuser: 'shop_api1.example.com', PaypalPro_password: 'secret', PaypalPro_signature: 'SIG',
            PaypalPro_endpoint: `${standin.url}nvp`, PaypalPro_url: `${standin.url}webscr&cmd=_express-checkout&token=` });
        try {
            assert.equal(store.built.status, 0, store.built.stdout + store.built.stderr);
            await fillCart(store);
            const page = await store.open('checkout.html');
            assertPrintsShown(await shown(page), 'checkout.html');
            const back = page.waitForURL(/ReviewOrder\.php\?.*PayerID=/);
            await page.locator('input[name="submit"]').evaluate((e) => e.click());
            await back;
            const log = fs.readFileSync(path.join(root, 'standin', 'requests.log'), 'utf8').trim().split('\n')
                .map((l) => JSON.parse(l));
            const set = log.find((c) => c.method === 'SetExpressCheckout');
            assert.ok(set, JSON.stringify(log));
            assert.deepEqual(names.map((n, k) => set.fields[`L_NAME${k}`]), texts);
            assert.deepEqual(store.php.phpErrors(), []);
        } finally {
            await store.close();
            await standin.stop();
            fs.rmSync(root, { recursive: true, force: true });
        }
    });
});
