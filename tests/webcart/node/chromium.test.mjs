// Product pages assembled from the generated script and order table, served by php -S and driven in headless
// Chromium: node chromium.test.mjs <site folder>. The pages are p001.html (Mug, 19.99) and p002.html (Hat, 5.50)
// with comments on; cart.html carries the cart page's script pieces.
import { startPhp, startBrowser, openPage, settledCookies } from '../../e2e/lib/harness.mjs';
import { check, equal, done } from './cartlib.mjs';

const root = process.argv[2];
const LIMIT = 4096;
const php = await startPhp(root);
const browser = await startBrowser();
const problems = [];
try {
    const alerts = [];
    const open = async (name) => {
        const p = await openPage(browser.context, php.url + 'shop/' + name);
        p.page.on('dialog', async (d) => { alerts.push(d.message()); await d.accept(); });
        p.page.on('response', (r) => {
            if (r.status() >= 400) problems.push(`${name}: http ${r.status()} ${r.url()}`);
        });
        p.page.on('console', (m) => { if (m.type() === 'error') problems.push(`${name}: console: ${m.text()}`); });
        p.page.on('pageerror', (e) => problems.push(`${name}: exception: ${e.message}`));
        problems.push(...p.problems.map((x) => `${name}: ${x}`));
        return p;
    };
    const settledCartCookies = async (page) =>
        (await settledCookies(browser.context, page)).filter((c) => /^NewKtv2\d*$/.test(c.name));
    const items = async (page) => page.evaluate(() => {
        const pieces = cartRecordFields(getallCookie());
        const out = [];
        for (let i = 5; i + 6 <= pieces.length; i += 6) out.push(pieces.slice(i, i + 6));
        return out;
    });

    // add from the product page, with a comment; totals in whole cents
    let { page } = await open('p001.html');
    equal(await page.inputValue('input[name=total]'), '$0.00', 'empty cart total');
    await page.selectOption('select[name=Option0A]', '3');
    await page.fill('input[name=tComments0A]', 'gift "wrap" <b>&');
    await page.click('input[id="#a3"]');
    equal(await page.inputValue('input[name=total]'), '$59.97', 'total of 3 x 19.99');
    equal(await page.inputValue('input[name=totalincart]'), '3', 'items in the cart');
    equal(await page.inputValue('input[name=tOption0A]'), '$59.97', 'line total');

    // reload: the row comes back, no empty item is added by loading and adding
    for (let n = 0; n < 3; n++) {
        await page.reload({ waitUntil: 'load' });
        equal(await page.inputValue('select[name=Option0A]'), '3', `quantity restored (load ${n})`);
        equal(await page.inputValue('input[name=tComments0A]'), 'gift "wrap" <b>&', `comment restored (load ${n})`);
    }
    await page.selectOption('select[name=Option0A]', '5');
    await page.click('input[id="#a3"]');
    let stored = await items(page);
    equal(stored.map((i) => [i[0], i[4]]), [['3', '5']], 'the item is updated, not added again');
    equal(stored[0][1], '<img src="thumbnails/Mug.jpg" alt="Mug"><br>Mug.jpg Mug', 'the description reads back decoded');

    // a second product page adds to the same cart
    ({ page } = await open('p002.html'));
    await page.selectOption('select[name=Option1A]', '2');
    await page.click('input[id="#a4"]');
    equal(await page.inputValue('input[name=total]'), '$110.95', 'total 5 x 19.99 + 2 x 5.50');
    equal(await page.inputValue('input[name=totalincart]'), '7', 'items in the cart on the second page');

    // fill the cart until it is full: the message, no cookie over the limit, nothing stored lost
    const before = alerts.length;
    let last = null;
    for (let n = 0; n < 400 && alerts.length === before; n++) {
        await page.evaluate(
            (k) => setCookie(String(1000 + k), 'Poster%20' + 'x'.repeat(250) + k, 1, '2.00', '0', 'c' + k), n);
        if (alerts.length === before) last = await page.evaluate(() => getallCookie());
    }
    equal(alerts.slice(before), ['Please checkout now, your cart is full'], 'the full cart shows its message');
    const jar = await settledCartCookies(page);
    check(jar.length === 15, `15 chunk cookies when full, got ${jar.length}`);
    for (const c of jar) {
        check(c.name.length + 1 + c.value.length <= LIMIT, `${c.name} is ${c.value.length} characters long`);
        equal(c.path, '/shop/', `${c.name} path`);
    }
    ({ page } = await open('cart.html'));
    equal(await page.evaluate(() => getallCookie()), last,
        'after a reload the cart holds everything stored before it was full');
    const full = await items(page);
    equal(full.slice(0, 2).map((i) => i[0]), ['3', '4'], 'the first items are still there');

    // the cart page shortens the cart: left-over chunks go, the reader sees the short cart only
    await page.evaluate(() => {
        CookieAll = getallCookie();
        Xname.length = 2; sdesc.length = 2; cost.length = 2; ship.length = 2; quant.length = 2; comments.length = 2;
        Xname[0] = 3; sdesc[0] = 'Mug'; cost[0] = '19.99'; ship[0] = '1.50'; quant[0] = 1; comments[0] = '';
        Xname[1] = 4; sdesc[1] = 'Hat'; cost[1] = '5.50'; ship[1] = '0'; quant[1] = 1; comments[1] = '';
        WriteCookie();
    });
    equal((await settledCartCookies(page)).map((c) => c.name), ['NewKtv2'], 'one chunk left after the cart shrank');
    equal((await items(page)).length, 2, 'the short cart reads back');

    ({ page } = await open('p001.html'));
    equal(await page.inputValue('select[name=Option0A]'), '1', 'the product page shows the shortened cart');

    // the coupon box: the code goes to the lookup encoded, a valid coupon is kept apart from the shipping method
    ({ page } = await open('cart.html'));
    await page.evaluate(() => { X3 = 'overnight'; WriteCookie(); });
    await page.fill('#t', 'nope');
    await page.click('button');
    await page.waitForFunction(() => (document.getElementById('adiv')?.textContent ?? '').trim() !== '');
    equal(await page.textContent('#adiv'), 'This value is incorrect', 'unknown coupon');
    await page.fill('#t', 'OLD');
    await page.click('button');
    await page.waitForFunction(() => (document.getElementById('adiv')?.textContent ?? '').startsWith('This Coupon'));
    await page.fill('#t', 'SAVE 5&more');
    await Promise.all([page.waitForEvent('load'), page.click('button')]);
    const header = await page.evaluate(() => cartRecordFields(getallCookie()).slice(0, 5));
    equal([header[3], header[4]], ['overnight', 'SAVE 5&more,1,5,12/31/2099'], 'shipping method and coupon apart');
} finally {
    await browser.close();
    await php.stop();
}
equal(problems, [], 'no console error, exception or failed request');
done();
