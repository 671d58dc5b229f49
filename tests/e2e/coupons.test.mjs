// Coupons and discounts on stores built with the devtool, driven in Chromium: codes typed into the cart page's
// coupon box are accepted or refused by the site's own lookup script as the coupon list says, the list itself is
// never served, and each discount kind gives the totals worked out here in whole cents.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import {
    buildStore, cents, loadsAfter, money, opcacheNeverRevalidates, pageTotals, plantCart,
} from './lib/cartpage.mjs';
import { parseCart } from './lib/fixtures.mjs';
import { runDevtool } from './lib/harness.mjs';
import { mailLine, sendOrder, takesOrder } from './lib/orders.mjs';
import { serveCouponStore } from './lib/store.mjs';

const products = [
    { name: 'Mug', desc: 'A mug', cost: '19.99', ship: '0' },
    { name: 'Tea', desc: 'Loose tea', cost: '3', ship: '0' },
];

function mmddyyyy(date) {
    const two = (n) => String(n).padStart(2, '0');
    return `${two(date.getMonth() + 1)}/${two(date.getDate())}/${date.getFullYear()}`;
}

const today = mmddyyyy(new Date());
// The merchant's coupon list as the coupon window writes it: CR LF lines "code,type,value,month/day/year",
// type 1 an amount off, type 2 a percentage.
const couponList = [
    'FIVE,1,5,12/31/2099',
    '1000,2,10,12/31/2099',
    'Half Off,2,50,12/31/2099',
    'OLD,1,5,01/01/2001',
    `TODAY,1,5,${today}`,
    'HUGE,1,500,12/31/2099',
].map((l) => `${l}\r\n`).join('');

// Builds a store with `settings` and the coupon list, serves it and opens a browser.
function store(settings) {
    return serveCouponStore(products, { Window_Title: 'Coupon shop', ...settings }, couponList,
        (d, opened) => { opened.problems.push(`dialog: ${d.message()}`); d.dismiss(); });
}

const noHeader = ['0', '', '0', '', '0'];

// The discount of a goods total (cents) and item count, as the settings below define it: the first chosen kind,
// each threshold passed strictly, the highest tier passed; a redeemed coupon replaces it; never more than the total.
function discountOf(goods, count, { kind, levels = [], coupon }) {
    let off = 0;
    const apply = ([start, level, unit], measure) => {
        if (measure > Number(start) * (kind === 2 ? 1 : 100))
            off = unit === 0 ? Math.round(Number.parseFloat((goods * Number(level) / 100).toPrecision(12))) : cents(level);
    };
    for (const level of levels) apply(level, kind === 2 ? count : goods);
    if (coupon) {
        const [, type, value] = coupon.split(',');
        off = type === '2' ? Math.round(Number.parseFloat((goods * Number(value) / 100).toPrecision(12))) : cents(value);
    }
    return Math.min(off, goods);
}

