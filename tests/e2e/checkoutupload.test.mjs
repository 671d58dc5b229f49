// A store whose cart page posts the cart to the checkout page "checkout1.php", served by a PHP whose opcode cache
// never looks at a file again, built again over itself with one rule of its totals changed: the tax rate, the
// shipping, the fee. The checkout page a shopper opens after the rebuild works the totals out by the new rule, and its
// order is taken; a shopper who opened the page before the rebuild and sends its order after is asked to reload it,
// charged nothing, and the order from the reloaded page is taken. Headless Chromium, php -S.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';

import { runDevtool } from './lib/harness.mjs';
import { buildStore, opcacheNeverRevalidates, pageTotals, plantCart, products } from './lib/cartpage.mjs';
import { mailLine, sendOrder, takesOrder } from './lib/orders.mjs';
import { writeProject } from './lib/project.mjs';

const mail = {
    SelectedProcessType: '3', PHP_To_Address: 'orders@example.com', PHP_From_Address: 'shop@example.com',
    PHP_Subject: 'Order', TextTotal: 'Order total', PHPProcessBodyText: 'Thank you for your order!',
    FinalCheckoutPost: 'true',
};
// One mug at 19.99 and one tea at 3 (the store of lib/cartpage.mjs, no own shipping charged): goods 22.99.
const cart = [['1', 'Mug', '19.99', '0', '1'], ['2', 'Tea', '3', '0', '1']];
const header = ['0', '', '0', 'ground', '0'];
const rules = [
    { name: 'the tax rate', before: { ShowTax_Sales: 'true', SalesTax_Precent: '8.25' },
      after: { ShowTax_Sales: 'true', SalesTax_Precent: '10' }, totals: ['24.89', '25.29'] },
    { name: 'the shipping', before: { oneship: 'true', groundbox: 'true', S1Text: '4.5' },
      after: { oneship: 'true', groundbox: 'true', S1Text: '6' }, totals: ['27.49', '28.99'] },
    { name: 'the fee', before: { ProcessFee: 'true', ProcessFeeAmt: '2' },
      after: { ProcessFee: 'true', ProcessFeeAmt: '3.5' }, totals: ['24.99', '26.49'] },
];
const updated = /The store was updated a moment ago\. Nothing was charged, and your cart is kept\. Please return to the checkout page, reload it and send your order again\./;

for (const rule of rules) {
    test(`a rebuild that changes ${rule.name} alone refuses no order for a page of the build before`, async () => {
        const s = await buildStore({ ...mail, ...rule.before }, { ini: opcacheNeverRevalidates });
        try {
            const ctx = s.browser.context;
            // The cart page posts the cart to the checkout page; the page as it then shows, with its total.
            const checkout = async () => {
                await plantCart(ctx, s.php.url, header, cart);
                const page = await s.open('checkout.html');
                await Promise.all([page.waitForURL(/checkout1\.php/), page.click('input[value="Proceed to Checkout"]')]);
                await page.waitForLoadState('networkidle');
                return page;
            };

            // Every page the first build's orders run is compiled and kept.
            await takesOrder(s.php, await checkout(), 1, rule.totals[0]);
            const inHand = await checkout();
            assert.equal((await pageTotals(inHand)).total, rule.totals[0]);
            const shoppersCookies = await ctx.cookies();

            const project = path.join(s.root, 'store.shoplet');
            writeProject(project, products, { Window_Title: 'Cart shop', ...mail, ...rule.after });
            const rebuilt = runDevtool('build', project, s.site);
            assert.equal(rebuilt.status, 0, rebuilt.stdout + rebuilt.stderr);

            // Another shopper checks out after the rebuild: the page works the totals out by the new rule.
            await ctx.clearCookies();
            const fresh = await checkout();
            assert.equal((await pageTotals(fresh)).total, rule.totals[1]);
            await takesOrder(s.php, fresh, 2, rule.totals[1]);

            // The page opened before the rebuild: its order is refused, charging and mailing nothing; the shopper
            // goes back to check out again, and that order is taken.
            await ctx.clearCookies();
            await ctx.addCookies(shoppersCookies);
            assert.match(await sendOrder(inHand), updated);
            assert.equal(s.php.mails().length, 2);
            const again = await checkout();
            assert.equal((await pageTotals(again)).total, rule.totals[1]);
            await takesOrder(s.php, again, 3, rule.totals[1]);
            assert.equal(mailLine(s.php.mails()[0], 'Order total='), rule.totals[0]);

            assert.deepEqual(s.allProblems(), []);
            assert.deepEqual(s.php.phpErrors(), []);
        } finally {
            await s.close();
        }
    });
}
