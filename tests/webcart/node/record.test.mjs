// The cart record in a browser stand-in: node record.test.mjs <dir with the generated scripts> <config json>
import vm from 'node:vm';
import { CookieJar, LIMIT, page, read, scriptOf, select, text, check, equal, done } from './cartlib.mjs';

const dir = process.argv[2];
const cfg = JSON.parse(process.argv[3]);
const shipping = cfg.shipping ?? 4.5;
const firstCost = cfg.firstCost ?? 19.99;
const sign = cfg.dollar === '$' ? '$' : '';
const F = cfg.comments ? 6 : 5;
const item0 = String(cfg.first);
const item1 = String(cfg.first + 1);

const indexJs = read(dir, 'index.js');
const cartJs = read(dir, 'cart.js');
const productHtml = read(dir, 'product0.html');
const adhocHtml = read(dir, 'adhoc.html');

function quantityControl(name) {
    return cfg.quantity === 'text' ? text(name, '0') : select(name, [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10]);
}
function setQuantity(pg, key, n) {
    const c = pg.ctx.document.form['Option' + key];
    if (cfg.quantity === 'text') c.value = String(n); else c.selectedIndex = n;
}
function quantityOf(pg, key) {
    const c = pg.ctx.document.form['Option' + key];
    return cfg.quantity === 'text' ? Number(c.value) : c.selectedIndex;
}
function indexForm() {
    const controls = [];
    for (const key of ['0A', '1A']) {
        controls.push(quantityControl('Option' + key), text('tOption' + key, '0'));
        if (cfg.comments) controls.push(text('tComments' + key));
    }
    controls.push(text('total', '0'));
    return controls;
}
function run(pg, code) {
    return vm.runInContext(code, pg.ctx);
}
function indexPage(jar, opts = {}) {
    const pg = page([indexJs], { jar, formControls: indexForm(), ...opts });
    run(pg, 'initValues()');
    return pg;
}
// What the add-to-cart control of an index row passes (the index rows use the shared quantity expression).
function add(pg, key, item, desc, cost, ship, comment) {
    const q = cfg.quantity === 'text' ? `document.form.Option${key}.value`
        : `document.form.Option${key}[document.form.Option${key}.selectedIndex].value`;
    const args = [`'${item}'`, JSON.stringify(desc), q, `'${cost}'`, `'${ship}'`];
    if (cfg.comments) args.push(JSON.stringify(comment ?? ''));
    run(pg, `setCookie(${args.join(',')})`);
}
// The record as the reader gives it, cut into its decoded fields: header and items.
function record(pg) {
    const all = run(pg, 'getallCookie()');
    const pieces = [...run(pg, `cartRecordFields(${JSON.stringify(all)})`)];
    const items = [];
    for (let i = 5; i + F <= pieces.length; i += F) items.push(pieces.slice(i, i + F));
    return { all, header: pieces.slice(0, 5), items, last: pieces[pieces.length - 1] };
}
function cookieWritesOk(jar, what) {
    for (const w of jar.writes) {
        check(w.length <= LIMIT, `${what}: a cookie of ${w.length} bytes was written`);
        // (The checkout key's "__Host-" cookie of an https page belongs to the whole host: its path is "/".)
        const path = w.startsWith('__Host-') ? '/' : cfg.path;
        check(w.includes(`;path=${path};`), `${what}: cookie without the cart path: ${w.slice(0, 60)}`);
    }
}
const money = (n) => sign + n;

// ---- round: amounts at two decimals, in whole cents
{
    const pg = page([cartJs]);
    const table = [[12, '12.00'], [12.5, '12.50'], [0, '0.00'], [-3, '-3.00'], ['7.1', '7.10'], [19.99, 19.99],
        [1.005, 1.01], [2.675, 2.68], [0.1 + 0.2, '0.30'], [3 * 19.99, 59.97], [-0.5, '-0.50'],
        [1e9 + 0.015, 1000000000.02]];
    for (const [input, expected] of table)
        equal(pg.ctx.round(input), expected, `round(${input})`);
    check(Number.isNaN(pg.ctx.round('abc')), 'round of a non-number is NaN');
}

