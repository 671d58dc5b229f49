// The cart pages "checkout.html" and "viewcart.html" of stores built with the devtool, driven in Chromium: the
// shipping methods against the price table each page shows, editing the cart (quantities, delete, empty, tax
// region, coupons) against totals worked out here in whole cents, a hostile cart cookie, and what the cart form
// posts in each of its five forms.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { buildStore, cents, formPairs, loadsAfter, loadsWhileIdle, money, pageTotals, plantCart, regionSettings,
    writeRecorder } from './lib/cartpage.mjs';
import { parseCart } from './lib/fixtures.mjs';
import { settledCookies } from './lib/harness.mjs';

// Builds a store with `settings` into root/sub (sub "" for the root itself), serves root and opens a browser.
function store(settings, { sub = '', before: prepare } = {}) {
    return buildStore(settings, { sub, prepare });
}

// The shipping price table of the page: the method columns and, per range, its label and prices.
async function priceTable(page) {
    return page.evaluate(() => {
        const table = document.querySelector('table.COshipTable');
        if (!table) return null;
        const rows = [...table.rows].map((r) => [...r.cells].map((c) => c.innerText.replace(/\s+/g, ' ').trim()));
        const select = document.forms.form77.Ship_cost;
        return { rows, options: [...select.options].map((o) => ({ value: o.value, text: o.text })) };
    });
}

// The label "a - b" / "a and above" as numbers.
function rangeOf(label) {
    const m = /^([\d.]+)\s*(?:-\s*([\d.]+)|and above)$/.exec(label);
    assert.ok(m, `range label ${label}`);
    return { low: Number(m[1]), high: m[2] === undefined ? Infinity : Number(m[2]) };
}

// The price the table shows for `method` and a cart whose compared value is `value`.
function tablePrice(table, flat, methodName, value) {
    const head = table.rows[0];
    if (flat) {
        const row = table.rows.slice(1).find((r) => r[0] === methodName);
        return row?.[1];
    }
    const column = head.indexOf(methodName);
    assert.ok(column > 0, `column of ${methodName} in ${head}`);
    const rows = table.rows.slice(1).filter((r) => r.length === head.length);
    const hits = rows.filter((r) => { const g = rangeOf(r[0]); return value >= g.low && value <= g.high; });
    assert.equal(hits.length, 1, `one range row holds ${value}: ${JSON.stringify(rows)}`);
    return hits[0][column];
}

const cart3 = [['1', 'Mug', '19.99', '1.25', '2'], ['2', 'Tea', '3', '0.5', '3'], ['3', 'Hat', '5.50', '0', '2']];
const rangePrices = {
    M11text: '1', M21text: '2', M31Text: '3', M41Text: '4',
    M12text: '5', M22text: '6', M32Text: '7', M42Text: '8',
    M13text: '9.5', M23text: '10.5', M33Text: '11.5', M43Text: '12.5',
};
const allMethods = { groundbox: 'true', twodaybox: 'true', overnightBox: 'true', Zeroshipbox: 'true' };

