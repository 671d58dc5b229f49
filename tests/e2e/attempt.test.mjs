// One cart, one charge: stores built with the devtool, served by php -S (four workers, so that posts run side by
// side as on a real server) and driven in Chromium against local stand-ins of the payment services. The cart's
// checkout key lives in a cookie beside the cart: a second tab, Back to the cart and checkout again, and a reload of
// the receipt post the same key and are charged once, by a card gateway that takes 3 s to answer; a page whose
// referrer policy makes the browser name no origin still orders; a page of another origin cannot start an express
// checkout nor replace the shopper's session; and where the checkout runs on another host, the receipt's way back
// empties the cart on the shop's host, which no other site's request can.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { cartRecord, formPairs, gif, pageTotals } from './lib/cartpage.mjs';
import { parseCart } from './lib/fixtures.mjs';
import { startGateway } from './lib/gateway.mjs';
import { openPage, runDevtool, settledCookies, startBrowser, startPhp, tempDir, until } from './lib/harness.mjs';
import { writeProject } from './lib/project.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

const products = [
    { name: 'Mug', desc: 'A mug', cost: '19.99', ship: '1.25' },
    { name: 'Tea', desc: 'Loose tea', cost: '3', ship: '0.5' },
];
// Two mugs and a tea (the cart's header: ShipTotal, X1, X2, X3, X4; then number, name, price, shipping, quantity).
const header = ['0', '', '0', '0', '0'];
const items = [['1', 'Mug', '19.99', '1.25', '2'], ['2', 'Tea', '3', '0.5', '1']];
const total = '42.98';

const mailSettings = {
    PHP_To_Address: 'orders@example.com', PHP_From_Address: 'shop@example.com', PHP_Subject: 'Order',
    PHPProcessBodyText: 'Thank you for your order!', ordernum: 'true',
};
// Payflow Pro at the stand-in.
const cardSettings = (gateway) => ({
    SelectedProcessType: '8', VerPro: 'true', VeriLogin: 'vlogin', VeriPartner: 'VeriSign', VeriPass: 'vpass',
    VeriAddress: gateway.hostAndPort, ...mailSettings,
});

// Serves a folder by PHP that trusts the gateway stand-in only, builds a store of `settings` into it (a function of
// the server's port where the store names its own address) and opens a browser (with `browserArgs`).
// store.open(url) opens a page and keeps what went wrong on it; store.close() ends it all.
async function serveStore(settings, { gateway, browserArgs = [], template } = {}) {
    const s = { root: tempDir(), opened: [] };
    s.site = path.join(s.root, 'site');
    fs.mkdirSync(s.site);
    s.php = await startPhp(s.site, { ini: gateway?.ini ?? [], env: { PHP_CLI_SERVER_WORKERS: '4', ...(gateway?.env ?? {}) } });
    if (typeof settings === 'function') settings = settings(s.php.port);
    const project = path.join(s.root, 'store.shoplet');
    if (template) {
        fs.writeFileSync(path.join(s.root, 'template.html'), template);
        settings = { Custom_Template: 'true', Basic_Template: 'false', Path_for_Custom_Template: path.join(s.root, 'template.html'),
            ...settings };
    }
    writeProject(project, products, { Window_Title: 'Key shop', ...settings });
    s.built = runDevtool('build', project, s.site);
    if (s.built.status !== 0) await s.php.stop();
    assert.equal(s.built.status, 0, s.built.stdout + s.built.stderr);
    s.browser = await startBrowser({ args: browserArgs });
    const ctx = s.browser.context;
    await ctx.route('**/favicon.ico', (r) => r.fulfill({ status: 204, body: '' }));
    await ctx.route('https://www.paypal.com/**', (r) => r.fulfill({ contentType: 'image/gif', body: gif }));
    s.url = (rel) => s.php.url + rel;
    s.open = async (url) => {
        const o = await openPage(ctx, /^https?:/.test(url) ? url : s.url(url));
        o.page.on('dialog', (d) => { o.problems.push(`dialog: ${d.message()}`); d.dismiss(); });
        s.opened.push(o);
        return o.page;
    };
    s.problems = () => s.opened.flatMap((o) => o.problems);
    s.merchantMails = () => s.php.mails().filter((m) => /^To: orders@example\.com/m.test(m));
    s.close = async () => {
        await s.browser?.close();
        await s.php?.stop();
        fs.rmSync(s.root, { recursive: true, force: true });
    };
    return s;
}

// Puts the cart into the browser for the page address `url`, and nothing else.
async function plant(context, url) {
    await context.clearCookies();
    await context.addCookies([{ name: 'NewKtv2', value: cartRecord(header, items), url }]);
}

