// The colour headless Chromium shows at the centre of each picture file laid on a white page: node on-a-white-page.mjs
// FILES.json. FILES.json lists paths; prints one JSON object from each path to [red, green, blue], or { error } for a
// picture the browser cannot show. The browser brings the picture's colours into its sRGB canvas and lays them, by
// their alpha, on the white.
import { printDrawn } from './drawn-in-chromium.mjs';

await printDrawn(process.argv[2], (g, width, height) => {
    const px = g.getImageData(width >> 1, height >> 1, 1, 1).data;
    return [px[0], px[1], px[2]];
}, '#ffffff');
