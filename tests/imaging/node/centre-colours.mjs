// The colour headless Chromium shows at the centre of each picture file: node centre-colours.mjs FILES.json
// FILES.json lists paths; prints one JSON object from each path to [red, green, blue], or { error } for a picture the
// browser cannot show. The browser draws the picture through its colour management into an sRGB canvas.
import fs from 'node:fs';
import { startBrowser } from '../../e2e/lib/harness.mjs';

const files = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
const browser = await startBrowser();
const shown = {};
try {
    const page = await browser.context.newPage();
    await page.setContent('<!doctype html><html><body></body></html>');
    for (const file of files) {
        // A data address keeps the canvas readable (a file address would taint it).
        const address = 'data:application/octet-stream;base64,' + fs.readFileSync(file).toString('base64');
        shown[file] = await page.evaluate(async (src) => {
            const img = new Image();
            img.src = src;
            try {
                await img.decode();
            } catch (e) {
                return { error: String(e) };
            }
            const canvas = document.createElement('canvas');
            canvas.width = img.naturalWidth;
            canvas.height = img.naturalHeight;
            const g = canvas.getContext('2d');
            g.drawImage(img, 0, 0);
            const px = g.getImageData(canvas.width >> 1, canvas.height >> 1, 1, 1).data;
            return [px[0], px[1], px[2]];
        }, address);
    }
} finally {
    await browser.close();
}
process.stdout.write(JSON.stringify(shown));
