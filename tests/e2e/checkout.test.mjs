// The checkout page "checkout1" of stores built with the devtool, driven in Chromium: for each order processor,
// with the cart read from its cookie and posted by the cart page, the required-field check, what a complete order
// posts (recorded by PHP's built-in server, PayPal's web cart by a stand-in in the browser) and that no card data
// goes to PayPal or a form-mail service; the totals of a table of carts on the cart and checkout pages; and the
// posted-cart prologue of "checkout1.php" under hostile requests.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { buildStore, formPairs, pageTotals, plantCart, regionSettings } from './lib/cartpage.mjs';
import { settled } from './lib/harness.mjs';
import { parseCart } from './lib/fixtures.mjs';

// Answers every POST that an order form sends with what it was sent; everything else PHP serves as usual. The
// cart page's post to "checkout1.php" (it carries the cart's X1) goes on to the page itself.
const routerPhp = `<?php
$path = parse_url($_SERVER['REQUEST_URI'], PHP_URL_PATH);
$order = preg_match('#/(process\\.php|process\\.asp|formmail\\.php|checkout1\\.html)$#', $path)
    || (preg_match('#/checkout1\\.php$#', $path) && !isset($_POST['X1']));
if ($_SERVER['REQUEST_METHOD'] === 'POST' && $order) {
    header('Content-Type: application/json');
    echo json_encode(['path' => $path, 'body' => file_get_contents('php://input')]);
    return true;
}
return false;
`;

function store(settings) {
    return buildStore(settings, { sub: 'site', router: routerPhp, ownDialogs: true });
}

const mailSettings = {
    PHP_To_Address: 'orders@example.com', PHP_From_Address: 'shop@example.com', PHP_Subject: 'Order',
    ASP_To_Address: 'orders@example.com', ASP_From_Address: 'shop@example.com', ASP_Subject: 'Order',
};
const base = {
    oneship: 'true', groundbox: 'true', S1Text: '4.5', ShowTax_Sales: 'true', SalesTax_Precent: '8.25',
    ProcessFee: 'true', ProcessFeeAmt: '2', ...mailSettings,
    JSVerify: 'if (document.form77.BName.value == "") {} if (document.form77.BEmail.value == "") {} '
        + 'if (document.form77.Name.value == "") {} if (document.form77.CCnumber.value == "") {}',
    JSMessageToUser: 'Please fill in',
};
// goods 45.48, fee 2, tax 3.92 (8.25% of 47.48), shipping 4.50
const cart = [['1', 'Mug', '19.99', '1.25', '2'], ['2', 'Tea', '3', '0.5', '0'], ['3', 'Hat', '5.50', '0', '1']];
const total = '55.90';

const processors = [
    { name: 'PHP mail', code: 3, card: true, target: '/process.php' },
    { name: 'PHP print', code: 4, card: true, target: '/process.php' },
    { name: 'ASP mail', code: 2, card: true, target: '/process.asp' },
    // A form-mail service is no script of the store's: the page empties the cart as it sends the order.
    { name: 'form mail', code: 7, target: '/formmail.php', extra: ['recipient', 'email'], emptiesCart: true,
      settings: { FormMailURL: '/formmail.php', FormMailTo: 'orders@example.com', FormMailFrom: 'shop@example.com' } },
    { name: 'PayPal with the own cart', code: 1, paypalOnly: true, settings: { PayPalAlt2: 'true', PayPal_Email: 'pay@example.com' } },
    { name: 'PHP mail with PayPal beside it', code: 3, card: true, target: '/process.php', paypal: true,
      settings: { PayPal2: 'true', PayPal_Email: 'pay@example.com' } },
    { name: 'PayPal Pro', code: 11, card: true, code3: true, target: '/process.php' },
    { name: 'Authorize.net', code: 6, card: true, code3: true, target: '/process.php' },
    { name: '2Checkout', code: 9, card: true, code3: true, target: '/process.php' },
    { name: 'ECHO', code: 5, card: true, code3: true, target: '/process.php' },
    { name: 'Payflow Pro', code: 8, card: true, code3: true, target: '/process.php', settings: { VerPro: 'true' } },
    { name: 'Payflow Link', code: 8, card: true, target: '/process.php', extra: ['AMOUNT'], settings: { VerPro: 'false' } },
    { name: 'Google Checkout', code: 10, target: null },
];