// ---- an empty cart: the page loads without a cookie
{
    const jar = new CookieJar();
    const pg = indexPage(jar);
    const f = pg.ctx.document.form;
    equal(f.tOption0A.value, money('0.00'), 'line total of an empty cart');
    equal(f.total.value, money('0.00'), 'total of an empty cart');
    equal(pg.ctx.ShipTotal, shipping, 'shipping of an empty cart');
    equal(run(pg, 'getallCookie()'), '', 'reader without a cookie');
    equal(jar.writes.length, 0, 'loading writes no cookie');
}

// ---- add, reload, add again: one item each, quantities restored, totals in whole cents
{
    const jar = new CookieJar();
    let pg = indexPage(jar);
    setQuantity(pg, '0A', 3);
    add(pg, '0A', item0, 'Red%20mug%20Caf%C3%A9', firstCost, '1.50', 'gift wrap');
    if (!cfg.firstCost) equal(pg.ctx.document.form.total.value, money('59.97'), 'total of 3 x 19.99');
    equal(pg.ctx.document.form.tOption0A.value, money(String(pg.ctx.round(3 * firstCost))), 'line total');
    let r = record(pg);
    equal(r.items.length, 1, 'one item stored');
    equal(r.items[0].slice(0, 5), [item0, 'Red mug Café', String(firstCost), '1.50', '3'], 'stored item');
    if (cfg.comments) equal(r.items[0][5], 'gift wrap', 'stored comment');
    equal(r.header[1], cfg.region, 'tax region default');
    if (cfg.fee) equal(r.header[2], cfg.fee, 'fee in the header');
    equal(r.last, '', 'record ends with a separator');
    equal(jar.names(), [cfg.name], 'one chunk cookie');

    for (let load = 0; load < 5; load++) {
        pg = indexPage(jar);
        equal(quantityOf(pg, '0A'), 3, `quantity restored on load ${load}`);
        if (cfg.comments) equal(pg.ctx.document.form.tComments0A.value, 'gift wrap', 'comment restored');
        equal(pg.ctx.Xname.length, 1, `no empty item read on load ${load}`);
    }
    setQuantity(pg, '1A', 2);
    add(pg, '1A', item1, 'Hat', '5.50', '0');
    pg = indexPage(jar);
    setQuantity(pg, '0A', 5);
    add(pg, '0A', item0, 'Red%20mug', firstCost, '1.50', 'now five');
    r = record(pg);
    equal(r.items.length, 2, 'an item added again is updated, not appended');
    equal(r.items.map((i) => i[4]), ['5', '2'], 'quantities after the update');
    if (!cfg.firstCost) equal(pg.ctx.document.form.total.value, money('110.95'), 'total 5 x 19.99 + 2 x 5.50');
    if (cfg.comments) equal(r.items[0][5], 'now five', 'comment updated');
    if (cfg.indship) equal(pg.ctx.ShipTotal, Math.round((shipping + 5 * 1.5) * 100) / 100, 'own shipping added up');
    cookieWritesOk(jar, 'add and reload');
}

// ---- a shipping price chosen on the cart page survives an add on an index page (each-item shipping off)
{
    const jar = new CookieJar();
    let pg = indexPage(jar);
    setQuantity(pg, '0A', 1);
    add(pg, '0A', item0, 'Mug', firstCost, '1.50');
    const cart = page([cartJs], { jar });
    run(cart, 'CookieAll = getallCookie(); ShipTotal = 12.5; X3 = "overnight"; WriteCookie();');
    pg = indexPage(jar);
    setQuantity(pg, '1A', 1);
    add(pg, '1A', item1, 'Hat', '5.50', '0');
    const r = record(pg);
    if (!cfg.indship) equal(r.header[0], '12.5', 'shipping price kept');
    equal(r.header[3], 'overnight', 'shipping method kept');
}

