// Code that the settings windows keep and every build makes afresh, as the browser meets it on built stores: the
// PayPal links of the index page (the address each opens parses back to exactly the settings, for a table of
// accounts and addresses), tax regions whose names and codes hold quotes, ampersands and angle brackets, and the
// required fields of the checkout page with captions that hold quotes and markup.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { buildStore, loadsAfter, pageTotals, plantCart } from './lib/cartpage.mjs';
import { openPage, runDevtool, settled, startBrowser, startPhp, tempDir } from './lib/harness.mjs';
import { writeProject } from './lib/project.mjs';

const products = [
    { name: 'Mug', desc: 'A mug', cost: '19.99', ship: '0' },
    { name: 'Tea & "Co"', desc: 'Loose tea', cost: '3', ship: '0' },
];

// Builds a store with `settings`, serves it and opens a browser whose window.open only records the address.
async function store(settings) {
    const s = { root: tempDir() };
    const project = path.join(s.root, 'store.shoplet');
    writeProject(project, products, { Window_Title: 'Shop', ...settings });
    s.site = path.join(s.root, 'site');
    const built = runDevtool('build', project, s.site);
    assert.equal(built.status, 0, built.stdout + built.stderr);
    s.php = await startPhp(s.site);
    s.browser = await startBrowser();
    await s.browser.context.route('**/favicon.ico', (r) => r.fulfill({ status: 204, body: '' }));
    // The service's pictures are answered here: no test reaches the internet.
    await s.browser.context.route((url) => url.hostname !== '127.0.0.1', (r) => r.fulfill({ status: 204, body: '' }));
    await s.browser.context.addInitScript(() => {
        window.__opened = [];
        window.open = (url) => { window.__opened.push(url); return null; };
    });
    s.open = (rel) => openPage(s.browser.context, s.php.url + rel);
    s.close = async () => {
        await s.browser.close();
        await s.php.stop();
        fs.rmSync(s.root, { recursive: true, force: true });
    };
    return s;
}