// The fields a complete order posts (the order form's field list): the items at their cart positions (0 and 2 in
// the cookie cart; the posted cart keeps only the entries the cart page listed, 0 and 1).
function expectedNames(p, { paypalRoute, positions = [0, 2], posted = false }) {
    const names = [];
    for (const i of positions) names.push(`n[${i}]`, `d[${i}]`, `c[${i}]`, `q[${i}]`);
    names.push('orderedtotal', 'X1', 'X3', 'X4', 'saletotal', 'pftotal', 'ship_type_name', 'shiptotal', 'total');
    names.push('Bill_Type', 'BName', 'BCompany', 'BStreet', 'BCity', 'BState', 'BZip', 'BCountry', 'BPhone', 'BFax', 'BEmail');
    if (p.card && !paypalRoute) names.push('CCnumber', 'CCdate');
    if (p.code3 && !paypalRoute) names.push('CCpass');
    names.push('Name', 'Street', 'City', 'State', 'Zip', 'Country', 'Phone', 'Fax', 'theComments');
    names.push(...(p.extra ?? []));
    // The checkout attempt's key and the page's stamp, in every form that posts to the store's own order script.
    if (p.target === '/process.php') names.push('kx_attempt', 'kx_page');
    // With the cart posted by the cart page, the key the cart has there, which the receipt sends back to clear it.
    if (p.target === '/process.php' && posted) names.push('kx_cart');
    if (p.paypal || p.paypalOnly) {
        names.push('bn', 'cmd', 'upload', 'business', 'undefined_quantity', 'currency_code', 'tax_cart', 'handling_1', 'handling_cart');
        for (const k of [1, 2]) names.push(`item_name_${k}`, `item_number_${k}`, `amount_${k}`, `quantity_${k}`);
    }
    if (!p.paypal && !p.paypalOnly) names.push('Submit Order');
    return names.sort();
}

// Fills every text field of the order form but `blank`.
async function fillOrder(page, blank) {
    await page.evaluate((skip) => {
        for (const e of document.forms.form77.elements) {
            if (e.type !== 'text' && e.tagName !== 'TEXTAREA') continue;
            if (/^t\d+$/.test(e.name)) continue;
            e.value = e.name === skip ? '' : (e.name === 'CCdate' ? '12/2030' : (e.name === 'CCnumber' ? '4111111111111111' : `v-${e.name}`));
        }
    }, blank);
}

// The PayPal button of the bottom row; its picture is a dot here, so the click goes to the element itself.
async function paypalButton(page) {
    await page.locator('img[alt="PayPal submit"]').last().evaluate((e) => e.click());
}

async function submitOrder(page, p) {
    if (p.paypalOnly) await paypalButton(page);
    else if (p.paypal) await page.click('input[name="Submit Order"]');
    else await page.click('input[name="Submit Order"]');
}

