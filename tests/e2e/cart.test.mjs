// The shopper's cart on stores built with the devtool, driven in Chromium: adding from the index page and from a
// product page, changing quantities, reloading and coming back, with the cart cookie record read back from the
// browser and the totals and item count the pages show.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { makeJpeg, parseCart } from './lib/fixtures.mjs';
import { settledCookies, tempDir } from './lib/harness.mjs';
import { writeProject } from './lib/project.mjs';
import { cartOf, recordPages, serveStore } from './lib/store.mjs';

const pictureName = 'Été à Paris';
// A name with both quotes, which the add-to-cart handlers carry inside their attribute and string literals.
const teaName = `Tom's "green" tea`;

// Builds a store of a picture product (19.99, shipping 1) and a text product (3, shipping 0.5) with the given
// settings, serves it and opens a browser on it. Returns the handle the tests use.
async function cartStore(settings) {
    const store = { root: tempDir() };
    store.site = path.join(store.root, 'site');
    fs.mkdirSync(path.join(store.root, 'photos'));
    const picture = path.join(store.root, 'photos', `${pictureName}.jpg`);
    makeJpeg(picture, 320, 240);
    writeProject(path.join(store.root, 'cart.shoplet'), [
        { name: pictureName, desc: 'A print', cost: '19.99', ship: '1', path: picture },
        { name: teaName, desc: 'Loose leaf tea', cost: '3', ship: '0.5' },
    ], { Window_Title: 'Cart shop', ...settings });
    await serveStore(store, path.join(store.root, 'cart.shoplet'));
    // Every page opened by a test, with what went wrong on it.
    return recordPages(store, (d, opened) => { opened.problems.push(`dialog: ${d.message()}`); d.dismiss(); });
}

async function add(page, itemNumber, quantityField, quantity) {
    await page.selectOption(`select[name="${quantityField}"]`, String(quantity));
    await page.locator(`input[type="button"][id="#a${itemNumber}"]`).click();
}

function quantities(cart) {
    return Object.fromEntries(cart.items.map((i) => [i.number, i.quant]));
}

describe('the cookie cart', () => {
    let store;
    before(async () => { store = await cartStore({}); });
    after(async () => { await store?.close(); });

    test('the store builds', () => {
        assert.equal(store.built.status, 0, store.built.stdout + store.built.stderr);
    });

    test('three prints from the index page cost 59.97', async () => {
        const page = await store.open('index.html');
        assert.equal(await page.inputValue('input[name="total"]'), '$0.00');
        await add(page, 1, 'Option0A', 3);
        assert.equal(await page.inputValue('input[name="tOption0A"]'), '$59.97');
        assert.equal(await page.inputValue('input[name="total"]'), '$59.97');
        const cart = await cartOf(page, 5);
        assert.equal(cart.header.length, 5);
        assert.deepEqual(cart.items, [{
            number: '1', desc: `<img src="thumbnails/${encodeURIComponent(pictureName)}.jpg" alt="&#201;t&#233; &#224; Paris"><br> ${pictureName}`, cost: '19.99', ship: '1',
            quant: '3',
        }]);
        assert.deepEqual(cart.stray, []);
        await page.close();
    });

    test('tea added on its own page joins the cart; the page shows the cart total and item count', async () => {
        const page = await store.open('pages/p002.html');
        assert.equal(await page.inputValue('input[name="total"]'), '$59.97');
        assert.equal(await page.inputValue('input[name="totalincart"]'), '3');
        await add(page, 2, 'Option1A', 2);
        assert.equal(await page.inputValue('input[name="tOption1A"]'), '$6.00');
        assert.equal(await page.inputValue('input[name="total"]'), '$65.97');
        assert.equal(await page.inputValue('input[name="totalincart"]'), '5');
        const cart = await cartOf(page, 5);
        assert.deepEqual(cart.items.map((i) => [i.number, i.desc, i.cost, i.ship, i.quant]).at(-1),
            ['2', teaName, '3', '0.5', '2']);
        assert.deepEqual(quantities(cart), { 1: '3', 2: '2' });
        await page.close();
    });

    test('the index page comes back with both rows and the total', async () => {
        const page = await store.open('index.html');
        assert.equal(await page.inputValue('select[name="Option0A"]'), '3');
        assert.equal(await page.inputValue('select[name="Option1A"]'), '2');
        assert.equal(await page.inputValue('input[name="tOption0A"]'), '$59.97');
        assert.equal(await page.inputValue('input[name="tOption1A"]'), '$6.00');
        assert.equal(await page.inputValue('input[name="total"]'), '$65.97');
        await page.close();
    });

    test('a changed quantity replaces the old one and survives a reload', async () => {
        const page = await store.open('index.html');
        await add(page, 1, 'Option0A', 1);
        assert.equal(await page.inputValue('input[name="total"]'), '$25.99');
        let cart = await cartOf(page, 5);
        assert.deepEqual(cart.items.map((i) => i.number), ['1', '2']);
        assert.deepEqual(quantities(cart), { 1: '1', 2: '2' });
        await page.reload({ waitUntil: 'load' });
        assert.equal(await page.inputValue('select[name="Option0A"]'), '1');
        assert.equal(await page.inputValue('input[name="total"]'), '$25.99');
        // Tea taken out on its own page stays out on the index page.
        const tea = await store.open('pages/p002.html');
        await add(tea, 2, 'Option1A', 0);
        assert.equal(await tea.inputValue('input[name="total"]'), '$19.99');
        assert.equal(await tea.inputValue('input[name="totalincart"]'), '1');
        await tea.close();
        await page.reload({ waitUntil: 'load' });
        assert.equal(await page.inputValue('select[name="Option1A"]'), '0');
        assert.equal(await page.inputValue('input[name="tOption1A"]'), '$0.00');
        assert.equal(await page.inputValue('input[name="total"]'), '$19.99');
        cart = await cartOf(page, 5);
        assert.deepEqual(quantities(cart), { 1: '1', 2: '0' });
        await page.close();
    });

    test('no page showed an error', () => {
        assert.deepEqual(store.problems(), []);
        assert.deepEqual(store.php.phpErrors(), []);
    });
});

