// Fixtures made at run time for the end-to-end tests: pictures drawn by ImageMagick, metadata written by exiv2, and
// the cart cookie record read back from the browser's cookies.
import { runPeer } from './harness.mjs';

// A JPEG of width x height pixels (a gradient with a box, so it is no flat colour) at file.
export function makeJpeg(file, width, height, colour = 'steelblue') {
    runPeer('convert', ['-size', `${width}x${height}`, `gradient:${colour}-white`, '-fill', 'orange',
        '-draw', `rectangle ${width >> 2},${height >> 2} ${width >> 1},${height >> 1}`, '-quality', '90', file]);
}

// Sets EXIF entries on a JPEG: tags is { 'Exif.Image.Model': 'value', ... }.
export function setExif(file, tags) {
    const args = [];
    for (const [key, value] of Object.entries(tags))
        args.push('-M', `set ${key} Ascii ${value}`);
    runPeer('exiv2', [...args, 'mo', file]);
}

export function readExif(file, key) {
    return runPeer('exiv2', ['-q', '-K', key, '-Pv', 'pr', file], { encoding: 'utf8' }).trim();
}

// The shop's cart as the browser keeps it: the chunk cookies (chunk 0 named `name` ends with "!" and the number of
// numbered chunks that belong to it; chunk k is named `name` followed by k), joined and cut into fields.
// cookieText is document.cookie; fields is 5 or 6 (with comments). Returns { header, items, chunks, stray }.
export function parseCart(cookieText, fields, name = 'NewKtv2') {
    const jar = new Map();
    for (const pair of cookieText.split(';')) {
        const p = pair.trim();
        const eq = p.indexOf('=');
        if (eq > 0) jar.set(p.slice(0, eq), p.slice(eq + 1));
    }
    // The cart's checkout key and the shop's key beside it are no part of the record.
    for (const key of [`${name}_attempt`, `${name}_shop`]) jar.delete(key);
    let first = jar.get(name);
    if (first === undefined || first === '')
        return { header: null, items: [], chunks: [], stray: [...jar.keys()].filter((k) => k.startsWith(name)) };
    let count = 0;
    const mark = first.lastIndexOf('!');
    if (mark !== -1) {
        count = Number.parseInt(first.slice(mark + 1), 10);
        first = first.slice(0, mark);
    }
    const chunks = [first];
    for (let k = 1; k <= count; k++) {
        if (!jar.has(name + k)) throw new Error(`chunk ${k} of ${count} is missing`);
        chunks.push(jar.get(name + k));
    }
    // Cookies of the cart's name that belong to no chunk of the record.
    const stray = [...jar.keys()].filter((k) => k.startsWith(name) && k !== name
        && !(Number(k.slice(name.length)) >= 1 && Number(k.slice(name.length)) <= count));
    const pieces = chunks.join('').split('^~^').map((f) => unescape(f));
    if (pieces.at(-1) !== '') throw new Error(`the record does not end with a separator: ${chunks.join('')}`);
    pieces.pop();
    if ((pieces.length - 5) % fields !== 0) throw new Error(`${pieces.length} fields do not make whole items`);
    const header = pieces.slice(0, 5);
    const items = [];
    for (let i = 5; i < pieces.length; i += fields) {
        const [number, desc, cost, ship, quant, comment] = pieces.slice(i, i + fields);
        const item = { number, desc: decodeURIComponent(desc), cost, ship, quant };
        if (fields === 6) item.comment = comment;
        items.push(item);
    }
    return { header, items, chunks, stray };
}