for (const posted of [false, true]) {
    describe(`checkout with the cart ${posted ? 'posted by the cart page' : 'in its cookie'}`, () => {
        for (const p of processors) {
            // The processors whose form goes back to the page itself have no posted-cart case of their own.
            if (posted && !p.target && !p.paypalOnly) continue;
            test(p.name, async () => {
                const s = await store({ ...base, SelectedProcessType: String(p.code), ...(p.settings ?? {}),
                    ...(posted ? { FinalCheckoutPost: 'true' } : {}) });
                try {
                    const page = posted ? await s.open('checkout.html') : null;
                    await plantCart(s.browser.context, s.php.url, ['4.5', '', '2', 'ground', '0'], cart);
                    let checkout;
                    if (posted) {
                        await page.reload();
                        await Promise.all([page.waitForURL(/checkout1\.php$/), page.click('input[value="Proceed to Checkout"]')]);
                        checkout = page;
                    } else {
                        checkout = await s.open('checkout1.html');
                    }
                    const positions = posted ? [0, 1] : [0, 2];
                    const dialogs = [];
                    checkout.on('dialog', (d) => { dialogs.push(d.message()); d.dismiss(); });
                    assert.equal((await pageTotals(checkout)).total, total);
                    const cardOnPage = await checkout.$('input[name="CCnumber"]') !== null;
                    assert.equal(cardOnPage, Boolean(p.card), 'card fields');
                    assert.equal(await checkout.$('input[name="CCpass"]') !== null, Boolean(p.code3), 'security code');
                    if (cardOnPage)
                        assert.deepEqual(await checkout.evaluate(() => ['CCnumber', 'CCdate', 'CCpass'].map((n) =>
                            document.forms.form77.elements[n]?.autocomplete ?? null)),
                        ['cc-number', 'cc-exp', p.code3 ? 'cc-csc' : null]);

                    // Each required field left empty stops the order with the configured message.
                    if (!p.paypalOnly) {
                        const required = [['BName', 'Name'], ['BEmail', 'email'], ['Name', 'Name']];
                        if (cardOnPage) required.push(['CCnumber', null]);
                        for (const [field, label] of required) {
                            await fillOrder(checkout, field);
                            dialogs.length = 0;
                            await submitOrder(checkout, p);
                            await settled(checkout); // an alert or the order sent comes from the click
                            assert.equal(dialogs.length, 1, `${field}: one alert`);
                            assert.ok(dialogs[0].startsWith('Please fill in'), dialogs[0]);
                            if (label) assert.equal(dialogs[0], `Please fill in ${label}`);
                            assert.match(checkout.url(), /checkout1\.(html|php)$/);
                        }
                    }
                    await fillOrder(checkout, null);
                    if (p.target) {
                        await Promise.all([checkout.waitForNavigation(), submitOrder(checkout, p)]);
                        const got = JSON.parse(await checkout.innerText('body'));
                        assert.ok(got.path.endsWith(p.target), got.path);
                        const pairs = formPairs(got.body);
                        assert.deepEqual(pairs.map(([n]) => n).sort(), expectedNames(p, { paypalRoute: false, positions, posted }));
                        const v = new Map(pairs);
                        assert.equal(v.get('total'), total);
                        if (p.target === '/process.php') {
                            assert.match(v.get('kx_attempt'), /^[0-9a-f]{32}$/);
                            assert.match(v.get('kx_page'), /^[0-9a-f]{32}$/);
                        }
                        const last = positions[1];
                        assert.deepEqual([v.get('n[0]'), v.get('q[0]'), v.get(`n[${last}]`), v.get(`c[${last}]`), v.get('orderedtotal')],
                            ['1', '2', '3', '5.50', posted ? '2' : '3']);
                        assert.deepEqual([v.get('saletotal'), v.get('pftotal'), v.get('shiptotal'), v.get('ship_type_name')],
                            ['3.92', '2.00', '4.50', 'ground']);
                        if (p.extra?.includes('recipient')) assert.equal(v.get('recipient'), 'orders@example.com');
                        if (p.extra?.includes('AMOUNT')) assert.equal(v.get('AMOUNT'), total);
                        // The cart stays until the order went through, where the store's script can tell.
                        const left = parseCart(await checkout.evaluate(() => document.cookie), 5);
                        assert.equal(left.items.length, p.emptiesCart ? 0 : (posted ? 2 : 3));
                        if (p.emptiesCart) assert.deepEqual(left.stray, []);
                        await checkout.goBack();
                    }
                    if (p.paypal || p.paypalOnly) {
                        await fillOrder(checkout, null);
                        await Promise.all([checkout.waitForNavigation(), paypalButton(checkout)]);
                        assert.equal(s.paypal.length, 1);
                        const pairs = formPairs(s.paypal[0]);
                        const names = pairs.map(([n]) => n).sort();
                        assert.deepEqual(names, expectedNames({ ...p, card: false, code3: false, paypalOnly: true }, { paypalRoute: true, positions, posted }));
                        const v = new Map(pairs);
                        assert.deepEqual([v.get('item_name_1'), v.get('amount_1'), v.get('quantity_1'), v.get('item_number_2'),
                            v.get('currency_code'), v.get('tax_cart'), v.get('handling_cart')],
                        ['Mug', '19.99', '2', '3', 'USD', '3.92', '4.50']);
                    }
                    if (!p.target && !p.paypalOnly) {
                        await Promise.all([checkout.waitForNavigation(), submitOrder(checkout, p)]);
                        const pairs = formPairs(JSON.parse(await checkout.innerText('body')).body);
                        assert.deepEqual(pairs.map(([n]) => n).sort(), expectedNames(p, { paypalRoute: false, positions, posted }));
                    }
                    assert.deepEqual(s.allProblems().filter((x) => !x.includes('/cgi-bin/webscr')), []);
                    assert.deepEqual(s.php.phpErrors(), []);
                } finally {
                    await s.close();
                }
            });
        }
    });
}

// ---- The totals of a table of carts: the cart page and the checkout page agree, and both equal the figure worked
// out here by hand.