// Fills every text field of the order form, as a shopper would.
async function fillOrder(page) {
    await page.evaluate(() => {
        for (const e of document.forms.form77.elements) {
            if (e.type !== 'text' && e.tagName !== 'TEXTAREA') continue;
            if (/^t\d+$/.test(e.name)) continue;
            e.value = e.name === 'CCdate' ? '12/2030' : (e.name === 'CCnumber' ? '4111111111111111'
                : (e.name === 'BEmail' ? 'shopper@example.com' : `v-${e.name}`));
        }
    });
}

// Sends the filled order form; resolves with the receipt's text once it has come.
async function submit(page) {
    const receipt = page.waitForURL(/process\.php$/, { timeout: 30_000 });
    await page.click('input[name="Submit Order"]');
    await receipt;
    return page.innerText('body');
}

// The order number a receipt states ("" for none).
function orderNumber(text) {
    return /Order Number = (\d+)/.exec(text)?.[1] ?? '';
}

// The value of the browser's cookie `name` for `url` (undefined when there is none).
async function cookieValue(context, url, name) {
    return (await context.cookies(url)).find((c) => c.name === name)?.value;
}

describe('one cart, one charge with a gateway that answers after 3 s', () => {
    const s = {};
    let gateway;
    const charges = () => gateway.requests().length;

    before(async () => {
        gateway = await startGateway();
        gateway.setMode('slow');
        gateway.setDelay(3);
        Object.assign(s, await serveStore(cardSettings(gateway), { gateway }));
    });
    after(async () => {
        await s.close?.();
        await gateway?.stop();
    });

    // A fresh shopper's cart, the counts as they stand before the shopper orders it.
    async function freshCart() {
        await plant(s.browser.context, s.php.url);
        gateway.forget();
        return { mails: s.merchantMails().length };
    }

    const secondTab = [
        { name: 'while the first is being charged', wait: false },
        { name: 'after the first went through', wait: true },
    ];
    for (const c of secondTab) {
        test(`a second tab's order ${c.name} is charged once`, async () => {
            const { mails } = await freshCart();
            const first = await s.open('checkout1.html');
            const second = await s.open('checkout1.html');
            for (const page of [first, second]) await fillOrder(page);
            const key = await cookieValue(s.browser.context, s.php.url, 'NewKtv2_attempt');
            assert.match(key, /^[0-9a-f]{32}$/);
            for (const page of [first, second])
                assert.equal(await page.inputValue('input[name="kx_attempt"]'), key);

            const firstReceipt = submit(first);
            if (c.wait) await firstReceipt;
            else await until(() => charges() > 0, 'the first charge at the gateway');
            const secondText = await submit(second);
            const firstText = await firstReceipt;
            for (const text of [firstText, secondText]) assert.match(text, /Thank you for your order!/, text);
            assert.equal(orderNumber(secondText), orderNumber(firstText), 'one order number');
            assert.equal(charges(), 1, 'one charge at the gateway');
            assert.equal(s.merchantMails().length, mails + 1, 'one merchant mail');
            // The order went through: the cart and its key are gone.
            assert.deepEqual(parseCart(await first.evaluate(() => document.cookie), 5).items, []);
            assert.equal(await cookieValue(s.browser.context, s.php.url, 'NewKtv2_attempt'), undefined);
            // The next order of the same shopper gets a new key and a charge of its own.
            await plant(s.browser.context, s.php.url);
            const next = await s.open('checkout1.html');
            await fillOrder(next);
            assert.notEqual(await next.inputValue('input[name="kx_attempt"]'), key);
            gateway.setMode('approve');
            try {
                assert.notEqual(orderNumber(await submit(next)), orderNumber(firstText));
            } finally {
                gateway.setMode('slow');
            }
            assert.equal(charges(), 2);
            assert.deepEqual(s.problems(), []);
            assert.deepEqual(s.php.phpErrors(), []);
        });
    }

    test('Back to the cart while the first post is being charged, then checkout again, is charged once', async () => {
        const { mails } = await freshCart();
        const page = await s.open('checkout.html');
        await Promise.all([page.waitForURL(/checkout1\.html$/), page.click('input[value="Proceed to Checkout"]')]);
        await fillOrder(page);
        const key = await page.inputValue('input[name="kx_attempt"]');
        const pending = page.waitForRequest(/process\.php$/);
        page.click('input[name="Submit Order"]').catch(() => {});
        await pending;
        await until(() => charges() > 0, 'the charge at the gateway');
        // Back to the cart before the answer came (the browser drops the post it waits for; the server goes on).
        await page.goBack().catch(() => {});
        await page.waitForURL(/checkout\.html$/);
        await page.waitForLoadState('load');
        await Promise.all([page.waitForURL(/checkout1\.html$/), page.click('input[value="Proceed to Checkout"]')]);
        await fillOrder(page);
        assert.equal(await page.inputValue('input[name="kx_attempt"]'), key, 'the cart kept its key');
        const text = await submit(page);
        assert.match(text, /Thank you for your order!/, text);
        assert.ok(orderNumber(text), text);
        // The first post, which the browser dropped, has ended at the server too.
        await s.php.idle();
        assert.equal(charges(), 1, 'one charge at the gateway');
        assert.equal(s.merchantMails().length, mails + 1, 'one merchant mail');
        assert.deepEqual(s.php.phpErrors(), []);
    });

    test('a reload of the receipt shows it again and charges nothing more', async () => {
        const { mails } = await freshCart();
        const page = await s.open('checkout1.html');
        await fillOrder(page);
        const text = await submit(page);
        assert.ok(orderNumber(text), text);
        await page.reload({ timeout: 30_000 });
        const again = await page.innerText('body');
        assert.match(again, /Thank you for your order!/, again);
        assert.equal(orderNumber(again), orderNumber(text));
        assert.equal(charges(), 1);
        assert.equal(s.merchantMails().length, mails + 1);
        assert.deepEqual(s.php.phpErrors(), []);
    });
});

