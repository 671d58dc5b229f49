// A price the merchant changes after the shopper filled the cart: the cart keeps the old price, and the order script
// takes an order only at the store's prices. On stores built with the devtool, filled in Chromium, changed in the
// project and built again into the same folder: the checkout page (and the cart page, where it stands beside the order
// scripts) brings the cart to the current prices with a notice of each change, and the order goes through at them.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { buildStore, cents, loadsWhileIdle, money, pageTotals } from './lib/cartpage.mjs';
import { parseCart } from './lib/fixtures.mjs';
import { runDevtool } from './lib/harness.mjs';
import { writeProject } from './lib/project.mjs';

const orderSettings = {
    SelectedProcessType: '3', PHP_To_Address: 'orders@example.com', PHP_From_Address: 'shop@example.com',
    PHP_Subject: 'Order', TextTotal: 'Order total', PHPProcessBodyText: 'Thank you for your order!', indship: 'true',
};
const adHoc = (giftWrap) => JSON.stringify([
    { number: 'AH1', name: 'Gift wrap', cost: giftWrap, ship: '0', typedCost: false },
    { number: 'DON', name: 'Donation', cost: '10', ship: '0', typedCost: true },
]);
// The store after the merchant's changes: the mug costs more, the tea ships for more, the hat is no longer sold (its
// item number 3 is gone) and the gift wrap (an ad hoc item) costs 4.
const changedProducts = [
    { name: 'Mug', desc: 'A mug', cost: '24.5', ship: '1.25' },
    { name: 'Tea', desc: 'Loose tea', cost: '3', ship: '0.75' },
];
// 2 x 24.50 + 3 x 3 + 4 + 7.77 (typed) = 69.77; own shipping 2 x 1.25 + 3 x 0.75 = 4.75.
const changedTotal = '74.52';
const changeNotes = [
    'The price of Mug is now $24.50 (it was $19.99).',
    'The shipping of Tea is now $0.75 (it was $0.50).',
    'The store does not sell Hat at the moment, so it was taken out of your cart.',
    'The price of Gift wrap is now $4.00 (it was $3.00).',
];

// Fills the cart from the store's own index page: 2 mugs, 3 teas, a hat, and from ad hoc buttons (which add through
// the same cart function) a gift wrap and a donation of 7.77 whose price the shopper typed.
async function fillCart(s) {
    const page = await s.open('index.html');
    for (const [item, field, quantity] of [[1, 'Option0A', 2], [2, 'Option1A', 3], [3, 'Option2A', 1]]) {
        await page.selectOption(`select[name="${field}"]`, String(quantity));
        await page.locator(`input[type="button"][id="#a${item}"]`).click();
    }
    await page.evaluate(() => { setCookie('AH1', 'Gift wrap', 1, 3, 0); setCookie('DON', 'Donation', 1, 7.77, 0); });
    const cart = parseCart(await page.evaluate(() => document.cookie), 5);
    assert.deepEqual(cart.items.map((i) => [i.number, i.cost, i.ship, i.quant]),
        [['1', '19.99', '1.25', '2'], ['2', '3', '0.5', '3'], ['3', '5.50', '0', '1'], ['AH1', '3', '0', '1'],
            ['DON', '7.77', '0', '1']]);
    await page.close();
}

// The merchant changes the store and creates the site again into the same folder.
function changeStore(s, settings) {
    writeProject(path.join(s.root, 'store.shoplet'), changedProducts,
        { Window_Title: 'Cart shop', ...settings, AdHocItems: adHoc('4') });
    const built = runDevtool('build', path.join(s.root, 'store.shoplet'), s.site);
    assert.equal(built.status, 0, built.stdout + built.stderr);
}

// The notice the page shows once it brought the cart to the store's prices: its items, and its last line.
async function notice(page) {
    await page.waitForSelector('.COPriceNote', { timeout: 10_000 });
    await page.waitForLoadState('load');
    return page.evaluate(() => {
        const box = document.querySelector('.COPriceNote');
        return { notes: [...box.querySelectorAll('li')].map((l) => l.textContent),
            last: box.querySelector('p:last-child').textContent, count: document.querySelectorAll('.COPriceNote').length };
    });
}

// The cart as the page's cookies hold it: [number, cost, ship, quant] of each item the cart still sells.
async function cartNow(page) {
    const cart = parseCart(await page.evaluate(() => document.cookie), 5);
    return cart.items.filter((i) => i.quant !== '0').map((i) => [i.number, i.cost, i.ship, i.quant]);
}

// Fills every text field of the order form, as a shopper would, and sends it; the receipt page's text.
async function sendOrder(page) {
    await page.evaluate(() => {
        for (const e of document.forms.form77.elements) {
            if (e.type !== 'text' && e.tagName !== 'TEXTAREA') continue;
            e.value = e.name === 'CCdate' ? '12/2030' : (e.name === 'CCnumber' ? '4111111111111111'
                : (e.name === 'BEmail' ? 'shopper@example.com' : `v-${e.name}`));
        }
    });
    await Promise.all([page.waitForURL(/process\.php$/), page.click('input[name="Submit Order"]')]);
    return page.innerText('body');
}