describe('shipping methods: the price shown is the price charged, with one reload per choice', () => {
    // cart3: 7 items, subtotal 59.98.
    const table = [
        { name: 'flat, all methods', settings: { oneship: 'true', ...allMethods, S1Text: '4.5', S2Text: '9', S3Text: '15.25' },
            flat: true, labels: null },
        { name: 'flat, two-day and no shipping', settings: { oneship: 'true', twodaybox: 'true', Zeroshipbox: 'true', S2Text: '8' },
            flat: true, labels: null },
        { name: 'by count, four ranges', settings: { someship: 'true', ...allMethods, ...rangePrices, M1Text: '2', M2Text: '5', M3text: '10', M4Text: '20' },
            labels: ['0 - 2', '3 - 5', '6 - 10', '11 and above'], value: 7 },
        { name: 'by count, a cart above the last bound', settings: { someship: 'true', groundbox: 'true', overnightBox: 'true', ...rangePrices, M1Text: '2', M2Text: '5', M3text: '0', M4Text: '0' },
            labels: ['0 - 2', '3 - 5', '6 and above'], value: 7 },
        { name: 'by count, factory bounds', settings: { someship: 'true', groundbox: 'true', twodaybox: 'true', M1Text: '0', M2Text: '0', M3text: '0', M4Text: '0', M11text: '0', M12text: '0' },
            labels: ['0 and above'], value: 7 },
        { name: 'by count, unordered bounds', settings: { someship: 'true', groundbox: 'true', ...rangePrices, M1Text: '10', M2Text: '5', M3text: '20', M4Text: '' },
            labels: ['0 - 10', '11 and above'], value: 7 },
        { name: 'by count, equal bounds', settings: { someship: 'true', overnightBox: 'true', Zeroshipbox: 'true', ...rangePrices, M1Text: '5', M2Text: '5', M3text: '9', M4Text: '12' },
            labels: ['0 - 5', '6 and above'], value: 7 },
        { name: 'by subtotal', settings: { someShip2: 'true', ...allMethods, ...rangePrices, M1Text: '50', M2Text: '100', M3text: '0', M4Text: '' },
            labels: ['0 - 50', '50.01 - 100', '100.01 and above'], value: 59.98 },
    ];
    for (const c of table) {
        test(c.name, async () => {
            const s = await store(c.settings);
            try {
                await plantCart(s.browser.context, s.url(''), ['0', '', '0', '0', '0'], cart3);
                const page = await s.open('checkout.html');
                assert.equal(await loadsWhileIdle(page), 0, 'the page settles without a reload');
                const shown = await priceTable(page);
                assert.ok(shown, 'the page has a price table');
                if (c.labels)
                    assert.deepEqual(shown.rows.slice(1).filter((r) => r.length === shown.rows[0].length).map((r) => r[0]), c.labels);
                // Nothing on the no-shipping row.
                for (const r of shown.rows)
                    if (r[0] === 'No shipping, I will pick it up') assert.equal(r[1], '');
                for (let i = 0; i < shown.options.length; i++) {
                    const option = shown.options[i];
                    const loads = await loadsAfter(page, () => page.selectOption('select[name="Ship_cost"]', option.value));
                    assert.equal(loads, 1, `${option.value}: one reload`);
                    const cart = parseCart(await page.evaluate(() => document.cookie), 5);
                    assert.equal(cart.header[3], option.value);
                    assert.equal(await page.inputValue('select[name="Ship_cost"]'), option.value);
                    const totals = await pageTotals(page);
                    if (option.value === 'zeroship') {
                        assert.equal(cart.header[0], '999');
                        assert.equal(totals.stotal, undefined, 'no shipping line');
                        assert.equal(totals.total, '59.98');
                        continue;
                    }
                    const price = tablePrice(shown, c.flat, option.text, c.value).replace(/^\$/, '');
                    assert.equal(cents(cart.header[0]), cents(price), `${option.value}: stored`);
                    if (cents(price) > 0) {
                        assert.equal(totals.stotal, money(cents(price)), `${option.value}: shown`);
                    } else {
                        assert.equal(totals.stotal, undefined);
                    }
                    assert.equal(totals.total, money(5998 + cents(price)));
                }
                // A fresh load settles at once: the stored total fits.
                assert.equal(await loadsAfter(page, () => page.reload()), 1);
                // The other cart page shows the same total and has no price table.
                const other = await s.open('viewcart.html');
                assert.equal(await other.$('table.COshipTable'), null);
                assert.equal((await pageTotals(other)).total, (await pageTotals(page)).total);
                assert.deepEqual(s.allProblems(), []);
            } finally {
                await s.close();
            }
        });
    }

    test('a stored total that fits no more is corrected once, without a reload', async () => {
        const s = await store({ someship: 'true', groundbox: 'true', twodaybox: 'true', ...rangePrices, M1Text: '2', M2Text: '5', M3text: '0' });
        try {
            // Two-day was chosen for 2 items (range 1: 5.00); the cart now holds 7, above the last bound (range 3:
            // 7.00).
            await plantCart(s.browser.context, s.url(''), ['5', '', '0', 'twoday', '0'], cart3);
            const page = await s.open('checkout.html');
            assert.equal(await loadsWhileIdle(page), 0, 'no reload');
            const cart = parseCart(await page.evaluate(() => document.cookie), 5);
            assert.deepEqual(cart.header.slice(0, 4), ['7', '', '0', 'twoday']);
            assert.equal((await pageTotals(page)).stotal, '7.00');
            assert.equal(await page.inputValue('select[name="Ship_cost"]'), 'twoday');
            assert.deepEqual(s.allProblems(), []);
        } finally {
            await s.close();
        }
    });

    test('each item with its own shipping', async () => {
        const s = await store({ indship: 'true' });
        try {
            await plantCart(s.browser.context, s.url(''), ['999', '', '0', '0', '0'], cart3);
            const page = await s.open('checkout.html');
            const totals = await pageTotals(page);
            // 2 x 1.25 + 3 x 0.5 + 2 x 0
            assert.equal(totals.stotal, '4.00');
            assert.equal(totals.total, money(5998 + 400));
            assert.equal(await page.$('select[name="Ship_cost"]'), null);
            assert.deepEqual(s.allProblems(), []);
        } finally {
            await s.close();
        }
    });

    test('no shipping mode: a stale total in the cookie is not charged', async () => {
        const s = await store({ noship: 'true' });
        try {
            await plantCart(s.browser.context, s.url(''), ['999', '', '0', '0', '0'], cart3);
            const page = await s.open('checkout.html');
            const totals = await pageTotals(page);
            assert.equal(totals.stotal, undefined);
            assert.equal(totals.total, '59.98');
            assert.deepEqual(s.allProblems(), []);
        } finally {
            await s.close();
        }
    });
});

