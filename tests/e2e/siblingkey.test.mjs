// A key cookie that another host of the store's domain planted (a sibling's page sets "NewKtv2_attempt=K;
// domain=example.test"), or a page of the store's own host name at another port (whose cookies the store's share),
// never keeps a shopper from ordering, even after the one who planted it used the key for an order of their own. Over
// http the checkout page takes the planted key, the order script refuses it, drops it for the host and for the domain,
// and the next checkout makes a key of its own; over https the key's cookie is a "__Host-" cookie, which no other host
// can set, and the shopper's first order goes through. The store is served by
// php -S (behind a TLS front for https), its host names resolved to the loopback address by Chromium itself.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { cartRecord } from './lib/cartpage.mjs';
import { openPage, runDevtool, runPeer, startBrowser, startPhp, tempDir } from './lib/harness.mjs';
import { fillOrder, postAsForm, sendOrder } from './lib/orders.mjs';
import { writeProject } from './lib/project.mjs';
import { startTlsFront } from './lib/tlsfront.mjs';

const products = [
    { name: 'Mug', desc: 'A mug', cost: '19.99', ship: '0' },
    { name: 'Tea', desc: 'Loose tea', cost: '3', ship: '0' },
];
const settings = {
    Window_Title: 'Key shop', SelectedProcessType: '3', PHP_To_Address: 'orders@example.com',
    PHP_From_Address: 'shop@example.com', PHP_Subject: 'Order', PHPProcessBodyText: 'Thank you for your order!',
};
const header = ['0', '', '0', '0', '0'];
const shoppersCart = [['1', 'Mug', '19.99', '0', '2']];
const plantersCart = [['2', 'Tea', '3', '0', '1']];
const refused = /This checkout was already sent with another cart/;
const thanks = /Thank you for your order!/;

