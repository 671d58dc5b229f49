// PayPal Pro on a store built with the devtool, driven in Chromium against a local stand-in of the service's
// name-value API (tests/data/nvp-standin.php), which also plays the service's approval page: the express road from
// the cart page to the receipt, a refused payment, and the direct card payment of "process.php".
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { cartRecord, pageTotals } from './lib/cartpage.mjs';
import { openPage, runDevtool, startBrowser, startPhp, tempDir } from './lib/harness.mjs';
import { postAsForm } from './lib/orders.mjs';
import { writeProject } from './lib/project.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const gif = Buffer.from('R0lGODlhAQABAAAAACH5BAEKAAEALAAAAAABAAEAAAICTAEAOw==', 'base64');
const products = [
    { name: 'Mug', desc: 'A mug', cost: '19.99', ship: '1.25' },
    { name: 'Hat', desc: 'A hat', cost: '5.50', ship: '0' },
];
// Two mugs and a hat, as the cart script stores them (ShipTotal, X1 .. X4, then the items).
const cart = ['0', '', '0', '', '0', '1', 'Mug', '19.99', '1.25', '2', '2', 'Hat', '5.50', '0', '1'];

function cartCookie(url) {
    const header = cart.slice(0, 5);
    const items = [cart.slice(5, 10), cart.slice(10, 15)];
    return { name: 'NewKtv2', value: cartRecord(header, items), url };
}

