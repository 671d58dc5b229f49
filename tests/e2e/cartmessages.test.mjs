// What the cart page tells the shopper, in Chromium: a quantity it cannot take is refused with a message and leaves
// the cart as it was, and a coupon that the store's own larger discount replaces is said to be kept but not taken.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { cartRecord, pageTotals, plantCart } from './lib/cartpage.mjs';
import { serveCouponStore } from './lib/store.mjs';

const products = [
    { name: 'Mug', desc: 'A mug', cost: '19.99', ship: '0' },
    { name: 'Tea', desc: 'Loose tea', cost: '3', ship: '0' },
];
const header = ['0', '', '0', '', '0'];
const items = [['1', 'Mug', '19.99', '0', '2'], ['2', 'Tea', '3', '0', '3']];

// Builds a store with `settings` and `coupons` (the coupon window's list) and serves it; the page's dialogs are kept
// in store.dialogs and accepted.
async function store(settings, coupons = '') {
    const dialogs = [];
    const s = await serveCouponStore(products, { Window_Title: 'Message shop', ...settings }, coupons,
        (d) => { dialogs.push(d.message()); d.accept(); });
    s.dialogs = dialogs;
    return s;
}

// Types `quantity` into the Tea's box and presses its Change button, within one turn of the page's script: whether
// the page set off going to another document (a reload), and the cart the cookies hold right after.
async function change(page, quantity) {
    return page.evaluate((typed) => {
        let leaving = false;
        const onLeave = () => { leaving = true; };
        window.addEventListener('beforeunload', onLeave);
        const box = document.forms.form77.elements.t2;
        box.value = typed;
        box.parentNode.querySelector('input[type="button"]').click();
        window.removeEventListener('beforeunload', onLeave);
        return { leaving, cookie: document.cookie };
    }, quantity);
}

describe('a quantity the cart cannot take', () => {
    let s;
    before(async () => { s = await store({}); });
    after(async () => { await s?.close(); });

    test('is refused with a message that names it, and the cart stays as it was', async () => {
        await plantCart(s.browser.context, s.php.url, header, items);
        const page = await s.open('viewcart.html');
        const planted = cartRecord(header, items);
        const refused = ['abc', '-1', '2.5', '', ' ', '1e3', '3x', '0x10', '10000', '99999'];
        for (const typed of refused) {
            s.dialogs.length = 0;
            const after = await change(page, typed);
            assert.equal(after.leaving, false, `${JSON.stringify(typed)}: the page is not shown again`);
            assert.ok(after.cookie.includes(`NewKtv2=${planted}`), `${JSON.stringify(typed)}: the cart is as it was`);
            assert.deepEqual(s.dialogs, [`The quantity "${typed.trim()}" cannot be used: please enter a whole number from 0 to 9999 (0 takes the item out of your cart).`]);
            assert.deepEqual(await page.evaluate(() => quant.map(String)), ['2', '3'], JSON.stringify(typed));
        }
        // A whole number in the box changes the cart, with no message.
        s.dialogs.length = 0;
        const reloaded = page.waitForEvent('load');
        const accepted = await change(page, ' 7 ');
        assert.equal(accepted.leaving, true);
        await reloaded;
        assert.deepEqual(s.dialogs, []);
        assert.deepEqual(await page.evaluate(() => quant.map(String)), ['2', '7']);
        assert.equal((await pageTotals(page)).total, '60.98');
        assert.deepEqual(s.problems(), []);
    });
});

// The coupon list: ten off, ten percent off, as much as the store's discount on the cart below and less.
const coupons = ['TEN,1,10,12/31/2099', 'TENTH,2,10,12/31/2099', 'EVEN,1,4,12/31/2099', 'ONE,1,1,12/31/2099']
    .map((l) => `${l}\r\n`).join('');

describe('a coupon beside the store\'s own discount', () => {
    let s;
    before(async () => {
        // 4.00 off an order above 20.00; the cart below holds 48.98, so ten percent off is 4.90.
        s = await store({
            CouponsEnabled: 'true', CouponsText: 'Your coupon:', CouponsButtontext: 'Apply', Discount: 'true',
            DiscountType1: 'true', Discountstart: '20', DiscountLevel: '4', DiscountUnit: '1',
            DiscountCheckoutText: 'Store discount',
        }, coupons);
    });
    after(async () => { await s?.close(); });

    // [the coupon kept, the discount taken, what the coupon box says of it]
    const outdone = (code) => `Coupon ${code} is kept with your order, but the store's discount of $4.00 is taken instead: `
        + 'it is at least as large, and the two are never added. ';
    const cases = [
        ['TEN,1,10,12/31/2099', '10.00', 'Coupon TEN is on your order. '],
        ['TENTH,2,10,12/31/2099', '4.90', 'Coupon TENTH is on your order. '],
        ['EVEN,1,4,12/31/2099', '4.00', outdone('EVEN')],
        ['ONE,1,1,12/31/2099', '4.00', outdone('ONE')],
    ];
    for (const [coupon, discount, said] of cases) {
        test(`${coupon.split(',')[0]}: the coupon box says which is taken`, async () => {
            await plantCart(s.browser.context, s.php.url, ['0', '', '0', '', coupon], items);
            for (const relative of ['viewcart.html', 'checkout.html']) {
                const page = await s.open(relative);
                assert.equal((await pageTotals(page)).pdiscount, discount, relative);
                assert.equal(await page.evaluate(() => document.querySelector('.COCouponHeld').firstChild.textContent),
                    said, relative);
                const line = await page.evaluate(() => document.querySelector('tr.CODiscountLine').innerText);
                assert.match(line, said.includes('kept') ? /Store discount/ : new RegExp(`Coupon ${coupon.split(',')[0]}`));
                await page.close();
            }
            assert.deepEqual(s.dialogs, []);
            assert.deepEqual(s.problems(), []);
        });
    }
});
