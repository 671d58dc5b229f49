// Helpers of the cart and checkout page tests: a cart record planted as the browser would hold it, the pages'
// reloads counted, what the pages show and post read back, and the order totals worked out in whole cents.
import fs from 'node:fs';
import path from 'node:path';

// The cart record of `header` (ShipTotal, X1, X2, X3, X4) and `items` ([number, desc, cost, ship, quant(, comment)]),
// each field escaped and followed by "^~^", as chunk 0 of cookie `name` (no numbered chunks).
export function cartRecord(header, items) {
    const fields = [...header, ...items.flat()].map((f) => escape(String(f)));
    return fields.map((f) => `${f}^~^`).join('') + '!0';
}

// Puts the record into the browser's cookie jar for the page address `url` (path "/" unless given).
export async function plantCart(context, url, header, items, { name = 'NewKtv2', path: cookiePath = '/' } = {}) {
    await context.clearCookies();
    await context.addCookies([{ name, value: cartRecord(header, items), url: new URL(cookiePath, url).href }]);
}

// Runs action on page and returns how many times the page loaded anew until it settled: every request it made
// answered and handled, no reload asked for (harness.settled).
export async function loadsAfter(page, action) {
    let loads = 0;
    const onLoad = () => { loads++; };
    page.on('load', onLoad);
    try {
        await action();
        await settled(page);
    } finally {
        page.off('load', onLoad);
    }
    return loads;
}

// How many times the page loads anew, unasked, until it has settled.
export async function loadsWhileIdle(page) {
    return loadsAfter(page, async () => {});
}

// The hidden order fields and the visible lines of a cart or checkout page, read from its form "form77".
export async function pageTotals(page) {
    return page.evaluate(() => {
        const f = document.forms.form77;
        const value = (n) => (f && f.elements[n] ? f.elements[n].value : undefined);
        const rows = [...document.querySelectorAll('table.COMainTable tr')].map((r) => r.innerText.replace(/\s+/g, ' ').trim());
        return {
            total: value('total'), stotal: value('stotal'), shiptotal: value('shiptotal'), saletotal: value('saletotal'),
            pftotal: value('pftotal'), pdiscount: value('pdiscount'), rows,
        };
    });
}

// The cart page's totals lines, each by its class with the amount it shows (a discount negative), the text of every
// row of the cart table, and the total: { lines: { COProcessfeeLine, CODiscountLine, COSalesLine, COShippingLine },
// rows, total }.
export async function cartLines(page) {
    return page.evaluate(() => {
        const amount = (row) => {
            const text = row.cells[row.cells.length - 1].innerText.replace(/\s+/g, '');
            const n = Number(text.replace(/[^0-9.]/g, ''));
            return text.startsWith('-') ? -n : n;
        };
        const lines = {};
        const rows = [...document.querySelectorAll('table.COMainTable tr')];
        for (const row of rows) {
            const kind = ['COProcessfeeLine', 'CODiscountLine', 'COSalesLine', 'COShippingLine']
                .find((c) => row.classList.contains(c));
            if (kind) lines[kind] = amount(row);
        }
        return { lines, rows: rows.map((r) => r.innerText), total: document.forms.form77.elements.total.value };
    });
}

// A PHP script that answers with what it was sent: the method, the raw query and body (names in the order the
// browser sent them) as JSON.
export const recorderPhp = `<?php
header('Content-Type: application/json');
echo json_encode(['method' => $_SERVER['REQUEST_METHOD'], 'query' => $_SERVER['QUERY_STRING'] ?? '',
    'body' => file_get_contents('php://input'), 'script' => basename($_SERVER['SCRIPT_NAME'])]);
`;

export function writeRecorder(dir, name) {
    fs.writeFileSync(path.join(dir, name), recorderPhp);
}

// The names and values of an url-encoded form text, in order.
export function formPairs(text) {
    if (!text) return [];
    return text.split('&').map((p) => {
        const [n, v = ''] = p.split('=');
        const d = (s) => decodeURIComponent(s.replace(/\+/g, ' '));
        return [d(n), d(v)];
    });
}

// Whole cents of an amount text or number, as the pages count them.
export function cents(x) {
    return Math.round(Number.parseFloat((Number(x) * 100).toPrecision(12)));
}