describe('the cookie cart of a store numbered from 100', () => {
    let store;
    before(async () => { store = await cartStore({ StartNumber: '100' }); });
    after(async () => { await store?.close(); });

    test('the index page and the product pages name the same items', async () => {
        assert.equal(store.built.status, 0, store.built.stdout + store.built.stderr);
        const product = await store.open('pages/p002.html');
        await add(product, 101, 'Option1A', 2);
        assert.deepEqual(quantities(await cartOf(product, 5)), { 101: '2' });
        await product.close();
        const page = await store.open('index.html');
        assert.equal(await page.inputValue('select[name="Option1A"]'), '2');
        await add(page, 100, 'Option0A', 3);
        assert.deepEqual(quantities(await cartOf(page, 5)), { 101: '2', 100: '3' });
        assert.equal(await page.inputValue('input[name="total"]'), '$65.97');
        await page.close();
        const picture = await store.open('pages/p001.html');
        assert.equal(await picture.inputValue('select[name="Option0A"]'), '3');
        assert.equal(await picture.inputValue('input[name="totalincart"]'), '5');
        await picture.close();
        assert.deepEqual(store.problems(), []);
    });
});

describe('the cookie cart under a cookie name of the merchant', () => {
    let store;
    before(async () => { store = await cartStore({ CookieName: 'MyShop', 'prefs.Comments': 'true' }); });
    after(async () => { await store?.close(); });

    test('the cart is kept in chunks of that name and read back from them', async () => {
        assert.equal(store.built.status, 0, store.built.stdout + store.built.stderr);
        const page = await store.open('index.html');
        // Long comments need a second chunk.
        await page.fill('input[name="tComments0A"]', 'p'.repeat(3000));
        await add(page, 1, 'Option0A', 1);
        await page.fill('input[name="tComments1A"]', 't'.repeat(3000));
        await add(page, 2, 'Option1A', 2);
        const cart = parseCart(await page.evaluate(() => document.cookie), 6, 'MyShop');
        assert.equal(cart.chunks.length, 2);
        assert.deepEqual(cart.items.map((i) => [i.number, i.quant, i.comment.length]), [['1', '1', 3000],
            ['2', '2', 3000]]);
        assert.deepEqual((await settledCookies(store.browser.context, page)).map((c) => c.name).sort(),
            ['MyShop', 'MyShop1']);
        await page.reload({ waitUntil: 'load' });
        assert.equal(await page.inputValue('input[name="total"]'), '$25.99');
        assert.equal((await page.inputValue('input[name="tComments1A"]')).length, 3000);
        await page.close();
        assert.deepEqual(store.problems(), []);
    });
});

