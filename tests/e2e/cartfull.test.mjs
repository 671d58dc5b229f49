// Carts filled until the browser's cookies cannot hold more: the shopper is told once the cart is full, what was
// added before survives a page change, no cookie outgrows what a browser keeps, and a cart made smaller again
// brings no removed item back.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';

import { settledCookies, tempDir } from './lib/harness.mjs';
import { writeProject } from './lib/project.mjs';
import { cartOf, recordPages, serveStore } from './lib/store.mjs';

const fullMessage = 'Please checkout now, your cart is full';
const cookieLimit = 4096;

async function fullStore(products, settings) {
    const store = { root: tempDir() };
    store.site = path.join(store.root, 'site');
    writeProject(path.join(store.root, 'full.shoplet'), products, { Window_Title: 'Full cart', ...settings });
    await serveStore(store, path.join(store.root, 'full.shoplet'));
    store.dialogs = [];
    recordPages(store, (d) => { store.dialogs.push(d.message()); d.accept(); });
    // Cookies of the site whose name and value together pass what a browser must keep.
    store.oversized = async () => (await store.browser.context.cookies())
        .filter((c) => Buffer.byteLength(c.name + c.value) > cookieLimit).map((c) => `${c.name}: ${c.value.length}`);
    return store;
}

// The row of product i on the index page (rows keyed by the product's position) and its item number.
const row = (i) => ({
    quantity: `Option${i}A`, comment: `tComments${i}A`, total: `tOption${i}A`, button: `#a${i + 1}`,
});

async function addRow(page, i, quantity, comment) {
    const r = row(i);
    if (comment !== undefined)
        await page.fill(`input[name="${r.comment}"]`, comment);
    await page.selectOption(`select[name="${r.quantity}"]`, String(quantity));
    await page.locator(`input[type="button"][id="${r.button}"]`).click();
}

