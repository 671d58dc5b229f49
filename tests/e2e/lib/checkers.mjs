// Checkers that nobody here wrote, run over the pages of a built site: html-validate over the markup as the site
// serves it, axe-core over the page as Chromium shows it.
import fs from 'node:fs';
import { createRequire } from 'node:module';

import { HtmlValidate, Rule, definePlugin } from 'html-validate';

const require = createRequire(import.meta.url);
const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

// Markup that a validator stops on and that html-validate's parser takes in its stride: text in the head (a
// notice in a <noscript> there ends the head early), text between table rows (the parser moves it out of the
// table) and a page that declares its character set twice.
class MisplacedMarkup extends Rule {
    setup() {
        this.on('dom:ready', ({ document }) => {
            const charsets = document.querySelectorAll('meta').filter((m) => m.hasAttribute('charset')
                || /charset=/i.test(m.getAttributeValue('content') ?? ''));
            for (const extra of charsets.slice(1))
                this.report(extra, 'the character set is declared more than once');
            for (const noscript of document.querySelectorAll('head noscript')) {
                if (noscript.childNodes.some((n) => n.nodeType === 3 && n.textContent.trim() !== ''))
                    this.report(noscript, 'text in a <noscript> in the head');
            }
            for (const parent of document.querySelectorAll('table, thead, tbody, tfoot, tr')) {
                if (parent.childNodes.some((n) => n.nodeType === 3 && n.textContent.trim() !== ''))
                    this.report(parent, `text directly in a <${parent.tagName}>`);
            }
        });
    }
}

const plugin = definePlugin({ name: 'kestrix', rules: { 'kestrix/misplaced-markup': MisplacedMarkup } });

// The errors that mean the page's markup is broken, whatever its doctype and presentational attributes: a tag or
// attribute the parser must repair or drop, an attribute value or place the markup does not allow.
const validator = new HtmlValidate({
    root: true,
    plugins: [plugin],
    rules: {
        'close-attr': 'error',
        'no-dup-attr': 'error',
        'no-dup-id': 'error',
        'attribute-allowed-values': 'error',
        'input-attributes': 'error',
        'kestrix/misplaced-markup': 'error',
    },
});

// The messages of html-validate on the markup `text` of `file`, as "line:column rule: message" lines.
export async function markupErrors(text, file) {
    const report = await validator.validateString(text, file);
    return report.results.flatMap((r) => r.messages.map((m) => `${file} ${m.line}:${m.column} ${m.ruleId}: ${m.message}`));
}

// The critical and serious violations axe-core finds on `page`, as "rule: target" lines.
export async function accessibilityErrors(page) {
    await page.addScriptTag({ content: axeSource });
    const results = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
    return results.violations.filter((v) => v.impact === 'critical' || v.impact === 'serious')
        .flatMap((v) => v.nodes.map((n) => `${v.id} (${v.impact}): ${n.target.join(' ')} ${n.html.slice(0, 120)}`));
}
