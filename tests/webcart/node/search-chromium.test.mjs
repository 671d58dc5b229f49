// The search page in headless Chromium: node search-chromium.test.mjs <site folder with search.html and list.js>
import { startPhp, startBrowser, openPage } from '../../e2e/lib/harness.mjs';
import { check, equal, done } from './cartlib.mjs';

const root = process.argv[2];
const php = await startPhp(root);
const browser = await startBrowser();
const problems = [];
try {
    const hostile = [
        '<img src=x onerror="window.hit=1">',
        '"><script>window.hit=1</script>',
        "'); window.hit=1; ('",
        '<svg/onload=window.hit=1>',
    ];
    for (const query of hostile) {
        const address = php.url + 'search.html?Option0A=1&keywords=' + encodeURIComponent(query).replace(/%20/g, '+');
        const dialogs = [];
        const { page, problems: p } = await openPage(browser.context, address);
        page.on('dialog', async (d) => { dialogs.push(d.message()); await d.dismiss(); });
        problems.push(...p.map((x) => `${query}: ${x}`));
        equal(await page.evaluate(() => window.hit), undefined, `${query}: nothing ran`);
        equal(await page.locator('img[src=x], svg').count(), 0, `${query}: no element made from the query`);
        const shown = await page.evaluate(() => document.body.innerText);
        check(shown.toLowerCase().includes(query.toLowerCase()), `${query}: shown as text in: ${shown.slice(0, 200)}`);
        equal(dialogs, [], `${query}: no dialog`);
        await page.close();
    }
    // a plain search still finds its product
    const { page, problems: p } = await openPage(browser.context, php.url + 'search.html?keywords=red+mug');
    problems.push(...p);
    check((await page.evaluate(() => document.body.innerText)).includes('Red mug'), 'a plain search finds the mug');
} finally {
    await browser.close();
    await php.stop();
}
equal(problems, [], 'no console error, exception or failed request');
done();