describe('coupons typed into the cart page', () => {
    let s;
    before(async () => {
        s = await store({ CouponsEnabled: 'true', CouponsText: 'Your coupon:', CouponsButtontext: 'Apply' });
    });
    after(async () => { await s?.close(); });

    test('the site holds the lookup script, not the list', async () => {
        assert.ok(fs.existsSync(path.join(s.site, 'coupon.php')));
        assert.ok(!fs.existsSync(path.join(s.site, 'coupon.txt')));
        for (const rel of ['coupon.txt', 'coupon.php', 'coupon.php?value=', 'coupon.php?value=FIVE']) {
            const body = await (await fetch(s.php.url + rel)).text();
            assert.ok(!body.includes('Half Off') && !body.includes('HUGE'), `${rel}: ${body}`);
        }
    });

    test('each code is accepted or refused as the list says, and a good one sets the totals', async () => {
        const items = [['1', 'Mug', '19.99', '0', '2'], ['2', 'Tea', '3', '0', '1']];
        await plantCart(s.browser.context, s.php.url, noHeader, items);
        const page = await s.open('checkout.html');
        const goods = 2 * 1999 + 300;
        assert.equal((await pageTotals(page)).total, money(goods));
        const typed = async (code) => {
            await page.fill('#t', code);
            await page.click('button:has-text("Apply")');
        };
        const incorrect = 'This value is incorrect';
        const refusals = [
            ['NOPE', 'an unknown code', incorrect],
            ['five', 'another letter case', incorrect],
            ['1e3', 'a number that equals a code as a number', incorrect],
            ['01000', 'a code with a leading zero', incorrect],
            ['FI VE', 'a code with a blank inside it', incorrect],
            // The shopper reads that an expired coupon expired, not that it is incorrect.
            ['OLD', 'an expired coupon', 'This Coupon expired on 01/01/2001'],
            [' OLD ', 'an expired coupon pasted with blanks', 'This Coupon expired on 01/01/2001'],
            ['TODAY', 'a coupon that expires today', `This Coupon expired on ${today}`],
        ];
        for (const [code, what, said] of refusals) {
            await page.evaluate(() => { document.getElementById('adiv').textContent = ''; });
            await typed(code);
            await page.waitForFunction(() => (document.getElementById('adiv')?.textContent ?? '').length > 1);
            assert.equal(await page.textContent('#adiv'), said, what);
            assert.equal((await pageTotals(page)).total, money(goods), what);
        }
        // A code pasted with blanks around it is the code.
        const accepted = [
            [' FIVE', 'FIVE,1,5,12/31/2099'],
            ['Half Off\t ', 'Half Off,2,50,12/31/2099'],
            ['FIVE', 'FIVE,1,5,12/31/2099'],
            ['1000', '1000,2,10,12/31/2099'],
            ['Half Off', 'Half Off,2,50,12/31/2099'],
            ['HUGE', 'HUGE,1,500,12/31/2099'],
        ];
        for (const [code, line] of accepted) {
            assert.equal(await loadsAfter(page, () => typed(code)), 1, code);
            const cart = parseCart(await page.evaluate(() => document.cookie), 5);
            assert.equal(cart.header[4], line, `${code}: the coupon line is kept`);
            const off = discountOf(goods, 3, { coupon: line });
            const totals = await pageTotals(page);
            assert.equal(totals.pdiscount, money(off), `${code}: discount`);
            assert.equal(totals.total, money(goods - off), `${code}: total`);
        }
        // The coupon kept in the cart goes on to the checkout page.
        assert.equal(await loadsAfter(page, () => typed('Half Off')), 1);
        const checkout = await s.open('checkout1.html');
        const half = discountOf(goods, 3, { coupon: 'Half Off,2,50,12/31/2099' });
        assert.equal((await pageTotals(checkout)).pdiscount, money(half));
        assert.equal((await pageTotals(checkout)).total, money(goods - half));
        assert.deepEqual(s.problems(), []);
        assert.deepEqual(s.php.phpErrors(), []);
    });
});

// ---- Coupons of a store that takes orders with its PHP order script (buildStore's products: Mug 19.99, Tea 3)

const orderSettings = {
    SelectedProcessType: '3', PHP_To_Address: 'orders@example.com', PHP_From_Address: 'shop@example.com',
    PHP_Subject: 'Order', TextTotal: 'Order total', PHPProcessBodyText: 'Thank you for your order!',
    CouponsEnabled: 'true', CouponsButtontext: 'Apply',
};
// 2 x 19.99 + 1 x 3 = 42.98
const twoMugsAndTea = [['1', 'Mug', '19.99', '1.25', '2'], ['2', 'Tea', '3', '0.5', '1']];
const withCoupon = (line) => ['0', '', '0', '0', line];

// The coupon list the program keeps, which the next build puts into the site's coupon.php.
function keepCouponList(text) {
    const folder = path.join(process.env.XDG_DATA_HOME, 'Kestrix', 'Kestrix');
    fs.mkdirSync(folder, { recursive: true });
    fs.writeFileSync(path.join(folder, 'coupon.txt'), text);
}

// Waits until the coupon box says something (blanks are nothing), through the page's reloads; returns what it says.
async function couponSays(page) {
    await page.waitForFunction(() => {
        const box = document.getElementById('adiv');
        return box !== null && box.textContent.trim() !== '';
    });
    return page.textContent('#adiv');
}

// The cart's coupon field as the browser keeps it.
async function cartCoupon(page) {
    return parseCart(await page.evaluate(() => document.cookie), 5).header[4];
}

// A cart holding FIVE, opened while the store's lookup cannot check coupons: the cart page says so, keeps the coupon
// and the discounted total. Returns the cart page.
async function cartKeepsFive(s) {
    await plantCart(s.browser.context, s.php.url, withCoupon('FIVE,1,5,12/31/2099'), twoMugsAndTea);
    const cart = await s.open('checkout.html');
    assert.equal(await couponSays(cart), 'Coupons cannot be checked at the moment; the coupon FIVE stays on your order.');
    assert.equal(await cartCoupon(cart), 'FIVE,1,5,12/31/2099');
    assert.equal((await pageTotals(cart)).total, '37.98');
    return cart;
}