// ---- Editing the cart

const editSettings = {
    oneship: 'true', groundbox: 'true', overnightBox: 'true', S1Text: '4.5', S3Text: '12',
    ShowTax_Sales: 'true', SalesTax_Precent: '8.25', ...regionSettings,
    ProcessFee: 'true', ProcessFeeAmt: '2',
    CouponsEnabled: 'true', CouponsText: 'Your coupon:', CouponsButtontext: 'Apply',
};

// The coupon lookup stand-in: one coupon line for each known code, "invalid" for any other.
const couponPhp = `<?php
$codes = ['SAVE10' => 'SAVE10,2,10,12/31/2099', 'FIVE' => 'FIVE,1,5,12/31/2099', 'OLD' => 'OLD,1,5,1/1/2000',
    'HUGE' => 'HUGE,1,500,12/31/2099'];
$v = $_GET['value'] ?? '';
echo isset($codes[$v]) ? $codes[$v] : 'invalid';
`;

// The totals of a cart as the store charges them, worked out in cents: goods, the fee on a cart that holds
// something, the coupon off that (never below zero), tax for a taxed region, the shipping method's price.
function expected({ items, region, coupon, ship }) {
    let goods = 0;
    for (const [, , cost, , quant] of items) if (Number(quant) > 0) goods += Number(quant) * cents(cost);
    let t = goods + (goods > 0 ? 200 : 0);
    let discount = 0;
    if (coupon) {
        const [, type, value] = coupon.split(',');
        discount = type === '2' ? Math.round(Number.parseFloat((t / 100 * Number(value)).toPrecision(12))) : cents(value);
        discount = Math.min(discount, t);
    }
    t -= discount;
    const tax = region === 'CA' && t > 0 ? Math.round(Number.parseFloat((t / 100 * 8.25).toPrecision(12))) : 0;
    const shipping = ship === 'overnight' ? 1200 : 450;
    const total = t > 0 ? t + tax + shipping : t;
    return {
        total: money(total), saletotal: tax > 0 ? money(tax) : undefined, pftotal: goods > 0 ? '2.00' : undefined,
        stotal: t > 0 ? money(shipping) : undefined, pdiscount: discount > 0 ? money(discount) : undefined,
    };
}

async function itemRows(page) {
    return page.evaluate(() => [...document.querySelectorAll('tr.COproductLine')].map((r) => {
        const c = [...r.cells].map((x) => x.innerText.trim());
        return [c[0], c[1], c[2], r.querySelector('input[name^="t"]').value, c[4]];
    }));
}

