// A small browser stand-in for running the generated cart scripts in node: a cookie jar that behaves as a
// browser's does for one path (drops a cookie whose text is over 4096 bytes, removes expired ones, keeps the
// order of creation or a chosen order), a fake order form, alert and location recorders.
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';

export const LIMIT = 4096;

export class CookieJar {
    constructor() {
        this.cookies = new Map(); // name -> { value, path }
        this.writes = [];          // every text assigned to document.cookie
        this.order = null;         // optional function(names) -> names in the order document.cookie lists them
    }
    set(text) {
        this.writes.push(text);
        if (text.length > LIMIT)
            return; // dropped whole, as browsers do
        const parts = text.split(';');
        const eq = parts[0].indexOf('=');
        const name = parts[0].substring(0, eq).trim();
        const value = parts[0].substring(eq + 1);
        let expired = false;
        let cpath = '/';
        for (const attr of parts.slice(1)) {
            const [k, v] = attr.split('=').map((s) => (s || '').trim());
            if (/^expires$/i.test(k) && Date.parse(v) < Date.now())
                expired = true;
            if (/^path$/i.test(k))
                cpath = v;
        }
        const key = name + '\u0000' + cpath;
        if (expired)
            this.cookies.delete(key);
        else if (this.cookies.has(key))
            this.cookies.get(key).value = value;
        else
            this.cookies.set(key, { name, value, path: cpath });
    }
    get() {
        let list = [...this.cookies.values()];
        if (this.order)
            list = this.order(list);
        return list.map((c) => c.name + '=' + c.value).join('; ');
    }
    names() {
        return [...this.cookies.values()].map((c) => c.name);
    }
    value(name) {
        for (const c of this.cookies.values())
            if (c.name === name)
                return c.value;
        return undefined;
    }
    paths() {
        return [...new Set([...this.cookies.values()].map((c) => c.path))];
    }
}

function control(name, type, extra = {}) {
    return { name, type, value: '', focus() {}, ...extra };
}

// A select of the given option values; select[i] is the i-th option, value follows selectedIndex.
export function select(name, values, selected = 0) {
    const s = control(name, 'select-one');
    s.options = values.map((v) => ({ value: String(v) }));
    values.forEach((v, i) => { s[i] = s.options[i]; });
    let index = selected;
    Object.defineProperty(s, 'selectedIndex', { get: () => index, set: (v) => { index = Number(v); } });
    Object.defineProperty(s.options, 'selectedIndex', { get: () => index, set: (v) => { index = Number(v); } });
    Object.defineProperty(s, 'value', { get: () => (s.options[index] ? s.options[index].value : '') });
    return s;
}

// A text field; like a browser's, it holds what is assigned to it as text.
export function text(name, value = '') {
    const t = control(name, 'text');
    let v = String(value);
    Object.defineProperty(t, 'value', { get: () => v, set: (x) => { v = String(x); } });
    return t;
}

export function form(controls) {
    const f = { elements: controls };
    for (const c of controls)
        f[c.name] = c;
    return f;
}

// Runs the script files in one fresh page context; returns the context (its globals) and the recorders.
export function page(scripts, { jar = new CookieJar(), formControls = null, appName = 'Netscape', href } = {}) {
    const alerts = [];
    const location = { href: href || 'http://shop.test/index.html', reload() { this.reloaded = true; } };
    location.toString = function () { return this.href; };
    const document = { form: formControls ? form(formControls) : undefined, location, getElementById: () => null };
    Object.defineProperty(document, 'cookie', { get: () => jar.get(), set: (v) => jar.set(String(v)) });
    const ctx = { document, navigator: { appName }, alert: (m) => alerts.push(String(m)), window: { location } };
    ctx.window.document = document;
    vm.createContext(ctx);
    for (const s of scripts)
        vm.runInContext(s, ctx, { filename: 'generated.js' });
    return { ctx, jar, alerts, location };
}

export function read(dir, name) {
    return fs.readFileSync(path.join(dir, name), 'utf8');
}

// Script text of an HTML fragment's script element (the product page and ad hoc writers return whole elements).
export function scriptOf(html) {
    const m = /<script[^>]*>([\s\S]*?)<\/script>/.exec(html);
    if (!m)
        throw new Error('no script element');
    return m[1];
}

let failures = 0;
export function check(ok, what) {
    if (!ok) {
        failures++;
        console.log('FAIL: ' + what);
    }
}
export function equal(actual, expected, what) {
    const a = JSON.stringify(actual);
    const e = JSON.stringify(expected);
    check(a === e, `${what}: got ${a}, expected ${e}`);
}
export function done() {
    if (failures) {
        console.log(`${failures} failure(s)`);
        process.exit(1);
    }
    console.log('ok');
}