const future = '12/31/2099';
const sixItems = [['1', 'Mug', '19.99', '1.25', '2'], ['2', 'Tea', '3', '0.5', '3'], ['3', 'Hat', '5.50', '0', '1']]; // 54.48

describe('the cart page and the checkout page add a cart up alike', () => {
    // The coupons the carts hold are the store's: the cart page asks the store about a coupon it holds and takes off
    // one the store does not know. The devtool reads the list from the program's per-user data folder.
    before(() => {
        const folder = path.join(process.env.XDG_DATA_HOME, 'Kestrix', 'Kestrix');
        fs.mkdirSync(folder, { recursive: true });
        fs.writeFileSync(path.join(folder, 'coupon.txt'),
            `P,2,10,${future}\r\nA,1,5,${future}\r\nOLD,1,5,1/1/2000\r\nBIG,1,500,${future}\r\n`);
    });
    after(() => { fs.rmSync(path.join(process.env.XDG_DATA_HOME, 'Kestrix', 'Kestrix', 'coupon.txt'), { force: true }); });
    const flatGround = { oneship: 'true', groundbox: 'true', S1Text: '4.5' };
    const taxCA = { ShowTax_Sales: 'true', SalesTax_Precent: '8.25', ...regionSettings };
    const table = [
        // 54.48 + fee 2 = 56.48; tax 8.25% = 4.66; shipping 4.50
        { name: 'a taxed region with a fee', settings: { ...flatGround, ...taxCA, ProcessFee: 'true', ProcessFeeAmt: '2' },
          header: ['4.5', 'CA', '0', 'ground', '0'], total: '65.64' },
        { name: 'an untaxed region', settings: { ...flatGround, ...taxCA, ProcessFee: 'true', ProcessFeeAmt: '2' },
          header: ['4.5', 'OR', '0', 'ground', '0'], total: '60.98' },
        // 10% over 50: 5.45 off, 49.03 lies in the first subtotal range (1.00)
        { name: 'one discount level and shipping by subtotal',
          settings: { Discount: 'true', DiscountType1: 'true', Discountstart: '50', DiscountLevel: '10', DiscountUnit: '0',
              someShip2: 'true', groundbox: 'true', M1Text: '50', M2Text: '100', M3text: '0', M11text: '1', M21text: '2' },
          header: ['0', '', '0', 'ground', '0'], total: '50.03' },
        // tiers: over 50 takes 7.00 off; 6 items lie in the third count range (3.00)
        { name: 'discount tiers and shipping by count',
          settings: { Discount: 'true', DiscountType1: 'false', DiscountType3: 'true', Discountstart1: '20', DiscountLevel1: '5', DiscountUnit1: '0',
              Discountstart2: '50', DiscountLevel2: '7', DiscountUnit2: '1', Discountstart3: '100', DiscountLevel3: '10',
              DiscountUnit3: '0', someship: 'true', groundbox: 'true', M1Text: '2', M2Text: '5', M3text: '10',
              M4Text: '20', M11text: '1', M21text: '2', M31Text: '3', M41Text: '4' },
          header: ['1', '', '0', 'ground', '0'], total: '50.48' },
        // 10% off 54.48 = 5.45; each item's shipping 4.00
        { name: 'a percent coupon with each item\'s own shipping', settings: { CouponsEnabled: 'true', indship: 'true' },
          header: ['0', '', '0', '0', `P,2,10,${future}`], total: '53.03' },
        { name: 'an amount coupon with no shipping chosen',
          settings: { CouponsEnabled: 'true', ...flatGround, Zeroshipbox: 'true' },
          header: ['999', '', '0', 'zeroship', `A,1,5,${future}`], total: '49.48' },
        { name: 'an expired coupon', settings: { CouponsEnabled: 'true' },
          header: ['0', '', '0', '0', 'OLD,1,5,1/1/2000'], total: '54.48' },
        { name: 'a coupon larger than the order', settings: { CouponsEnabled: 'true', ...flatGround },
          header: ['4.5', '', '0', 'ground', `BIG,1,500,${future}`], total: '0.00' },
    ];
    for (const c of table) {
        test(c.name, async () => {
            const s = await store(c.settings);
            try {
                await plantCart(s.browser.context, s.php.url, c.header, sixItems);
                const cartPage = await s.open('checkout.html');
                await cartPage.waitForLoadState('networkidle'); // the coupon is asked about, and an old one taken off
                assert.equal((await pageTotals(cartPage)).total, c.total, 'cart page');
                const checkout = await s.open('checkout1.html');
                assert.equal((await pageTotals(checkout)).total, c.total, 'checkout page');
                assert.deepEqual(s.allProblems(), []);
            } finally {
                await s.close();
            }
        });
    }
});