// Every request the browser makes for the store's current prices.
function priceRequests(s) {
    const asked = [];
    s.browser.context.on('request', (r) => { if (r.url().includes('orderprices.php')) asked.push(r.url()); });
    return asked;
}

describe('a cart filled before the merchant changed the prices is ordered at the current prices', () => {
    // Where the shopper meets the changed prices first.
    const roads = [
        { name: 'on the checkout page', settings: {}, first: 'checkout1.html' },
        { name: 'on the cart page, before the checkout page', settings: {}, first: 'checkout.html', then: 'checkout1.html' },
        // The cart page stands on the shop's host and the checkout page beside the order scripts on another: the
        // cart page cannot ask them and posts the old cart, and the checkout page brings it to the current prices.
        { name: 'on a checkout page of another host that the cart page posts to',
          settings: { finalCheckout: 'true', FinalCheckoutPost: 'true', finalURL: 'checkout1.php' },
          first: 'checkout.html', post: true },
    ];
    for (const road of roads) {
        test(road.name, async () => {
            const settings = { ...orderSettings, ...road.settings };
            const s = await buildStore({ ...settings, AdHocItems: adHoc('3') });
            try {
                const asked = priceRequests(s);
                await fillCart(s);
                changeStore(s, settings);
                let page = await s.open(road.first);
                if (road.post) {
                    // The cart page leaves the cart as it is and asks nothing; its post carries the old prices.
                    await page.waitForLoadState('networkidle');
                    assert.equal((await pageTotals(page)).total, '69.25');
                    assert.deepEqual(asked, []);
                    await Promise.all([page.waitForURL(/checkout1\.php$/), page.click('input[value="Proceed to Checkout"]')]);
                }
                const shown = await notice(page);
                assert.deepEqual(shown.notes, changeNotes);
                assert.equal(shown.last, `Your order total is now $${changedTotal}.`);
                assert.equal(shown.count, 1);
                assert.equal(await loadsWhileIdle(page), 0, 'the page is shown again once');
                assert.equal((await pageTotals(page)).total, changedTotal);
                assert.deepEqual(await cartNow(page),
                    [['1', '24.50', '1.25', '2'], ['2', '3', '0.75', '3'], ['AH1', '4.00', '0', '1'], ['DON', '7.77', '0', '1']]);
                assert.equal(asked.length, 2, 'asked on the first showing and again on the second');
                assert.match(decodeURIComponent(new URL(asked[0]).search), /^\?n=1,2,3,AH1,DON$/);
                if (road.then) {
                    // The cart is at the store's prices now: the checkout page shows no notice.
                    page = await s.open(road.then);
                    await page.waitForLoadState('networkidle');
                    assert.equal(await page.$('.COPriceNote'), null);
                    assert.equal((await pageTotals(page)).total, changedTotal);
                }
                const receipt = await sendOrder(page);
                assert.match(receipt, /Thank you for your order!/, receipt);
                const mails = s.php.mails();
                assert.equal(mails.length, 1);
                assert.match(mails[0], /^Order total= 74\.52$/m);
                assert.match(mails[0], /Mug[^\n]* @ cost 24\.50 with 2 ordered/);
                assert.match(mails[0], /Gift wrap[^\n]* @ cost 4\.00 with 1 ordered/);
                assert.match(mails[0], /Donation[^\n]* @ cost 7\.77 with 1 ordered \(price typed by the shopper\)/);
                assert.doesNotMatch(mails[0], /Hat|19\.99/);
                assert.deepEqual(s.allProblems(), []);
                assert.deepEqual(s.php.phpErrors(), []);
            } finally {
                await s.close();
            }
        });
    }
});

// What the shopper typed before the store answered stays over the page's showing again; the card number does not.
test('the checkout page keeps what the shopper typed while it asked', async () => {
    const s = await buildStore({ ...orderSettings, AdHocItems: adHoc('3') });
    try {
        await fillCart(s);
        changeStore(s, orderSettings);
        let answer;
        const answered = new Promise((resolve) => { answer = resolve; });
        await s.browser.context.route('**/orderprices.php*', async (r) => { await answered; await r.continue(); });
        const page = await s.open('checkout1.html');
        await page.fill('input[name="BName"]', 'Jo Ann Smith');
        await page.fill('input[name="CCnumber"]', '4111111111111111');
        answer();
        await notice(page);
        assert.equal(await page.inputValue('input[name="BName"]'), 'Jo Ann Smith');
        assert.equal(await page.inputValue('input[name="CCnumber"]'), '');
        // Nothing of it is left in the browser once the page showed again and found the cart at the store's prices.
        await page.waitForLoadState('networkidle');
        assert.equal(await page.evaluate(() => JSON.stringify(window.sessionStorage)), '{}');
        assert.deepEqual(s.allProblems(), []);
    } finally {
        await s.close();
    }
});