// ---- The cart's key in the browser

describe('the cart keeps one checkout key while it holds the same order', () => {
    const s = {};
    const posted = [];

    before(async () => {
        Object.assign(s, await serveStore({ SelectedProcessType: '3', ...mailSettings, 'prefs.Comments': 'true' }));
        // What the order form posts is kept here, and answered by a plain page.
        await s.browser.context.route('**/process.php', (r) => {
            posted.push(new Map(formPairs(r.request().postData() ?? '')));
            return r.fulfill({ contentType: 'text/html', body: '<p>taken</p>' });
        });
    });
    after(async () => { await s.close?.(); });

    const keyOf = () => cookieValue(s.browser.context, s.php.url, 'NewKtv2_attempt');

    test('made by the checkout page with the cart\'s path, SameSite=Lax and a week, kept for a reload', async () => {
        await s.browser.context.clearCookies();
        await s.browser.context.addCookies([{ name: 'NewKtv2', value: cartRecord(header, items.map((i) => [...i, ''])), url: s.php.url }]);
        const page = await s.open('checkout1.html');
        const jar = await settledCookies(s.browser.context, page);
        const cookie = jar.find((c) => c.name === 'NewKtv2_attempt');
        assert.ok(cookie, JSON.stringify(jar));
        assert.match(cookie.value, /^[0-9a-f]{32}$/);
        assert.equal(cookie.path, '/');
        assert.equal(cookie.sameSite, 'Lax');
        const days = (cookie.expires * 1000 - Date.now()) / 86_400_000;
        assert.ok(days > 6.9 && days <= 7, `${days} days`);
        assert.equal(await page.inputValue('input[name="kx_attempt"]'), cookie.value);
        await page.reload();
        assert.equal(await page.inputValue('input[name="kx_attempt"]'), cookie.value);
        assert.deepEqual(s.problems(), []);
    });

    // What the shopper does on the cart page, and whether the cart then holds another order.
    const changes = [
        { name: 'a quantity changed', changes: true, reloads: true, act: (p) => p.evaluate(() => setCookie2('1', '3')) },
        { name: 'an item deleted', changes: true, reloads: true, act: (p) => p.evaluate(() => deleteItem('2')) },
        { name: 'the cart emptied', changes: true, reloads: true, act: (p) => p.evaluate(() => EmptyCart()) },
        { name: 'a comment changed', changes: true, act: (p) => p.evaluate(() => { comments[0] = 'gift'; WriteCookie(); }) },
        { name: 'a price brought up to date', changes: true, act: (p) => p.evaluate(() => { cost[0] = '17.99'; WriteCookie(); }) },
        { name: 'the same cart stored again', changes: false, act: (p) => p.evaluate(() => WriteCookie()) },
        { name: 'the same quantity typed again', changes: false, reloads: true,
          act: (p) => p.evaluate(() => setCookie2('1', '2')) },
        // (the order script tells carts by the prices as written)
        { name: 'a price written otherwise', changes: true, act: (p) => p.evaluate(() => { cost[1] = '3.00'; WriteCookie(); }) },
    ];
    for (const c of changes) {
        test(`${c.name}: the key ${c.changes ? 'goes' : 'stays'}`, async () => {
            await s.browser.context.clearCookies();
            await s.browser.context.addCookies([{ name: 'NewKtv2', value: cartRecord(header, items.map((i) => [...i, ''])), url: s.php.url }]);
            const checkout = await s.open('checkout1.html');
            const key = await checkout.inputValue('input[name="kx_attempt"]');
            const cart = await s.open('checkout.html');
            const reloaded = c.reloads ? cart.waitForEvent('load') : null;
            await c.act(cart);
            await reloaded;
            await cart.waitForLoadState('load');
            assert.equal(await keyOf(), c.changes ? undefined : key);
            // The next checkout page makes a new key where the old one went.
            const next = await s.open('checkout1.html');
            const now = await next.inputValue('input[name="kx_attempt"]');
            if (c.changes) assert.notEqual(now, key);
            else assert.equal(now, key);
            assert.deepEqual(s.problems(), []);
        });
    }

    test('every road that sends the form posts the cart\'s key', async () => {
        await s.browser.context.clearCookies();
        await s.browser.context.addCookies([{ name: 'NewKtv2', value: cartRecord(header, items.map((i) => [...i, ''])), url: s.php.url }]);
        const roads = [
            { name: 'the Submit button', send: (p) => p.click('input[name="Submit Order"]') },
            { name: 'a script\'s form.submit()', send: (p) => p.evaluate(() => document.forms.form77.submit()) },
            { name: 'a script\'s requestSubmit()', send: (p) => p.evaluate(() => document.forms.form77.requestSubmit()) },
        ];
        for (const road of roads) {
            const page = await s.open('checkout1.html');
            await fillOrder(page);
            // The key in the field is not what counts: the form posts the cart's.
            await page.evaluate(() => { document.forms.form77.elements.kx_attempt.value = 'stale-0123456789abcdef'; });
            posted.length = 0;
            await Promise.all([page.waitForURL(/process\.php$/), road.send(page)]);
            assert.equal(posted.length, 1, road.name);
            assert.equal(posted[0].get('kx_attempt'), await keyOf(), road.name);
            assert.match(posted[0].get('kx_attempt'), /^[0-9a-f]{32}$/, road.name);
        }
        // A key dropped while the page stood: with the cart gone (the order went through in another tab) the page's
        // own key goes; with the cart changed, a new key, kept for every tab.
        const page = await s.open('checkout1.html');
        await fillOrder(page);
        const own = await page.inputValue('input[name="kx_attempt"]');
        await s.browser.context.clearCookies();
        posted.length = 0;
        await Promise.all([page.waitForURL(/process\.php$/), page.click('input[name="Submit Order"]')]);
        assert.equal(posted[0].get('kx_attempt'), own, 'the cart is gone: the page\'s key');
        await page.goBack();
        await s.browser.context.addCookies([{ name: 'NewKtv2', value: cartRecord(header, [items[0]].map((i) => [...i, ''])), url: s.php.url }]);
        posted.length = 0;
        await Promise.all([page.waitForURL(/process\.php$/), page.click('input[name="Submit Order"]')]);
        assert.notEqual(posted[0].get('kx_attempt'), own, 'the cart changed: a new key');
        assert.equal(posted[0].get('kx_attempt'), await keyOf());
    });
});