describe('the cookie cart with shipping per item, priced in euros', () => {
    let store;
    before(async () => { store = await cartStore({ indship: 'true', dollarfieldText: 'EUR' }); });
    after(async () => { await store?.close(); });

    test('totals carry no dollar sign and the record holds the shipping total', async () => {
        assert.equal(store.built.status, 0, store.built.stdout + store.built.stderr);
        const page = await store.open('index.html');
        await add(page, 1, 'Option0A', 3);
        assert.equal(await page.inputValue('input[name="tOption0A"]'), '59.97');
        assert.equal(await page.inputValue('input[name="total"]'), '59.97');
        await page.close();
        const tea = await store.open('pages/p002.html');
        await add(tea, 2, 'Option1A', 2);
        assert.equal(await tea.inputValue('input[name="total"]'), '65.97');
        const cart = await cartOf(tea, 5);
        // Three prints at 1 and two teas at 0.50.
        assert.equal(Number(cart.header[0]), 4);
        assert.deepEqual(quantities(cart), { 1: '3', 2: '2' });
        await tea.close();
        const again = await store.open('index.html');
        assert.equal(await again.inputValue('input[name="total"]'), '65.97');
        assert.equal(await again.inputValue('input[name="tOption1A"]'), '6.00');
        await again.close();
        assert.deepEqual(store.problems(), []);
    });
});

describe('the cookie cart with a single pull-down', () => {
    let store;
    before(async () => { store = await cartStore({ 'shoppingcart.SingleOptionPulldown': 'true' }); });
    after(async () => { await store?.close(); });

    test('three prints from the product page cost 59.97', async () => {
        assert.equal(store.built.status, 0, store.built.stdout + store.built.stderr);
        const page = await store.open('pages/p001.html');
        await add(page, 1, 'Option0', 3);
        assert.equal(await page.inputValue('input[name="tOption00"]'), '$59.97');
        assert.equal(await page.inputValue('input[name="total"]'), '$59.97');
        assert.equal(await page.inputValue('input[name="totalincart"]'), '3');
        const cart = await cartOf(page, 5);
        assert.equal(cart.items.length, 1);
        assert.equal(cart.items[0].number, '1');
        assert.equal(cart.items[0].cost, '19.99');
        assert.equal(cart.items[0].quant, '3');
        assert.match(cart.items[0].desc, new RegExp(`${pictureName} @ \\$19\\.99$`));
        await page.close();
    });

    test('the index page adds tea and changes the prints without a second line', async () => {
        const page = await store.open('index.html');
        assert.equal(await page.inputValue('input[name="total"]'), '$59.97');
        await add(page, 2, 'Option1A', 2);
        assert.equal(await page.inputValue('input[name="tOption1A"]'), '$6.00');
        assert.equal(await page.inputValue('input[name="total"]'), '$65.97');
        await add(page, 1, 'Option0A', 1);
        assert.equal(await page.inputValue('input[name="total"]'), '$25.99');
        assert.deepEqual(quantities(await cartOf(page, 5)), { 1: '1', 2: '2' });
        await page.reload({ waitUntil: 'load' });
        assert.equal(await page.inputValue('input[name="total"]'), '$25.99');
        await page.close();
        const product = await store.open('pages/p001.html');
        assert.equal(await product.inputValue('input[name="total"]'), '$25.99');
        assert.equal(await product.inputValue('input[name="totalincart"]'), '3');
        await product.close();
    });

    test('no page showed an error', () => {
        assert.deepEqual(store.problems(), []);
    });
});

