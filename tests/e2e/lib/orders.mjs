// Orders sent from a store's checkout page as a shopper sends them, and the merchant's mail read back.

import assert from 'node:assert/strict';

// Fills every text field of the order form, as a shopper would.
export async function fillOrder(page) {
    await page.evaluate(() => {
        for (const e of document.forms.form77.elements) {
            if (e.type !== 'text' && e.tagName !== 'TEXTAREA') continue;
            if (/^t\d+$/.test(e.name)) continue;
            e.value = e.name === 'BEmail' ? 'shopper@example.com' : `v-${e.name}`;
        }
    });
}

// Sends the checkout page's order and returns the text of the page that answers.
export async function sendOrder(page) {
    await fillOrder(page);
    await Promise.all([page.waitForURL(/process\.php$/), page.click('input[name="Submit Order"]')]);
    return page.innerText('body');
}

// Has `page` post `fields` ([name, value] pairs) to `action` as a form of its own, as a page of the store or of
// another site may, and resolves once the browser went there. With `noReferrer` the page posts under a no-referrer
// policy: its browser names no origin ("Origin: null").
export async function postAsForm(page, action, fields, { noReferrer = false } = {}) {
    const done = page.waitForNavigation();
    await page.evaluate(([to, all, hide]) => {
        if (hide) {
            const meta = document.createElement('meta');
            meta.name = 'referrer';
            meta.content = 'no-referrer';
            document.head.append(meta);
        }
        const form = document.createElement('form');
        form.method = 'post';
        form.action = to;
        for (const [name, value] of all) {
            const input = document.createElement('input');
            input.type = 'hidden';
            input.name = name;
            input.value = value;
            form.append(input);
        }
        document.body.append(form);
        form.submit();
    }, [action, fields, noReferrer]);
    await done;
}

// The line of the merchant's mail that starts with `label`, without it; null when there is none.
export function mailLine(mail, label) {
    const line = mail.split('\n').find((l) => l.startsWith(label));
    return line === undefined ? null : line.slice(label.length).trim();
}

// Sends the checkout page's order and checks that the store thanks the shopper for it and that its mail, the last of
// the `mailCount` the merchant has by then, gives `total` as the order's total.
export async function takesOrder(php, page, mailCount, total) {
    assert.match(await sendOrder(page), /Thank you for your order!/);
    assert.equal(php.mails().length, mailCount);
    assert.equal(mailLine(php.mails()[mailCount - 1], 'Order total='), total);
}
