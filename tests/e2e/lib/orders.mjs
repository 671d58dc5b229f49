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
