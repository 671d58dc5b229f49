// The image protection script with a message full of quotes, backslashes and commas: every built page that carries
// it runs in Chromium without a console error and holds the message as typed.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { makeJpeg } from './lib/fixtures.mjs';
import { openPage, runDevtool, startBrowser, startPhp, tempDir } from './lib/harness.mjs';
import { filesBelow, writeProject } from './lib/project.mjs';
import { closeStore } from './lib/store.mjs';

const message = `Don't copy "our" pictures, \\ please, thanks`;

describe('the image protection script', () => {
    let root;
    let site;
    let php;
    let browser;
    let built;

    before(async () => {
        root = tempDir();
        site = path.join(root, 'site');
        browser = await startBrowser();
        await browser.context.route('**/favicon.ico', (r) => r.fulfill({ status: 204, body: '' }));
        const picture = path.join(root, 'Lake.jpg');
        makeJpeg(picture, 120, 90);
        writeProject(path.join(root, 'shop.shoplet'),
            [{ name: 'Lake', desc: 'A lake', cost: '5', ship: '1', path: picture }],
            { JSProtect: 'true', JSrightClickMsg: message, EAF: 'true', EAFfromEmail: 'shop@example.com' });
        built = runDevtool('build', path.join(root, 'shop.shoplet'), site);
        // The search data the site owner puts beside the search page.
        fs.writeFileSync(path.join(site, 'list.js'),
            "var title = [1, 'Lake']; var desc = ['', 'a lake']; var links = ['', 'index.html'];\n"
            + 'var matched = [0, 0]; var found = [0]; var keywords = [];\n');
        php = await startPhp(site);
    });

    after(() => closeStore({ browser, php, root }));

    test('every page with the script runs it without an error', async () => {
        assert.equal(built.status, 0, built.stdout + built.stderr);
        const pages = [...filesBelow(site).filter((f) => /\.html$/.test(f)), 'pages/EmailMe.php?img=Lake.jpg&desc=A%20lake'];
        let carrying = 0;
        for (const relative of pages) {
            const { page, problems } = await openPage(browser.context, php.url + relative);
            const held = await page.evaluate(() => (typeof am === 'undefined' ? null : am));
            if (held !== null) {
                carrying++;
                assert.equal(held, message, relative);
                // A right click runs the guard; its alert is dismissed.
                page.on('dialog', (d) => d.dismiss());
                await page.mouse.click(5, 5, { button: 'right' });
            }
            assert.deepEqual(problems, [], relative);
            await page.close();
        }
        assert.ok(carrying >= 2, `pages carrying the script: ${carrying}`);
    });
});