describe('editing the cart', () => {
    let s;
    before(async () => {
        s = await store(editSettings, { before: (st) => fs.writeFileSync(path.join(st.site, 'coupon.php'), couponPhp) });
    });
    after(async () => { await s?.close(); });

    test('quantities, delete, tax region, shipping and coupons give the totals worked out here', async () => {
        const items = [['1', 'Mug', '19.99', '1.25', '2'], ['2', 'Tea', '3', '0.5', '3'], ['3', 'Hat', '5.50', '0', '1']];
        await plantCart(s.browser.context, s.url(''), ['4.5', 'CA', '2', 'ground', '0'], items);
        const page = await s.open('checkout.html');
        let state = { items, region: 'CA', coupon: null, ship: 'ground' };
        const check = async (what) => {
            const shown = await pageTotals(page);
            const want = expected(state);
            for (const k of Object.keys(want)) assert.equal(shown[k], want[k], `${what}: ${k}`);
            const listed = state.items.filter((i) => Number(i[4]) > 0);
            assert.deepEqual(await itemRows(page), listed.map((i) => [i[0], i[1], `$${i[2]}`, i[4],
                `$${money(Number(i[4]) * cents(i[2]))}`]), `${what}: rows`);
            const cart = parseCart(await page.evaluate(() => document.cookie), 5);
            assert.equal(cart.header[1], state.region, `${what}: region stored`);
        };
        await check('as planted');
        assert.equal(await page.inputValue('select[name="state_picked"]'), 'CA');

        // A quantity: the Change button beside the box.
        assert.equal(await loadsAfter(page, async () => {
            await page.fill('input[name="t2"]', '5');
            await page.locator('input[name="t2"] ~ input[type="button"]').click();
        }), 1);
        state.items = [items[0], ['2', 'Tea', '3', '0.5', '5'], items[2]];
        await check('tea to 5');
        // Something that is no quantity changes nothing and loads nothing; the shopper is told what to type (the
        // page's one dialog so far).
        await page.fill('input[name="t1"]', '-3');
        await page.locator('input[name="t1"] ~ input[type="button"]').click();
        assert.equal(await loadsWhileIdle(page), 0);
        const said = s.opened.find((o) => o.page === page).problems;
        assert.deepEqual(said.splice(0), ['dialog: The quantity "-3" cannot be used: please enter a whole number from 0 '
            + 'to 9999 (0 takes the item out of your cart).']);
        await page.reload();
        await check('a refused quantity');

        // Oregon pays no tax, California does.
        assert.equal(await loadsAfter(page, () => page.selectOption('select[name="state_picked"]', 'OR')), 1);
        state.region = 'OR';
        await check('Oregon');
        assert.equal(await page.inputValue('select[name="state_picked"]'), 'OR');
        assert.equal(await loadsAfter(page, () => page.selectOption('select[name="state_picked"]', 'CA')), 1);
        state.region = 'CA';

        assert.equal(await loadsAfter(page, () => page.selectOption('select[name="Ship_cost"]', 'overnight')), 1);
        state.ship = 'overnight';
        await check('overnight');

        // Coupons: a wrong and an expired code only say so; a good one is kept and applied.
        const coupon = async (code) => {
            await page.fill('#t', code);
            await page.click('button:has-text("Apply")');
        };
        await coupon('NOPE');
        await page.waitForFunction(() => (document.getElementById('adiv')?.textContent ?? '').length > 1);
        assert.equal(await page.textContent('#adiv'), 'This value is incorrect');
        await coupon('OLD');
        await page.waitForFunction(() => (document.getElementById('adiv')?.textContent ?? '').includes('expired'));
        await check('an expired coupon');
        assert.equal(await loadsAfter(page, () => coupon('SAVE10')), 1);
        state.coupon = 'SAVE10,2,10,12/31/2099';
        await check('ten percent off');
        const cart = parseCart(await page.evaluate(() => document.cookie), 5);
        assert.equal(cart.header[3], 'overnight', 'the shipping method stays beside the coupon');
        assert.equal(cart.header[4], state.coupon);
        assert.equal(await loadsAfter(page, () => coupon('FIVE')), 1);
        state.coupon = 'FIVE,1,5,12/31/2099';
        await check('five off');
        assert.equal(await loadsAfter(page, () => coupon('HUGE')), 1);
        state.coupon = 'HUGE,1,500,12/31/2099';
        await check('a coupon larger than the order');

        // Delete the mug.
        assert.equal(await loadsAfter(page, () => page.locator('tr.COproductLine', { hasText: 'Mug' })
            .locator('input[value="delete"]').click()), 1);
        state.coupon = 'FIVE,1,5,12/31/2099';
        assert.equal(await loadsAfter(page, () => coupon('FIVE')), 1);
        state.items = [['1', 'Mug', '19.99', '1.25', '0'], ['2', 'Tea', '3', '0.5', '5'], items[2]];
        await check('mug deleted');

        // The other cart page shows the same cart and totals.
        const other = await s.open('viewcart.html');
        const a = await pageTotals(page);
        const b = await pageTotals(other);
        assert.equal(b.total, a.total);
        assert.deepEqual(await itemRows(other), await itemRows(page));
        assert.deepEqual(s.allProblems(), []);
    });

    test('an empty cart shows so, with no fee, tax or shipping', async () => {
        await s.browser.context.clearCookies();
        const page = await s.open('checkout.html');
        const t = await pageTotals(page);
        assert.equal(t.total, '0.00');
        assert.deepEqual([t.pftotal, t.saletotal, t.stotal], [undefined, undefined, undefined]);
        assert.ok(t.rows.includes('Your cart is empty'));
        assert.deepEqual(s.allProblems(), []);
    });
});

