// A built store served for a browser: the devtool's build of a project, PHP serving it and a browser, with the
// pages the tests open and what went wrong on them.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { parseCart } from './fixtures.mjs';
import { openPage, runDevtool, startBrowser, startPhp, tempDir } from './harness.mjs';
import { writeProject } from './project.mjs';

// Ends what a store test started: the browser, the PHP server and the store's folder.
export async function closeStore({ browser, php, root }) {
    await browser?.close();
    await php?.stop();
    fs.rmSync(root, { recursive: true, force: true });
}

// Builds `project` into store.site, serves it and opens a browser on it; store.close ends it all.
export async function serveStore(store, project) {
    store.built = runDevtool('build', project, store.site);
    store.php = await startPhp(store.site);
    try {
        store.browser = await startBrowser();
    } catch (e) {
        await closeStore(store);
        throw e;
    }
    // The site has no icon; the browser's own request for one is no fault of its pages.
    await store.browser.context.route('**/favicon.ico', (r) => r.fulfill({ status: 204, body: '' }));
    store.close = () => closeStore(store);
    return store;
}

// Gives a served store store.open(relative), which opens a page of the site and keeps what went wrong on it, and
// store.problems(), every such problem named by its page. `onDialog(dialog, opened)` answers the page's dialogs.
export function recordPages(store, onDialog) {
    store.opened = [];
    store.open = async (relative) => {
        const opened = await openPage(store.browser.context, store.php.url + relative);
        opened.page.on('dialog', (d) => onDialog(d, opened));
        store.opened.push({ relative, ...opened });
        return opened.page;
    };
    store.problems = () => store.opened.flatMap((o) => o.problems.map((p) => `${o.relative}: ${p}`));
    return store;
}

// The cart the page's cookies hold, records of `fields` fields.
export async function cartOf(page, fields) {
    return parseCart(await page.evaluate(() => document.cookie), fields);
}

// A store of `products` with `settings`, built (it must build) and served with the coupon window's list `coupons`
// ("code,type,value,m/d/yyyy" lines) where the program keeps it: in its per-user data folder, here one of the
// store's own. The store records its pages as recordPages does, with `onDialog`.
export async function serveCouponStore(products, settings, coupons, onDialog) {
    const store = { root: tempDir() };
    store.site = path.join(store.root, 'site');
    const data = path.join(store.root, 'data');
    fs.mkdirSync(path.join(data, 'Kestrix', 'Kestrix'), { recursive: true });
    fs.writeFileSync(path.join(data, 'Kestrix', 'Kestrix', 'coupon.txt'), coupons);
    process.env.XDG_DATA_HOME = data;
    const project = path.join(store.root, 'store.shoplet');
    writeProject(project, products, settings);
    await serveStore(store, project);
    assert.equal(store.built.status, 0, store.built.stdout + store.built.stderr);
    return recordPages(store, onDialog);
}
