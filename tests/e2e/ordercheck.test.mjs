// The order script's own check of every order, on stores built with the devtool and driven in Chromium: for a table
// of carts the cart page's lines add up to its total, with one total line, the checkout page shows that total, its
// order goes through "process.php", and the total the server works out (the one its mail states) is the total the
// pages show, to the cent; the same orders with one posted value changed are refused and nothing is mailed.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { buildStore, cartLines, cents, money, pageTotals, plantCart, regionSettings } from './lib/cartpage.mjs';
import { tempDir } from './lib/harness.mjs';

const future = '12/31/2099';
// 2 x 19.99 + 3 x 3 + 1 x 5.50 = 54.48; each item's own shipping 2 x 1.25 + 3 x 0.5 = 4.00.
const items = [['1', 'Mug', '19.99', '1.25', '2'], ['2', 'Tea', '3', '0.5', '3'], ['3', 'Hat', '5.50', '0', '1']];

const orderSettings = {
    SelectedProcessType: '3', PHP_To_Address: 'orders@example.com', PHP_From_Address: 'shop@example.com',
    PHP_Subject: 'Order', TextTotal: 'Order total', PHPProcessBodyText: 'Thank you for your order!',
};
const flatGround = { oneship: 'true', groundbox: 'true', S1Text: '4.5', twodaybox: 'true', S2Text: '9', Zeroshipbox: 'true' };
const taxCA = { ShowTax_Sales: 'true', SalesTax_Precent: '8.25', ...regionSettings };
const adHoc = JSON.stringify([
    { number: 'AH1', name: 'Gift wrap', cost: '3', ship: '0', typedCost: false },
    { number: 'DON', name: 'Donation', cost: '10', ship: '0', typedCost: true },
]);

