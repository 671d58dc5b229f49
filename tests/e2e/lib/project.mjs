// Writes small projects in the Shoplet layout for the end-to-end tests: the product section (one roll, one line per
// product), two carriage returns, then settings elements, each ended by a carriage return.
import fs from 'node:fs';

const CR = '\r';

function element(tag, value) {
    return `<${tag}>${value}</${tag}>`;
}

// products: [{ name, desc, cost, ship, options, path }] (path: the absolute path of the product's picture); settings: { tag: value }.
export function shopletText(products, settings = {}) {
    let text = [
        element('Roll0', '0'), element('Roll0_name', 'Shop'), element('Roll0_desc', ''), element('Roll0_path', ''),
        element('Roll0_startnumber', '1'), element('Roll0_lock', ''), element('Roll0_template', ''),
        element('Roll0_password', ''),
    ].join(' ') + ' ';
    products.forEach((p, i) => {
        const img = `Img${i}`;
        text += [
            element(`${img}_Name`, p.name), element(`${img}_SDesc`, p.sdesc ?? ''), element(`${img}_Desc`, p.desc ?? ''),
            element(`${img}_Options`, p.options ?? '1' + '0'.repeat(30)), element(`${img}_Path`, p.path ?? ''),
            element(`${img}_Rotation`, '0'), element(`${img}_individualText`, ''),
            element(`${img}_individualCostText`, p.cost ?? '0'), element(`${img}_individualshipText`, p.ship ?? '0'),
        ].join(' ') + ' ' + CR;
    });
    // The settings section opens with the output folder; the loader reads a roll's products only when it follows.
    text += CR + CR + element('outfield', '') + CR;
    for (const [tag, value] of Object.entries(settings))
        text += element(tag, value) + CR;
    return text;
}

export function writeProject(file, products, settings) {
    fs.writeFileSync(file, shopletText(products, settings), 'utf8');
}

// Every file below root, as paths relative to it, sorted.
export function filesBelow(root) {
    const out = [];
    const walk = (dir) => {
        for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
            const full = `${dir}/${entry.name}`;
            if (entry.isDirectory()) walk(full);
            else out.push(full.slice(root.length + 1));
        }
    };
    walk(root);
    return out.sort();
}
