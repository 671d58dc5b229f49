// A small store built with kestrix-devtool, served by php -S and opened in headless Chromium.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { makeJpeg } from './lib/fixtures.mjs';
import { openPage, runDevtool, settled, spawnPeer, startBrowser, startPhp, tempDir } from './lib/harness.mjs';
import { filesBelow, writeProject } from './lib/project.mjs';
import { closeStore } from './lib/store.mjs';

const products = [
    { name: 'Blue mug', desc: 'A <b>blue</b> mug for tea', cost: '4.50', ship: '1' },
    { name: 'Green tea', desc: 'Loose leaf tea', cost: '3', ship: '0.5' },
    { name: 'Poster', desc: 'Not for sale', cost: '0' },
    { name: 'Red box', desc: 'A box with a picture', cost: '7', ship: '1', picture: 'Red box.jpg' },
];
const settings = {
    Window_Title: 'Kestrix test shop',
    Header_Text: 'Welcome to <i>our</i> shop',
    Footer_Text: 'Thanks for "visiting"',
    searchbox: 'true',
    EAF: 'true',
    EAFfromEmail: 'shop@example.com',
};

// The search data the site owner puts beside the search page.
const listJs = `var title = [2, 'Blue mug', 'Green tea'];
var desc = ['', 'a blue mug for tea', 'loose leaf green tea'];
var links = ['', 'index.html', 'index.html'];
var matched = [0, 0, 0];
var found = [0];
var keywords = [];
`;