// Each cart: the store's settings, the cart's header (ShipTotal, X1, X2, X3, X4) and items, and the total worked out
// by hand; `label` names the cart page's discount line where there is one.
const carts = [
    { name: 'plain items', settings: {}, header: ['0', '', '0', '0', '0'], total: '54.48' },
    { name: 'each item\'s own shipping', settings: { indship: 'true' }, header: ['0', '', '0', '0', '0'], total: '58.48' },
    { name: 'flat shipping, ground', settings: flatGround, header: ['4.5', '', '0', 'ground', '0'], total: '58.98' },
    { name: 'flat shipping, two-day', settings: flatGround, header: ['9', '', '0', 'twoday', '0'], total: '63.48' },
    { name: 'no shipping chosen', settings: flatGround, header: ['999', '', '0', 'zeroship', '0'], total: '54.48' },
    // 6 items lie in the third count range (3.00)
    { name: 'shipping by item count',
      settings: { someship: 'true', groundbox: 'true', M1Text: '2', M2Text: '5', M3text: '10', M4Text: '20',
          M11text: '1', M21text: '2', M31Text: '3', M41Text: '4' },
      header: ['3', '', '0', 'ground', '0'], total: '57.48' },
    // 54.48 lies in the second subtotal range (2.00)
    { name: 'shipping by subtotal',
      settings: { someShip2: 'true', groundbox: 'true', M1Text: '50', M2Text: '100', M3text: '0', M11text: '1', M21text: '2' },
      header: ['2', '', '0', 'ground', '0'], total: '56.48' },
    // 54.48 + fee 2 = 56.48; tax 8.25% = 4.66; shipping 4.50
    { name: 'a taxed region with the fee', settings: { ...flatGround, ...taxCA, ProcessFee: 'true', ProcessFeeAmt: '2' },
      header: ['4.5', 'CA', '0', 'ground', '0'], total: '65.64' },
    { name: 'a region that is not taxed', settings: { ...flatGround, ...taxCA, ProcessFee: 'true', ProcessFeeAmt: '2' },
      header: ['4.5', 'OR', '0', 'ground', '0'], total: '60.98' },
    // 10% of 54.48 = 5.45
    { name: 'a percentage off the total',
      settings: { Discount: 'true', DiscountType1: 'true', Discountstart: '50', DiscountLevel: '10', DiscountUnit: '0' },
      header: ['0', '', '0', '0', '0'], total: '49.03' },
    { name: 'a percentage off with the fee',
      settings: { Discount: 'true', DiscountType1: 'true', Discountstart: '50', DiscountLevel: '10', DiscountUnit: '0',
          DiscountCheckoutText: 'Discount', ProcessFee: 'true', ProcessFeeAmt: '2' },
      header: ['0', '', '0', '0', '0'], total: '50.83', label: 'Discount' },
    { name: 'an amount off by item count',
      settings: { Discount: 'true', DiscountType1: 'false', DiscountType2: 'true', Discountstart: '5', DiscountLevel: '4',
          DiscountUnit: '1' },
      header: ['0', '', '0', '0', '0'], total: '50.48' },
    // over 50 takes 7.00 off
    { name: 'discount tiers',
      settings: { Discount: 'true', DiscountType1: 'false', DiscountType3: 'true', Discountstart1: '20', DiscountLevel1: '5',
          DiscountUnit1: '0', Discountstart2: '50', DiscountLevel2: '7', DiscountUnit2: '1', Discountstart3: '100',
          DiscountLevel3: '10', DiscountUnit3: '0' },
      header: ['0', '', '0', '0', '0'], total: '47.48' },
    { name: 'a percent coupon', coupons: true, header: ['0', '', '0', '0', `P,2,10,${future}`], total: '49.03', label: 'Coupon P' },
    // 54.48 + fee 2 - 5 = 51.48
    { name: 'an amount coupon with the fee', coupons: true, settings: { ProcessFee: 'true', ProcessFeeAmt: '2' },
      header: ['0', '', '0', '0', `A,1,5,${future}`], total: '51.48', label: 'Coupon A' },
    // 10% of 54.48 = 5.45, tax 8.25% of 49.03 = 4.04
    { name: 'a percent coupon in a taxed region', coupons: true, settings: taxCA,
      header: ['0', 'CA', '0', '0', `P,2,10,${future}`], total: '53.07', label: 'Coupon P' },
    { name: 'an amount coupon with each item\'s own shipping', coupons: true, settings: { indship: 'true' },
      header: ['0', '', '0', '0', `A,1,5,${future}`], total: '53.48' },
    { name: 'an expired coupon', coupons: true, header: ['0', '', '0', '0', 'OLD,1,5,1/1/2000'], total: '54.48' },
    { name: 'an unknown coupon (the lookup refused it)', coupons: true, header: ['0', '', '0', '0', '0'], total: '54.48' },
    // The merchant edits the coupon list on the server after the build: the order goes by the list as it is now.
    { name: 'a coupon added to the list after the build', coupons: true, addCoupon: `N,1,3,${future}`,
      header: ['0', '', '0', '0', `N,1,3,${future}`], total: '51.48' },
    { name: 'a coupon withdrawn after it was redeemed', coupons: true, withdraw: 'A',
      header: ['0', '', '0', '0', `A,1,5,${future}`], total: '49.48', refused: /The store no longer accepts the coupon A\./ },
    { name: 'the minimum order passed', settings: { MinOrder: 'true', MinOrderLimit: '50' },
      header: ['0', '', '0', '0', '0'], total: '54.48' },
    // The cart page offers no checkout below the minimum; an order sent all the same is refused.
    { name: 'below the minimum order', settings: { MinOrder: 'true', MinOrderLimit: '60' },
      header: ['0', '', '0', '0', '0'], total: '54.48', refused: /below the store's minimum order/ },
    { name: 'an ad hoc item and a price the shopper typed', settings: { AdHocItems: adHoc },
      extra: [['AH1', 'Gift wrap', '3', '0', '2'], ['DON', 'Donation', '7.77', '0', '1']],
      header: ['0', '', '0', '0', '0'], total: '68.25' },
    // Rules together. 54.48 + fee 2 = 56.48, 10% off = 50.83, which lies in the first subtotal range (1.00); tax
    // 8.25% of 50.83 = 4.19.
    { name: 'subtotal shipping after a percentage off, the fee and a taxed region',
      settings: { ...taxCA, ProcessFee: 'true', ProcessFeeAmt: '2', Discount: 'true', DiscountType1: 'true',
          Discountstart: '50', DiscountLevel: '10', DiscountUnit: '0', someShip2: 'true', groundbox: 'true',
          M1Text: '52', M2Text: '100', M3text: '0', M11text: '1', M21text: '2' },
      header: ['1', 'CA', '0', 'ground', '0'], total: '56.02' },
    // 54.48 + fee 2 - coupon 5 = 51.48, untaxed region, 6 items in the third count range (3.00)
    { name: 'count shipping with an amount coupon, the fee and an untaxed region', coupons: true,
      settings: { ...taxCA, ProcessFee: 'true', ProcessFeeAmt: '2', someship: 'true', groundbox: 'true', M1Text: '2',
          M2Text: '5', M3text: '10', M4Text: '20', M11text: '1', M21text: '2', M31Text: '3', M41Text: '4' },
      header: ['3', 'OR', '0', 'ground', `A,1,5,${future}`], total: '54.48' },
    // tiers take 7.00 off 54.48 = 47.48; tax everywhere 3.92; each item's own shipping 4.00
    { name: 'discount tiers, each item\'s own shipping, tax everywhere and a minimum order',
      settings: { indship: 'true', ShowTax_Sales: 'true', SalesTax_Precent: '8.25', MinOrder: 'true', MinOrderLimit: '40',
          Discount: 'true', DiscountType1: 'false', DiscountType3: 'true', Discountstart1: '20', DiscountLevel1: '5',
          DiscountUnit1: '0', Discountstart2: '50', DiscountLevel2: '7', DiscountUnit2: '1', Discountstart3: '100',
          DiscountLevel3: '10', DiscountUnit3: '0' },
      header: ['0', '', '0', '0', '0'], total: '55.40' },
    // the coupon's 10% of 56.48 (5.65) is less than the tiers' 7.00, which stay: 49.48; two-day shipping 9.00
    { name: 'a percent coupon over discount tiers with the fee and flat shipping', coupons: true,
      settings: { ...flatGround, ProcessFee: 'true', ProcessFeeAmt: '2', Discount: 'true', DiscountType1: 'false',
          DiscountType3: 'true', Discountstart1: '20', DiscountLevel1: '5', DiscountUnit1: '0', Discountstart2: '50',
          DiscountLevel2: '7', DiscountUnit2: '1', Discountstart3: '100', DiscountLevel3: '10', DiscountUnit3: '0' },
      header: ['9', '', '0', 'twoday', `P,2,10,${future}`], total: '58.48' },
    // the coupon's 20.00 off is more than the tiers' 7.00
    { name: 'an amount coupon larger than the discount tiers', coupons: true,
      settings: { Discount: 'true', DiscountType1: 'false', DiscountType3: 'true', Discountstart1: '20', DiscountLevel1: '5',
          DiscountUnit1: '0', Discountstart2: '50', DiscountLevel2: '7', DiscountUnit2: '1', Discountstart3: '100',
          DiscountLevel3: '10', DiscountUnit3: '0' },
      header: ['0', '', '0', '0', `BIG,1,20,${future}`], total: '34.48', label: 'Coupon BIG' },
];

// One posted value changed in the page before the order is sent (or a coupon line planted in the cart, which the page
// then takes off), each with the cart it applies to.
const tampered = [
    { name: 'a price', cart: 'plain items', field: 'c[0]', value: '0.99' },
    { name: 'a quantity against its price', cart: 'plain items', field: 'q[2]', value: '30' },
    { name: 'the shipping', cart: 'flat shipping, two-day', field: 'shiptotal', value: '4.50' },
    { name: 'the shipping method', cart: 'flat shipping, two-day', field: 'X3', value: 'zeroship' },
    { name: 'the tax', cart: 'a taxed region with the fee', field: 'saletotal', value: '0.01' },
    { name: 'the discount', cart: 'a percentage off the total', field: 'pdiscount', value: '20.00' },
    { name: 'the coupon', cart: 'a percent coupon', header: ['0', '', '0', '0', `P,2,90,${future}`] },
    { name: 'a coupon the store does not know', cart: 'an unknown coupon (the lookup refused it)',
      header: ['0', '', '0', '0', `FREE,1,50,${future}`] },
    { name: 'a coupon that has expired', cart: 'an expired coupon', header: ['0', '', '0', '0', `OLD,1,5,${future}`] },
    { name: 'the total', cart: 'plain items', field: 'total', value: '54.46' },
    // (the billing state decides the region where the checkout posts one)
    { name: 'the region', cart: 'subtotal shipping after a percentage off, the fee and a taxed region', field: 'BState',
      value: 'OR' },
    { name: 'the fee', cart: 'count shipping with an amount coupon, the fee and an untaxed region', field: 'pftotal',
      value: '0.00' },
    { name: 'an item\'s own shipping', cart: 'discount tiers, each item\'s own shipping, tax everywhere and a minimum order',
      field: 's[0]', value: '0.25' },
];

// Fills every text field of the order form, as a shopper would.
async function fillOrder(page) {
    await page.evaluate(() => {
        for (const e of document.forms.form77.elements) {
            if (e.type !== 'text' && e.tagName !== 'TEXTAREA') continue;
            e.value = e.name === 'CCdate' ? '12/2030' : (e.name === 'CCnumber' ? '4111111111111111'
                : (e.name === 'BEmail' ? 'shopper@example.com' : `v-${e.name}`));
        }
    });
}

// Sends the checkout page's order and returns the receipt page's text.
async function sendOrder(page) {
    await fillOrder(page);
    await Promise.all([page.waitForURL(/process\.php$/), page.click('input[name="Submit Order"]')]);
    return page.innerText('body');
}

// The order total that the merchant's mail states.
function mailedTotal(mail) {
    const line = mail.split('\n').find((l) => l.startsWith('Order total= '));
    return line ? line.slice('Order total= '.length).trim() : null;
}

// Whether the amount lines of the merchant's mail (each behind its label, from the subtotal to the total) add up to its
// last line, the total; in cents.
function mailAddsUp(mail) {
    const lines = mail.split('\n');
    const from = lines.indexOf('*'.repeat(36));
    const amounts = [];
    for (const line of lines.slice(from + 1)) {
        if (line.startsWith('*'.repeat(64))) break;
        const m = /= (-?\d+\.\d\d)$/.exec(line);
        if (m) amounts.push(Math.round(Number(m[1]) * 100));
    }
    const total = amounts.pop();
    return amounts.length > 0 && amounts.reduce((a, b) => a + b, 0) === total;
}

describe('the server works every order out again', () => {
    for (const c of carts) {
        const changes = tampered.filter((t) => t.cart === c.name);
        test(c.name, async () => {
            // The coupon list lies on the server, outside the site, where the coupon setting names it.
            const listFolder = tempDir('kestrix-coupons-');
            const couponFile = path.join(listFolder, 'coupons.txt');
            fs.writeFileSync(couponFile, `P,2,10,${future}\r\nA,1,5,${future}\r\nBIG,1,20,${future}\r\nOLD,1,5,1/1/2000\r\n`);
            const s = await buildStore({ ...orderSettings, ...(c.settings ?? {}),
                ...(c.coupons ? { CouponsEnabled: 'true', couponsPath: couponFile } : {}) });
            const orderMails = () => s.php.mails().filter((m) => !/^Subject: .* orders were refused because their amounts did not match/m.test(m));
            try {
                if (c.addCoupon) fs.appendFileSync(couponFile, `${c.addCoupon}\r\n`);
                if (c.withdraw) {
                    fs.writeFileSync(couponFile, fs.readFileSync(couponFile, 'utf8').split('\r\n')
                        .filter((l) => !l.startsWith(`${c.withdraw},`)).join('\r\n'));
                }
                const cart = [...items, ...(c.extra ?? [])];
                await plantCart(s.browser.context, s.php.url, c.header, cart);
                // (a cart whose coupon was withdrawn goes straight to the checkout: the cart page would take it off)
                if (!c.withdraw) {
                    const cartPage = await s.open('checkout.html');
                    // The cart page asks the store about a coupon it holds, and shows itself again where the answer
                    // changes the cart.
                    await cartPage.waitForLoadState('networkidle');
                    const shown = await cartLines(cartPage);
                    assert.equal(shown.total, c.total, 'the cart page\'s total');
                    const goods = cart.reduce((sum, [, , cost, , quant]) => sum + cents(cost) * Number(quant), 0);
                    const sum = Object.values(shown.lines).reduce((a, b) => a + cents(b), goods);
                    assert.equal(money(sum), c.total, `the cart page's lines add up: ${JSON.stringify(shown.lines)}`);
                    assert.equal(shown.rows.filter((r) => r.includes('Order total')).length, 1, 'one total line');
                    if (c.label) assert.ok(shown.rows.some((r) => r.includes(c.label)), `a line named ${c.label}`);
                }
                let page = await s.open('checkout1.html');
                assert.equal((await pageTotals(page)).total, c.total, 'the checkout page\'s total');
                const receipt = await sendOrder(page);
                if (c.refused) {
                    assert.match(receipt, c.refused);
                    assert.equal(s.php.mails().length, 0);
                    if (c.withdraw) {
                        // Back on the cart page the coupon is taken off, and the order goes through at the new total.
                        const back = await s.open('checkout.html');
                        await back.waitForFunction(
                            () => (document.getElementById('adiv')?.textContent ?? '').includes('no longer accepts'));
                        await back.waitForLoadState('load');
                        assert.equal((await pageTotals(back)).total, '54.48');
                        page = await s.open('checkout1.html');
                        assert.match(await sendOrder(page), /Thank you for your order!/);
                        assert.equal(mailedTotal(s.php.mails()[0]), '54.48');
                    }
                    return;
                }
                assert.match(receipt, /Thank you for your order!/, receipt);
                const mails = s.php.mails();
                assert.equal(mails.length, 1);
                assert.equal(mailedTotal(mails[0]), c.total, 'the server\'s total');
                assert.ok(mailAddsUp(mails[0]), `the mail's lines add up:\n${mails[0]}`);
                if (c.extra)
                    assert.match(mails[0], /Donation @ cost 7\.77 with 1 ordered \(price typed by the shopper\)/);

                for (const t of changes) {
                    await plantCart(s.browser.context, s.php.url, t.header ?? c.header, cart);
                    page = await s.open('checkout1.html');
                    await fillOrder(page);
                    if (t.field)
                        await page.evaluate(([name, value]) => { document.forms.form77.elements[name].value = value; },
                            [t.field, t.value]);
                    await Promise.all([page.waitForURL(/process\.php$/), page.click('input[name="Submit Order"]')]);
                    const refusal = await page.innerText('body');
                    assert.doesNotMatch(refusal, /Thank you for your order!/, t.name);
                    assert.match(refusal, /not match the store's prices|no longer accepts the coupon|coupon \S+ expired on|does not sell/,
                        t.name);
                    assert.equal(orderMails().length, 1, `${t.name}: nothing more is mailed`);
                }
                // Refusals that repeat within the hour tell the merchant, once.
                assert.equal(s.php.mails().length - orderMails().length, changes.length > 1 ? 1 : 0);
                assert.deepEqual(s.allProblems(), []);
                assert.deepEqual(s.php.phpErrors(), []);
            } finally {
                await s.close();
                fs.rmSync(listFolder, { recursive: true, force: true });
            }
        });
    }
});