// ---- checkout1.php: the posted cart

describe('checkout1.php rebuilds the cart only from a post of the store\'s own pages', () => {
    test('own post, cross-site post, GET and a huge item count', async () => {
        const s = await store({ FinalCheckoutPost: 'true', 'prefs.Comments': 'true' });
        try {
            const url = s.url('checkout1.php');
            const origin = new URL(s.php.url).origin;
            const form = (fields) => new URLSearchParams(fields).toString();
            const own = { stotal: '4.5', X1: 'CA', X2: '0', X3: 'ground', X4: '0', orderedtotal: '3',
                'n[0]': '7', 'd[0]': 'Tom\'s "tea" </script><b>x</b>\nline', 'c[0]': '3', 's[0]': '0', 'q[0]': '2', 'f[0]': 'é ünïcode',
                'n[1]': '', 'n[2]': '8', 'd[2]': 'Hat', 'c[2]': '5.50', 's[2]': '0', 'q[2]': '1', 'f[2]': '' };
            const post = (fields, headers = {}) => fetch(url, { method: 'POST', redirect: 'manual',
                headers: { 'Content-Type': 'application/x-www-form-urlencoded', ...headers }, body: form(fields) });
            const cookieOf = (r) => r.headers.getSetCookie().find((c) => c.startsWith('NewKtv2='));

            let r = await post(own, { Origin: origin });
            const set = cookieOf(r);
            assert.ok(set, 'the cart cookie is set');
            const cart = parseCart(set.split(';')[0], 6);
            assert.deepEqual(cart.header, ['4.5', 'CA', '0', 'ground', '0']);
            assert.deepEqual(cart.items.map((i) => [i.number, i.desc, i.cost, i.quant, i.comment]),
                [['7', own['d[0]'], '3', '2', 'é ünïcode'], ['8', 'Hat', '5.50', '1', '']]);
            assert.match(set, /Max-Age=5000/);
            assert.ok(!(await r.text()).includes('Warning'));

            for (const [what, request] of [
                ['a post from another site', () => post(own, { Origin: 'http://shop.evil.example' })],
                ['a post from another port of this host', () => {
                    const other = new URL(s.php.url);
                    other.port = String(Number(other.port) + 1);
                    return post(own, { Origin: other.origin });
                }],
                ['a post from https on this host and port', () => post(own, { Origin: origin.replace(/^http:/, 'https:') })],
                ['a post that names no page at all', () => post(own)],
                ['a GET', () => fetch(url + '?orderedtotal=3&n%5B0%5D=1', { headers: { Origin: origin } })],
                ['an item count of 10^9', () => post({ ...own, orderedtotal: '1000000000' }, { Origin: origin })],
                ['an item count that is no number', () => post({ ...own, orderedtotal: '2x' }, { Origin: origin })],
                ['fields sent as arrays', () => fetch(url, { method: 'POST', headers: { Origin: origin,
                    'Content-Type': 'application/x-www-form-urlencoded' }, body: 'orderedtotal[]=1&stotal[]=2' })],
            ]) {
                r = await request();
                assert.equal(cookieOf(r), undefined, what);
                assert.ok(!(await r.text()).includes('Warning'), what);
            }
            assert.deepEqual(s.php.phpErrors(), []);

            // In the browser: the rebuilt rows show every value as text (a name as its text, without markup), and the
            // page runs without an error.
            fs.writeFileSync(path.join(s.site, 'poster.html'), `<form id="p" method="post" action="checkout1.php">${
                Object.entries(own).map(([n, v]) => `<input type="hidden" name="${n}" value="${v.replace(/&/g, '&amp;')
                    .replace(/"/g, '&quot;').replace(/</g, '&lt;').replace(/\n/g, '&#10;')}">`).join('')}</form>`);
            const poster = await s.open('poster.html');
            await Promise.all([poster.waitForURL(/checkout1\.php$/), poster.evaluate(() => document.getElementById('p').submit())]);
            const names = await poster.evaluate(() => [...document.querySelectorAll('td.COproductName')].map((c) => c.firstChild.textContent));
            assert.deepEqual(names, [`Tom's "tea" x line`, 'Hat']);
            assert.equal(await poster.$('td.COproductName b'), null);
            assert.equal((await pageTotals(poster)).total, '11.50');
            // A reload without the post shows the same cart, now from the cookie.
            const again = await s.open('checkout1.php');
            assert.equal((await pageTotals(again)).total, '11.50');
            assert.deepEqual(s.allProblems(), []);
            assert.deepEqual(s.php.phpErrors(), []);
        } finally {
            await s.close();
        }
    });

    test('a posted cart too large for one cookie is kept in chunks that each fit, as the cart page keeps it', async () => {
        const s = await store({ FinalCheckoutPost: 'true' });
        try {
            const page = await s.open('checkout.html');
            const descs = [...Array(8).keys()].map((n) => `${'x'.repeat(1200)}${n}`);
            await page.evaluate((d) => {
                d.forEach((text, n) => { Xname[n] = String(n + 1); sdesc[n] = text; cost[n] = '1.5'; ship[n] = '0'; quant[n] = 1; });
                WriteCookie();
            }, descs);
            await page.reload();
            // Chunks left over from a larger cart.
            await s.browser.context.addCookies(['NewKtv24', 'NewKtv25'].map((name) => ({ name, value: 'x', url: s.php.url })));
            const [reply] = await Promise.all([page.waitForResponse(/checkout1\.php$/),
                page.click('input[value="Proceed to Checkout"]')]);
            const set = (await reply.headersArray()).filter((h) => h.name.toLowerCase() === 'set-cookie').map((h) => h.value);
            for (const c of set) assert.ok(c.split(';')[0].length <= 4096, `a cookie of ${c.split(';')[0].length} bytes`);
            const kept = set.filter((c) => !/max-age=0|expires=[^;]*1970/i.test(c)).map((c) => c.split(';')[0]);
            // (the cart's chunks: the cart's checkout key goes too where the cart posted is not the one kept)
            const erased = set.filter((c) => /max-age=0|expires=[^;]*1970/i.test(c)).map((c) => c.split('=')[0])
                .filter((name) => /^NewKtv2\d*$/.test(name));
            const cart = parseCart(kept.join('; '), 5);
            assert.ok(cart.chunks.length > 1);
            assert.deepEqual(cart.items.map((i) => [i.number, i.desc, i.cost, i.quant]),
                descs.map((d, n) => [String(n + 1), d, '1.5', '1']));
            assert.deepEqual(erased.sort(), ['NewKtv24', 'NewKtv25']);
            await page.waitForLoadState('load');
            assert.equal((await pageTotals(page)).total, '12.00');
            const again = await s.open('checkout.html');
            assert.equal((await pageTotals(again)).total, '12.00');
            assert.deepEqual(parseCart(await again.evaluate(() => document.cookie), 5).stray, []);
            assert.deepEqual(s.allProblems(), []);
            assert.deepEqual(s.php.phpErrors(), []);
        } finally {
            await s.close();
        }
    });
});

// ---- The same-as-billing box

test('the same-as-billing box copies the billing address, and with billing off does nothing, without an error', async () => {
    for (const billing of ['true', 'false']) {
        const s = await store({ 'main1.Bi(0).value': billing, SISameBI: 'true', clientprint: 'true', clientprintText: 'Print "it"' });
        try {
            await plantCart(s.browser.context, s.php.url, ['0', '', '0', '0', '0'], sixItems);
            const page = await s.open('checkout1.html');
            assert.equal(await page.$('input[name="BName"]') !== null, billing === 'true');
            if (billing === 'true') {
                await page.fill('input[name="BName"]', 'Ann');
                await page.fill('input[name="BZip"]', '12345');
            }
            await page.check('input[name="SameAsBill"]');
            assert.deepEqual([await page.inputValue('input[name="Name"]'), await page.inputValue('input[name="Zip"]')],
                billing === 'true' ? ['Ann', '12345'] : ['', '']);
            assert.equal(await page.getAttribute('input[type="button"][value^="Print"]', 'value'), 'Print "it"');
            assert.deepEqual(s.allProblems(), []);
        } finally {
            await s.close();
        }
    }
});

// A shopper who pays by check, purchase order, cash or bank account has no card to give: the required card
// fields are asked for only while a card is the chosen way to pay.
test('required card fields are asked for only when a card pays', async () => {
    const s = await store({ ...base, SelectedProcessType: '3',
        JSVerify: 'if (document.form77.BName.value == "") {} if (document.form77.CCnumber.value == "") {} '
            + 'if (document.form77.CCdate.value == "") {}' });
    try {
        await plantCart(s.browser.context, s.php.url, ['4.5', '', '2', 'ground', '0'], cart);
        const page = await s.open('checkout1.html');
        const dialogs = [];
        page.on('dialog', (d) => { dialogs.push(d.message()); d.dismiss(); });
        const cases = [
            { type: 'Visa', card: '', date: '', alert: 'Please fill in Credit Card Number' },
            { type: 'Discover', card: '4111111111111111', date: '', alert: /^Please fill in/ },
            { type: 'Checks', card: '', date: '' },
            { type: 'Bank Account', card: '', date: '' },
            { type: 'Mastercard', card: '5555555555554444', date: '12/2030' },
        ];
        for (const c of cases) {
            await fillOrder(page, null);
            await page.fill('input[name="CCnumber"]', c.card);
            await page.fill('input[name="CCdate"]', c.date);
            await page.selectOption('select[name="Bill_Type"]', c.type);
            dialogs.length = 0;
            if (c.alert) {
                await page.click('input[name="Submit Order"]');
                await settled(page);
                assert.equal(dialogs.length, 1, `${c.type}: one alert`);
                if (typeof c.alert === 'string') assert.equal(dialogs[0], c.alert);
                else assert.match(dialogs[0], c.alert);
                assert.match(page.url(), /checkout1\.html$/);
            } else {
                await Promise.all([page.waitForNavigation(), page.click('input[name="Submit Order"]')]);
                assert.deepEqual(dialogs, [], c.type);
                const v = new Map(formPairs(JSON.parse(await page.innerText('body')).body));
                assert.deepEqual([v.get('Bill_Type'), v.get('total')], [c.type, total], c.type);
                await page.goBack();
            }
        }
        assert.deepEqual(s.allProblems(), []);
        assert.deepEqual(s.php.phpErrors(), []);
    } finally {
        await s.close();
    }
});

// PayPal's web cart adds up the items, tax and handling itself: a discount or coupon taken off on the page goes to
// it as the cart's discount, so PayPal asks the shopper for the total the page shows.
test('PayPal is told the discount, and charges the total the checkout page shows', async () => {
    const cases = [
        { name: 'an amount coupon', settings: { CouponsEnabled: 'true' }, coupon: `A,1,5,${'12/31/2099'}`, discount: '5.00' },
        { name: 'a percent discount', settings: { Discount: 'true', DiscountType1: 'true', Discountstart: '10', DiscountLevel: '10', DiscountUnit: '0' },
          coupon: '0', discount: '4.75' },
        { name: 'no discount', settings: { CouponsEnabled: 'true' }, coupon: '0', discount: undefined },
    ];
    for (const c of cases) {
        const s = await store({ ...base, SelectedProcessType: '1', PayPalAlt2: 'true', PayPal_Email: 'pay@example.com', ...c.settings });
        try {
            await plantCart(s.browser.context, s.php.url, ['4.5', '', '2', 'ground', c.coupon], cart);
            const page = await s.open('checkout1.html');
            page.on('dialog', (d) => d.dismiss());
            const shown = await pageTotals(page);
            assert.equal(shown.pdiscount, c.discount, c.name);
            await fillOrder(page, null);
            await Promise.all([page.waitForNavigation(), paypalButton(page)]);
            assert.equal(s.paypal.length, 1, c.name);
            const v = new Map(formPairs(s.paypal[0]));
            assert.equal(v.get('discount_amount_cart'), c.discount, c.name);
            let charged = 0;
            for (let k = 1; v.has(`item_name_${k}`); k++) charged += Number(v.get(`quantity_${k}`)) * Math.round(Number(v.get(`amount_${k}`)) * 100);
            for (const n of ['tax_cart', 'handling_1', 'handling_cart']) charged += Math.round(Number(v.get(n) ?? 0) * 100);
            charged -= Math.round(Number(v.get('discount_amount_cart') ?? 0) * 100);
            assert.equal((charged / 100).toFixed(2), shown.total, c.name);
            assert.deepEqual(s.allProblems().filter((x) => !x.includes('/cgi-bin/webscr')), [], c.name);
        } finally {
            await s.close();
        }
    }
});
