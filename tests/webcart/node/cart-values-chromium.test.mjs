// What a cart cookie or a quantity box can hold that the shop never wrote, in Chromium:
// node cart-values-chromium.test.mjs <root> <list folder> <box folder>. Each folder holds p001.html, the page of
// item 3 (Mug, 19.99, shipping 1.50) with comments, written with a quantity list or with a quantity box.
import { startPhp, startBrowser, openPage } from '../../e2e/lib/harness.mjs';
import { check, equal, done } from './cartlib.mjs';

const [root, listFolder, boxFolder] = process.argv.slice(2);
const php = await startPhp(root);
const browser = await startBrowser();
const record = (item) => `0^~^^~^0^~^0^~^0^~^${item.join('^~^')}^~^!0`;
const items = (page) => page.evaluate(() => {
    const pieces = cartRecordFields(getallCookie());
    const out = [];
    for (let i = 5; i + 6 <= pieces.length; i += 6) out.push(pieces.slice(i, i + 6));
    return out;
});
const money = /^\$\d+\.\d\d$/;
try {
    const open = async (folder, cookie) => {
        await browser.context.clearCookies();
        if (cookie)
            await browser.context.addCookies([{ name: 'NewKtv2', url: php.url, value: cookie }]);
        return openPage(browser.context, `${php.url}${folder}/p001.html`);
    };

    // Quantities from the cookie that are no whole number from 0 up never reach a row or a total.
    for (const quantity of ['-3', '0.5', 'abc', '1e308']) {
        const { page, problems } = await open(listFolder, record(['3', 'Mug', '19.99', '1.5', escape(quantity), '']));
        const row = await page.inputValue('input[name=tOption0A]');
        const total = await page.inputValue('input[name=total]');
        check(money.test(row) && money.test(total), `cookie quantity ${quantity}: row ${row}, total ${total}`);
        check(Math.round(Number(total.substring(1)) * 100) <= 9999 * 1999, `cookie quantity ${quantity}: total ${total} stays sane`);
        equal(problems, [], `cookie quantity ${quantity}: no error on the page`);
        await page.close();
    }

    // The same typed into the quantity box.
    for (const [typed, stored] of [['-3', '0'], ['0.5', '0'], ['abc', '0'], ['1e308', '9999'], ['4', '4']]) {
        const { page, problems } = await open(boxFolder);
        await page.fill('input[name=Option0A]', typed);
        await page.click('input[id="#a3"]');
        const row = await page.inputValue('input[name=tOption0A]');
        const total = await page.inputValue('input[name=total]');
        check(money.test(row) && money.test(total), `typed ${typed}: row ${row}, total ${total}`);
        const cart = await items(page);
        equal(cart.length ? cart[0][4] : '0', stored, `typed ${typed}: the quantity the cart keeps`);
        equal(problems, [], `typed ${typed}: no error on the page`);
        await page.close();
    }

    // An item stored at an older price: adding it again takes the page's price, and row and total agree.
    {
        const { page, problems } = await open(listFolder, record(['3', 'Mug', '9.99', '1.5', '1', '']));
        await page.selectOption('select[name=Option0A]', '2');
        await page.click('input[id="#a3"]');
        equal((await items(page))[0][2], '19.99', 'the cart takes the page\'s price');
        equal(await page.inputValue('input[name=tOption0A]'), '$39.98', 'row total at the page\'s price');
        equal(await page.inputValue('input[name=total]'), '$39.98', 'order total at the same price');
        equal(problems, [], 'price change: no error on the page');
        await page.close();
    }

    // A comment is decoded once: text that looks percent-encoded comes back as typed.
    {
        const { page, problems } = await open(listFolder);
        await page.fill('input[name=tComments0A]', '%3Cb%3E 100%25');
        await page.click('input[id="#a3"]');
        await page.reload({ waitUntil: 'load' });
        equal(await page.inputValue('input[name=tComments0A]'), '%3Cb%3E 100%25', 'the comment comes back as typed');
        equal((await items(page))[0][5], '%3Cb%3E 100%25', 'the cart reads the comment back as typed');
        equal(problems, [], 'comment: no error on the page');
        await page.close();
    }
} finally {
    await browser.close();
    await php.stop();
}
done();