describe('the cookie cart with comments', () => {
    let store;
    before(async () => { store = await cartStore({ 'prefs.Comments': 'true' }); });
    after(async () => { await store?.close(); });

    const printNote = 'Matte, 30×40 cm; 100% "cotton" & more';

    test('a comment typed on the index page is stored with its item and comes back', async () => {
        assert.equal(store.built.status, 0, store.built.stdout + store.built.stderr);
        const page = await store.open('index.html');
        await page.fill('input[name="tComments0A"]', printNote);
        await add(page, 1, 'Option0A', 3);
        assert.equal(await page.inputValue('input[name="total"]'), '$59.97');
        let cart = await cartOf(page, 6);
        assert.equal(cart.items.length, 1);
        assert.equal(cart.items[0].comment, printNote);
        assert.equal(cart.items[0].quant, '3');
        await page.reload({ waitUntil: 'load' });
        assert.equal(await page.inputValue('input[name="tComments0A"]'), printNote);
        assert.equal(await page.inputValue('select[name="Option0A"]'), '3');
        assert.equal(await page.inputValue('input[name="total"]'), '$59.97');
        // A changed comment replaces the old one.
        await page.fill('input[name="tComments0A"]', 'Glossy');
        await add(page, 1, 'Option0A', 3);
        cart = await cartOf(page, 6);
        assert.deepEqual(cart.items.map((i) => [i.number, i.quant, i.comment]), [['1', '3', 'Glossy']]);
        await page.close();
    });

    test('a comment typed on the product page shows on the index page', async () => {
        const page = await store.open('pages/p002.html');
        await page.fill('input[name="tComments1A"]', 'Ceylon, please');
        await add(page, 2, 'Option1A', 2);
        assert.equal(await page.inputValue('input[name="total"]'), '$65.97');
        assert.equal(await page.inputValue('input[name="totalincart"]'), '5');
        const cart = await cartOf(page, 6);
        assert.deepEqual(cart.items.map((i) => [i.number, i.quant, i.comment]),
            [['1', '3', 'Glossy'], ['2', '2', 'Ceylon, please']]);
        await page.close();
        const index = await store.open('index.html');
        assert.equal(await index.inputValue('input[name="tComments1A"]'), 'Ceylon, please');
        assert.equal(await index.inputValue('input[name="tComments0A"]'), 'Glossy');
        assert.equal(await index.inputValue('input[name="total"]'), '$65.97');
        await index.close();
    });

    test('a separator typed into a comment leaves the other items whole', async () => {
        const page = await store.open('index.html');
        await page.fill('input[name="tComments0A"]', 'Frame ^~^ gold');
        await add(page, 1, 'Option0A', 3);
        await page.reload({ waitUntil: 'load' });
        assert.equal(await page.inputValue('input[name="tComments0A"]'), 'Frame ^~^ gold');
        assert.equal(await page.inputValue('input[name="tComments1A"]'), 'Ceylon, please');
        assert.equal(await page.inputValue('select[name="Option1A"]'), '2');
        assert.equal(await page.inputValue('input[name="total"]'), '$65.97');
        assert.equal(await page.evaluate(() => Xname.length), 2);
        await page.close();
    });

    test('no page showed an error', () => {
        assert.deepEqual(store.problems(), []);
    });
});

// The cart page takes any typed quantity, and 0 for an item taken out; the index page shows such a quantity in
// every kind of quantity list, totals it, and goes on adding.
describe('quantities from the cart page that the quantity list lacks', () => {
    // The list kind, and a quantity the list has no entry for.
    const kinds = [[0, 12], [1, 20], [2, 30], [3, 60], [4, 12], [5, 2], [6, 0]];
    for (const [menu, quantity] of kinds) {
        test(`list kind ${menu} with ${quantity} in the cart`, async () => {
            const store = await cartStore({ PopupMenu1: String(menu) });
            try {
                assert.equal(store.built.status, 0, store.built.stdout + store.built.stderr);
                await store.browser.context.addCookies([{
                    name: 'NewKtv2', url: store.php.url,
                    value: `0^~^^~^0^~^0^~^0^~^2^~^Tea^~^3^~^0.5^~^${quantity}^~^!0`,
                }]);
                const page = await store.open('index.html');
                const line = `$${(3 * quantity).toFixed(2)}`;
                assert.equal(await page.inputValue('[name="Option1A"]'), String(quantity));
                assert.equal(await page.inputValue('input[name="tOption1A"]'), line);
                assert.equal(await page.inputValue('input[name="total"]'), line);
                // The print goes in beside the tea, whose quantity stays.
                await page.locator('[name="Option0A"]').evaluate((el) => {
                    if (el.tagName === 'SELECT') el.selectedIndex = el.options.length - 1; else el.value = '1';
                });
                const prints = await page.inputValue('[name="Option0A"]');
                await page.locator('input[type="button"][id="#a1"]').click();
                assert.deepEqual(quantities(await cartOf(page, 5)), { 2: String(quantity), 1: prints });
                assert.equal(await page.inputValue('input[name="total"]'),
                    `$${(3 * quantity + 19.99 * Number(prints)).toFixed(2)}`);
                assert.deepEqual(store.problems(), []);
                await page.close();
            } finally {
                await store.close();
            }
        });
    }
});