describe('PayPal Pro', () => {
    const s = { root: tempDir() };
    let calls = () => [];

    before(async () => {
        fs.mkdirSync(path.join(s.root, 'standin'));
        s.standin = await startPhp(path.join(s.root, 'standin'), { router: path.join(here, '..', 'data', 'nvp-standin.php') });
        calls = () => {
            const log = path.join(s.root, 'standin', 'requests.log');
            return fs.existsSync(log) ? fs.readFileSync(log, 'utf8').trim().split('\n').filter(Boolean).map((l) => JSON.parse(l)) : [];
        };
        s.site = path.join(s.root, 'site');
        const project = path.join(s.root, 'store.shoplet');
        writeProject(project, products, {
            Window_Title: 'Pro shop', SelectedProcessType: '11', bevelPaypalPro: 'true', PayCurrency: 'EUR',
            PaypalPro_apiuser: 'shop_api1.example.com', PaypalPro_password: "pa'ss\\word", PaypalPro_signature: 'SIG$1',
            PaypalPro_endpoint: `${s.standin.url}nvp`, PaypalPro_url: `${s.standin.url}webscr&cmd=_express-checkout&token=`,
            PHP_To_Address: 'orders@example.com', PHP_From_Address: 'shop@example.com', PHP_Subject: 'Order', CookiePath: '/',
        });
        s.built = runDevtool('build', project, s.site);
        s.php = await startPhp(s.site);
        s.browser = await startBrowser();
        await s.browser.context.route('**/favicon.ico', (r) => r.fulfill({ status: 204, body: '' }));
        await s.browser.context.route('https://www.paypal.com/**', (r) => r.fulfill({ contentType: 'image/gif', body: gif }));
        s.opened = [];
        s.open = async (rel) => {
            const o = await openPage(s.browser.context, s.php.url + rel);
            o.page.on('dialog', (d) => { o.problems.push(`dialog: ${d.message()}`); d.dismiss(); });
            s.opened.push(o);
            return o.page;
        };
        s.problems = () => s.opened.flatMap((o) => o.problems);
    });

    after(async () => {
        await s.browser?.close();
        await s.php?.stop();
        await s.standin?.stop();
        fs.rmSync(s.root, { recursive: true, force: true });
    });

    // A cart in the browser, the cart page open on it; its total as the page shows it.
    async function cartPage() {
        await s.browser.context.clearCookies();
        await s.browser.context.addCookies([cartCookie(s.php.url)]);
        const page = await s.open('checkout.html');
        return { page, total: (await pageTotals(page)).total };
    }

    // Express checkout from the cart page's button through the service's approval to the review page.
    async function toReview(page) {
        const back = page.waitForURL(/ReviewOrder\.php\?.*PayerID=/);
        await page.locator('input[name="submit"]').evaluate((e) => e.click());
        await back;
    }

    // The cart's chunks (its checkout key beside them is not the cart).
    async function cartCookies() {
        return (await s.browser.context.cookies()).filter((c) => /^NewKtv2\d*$/.test(c.name));
    }

    test('the store builds with the PayPal Pro pages and the order script', () => {
        assert.equal(s.built.status, 0, s.built.stdout + s.built.stderr);
        for (const name of ['constants.php', 'CallerService.php', 'ReviewOrder.php', 'DoExpressCheckoutPayment.php',
            'GetExpressCheckoutDetails.php', 'APIError.php', 'process.php'])
            assert.ok(fs.existsSync(path.join(s.site, name)), name);
    });

    test('express checkout pays the cart total once and empties the cart', async () => {
        const before = calls().length;
        const { page, total } = await cartPage();
        assert.match(total, /^\d+\.\d\d$/);
        await toReview(page);
        const review = await page.innerText('body');
        assert.match(review, new RegExp(`Order Total:\\s+EUR ${total.replace('.', '\\.')}`));
        assert.match(review, /1 <b>Main<\/b> St/); // the service's address shows as text
        const set = calls()[before];
        assert.equal(set.method, 'SetExpressCheckout');
        assert.equal(set.fields.Amt, total);
        assert.equal(set.fields.CURRENCYCODE, 'EUR');
        assert.equal(set.fields.PWD, "pa'ss\\word");
        assert.equal(set.fields.CANCELURL, `${s.php.url}checkout.html`);

        const mailsBefore = s.php.mails().length;
        const paid = page.waitForURL(/DoExpressCheckoutPayment\.php/);
        await page.locator('input[value="Pay"]').click();
        await paid;
        const receipt = await page.innerText('body');
        assert.match(receipt, /PayPal transaction ID: TX\d+<i>/);
        assert.match(receipt, /Mug @ cost 19\.99 with 2 ordered/);
        const pay = calls().at(-1);
        assert.equal(pay.method, 'DoExpressCheckoutPayment');
        assert.equal(pay.fields.AMT, total);
        assert.equal(pay.fields.IPADDRESS, '127.0.0.1');
        assert.equal(pay.fields.L_NAME0, 'Mug');
        assert.equal(pay.fields.L_NAME1, 'Hat');
        for (let tries = 0; tries < 50 && (await cartCookies()).length > 0; tries++) await page.waitForTimeout(50);
        assert.deepEqual(await cartCookies(), []);
        // The merchant's mail names the items and the ship-to address the service gave.
        const mails = s.php.mails().slice(mailsBefore);
        const merchant = mails.find((m) => /^To: orders@example\.com/m.test(m));
        assert.ok(merchant, mails.join('\n----\n'));
        assert.match(merchant, /Mug @ cost 19\.99 with 2 ordered/);
        assert.match(merchant, /Hat @ cost 5\.50 with 1 ordered/);
        assert.match(merchant, /1 <b>Main<\/b> St/);
        assert.match(merchant, /San Jose/);
        // It says how the order was paid, and names the service's transaction id for the merchant to find it by.
        assert.match(merchant, /\nPaid with PayPal\n/);
        assert.match(merchant, /\nPayment Reference = PayPal transaction TX\d+<i>, PayPal invoice \d{9}, /);

        // A reload of the payment page, and the Pay button of the review page again, show the receipt again and
        // pay, number and mail nothing more.
        const payments = () => calls().filter((c) => c.method === 'DoExpressCheckoutPayment').length;
        const count = payments();
        await page.reload();
        assert.match(await page.innerText('body'), /PayPal transaction ID:/);
        await page.goBack();
        await page.locator('input[value="Pay"]').click();
        await page.waitForURL(/DoExpressCheckoutPayment\.php/);
        assert.match(await page.innerText('body'), /PayPal transaction ID:/);
        assert.equal(payments(), count);
        assert.equal(s.php.mails().length, mailsBefore + mails.length);
        assert.deepEqual(s.problems(), []);
    });

    test('a refused payment ends at the error page, with the service\'s words as text, and keeps the cart', async () => {
        fs.writeFileSync(path.join(s.root, 'standin', 'modes.json'), JSON.stringify({ DoExpressCheckoutPayment: 'Failure' }));
        try {
            const { page } = await cartPage();
            await toReview(page);
            const refused = page.waitForURL(/APIError\.php/);
            await page.locator('input[value="Pay"]').click();
            await refused;
            const error = await page.innerText('body');
            assert.match(error, /The PayPal API has returned an error!/);
            assert.match(error, /<script>alert\("short"\)<\/script>/);
            assert.match(error, /Internal <b>error<\/b> & more/);
            assert.equal((await cartCookies()).length, 1);
            assert.deepEqual(s.problems(), []); // no dialog: the message did not run
        } finally {
            fs.rmSync(path.join(s.root, 'standin', 'modes.json'));
        }
    });

    // Posts the checkout form's fields to process.php from a page of the store, as the checkout page does, with a
    // checkout key of its own.
    let orders = 0;
    async function postOrder(fields) {
        fields = { kx_attempt: `order-${++orders}-0123456789abcdef`, ...fields };
        const page = await s.open('index.html');
        await postAsForm(page, 'process.php', Object.entries(fields));
        return page;
    }

    // As the checkout page posts it: this store charges no shipping, so the total is the goods.
    const order = {
        'n[0]': '1', 'd[0]': 'Mug', 'c[0]': '19.99', 's[0]': '1.25', 'q[0]': '2', orderedtotal: '1', total: '39.98',
        BName: 'Jo Ann Smith', BEmail: 'jo@example.org', Bill_Type: 'Visa', CCnumber: '4111111111111111',
        CCdate: '09/2031', CCpass: '987', Street: '1 High Street', City: 'Springfield', State: 'IL', Zip: '62701',
    };

    test('a direct card payment that is approved goes on to the order mail and the receipt', async () => {
        const mails = s.php.mails().length;
        const page = await postOrder(order);
        assert.match(page.url(), /process\.php$/);
        const charge = calls().at(-1);
        assert.equal(charge.method, 'doDirectPayment');
        assert.equal(charge.fields.AMT, '39.98');
        assert.equal(charge.fields.CREDITCARDTYPE, 'Visa');
        assert.equal(charge.fields.EXPDATE, '092031');
        assert.equal(charge.fields.CURRENCYCODE, 'EUR');
        assert.match(await page.innerText('body'), /Thank you for your order!/);
        assert.equal(s.php.mails().length, mails + 1);
        assert.ok(!s.php.mails().at(-1).includes('987'), 'the security code is never mailed');
        // The merchant finds the payment by the invoice number sent and the transaction id the service answered.
        assert.match(charge.fields.INVNUM, /^\d{9}$/);
        assert.ok(s.php.mails().at(-1).includes(`\nPayment Reference = PayPal transaction TX${calls().length}<i>, PayPal invoice ${charge.fields.INVNUM}, `),
            s.php.mails().at(-1));
    });

    test('a declined direct card payment ends at the error page and nothing else happens', async () => {
        fs.writeFileSync(path.join(s.root, 'standin', 'modes.json'), JSON.stringify({ doDirectPayment: 'Failure' }));
        try {
            const mails = s.php.mails().length;
            const page = await postOrder({ ...order, 'q[0]': '3', total: '59.97' });
            assert.match(page.url(), /APIError\.php$/);
            assert.equal(calls().at(-1).method, 'doDirectPayment');
            assert.equal(s.php.mails().length, mails);
            assert.ok(!fs.existsSync(path.join(s.site, 'ordernum.dat')) || fs.readFileSync(path.join(s.site, 'ordernum.dat'), 'utf8') === '1\n');
        } finally {
            fs.rmSync(path.join(s.root, 'standin', 'modes.json'));
        }
        assert.deepEqual(s.php.phpErrors(), []);
        assert.deepEqual(s.standin.phpErrors(), []);
    });
});