describe('on a server whose opcode cache never looks at a script twice', () => {
    test('a coupon list and an ad hoc item changed after the first order are honoured at once', async () => {
        keepCouponList('FIVE,1,5,12/31/2099\r\n');
        const s = await buildStore(orderSettings, { ini: opcacheNeverRevalidates });
        try {
            await plantCart(s.browser.context, s.php.url, withCoupon('FIVE,1,5,12/31/2099'), twoMugsAndTea);
            // the cart page asks the lookup about the coupon it holds
            const held = await s.open('checkout.html');
            await held.waitForLoadState('networkidle');
            assert.equal(await cartCoupon(held), 'FIVE,1,5,12/31/2099');
            let page = await s.open('checkout1.html');
            assert.equal((await pageTotals(page)).total, '37.98');
            assert.match(await sendOrder(page), /Thank you for your order!/);
            assert.equal(mailLine(s.php.mails()[0], 'Order total='), '37.98');
            // The scripts are in the cache now, and stay as compiled whatever their files become.
            fs.writeFileSync(path.join(s.site, 'cached.php'), `<?php
echo json_encode(array_map('basename', array_keys(opcache_get_status(true)['scripts'] ?? [])));`);
            const cached = await (await fetch(`${s.php.url}cached.php`)).json();
            for (const script of ['process.php', 'orderkit.php', 'coupon.php'])
                assert.ok(cached.includes(script), `${script} is cached: ${cached}`);

            // The merchant makes an ad hoc item's button, and moves the coupons to a list on the server that several
            // stores share (the coupon window's help: the path of the file on the server in coupon.php).
            const made = runDevtool('adhoc', path.join(s.root, 'store.shoplet'), s.site, 'AH9', 'Gift wrap', '3.25');
            assert.equal(made.status, 0, made.stdout + made.stderr);
            const shared = path.join(s.root, 'shared coupons.txt');
            fs.writeFileSync(shared, 'SHARED,2,10,12/31/2099\r\n');
            const lookup = path.join(s.site, 'coupon.php');
            const script = fs.readFileSync(lookup, 'utf8');
            assert.ok(script.includes('\n$listFile = null;\n'));
            fs.writeFileSync(lookup, script.replace('\n$listFile = null;\n', `\n$listFile = '${shared}';\n`)
                .replace(/FIVE,[^\r\n]*\r\n/, ''));

            // 42.98 + 2 x 3.25 = 49.48, less 10% = 44.53
            await plantCart(s.browser.context, s.php.url, withCoupon('0'), [...twoMugsAndTea,
                ['AH9', 'Gift wrap', '3.25', '0', '2']]);
            const cart = await s.open('checkout.html');
            await cart.fill('#t', 'FIVE');
            await cart.click('button:has-text("Apply")');
            assert.equal(await couponSays(cart), 'This value is incorrect');
            await cart.fill('#t', 'SHARED');
            assert.equal(await loadsAfter(cart, () => cart.click('button:has-text("Apply")')), 1);
            assert.equal(await cartCoupon(cart), 'SHARED,2,10,12/31/2099');
            page = await s.open('checkout1.html');
            assert.equal((await pageTotals(page)).total, '44.53');
            await takesOrder(s.php, page, 2, '44.53');
            assert.deepEqual(s.allProblems(), []);
            assert.deepEqual(s.php.phpErrors(), []);
        } finally {
            await s.close();
        }
    });
});

