// What the shopper sees, what the server checks and what the merchant reads agree after the merchant changed things,
// on stores built with the devtool and driven in Chromium (the table of carts is ordercheck.test.mjs): a coupon the
// store no longer accepts is taken off the cart with a message and the new total, so the shopper always has a way to
// an accepted order, and one added to coupon.php after the build sells; a cart under the minimum order is told why it
// cannot check out; the billing address's region decides the tax; an ad hoc item made after the build sells at once.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { buildStore, loadsAfter, opcacheNeverRevalidates, pageTotals, plantCart, regionSettings } from './lib/cartpage.mjs';
import { parseCart } from './lib/fixtures.mjs';
import { runDevtool } from './lib/harness.mjs';
import { mailLine, sendOrder, takesOrder } from './lib/orders.mjs';

const orderSettings = {
    SelectedProcessType: '3', PHP_To_Address: 'orders@example.com', PHP_From_Address: 'shop@example.com',
    PHP_Subject: 'Order', TextTotal: 'Order total', PHPProcessBodyText: 'Thank you for your order!',
};
// 2 x 19.99 + 1 x 3 = 42.98
const items = [['1', 'Mug', '19.99', '1.25', '2'], ['2', 'Tea', '3', '0.5', '1']];
const noHeader = ['0', '', '0', '0', '0'];

// The program's coupon list, which the devtool reads from its per-user data folder.
function writeCouponList(text) {
    const folder = path.join(process.env.XDG_DATA_HOME, 'Kestrix', 'Kestrix');
    fs.mkdirSync(folder, { recursive: true });
    fs.writeFileSync(path.join(folder, 'coupon.txt'), text);
}

// The notes of the notice the checkout page shows once it brought the cart to the store's prices.
async function priceNotes(page) {
    await page.waitForSelector('.COPriceNote', { timeout: 10_000 });
    await page.waitForLoadState('networkidle');
    return page.evaluate(() => [...document.querySelectorAll('.COPriceNote li')].map((l) => l.textContent));
}

const future = '12/31/2099';
// The coupon list the coupon window keeps, which the build puts into the site's coupon.php.
const couponList = `FIVE,1,5,${future}\r\nTEN,2,10,${future}\r\nBIG,1,20,${future}\r\n`;

// Six items: 2 x 19.99 + 3 x 3 + 1 x 5.50 = 54.48 (own shipping 4.00).
const six = [['1', 'Mug', '19.99', '1.25', '2'], ['2', 'Tea', '3', '0.5', '3'], ['3', 'Hat', '5.50', '0', '1']];
const flatGround = { oneship: 'true', groundbox: 'true', S1Text: '4.5', twodaybox: 'true', S2Text: '9', Zeroshipbox: 'true' };
const taxCA = { ShowTax_Sales: 'true', SalesTax_Precent: '8.25', ...regionSettings };
const fee = { ProcessFee: 'true', ProcessFeeAmt: '2', ProcessFeeText: 'Handling' };
describe('coupons the merchant changes after the build', () => {
    test('one withdrawn after it was redeemed is taken off the cart with the new total; the shopper may take one off', async () => {
        writeCouponList(couponList);
        const s = await buildStore({ ...orderSettings, CouponsEnabled: 'true' });
        try {
            const listFile = path.join(s.site, 'coupon.php');
            // FIVE is redeemed, then the merchant withdraws it: the cart page takes it off and says so.
            await plantCart(s.browser.context, s.php.url, ['0', '', '0', '0', `FIVE,1,5,${future}`], six);
            fs.writeFileSync(listFile, fs.readFileSync(listFile, 'utf8').replace(/FIVE,[^\r\n]*\r\n/, ''));
            const withdrawn = await s.open('checkout.html');
            // (the page shows itself again without the coupon: the box is missing while the new page loads)
            await withdrawn.waitForFunction(
                () => (document.getElementById('adiv')?.textContent ?? '').includes('no longer accepts'));
            await withdrawn.waitForLoadState('load');
            assert.equal(await withdrawn.textContent('#adiv'),
                'The store no longer accepts the coupon FIVE, so it was taken off your order. Your order total is now $54.48.');
            assert.equal((await pageTotals(withdrawn)).total, '54.48');
            assert.equal(parseCart(await withdrawn.evaluate(() => document.cookie), 5).header[4], '0');
            const page = await s.open('checkout1.html');
            assert.match(await sendOrder(page), /Thank you for your order!/);
            assert.equal(mailLine(s.php.mails()[0], 'Order total='), '54.48');

            // A coupon on the cart can be taken off by the shopper.
            await plantCart(s.browser.context, s.php.url, ['0', '', '0', '0', `TEN,2,10,${future}`], six);
            const held = await s.open('checkout.html');
            assert.equal((await pageTotals(held)).total, '49.03');
            assert.equal(await loadsAfter(held, () => held.click('button:has-text("Remove coupon")')), 1);
            assert.equal(await held.textContent('#adiv'),
                'The coupon TEN was taken off your order. Your order total is now $54.48.');
            assert.equal((await pageTotals(held)).total, '54.48');
            assert.equal(await held.$('button:has-text("Remove coupon")'), null);
            assert.deepEqual(s.allProblems(), []);
            assert.deepEqual(s.php.phpErrors(), []);
        } finally {
            await s.close();
        }
    });

    test('one added to the end of coupon.php without a build sells', async () => {
        writeCouponList(couponList);
        const s = await buildStore({ ...orderSettings, CouponsEnabled: 'true', CouponsButtontext: 'Apply' });
        try {
            // The coupon window's help: coupons are added at the end of coupon.php, without a build.
            fs.appendFileSync(path.join(s.site, 'coupon.php'), `NEW,1,4,${future}\r\n`);
            await plantCart(s.browser.context, s.php.url, ['0', '', '0', '0', '0'], six);
            const cart = await s.open('checkout.html');
            await cart.fill('#t', 'NEW');
            assert.equal(await loadsAfter(cart, () => cart.click('button:has-text("Apply")')), 1);
            assert.equal((await pageTotals(cart)).total, '50.48');
            const page = await s.open('checkout1.html');
            assert.equal((await pageTotals(page)).total, '50.48');
            assert.match(await sendOrder(page), /Thank you for your order!/);
            assert.equal(mailLine(s.php.mails()[0], 'Order total='), '50.48');
            assert.deepEqual(s.allProblems(), []);
            assert.deepEqual(s.php.phpErrors(), []);
        } finally {
            await s.close();
        }
    });
});

