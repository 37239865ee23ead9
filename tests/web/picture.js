// The game's picture as the page tests read it: RGBA bytes of 256 x 384, the colours of its
// texts, and where the ship and the pause line are.
'use strict';

const W = 256, H = 384;
const WHITE = [255, 255, 255], YELLOW = [255, 255, 0], GREEN = [0, 255, 0], CYAN = [0, 255, 255];

const at = (px, x, y) => [px[(y * W + x) * 4], px[(y * W + x) * 4 + 1], px[(y * W + x) * 4 + 2]];
const same = (a, b) => a[0] === b[0] && a[1] === b[1] && a[2] === b[2];
const isBlack = (c) => c[0] === 0 && c[1] === 0 && c[2] === 0;

// The colours found in a band of rows, as "r,g,b" keys with counts.
function coloursIn(px, top, bottom, left = 0, right = W) {
  const found = new Map();
  for (let y = top; y < bottom; ++y)
    for (let x = left; x < right; ++x) {
      const k = at(px, x, y).join(',');
      found.set(k, (found.get(k) || 0) + 1);
    }
  return found;
}

// Mean difference per channel between the canvas and a reference over a rectangle.
function meanDiff(px, ref, left, top, right, bottom) {
  let sum = 0, n = 0;
  for (let y = top; y < bottom; ++y)
    for (let x = left; x < right; ++x) {
      for (let c = 0; c < 3; ++c) sum += Math.abs(px[(y * W + x) * 4 + c] - ref[(y * W + x) * 4 + c]);
      n += 3;
    }
  return sum / n;
}

// Where the ship is: the middle of the pixels in its rows that differ from the backdrop.
function shipX(px, ref) {
  const xs = [];
  for (let y = 322; y < 350; ++y)
    for (let x = 0; x < W; ++x) {
      const i = (y * W + x) * 4;
      const d = Math.abs(px[i] - ref[i]) + Math.abs(px[i + 1] - ref[i + 1]) + Math.abs(px[i + 2] - ref[i + 2]);
      if (d > 90) xs.push(x);
    }
  xs.sort((a, b) => a - b);
  return xs.length > 50 ? xs[xs.length >> 1] : -1;
}

const pauseInk = (p) => coloursIn(p, 160, 192, 80, 180).get(YELLOW.join(',')) || 0;

// The title's texts in their colours: what each band must hold, and the page has shown it
// once its top line is drawn and the maker's lines are there too.
const TITLE_BANDS = [
  { top: 40, bottom: 60, colour: YELLOW, what: '"THE OLD STYLE GAME"' },
  { top: 190, bottom: 210, colour: GREEN, what: 'the version line' },
  { top: 230, bottom: 270, colour: WHITE, what: 'the key lines' },
  { top: 300, bottom: 340, colour: CYAN, what: 'the maker\'s lines' },
];
const titleDrawn = (p) => coloursIn(p, 40, 60).get(CYAN.join(',')) === undefined && !!coloursIn(p, 320, 340).get(CYAN.join(','));
// The story's first line, white on black, where the title had its yellow top line.
const storyShown = (p) => (coloursIn(p, 40, 60).get(YELLOW.join(',')) || 0) === 0 && (coloursIn(p, 60, 78).get(WHITE.join(',')) || 0) > 40;

// A band holds text of one colour on black, and nothing else: [ok, what was found].
function textBand(px, top, bottom, colour) {
  const found = coloursIn(px, top, bottom);
  const ink = found.get(colour.join(',')) || 0;
  const others = [...found.keys()].filter((k) => k !== '0,0,0' && k !== colour.join(','));
  return [ink > 40 && others.length === 0, `${ink} pixels of ${colour} and no other colour (${others.slice(0, 3)})`];
}

// In the page: a canvas's pixels as base64 (a plain array is many times slower to hand over).
function canvasBase64(canvas) {
  const d = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  let s = '';
  for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
  return btoa(s);
}

module.exports = {
  W, H, WHITE, YELLOW, GREEN, CYAN, at, same, isBlack, coloursIn, meanDiff, shipX, pauseInk,
  TITLE_BANDS, titleDrawn, storyShown, textBand, canvasBase64,
};
