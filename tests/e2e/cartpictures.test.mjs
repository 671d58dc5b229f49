// A photo store's cart pages in Chromium with the factory setting that shows each item's thumbnail: the prints
// added from the index page show as pictures that load on the view-cart, checkout and checkout1 pages, the names
// as text with no markup, and PayPal's web cart is sent the plain names. A cart kept from before the thumbnails
// had alt text, and one a shopper wrote, are shown the same safe way.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { formPairs, gif, plantCart } from './lib/cartpage.mjs';
import { makeJpeg } from './lib/fixtures.mjs';
import { tempDir } from './lib/harness.mjs';
import { writeProject } from './lib/project.mjs';
import { recordPages, serveStore } from './lib/store.mjs';
import { fillOrder } from './lib/orders.mjs';

const photos = ['Été à Paris', 'Dawn & Dusk'];
const tea = 'Green tea';
const cartPages = ['viewcart.html', 'checkout.html', 'checkout1.html'];

// What a cart page shows: its text, and each thumbnail with the row it stands in, once every picture has loaded.
async function shown(page) {
    await page.waitForFunction(() => [...document.images].every((i) => i.complete));
    return page.evaluate(() => ({
        text: document.body.innerText,
        pictures: [...document.images].filter((i) => i.src.includes('/thumbnails/')).map((i) => ({
            src: decodeURIComponent(i.getAttribute('src')), alt: i.alt, width: i.naturalWidth,
            row: i.closest('tr')?.innerText.replace(/\s+/g, ' ').trim(),
        })),
        rows: [...document.querySelectorAll('tr')].map((r) => r.innerText.replace(/\s+/g, ' ').trim()),
    }));
}

// Markup of the cart that a page would show as text.
const markup = /<img|<br|alt=|src=|&lt;|&gt;|&#\d+;|&amp;/i;

describe('a photo store\'s cart shows each print\'s thumbnail', () => {
    let store;
    before(async () => {
        store = { root: tempDir() };
        store.site = path.join(store.root, 'site');
        fs.mkdirSync(path.join(store.root, 'photos'));
        const products = photos.map((name, i) => {
            const picture = path.join(store.root, 'photos', `${name}.jpg`);
            makeJpeg(picture, 480, 320, ['steelblue', 'firebrick'][i]);
            return { name, desc: 'A print', cost: '19.99', ship: '1', path: picture };
        });
        products.push({ name: tea, desc: 'Loose leaf tea', cost: '3', ship: '0.5' });
        const project = path.join(store.root, 'photos.shoplet');
        // PHP mail with PayPal's web cart beside it.
        writeProject(project, products, {
            Window_Title: 'Photo shop', SelectedProcessType: '3', PayPal2: 'true', PayPal_Email: 'pay@example.com',
            PHP_To_Address: 'orders@example.com', PHP_From_Address: 'shop@example.com', PHP_Subject: 'Order',
            oneship: 'true', groundbox: 'true', S1Text: '4.5',
        });
        await serveStore(store, project);
        recordPages(store, (d, opened) => { opened.problems.push(`dialog: ${d.message()}`); d.dismiss(); });
        store.paypal = [];
        await store.browser.context.route('https://www.paypal.com/**', (r) => {
            if (r.request().method() !== 'POST') return r.fulfill({ contentType: 'image/gif', body: gif });
            store.paypal.push(r.request().postData());
            return r.fulfill({ contentType: 'text/plain', body: 'paypal' });
        });
    });
    after(async () => { await store?.close(); });

    test('the store builds', () => {
        assert.equal(store.built.status, 0, store.built.stdout + store.built.stderr);
    });

    test('two prints and the tea added from the index page', async () => {
        const page = await store.open('index.html');
        for (const [number, field, quantity] of [[1, 'Option0A', 2], [2, 'Option1A', 1], [3, 'Option2A', 3]]) {
            await page.selectOption(`select[name="${field}"]`, String(quantity));
            await page.locator(`input[type="button"][id="#a${number}"]`).click();
        }
        assert.equal(await page.inputValue('input[name="total"]'), '$68.97');
        await page.close();
    });

    for (const relative of cartPages) {
        test(`${relative}: each print's row shows its thumbnail and its name as text`, async () => {
            const page = await store.open(relative);
            const seen = await shown(page);
            assert.deepEqual(seen.pictures.map((p) => [p.src, p.alt]),
                photos.map((name) => [`thumbnails/${name}.jpg`, name]), JSON.stringify(seen.rows));
            for (const picture of seen.pictures) {
                assert.ok(picture.width > 0, `${picture.src} loads`);
                assert.ok(picture.row.includes(picture.alt), `the row of ${picture.alt}: ${picture.row}`);
            }
            for (const name of [...photos, tea])
                assert.ok(seen.rows.some((r) => r.includes(name)), `a row names ${name}: ${JSON.stringify(seen.rows)}`);
            assert.doesNotMatch(seen.text, markup);
            await page.close();
        });
    }

    test('PayPal is sent the plain names', async () => {
        const page = await store.open('checkout1.html');
        await fillOrder(page);
        await Promise.all([page.waitForURL(/paypal/),
            page.locator('img[alt="PayPal submit"]').last().evaluate((e) => e.click())]);
        assert.equal(store.paypal.length, 1);
        const sent = new Map(formPairs(store.paypal[0]));
        assert.deepEqual([1, 2, 3].map((k) => [sent.get(`item_name_${k}`), sent.get(`quantity_${k}`)]),
            [[photos[0], '2'], [photos[1], '1'], [tea, '3']]);
        await page.close();
    });

    test('a cart kept from before the thumbnails had alt text, and a name a shopper wrote', async () => {
        const hostile = '<img src="javascript:alert(1)" onerror="window.__hit = 1" alt="x"><br><b onmouseover="window.__hit = 1">Mine</b>';
        await plantCart(store.browser.context, store.php.url, ['4.5', '', '', 'ground', '0'], [
            ['1', `<img src="thumbnails/${encodeURIComponent(photos[0])}.jpg"><br> ${photos[0]}`, '19.99', '1', '1'],
            ['3', hostile, '3', '0.5', '1'],
        ]);
        for (const relative of cartPages) {
            const page = await store.open(relative);
            const seen = await shown(page);
            assert.deepEqual(seen.pictures.map((p) => [p.src, p.alt]), [[`thumbnails/${photos[0]}.jpg`, '']], `${relative}: ${JSON.stringify(seen.rows)}`);
            assert.ok(seen.pictures[0].width > 0, `${relative}: the thumbnail loads`);
            assert.doesNotMatch(seen.text, markup, relative);
            assert.ok(seen.rows.some((r) => r.includes(photos[0])), relative);
            // The name shows as its text, its markup left out.
            assert.ok(seen.rows.some((r) => /(^|\s)Mine(\s|$)/.test(r) && !r.includes('<b')),
                `${relative}: the shopper's name is shown as its text: ${JSON.stringify(seen.rows)}`);
            assert.equal(await page.evaluate(() => document.querySelector('b[onmouseover], img[onerror]') === null
                && window.__hit === undefined), true, relative);
            await page.close();
        }
    });

    test('no page showed an error', () => {
        assert.deepEqual(store.problems(), []);
        assert.deepEqual(store.php.phpErrors(), []);
    });
});