// A cart spread over three chunk cookies: Empty Cart erases them all, under the store's cookie path.
for (const [name, sub, cookiePath] of [['path "/"', '', '/'], ['a sub-folder path', 'shop', '/shop/']]) {
    test(`Empty Cart erases every chunk with ${name}`, async () => {
        const s = await store({ CookiePath: cookiePath }, { sub });
        try {
            const page = await s.open('checkout.html');
            await page.evaluate(() => {
                for (let n = 0; n < 8; n++) {
                    Xname[n] = String(n + 1); sdesc[n] = 'x'.repeat(1200) + n; cost[n] = '1.5'; ship[n] = '0'; quant[n] = 1;
                }
                WriteCookie();
            });
            const jar = (await settledCookies(s.browser.context, page)).filter((c) => c.name.startsWith('NewKtv2'));
            assert.equal(jar.length, 3, 'three chunks');
            assert.ok(jar.every((c) => c.path === cookiePath.replace(/\/$/, '') || c.path === cookiePath));
            await page.reload();
            assert.equal((await itemRows(page)).length, 8);
            assert.equal((await pageTotals(page)).total, '12.00');
            assert.equal(await loadsAfter(page, () => page.click('input[value="Empty Cart"]')), 1);
            assert.deepEqual((await settledCookies(s.browser.context, page)).filter((c) => c.name.startsWith('NewKtv2')), []);
            assert.equal((await pageTotals(page)).total, '0.00');
            assert.equal((await itemRows(page)).length, 0);
            assert.deepEqual(s.allProblems(), []);
        } finally {
            await s.close();
        }
    });
}

// ---- A hostile cart cookie

