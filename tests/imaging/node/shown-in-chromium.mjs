// How headless Chromium shows picture files: node shown-in-chromium.mjs FILES.json
// FILES.json lists paths; prints one JSON object from each path to { width, height, quadrants }, the picture's size as
// the browser lays it out (its orientation tag applied) and the letters of the colours at the centres of its four
// quadrants (upper left, upper right, lower left, lower right): R, G, Y or B for the nearest of red, green, yellow
// and blue, ? for none. A picture the browser cannot show gets { error }.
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
            const colours = { R: [220, 0, 0], G: [0, 200, 0], Y: [255, 255, 0], B: [0, 0, 255] };
            let quadrants = '';
            for (const [fx, fy] of [[1, 1], [3, 1], [1, 3], [3, 3]]) {
                const px = g.getImageData(Math.floor(canvas.width * fx / 4), Math.floor(canvas.height * fy / 4), 1, 1).data;
                let letter = '?';
                for (const [l, c] of Object.entries(colours)) {
                    if (c.every((v, i) => Math.abs(v - px[i]) < 50))
                        letter = l;
                }
                quadrants += letter;
            }
            return { width: img.naturalWidth, height: img.naturalHeight, quadrants };
        }, address);
    }
} finally {
    await browser.close();
}
process.stdout.write(JSON.stringify(shown));