describe('the lookup limit', () => {
    test('past the misses of an address the lookup says "later", the cart keeps its coupon and the order is taken',
        async () => {
            keepCouponList('FIVE,1,5,12/31/2099\r\nHALF,2,50,12/31/2099\r\n');
            const s = await buildStore(orderSettings);
            try {
                const ask = async (code) => (await fetch(`${s.php.url}coupon.php?value=${encodeURIComponent(code)}`))
                    .text();
                assert.equal(await ask('FIVE'), 'FIVE,1,5,12/31/2099');
                // Many shoppers behind one address, or someone trying codes: 20 misses within the hour.
                for (let k = 0; k < 20; k++)
                    assert.equal(await ask(`GUESS${k}`), 'invalid');
                for (const code of ['FIVE', 'HALF', 'GUESS', ''])
                    assert.equal(await ask(code), 'later', `"${code}" past the limit`);

                // A shopper who redeemed FIVE before keeps it, reads why it was not checked, and keeps the total.
                const cart = await cartKeepsFive(s);
                // A new code typed now is not taken, and the cart keeps what it held.
                await cart.evaluate(() => { document.getElementById('adiv').textContent = ''; });
                await cart.fill('#t', 'HALF');
                await cart.click('button:has-text("Apply")');
                assert.equal(await couponSays(cart), 'Coupons cannot be checked at the moment. Please try again later.');
                assert.equal(await cartCoupon(cart), 'FIVE,1,5,12/31/2099');
                assert.equal((await pageTotals(cart)).total, '37.98');

                // The order script's own check is no lookup: the order with FIVE is taken.
                const page = await s.open('checkout1.html');
                assert.equal((await pageTotals(page)).total, '37.98');
                assert.match(await sendOrder(page), /Thank you for your order!/);
                assert.equal(mailLine(s.php.mails()[0], 'Order total='), '37.98');
                assert.deepEqual(s.allProblems(), []);
                assert.deepEqual(s.php.phpErrors(), []);
            } finally {
                await s.close();
            }
        });

    test('the cart page takes a coupon off only on the store\'s definite refusal', async () => {
        keepCouponList('FIVE,1,5,12/31/2099\r\n');
        const s = await buildStore(orderSettings);
        try {
            const kept = 'Coupons cannot be checked at the moment; the coupon FIVE stays on your order.';
            const cases = [
                { name: 'later', reply: { body: 'later' }, said: kept, coupon: 'FIVE,1,5,12/31/2099' },
                { name: 'an error page', reply: { status: 500, body: '<h1>Internal Server Error</h1>' }, said: kept,
                    coupon: 'FIVE,1,5,12/31/2099', problem: /500/ },
                { name: 'a page that is no answer', reply: { body: '<html>Welcome to our host</html>' }, said: kept,
                    coupon: 'FIVE,1,5,12/31/2099' },
                { name: 'no answer', reply: null, said: kept, coupon: 'FIVE,1,5,12/31/2099',
                    problem: /failed|ERR_FAILED/ },
                { name: 'invalid', reply: { body: 'invalid' },
                    said: 'The store no longer accepts the coupon FIVE, so it was taken off your order. Your order total is now $42.98.',
                    coupon: '0' },
                { name: 'its line past its expiry', reply: { body: 'FIVE,1,5,01/01/2001' },
                    said: 'The store no longer accepts the coupon FIVE, so it was taken off your order. Your order total is now $42.98.',
                    coupon: '0' },
                { name: 'expired', reply: { body: 'expired,01/01/2001' },
                    said: 'The coupon FIVE expired on 01/01/2001, so it was taken off your order. Your order total is now $42.98.',
                    coupon: '0' },
            ];
            for (const c of cases) {
                await s.browser.context.unrouteAll({ behavior: 'wait' });
                await s.browser.context.route('**/favicon.ico', (r) => r.fulfill({ status: 204, body: '' }));
                await s.browser.context.route('**/coupon.php?*', (r) => (c.reply === null ? r.abort()
                    : r.fulfill({ status: c.reply.status ?? 200, contentType: 'text/plain', body: c.reply.body })));
                await plantCart(s.browser.context, s.php.url, withCoupon('FIVE,1,5,12/31/2099'), twoMugsAndTea);
                const opened = s.opened.length;
                const cart = await s.open('checkout.html');
                await cart.waitForFunction((said) => {
                    const box = document.getElementById('adiv');
                    return box !== null && box.textContent === said;
                }, c.said);
                await cart.waitForLoadState('load');
                assert.equal(await cartCoupon(cart), c.coupon, c.name);
                // (a request that the page's own reload cut short is no fault, and openPage does not count it)
                const problems = s.opened.slice(opened).flatMap((o) => o.problems);
                assert.deepEqual(problems.filter((p) => !(c.problem && c.problem.test(p))), [], c.name);
                await cart.close();
            }
        } finally {
            await s.close();
        }
    });
});

