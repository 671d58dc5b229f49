// Draws picture files in headless Chromium, as a page shows them (the orientation tag applied, through the browser's
// colour management into an sRGB canvas), and prints, as one JSON object from each path, what `measure` finds on the
// canvas; a picture the browser cannot show gets { error }. `measure` runs in the page as (g, width, height), g the
// canvas's 2D context, and returns a value that JSON can hold. With `ground` (a CSS colour) the canvas is filled with
// it first, so that a picture with transparency is laid on it as on a page of that colour.
import fs from 'node:fs';
import { startBrowser } from '../../e2e/lib/harness.mjs';

export async function printDrawn(listFile, measure, ground = '') {
    const files = JSON.parse(fs.readFileSync(listFile, 'utf8'));
    const browser = await startBrowser();
    const shown = {};
    try {
        const page = await browser.context.newPage();
        await page.setContent('<!doctype html><html><body></body></html>');
        for (const file of files) {
            // A data address keeps the canvas readable (a file address would taint it).
            const address = 'data:application/octet-stream;base64,' + fs.readFileSync(file).toString('base64');
            shown[file] = await page.evaluate(async ({ src, measured, under }) => {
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
                if (under) {
                    g.fillStyle = under;
                    g.fillRect(0, 0, canvas.width, canvas.height);
                }
                g.drawImage(img, 0, 0);
                // eslint-disable-next-line no-new-func
                return new Function(`return (${measured});`)()(g, canvas.width, canvas.height);
            }, { src: address, measured: measure.toString(), under: ground });
        }
    } finally {
        await browser.close();
    }
    process.stdout.write(JSON.stringify(shown));
}