// ---- fill the cart: no cookie over the limit, the message once full, nothing stored is lost
{
    const jar = new CookieJar();
    const cart = page([cartJs], { jar });
    let stored = null;
    let n = 0;
    const long = 'x'.repeat(300);
    while (cart.alerts.length === 0 && n < 1000) {
        run(cart, `Xname[Xname.length] = ${100 + n}; sdesc[sdesc.length] = "${long}${n}"; cost[cost.length] = "1.00";` +
            `ship[ship.length] = "0"; quant[quant.length] = 1; comments[comments.length] = "c${n}"; WriteCookie();`);
        if (cart.alerts.length === 0) stored = run(cart, 'getallCookie()');
        n++;
    }
    equal(cart.alerts, ['Please checkout now, your cart is full'], 'the full cart shows its message once');
    cookieWritesOk(jar, 'full cart');
    const names = jar.names().sort();
    check(names.length === 15, `15 chunks when full, got ${names.length}`);
    check(names.every((x) => x === cfg.name || new RegExp(`^${cfg.name}([1-9]|1[0-4])$`).test(x)), 'chunk names');
    equal(run(cart, 'getallCookie()'), stored, 'the stored cart is unchanged by the add that did not fit');
    const back = page([indexJs], { jar, formControls: indexForm() });
    run(back, 'initValues()');
    equal(back.ctx.Xname.length, n - 1, 'every stored item reads back after a reload');

    // the same cart read through shuffled, reversed and foreign cookies
    jar.set(`x${cfg.name}=junk; path=/`);
    jar.set(`${cfg.name}99=junk; path=/`);
    jar.set(`${cfg.name}1x=junk; path=/`);
    jar.set('other=1; path=/');
    for (const order of [(l) => l.slice().reverse(), (l) => l.slice().sort((a, b) => (a.name < b.name ? 1 : -1)),
        (l) => l.map((c, i) => [((i * 7919) % 31), c]).sort((a, b) => a[0] - b[0]).map((p) => p[1])]) {
        jar.order = order;
        equal(run(back, 'getallCookie()'), stored, 'reader over shuffled and foreign cookies');
    }
    jar.order = null;

    // a shorter cart removes the chunks left over from the longer one
    const shorter = page([cartJs], { jar });
    run(shorter, 'CookieAll = getallCookie(); var EachCookie = cartRecordFields(CookieAll); X1 = EachCookie[1];' +
        'for (var n = 0; n < 2; n++) { Xname[n] = 100 + n; sdesc[n] = "s"; cost[n] = 1; ship[n] = 0;' +
        ' quant[n] = 1; comments[n] = ""; } WriteCookie();');
    equal(jar.names().filter((x) => new RegExp(`^${cfg.name}([1-9]|1[0-4])$`).test(x)), [],
        'left-over chunks removed');
    equal(record(shorter).items.length, 2, 'the shorter cart reads back whole');
}

// ---- chunk 0 deleted (an order was placed) or rewritten alone: old numbered chunks are not read
{
    const jar = new CookieJar();
    const cart = page([cartJs], { jar });
    run(cart, `for (var n = 0; n < 40; n++) { Xname[n] = 100 + n; sdesc[n] = "${'y'.repeat(200)}"; cost[n] = 1;` +
        ' ship[n] = 0; quant[n] = 1; comments[n] = ""; } WriteCookie();');
    check(jar.names().length >= 3, 'a cart over several chunks');
    jar.set(`${cfg.name}=; expires=Thu, 01 Jan 1970 00:00:00 GMT;path=${cfg.path};`);
    equal(run(cart, 'getallCookie()'), '', 'no chunk 0: no cart');
    // the server side rebuilds the cart into chunk 0 alone, percent-encoded as a whole
    const rebuilt = '0^~^^~^0^~^0^~^0^~^7^~^Pen^~^2^~^0^~^1^~^' + (cfg.comments ? '^~^' : '');
    jar.set(`${cfg.name}=${encodeURIComponent(rebuilt)}; path=${cfg.path}`);
    const r = record(cart);
    equal(r.items.map((i) => i[0]), ['7'], 'chunk 0 without its mark stands alone');
}

