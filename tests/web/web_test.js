// Plays the web version in Debian's Chromium, headless, and checks the canvas's pixels.
// Usage: node web_test.js SCENARIO  with ZX_WEB_DIR (the built page), ZX_DATA_DIR (the
// desktop build's data folder), ZX_NPM_DIR (where npm ci put the browser driver) and
// ZX_VERSION (the game's version, which the page's title carries).
// Scenarios: play (title, story, area 0, ship, sound), end (Esc on the title, a new start),
// select (the area select over the title, area 17), pad (a gamepad plays; losing the focus pauses).
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const { chromium } = require(path.join(process.env.ZX_NPM_DIR, 'node_modules', 'playwright-core'));
const webDir = process.env.ZX_WEB_DIR;
const dataDir = process.env.ZX_DATA_DIR;
const W = 256, H = 384;
const WHITE = [255, 255, 255], YELLOW = [255, 255, 0], GREEN = [0, 255, 0], CYAN = [0, 255, 255];

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
  return ok;
}

// Our own loopback server, on a port the system picks.
function serve() {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(__dirname, '..', '..', 'web', 'serve.py'), webDir, '--port', '0']);
    server.stdout.on('data', (chunk) => {
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(chunk.toString());
      if (m) resolve({ server, url: m[0] });
    });
    server.on('exit', (code) => reject(new Error(`the server stopped (${code})`)));
  });
}

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zx-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    permissions: ['clipboard-read', 'clipboard-write'],
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync'],
    viewport: { width: 800, height: 900 },
  });
  return { context, profile };
}

// Everything the page logs as an error, and every failed request, fails the run.
function watchErrors(page) {
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(`console: ${m.text()}`); });
  page.on('pageerror', (e) => errors.push(`page: ${e.message}`));
  page.on('requestfailed', (r) => errors.push(`request: ${r.url()} ${r.failure().errorText}`));
  page.on('response', (r) => { if (r.status() >= 400) errors.push(`response: ${r.url()} ${r.status()}`); });
  return errors;
}

// The canvas's pixels as RGBA bytes (sent as base64: a plain array is many times slower).
async function canvasPixels(page) {
  const b64 = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
    return btoa(s);
  });
  return Buffer.from(b64, 'base64');
}

// The browser decodes a backdrop file for comparison (its decoder, not the game's).
async function decodeInPage(page, file) {
  const b64 = fs.readFileSync(path.join(dataDir, file)).toString('base64');
  return page.evaluate(async (data) => {
    const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/jpeg' }),
                                           { colorSpaceConversion: 'none' });
    const c = new OffscreenCanvas(256, 384);
    const g = c.getContext('2d');
    g.fillStyle = '#000';
    g.fillRect(0, 0, 256, 384);
    g.drawImage(bitmap, 0, 0);
    const d = g.getImageData(0, 0, 256, 384).data;
    let s = '';
    for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
    return btoa(s);
  }, b64).then((out) => Buffer.from(out, 'base64'));
}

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

// A band holds text of one colour on black, and nothing else.
function textBand(px, top, bottom, colour, what) {
  const found = coloursIn(px, top, bottom);
  const ink = found.get(colour.join(',')) || 0;
  const others = [...found.keys()].filter((k) => k !== '0,0,0' && k !== colour.join(','));
  check(ink > 40 && others.length === 0, `${what}: ${ink} pixels of ${colour} and no other colour (${others.slice(0, 3)})`);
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

async function waitFor(what, fn, timeoutMs) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const v = await fn();
    if (v) {
      check(true, what);
      return v;
    }
    if (Date.now() > until) {
      check(false, `${what} within ${timeoutMs} ms`);
      return null;
    }
    await new Promise((r) => setTimeout(r, 100));
  }
}

async function tap(page, key) {
  await page.keyboard.down(key);
  await page.waitForTimeout(120);
  await page.keyboard.up(key);
}