describe('a coupon list that cannot be read', () => {
    test('the cart keeps its coupon, the order waits and the merchant hears why, once', async () => {
        keepCouponList('FIVE,1,5,12/31/2099\r\n');
        const s = await buildStore(orderSettings);
        try {
            // The list lies on the server, shared by several stores; an upload replacing it has taken it away.
            const shared = path.join(s.root, 'shared coupons.txt');
            const lookup = path.join(s.site, 'coupon.php');
            fs.writeFileSync(lookup, fs.readFileSync(lookup, 'utf8').replace('\n$listFile = null;\n',
                `\n$listFile = '${shared}';\n`));
            await cartKeepsFive(s);

            // Its order is neither charged without the discount nor told the coupon is gone: it waits.
            let page = await s.open('checkout1.html');
            assert.equal((await pageTotals(page)).total, '37.98');
            const said = await sendOrder(page);
            assert.match(said, /The store cannot check coupons at the moment/);
            assert.doesNotMatch(said, /Thank you|no longer accepts/);
            const notices = s.php.mails();
            assert.equal(notices.length, 1, notices.join('\n----\n'));
            assert.match(notices[0], /^To: orders@example\.com/m);
            assert.match(notices[0], /THE STORE CANNOT CHECK COUPONS/);
            assert.ok(notices[0].includes('is missing'), notices[0]);
            assert.equal(await cartCoupon(page), 'FIVE,1,5,12/31/2099');

            // The list is back: the same cart orders at its discount, and the merchant is not told again.
            fs.writeFileSync(shared, 'FIVE,1,5,12/31/2099\r\n');
            page = await s.open('checkout1.html');
            await takesOrder(s.php, page, 2, '37.98');
            assert.deepEqual(s.allProblems(), []);
            assert.deepEqual(s.php.phpErrors(), []);
        } finally {
            await s.close();
        }
    });
});

// Each discount kind on a table of carts: the discount and the total the cart pages and the checkout page show
// against those worked out here.
describe('discount kinds', () => {
    const kinds = [
        {
            name: 'by order total, a percentage',
            settings: { DiscountType1: 'true', Discountstart: '20', DiscountLevel: '10', DiscountUnit: '0' },
            rule: { kind: 1, levels: [['20', '10', 0]] },
        },
        {
            name: 'by item count, an amount',
            settings: { DiscountType2: 'true', Discountstart: '2', DiscountLevel: '4.50', DiscountUnit: '1' },
            rule: { kind: 2, levels: [['2', '4.50', 1]] },
        },
        {
            name: 'in three tiers by order total',
            settings: {
                DiscountType3: 'true', Discountstart1: '10', DiscountLevel1: '1', DiscountUnit1: '1',
                Discountstart2: '30', DiscountLevel2: '5', DiscountUnit2: '0', Discountstart3: '50',
                DiscountLevel3: '15', DiscountUnit3: '0',
            },
            rule: { kind: 3, levels: [['10', '1', 1], ['30', '5', 0], ['50', '15', 0]] },
        },
    ];
    const carts = [
        [['2', 'Tea', '3', '0', '1']],
        [['2', 'Tea', '3', '0', '4']],
        [['1', 'Mug', '19.99', '0', '1']],
        [['1', 'Mug', '19.99', '0', '1'], ['2', 'Tea', '3', '0', '1']],
        [['1', 'Mug', '19.99', '0', '2']],
        [['1', 'Mug', '19.99', '0', '3'], ['2', 'Tea', '3', '0', '2']],
    ];
    for (const k of kinds) {
        test(k.name, async () => {
            const off = k.rule.kind === 1 ? {} : { DiscountType1: 'false' };
            const s = await store({ Discount: 'true', ...off, ...k.settings });
            try {
                for (const items of carts) {
                    const goods = items.reduce((t, i) => t + cents(i[2]) * Number(i[4]), 0);
                    const count = items.reduce((t, i) => t + Number(i[4]), 0);
                    const discount = discountOf(goods, count, k.rule);
                    await plantCart(s.browser.context, s.php.url, noHeader, items);
                    for (const rel of ['checkout.html', 'viewcart.html', 'checkout1.html']) {
                        const page = await s.open(rel);
                        const totals = await pageTotals(page);
                        const what = `${rel} with ${count} items for ${money(goods)}`;
                        assert.equal(totals.pdiscount, discount > 0 ? money(discount) : undefined, what);
                        assert.equal(totals.total, money(goods - discount), what);
                        await page.close();
                    }
                }
                assert.deepEqual(s.problems(), []);
            } finally {
                await s.close();
            }
        });
    }
});