// ---- a browser that keeps a single cookie
{
    const jar = new CookieJar();
    const cart = page([cartJs], { jar, appName: 'Microsoft Internet Explorer' });
    run(cart, `for (var n = 0; n < 40; n++) { Xname[n] = 100 + n; sdesc[n] = "${'z'.repeat(200)}"; cost[n] = 1;` +
        ' ship[n] = 0; quant[n] = 1; comments[n] = ""; } WriteCookie();');
    equal(cart.alerts, ['Please checkout now, your cart is full'], 'single-cookie browser: message');
    equal(jar.writes.length, 0, 'single-cookie browser: nothing written');
}

// ---- the product page: its own script element, the item count, the row restored
{
    const body = scriptOf(productHtml);
    check((productHtml.match(/<\/script/gi) || []).length === 1, 'no text ends the script element early');
    const jar = new CookieJar();
    const controls = [quantityControl('Option0A'), text('tOption0A', '0'), text('total', '0'),
        text('totalincart', '0')];
    if (cfg.comments) controls.push(text('tComments0A'));
    let pg = page([body], { jar, formControls: controls });
    run(pg, 'initValues()');
    setQuantity(pg, '0A', 2);
    if (cfg.comments) pg.ctx.document.form.tComments0A.value = 'blue';
    const q = cfg.quantity === 'text' ? 'document.form.Option0A.value'
        : 'document.form.Option0A[document.form.Option0A.selectedIndex].value';
    const comment = cfg.comments ? ', document.form.tComments0A.value' : '';
    run(pg, `setCookie('${item0}','Mug',${q},'${firstCost}','1.50'${comment})`);
    equal(pg.ctx.document.form.totalincart.value, '2', 'items in the cart');
    const fresh = controls.map((c) => (c.type === 'text' ? text(c.name, '0') : quantityControl(c.name)));
    pg = page([body], { jar, formControls: fresh });
    run(pg, 'initValues()');
    equal(quantityOf(pg, '0A'), 2, 'product page quantity restored');
    if (cfg.comments) equal(pg.ctx.document.form.tComments0A.value, 'blue', 'product page comment restored');
    equal(pg.ctx.X1, cfg.region, 'tax region text as set');
}

// ---- the ad hoc add keeps the shopper's cart and opens the cart page
for (const file of ['adhoc.html', 'adhoc-pulldown.html']) {
    let html;
    try { html = read(dir, file); } catch { continue; }
    const jar = new CookieJar();
    const pg = indexPage(jar);
    setQuantity(pg, '0A', 1);
    add(pg, '0A', item0, 'Mug', firstCost, '1.50');
    setQuantity(pg, '1A', 1);
    add(pg, '1A', item1, 'Hat', '5.50', '0');
    const adhoc = page([scriptOf(html)], { jar, href: 'http://shop.test/poster.html' });
    run(adhoc, "setCookie('99','Poster','1','10.00','0')");
    equal(adhoc.ctx.window.location, 'viewcart.html', `${file}: opens the cart page`);
    const r = record(adhoc);
    equal(r.items.map((i) => i[0]), [item0, item1, '99'], `${file}: the cart keeps its items`);
    if (cfg.comments) equal(r.items[2][5], '', `${file}: an ad hoc item's comment is empty`);
    check((html.match(/<\/script/gi) || []).length === 1, `${file}: no text ends the script element early`);
    cookieWritesOk(jar, file);
}