describe('the minimum order', () => {
    test('a cart under it has no checkout button and is told why; one over it checks out', async () => {
        const s = await buildStore({ ...orderSettings, MinOrder: 'true', MinOrderLimit: '60',
            minOrderText: 'The minimum amount for each order is $X. Once that amount is in the cart then you will be able to checkout.' });
        try {
            await plantCart(s.browser.context, s.php.url, ['0', '', '0', '0', '0'], six);
            let cart = await s.open('checkout.html');
            assert.equal(await cart.$('input[value="Proceed to Checkout"]'), null);
            assert.equal(await cart.innerText('.COMinOrder'),
                'The minimum amount for each order is $60. Once that amount is in the cart then you will be able to checkout.');
            await plantCart(s.browser.context, s.php.url, ['0', '', '0', '0', '0'], [['1', 'Mug', '19.99', '1.25', '3'], ...six.slice(1)]);
            cart = await s.open('checkout.html');
            assert.notEqual(await cart.$('input[value="Proceed to Checkout"]'), null);
            assert.equal(await cart.$('.COMinOrder'), null);
            assert.deepEqual(s.allProblems(), []);
        } finally {
            await s.close();
        }
    });
});

describe('tax by billing state', () => {
    test('the billing address\'s region decides the tax the page shows and the server charges', async () => {
        const s = await buildStore({ ...orderSettings, ...flatGround, ...taxCA, ...fee });
        try {
            await plantCart(s.browser.context, s.php.url, ['4.5', 'CA', '0', 'ground', '0'], six);
            const page = await s.open('checkout1.html');
            assert.equal((await pageTotals(page)).total, '65.64');
            await page.fill('input[name="BName"]', 'Ann Shopper');
            assert.equal(await loadsAfter(page, () => page.selectOption('select[name="BState"]', 'OR')), 1);
            assert.equal((await pageTotals(page)).total, '60.98');
            assert.equal(await page.inputValue('select[name="BState"]'), 'OR');
            assert.equal(await page.inputValue('input[name="BName"]'), 'Ann Shopper', 'what was typed stays');
            assert.match(await sendOrder(page), /Thank you for your order!/);
            assert.equal(mailLine(s.php.mails()[0], 'Order total='), '60.98');
            assert.deepEqual(s.allProblems(), []);
            assert.deepEqual(s.php.phpErrors(), []);
        } finally {
            await s.close();
        }
    });
});

describe('ad hoc items', () => {
    test('an item made after the build sells at once, at the price the server knows', async () => {
        // on a server whose opcode cache never looks at a script twice: the items are read as data at every order
        const s = await buildStore(orderSettings, { ini: opcacheNeverRevalidates });
        try {
            const cart = [...items, ['AH9', 'Gift wrap', '3.25', '0', '2']];
            await plantCart(s.browser.context, s.php.url, noHeader, cart);
            // Unknown before the button is made: the checkout page takes it out of the cart and says so (the order
            // script would refuse the order), and the rest of the cart can be ordered.
            let page = await s.open('checkout1.html');
            assert.deepEqual(await priceNotes(page),
                ['The store does not sell Gift wrap at the moment, so it was taken out of your cart.']);
            assert.equal((await pageTotals(page)).total, '42.98');
            assert.equal(s.php.mails().length, 0);

            const made = runDevtool('adhoc', path.join(s.root, 'store.shoplet'), s.site, 'AH9', 'Gift wrap', '3.25');
            assert.equal(made.status, 0, made.stdout + made.stderr);
            assert.match(made.stdout, /setCookie\('AH9','Gift wrap'/);

            await plantCart(s.browser.context, s.php.url, noHeader, cart);
            page = await s.open('checkout1.html');
            await page.waitForLoadState('networkidle');
            assert.equal(await page.$('.COPriceNote'), null, 'the cart holds the price the server knows');
            assert.equal((await pageTotals(page)).total, '49.48');
            assert.match(await sendOrder(page), /Thank you for your order!/);
            const mails = s.php.mails();
            assert.equal(mails.length, 1);
            assert.equal(mailLine(mails[0], 'Order total='), '49.48');

            // The same item at another price than the button's: the checkout page brings it to the server's price.
            await plantCart(s.browser.context, s.php.url, noHeader, [...items, ['AH9', 'Gift wrap', '0.25', '0', '2']]);
            page = await s.open('checkout1.html');
            assert.deepEqual(await priceNotes(page), ['The price of Gift wrap is now $3.25 (it was $0.25).']);
            assert.equal((await pageTotals(page)).total, '49.48');
            await takesOrder(s.php, page, 2, '49.48');
            assert.deepEqual(s.allProblems(), []);
            assert.deepEqual(s.php.phpErrors(), []);
        } finally {
            await s.close();
        }
    });
});
