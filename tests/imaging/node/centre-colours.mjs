// The colour headless Chromium shows at the centre of each picture file: node centre-colours.mjs FILES.json
// FILES.json lists paths; prints one JSON object from each path to [red, green, blue], or { error } for a picture the
// browser cannot show. The browser draws the picture through its colour management into an sRGB canvas.
import { printDrawn } from './drawn-in-chromium.mjs';

await printDrawn(process.argv[2], (g, width, height) => {
    const px = g.getImageData(width >> 1, height >> 1, 1, 1).data;
    return [px[0], px[1], px[2]];
});
