// The ad hoc code at work in Chromium: node adhoc-chromium.mjs <sample folder> <item name> <number>. The folder is
// the ad hoc sample's: "Sample.html" with the Normal kind's code beside the cart pages, "usercost.html" with the
// Normal code that lets the shopper type the cost, "paypal.html" and "paypal-usercost.html" with the PayPal kind's.
// Exits non-zero with the failed check's message.
import assert from 'node:assert/strict';

import { openPage, settledCookies, startBrowser, startPhp } from '../../e2e/lib/harness.mjs';

const [folder, name, number] = process.argv.slice(2);
const php = await startPhp(folder);
const browser = await startBrowser();
const problems = [];
try {
    const { context } = browser;
    await context.route('**/favicon.ico', (r) => r.fulfill({ status: 204, body: '' }));
    // PayPal never answers from here: its cart window gets an empty page, and the address it was asked for is kept.
    const payPalCalls = [];
    await context.route('https://www.paypal.com/**', (r) => {
        payPalCalls.push(r.request().url());
        return r.fulfill({ status: 200, contentType: 'text/html', body: '<html></html>' });
    });
    await context.route('https://www.paypalobjects.com/**', (r) => r.fulfill({ status: 204, body: '' }));
    const open = async (rel) => {
        const o = await openPage(context, php.url + rel);
        o.page.on('dialog', (d) => { problems.push(`${rel}: dialog ${d.message()}`); d.dismiss(); });
        o.page.on('console', (m) => { if (m.type() === 'error') problems.push(`${rel}: console ${m.text()}`); });
        o.page.on('response', (r) => { if (r.status() >= 400) problems.push(`${rel}: http ${r.status()} ${r.url()}`); });
        o.page.on('pageerror', (e) => problems.push(`${rel}: ${e.message}`));
        problems.push(...o.problems.map((p) => `${rel}: ${p}`));
        return o.page;
    };
    const cartItems = async (page) => (await page.evaluate(() => [...document.querySelectorAll('tr.COproductLine')]
        .map((r) => [...r.cells].map((c) => c.innerText.trim()))));

    // Normal: the theme's picture shows; a click adds the item and leads to the cart page, which lists it.
    let page = await open('Sample.html');
    const picture = page.locator('img[src="AddToCartPic1.gif"]');
    assert.ok(await picture.evaluate((i) => i.complete && i.naturalWidth > 0), 'the add-to-cart picture shows');
    await Promise.all([page.waitForURL(/\/viewcart\.html$/), picture.click()]);
    let rows = await cartItems(page);
    assert.equal(rows.length, 1, JSON.stringify(rows));
    assert.equal(rows[0][0], number);
    assert.ok(rows[0][1].includes(name), `the cart lists "${name}": ${rows[0][1]}`);
    assert.equal(rows[0][2], '$2.50');
    const jar = await settledCookies(context, page);
    assert.ok(jar.some((c) => c.name === 'NewKtv2'), 'the cart cookie is written');

    // Normal with the shopper's cost: the typed cost is what the cart charges; the item joins the one before.
    page = await open('usercost.html');
    await page.fill('input[name="costs"]', '4.25');
    await Promise.all([page.waitForURL(/\/viewcart\.html$/), page.locator('img[src="AddToCartPic1.gif"]').click()]);
    rows = await cartItems(page);
    assert.equal(rows.length, 2, JSON.stringify(rows));
    assert.equal(rows[1][2], '$4.25');

    // PayPal: the cart window is asked for the item's name and number, the amount and the store's currency.
    const payPal = async (rel, cost) => {
        const p = await open(rel);
        if (cost)
            await p.fill('input[name="costs"]', cost);
        const before = payPalCalls.length;
        const popup = context.waitForEvent('page');
        await p.locator('a[onclick]').first().click();
        await (await popup).waitForLoadState();
        assert.equal(payPalCalls.length, before + 1, `${rel}: one call to PayPal`);
        // PayPal's cart command takes its values in the path: "/cart/add=1&business=...&item_name=...".
        const { pathname } = new URL(payPalCalls.at(-1));
        assert.ok(pathname.startsWith('/cart/add=1&'), pathname);
        return new URLSearchParams(pathname.slice('/cart/'.length));
    };
    let values = await payPal('paypal.html');
    assert.equal(values.get('item_name'), `${name} ${number}`);
    assert.equal(values.get('amount'), '2.50');
    assert.equal(values.get('currency_code'), 'EUR');
    assert.equal(values.get('business'), 'shop@example.com');
    values = await payPal('paypal-usercost.html', '7.5');
    assert.equal(values.get('item_name'), `${name} ${number}`);
    assert.equal(values.get('amount'), '7.5');

    assert.deepEqual(problems, []);
    assert.deepEqual(php.phpErrors(), []);
    console.log('ok');
} finally {
    await browser.close();
    await php.stop();
}