// The values of a PayPal cart address: the command after "/cart/" and the "&"-separated pairs, decoded.
function cartAddress(address) {
    const url = new URL(address);
    assert.equal(url.protocol, 'https:');
    assert.equal(url.host, 'www.paypal.com');
    const rest = url.pathname.replace(/^\/cart\//, '');
    const pairs = {};
    for (const piece of rest.split('&')) {
        const at = piece.indexOf('=');
        const key = piece.slice(0, at);
        assert.ok(!(key in pairs), `${key} once in ${address}`);
        pairs[key] = decodeURIComponent(piece.slice(at + 1));
    }
    return pairs;
}

const accounts = [
    {
        name: 'plain account, return address with its own query, logo left as the placeholder',
        email: 'shop@example.com', image: 'http://', ret: 'https://shop.example.com/thanks.html?a=1&b=2',
        cancel: 'https://shop.example.com/cancel.html', currency: 'EUR',
    },
    {
        name: 'quotes and a plus in the account, a logo with a port, query and fragment',
        email: 'o\'brien+"shop"@example.com', image: 'https://cdn.example.com:8443/logo.png?x=1&y=2#top', ret: '',
        cancel: 'http://', currency: 'USD',
    },
    {
        name: 'characters outside ASCII and an apostrophe in the return address',
        email: 'kåre@exämple.com', image: '', ret: "https://example.com/dänk'é?q=€ 1", cancel: '', currency: 'GBP',
    },
];

test('the PayPal links open addresses that hold exactly the settings', async () => {
    for (const a of accounts) {
        const s = await store({
            SelectedProcessType: '1', PayPal_Email: a.email, PayPal_Image_URL: a.image, PayPal_Return_URL: a.ret,
            PayPal_Cancel_URL: a.cancel, PayCurrency: a.currency, 'PayPay_Web_Accept_Type': '1',
            // Link parts as an older project stored them: the build makes them afresh.
            PayPal_Web_Accpet: 'stale', PayPal_Web_Accept2: 'stale', PayPal_View_Cart: 'stale',
        });
        try {
            const { page, problems } = await s.open('index.html');
            const links = page.locator('a[onclick*="window.open"], a[onClick*="window.open"]');
            const count = await links.count();
            assert.ok(count >= 3, `${a.name}: two add-to-cart links and the view-cart link`);
            for (let i = 0; i < count; i++)
                await links.nth(i).click();
            const opened = await page.evaluate(() => window.__opened);
            assert.equal(opened.length, count, a.name);
            const adds = opened.map(cartAddress).filter((p) => 'add' in p);
            const views = opened.map(cartAddress).filter((p) => 'display' in p);
            assert.equal(adds.length, 2, a.name);
            assert.equal(views.length, 1, a.name);
            assert.deepEqual(views[0], { display: '1', business: a.email }, a.name);
            const placeholder = (v) => v === '' || v === 'http://';
            for (const add of adds) {
                assert.equal(add.business, a.email, a.name);
                assert.equal(add.currency_code, a.currency, a.name);
                assert.equal(add.image_url, placeholder(a.image) ? undefined : a.image, a.name);
                assert.equal(add.return, placeholder(a.ret) ? undefined : a.ret, a.name);
                assert.equal(add.cancel_return, placeholder(a.cancel) ? undefined : a.cancel, a.name);
            }
            assert.deepEqual(adds.map((p) => p.item_name).sort().length, 2);
            // The stock picture loads from PayPal's picture server over https.
            const picture = await page.locator('a[onclick*="add=1"] img').first().getAttribute('src');
            assert.match(picture, /^https:\/\/www\.paypalobjects\.com\/images\/sc-but-02\.gif$/);
            assert.deepEqual(problems, [], a.name);
        } finally {
            await s.close();
        }
    }
});

// Regions as the sales-tax window stores them now: names and codes escaped for the pick list and the tax test.
const regionSettings = {
    ShowTax_Sales: 'true', SalesTax_Precent: '10',
    salesExemptMessage: 'Where <you> live:',
    salesExempt: 'Where &lt;you&gt; live:&nbsp;<select name="state_picked" onChange="setStateCookie(state_picked.value);">'
        + '<option value="OR">Oregon</option>\r'
        + '<option selected  value="Q&quot;T&amp;">Fish &amp; &lt;Chips&gt; &quot;Isle&quot;</option>\r'
        + '<option value="N&lt;">No &#39;tax&#39;</option>\r</select>\r\r',
    salesExemptList: 'if ((SaleTotal > 0 && X1=="Q\\"T&") {\r',
    SalesExemptDefaultValue: 'Q"T&',
};

test('tax regions with awkward names and codes tax exactly the taxed region', async () => {
    const s = await store(regionSettings);
    try {
        await plantCart(s.browser.context, s.php.url, ['0', 'OR', '0', '0', '0'], [['1', 'Mug', '10', '0', '1']]);
        const { page, problems } = await s.open('checkout.html');
        const options = await page.evaluate(() =>
            [...document.forms.form77.state_picked.options].map((o) => [o.value, o.text]));
        assert.deepEqual(options, [['OR', 'Oregon'], ['Q"T&', 'Fish & <Chips> "Isle"'], ['N<', "No 'tax'"]]);
        let t = await pageTotals(page);
        assert.equal(t.saletotal, undefined, 'Oregon is not taxed');
        assert.equal(t.total, '10.00');
        assert.equal(await loadsAfter(page, () => page.selectOption('select[name="state_picked"]', 'Q"T&')), 1);
        t = await pageTotals(page);
        assert.equal(t.saletotal, '1.00', 'the taxed region');
        assert.equal(t.total, '11.00');
        assert.equal(await loadsAfter(page, () => page.selectOption('select[name="state_picked"]', 'N<')), 1);
        t = await pageTotals(page);
        assert.equal(t.saletotal, undefined);
        assert.deepEqual(problems, []);
        assert.deepEqual(s.php.phpErrors(), []);
    } finally {
        await s.close();
    }
});

// Answers the order form's post with what it was sent.
const orderRecorder = `<?php
if ($_SERVER['REQUEST_METHOD'] === 'POST' && preg_match('#/process\\.php$#', parse_url($_SERVER['REQUEST_URI'], PHP_URL_PATH))) {
    header('Content-Type: application/json');
    echo json_encode(['posted' => file_get_contents('php://input')]);
    return true;
}
return false;
`;

test('a required field left empty or blank alerts with its caption and stops the order', async () => {
    const s = await buildStore({
        SelectedProcessType: '3', PHP_To_Address: 'orders@example.com', PHP_From_Address: 'shop@example.com',
        PHP_Subject: 'Order',
        // The choice as an older project stored it: the build makes the script afresh with today's captions.
        JSVerify: 'if (document.form77.BName.value == "") {} if (document.form77.BPhone.value == "") {} '
            + 'if (document.form77.Fax.value == "") {}',
        JSMessageToUser: 'Fill in', 'BiText(1).value': 'Full "name" </script> & \'you\'',
        // The shipping fax is not on the page: its test is left out and nothing breaks.
        'main1.Si(8).value': 'false',
    }, { sub: 'site', router: orderRecorder, ownDialogs: true });
    try {
        await plantCart(s.browser.context, s.php.url, ['0', '', '0', '0', '0'], [['1', 'Mug', '19.99', '0', '1']]);
        const page = await s.open('checkout1.html');
        const dialogs = [];
        page.on('dialog', (d) => { dialogs.push(d.message()); d.dismiss(); });
        assert.equal(await page.$('input[name="Fax"]'), null);
        const fill = (values) => page.evaluate((v) => {
            for (const e of document.forms.form77.elements) {
                if ((e.type === 'text' || e.tagName === 'TEXTAREA') && !/^t\d+$/.test(e.name))
                    e.value = e.name in v ? v[e.name] : (e.name === 'CCnumber' ? '4111111111111111' : (e.name === 'CCdate' ? '12/2030' : `v-${e.name}`));
            }
        }, values);
        const cases = [
            { values: { BName: '' }, alert: 'Fill in Full "name" </script> & \'you\'' },
            { values: { BName: '   ' }, alert: 'Fill in Full "name" </script> & \'you\'' },
            { values: { BPhone: '' }, alert: 'Fill in Phone' },
        ];
        for (const c of cases) {
            await fill(c.values);
            dialogs.length = 0;
            await page.click('input[name="Submit Order"]');
            await settled(page);
            assert.deepEqual(dialogs, [c.alert], JSON.stringify(c.values));
            assert.match(page.url(), /checkout1\.html$/, 'the order is not sent');
        }
        await fill({});
        dialogs.length = 0;
        await Promise.all([page.waitForNavigation(), page.click('input[name="Submit Order"]')]);
        assert.ok(JSON.parse(await page.innerText('body')).posted.includes('BName=v-BName'));
        assert.deepEqual(dialogs, []);
        assert.deepEqual(s.allProblems(), []);
    } finally {
        await s.close();
    }
});
