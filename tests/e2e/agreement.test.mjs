// What the shopper sees, what the server checks and what the merchant reads agree, on stores built with the devtool
// and driven in Chromium: an ad hoc item made after the build sells at once.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';

import { buildStore, pageTotals, plantCart } from './lib/cartpage.mjs';
import { runDevtool } from './lib/harness.mjs';

const orderSettings = {
    SelectedProcessType: '3', PHP_To_Address: 'orders@example.com', PHP_From_Address: 'shop@example.com',
    PHP_Subject: 'Order', TextTotal: 'Order total', PHPProcessBodyText: 'Thank you for your order!',
};
// 2 x 19.99 + 1 x 3 = 42.98
const items = [['1', 'Mug', '19.99', '1.25', '2'], ['2', 'Tea', '3', '0.5', '1']];
const noHeader = ['0', '', '0', '0', '0'];

// Fills every text field of the order form, as a shopper would.
async function fillOrder(page) {
    await page.evaluate(() => {
        for (const e of document.forms.form77.elements) {
            if (e.type !== 'text' && e.tagName !== 'TEXTAREA') continue;
            if (/^t\d+$/.test(e.name)) continue;
            e.value = e.name === 'BEmail' ? 'shopper@example.com' : `v-${e.name}`;
        }
    });
}

// Sends the checkout page's order and returns the text of the page that answers.
async function sendOrder(page) {
    await fillOrder(page);
    await Promise.all([page.waitForURL(/process\.php$/), page.click('input[name="Submit Order"]')]);
    return page.innerText('body');
}

// The line of the merchant's mail that starts with `label`, without it.
function mailLine(mail, label) {
    const line = mail.split('\n').find((l) => l.startsWith(label));
    return line === undefined ? null : line.slice(label.length).trim();
}

describe('ad hoc items', () => {
    test('an item made after the build sells at once, at the price the server knows', async () => {
        const s = await buildStore(orderSettings);
        try {
            const cart = [...items, ['AH9', 'Gift wrap', '3.25', '0', '2']];
            await plantCart(s.browser.context, s.php.url, noHeader, cart);
            let page = await s.open('checkout1.html');
            assert.equal((await pageTotals(page)).total, '49.48');
            assert.match(await sendOrder(page), /does not sell/, 'unknown before the button is made');
            assert.equal(s.php.mails().length, 0);

            const made = runDevtool('adhoc', path.join(s.root, 'store.shoplet'), s.site, 'AH9', 'Gift wrap', '3.25');
            assert.equal(made.status, 0, made.stdout + made.stderr);
            assert.match(made.stdout, /setCookie\('AH9','Gift wrap'/);
            // PHP's opcode cache looks again at a script it holds no sooner than two seconds later.
            await new Promise((resolve) => { setTimeout(resolve, 2100); });

            await plantCart(s.browser.context, s.php.url, noHeader, cart);
            page = await s.open('checkout1.html');
            assert.equal((await pageTotals(page)).total, '49.48');
            assert.match(await sendOrder(page), /Thank you for your order!/);
            const mails = s.php.mails();
            assert.equal(mails.length, 1);
            assert.equal(mailLine(mails[0], 'Order total='), '49.48');

            // The same item at another price than the button's is no honest order.
            await plantCart(s.browser.context, s.php.url, noHeader, [...items, ['AH9', 'Gift wrap', '0.25', '0', '2']]);
            page = await s.open('checkout1.html');
            assert.match(await sendOrder(page), /not match the store's prices/);
            assert.equal(s.php.mails().length, 1);
            assert.deepEqual(s.allProblems(), []);
            assert.deepEqual(s.php.phpErrors(), []);
        } finally {
            await s.close();
        }
    });
});
