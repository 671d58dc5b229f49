// How headless Chromium shows picture files: node shown-in-chromium.mjs FILES.json
// FILES.json lists paths; prints one JSON object from each path to { width, height, quadrants }, the picture's size as
// the browser lays it out (its orientation tag applied) and the letters of the colours at the centres of its four
// quadrants (upper left, upper right, lower left, lower right): R, G, Y or B for the nearest of red, green, yellow
// and blue, ? for none. A picture the browser cannot show gets { error }.
import { printDrawn } from './drawn-in-chromium.mjs';

await printDrawn(process.argv[2], (g, width, height) => {
    const colours = { R: [220, 0, 0], G: [0, 200, 0], Y: [255, 255, 0], B: [0, 0, 255] };
    let quadrants = '';
    for (const [fx, fy] of [[1, 1], [3, 1], [1, 3], [3, 3]]) {
        const px = g.getImageData(Math.floor(width * fx / 4), Math.floor(height * fy / 4), 1, 1).data;
        let letter = '?';
        for (const [l, c] of Object.entries(colours)) {
            if (c.every((v, i) => Math.abs(v - px[i]) < 50))
                letter = l;
        }
        quadrants += letter;
    }
    return { width, height, quadrants };
});