describe('a cart filled with long comments', () => {
    const count = 18;
    const products = Array.from({ length: count }, (_, i) => ({
        name: `Item ${String(i + 1).padStart(2, '0')}`, desc: 'Made to order', cost: '2.50', ship: '0',
    }));
    // Each comment fills most of a cookie, so every item takes a chunk of its own.
    const note = (i) => `Note ${i + 1}: ` + 'engrave é & 100% '.repeat(120).slice(0, 3000);
    let store;
    let stored;
    let fullChunks;

    before(async () => { store = await fullStore(products, { 'prefs.Comments': 'true' }); });
    after(async () => { await store?.close(); });

    test('the cart takes items until it is full and then says so', async () => {
        assert.equal(store.built.status, 0, store.built.stdout + store.built.stderr);
        const page = await store.open('index.html');
        for (let i = 0; i < count; i++) {
            await addRow(page, i, 1, note(i));
            assert.deepEqual(await store.oversized(), [], `after item ${i + 1}`);
            // Focus leaves the comment field, whose own change handler stores the row again.
            await page.focus(`select[name="${row(0).quantity}"]`);
        }
        assert.ok(store.dialogs.length >= 1, 'the full cart shows a message');
        assert.deepEqual([...new Set(store.dialogs)], [fullMessage]);
        const cart = await cartOf(page, 6);
        stored = cart.items.length;
        // Every comment takes a chunk of its own, and a cart has fifteen.
        assert.equal(stored, 15);
        fullChunks = cart.chunks.length;
        assert.equal(fullChunks, 15);
        assert.deepEqual(cart.stray, []);
        assert.deepEqual(cart.items.map((it) => [it.number, it.quant, it.comment]),
            Array.from({ length: stored }, (_, i) => [String(i + 1), '1', note(i)]));
        // The page's own cart holds what is stored and shows its total.
        assert.equal(await page.evaluate(() => Xname.length), stored);
        assert.equal(await page.inputValue('input[name="total"]'), `$${(2.5 * stored).toFixed(2)}`);
        await page.close();
    });

    test('every stored item survives a page change', async () => {
        const product = await store.open('pages/p003.html');
        assert.equal(await product.inputValue('input[name="totalincart"]'), String(stored));
        assert.equal(await product.inputValue('input[name="total"]'), `$${(2.5 * stored).toFixed(2)}`);
        // A write from another page keeps the others.
        await product.selectOption(`select[name="${row(2).quantity}"]`, '2');
        await product.locator(`input[type="button"][id="${row(2).button}"]`).click();
        assert.equal(await product.inputValue('input[name="totalincart"]'), String(stored + 1));
        await product.close();
        assert.deepEqual(await store.oversized(), []);

        const page = await store.open('index.html');
        for (let i = 0; i < count; i++) {
            const want = i < stored ? (i === 2 ? '2' : '1') : '0';
            assert.equal(await page.inputValue(`select[name="${row(i).quantity}"]`), want, `row ${i + 1}`);
            assert.equal(await page.inputValue(`input[name="${row(i).comment}"]`), i < stored ? note(i) : '',
                `comment ${i + 1}`);
        }
        assert.equal(await page.inputValue('input[name="total"]'), `$${(2.5 * (stored + 1)).toFixed(2)}`);
        await page.close();
    });

    test('a smaller cart drops its spare cookies and brings no removed item back', async () => {
        const page = await store.open('index.html');
        for (let i = 1; i < stored; i++) {
            await addRow(page, i, 0, '');
            await page.focus(`select[name="${row(0).quantity}"]`);
        }
        const cart = await cartOf(page, 6);
        assert.deepEqual(cart.stray, []);
        assert.ok(cart.chunks.length < fullChunks, `${cart.chunks.length} chunks of ${fullChunks}`);
        // Only the chunks of the record are left: the spare ones of the full cart are gone.
        const names = (await settledCookies(store.browser.context, page)).map((c) => c.name).sort();
        assert.deepEqual(names, cart.chunks.map((_, k) => (k ? `NewKtv2${k}` : 'NewKtv2')).sort());
        await page.reload({ waitUntil: 'load' });
        for (let i = 1; i < count; i++) {
            assert.equal(await page.inputValue(`select[name="${row(i).quantity}"]`), '0', `row ${i + 1}`);
            assert.equal(await page.inputValue(`input[name="${row(i).comment}"]`), '', `comment ${i + 1}`);
        }
        assert.equal(await page.inputValue('input[name="total"]'), '$2.50');
        assert.deepEqual(quantitiesAbove0(await cartOf(page, 6)), ['1']);
        await page.close();
    });

    test('an item too large for any cookie is refused and the stored cart stays as it was', async () => {
        const page = await store.open('index.html');
        const before = (await cartOf(page, 6)).items;
        const dialogs = store.dialogs.length;
        await addRow(page, 1, 2, 'x'.repeat(5000));
        // Leaving the comment field and pressing the button each try to store the row.
        assert.ok(store.dialogs.length > dialogs);
        assert.deepEqual([...new Set(store.dialogs.slice(dialogs))], [fullMessage]);
        assert.deepEqual((await cartOf(page, 6)).items, before);
        assert.deepEqual(await store.oversized(), []);
        await page.reload({ waitUntil: 'load' });
        assert.equal(await page.inputValue(`select[name="${row(1).quantity}"]`), '0');
        assert.equal(await page.inputValue('input[name="total"]'), '$2.50');
        await page.close();
    });

    test('no page showed an error', () => {
        assert.deepEqual(store.problems(), []);
    });
});

function quantitiesAbove0(cart) {
    return cart.items.filter((i) => Number(i.quant) > 0).map((i) => i.number);
}