test('a planted hostile cookie shows as text or is left out, with no script error', async () => {
    const s = await store({ 'prefs.Comments': 'true', FinalCheckoutPost: 'true', oneship: 'true', groundbox: 'true', S1Text: '4' },
        { before: (st) => writeRecorder(st.site, 'checkout1.php') });
    try {
        const items = [
            ['<b>1</b>', 'bad number', '1', '0', '1', ''],
            ['4', '<img src=x onerror=alert(1)>', '2', '0', '1', '<script>alert(2)</script>'],
            ['5', `Tom's "tea" & <i>cake</i>`, '3', '0', '2', `it's "fine"`],
            ['6', 'negative', '3', '0', '-2', ''],
            ['7', 'huge', '3', '0', '1000000', ''],
            ['8', 'no price', 'abc', '0', '1', ''],
            ["9'", 'quote in number', '1', '0', '1', ''],
        ];
        await plantCart(s.browser.context, s.url(''), ['4', '"><script>alert(3)</script>', '0', 'ground', 'x,2,abc,1/1/2099'], items);
        const page = await s.open('checkout.html');
        // A name shows as its text: markup is left out (a name of markup alone shows nothing).
        assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('tr.COproductLine')].map((r) => r.cells[1].innerText)),
            ['', `Tom's "tea" & cake`]);
        assert.equal(await page.$('tr.COproductLine img, tr.COproductLine script, tr.COproductLine i'), null);
        assert.equal((await pageTotals(page)).total, money(200 + 600 + 400));
        // Posted to the checkout page, each value is the cart's own.
        await page.click('input[value="Proceed to Checkout"]');
        await page.waitForURL(/checkout1\.php/);
        const posted = new Map(formPairs(JSON.parse(await page.innerText('body')).body));
        assert.equal(posted.get('d[1]'), `Tom's "tea" & <i>cake</i>`);
        assert.equal(posted.get('f[0]'), '<script>alert(2)</script>');
        assert.equal(posted.get('f[1]'), `it's "fine"`);
        assert.equal(posted.get('X1'), '"><script>alert(3)</script>');
        assert.equal(posted.get('orderedtotal'), '2');
        assert.deepEqual(s.allProblems(), []);
    } finally {
        await s.close();
    }
});

// ---- What the cart form posts