// ---- the coupon: kept in its own header field, apart from the shipping method
{
    const jar = new CookieJar();
    const cart = page([cartJs], { jar });
    const adiv = { textContent: '', innerHTML: '' };
    cart.ctx.document.getElementById = (id) => (id === 'adiv' ? adiv : null);
    run(cart, 'CookieAll = getallCookie(); X3 = "ground"; Xname[0] = 3; sdesc[0] = "Mug"; cost[0] = 2;' +
        ' ship[0] = 0; quant[0] = 1; comments[0] = "";');
    run(cart, 'showIt("SAVE5,1,5,12/31/2099")');
    equal(adiv.textContent, `This coupon is good for ${cfg.dollar}5 off the total order`, 'amount coupon message, in the store\'s currency');
    check(cart.location.reloaded === true, 'page reloaded after a valid coupon');
    let r = record(cart);
    equal([r.header[3], r.header[4]], ['ground', 'SAVE5,1,5,12/31/2099'], 'shipping method and coupon apart');
    run(cart, 'showIt("TEN,2,10,1/1/2099")');
    equal(adiv.textContent, 'This coupon is good for 10% off the total order', 'percent coupon message');
    run(cart, 'showIt("OLD,1,5,1/1/2001")');
    check(adiv.textContent.startsWith('This Coupon expired on '), 'expired coupon message');
    // Only "invalid" refuses a code; "later", an error page or no answer says that coupons cannot be checked now and
    // stores nothing.
    const replies = [['invalid', 'This value is incorrect'], ['invalid\n', 'This value is incorrect'],
        ['expired,01/01/2001', 'This Coupon expired on 01/01/2001'], ['expired,3/5/2024\n', 'This Coupon expired on 3/5/2024'],
        ['later', 'Coupons cannot be checked at the moment. Please try again later.'],
        ['', 'Coupons cannot be checked at the moment. Please try again later.'],
        [null, 'Coupons cannot be checked at the moment. Please try again later.'],
        ['<img src=x onerror=alert(1)>', 'Coupons cannot be checked at the moment. Please try again later.']];
    for (const [reply, said] of replies) {
        cart.location.reloaded = false;
        run(cart, `showIt(${JSON.stringify(reply)})`);
        equal(adiv.textContent, said, `reply ${JSON.stringify(reply)}`);
        check(cart.location.reloaded !== true, `reply ${JSON.stringify(reply)}: the page is not reloaded`);
        equal(record(cart).header[4], 'TEN,2,10,1/1/2099', `reply ${JSON.stringify(reply)}: the cart's coupon stays`);
    }
}

// ---- a separator in a name or typed by the shopper stays inside its field as it stands; the items after it are read
// back whole
{
    const jar = new CookieJar();
    let pg = indexPage(jar);
    setQuantity(pg, '0A', 2);
    add(pg, '0A', item0, 'Mug%20%5E~%5E%20red', firstCost, '1.50', 'a^~^b^~^~^c');
    setQuantity(pg, '1A', 1);
    add(pg, '1A', item1, 'Hat', '5.50', '0', 'plain');
    pg = indexPage(jar);
    const r = record(pg);
    equal(r.items.map((i) => [i[0], i[4]]), [[item0, '2'], [item1, '1']], 'both items after a typed separator');
    equal(r.items[0][1], 'Mug ^~^ red', 'a separator in a description is kept');
    equal(pg.ctx.sdesc[0], 'Mug ^~^ red', 'the description read into the cart');
    if (cfg.comments) {
        equal(r.items[0][5], 'a^~^b^~^~^c', 'a separator in a comment is kept');
        equal(r.items[1][5], 'plain', 'the next comment');
        equal(pg.ctx.document.form.tComments0A.value, 'a^~^b^~^~^c', 'the comment restored');
    }
    equal(r.last, '', 'record ends with a separator');
    if (!cfg.firstCost) equal(pg.ctx.document.form.total.value, money('45.48'), 'total 2 x 19.99 + 5.50');
}

done();