async function checkTitle(page, label) {
  const px = await waitFor(`${label}: the title's texts`, async () => {
    const frames = await page.evaluate(() => ZxPage.frames);
    if (!frames) return null;
    const p = await canvasPixels(page);
    return (coloursIn(p, 40, 60).get(CYAN.join(',')) === undefined &&
            coloursIn(p, 320, 340).get(CYAN.join(','))) ? p : null;
  }, 15000);
  if (!px) return;
  textBand(px, 40, 60, YELLOW, `${label}: "THE OLD STYLE GAME"`);
  textBand(px, 190, 210, GREEN, `${label}: the version line`);
  textBand(px, 230, 270, WHITE, `${label}: the key lines`);
  textBand(px, 300, 340, CYAN, `${label}: the maker's lines`);
  const logo = coloursIn(px, 70, 182, 16, 240);
  const logoInk = [...logo.entries()].filter(([k]) => k !== '0,0,0').reduce((s, [, n]) => s + n, 0);
  check(logoInk > 2000 && logo.size > 4, `${label}: the logo is drawn (${logoInk} pixels, ${logo.size} colours)`);
  check(isBlack(at(px, 5, 5)) && isBlack(at(px, 250, 380)), `${label}: black around the texts`);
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

async function scenarioPlay(page, url) {
  const t0 = Date.now();
  await page.goto(url);
  await checkTitle(page, 'title');
  const caption = `ZANDORAX Ver${process.env.ZX_VERSION}`;
  check((await page.title()) === caption, `the page's title is "${caption}" (${await page.title()})`);
  const box = await page.$eval('#canvas', (c) => [c.getBoundingClientRect().width, c.getBoundingClientRect().height]);
  check(box[0] % 256 === 0 && box[1] / box[0] === 1.5 && box[0] >= 512,
        `the picture is scaled by a whole factor to fit (${box})`);
  check(await page.evaluate(() => ZxPage.audio.status().context) === 'none', 'no sound before the first key');
  console.log(`     first title frame ${Date.now() - t0} ms after the page was asked for`);

  await tap(page, 'Space');
  await waitFor('the sound running after the first key',
                () => page.evaluate(() => ZxPage.audio.status().context === 'running'), 3000);
  await waitFor('the start effect is heard', () => page.evaluate(() => ZxPage.audio.status().level > 0.01), 3000);

  await waitFor('the story\'s first line', async () => {
    const p = await canvasPixels(page);
    return (coloursIn(p, 60, 78).get(WHITE.join(',')) || 0) > 40;
  }, 10000);

  const ref = await decodeInPage(page, 'bg01.jpg');
  const area = await waitFor('area 0 over its backdrop', async () => {
    const p = await canvasPixels(page);
    return meanDiff(p, ref, 0, 120, 256, 300) < 8 ? p : null;
  }, 30000);
  if (!area) return;
  const other = await decodeInPage(page, 'bg02.jpg');
  check(meanDiff(area, other, 0, 120, 256, 300) > 3 * meanDiff(area, ref, 0, 120, 256, 300),
        'the backdrop is area 0\'s, not another area\'s');
  check((coloursIn(area, 360, 378, 30, 226).get(WHITE.join(',')) || 0) > 40, 'the status line under the field');

  await waitFor('area 0\'s tune playing', () => page.evaluate(() => {
    const s = ZxPage.audio.status();
    return s.music === '/data/bgm1.ogg' && s.musicStarted && s.musicMode === 2 && s.level > 0.01;
  }), 8000);

  const before = shipX(area, ref);
  check(before > 100 && before < 160, `the ship starts in the middle (x ${before})`);
  // Held through "READY" and "GO!": the ship moves once play begins.
  await page.keyboard.down('ArrowLeft');
  let moved = before;
  await waitFor('a held Left moves the ship left', async () => {
    moved = shipX(await canvasPixels(page), ref);
    return moved >= 0 && moved < before - 40;
  }, 10000);
  await page.keyboard.up('ArrowLeft');
  console.log(`     ship x ${before} -> ${moved}`);
}

// Waits for a backdrop under the field, and checks it is that one and not another.
async function waitForBackdrop(page, file, otherFile, what) {
  const ref = await decodeInPage(page, file);
  const px = await waitFor(what, async () => {
    const p = await canvasPixels(page);
    return meanDiff(p, ref, 0, 120, 256, 300) < 8 ? p : null;
  }, 30000);
  if (!px) return null;
  const other = await decodeInPage(page, otherFile);
  const near = meanDiff(px, ref, 0, 120, 256, 300), far = meanDiff(px, other, 0, 120, 256, 300);
  // Caught as its strips are still revealed: a part of the field may yet be the story's.
  check(far > 2 * near, `the backdrop is ${file}, not ${otherFile} (${near.toFixed(1)} against ${far.toFixed(1)})`);
  return { px, ref };
}

// The browser's own clipboard, as the page's copy, cut and paste events see it.
const clipboardText = (page) => page.evaluate(() => navigator.clipboard.readText());

// Ways of answering the area select with 17: typed, and through the clipboard (cut, then
// pasted back; and pasted over a typed answer from what another program copied).
const answers = [
  { how: 'typed', async answer(page) { await page.keyboard.type('17'); } },
  { how: 'cut and pasted', async answer(page) {
    await page.keyboard.type('17');
    await page.keyboard.press('Control+A');
    await page.keyboard.press('Control+X');
    check(await clipboardText(page) === '17', `Ctrl+X puts the answer on the clipboard ("${await clipboardText(page)}")`);
    await page.keyboard.type('3');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Control+V');
  } },
  { how: 'pasted from elsewhere', async answer(page) {
    await page.evaluate(() => navigator.clipboard.writeText('\t17\n'));
    await page.keyboard.type('9');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Control+V');
  } },
];

async function scenarioSelect(page, url) {
  for (const { how, answer } of answers) {
    await page.goto(url);
    await checkTitle(page, `${how}: title`);
    const title = await canvasPixels(page);
    await page.keyboard.down('Shift');
    await tap(page, 'ArrowLeft');
    await page.keyboard.up('Shift');
    // The panel sits in the middle of the picture; the title's top line stays around it.
    const panel = await waitFor(`${how}: Shift+Left shows the area select inside the picture`, async () => {
      const p = await canvasPixels(page);
      return meanDiff(p, title, 20, 150, 236, 230) > 30 ? p : null;
    }, 5000);
    if (!panel) return;
    check(meanDiff(panel, title, 0, 0, 256, 100) === 0, `${how}: the picture around the panel is untouched`);
    await answer(page);
    await tap(page, 'Enter');
    // Area 17 has the second guardian's backdrop; area 0 the first's.
    await waitForBackdrop(page, 'bg02.jpg', 'bg01.jpg', `${how}: area 17 over its backdrop`);
  }
}

// A gamepad the page's script reports through navigator.getGamepads, set from the test.
async function fakePad(page) {
  await page.addInitScript(() => {
    window.zxPad = { buttons: new Array(17).fill(0), axes: [0, 0, 0, 0] };
    // Browsers tell of a pad once it is used on the page.
    window.addEventListener('load', () => window.dispatchEvent(new Event('gamepadconnected')));
    navigator.getGamepads = () => [{
      id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: performance.now(),
      buttons: window.zxPad.buttons.map((v) => ({ pressed: v > 0.5, value: v })),
      axes: window.zxPad.axes.slice(),
    }];
  });
}
const setPad = (page, what) => page.evaluate((w) => {
  if (w.button !== undefined) window.zxPad.buttons[w.button] = w.value;
  if (w.axis !== undefined) window.zxPad.axes[w.axis] = w.value;
}, what);

// Pixels that differ from the backdrop in a column above the ship: its shots.
function shotPixels(px, ref, x) {
  let n = 0;
  for (let y = 40; y < 318; ++y)
    for (let cx = Math.max(0, x - 8); cx < Math.min(W, x + 8); ++cx) {
      const i = (y * W + cx) * 4;
      if (Math.abs(px[i] - ref[i]) + Math.abs(px[i + 1] - ref[i + 1]) + Math.abs(px[i + 2] - ref[i + 2]) > 90) ++n;
    }
  return n;
}

async function scenarioPad(page, url) {
  await fakePad(page);
  await page.goto(url);
  await checkTitle(page, 'title');
  await setPad(page, { button: 0, value: 1 });  // A: as Space
  await page.waitForTimeout(150);
  await setPad(page, { button: 0, value: 0 });
  const area = await waitForBackdrop(page, 'bg01.jpg', 'bg02.jpg', 'the pad\'s A starts area 0');
  if (!area) return;
  const before = shipX(area.px, area.ref);
  await setPad(page, { axis: 0, value: -1 });  // the left stick pushed left
  let moved = before;
  await waitFor('the left stick moves the ship left', async () => {
    moved = shipX(await canvasPixels(page), area.ref);
    return moved >= 0 && moved < before - 40;
  }, 10000);
  await setPad(page, { axis: 0, value: 0 });
  console.log(`     ship x ${before} -> ${moved}`);

  await setPad(page, { button: 0, value: 1 });  // A held: a stream of shots
  let seen = 0;
  for (let i = 0; i < 8; ++i) {
    await page.waitForTimeout(60);
    const p = await canvasPixels(page);
    if (shotPixels(p, area.ref, shipX(p, area.ref)) > 40) ++seen;
  }
  await setPad(page, { button: 0, value: 0 });
  check(seen >= 5, `A held fires: shots above the ship in ${seen} of 8 frames`);

  // The page loses the focus: play pauses, and Shift goes on, as on the desktop.
  const pauseInk = (p) => coloursIn(p, 160, 192, 80, 180).get(YELLOW.join(',')) || 0;
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  await waitFor('losing the focus shows "PAUSE"', async () => pauseInk(await canvasPixels(page)) > 40, 5000);
  const paused = await canvasPixels(page);
  await page.waitForTimeout(300);
  check(meanDiff(await canvasPixels(page), paused, 0, 0, 256, 384) === 0, 'nothing moves while paused');
  await tap(page, 'Shift');
  await waitFor('Shift goes on with play', async () => pauseInk(await canvasPixels(page)) === 0, 5000);
}

async function scenarioEnd(page, url) {
  await page.goto(url);
  await checkTitle(page, 'title');
  await tap(page, 'Escape');
  const ended = await waitFor('the page says the game has ended',
                              () => page.evaluate(() => !document.getElementById('ended').hidden), 5000);
  if (!ended) return;
  const text = await page.textContent('#ended-text');
  check(/ended/i.test(text), `the line says so ("${text}")`);
  const frames = await page.evaluate(() => ZxPage.frames);
  await page.waitForTimeout(500);
  check(await page.evaluate(() => ZxPage.frames) === frames, 'nothing is drawn after the end');

  await page.evaluate(() => { ZxPage.frames = 0; });
  await page.click('#again');
  check(await page.evaluate(() => document.getElementById('ended').hidden), 'the button starts it again');
  await checkTitle(page, 'title again');
  await tap(page, 'Space');
  await waitFor('the new game leaves the title', async () => {
    const p = await canvasPixels(page);
    return (coloursIn(p, 40, 60).get(YELLOW.join(',')) || 0) === 0;
  }, 5000);
}

const scenarios = { play: scenarioPlay, end: scenarioEnd, select: scenarioSelect, pad: scenarioPad };

async function main() {
  const name = process.argv[2];
  if (!scenarios[name]) {
    console.error(`usage: node web_test.js ${Object.keys(scenarios).join('|')}`);
    process.exit(2);
  }
  const { server, url } = await serve();
  const { context, profile } = await launch();
  try {
    const page = context.pages()[0] || await context.newPage();
    const errors = watchErrors(page);
    await scenarios[name](page, url);
    check(errors.length === 0, `the page logs no errors${errors.length ? ': ' + errors.join('; ') : ''}`);
  } finally {
    await context.close();
    server.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(failures ? `${failures} check(s) failed` : 'all checks passed');
  process.exit(failures ? 1 : 0);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