export function money(c) {
    return (c / 100).toFixed(2);
}

// ---- A store for the cart and checkout page tests

import assert from 'node:assert/strict';
import { openPage, runDevtool, settled, startBrowser, startPhp, tempDir } from './harness.mjs';
import { writeProject } from './project.mjs';

export const products = [
    { name: 'Mug', desc: 'A mug', cost: '19.99', ship: '1.25' },
    { name: 'Tea', desc: 'Loose tea', cost: '3', ship: '0.5' },
    { name: 'Hat', desc: 'A hat', cost: '5.50', ship: '0' },
];

// Two tax regions as the sales-tax window stores them: California taxed and the default, Oregon not taxed.
export const regionSettings = {
    salesExemptMessage: 'Your state:',
    salesExempt: 'Your state:&nbsp;<select name="state_picked" onChange="setStateCookie(state_picked.value);">'
        + '<option selected  value="CA">California</option><option value="OR">Oregon</option></select>',
    salesExemptList: 'if ((SaleTotal > 0 && X1=="CA") {',
    SalesExemptDefaultValue: 'CA',
};

// The settings of a PHP whose opcode cache keeps every script it compiled and never looks at its file again, as some
// hosts run it: a script changed after its first request runs as it was then.
export const opcacheNeverRevalidates = ['opcache.enable=1', 'opcache.enable_cli=1', 'opcache.validate_timestamps=0',
    'opcache.file_update_protection=0'];

// A dot of a picture, for the payment services' buttons, which the tests never fetch from the network.
export const gif = Buffer.from('R0lGODlhAQABAAAAACH5BAEKAAEALAAAAAABAAEAAAICTAEAOw==', 'base64');

// Builds a store of `products` with `settings` into root/sub (sub "" for root itself), runs `prepare(store)`,
// serves root with PHP (through `router` when given) and opens a browser in which PayPal's and Google's addresses
// are played locally (the posts to PayPal are kept in store.paypal). store.open(relative) opens a page of the store
// and keeps what went wrong on it, with its dialogs dismissed and counted among its problems unless
// `ownDialogs`; store.allProblems() lists them; store.close() ends it all. `ini` adds PHP settings of the server
// ("name=value" each).
export async function buildStore(settings, { sub = '', prepare, router, ownDialogs = false, ini = [] } = {}) {
    const s = { root: tempDir(), paypal: [], opened: [] };
    s.site = path.join(s.root, sub);
    const project = path.join(s.root, 'store.shoplet');
    writeProject(project, products, { Window_Title: 'Cart shop', ...settings });
    s.built = runDevtool('build', project, s.site);
    assert.equal(s.built.status, 0, s.built.stdout + s.built.stderr);
    prepare?.(s);
    let routerFile;
    if (router) {
        routerFile = path.join(s.root, '.router.php');
        fs.writeFileSync(routerFile, router);
    }
    s.php = await startPhp(s.root, { router: routerFile, ini });
    s.browser = await startBrowser();
    const ctx = s.browser.context;
    await ctx.route('**/favicon.ico', (r) => r.fulfill({ status: 204, body: '' }));
    for (const host of ['https://www.paypal.com/**', 'https://checkout.google.com/**']) {
        await ctx.route(host, (r) => {
            if (r.request().method() === 'POST') {
                s.paypal.push(r.request().postData());
                return r.fulfill({ contentType: 'application/json', body: '{"path":"paypal"}' });
            }
            return r.fulfill({ contentType: 'image/gif', body: gif });
        });
    }
    s.url = (rel) => s.php.url + (sub ? `${sub}/` : '') + rel;
    s.open = async (rel) => {
        const o = await openPage(ctx, s.url(rel));
        if (!ownDialogs)
            o.page.on('dialog', (d) => { o.problems.push(`dialog: ${d.message()}`); d.dismiss(); });
        s.opened.push(o);
        return o.page;
    };
    s.allProblems = () => s.opened.flatMap((o) => o.problems);
    s.close = async () => {
        await s.browser.close();
        await s.php.stop();
        fs.rmSync(s.root, { recursive: true, force: true });
    };
    return s;
}
