// Product pages whose quantity list has no entry for the quantity in the cart, in Chromium:
// node quantity-chromium.test.mjs <root> <folder>=<quantity> ... Each folder holds p001.html, the page of item 3
// (Mug, 19.99, shipping 1.50), written for one kind of quantity list.
import { startPhp, startBrowser, openPage } from '../../e2e/lib/harness.mjs';
import { equal, done } from './cartlib.mjs';

const [root, ...kinds] = process.argv.slice(2);
const php = await startPhp(root);
const browser = await startBrowser();
try {
    for (const kind of kinds) {
        const [folder, quantity] = kind.split('=');
        await browser.context.clearCookies();
        // The cart as the cart page leaves it: item 3 with the shopper's quantity.
        await browser.context.addCookies([{
            name: 'NewKtv2', url: php.url,
            value: `0^~^^~^0^~^0^~^0^~^3^~^Mug^~^19.99^~^1.5^~^${quantity}^~^!0`,
        }]);
        const { page, problems } = await openPage(browser.context, `${php.url}${folder}/p001.html`);
        const total = `$${(19.99 * Number(quantity)).toFixed(2)}`;
        equal(await page.inputValue('[name=Option0A]'), quantity, `${folder}: the row shows the cart's quantity`);
        equal(await page.inputValue('input[name=tOption0A]'), total, `${folder}: line total`);
        equal(await page.inputValue('input[name=total]'), total, `${folder}: order total`);
        // Adding again keeps the quantity the row shows.
        await page.click('input[id="#a3"]');
        const quant = await page.evaluate(() => cartRecordFields(getallCookie())[9]);
        equal(quant, quantity, `${folder}: stored quantity after adding again`);
        equal(problems, [], `${folder}: no error on the page`);
        await page.close();
    }
} finally {
    await browser.close();
    await php.stop();
}
done();