// ---- A page that names no origin

test('a store whose pages send no referrer takes its order, once', async () => {
    const gateway = await startGateway();
    const template = '<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta name="referrer" content="no-referrer">\n'
        + '<title><!--ZippetTitle --></title>\n<!--ZippetHead -->\n</head>\n<!--ZippetBody  -->\n<!--ZippetHeader-->\n'
        + '<!--ZippetTable -->\n<!--ZippetFooter-->\n</body>\n</html>\n';
    const s = await serveStore(cardSettings(gateway), { gateway, template });
    try {
        await plant(s.browser.context, s.php.url);
        const page = await s.open('checkout1.html');
        assert.equal(await page.$('meta[name="referrer"][content="no-referrer"]') !== null, true);
        await fillOrder(page);
        let origin;
        page.on('request', (r) => { if (/process\.php$/.test(r.url())) origin = r.headers().origin; });
        const text = await submit(page);
        assert.equal(origin, 'null', 'the browser named no origin');
        assert.match(text, /Thank you for your order!/, text);
        assert.equal(gateway.requests().length, 1);
        assert.equal(s.merchantMails().length, 1);
        // The same post from a page of another site, which cannot know the cart's key, changes nothing.
        assert.deepEqual(s.problems(), []);
        assert.deepEqual(s.php.phpErrors(), []);
    } finally {
        await s.close();
        await gateway.stop();
    }
});

// ---- Express checkout from another origin