describe('a small store', () => {
    let root;
    let site;
    let php;
    let browser;
    let built;

    before(async () => {
        root = tempDir();
        site = path.join(root, 'site');
        browser = await startBrowser();
        fs.mkdirSync(path.join(root, 'photos'));
        const withPaths = products.map((p) => {
            if (!p.picture) return p;
            const file = path.join(root, 'photos', p.picture);
            makeJpeg(file, 160, 120);
            return { ...p, path: file };
        });
        writeProject(path.join(root, 'shop.shoplet'), withPaths, settings);
        // The site owner puts the search data beside the search page of a built site; the next build links it in.
        built = runDevtool('build', path.join(root, 'shop.shoplet'), site);
        fs.writeFileSync(path.join(site, 'list.js'), listJs);
        if (built.status === 0) built = runDevtool('build', path.join(root, 'shop.shoplet'), site);
        php = await startPhp(site);
    });

    after(() => closeStore({ browser, php, root }));

    test('the devtool builds it, with only the notice naming the product without a price', () => {
        assert.equal(built.status, 0, built.stdout + built.stderr);
        assert.equal(built.stderr, 'These products have no price above 0, so the store shows them without a price and '
            + 'without an Add to cart button: "Poster". Give each product you sell its price.\n');
        assert.match(built.stdout, /build finished: 4 products/);
        for (const file of ['index.html', 'KVRDefault.css', 'includes/above.js', 'includes/below.js', 'search.html',
            'pages/EmailMe.php', 'pages/SentMe.php'])
            assert.ok(fs.existsSync(path.join(site, file)), file);
    });

    test('every generated PHP file passes php -l', () => {
        const php = filesBelow(site).filter((f) => f.endsWith('.php'));
        assert.ok(php.length >= 2);
        for (const file of php) {
            const r = spawnPeer('php', ['-l', path.join(site, file)], { encoding: 'utf8' });
            assert.equal(r.status, 0, `${file}: ${r.stdout}${r.stderr}`);
        }
    });

    test('the index page loads with its style sheet and include scripts', async () => {
        const { page, problems } = await openPage(browser.context, php.url + 'index.html');
        assert.deepEqual(problems, []);
        assert.equal(await page.title(), 'Kestrix test shop');
        const rules = await page.evaluate(() => [...document.styleSheets].reduce((n, s) => n + s.cssRules.length, 0));
        assert.ok(rules >= 19, `style rules: ${rules}`);
        const body = await page.evaluate(() => document.body.innerText);
        assert.match(body, /Welcome to our shop/);
        assert.match(body, /Thanks for "visiting"/);
        assert.match(body, /Blue mug/);
        assert.match(body, /\$4\.50/);
        // One priced row per product with a price: quantity and line total; the poster has none.
        assert.equal(await page.locator('select[name^="Option"]').count(), 3);
        assert.equal(await page.locator('input[name^="tOption"]').count(), 3);
        // The picture product shows its thumbnail, the text products their names.
        const thumbs = await page.evaluate(() => [...document.images].filter((i) => i.src.includes('/thumbnails/'))
            .map((i) => ({ src: i.getAttribute('src'), width: i.naturalWidth })));
        assert.equal(thumbs.length, 1);
        assert.equal(thumbs[0].src, 'thumbnails/Red%20box.jpg');
        assert.ok(thumbs[0].width > 0);
        assert.equal(await page.locator('table.MainTable').count(), 1);
        assert.equal(await page.locator('form#form[action="search.html"]').count(), 1);
        await page.close();
    });

    // Every address a page names inside the site, with the page it was found on.
    async function localAddresses(relative) {
        const { page } = await openPage(browser.context, php.url + relative);
        const found = await page.evaluate(() => {
            const out = [];
            for (const el of document.querySelectorAll('a[href], link[href]')) out.push(el.href);
            for (const el of document.querySelectorAll('script[src], img[src]')) out.push(el.src);
            for (const el of document.querySelectorAll('form[action]')) out.push(el.action);
            return out;
        });
        await page.close();
        return found.filter((u) => u.startsWith(php.url)).map((u) => u.split(/[?#]/)[0]);
    }

    async function status(url) {
        return (await browser.context.request.get(url)).status();
    }

    test('every local link and asset resolves', async () => {
        const pages = ['index.html', 'search.html', 'pages/EmailMe.php?img=Blue%20mug.jpg&desc=A%20mug',
            ...filesBelow(site).filter((f) => /^pages\/p\d+\.html$/.test(f))];
        const broken = [];
        for (const p of pages) {
            for (const url of await localAddresses(p)) {
                // Product pages and the friend page's product picture are checked on their own below.
                if (/\/pages\/p\d+\.html$/.test(url) || (p.startsWith('pages/EmailMe') && /\/images\//.test(url)))
                    continue;
                if (await status(url) !== 200) broken.push(`${p} -> ${url}`);
            }
        }
        assert.deepEqual(broken, []);
    });

    test('every product page link resolves', async () => {
        const links = (await localAddresses('index.html')).filter((u) => /\/pages\/p\d+\.html$/.test(u));
        assert.equal(new Set(links).size, products.length);
        for (const url of links)
            assert.equal(await status(url), 200, url);
    });

    test('the product pages load without an error', async () => {
        const pages = filesBelow(site).filter((f) => /^pages\/p\d+\.html$/.test(f));
        assert.equal(pages.length, products.length);
        for (const p of pages) {
            const { page, problems } = await openPage(browser.context, php.url + p);
            assert.deepEqual(problems, [], p);
            assert.match(await page.evaluate(() => document.body.innerText), /Welcome to our shop/);
            await page.close();
        }
    });

    test('the add-to-cart button of a row puts its item into the cart', async () => {
        const { page, problems } = await openPage(browser.context, php.url + 'index.html');
        await page.selectOption('select[name="Option1A"]', '2');
        await page.locator('input[type="button"][id="#a2"]').click();
        assert.match(await page.inputValue('input[name="tOption1A"]'), /^\$?6\.00$/);
        assert.match(await page.inputValue('input[name="total"]'), /6\.00/);
        assert.ok((await browser.context.cookies()).length > 0);
        // The cart survives a reload: the row's quantity comes back from the cookie.
        await page.reload({ waitUntil: 'load' });
        assert.equal(await page.inputValue('select[name="Option1A"]'), '2');
        assert.equal(await page.inputValue('select[name="Option0A"]'), '0');
        assert.deepEqual(problems, []);
        await page.close();
        await browser.context.clearCookies();
    });

    test('the friend page of a picture product shows its picture', async () => {
        const { page, problems } = await openPage(browser.context,
            php.url + 'pages/EmailMe.php?img=Red%20box.jpg&desc=A%20box');
        assert.deepEqual(problems, []);
        const sizes = await page.evaluate(() => [...document.images].filter((i) => i.src.includes('/images/'))
            .map((i) => i.naturalWidth));
        assert.equal(sizes.length, 1);
        assert.ok(sizes[0] > 0);
        await page.close();
    });

    test('the friend page of a text product shows no broken picture', async () => {
        // The text product's own page links to the friend page without naming a picture.
        const { page: product } = await openPage(browser.context, php.url + 'pages/p001.html');
        const link = await product.getAttribute('a[href^="EmailMe.php"]', 'href');
        await product.close();
        assert.match(link ?? '', /^EmailMe\.php\?img=&desc=/);
        const { page, problems } = await openPage(browser.context, php.url + 'pages/' + link);
        assert.deepEqual(problems, []);
        const images = await page.evaluate(() => [...document.images].map((i) => ({ src: i.src, width: i.naturalWidth })));
        assert.deepEqual(images.filter((i) => /\/images\//.test(i.src) || i.width === 0), []);
        await page.close();
    });

    test('the search page finds an entry by keyword', async () => {
        const { page, problems } = await openPage(browser.context, php.url + 'search.html?keywords=mug');
        assert.deepEqual(problems, []);
        const body = await page.evaluate(() => document.body.innerText);
        assert.match(body, /1\s+Entries found/);
        assert.match(body, /Blue mug/);
        assert.doesNotMatch(body, /Green tea/);
        await page.close();
    });

    test('the search page shows a hostile query as text', async () => {
        const hostile = '<img src=x onerror="window.__hit=1">';
        const { page, problems } = await openPage(browser.context,
            php.url + 'search.html?keywords=' + encodeURIComponent(hostile));
        // No such picture in the page, so none can fail to load and run its handler.
        assert.equal(await page.locator('img[src="x"]').count(), 0);
        await settled(page);
        assert.equal(await page.evaluate(() => window.__hit), undefined);
        const body = await page.evaluate(() => document.body.innerText);
        assert.ok(body.includes(hostile.toLowerCase()), body);
        assert.deepEqual(problems.filter((p) => !/\/x$/.test(p)), []);
        await page.close();
    });

    test('the friend form sends one mail and refuses a header injection', async () => {
        const before = php.mails().length;
        const { page, problems } = await openPage(browser.context,
            php.url + 'pages/EmailMe.php?img=Blue%20mug.jpg&desc=A%20blue%20mug');
        const picture = (p) => /\/images\/|Failed to load resource/.test(p); // see the friend page's picture above
        assert.deepEqual(problems.filter((p) => !picture(p)), []);
        await page.fill('[name="rname"]', 'Ann');
        await page.fill('[name="remail"]', 'friend@example.com');
        await page.fill('[name="sname"]', 'Tom');
        await page.fill('[name="semail"]', 'tom@example.org');
        await Promise.all([page.waitForNavigation(), page.locator('form[action="SentMe.php"] [type="submit"]').click()]);
        assert.match(page.url(), /SentMe\.php$/);
        await page.close();
        const mails = php.mails();
        assert.equal(mails.length, before + 1);
        assert.match(mails.at(-1), /^To: friend@example\.com/m);
        assert.doesNotMatch(mails.at(-1), /^Bcc:/m);

        const injected = await browser.context.request.post(php.url + 'pages/SentMe.php', {
            form: { rname: 'Ann', remail: 'friend@example.com\r\nBcc: victim@example.com', sname: 'Tom',
                semail: 'tom@example.org', optmsg: 'hi' },
        });
        assert.equal(injected.status(), 200);
        assert.equal(php.mails().length, before + 1);
        assert.deepEqual(php.phpErrors(), []);
    });
});

describe('product names that look like paths', () => {
    test('no file is written outside the output folder and no two products share a page', () => {
        const root = tempDir();
        try {
            const nest = path.join(root, 'nest');
            const site = path.join(nest, 'site');
            const names = ['../x', 'a/b', '../../etc/evil', 'x', 'a_b'];
            writeProject(path.join(root, 'names.shoplet'), names.map((name) => ({ name, cost: '2' })),
                { UseImageasFileName: 'true' });
            const r = runDevtool('build', path.join(root, 'names.shoplet'), site);
            assert.equal(r.status, 0, r.stdout + r.stderr);
            assert.deepEqual(fs.readdirSync(root).sort(), ['names.shoplet', 'nest']);
            assert.deepEqual(fs.readdirSync(nest), ['site']);
            const index = fs.readFileSync(path.join(site, 'index.html'), 'utf8');
            const links = [...index.matchAll(/<a href="pages\/([^"]*)">/g)].map((m) => decodeURIComponent(m[1]));
            assert.equal(links.length, names.length);
            assert.equal(new Set(links.map((l) => l.toLowerCase())).size, names.length);
            for (const link of links)
                assert.ok(!link.includes('/') && link !== '..' && link !== '.', link);
        } finally {
            fs.rmSync(root, { recursive: true, force: true });
        }
    });
});

describe('a large store', () => {
    test('a 1,000-product text store builds through the devtool', () => {
        const root = tempDir();
        try {
            const many = Array.from({ length: 1000 }, (_, i) => ({
                name: `Product ${i + 1}`, desc: `Description of product ${i + 1}`, cost: String(1 + (i % 50)),
                ship: '0.5',
            }));
            writeProject(path.join(root, 'large.shoplet'), many, { Window_Title: 'Large' });
            const site = path.join(root, 'site');
            const timed = spawnPeer('/usr/bin/time', ['-v', process.env.KESTRIX_DEVTOOL, 'build',
                path.join(root, 'large.shoplet'), site], {
                encoding: 'utf8', env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' }, timeout: 900_000,
            });
            assert.equal(timed.status, 0, timed.stdout + timed.stderr);
            const wall = /Elapsed \(wall clock\) time.*: (.*)/.exec(timed.stderr)?.[1];
            const rss = /Maximum resident set size \(kbytes\): (\d+)/.exec(timed.stderr)?.[1];
            console.log(`1000-product build: wall clock ${wall}, peak memory ${rss} kB`);
            const index = fs.readFileSync(path.join(site, 'index.html'), 'utf8');
            assert.equal((index.match(/name="tOption\d+A"/g) ?? []).length, 1000);
        } finally {
            fs.rmSync(root, { recursive: true, force: true });
        }
    });
});