describe('the cart form posts the order fields in each of its forms', () => {
    const cart = [['1', 'Mug', '19.99', '1.25', '2', 'red'], ['2', 'Tea', '3', '0.5', '0', ''], ['3', 'Hat', '5.50', '0', '1', '']];
    const base = { oneship: 'true', groundbox: 'true', S1Text: '4.5', ShowTax_Sales: 'true', SalesTax_Precent: '8.25',
        ProcessFee: 'true', ProcessFeeAmt: '2', 'prefs.Comments': 'true' };
    // goods 45.48, fee 2, tax 3.92 (8.25% of 47.48), shipping 4.50: 55.90
    const totals = ['saletotal', 'pftotal', 'stotal', 'total'];
    const items = (letters) => [0, 2].flatMap((i) => letters.map((l) => `${l}[${i}]`));
    const variants = [
        // The posted cart carries the key the cart has on this host; the express checkout the cart's checkout key.
        { name: 'to the final checkout address', settings: { FinalCheckoutPost: 'true', finalCheckout: 'true', finalURL: '/final/record.php' },
          recorder: ['final', 'record.php'], page: 'checkout.html', submit: 'input[value="Proceed to Checkout"]', method: 'POST',
          names: [...items(['d', 'n', 'c', 's', 'q', 'f']), 't1', 't3', ...totals, 'X1', 'X2', 'X3', 'X4', 'orderedtotal', 'Ship_cost',
              'kx_cart'] },
        { name: 'to checkout1.php', settings: { FinalCheckoutPost: 'true' }, recorder: ['', 'checkout1.php'], page: 'checkout.html',
          submit: 'input[value="Proceed to Checkout"]', method: 'POST',
          names: [...items(['d', 'n', 'c', 's', 'q', 'f']), 't1', 't3', ...totals, 'X1', 'X2', 'X3', 'X4', 'orderedtotal', 'Ship_cost',
              'kx_cart'] },
        { name: 'to PayPal Pro\'s express checkout', settings: { SelectedProcessType: '11', PayCurrency: 'EUR' }, recorder: ['', 'ReviewOrder.php'],
          page: 'checkout.html', submit: 'input[name="submit"]', method: 'POST',
          names: ['paymentAmount', 'paymentType', 'currencyCodeType', 'kx_attempt', ...items(['d', 'n', 'c', 's', 'q', 'f']), 't1', 't3',
              ...totals, 'X1', 'X2', 'X3', 'X4', 'orderedtotal', 'Ship_cost', 'submit.x', 'submit.y'],
          values: { paymentAmount: '55.90', paymentType: 'Sale', currencyCodeType: 'EUR' } },
        { name: 'to the search page', settings: { searchbox: 'true' }, page: 'viewcart.html', submit: 'input[type="submit"]',
          method: 'GET', target: /search\.html\?/, names: ['keywords', 't1', 't3', ...totals] },
        { name: 'to the page itself', settings: {}, page: 'checkout.html', submit: null, method: 'GET', target: /checkout\.html\?/,
          names: ['t1', 't3', ...totals, 'Ship_cost'] },
    ];
    for (const v of variants) {
        test(v.name, async () => {
            const s = await store({ ...base, ...v.settings }, {
                before: (st) => {
                    if (!v.recorder) return;
                    fs.mkdirSync(path.join(st.site, v.recorder[0]), { recursive: true });
                    writeRecorder(path.join(st.site, v.recorder[0]), v.recorder[1]);
                },
            });
            try {
                await plantCart(s.browser.context, s.url(''), ['4.5', '', '2', 'ground', '0'], cart);
                const page = await s.open(v.page);
                assert.deepEqual(s.allProblems(), []);
                const nav = page.waitForNavigation();
                // The payment button's picture is a dot here: a click on the element itself.
                if (v.submit) await page.locator(v.submit).evaluate((e) => e.click());
                else await page.evaluate(() => document.forms.form77.submit());
                await nav;
                let pairs;
                if (v.recorder) {
                    const got = JSON.parse(await page.innerText('body'));
                    assert.equal(got.method, v.method);
                    pairs = formPairs(got.body);
                } else {
                    assert.match(page.url(), v.target);
                    pairs = formPairs(new URL(page.url()).search.slice(1));
                }
                assert.deepEqual(pairs.map(([n]) => n).sort(), [...v.names].sort());
                const posted = new Map(pairs);
                assert.equal(posted.get('total'), '55.90');
                assert.equal(posted.get('saletotal'), '3.92');
                assert.equal(posted.get('stotal'), '4.50');
                assert.equal(posted.get('pftotal'), '2.00');
                if (posted.has('orderedtotal')) {
                    assert.equal(posted.get('orderedtotal'), '3');
                    assert.deepEqual([posted.get('n[0]'), posted.get('q[0]'), posted.get('f[0]'), posted.get('n[2]'), posted.get('c[2]')],
                        ['1', '2', 'red', '3', '5.50']);
                    assert.equal(posted.get('X3'), 'ground');
                }
                for (const [k, want] of Object.entries(v.values ?? {})) assert.equal(posted.get(k), want, k);
                const key = (await s.browser.context.cookies(s.url(''))).find((c) => c.name === 'NewKtv2_attempt')?.value;
                for (const name of ['kx_cart', 'kx_attempt'].filter((n) => posted.has(n)))
                    assert.match(posted.get(name), new RegExp(`^${key}$`), `${name}: the cart's key`);
            } finally {
                await s.close();
            }
        });
    }
});

// ---- Captions with quotes and markup

test('captions with quotes and markup do no harm in the page scripts', async () => {
    const odd = (word) => `${word} "x" </script><b>'y'</b>`;
    const s = await store({
        oneship: 'true', groundbox: 'true', S1Text: '4', ground: odd('Ground'), Zeroshipbox: 'true', ZeroshipText: odd('None'),
        ShowTax_Sales: 'true', SalesTax_Precent: '10', SalesTax_Title: odd('Tax'), salesTitle: odd('Tax'),
        ProcessFee: 'true', ProcessFeeAmt: '1', ProcessFeeText: odd('Fee'), TextShipTotal: odd('Shipping'),
        CouponsEnabled: 'true', CouponsText: odd('Coupon'), CouponsButtontext: odd('Go'),
        Discount: 'true', DiscountType1: 'true', Discountstart: '1', DiscountLevel: '10', DiscountUnit: '0',
        DiscountPopText: odd('Save'), DiscountCheckoutText: odd('Off'),
        ...regionSettings, salesExemptMessage: odd('Region'),
    });
    try {
        await plantCart(s.browser.context, s.url(''), ['4', 'CA', '0', 'ground', '0'], [['1', 'Mug', '10', '0', '1']]);
        const page = await s.open('checkout.html');
        const text = await page.innerText('table.COMainTable');
        // goods 10, fee 1, discount 10% = 1.10, tax 10% of 9.90 = 0.99, shipping 4
        assert.equal((await pageTotals(page)).total, '14.89');
        for (const label of ['Tax "x"', 'Fee "x"', 'Shipping "x"', 'Ground "x"', 'Region "x"'])
            assert.ok(text.includes(label), label);
        assert.deepEqual(s.allProblems(), []);
    } finally {
        await s.close();
    }
});

