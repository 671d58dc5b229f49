// A built store served for a browser: the devtool's build of a project, PHP serving it and a browser, with the
// pages the tests open and what went wrong on them.
import fs from 'node:fs';

import { parseCart } from './fixtures.mjs';
import { openPage, runDevtool, startBrowser, startPhp } from './harness.mjs';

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
    store.browser = await startBrowser();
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