describe('a checkout key planted by another host of the domain', () => {
    const s = {};

    before(async () => {
        s.root = tempDir();
        s.site = path.join(s.root, 'site');
        writeProject(path.join(s.root, 'store.shoplet'), products, settings);
        s.built = runDevtool('build', path.join(s.root, 'store.shoplet'), s.site);
        assert.equal(s.built.status, 0, s.built.stdout + s.built.stderr);
        s.php = await startPhp(s.site);
        // One certificate for both host names, which the browser is told to take as it is.
        const key = path.join(s.root, 'host.key');
        const crt = path.join(s.root, 'host.crt');
        runPeer('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '2', '-subj',
            '/CN=shop.example.test', '-addext', 'subjectAltName=DNS:shop.example.test,DNS:evil.example.test',
            '-keyout', key, '-out', crt], { stdio: 'ignore' });
        const pem = path.join(s.root, 'host.pem');
        fs.writeFileSync(pem, fs.readFileSync(key, 'utf8') + fs.readFileSync(crt, 'utf8'));
        s.tls = await startTlsFront(pem, s.php.port);
        // Another program's pages on the store's host name, at a port of their own.
        s.otherSite = tempDir();
        fs.writeFileSync(path.join(s.otherSite, 'index.html'),
            '<!DOCTYPE html><html><head><title>Other</title></head><body><p>Another port</p></body></html>\n');
        s.other = await startPhp(s.otherSite);
        s.browser = await startBrowser({ args: ['--ignore-certificate-errors',
            '--host-resolver-rules=MAP shop.example.test 127.0.0.1, MAP evil.example.test 127.0.0.1'] });
        await s.browser.context.route('**/favicon.ico', (r) => r.fulfill({ status: 204, body: '' }));
        s.opened = [];
    });
    after(async () => {
        await s.browser?.close();
        await s.tls?.stop();
        await s.other?.stop();
        await s.php?.stop();
        fs.rmSync(s.root, { recursive: true, force: true });
        if (s.otherSite) fs.rmSync(s.otherSite, { recursive: true, force: true });
    });

    const ctx = () => s.browser.context;
    const open = async (url) => {
        const o = await openPage(ctx(), url);
        o.page.on('dialog', (d) => { o.problems.push(`dialog: ${d.message()}`); d.dismiss(); });
        s.opened.push(o);
        return o.page;
    };
    const merchantMails = () => s.php.mails().filter((m) => /^To: orders@example\.com/m.test(m));
    const keyField = (page) => page.inputValue('input[name="kx_attempt"]');

    // The one who planted `key` orders with it first, with a cart of their own, from a browser of their own (here
    // the same browser on the loopback address, whose cookies no host name shares).
    async function plantersOrder(key) {
        const own = s.php.url;
        await ctx().addCookies([{ name: 'NewKtv2', value: cartRecord(header, plantersCart), url: own },
            { name: 'NewKtv2_attempt', value: key, url: own }]);
        const page = await open(`${own}checkout1.html`);
        assert.equal(await keyField(page), key);
        assert.match(await sendOrder(page), thanks);
        await page.close();
    }

    // A sibling's page plants `key` for the whole domain under `at` (and, over https, tries the "__Host-" cookie too);
    // with `domain` '' a page of the store's host at another port plants it for the host, whatever its port.
    async function plant(siblingUrl, key, at = '/', domain = 'example.test') {
        const page = await open(siblingUrl);
        await page.evaluate(([k, p, d]) => {
            const scope = d ? `; domain=${d}` : '';
            document.cookie = `NewKtv2_attempt=${k}${scope}; path=${p}`;
            document.cookie = `__Host-NewKtv2_attempt=${k}${scope}; path=/; Secure`;
        }, [key, at, domain]);
        await page.close();
    }

    const cookiesHolding = async (url, key) => (await ctx().cookies(url)).filter((c) => c.value === key);

    // A sibling's page plants `planted`, its planter orders with it, and the shopper puts a cart together at `shop`;
    // returns how many mails the merchant had then.
    async function plantedAndUsed(sibling, shop, planted, at = '/') {
        await ctx().clearCookies();
        await plant(`${sibling}index.html`, planted, at);
        await plantersOrder(planted);
        await ctx().addCookies([{ name: 'NewKtv2', value: cartRecord(header, shoppersCart), url: shop }]);
        return merchantMails().length;
    }

    // The checkout page's order goes through with a key of the page's own making, and reaches the merchant.
    async function ordersWithItsOwnKey(page, planted, mailsBefore) {
        const own = await keyField(page);
        assert.match(own, /^[0-9a-f]{32}$/);
        assert.notEqual(own, planted);
        assert.match(await sendOrder(page), thanks);
        assert.equal(merchantMails().length, mailsBefore + 1);
        assert.match(merchantMails().at(-1), /Mug/);
        assert.deepEqual(s.opened.flatMap((o) => o.problems), []);
        assert.deepEqual(s.php.phpErrors(), []);
        return own;
    }

    // Planted for the whole site, or for the checkout page alone, a path whose cookies the order script never gets.
    for (const [at, planted] of [['/', '0123456789abcdef0123456789abcdef'],
        ['/checkout1.html', '00112233445566778899aabbccddeeff']]) {
        test(`over http the refused key planted under ${at} is dropped for the host and the domain, and the next `
            + 'checkout orders', async () => {
            const shop = `http://shop.example.test:${s.php.port}/`;
            const checkout = `${shop}checkout1.html`;
            const mailsBefore = await plantedAndUsed(`http://evil.example.test:${s.php.port}/`, shop, planted, at);
            assert.deepEqual((await cookiesHolding(checkout, planted)).map((c) => c.domain), ['.example.test'],
                'the sibling\'s cookie reaches the shop');

            const page = await open(checkout);
            assert.equal(await keyField(page), planted, 'over http no page can tell a planted key from its own');
            assert.match(await sendOrder(page), refused);
            assert.deepEqual(await cookiesHolding(checkout, planted), [], 'the planted key is dropped');
            await ordersWithItsOwnKey(await open(checkout), planted, mailsBefore);
        });
    }

    // A sibling's page posts a whole order of the shopper's cart straight to the order script, with the key it planted
    // for the parent domain, which the browser sends along; or a page of the store's own host name at another port
    // does, with the key it planted for the host (a browser keeps a host's cookies for all its ports). It is never the
    // store's own post, whatever key it carries: nothing is taken or mailed, and the shopper's cart stays; its post to
    // the clear-cart script erases nothing either. The same post from the store's own page is an order the store
    // takes. The sibling names its origin, or posts under a no-referrer policy: over http the browser then sends
    // "Origin: null" and nothing else that tells where the post comes from; over https behind a TLS front that does
    // not tell PHP, where the scripts read the planted plain cookie too, the browser says the post came from another
    // origin of the site.
    // (`atAnotherPort`: the page is of the store's own host name, at another port.)
    for (const [scheme, who, atAnotherPort, planted] of [
        ['http', 'a sibling\'s post', false, '0f1e2d3c4b5a69788796a5b4c3d2e1f0'],
        ['https', 'a sibling\'s post', false, '1f2e3d4c5b6a79889706b5c4d3e2f1a0'],
        ['http', 'a post of a page of the store\'s host at another port', true, '2a3b4c5d6e7f80918293a4b5c6d7e8f9'],
    ]) {
        test(`over ${scheme} ${who} with the planted key is refused and the cart kept`, async () => {
            const port = scheme === 'http' ? s.php.port : s.tls.port;
            const shop = `${scheme}://shop.example.test:${port}/`;
            const sibling = atAnotherPort ? `${scheme}://shop.example.test:${s.other.port}/`
                : `${scheme}://evil.example.test:${port}/`;
            await ctx().clearCookies();
            await plant(`${sibling}index.html`, planted, '/', atAnotherPort ? '' : 'example.test');
            await ctx().addCookies([{ name: 'NewKtv2', value: cartRecord(header, shoppersCart), url: shop }]);
            // The order form as the shopper's checkout page fills it in; over https the page posts a key of its own.
            const checkout = await open(`${shop}checkout1.html`);
            await fillOrder(checkout);
            const order = (await checkout.evaluate(() => [...new FormData(document.forms.form77).entries()]))
                .map(([name, value]) => [name, name === 'kx_attempt' ? planted : value]);
            await checkout.close();
            const mailsBefore = merchantMails().length;
            const cartKept = async () => (await ctx().cookies(shop)).some((c) => c.name === 'NewKtv2');

            // Opens a page at `from` that posts `fields` to `target` as a form of its own; the text of the answer and
            // the headers the browser sent with the post.
            let sent = {};
            async function postFrom(from, target, fields, noReferrer = false) {
                const page = await open(from);
                page.on('request', async (r) => {
                    if (r.method() === 'POST' && r.url() === target) {
                        sent = await r.allHeaders();
                    }
                });
                await postAsForm(page, target, fields, { noReferrer });
                const text = await page.innerText('body');
                await page.close();
                return text;
            }

            for (const noReferrer of [false, true]) {
                const how = noReferrer ? 'under a no-referrer policy' : 'naming its origin';
                const answer = await postFrom(`${sibling}index.html`, `${shop}process.php`, order, noReferrer);
                if (noReferrer) {
                    assert.equal(sent.origin, 'null', `${how}: the browser names no origin`);
                    assert.equal(sent.referer, undefined, `${how}: nor a referrer`);
                } else {
                    assert.equal(sent.origin, sibling.slice(0, -1), `${how}: the browser names the page's origin`);
                }
                assert.match(answer, /No order was received/, how);
                assert.equal(merchantMails().length, mailsBefore, `${how}: nothing mailed`);
                assert.ok(await cartKept(), `${how}: the cart kept`);
                await postFrom(`${sibling}index.html`, `${shop}clearcart.php`, [['kx_attempt', planted]], noReferrer);
                assert.ok(await cartKept(), `${how}: the clear-cart script erases nothing for a sibling`);
            }
            // Nor does the sibling's link to the clear-cart address naming the planted key: this store's receipt does
            // not lead back through it, so it takes no GET.
            const link = await open(`${sibling}index.html`);
            await Promise.all([link.waitForURL(`${shop}index.html`),
                link.evaluate((u) => { window.location.href = u; }, `${shop}clearcart.php?kx_cart=${planted}`)]);
            await link.close();
            assert.ok(await cartKept(), 'a link naming the planted key erases nothing');
            if (scheme === 'http') {
                // Over plain http nothing tells the store's own page under a no-referrer policy from the sibling's.
                const answer = await postFrom(`${shop}index.html`, `${shop}process.php`, order, true);
                assert.equal(sent.origin, 'null');
                assert.match(answer, /No order was received/);
                assert.equal(merchantMails().length, mailsBefore);
                assert.ok(await cartKept());
            }

            assert.match(await postFrom(`${shop}index.html`, `${shop}process.php`, order), thanks);
            assert.equal(merchantMails().length, mailsBefore + 1);
            assert.ok(!(await cartKept()), 'the order that went through empties the cart');
            assert.deepEqual(s.opened.flatMap((o) => o.problems), []);
            assert.deepEqual(s.php.phpErrors(), []);
        });
    }

    test('over https the key is a "__Host-" cookie no other host can set, and the first order goes through', async () => {
        const shop = `https://shop.example.test:${s.tls.port}/`;
        const planted = 'fedcba9876543210fedcba9876543210';
        const mailsBefore = await plantedAndUsed(`https://evil.example.test:${s.tls.port}/`, shop, planted);
        assert.deepEqual((await cookiesHolding(shop, planted)).map((c) => c.name), ['NewKtv2_attempt'],
            'only the plain cookie reaches the shop');

        const page = await open(`${shop}checkout1.html`);
        const own = await keyField(page);
        const kept = (await ctx().cookies(shop)).find((c) => c.name === '__Host-NewKtv2_attempt');
        assert.equal(kept?.value, own);
        assert.equal(kept?.domain, 'shop.example.test');
        assert.equal(kept?.secure, true);
        await ordersWithItsOwnKey(page, planted, mailsBefore);
        // The order went through: the cart's key is gone with the cart.
        assert.equal((await ctx().cookies(shop)).find((c) => c.name === '__Host-NewKtv2_attempt'), undefined);
    });
});