// ---- Google Checkout

test('Google Checkout: buy-now forms stand alone with their own ids, the cart form posts the items, the key is nowhere', async () => {
    const key = 'Sup3r-Secret-Merchant-Key';
    const s = await store({ SelectedProcessType: '10', 'shoppingcart.bevelGoogle2': 'true', 'shoppingcart.GoogleID': '4711',
        'shoppingcart.googleKey': key, PayCurrency: 'GBP', searchbox: 'true' }, { sub: 'site' });
    try {
        for (const file of fs.readdirSync(s.site, { recursive: true })) {
            const full = path.join(s.site, String(file));
            if (fs.statSync(full).isFile()) assert.ok(!fs.readFileSync(full).includes(key), `${file} holds the key`);
        }
        const index = await s.open('index.html');
        const forms = await index.evaluate(() => [...document.querySelectorAll('form[name="BB_BuyButtonForm"]')].map((f) => ({
            id: f.id, nested: f.parentElement.closest('form') !== null, action: f.action,
            fields: [...f.elements].map((e) => e.name), button: f.querySelector('input[type="image"]') !== null,
        })));
        assert.equal(forms.length, 3);
        assert.equal(new Set(forms.map((f) => f.id)).size, 3);
        for (const f of forms) {
            assert.equal(f.nested, false);
            assert.equal(f.action, 'https://checkout.google.com/cws/v2/Merchant/4711/checkout');
            assert.deepEqual(f.fields, ['o', 'cart', 'signature']);
            assert.ok(f.button);
        }
        // The search box still sends its words to the search page.
        assert.equal(await index.evaluate(() => document.forms.form.action.endsWith('/search.html')), true);
        await plantCart(s.browser.context, s.url(''), ['0', '', '0', '0', '0'], [['1', 'Mug', '19.99', '0', '2'], ['2', 'Tea & <co>', '3', '0', '1']]);
        const cart = await s.open('checkout.html');
        const google = await cart.evaluate(() => {
            const f = document.getElementById('GoogleCartForm');
            return { nested: f.parentElement.closest('form') !== null, action: f.action,
                fields: [...f.elements].filter((e) => e.type === 'hidden').map((e) => [e.name, e.value]) };
        });
        assert.equal(google.nested, false);
        assert.equal(google.action, 'https://checkout.google.com/cws/v2/Merchant/4711/checkoutForm');
        assert.deepEqual(google.fields, [
            ['item_name_1', '1'], ['item_description_1', 'Mug'], ['item_quantity_1', '2'], ['item_price_1', '19.99'], ['item_currency_1', 'GBP'],
            // (the description's markup left out, as the cart pages show it)
            ['item_name_2', '2'], ['item_description_2', 'Tea &'], ['item_quantity_2', '1'], ['item_price_2', '3'], ['item_currency_2', 'GBP'],
            ['_charset_', ''],
        ]);
        assert.deepEqual(s.allProblems(), []);
    } finally {
        await s.close();
    }
});

test('tax regions with none taxed: no tax and a working page', async () => {
    const s = await store({ ShowTax_Sales: 'true', SalesTax_Precent: '8', ...regionSettings, salesExemptList: 'i {' });
    try {
        await plantCart(s.browser.context, s.url(''), ['0', 'CA', '0', '0', '0'], [['1', 'Mug', '10', '0', '1']]);
        const page = await s.open('checkout.html');
        const t = await pageTotals(page);
        assert.equal(t.saletotal, undefined);
        assert.equal(t.total, '10.00');
        assert.equal(await page.inputValue('select[name="state_picked"]'), 'CA');
        assert.deepEqual(s.allProblems(), []);
    } finally {
        await s.close();
    }
});
