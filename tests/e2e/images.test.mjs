// A store with a picture product whose file name has blanks and non-ASCII letters, and a text product: the pictures
// the build writes load in Chromium from the index page and the product page, and every address resolves.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { makeJpeg, setExif } from './lib/fixtures.mjs';
import { openPage, tempDir } from './lib/harness.mjs';
import { filesBelow, writeProject } from './lib/project.mjs';
import { closeStore, serveStore } from './lib/store.mjs';

const pictureName = 'Été à Paris';
const hostileModel = '<img src=x onerror="window.__exif=1">Cämera';

describe('a store with a picture product', () => {
    let root;
    let site;
    let php;
    let browser;
    let built;

    before(async () => {
        root = tempDir();
        site = path.join(root, 'site');
        fs.mkdirSync(path.join(root, 'photos'));
        const picture = path.join(root, 'photos', `${pictureName}.jpg`);
        makeJpeg(picture, 640, 480);
        // The camera model comes from outside: the page must show it as text.
        setExif(picture, { 'Exif.Image.Model': hostileModel });
        writeProject(path.join(root, 'pictures.shoplet'), [
            { name: pictureName, desc: 'Taken with <!--EXIF...Model--> at dawn', cost: '19.99', ship: '1',
                path: picture },
            { name: 'Green tea', desc: 'Loose leaf tea', cost: '3', ship: '0.5' },
        ], { Window_Title: 'Picture shop', Thumbail_Size: '90' });
        ({ built, php, browser } = await serveStore({ root, site }, path.join(root, 'pictures.shoplet')));
    });

    after(() => closeStore({ browser, php, root }));

    test('the build writes the picture, its thumbnail and both product pages', () => {
        assert.equal(built.status, 0, built.stdout + built.stderr);
        const files = filesBelow(site).map((f) => f.normalize('NFC'));
        for (const file of [`images/${pictureName}.jpg`, `thumbnails/${pictureName}.jpg`, 'pages/p001.html',
            'pages/p002.html'])
            assert.ok(files.includes(file.normalize('NFC')), `${file} in ${files.join(', ')}`);
        // A text product has no picture files.
        assert.equal(files.filter((f) => f.startsWith('images/') || f.startsWith('thumbnails/')).length, 2);
    });

    // The pictures on a page, as the browser loaded them.
    async function pictures(page) {
        return page.evaluate(() => [...document.images].map((i) => ({
            src: i.src, width: i.naturalWidth, height: i.naturalHeight, complete: i.complete,
        })));
    }

    test('the index page shows the thumbnail at the thumbnail height', async () => {
        const { page, problems } = await openPage(browser.context, php.url + 'index.html');
        const thumbs = (await pictures(page)).filter((i) => i.src.includes('/thumbnails/'));
        assert.equal(thumbs.length, 1, JSON.stringify(await pictures(page)));
        assert.equal(decodeURIComponent(thumbs[0].src), `${php.url}thumbnails/${pictureName}.jpg`);
        assert.ok(thumbs[0].complete);
        assert.equal(thumbs[0].height, 90);
        assert.equal(thumbs[0].width, 120);
        // The thumbnail leads to the product's own page, the text product's name to its page.
        const links = await page.evaluate(() => [...document.querySelectorAll('a[href*="pages/"]')]
            .map((a) => ({ href: a.getAttribute('href'), text: a.innerText.trim(), img: !!a.querySelector('img') })));
        assert.deepEqual(links.map((l) => l.href), ['pages/p001.html', 'pages/p002.html']);
        assert.ok(links[0].img);
        assert.equal(links[1].text, 'Green tea');
        assert.match(await page.evaluate(() => document.body.innerText), new RegExp(pictureName));
        assert.deepEqual(problems, []);
        await page.close();
    });

    test('the product page shows the whole picture and its camera model as text', async () => {
        const { page, problems } = await openPage(browser.context, php.url + 'pages/p001.html');
        const images = (await pictures(page)).filter((i) => i.src.includes('/images/'));
        assert.equal(images.length, 1);
        assert.equal(decodeURIComponent(images[0].src), `${php.url}images/${pictureName}.jpg`);
        assert.equal(images[0].width, 640);
        assert.equal(images[0].height, 480);
        const text = await page.evaluate(() => document.body.innerText);
        assert.ok(text.includes(`Taken with ${hostileModel} at dawn`), text);
        assert.equal(await page.evaluate(() => window.__exif), undefined);
        assert.equal(await page.locator('img[src="x"]').count(), 0);
        assert.deepEqual(problems, []);
        await page.close();
    });

    test('the text product page loads without a picture or an error', async () => {
        const { page, problems } = await openPage(browser.context, php.url + 'pages/p002.html');
        assert.deepEqual((await pictures(page)).filter((i) => /\/(images|thumbnails)\//.test(i.src)), []);
        assert.match(await page.evaluate(() => document.body.innerText), /Loose leaf tea/);
        assert.deepEqual(problems, []);
        await page.close();
    });

    test('every local link and asset of the pages resolves', async () => {
        const broken = [];
        for (const p of ['index.html', 'pages/p001.html', 'pages/p002.html']) {
            const { page, problems } = await openPage(browser.context, php.url + p);
            const found = await page.evaluate(() => [
                ...[...document.querySelectorAll('a[href], link[href]')].map((e) => e.href),
                ...[...document.querySelectorAll('script[src], img[src]')].map((e) => e.src),
            ]);
            await page.close();
            broken.push(...problems.map((x) => `${p}: ${x}`));
            for (const url of found.filter((u) => u.startsWith(php.url))) {
                const status = (await browser.context.request.get(url.split('#')[0])).status();
                if (status !== 200) broken.push(`${p} -> ${decodeURIComponent(url)}: ${status}`);
            }
        }
        assert.deepEqual(broken, []);
        assert.deepEqual(php.phpErrors(), []);
    });
});

describe('pictures whose file names need escaping in an address', () => {
    const names = ['Rock & Roll #1', "100% 'best'+more", 'The "Big" One', 'a;b=c,d', 'Ünïcödé 日本'];
    let root;
    let site;
    let php;
    let browser;
    let built;

    before(async () => {
        root = tempDir();
        site = path.join(root, 'site');
        fs.mkdirSync(path.join(root, 'photos'));
        const products = names.map((name, i) => {
            const file = path.join(root, 'photos', `${name}.jpg`);
            makeJpeg(file, 200 + 10 * i, 150);
            return { name, desc: 'A picture', cost: '2', ship: '0', path: file };
        });
        writeProject(path.join(root, 'names.shoplet'), products, { Window_Title: 'Names' });
        ({ built, php, browser } = await serveStore({ root, site }, path.join(root, 'names.shoplet')));
    });

    after(() => closeStore({ browser, php, root }));

    test('every thumbnail and every picture loads', async () => {
        assert.equal(built.status, 0, built.stdout + built.stderr);
        const { page, problems } = await openPage(browser.context, php.url + 'index.html');
        const thumbs = await page.evaluate(() => [...document.images].filter((i) => i.src.includes('/thumbnails/'))
            .map((i) => [decodeURIComponent(i.src.split('/thumbnails/')[1]), i.naturalWidth]));
        // A character that FAT, exFAT and NTFS refuse ('"') is written "_"; every other name is kept as it is.
        assert.deepEqual(thumbs, names.map((n, i) => [`${n.replaceAll('"', '_')}.jpg`,
            Math.floor((100 * (200 + 10 * i)) / 150)]));
        assert.deepEqual(problems, []);
        await page.close();
        for (let i = 0; i < names.length; i++) {
            const p = `pages/p00${i + 1}.html`;
            const { page: product, problems: onProduct } = await openPage(browser.context, php.url + p);
            const pictures = await product.evaluate(() => [...document.images]
                .filter((img) => img.src.includes('/images/')).map((img) => img.naturalWidth));
            assert.deepEqual(pictures, [200 + 10 * i], p);
            assert.deepEqual(onProduct, [], p);
            await product.close();
        }
    });

    test('the cart line of each picture product shows its thumbnail', async () => {
        const { page } = await openPage(browser.context, php.url + 'index.html');
        const broken = [];
        for (let i = 0; i < names.length; i++) {
            await page.selectOption(`select[name="Option${i}A"]`, '1');
            await page.locator(`input[type="button"][id="#a${i + 1}"]`).click();
        }
        // The cart pages show each line's description as the cart script reads it back from the cookies.
        await page.reload({ waitUntil: 'load' });
        assert.equal(await page.evaluate(() => sdesc.length), names.length);
        const widths = await page.evaluate(async () => {
            const lines = [];
            for (let i = 0; i < sdesc.length; i++) {
                const div = document.createElement('div');
                div.innerHTML = sdesc[i];
                document.body.appendChild(div);
                const img = div.querySelector('img');
                if (img && !img.complete) await new Promise((r) => { img.onload = img.onerror = r; });
                lines.push(img ? img.naturalWidth : -1);
            }
            return lines;
        });
        widths.forEach((w, i) => { if (!(w > 0)) broken.push(names[i]); });
        await page.close();
        assert.deepEqual(broken, []);
    });
});