describe('a cart filled with many products', () => {
    // Long names make long cart lines; 200 of them need more than the fifteen cookies a cart may use.
    const count = 200;
    const products = Array.from({ length: count }, (_, i) => ({
        name: `Product ${String(i + 1).padStart(3, '0')} ` + 'with a rather long name '.repeat(12),
        desc: 'Plain', cost: '19.99', ship: '1',
    }));
    let store;
    let stored;

    before(async () => { store = await fullStore(products, {}); });
    after(async () => { await store?.close(); });

    test('the cart fills up, says so, and keeps every item it took', async () => {
        assert.equal(store.built.status, 0, store.built.stdout + store.built.stderr);
        const page = await store.open('index.html');
        // Three of every product, each through its own add-to-cart button.
        await page.evaluate((n) => {
            for (let i = 0; i < n; i++) {
                document.form['Option' + i + 'A'].value = '3';
                document.getElementById('#a' + (i + 1)).click();
            }
        }, count);
        assert.ok(store.dialogs.length >= 1);
        assert.deepEqual([...new Set(store.dialogs)], [fullMessage]);
        assert.deepEqual(await store.oversized(), []);
        const cart = await cartOf(page, 5);
        stored = cart.items.length;
        assert.ok(stored > 50 && stored < count, `${stored} items stored`);
        assert.equal(cart.chunks.length, 15);
        assert.deepEqual(cart.items.map((i) => i.number), Array.from({ length: stored }, (_, i) => String(i + 1)));
        assert.ok(cart.items.every((i) => i.quant === '3' && i.cost === '19.99'));
        assert.equal(await page.inputValue('input[name="total"]'), `$${(59.97 * stored).toFixed(2)}`);
        await page.close();

        const again = await store.open('pages/p001.html');
        assert.equal(await again.inputValue('input[name="totalincart"]'), String(3 * stored));
        await again.close();
    });

    test('taking items out and reloading brings none back', async () => {
        const page = await store.open('index.html');
        // Every item but the first goes down to nothing.
        await page.evaluate((n) => {
            for (let i = 1; i < n; i++) {
                document.form['Option' + i + 'A'].value = '0';
                document.getElementById('#a' + (i + 1)).click();
            }
        }, stored);
        const dialogs = store.dialogs.length;
        await page.reload({ waitUntil: 'load' });
        assert.equal(store.dialogs.length, dialogs);
        assert.equal(await page.inputValue('input[name="total"]'), '$59.97');
        assert.deepEqual(quantitiesAbove0(await cartOf(page, 5)), ['1']);
        assert.deepEqual((await cartOf(page, 5)).stray, []);
        assert.deepEqual(await store.oversized(), []);
        await page.close();
    });

    test('a cart emptied by dropping its first cookie does not come back from the others', async () => {
        const page = await store.open('index.html');
        await page.evaluate((n) => {
            for (let i = 0; i < n; i++) {
                document.form['Option' + i + 'A'].value = '1';
                document.getElementById('#a' + (i + 1)).click();
            }
        }, 60);
        assert.ok((await cartOf(page, 5)).chunks.length > 2);
        // An order clears the cart by expiring its first cookie; other cookies of the site stand before the cart's.
        await page.evaluate(() => {
            document.cookie = 'NewKtv2=; expires=Thu, 01 Jan 1970 00:00:00 GMT;path=/;';
            document.cookie = 'visitor=NewKtv2%3D1;path=/;';
        });
        await page.reload({ waitUntil: 'load' });
        assert.equal(await page.evaluate(() => Xname.length), 0);
        assert.equal(await page.inputValue('input[name="total"]'), '$0.00');
        assert.equal(await page.inputValue('select[name="Option5A"]'), '0');
        await page.selectOption('select[name="Option9A"]', '2');
        await page.locator('input[type="button"][id="#a10"]').click();
        const cart = await cartOf(page, 5);
        assert.deepEqual(quantitiesAbove0(cart), ['10']);
        assert.equal(cart.items.length, 1);
        assert.deepEqual(cart.stray, []);
        await page.reload({ waitUntil: 'load' });
        assert.equal(await page.inputValue('input[name="total"]'), '$39.98');
        await page.close();
    });

    test('no page showed an error', () => {
        assert.deepEqual(store.problems(), []);
    });
});
