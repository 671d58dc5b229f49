// The search page's query parser: node search.test.mjs <dir with search.js and search-nocall.js>
import vm from 'node:vm';
import { read, equal, check, done } from './cartlib.mjs';

const dir = process.argv[2];

// Runs createRequestObject() for a page address; returns the values handed to search() and the forms drawn.
function parse(file, href) {
    const calls = [];
    let forms = 0;
    const location = { href, toString() { return href; } };
    const ctx = { document: { location }, search: (v) => calls.push(v), CreateForm: () => { forms++; } };
    ctx.window = ctx;
    vm.createContext(ctx);
    vm.runInContext(read(dir, file) + '\nFORM_DATA = createRequestObject();', ctx);
    return { calls, forms, result: ctx.FORM_DATA };
}

const page = 'http://shop.test/search.html';
const table = [
    ['no query', page, [], 1],
    ['only a question mark', page + '?', [], 1],
    ['blank as plus', page + '?keywords=red+shoes', ['red shoes'], 0],
    ['typed plus', page + '?keywords=1%2B1', ['1+1'], 0],
    ['among other fields', page + '?Option0A=3&keywords=mug&tOption0A=%240.00', ['mug'], 0],
    ['two keywords pieces', page + '?keywords=a&keywords=b', ['a', 'b'], 0],
    ['empty value', page + '?keywords=', [''], 0],
    ['capital K', page + '?Keywords=mug', [], 0],
    ['UTF-8 text', page + '?keywords=caf%C3%A9', ['café'], 0],
    ['Latin-1 code', page + '?keywords=caf%E9', ['café'], 0],
    ['stray percent', page + '?keywords=100%+off%ZZ', ['100% off%ZZ'], 0],
    ['cut UTF-8 sequence', page + '?keywords=%E0%A4%A', ['\u00e0\u00a4%A'], 0],
    ['hostile markup', page + '?keywords=%3Cimg+src%3Dx+onerror%3Dalert(1)%3E', ['<img src=x onerror=alert(1)>'], 0],
    ['quote and script end', page + '?keywords=%22%3C%2Fscript%3E%27', ['"</script>\''], 0],
];
for (const [what, href, calls, forms] of table) {
    const r = parse('search.js', href);
    equal(r.calls, calls, `${what}: values handed to search`);
    equal(r.forms, forms, `${what}: search forms drawn`);
}
equal(parse('search.js', page).result, false, 'no query: the function returns false');
const quiet = parse('search-nocall.js', page + '?keywords=mug');
equal(quiet.calls, [], 'without the search call nothing is searched');
check(quiet.forms === 0, 'without the search call no form is drawn for a query');
done();
