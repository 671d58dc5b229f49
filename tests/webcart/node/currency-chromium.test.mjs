// Product pages with the single pull-down option, one folder per currency sign, in Chromium:
// node currency-chromium.test.mjs <root> <folder> ... Each folder holds p001.html, the page of item 3 (Mug, 19.99).
// Whatever the sign, the price the cart keeps and totals is the product's own.
import { startPhp, startBrowser, openPage } from '../../e2e/lib/harness.mjs';
import { check, equal, done } from './cartlib.mjs';

const [root, ...folders] = process.argv.slice(2);
const php = await startPhp(root);
const browser = await startBrowser();
try {
    for (const folder of folders) {
        await browser.context.clearCookies();
        const { page, problems } = await openPage(browser.context, `${php.url}${folder}/p001.html`);
        await page.selectOption('[name=Option0]', '2');
        await page.click('input[id="#a3"]');
        const item = await page.evaluate(() => cartRecordFields(getallCookie()).slice(5, 11));
        equal([item[0], item[2], item[4]], ['3', '19.99', '2'], `${folder}: item, price and quantity in the cart`);
        const total = await page.inputValue('input[name=total]');
        check(total.endsWith('39.98'), `${folder}: the order total is 2 x 19.99, got ${total}`);
        equal(problems, [], `${folder}: no error on the page`);
        await page.close();
    }
} finally {
    await browser.close();
    await php.stop();
}
done();