// A cart that the cookies cannot hold at the store's prices stays as it was stored, and the page says so once: it
// does not show itself again and again.
test('a cart too full to be kept at the new prices says so and stays', async () => {
    const settings = { ...orderSettings, 'prefs.Comments': 'true' };
    const s = await buildStore(settings, { ownDialogs: true });
    try {
        // The mug with a comment that fills its own cookie to the byte: "NewKtv21=" and the item's fields, each
        // followed by the separator, and the cookie's end (a date of 29 characters and the path "/") make 4,096.
        const fields = (comment) => ['1', 'Mug', '19.99', '1.25', '1', comment].map((f) => escape(f)).join('^~^') + '^~^';
        const comment = 'x'.repeat(4096 - 'NewKtv21='.length - '; expires='.length - 29 - ';path=/;'.length - fields('').length);
        assert.equal(`NewKtv21=${fields(comment)}; expires=${new Date().toUTCString()};path=/;`.length, 4096);
        await s.browser.context.addCookies([
            { name: 'NewKtv2', value: '0^~^^~^0^~^0^~^0^~^!1', url: s.php.url },
            { name: 'NewKtv21', value: fields(comment), url: s.php.url },
        ]);
        // Two more digits in the mug's price make its cookie too long.
        writeProject(path.join(s.root, 'store.shoplet'), [{ name: 'Mug', desc: 'A mug', cost: '1999.99', ship: '1.25' }],
            { Window_Title: 'Cart shop', ...settings });
        const built = runDevtool('build', path.join(s.root, 'store.shoplet'), s.site);
        assert.equal(built.status, 0, built.stdout + built.stderr);

        // (the page's alert may come before the page has loaded: the browser's own listener hears it)
        const dialogs = [];
        s.browser.context.on('dialog', (d) => { dialogs.push(d.message()); d.dismiss().catch(() => {}); });
        const page = await s.open('checkout1.html');
        await page.waitForSelector('.COPriceNote', { timeout: 10_000 });
        assert.equal(await loadsWhileIdle(page), 0);
        assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('.COPriceNote p, .COPriceNote li')]
            .map((e) => e.textContent)), [
            'The store\'s prices changed since these items were put in your cart:',
            'The price of Mug is now $1999.99 (it was $19.99).',
            'Your cart is too full to be kept at these prices. Please take an item out of it, then check out again.',
        ]);
        assert.deepEqual(parseCart(await page.evaluate(() => document.cookie), 6).items.map((i) => i.cost), ['19.99']);
        assert.deepEqual(dialogs, ['Please checkout now, your cart is full']);
        assert.deepEqual(s.allProblems(), []);
    } finally {
        await s.close();
    }
});

// Where the store cannot be asked, or its answer cannot be read, the cart stays as it is and the page as it was.
describe('a store that cannot tell its prices leaves the cart as it is', () => {
    const cases = [
        { name: 'a store without PHP order scripts', settings: { SelectedProcessType: '0' }, asks: false },
        { name: 'the price script missing', remove: 'orderprices.php',
          problem: /^(http 404: .*orderprices\.php|console: Failed to load resource: .* 404 )/ },
        { name: 'the price rules missing', remove: 'orderitems.php',
          problem: /^(http 503: .*orderprices\.php|console: Failed to load resource: .* 503 )/ },
        { name: 'an answer that is no list of prices', replace: '<?php echo "<html>Server busy</html>";' },
    ];
    for (const c of cases) {
        test(c.name, async () => {
            const settings = { ...orderSettings, ...(c.settings ?? {}) };
            const s = await buildStore({ ...settings, AdHocItems: adHoc('3') });
            try {
                const asked = priceRequests(s);
                await fillCart(s);
                changeStore(s, settings);
                if (c.remove) fs.rmSync(path.join(s.site, c.remove));
                if (c.replace) fs.writeFileSync(path.join(s.site, 'orderprices.php'), c.replace);
                for (const name of ['checkout.html', 'checkout1.html']) {
                    const page = await s.open(name);
                    await page.waitForLoadState('networkidle');
                    assert.equal(await loadsWhileIdle(page), 0, name);
                    assert.equal(await page.$('.COPriceNote'), null, name);
                    // 2 x 19.99 + 3 x 3 + 5.50 + 3 + 7.77 = 65.25; own shipping 2 x 1.25 + 3 x 0.5 = 4.00
                    assert.equal((await pageTotals(page)).total, '69.25', name);
                    assert.deepEqual(await cartNow(page), [['1', '19.99', '1.25', '2'], ['2', '3', '0.5', '3'],
                        ['3', '5.50', '0', '1'], ['AH1', '3', '0', '1'], ['DON', '7.77', '0', '1']], name);
                }
                assert.equal(asked.length, c.asks === false ? 0 : 2);
                const problems = s.allProblems().filter((p) => !(c.problem && c.problem.test(p)));
                assert.deepEqual(problems, []);
            } finally {
                await s.close();
            }
        });
    }
});
