// Every page of a text store, a photo store and a store that takes orders, checked with tools that nobody here
// wrote: html-validate over the markup of every page as the site serves it, axe-core over the pages a shopper
// walks through as Chromium shows them (with a cart), and the texts the pages show.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { plantCart } from './lib/cartpage.mjs';
import { accessibilityErrors, markupErrors } from './lib/checkers.mjs';
import { makeJpeg } from './lib/fixtures.mjs';
import { openPage, runDevtool, startBrowser, startPhp, tempDir } from './lib/harness.mjs';
import { filesBelow, writeProject } from './lib/project.mjs';
import { closeStore } from './lib/store.mjs';

const goods = [
    { name: 'Blue mug', desc: 'A <b>blue</b> mug', cost: '4.50', ship: '1' },
    { name: 'Green tea', desc: 'Loose tea', cost: '3', ship: '0.5' },
];
const shipping = { SomeShip: 'true', GroundBox: 'true', twodaybox: 'true', M2Text: '10', M21Text: '4.5', M22Text: '9' };
const stores = [
    {
        kind: 'text',
        settings: { CreateHTMLOnly: 'true', searchbox: 'true', CouponsEnabled: 'true', CouponsText: 'Your coupon:',
            CouponsButtontext: 'Apply', ...shipping },
    },
    { kind: 'photo', photos: true, settings: { searchbox: 'true', ...shipping } },
    {
        kind: 'order',
        settings: { SelectedProcessType: '3', PHP_To_Address: 'orders@example.com', PHP_From_Address: 'shop@example.com',
            PHP_Subject: 'Order', oneship: 'true', GroundBox: 'true', S1Text: '4.5', Comments: 'true' },
    },
];
// The pages a shopper walks through: the index, a product, the two cart pages and the checkout.
const walk = ['index.html', 'pages/p001.html', 'checkout.html', 'viewcart.html', 'checkout1.html'];

for (const shop of stores) {
    describe(`the ${shop.kind} store`, () => {
        const s = {};

        before(async () => {
            s.root = tempDir();
            s.site = path.join(s.root, 'site');
            let products = goods;
            if (shop.photos) {
                fs.mkdirSync(path.join(s.root, 'photos'));
                products = [1, 2, 3].map((n) => {
                    const file = path.join(s.root, 'photos', `photo${n}.jpg`);
                    makeJpeg(file, 300, 200);
                    return { name: `Photo ${n}`, desc: 'A photo', cost: '2', ship: '0', path: file };
                });
            }
            writeProject(path.join(s.root, 'store.shoplet'), products, { Window_Title: `${shop.kind} shop`, ...shop.settings });
            s.built = runDevtool('build', path.join(s.root, 'store.shoplet'), s.site);
            s.products = products;
            s.php = await startPhp(s.site);
            s.browser = await startBrowser();
            await s.browser.context.route('**/favicon.ico', (r) => r.fulfill({ status: 204, body: '' }));
        });

        after(() => closeStore(s));

        test('is built', () => assert.equal(s.built.status, 0, s.built.stdout + s.built.stderr));

        test('html-validate finds no broken markup on any page', async () => {
            const pages = filesBelow(s.site).filter((f) => f.endsWith('.html'));
            assert.ok(pages.length >= walk.length + 1, pages.join(' '));
            const errors = [];
            for (const file of pages)
                errors.push(...await markupErrors(fs.readFileSync(path.join(s.site, file), 'utf8'), file));
            assert.deepEqual(errors, []);
        });

        test('axe-core finds nothing critical or serious on the pages of a purchase', async () => {
            const items = s.products.slice(0, 2).map((p, i) => [String(i + 1), p.name, p.cost, p.ship, '2']);
            await plantCart(s.browser.context, s.php.url, ['0', '', '0', '', '0'], items);
            const errors = [];
            for (const rel of walk) {
                const { page, problems } = await openPage(s.browser.context, s.php.url + rel);
                page.on('dialog', (d) => d.dismiss());
                errors.push(...problems.map((p) => `${rel}: ${p}`));
                errors.push(...(await accessibilityErrors(page)).map((e) => `${rel}: ${e}`));
                await page.close();
            }
            assert.deepEqual(errors, []);
        });

        test('the pages say what they are and show every amount with its cents', async () => {
            const title = (file) => fs.readFileSync(path.join(s.site, file), 'utf8').match(/<title>([^<]*)<\/title>/i)?.[1];
            assert.equal(title('viewcart.html'), 'View Cart');
            assert.equal(title('checkout.html'), 'Configure Shipping Options');
            const index = fs.readFileSync(path.join(s.site, 'index.html'), 'utf8');
            assert.equal(/thumbnail/i.test(index), Boolean(shop.photos), 'the index speaks of thumbnails');

            const { page, problems } = await openPage(s.browser.context, s.php.url + 'checkout.html');
            const table = await page.evaluate(() => [...document.querySelectorAll('table.COshipTable tr')]
                .map((r) => [...r.cells].map((c) => c.innerText.trim())));
            await page.close();
            assert.deepEqual(problems, []);
            assert.deepEqual(table.slice(0, -1), shop.settings.oneship
                ? [['Type of Shipping', 'Cost'], ['Ground', '$4.50']]
                : [['Quantity', 'Ground', 'Two Day Air'], ['1 - 10', '$4.50', '$9.00'], ['11 and above', '$0.00', '$0.00']]);
        });

        test('the search page asks for no file that the site does not have', async () => {
            const { page, problems } = await openPage(s.browser.context, `${s.php.url}search.html?keywords=mug`);
            await page.close();
            assert.deepEqual(problems, []);
        });
    });
}
