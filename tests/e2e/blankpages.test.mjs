// The blank pages that stand in each folder of a store's data folder, so that no server lists what it holds: those
// the build writes and those the order scripts and the coupon lookup write where they make such a folder are valid
// documents by html-validate's document rules (a language, a title with text), as served.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { HtmlValidate } from 'html-validate';

import { cartRecord } from './lib/cartpage.mjs';
import { openPage, runDevtool, startBrowser, startPhp, tempDir } from './lib/harness.mjs';
import { sendOrder } from './lib/orders.mjs';
import { writeProject } from './lib/project.mjs';

const validator = new HtmlValidate({ extends: ['html-validate:recommended', 'html-validate:document'] });

describe('the blank pages of the data folder', () => {
    const s = {};
    before(async () => {
        s.root = tempDir();
        s.site = path.join(s.root, 'site');
        writeProject(path.join(s.root, 'store.shoplet'), [{ name: 'Mug', desc: 'A mug', cost: '19.99', ship: '0' }], {
            Window_Title: 'Blank shop', SelectedProcessType: '3', PHP_To_Address: 'orders@example.com',
            PHP_From_Address: 'shop@example.com', PHP_Subject: 'Order', CouponsEnabled: 'true',
            PHPProcessBodyText: 'Thank you for your order!',
        });
        s.built = runDevtool('build', path.join(s.root, 'store.shoplet'), s.site);
        s.php = await startPhp(s.site);
        s.browser = await startBrowser();
        await s.browser.context.route('**/favicon.ico', (r) => r.fulfill({ status: 204, body: '' }));
    });
    after(async () => {
        await s.browser?.close();
        await s.php?.stop();
        fs.rmSync(s.root, { recursive: true, force: true });
    });

    const served = async (rel) => {
        const r = await fetch(s.php.url + rel);
        assert.equal(r.status, 200, rel);
        return r.text();
    };
    const problems = async (rel) => {
        const report = await validator.validateString(await served(rel), rel);
        return report.results.flatMap((r) => r.messages.map((m) => `${rel} ${m.line}:${m.column} ${m.ruleId}: ${m.message}`));
    };

    test('as the build writes them', async () => {
        assert.equal(s.built.status, 0, s.built.stdout + s.built.stderr);
        const found = [];
        for (const rel of ['orderdata/index.html', 'orderdata/attempts/index.html'])
            found.push(...await problems(rel));
        assert.deepEqual(found, []);
    });

    test('as the coupon lookup and the order script write them', async () => {
        const data = path.join(s.site, 'orderdata');
        // Where the merchant uploaded no data folder, the coupon lookup makes it, and so does an order.
        fs.rmSync(data, { recursive: true, force: true });
        assert.equal(await served('coupon.php?value=NOPE'), 'invalid');
        const found = await problems('orderdata/index.html');

        fs.rmSync(data, { recursive: true, force: true });
        await s.browser.context.addCookies([{ name: 'NewKtv2', value: cartRecord(['0', '', '0', '0', '0'],
            [['1', 'Mug', '19.99', '0', '1']]), url: s.php.url }]);
        const { page, problems: onPage } = await openPage(s.browser.context, `${s.php.url}checkout1.html`);
        assert.match(await sendOrder(page), /Thank you for your order!/);
        assert.deepEqual(onPage, []);
        for (const rel of ['orderdata/index.html', 'orderdata/attempts/index.html'])
            found.push(...await problems(rel));
        assert.deepEqual(found, []);
        assert.deepEqual(s.php.phpErrors(), []);
    });
});