describe('a page of another origin cannot start an express checkout', () => {
    const s = {};
    let standin;
    let evil;
    const calls = () => {
        const log = path.join(standinRoot, 'requests.log');
        return fs.existsSync(log) ? fs.readFileSync(log, 'utf8').trim().split('\n').filter(Boolean).map((l) => JSON.parse(l)) : [];
    };

    let standinRoot;
    before(async () => {
        standinRoot = tempDir();
        standin = await startPhp(standinRoot, { router: path.join(here, '..', 'data', 'nvp-standin.php') });
        Object.assign(s, await serveStore({
            SelectedProcessType: '11', bevelPaypalPro: 'true', PayCurrency: 'EUR', PaypalPro_apiuser: 'shop_api1.example.com',
            PaypalPro_password: 'secret', PaypalPro_signature: 'SIG', PaypalPro_endpoint: `${standin.url}nvp`,
            PaypalPro_url: `${standin.url}webscr&cmd=_express-checkout&token=`, ...mailSettings, CookiePath: '/',
        }));
        // The other site: its own server, its page posting its own cart to the store's express checkout.
        const other = path.join(s.root, 'other');
        fs.mkdirSync(other);
        const fields = { 'n[0]': '2', 'd[0]': 'Tea', 'c[0]': '3', 'q[0]': '9', orderedtotal: '1', X1: '', X3: '0', X4: '0',
            total: '27.00', paymentAmount: '27.00', paymentType: 'Sale', currencyCodeType: 'EUR',
            kx_attempt: '0123456789abcdef0123456789abcdef' };
        fs.writeFileSync(path.join(other, 'evil.php'), `<?php $to = $_GET['to']; ?><form id="f" method="post" action="<?php echo htmlspecialchars($to); ?>">${
            Object.entries(fields).map(([n, v]) => `<input type="hidden" name="${n}" value="${v}">`).join('')
        }</form><script>document.getElementById('f').submit();</script>`);
        evil = await startPhp(other);
    });
    after(async () => {
        await evil?.stop();
        await s.close?.();
        await standin?.stop();
        fs.rmSync(standinRoot, { recursive: true, force: true });
    });

    // The shopper's own express checkout, up to the review page: the session now holds the checkout.
    async function toReview() {
        await plant(s.browser.context, s.php.url);
        const page = await s.open('checkout.html');
        const back = page.waitForURL(/ReviewOrder\.php\?.*PayerID=/);
        await page.locator('input[name="submit"]').evaluate((e) => e.click());
        await back;
        return page;
    }

    const strangers = [
        { name: 'another port of the same host', base: () => evil.url },
        { name: 'another site (localhost)', base: () => evil.url.replace('127.0.0.1', 'localhost') },
    ];
    for (const c of strangers) {
        test(`from ${c.name}: nothing started, the session kept, the shopper's checkout paid as approved`, async () => {
            const review = await toReview();
            const session = await cookieValue(s.browser.context, s.php.url, 'PHPSESSID');
            assert.ok(session);
            const started = calls().filter((x) => x.method === 'SetExpressCheckout').length;

            const attack = await s.browser.context.newPage();
            const refused = attack.waitForURL(/ReviewOrder\.php$/);
            await attack.goto(`${c.base()}evil.php?to=${encodeURIComponent(s.url('ReviewOrder.php'))}`);
            await refused;
            await attack.waitForLoadState('load');
            assert.match(await attack.innerText('body'), /not started from the store's cart page/);
            await attack.close();
            assert.equal(calls().filter((x) => x.method === 'SetExpressCheckout').length, started, 'no call to the service');
            assert.equal(await cookieValue(s.browser.context, s.php.url, 'PHPSESSID'), session, 'the session is the shopper\'s');

            // The shopper's own checkout goes on: the review page pays the shopper's cart.
            await review.bringToFront();
            const paid = review.waitForURL(/DoExpressCheckoutPayment\.php/);
            await review.locator('input[value="Pay"]').click();
            await paid;
            assert.match(await review.innerText('body'), /Mug @ cost 19\.99 with 2 ordered/);
            const pay = calls().at(-1);
            assert.equal(pay.method, 'DoExpressCheckoutPayment');
            assert.equal(pay.fields.AMT, total);
            assert.deepEqual(s.problems(), []);
            assert.deepEqual(s.php.phpErrors(), []);
        });
    }

    test('the cart page\'s own post from a page that names no origin starts the checkout by its key', async () => {
        await plant(s.browser.context, s.php.url);
        const page = await s.open('checkout.html');
        // As under a no-referrer policy: the browser names no origin (the key the cart keeps tells the post).
        await page.route(/ReviewOrder\.php$/, (r) => r.continue({ headers: { ...r.request().headers(), origin: 'null' } }));
        const before = calls().filter((x) => x.method === 'SetExpressCheckout').length;
        const back = page.waitForURL(/ReviewOrder\.php\?.*PayerID=/);
        await page.locator('input[name="submit"]').evaluate((e) => e.click());
        await back;
        assert.equal(calls().filter((x) => x.method === 'SetExpressCheckout').length, before + 1);
    });
});

// ---- The checkout on another host

// The checkout page's prologue takes the cart the cart page posts: from this host, or from the shop's own host where
// the checkout runs on another one. A cart that holds another order than the one kept here loses this host's checkout
// key, as the cart script drops it; the shop's key goes on to the order form.
test('checkout1.php takes the shop\'s post and drops the checkout key only for another order', async () => {
    const root = tempDir();
    const project = path.join(root, 'store.shoplet');
    const site = path.join(root, 'site');
    writeProject(project, products, { Window_Title: 'Key shop', SelectedProcessType: '3', ...mailSettings,
        FinalCheckoutPost: 'true', finalCheckout: 'true', finalURL: 'https://secure.example/checkout1.php',
        FinalClearCart: 'true', FinalClearCartURL: 'http://Shop.Example/clearcart.php', phprefresh: 'https://www.example.net:8443/' });
    const built = runDevtool('build', project, site);
    assert.equal(built.status, 0, built.stdout + built.stderr);
    const php = await startPhp(site);
    try {
        const key = '0123456789abcdef0123456789abcdef';
        const shopKey = 'fedcba9876543210fedcba9876543210';
        const kept = `NewKtv2=${cartRecord(header, items)}; NewKtv2_attempt=${key}`;
        const post = (change = {}, { origin = 'http://shop.example', cookie = kept } = {}) => fetch(`${php.url}checkout1.php`, {
            method: 'POST', redirect: 'manual',
            headers: { Origin: origin, Cookie: cookie, 'Content-Type': 'application/x-www-form-urlencoded' },
            body: new URLSearchParams({ stotal: '0.00', X1: '', X2: '0', X3: '0', X4: '0', orderedtotal: '2',
                'n[0]': '1', 'd[0]': 'Mug', 'c[0]': '19.99', 's[0]': '1.25', 'q[0]': '2',
                'n[1]': '2', 'd[1]': 'Tea', 'c[1]': '3', 's[1]': '0.5', 'q[1]': '1', kx_cart: shopKey, ...change }) });
        const cookies = (r) => new Map(r.headers.getSetCookie().map((c) => [c.split('=')[0], c]));
        const dropped = (r) => /expires=Thu, 01.Jan.1970/i.test(cookies(r).get('NewKtv2_attempt') ?? '');
        const cases = [
            { name: 'the same order from the shop\'s host', takes: true, drops: false },
            { name: 'the same order from this host', origin: php.url.slice(0, -1), takes: true, drops: false },
            { name: 'the same order from the refresh address\'s host', origin: 'https://www.example.net:8443', takes: true,
              drops: false },
            { name: 'another quantity', change: { 'q[1]': '3' }, takes: true, drops: true },
            { name: 'another price', change: { 'c[0]': '17.99' }, takes: true, drops: true },
            { name: 'another coupon', change: { X4: 'A,1,5,12/31/2099' }, takes: true, drops: true },
            { name: 'an item more', change: { orderedtotal: '3', 'n[2]': '3', 'd[2]': 'Hat', 'c[2]': '5.50', 's[2]': '0', 'q[2]': '1' },
              takes: true, drops: true },
            { name: 'another order without a key here', change: { 'q[1]': '3' }, cookie: `NewKtv2=${cartRecord(header, items)}`,
              takes: true, drops: false },
            { name: 'a post from the shop\'s host over https', origin: 'https://shop.example', change: { 'q[1]': '3' }, takes: false,
              drops: false },
            { name: 'a post from another site', origin: 'https://evil.example', change: { 'q[1]': '3' }, takes: false, drops: false },
        ];
        for (const c of cases) {
            const r = await post(c.change, { origin: c.origin, cookie: c.cookie });
            const page = await r.text();
            assert.equal(cookies(r).has('NewKtv2'), c.takes, `${c.name}: the cart taken`);
            assert.equal(dropped(r), c.drops, `${c.name}: the key dropped`);
            // The shop's key of the cart goes on in the order form, and is kept on this host for a reload.
            assert.equal(page.includes(`<input type="hidden" name="kx_cart" value="${shopKey}">`), c.takes, `${c.name}: the form`);
            assert.equal(/^NewKtv2_shop=fedcba9876543210fedcba9876543210;.*HttpOnly/i.test(cookies(r).get('NewKtv2_shop') ?? ''),
                c.takes, `${c.name}: the shop's key kept`);
        }
        // A showing that posts nothing (a reload) takes the shop's key from this host's cookie.
        const reload = await (await fetch(`${php.url}checkout1.php`, { headers: { Cookie: `NewKtv2_shop=${shopKey}` } })).text();
        assert.ok(reload.includes(`<input type="hidden" name="kx_cart" value="${shopKey}">`));
        const without = await (await fetch(`${php.url}checkout1.php`, { headers: { Cookie: 'NewKtv2_shop=<b>' } })).text();
        assert.ok(!without.includes('name="kx_cart"'));
        assert.deepEqual(php.phpErrors(), []);
    } finally {
        await php.stop();
        fs.rmSync(root, { recursive: true, force: true });
    }
});

// After an order that went through, the receipt's refresh and link go on to the clear-cart address with the key the
// cart has on the shop's host, joined as the address needs, and only a key; without the clear-cart address they stay.
test('the receipt sends the posted cart key on to the clear-cart address, and nothing else', async () => {
    const key = '0123456789abcdef0123456789abcdef';
    const cases = [
        { name: 'a plain address', url: 'https://shop.example/clearcart.php', key,
          to: `https://shop.example/clearcart.php?kx_cart=${key}` },
        { name: 'an address with a query', url: 'https://shop.example/clearcart.php?shop=1', key,
          to: `https://shop.example/clearcart.php?shop=1&kx_cart=${key}` },
        { name: 'an address ending in its query mark', url: 'https://shop.example/clearcart.php?', key,
          to: `https://shop.example/clearcart.php?kx_cart=${key}` },
        { name: 'an address with a fragment', url: 'https://shop.example/clearcart.php#top', key,
          to: `https://shop.example/clearcart.php?kx_cart=${key}#top` },
        { name: 'no key posted', url: 'https://shop.example/clearcart.php', key: undefined,
          to: 'https://shop.example/clearcart.php' },
        { name: 'text that is no key', url: 'https://shop.example/clearcart.php', key: `${key}"><b>x&y=1`,
          to: 'https://shop.example/clearcart.php' },
        { name: 'no clear-cart address', url: null, key, to: 'https://shop.example/done.html' },
    ];
    const root = tempDir();
    try {
        for (const c of cases) {
            const site = path.join(root, String(cases.indexOf(c)));
            const project = path.join(root, `${cases.indexOf(c)}.shoplet`);
            writeProject(project, products, { Window_Title: 'Key shop', SelectedProcessType: '3', ...mailSettings,
                phprefresh: 'https://shop.example/done.html',
                ...(c.url ? { FinalClearCart: 'true', FinalClearCartURL: c.url } : {}) });
            const built = runDevtool('build', project, site);
            assert.equal(built.status, 0, built.stdout + built.stderr);
            const php = await startPhp(site);
            try {
                const order = { 'n[0]': '1', 'd[0]': 'Mug', 'c[0]': '19.99', 'q[0]': '2', orderedtotal: '1', total: '39.98',
                    BName: 'Jo', BEmail: 'jo@example.org', Street: '1 High Street', Name: 'Jo',
                    kx_attempt: `case-${cases.indexOf(c)}-0123456789abcdef`, ...(c.key === undefined ? {} : { kx_cart: c.key }) };
                const r = await fetch(`${php.url}process.php`, { method: 'POST', body: new URLSearchParams(order),
                    headers: { Origin: php.url.slice(0, -1) } });
                const page = await r.text();
                assert.match(page, /Thank you for your order!/, `${c.name}: ${page}`);
                const escaped = c.to.replace(/&/g, '&amp;');
                assert.ok(page.includes(`<meta http-equiv="refresh" content="4;URL=${escaped}">`), `${c.name}: the refresh\n${page}`);
                assert.ok(page.includes(`<a href="${escaped}">`), `${c.name}: the link`);
                assert.deepEqual(php.phpErrors(), [], c.name);
            } finally {
                await php.stop();
            }
        }
    } finally {
        fs.rmSync(root, { recursive: true, force: true });
    }
});

// Where the store's receipt leads back through the clear-cart address, a GET naming the cart's key erases the cart;
// where it does not, no GET erases anything, so a key another host of the domain planted cannot be used to empty it.
test('clearcart.php works alone: a GET that names the cart\'s key erases it where the receipt leads back through it, nothing else does', async () => {
    const stores = [
        { name: 'the receipt leads back through it', road: true,
          settings: { FinalClearCart: 'true', FinalClearCartURL: 'https://shop.example/clearcart.php' } },
        { name: 'the receipt leads straight to the store', road: false, settings: { FinalClearCart: 'false' } },
    ];
    for (const store of stores) {
        const s = await serveStore({ SelectedProcessType: '3', ...mailSettings, CookiePath: '/shop/',
            phprefresh: 'https://shop.example/done.html', ...store.settings });
        const alone = tempDir();
        let php;
        try {
            // The shop's host holds the clear-cart script and nothing of the order scripts beside it.
            fs.copyFileSync(path.join(s.site, 'clearcart.php'), path.join(alone, 'clearcart.php'));
            php = await startPhp(alone);
            const key = '0123456789abcdef0123456789abcdef';
            const cookie = `NewKtv2=x!1; NewKtv21=y; NewKtv2_attempt=${key}`;
            const erased = (r) => r.headers.getSetCookie().filter((c) => /expires=Thu, 01.Jan.1970/i.test(c) && /path=\/shop\//.test(c))
                .map((c) => c.split('=')[0]).sort();
            const all = ['NewKtv2', ...Array.from({ length: 14 }, (_, k) => `NewKtv2${k + 1}`), 'NewKtv2_attempt'].sort();
            const cases = [
                { name: 'the cart\'s key', query: `?kx_cart=${key}`, erases: store.road },
                { name: 'no key', query: '', erases: false },
                { name: 'another key', query: '?kx_cart=fedcba9876543210fedcba9876543210', erases: false },
                { name: 'the key and more', query: `?kx_cart=${key}0`, erases: false },
                { name: 'a key given twice', query: `?kx_cart[]=${key}`, erases: false },
                { name: 'the key, but no key cookie', query: `?kx_cart=${key}`, cookie: 'NewKtv2=x!1', erases: false },
                { name: 'a short key that matches its cookie', query: '?kx_cart=abc', cookie: 'NewKtv2=x!1; NewKtv2_attempt=abc',
                  erases: false },
                { name: 'a link on the store\'s own page', query: '', headers: { Referer: `${php.url}checkout.html` }, erases: false },
                { name: 'a post of the store\'s own page', method: 'POST', query: '', headers: { Origin: php.url.slice(0, -1) },
                  erases: true },
                { name: 'a post of another site', method: 'POST', query: `?kx_cart=${key}`,
                  headers: { Origin: 'https://evil.example' }, erases: false },
            ];
            for (const c of cases) {
                const what = `${store.name}: ${c.name}`;
                const r = await fetch(`${php.url}clearcart.php${c.query}`, { method: c.method ?? 'GET', redirect: 'manual',
                    headers: { Cookie: c.cookie ?? cookie, ...(c.headers ?? {}) } });
                assert.equal(r.status, 303, what);
                assert.equal(r.headers.get('location'), 'https://shop.example/done.html', what);
                assert.deepEqual(erased(r), c.erases ? all : [], what);
            }
            assert.deepEqual(php.phpErrors(), []);
        } finally {
            await php?.stop();
            fs.rmSync(alone, { recursive: true, force: true });
            await s.close();
        }
    }
});

describe('with the checkout on another host, the receipt empties the cart on the shop\'s host', () => {
    const s = {};
    let gateway;
    const shop = (rel = '') => `http://shop.test:${s.php.port}/${rel}`;
    const secure = (rel = '') => `http://secure.test:${s.php.port}/${rel}`;

    before(async () => {
        gateway = await startGateway();
        gateway.setMode('approve');
        // One server answers both names; the browser keeps the cookies of each host apart.
        Object.assign(s, await serveStore((port) => ({
            ...cardSettings(gateway), FinalCheckoutPost: 'true', finalCheckout: 'true',
            finalURL: `http://secure.test:${port}/checkout1.php`, FinalClearCart: 'true',
            FinalClearCartURL: `http://shop.test:${port}/clearcart.php`, phprefresh: `http://shop.test:${port}/index.html`,
        }), { gateway, browserArgs: ['--host-resolver-rules=MAP shop.test 127.0.0.1, MAP secure.test 127.0.0.1'] }));
    });
    after(async () => {
        await s.close?.();
        await gateway?.stop();
    });

    const shopCart = async () => parseCart((await s.browser.context.cookies(shop()))
        .map((c) => `${c.name}=${c.value}`).join('; '), 5);

    test('a cross-site GET erases nothing; the paid order\'s way back empties the cart and its key', async () => {
        await plant(s.browser.context, shop());
        const cartPage = await s.open(shop('checkout.html'));
        const shopKey = await cookieValue(s.browser.context, shop(), 'NewKtv2_attempt');
        assert.match(shopKey, /^[0-9a-f]{32}$/);
        assert.equal(await cartPage.inputValue('input[name="kx_cart"]'), shopKey);

        // Another site's link, image or page sends the shopper to the clear-cart address: without the cart's key, or
        // with a key that is not the cart's, nothing is erased.
        const other = await s.open(secure('index.html'));
        for (const query of ['', '?kx_cart=', '?kx_cart=0123456789abcdef0123456789abcdef', `?kx_cart=${shopKey}x`]) {
            await Promise.all([other.waitForURL(shop('index.html')),
                other.evaluate((u) => { window.location.href = u; }, shop(`clearcart.php${query}`))]);
            assert.equal((await shopCart()).items.length, 2, `clearcart.php${query}`);
            assert.equal(await cookieValue(s.browser.context, shop(), 'NewKtv2_attempt'), shopKey);
            await other.goto(secure('index.html'));
        }

        // The cart page posts the cart and its key to the checkout page on the other host, which goes on with it.
        await Promise.all([cartPage.waitForURL(/secure\.test.*checkout1\.php$/), cartPage.click('input[value="Proceed to Checkout"]')]);
        assert.equal((await pageTotals(cartPage)).total, total);
        assert.equal(await cartPage.inputValue('input[name="kx_cart"]'), shopKey);
        await fillOrder(cartPage);
        const text = await submit(cartPage);
        assert.match(text, /Thank you for your order!/, text);
        assert.equal(gateway.requests().length, 1);
        assert.equal((await shopCart()).items.length, 2, 'the shop\'s cart stays until the way back');
        // The receipt's refresh goes through the shop's clear-cart address on to the store.
        await cartPage.waitForURL(shop('index.html'), { timeout: 15_000 });
        assert.deepEqual((await shopCart()).items, []);
        assert.equal(await cookieValue(s.browser.context, shop(), 'NewKtv2_attempt'), undefined);
        assert.deepEqual(s.problems(), []);
        assert.deepEqual(s.php.phpErrors(), []);
    });
});
