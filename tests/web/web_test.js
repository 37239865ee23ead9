// Plays the web version in Debian's Chromium, headless, and checks the canvas's pixels.
// Usage: node web_test.js SCENARIO  with ZX_WEB_DIR (the built page), ZX_DATA_DIR (the
// desktop build's data folder), ZX_NPM_DIR (where npm ci put the browser driver) and
// ZX_VERSION (the game's version, which the page's title carries).
// Scenarios: play (title, story, area 0, ship, sound), end (Esc on the title, a new start),
// select (the area select over the title, area 17), pad (a gamepad plays; losing the focus pauses),
// phone (touch play upright and sideways), offline (a reload without the network; the
// installability check), update (a new version replaces the kept files), scale (the picture filling a 1280 x 720 screen with crisp pixels, then at a whole factor),
// replay (a page recording checked by the simulator; a desktop replay watched in the page),
// nocodec (area 0's tune heard from the page's output, and heard again from its start, with
// the browser's decoder refusing Ogg Vorbis).
// ZX_SIM names zandorax-sim for the replay scenario.
'use strict';
const { spawn, spawnSync } = require('child_process');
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
function serve(dir = webDir) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(__dirname, '..', '..', 'web', 'serve.py'), dir, '--port', '0']);
    server.stdout.on('data', (chunk) => {
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(chunk.toString());
      if (m) resolve({ server, url: m[0] });
    });
    server.on('exit', (code) => reject(new Error(`the server stopped (${code})`)));
  });
}

async function launch(options) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zx-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    permissions: ['clipboard-read', 'clipboard-write'],
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync'],
    viewport: { width: 800, height: 900 },
    ...options,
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

// The game's picture as RGBA bytes, from the canvas the page keeps it in at its own size
// (sent as base64: a plain array is many times slower).
async function canvasPixels(page) {
  const b64 = await page.evaluate(() => {
    const c = ZxPage.pictureCanvas();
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
  // 800 x 900 less the controls below: a whole factor of 2 fills most of the height.
  const box = await page.$eval('#screen', (c) => [c.getBoundingClientRect().width, c.getBoundingClientRect().height]);
  check(box[0] === 512 && box[1] === 768, `the picture is scaled by a whole factor to fill (${box})`);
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

  // A tap is remembered for about a frame: a Ctrl tapped a second before Shift does not
  // hide "PAUSE".
  await tap(page, 'Control');
  await page.waitForTimeout(1000);
  await tap(page, 'Shift');
  await waitFor('Shift a second after a Ctrl tap shows "PAUSE"', async () => pauseInk(await canvasPixels(page)) > 40, 5000);
  // A release and a new press within one frame look like a key held on: the game must see
  // the first tap end before the second begins.
  await page.waitForTimeout(300);
  await tap(page, 'Shift');
  await waitFor('Shift again goes on with play', async () => pauseInk(await canvasPixels(page)) === 0, 5000);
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
  // Silence costs nothing (behaviour.md [quiet-card]): the sound that Escape unlocked stops.
  await waitFor('the page\'s sound is suspended after 2.5 s without a sound',
                () => page.evaluate(() => ZxPage.audio.status().context === 'suspended'), 6000);

  await page.evaluate(() => { ZxPage.frames = 0; });
  await page.click('#again');
  check(await page.evaluate(() => document.getElementById('ended').hidden), 'the button starts it again');
  await checkTitle(page, 'title again');
  await tap(page, 'Space');
  await waitFor('the new game leaves the title', async () => {
    const p = await canvasPixels(page);
    return (coloursIn(p, 40, 60).get(YELLOW.join(',')) || 0) === 0;
  }, 5000);
  await waitFor('its start effect resumes the sound', () => page.evaluate(() => ZxPage.audio.status().context === 'running'), 3000);
}

// A phone held upright: 390 x 844 CSS pixels at three device pixels each, touch only.
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

// Real touch events through the DevTools protocol; points are in CSS pixels, each with its id.
class Fingers {
  constructor(cdp) {
    this.cdp = cdp;
    this.down = new Map();
  }
  async send(type) {
    const touchPoints = [...this.down.entries()].map(([id, p]) => ({ x: p.x, y: p.y, id, radiusX: 5, radiusY: 5, force: 1 }));
    await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  }
  async start(id, x, y) {
    this.down.set(id, { x, y });
    await this.send('touchStart');
  }
  async move(id, x, y) {
    this.down.set(id, { x, y });
    await this.send('touchMove');
  }
  // The protocol's touchEnd lifts every finger.
  async endAll() {
    this.down.clear();
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }
  async tap(x, y, ms = 80) {
    await this.start(9, x, y);
    await new Promise((r) => setTimeout(r, ms));
    await this.endAll();
  }
}

const rectOf = (page, sel) => page.$eval(sel, (e) => {
  const r = e.getBoundingClientRect();
  return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height,
           visible: getComputedStyle(e).display !== 'none' };
});
const centre = (r) => [r.left + r.width / 2, r.top + r.height / 2];
const overlaps = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
const pauseInk = (p) => coloursIn(p, 160, 192, 80, 180).get(YELLOW.join(',')) || 0;
const TOUCH_BUTTONS = ['#pause', '#giveup', '#area', '#sound'];

// The touch buttons: shown, thumb-sized, and outside the picture on the given side of it.
async function checkButtons(page, side, label) {
  const screen = await rectOf(page, '#screen');
  for (const sel of TOUCH_BUTTONS) {
    const b = await rectOf(page, sel);
    check(b.visible && b.width >= 44 && b.height >= 44 && !overlaps(b, screen) &&
          (side === 'below' ? b.top >= screen.bottom : b.left >= screen.right),
          `${label}: ${sel} is a thumb-sized button ${side} the picture (${Math.round(b.width)} x ${Math.round(b.height)} at ${Math.round(b.left)},${Math.round(b.top)}; picture ${Math.round(screen.left)},${Math.round(screen.top)} to ${Math.round(screen.right)},${Math.round(screen.bottom)})`);
  }
  return screen;
}

async function scenarioPhone(page, url, context) {
  const cdp = await context.newCDPSession(page);
  const fingers = new Fingers(cdp);
  await page.goto(url);
  await checkTitle(page, 'upright: title');
  const screen = await checkButtons(page, 'below', 'upright');
  check(screen.height >= 500 && screen.width >= 330, `upright: the picture fills the phone's width (${screen.width} x ${screen.height})`);
  const [cx, cy] = centre(screen);

  await fingers.tap(cx, cy);
  await waitFor('a tap on the title leads to the story', async () => {
    const p = await canvasPixels(page);
    return (coloursIn(p, 40, 60).get(YELLOW.join(',')) || 0) === 0 && (coloursIn(p, 60, 78).get(WHITE.join(',')) || 0) > 40;
  }, 10000);
  await waitFor('the tap unlocked the sound', () => page.evaluate(() => ZxPage.audio.status().context === 'running'), 3000);
  // More taps on the way pass the story's pauses as Space does.
  const ref = await decodeInPage(page, 'bg01.jpg');
  const area = await waitFor('taps reach area 0', async () => {
    const p = await canvasPixels(page);
    if (meanDiff(p, ref, 0, 120, 256, 300) < 8) return p;
    await fingers.tap(cx, cy, 40);
    return null;
  }, 40000);
  if (!area) return;

  // The sound button silences the tune without stopping it; M brings it back.
  await waitFor('area 0\'s tune is heard', () => page.evaluate(() => ZxPage.audio.status().level > 0.01), 8000);
  await fingers.tap(...centre(await rectOf(page, '#sound')));
  await waitFor('the sound button silences the page', () => page.evaluate(() => {
    const s = ZxPage.audio.status();
    return s.level === 0 && s.musicMode === 2 && document.getElementById('sound').textContent === 'Sound off';
  }), 3000);
  await tap(page, 'KeyM');
  await waitFor('M turns the sound on again', () => page.evaluate(() => ZxPage.audio.status().level > 0.01), 3000);
  await tap(page, 'KeyM');
  // A finger put down on the picture away from the ship and dragged to the left: the ship
  // goes left by about as much, and fires while the finger stays.
  const before = shipX(await canvasPixels(page), ref);
  await fingers.start(1, cx + 60, cy - 100);
  for (let i = 1; i <= 8; ++i) await fingers.move(1, cx + 60 - i * 12, cy - 100);
  let moved = before;
  await waitFor('a drag to the left moves the ship left', async () => {
    moved = shipX(await canvasPixels(page), ref);
    return moved >= 0 && moved < before - 40;
  }, 5000);
  console.log(`     ship x ${before} -> ${moved}`);

  // A second finger on the pause button while the first still steers.
  const [px, py] = centre(await rectOf(page, '#pause'));
  await fingers.start(2, px, py);
  await waitFor('the pause button, with a finger still on the picture, shows "PAUSE"',
                async () => pauseInk(await canvasPixels(page)) > 40, 5000);
  await fingers.endAll();
  // The game takes the next press after it has seen this one let go, a frame or more later.
  await page.waitForTimeout(300);
  await fingers.tap(px, py, 120);
  await waitFor('the pause button again goes on with play', async () => pauseInk(await canvasPixels(page)) === 0, 5000);

  // A finger held still: the ship fires and stays where it is.
  await fingers.start(1, cx + 60, cy - 100);
  let seen = 0;
  for (let i = 0; i < 16; ++i) {
    await page.waitForTimeout(60);
    const p = await canvasPixels(page);
    if (shotPixels(p, ref, shipX(p, ref)) > 40) ++seen;
  }
  check(seen >= 6, `a finger held on the picture fires: shots above the ship in ${seen} of 16 looks`);
  const still = shipX(await canvasPixels(page), ref);
  await page.waitForTimeout(300);
  const after = shipX(await canvasPixels(page), ref);
  check(Math.abs(after - still) <= 16, `a finger held still keeps the ship still (x ${still} then ${after})`);
  await fingers.endAll();

  await page.reload();
  await checkTitle(page, 'reloaded');
  check(await page.evaluate(() => ZxPage.audio.muted && document.getElementById('sound').textContent === 'Sound off'),
        'the sound stays off while the page stays open');

  // Sideways: the buttons beside the picture, which they do not cover; the area select from
  // its button, answered on the phone's number keyboard.
  await page.setViewportSize({ width: 844, height: 390 });
  await page.waitForTimeout(300);
  const side = await checkButtons(page, 'beside', 'sideways');
  check(side.height >= 380, `sideways: the picture fills the height (${side.width} x ${side.height})`);
  await fingers.tap(...centre(await rectOf(page, '#area')), 150);
  await waitFor('the area button opens the area select', () => page.evaluate(() => document.activeElement.id === 'answer'), 5000);
  check(await page.$eval('#answer', (e) => e.inputMode) === 'numeric', 'the answer field asks for the number keyboard');
  await page.keyboard.insertText('17');
  await page.keyboard.press('Enter');
  await waitForBackdrop(page, 'bg02.jpg', 'bg01.jpg', 'the typed 17 starts area 17');
}

// The page's own service worker has kept every file, the tunes too.
async function waitForKept(page) {
  return waitFor('the service worker keeps the page and its tunes', () => page.evaluate(async () => {
    if (!navigator.serviceWorker.controller) return false;
    const files = ['./', 'zandorax.wasm', 'zandorax.data', 'data/bgm1.ogg', 'data/bgm7.ogg'];
    for (const f of files) if (!(await caches.match(f))) return false;
    return true;
  }), 30000);
}

async function scenarioOffline(page, url, context) {
  await page.goto(url);
  await checkTitle(page, 'first visit');
  if (!await waitForKept(page)) return;
  const cdp = await context.newCDPSession(page);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  check(installabilityErrors.length === 0, `Chromium finds the page installable (${JSON.stringify(installabilityErrors)})`);
  const manifest = await cdp.send('Page.getAppManifest');
  check(manifest.errors.length === 0 && /"display": "standalone"/.test(manifest.data) && /"orientation": "portrait"/.test(manifest.data),
        `the manifest reads without errors, standalone and upright (${JSON.stringify(manifest.errors)})`);
  check(await page.$eval('meta[name=description]', (m) => m.content.length > 20), 'the page has a description');

  await context.setOffline(true);
  await page.reload();
  await checkTitle(page, 'offline');
  await tap(page, 'Space');
  await waitForBackdrop(page, 'bg01.jpg', 'bg02.jpg', 'offline: area 0 over its backdrop');
  await waitFor('offline: area 0\'s tune playing', () => page.evaluate(() => {
    const s = ZxPage.audio.status();
    return s.music === '/data/bgm1.ogg' && s.musicStarted && s.level > 0.01;
  }), 10000);
  await context.setOffline(false);
}

// A new version of the page, served where the old one was: after a reload it has replaced
// every kept file, and the old version's files are gone.
async function scenarioUpdate(page, url, context) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zx-page-'));
  fs.cpSync(webDir, dir, { recursive: true });
  const { server, url: here } = await serve(dir);
  try {
    await page.goto(here);
    await checkTitle(page, 'the old version');
    if (!await waitForKept(page)) return;
    const old = await page.evaluate(() => caches.keys());
    const version = /const VERSION = '([0-9a-f]+)'/.exec(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8'));
    check(old.length === 1 && version && old[0] === `zandorax-${version[1]}`, `one cache, named after the version (${old})`);
    fs.appendFileSync(path.join(dir, 'page.js'), '\nZxPage.newVersion = true;\n');
    fs.writeFileSync(path.join(dir, 'sw.js'), fs.readFileSync(path.join(dir, 'sw.js'), 'utf8').replace(/const VERSION = '[0-9a-f]+'/, "const VERSION = 'b0b0b0'"));
    await page.reload();
    await waitFor('the new version takes over and deletes the old files', () => page.evaluate(async () =>
      (await caches.keys()).join() === 'zandorax-b0b0b0' && !!(await caches.match('data/bgm1.ogg'))), 30000);
    await context.setOffline(true);
    await page.reload();
    await checkTitle(page, 'the new version offline');
    check(await page.evaluate(() => ZxPage.newVersion === true), 'the page offline is the new version');
    await context.setOffline(false);
  } finally {
    server.kill();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// The screen's pixels as the browser shows them, decoded in the page.
async function screenShot(page, r) {
  const png = await page.screenshot({ clip: { x: r.left, y: r.top, width: r.width, height: r.height } });
  return page.evaluate(async (data) => {
    const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const c = new OffscreenCanvas(bitmap.width, bitmap.height);
    const g = c.getContext('2d');
    g.drawImage(bitmap, 0, 0);
    const d = g.getImageData(0, 0, bitmap.width, bitmap.height).data;
    let s = '';
    for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
    return { w: bitmap.width, h: bitmap.height, b64: btoa(s) };
  }, png.toString('base64')).then((o) => ({ w: o.w, h: o.h, px: Buffer.from(o.b64, 'base64') }));
}

async function scenarioScale(page, url) {
  await page.goto(url);
  await checkTitle(page, 'title');
  const r = await rectOf(page, '#screen');
  check(r.height >= 700 && r.height <= 720 && Math.abs(r.width / r.height - 256 / 384) < 0.01,
        `at 1280 x 720 the picture is ${r.width} x ${r.height}: at least 700 tall, its shape kept`);
  await page.waitForTimeout(500);
  await checkShown(page, r, 'scaled smoothly down');
  // At a whole factor the browser enlarges the picture itself.
  await page.setViewportSize({ width: 800, height: 900 });
  await waitFor('the picture at twice its size at 800 x 900', async () => (await rectOf(page, '#screen')).height === 2 * H, 5000);
  await page.waitForTimeout(500);
  await checkShown(page, await rectOf(page, '#screen'), 'at twice its size');
}

// The screen as the browser shows it against the game's picture.
async function checkShown(page, r, label) {
  const pic = await canvasPixels(page);
  const shot = await screenShot(page, r);
  const sx = shot.w / W, sy = shot.h / H;
  const scr = (x, y) => { const i = (y * shot.w + x) * 4; return [shot.px[i], shot.px[i + 1], shot.px[i + 2]]; };
  const dist = (a, b) => Math.max(Math.abs(a[0] - b[0]), Math.abs(a[1] - b[1]), Math.abs(a[2] - b[2]));
  const TOL = 24;
  // Every picture pixel's middle on the screen shows its colour.
  let blocks = 0, wrong = 0;
  for (let y = 0; y < H; ++y)
    for (let x = 0; x < W; ++x) {
      ++blocks;
      if (dist(scr(Math.floor((x + 0.5) * sx), Math.floor((y + 0.5) * sy)), at(pic, x, y)) > TOL) ++wrong;
    }
  check(wrong / blocks < 0.01, `${label}: every picture pixel is a block of its own colour on the screen (${wrong} of ${blocks} differ)`);
  // Across a sharp edge between two flat stretches (two pixels of one colour, then two of
  // another, in rows that are the same above and below), at most one screen pixel is neither.
  let edges = 0, smeared = 0, widest = 0;
  for (let y = 1; y < H - 1; ++y)
    for (let x = 1; x < W - 2; ++x) {
      const a = at(pic, x, y), b = at(pic, x + 1, y);
      if (dist(a, b) < 96 || !same(at(pic, x - 1, y), a) || !same(at(pic, x + 2, y), b)) continue;
      let flat = true;
      for (let dx = -1; dx <= 2 && flat; ++dx)
        flat = same(at(pic, x + dx, y - 1), at(pic, x + dx, y)) && same(at(pic, x + dx, y + 1), at(pic, x + dx, y));
      if (!flat) continue;
      ++edges;
      const row = Math.floor((y + 0.5) * sy);
      let between = 0;
      for (let X = Math.floor((x + 0.5) * sx); X <= Math.floor((x + 1.5) * sx); ++X) {
        const c = scr(X, row);
        if (dist(c, a) > TOL && dist(c, b) > TOL) ++between;
      }
      widest = Math.max(widest, between);
      if (between > 1) ++smeared;
    }
  check(edges > 200 && smeared / edges < 0.01,
        `${label}: sharp edges stay sharp: ${smeared} of ${edges} edges have a ramp wider than one screen pixel (widest ${widest})`);
}

async function fileReplay(page, name, bytes) {
  await page.setInputFiles('#replay-file', { name, mimeType: 'application/octet-stream', buffer: bytes });
  return waitFor(`${name}: the replay ends with a verdict`, () => page.evaluate(() =>
    !document.getElementById('ended').hidden && document.getElementById('ended-text').textContent), 60000);
}

async function scenarioReplay(page, url) {
  const sim = process.env.ZX_SIM;
  await page.goto(url);
  await checkTitle(page, 'title');

  // A desktop replay watched in the page ends where the simulator's does.
  const short = path.join(__dirname, '..', 'replays', 'short.zxr');
  const expected = spawnSync(sim, ['--replay', short], { encoding: 'utf8' });
  const text = await fileReplay(page, 'short.zxr', fs.readFileSync(short));
  check(expected.status === 0 && text && text.trim() === expected.stdout.trim(),
        `short.zxr ends in the page as in the simulator ("${text && text.trim()}" against "${expected.stdout.trim()}")`);

  // A damaged file dropped on the page: a plain message, and the page goes on.
  const damaged = fs.readFileSync(short, 'utf8').replace(/^seed .*$/m, 'seed x');
  const dropped = await page.evaluate(async (t) => {
    const data = new DataTransfer();
    data.items.add(new File([t], 'damaged.zxr'));
    window.dispatchEvent(new DragEvent('drop', { dataTransfer: data, cancelable: true, bubbles: true }));
    for (let i = 0; i < 100; ++i) {
      await new Promise((r) => setTimeout(r, 100));
      if (!document.getElementById('ended').hidden) return document.getElementById('ended-text').textContent;
    }
    return null;
  }, damaged);
  check(!!dropped && /damaged\.zxr/.test(dropped) && /damaged|cannot/i.test(dropped),
        `a damaged replay dropped on the page is told plainly ("${dropped}")`);

  // Recorded in the page: play a little, stop, save, and the simulator checks it.
  await page.click('#record');
  await checkTitle(page, 'recording');
  await tap(page, 'Space');
  const area = await waitForBackdrop(page, 'bg01.jpg', 'bg02.jpg', 'recording: area 0');
  if (!area) return;
  // Steered and fired until the ship has gone left: play has begun.
  const before = shipX(area.px, area.ref);
  await page.keyboard.down('ArrowLeft');
  await page.keyboard.down('Space');
  await waitFor('recording: the ship goes left', async () => {
    const x = shipX(await canvasPixels(page), area.ref);
    return x >= 0 && x < before - 40;
  }, 15000);
  await page.keyboard.up('Space');
  await page.keyboard.up('ArrowLeft');
  await page.waitForTimeout(500);
  await page.click('#record');
  const saved = await waitFor('stopping the recording offers the replay to save', () => page.evaluate(async () => {
    const a = document.getElementById('save');
    if (document.getElementById('ended').hidden || a.hidden) return null;
    const bytes = new Uint8Array(await (await fetch(a.href)).arrayBuffer());
    return { name: a.download, text: new TextDecoder().decode(bytes) };
  }), 10000);
  if (!saved) return;
  check(/\.zxr$/.test(saved.name) && saved.text.startsWith('ZANDORAX REPLAY 1'), `it is a .zxr file (${saved.name})`);
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'zx-replay-')), saved.name);
  fs.writeFileSync(file, saved.text);
  const checked = spawnSync(sim, ['--replay', file], { encoding: 'utf8' });
  const frames = /frames (\d+)/.exec(saved.text);
  const ship = /ship (\d+),/.exec(checked.stdout);
  check(checked.status === 0 && frames && Number(frames[1]) >= 3 && ship && Number(ship[1]) < 88,
        `the page's recording of ${frames && frames[1]} frames checks with zandorax-sim, the ship gone left there too (status ${checked.status}: ${checked.stdout.trim()} ${checked.stderr.trim()})`);
  fs.rmSync(path.dirname(file), { recursive: true, force: true });
}

// A browser without an Ogg Vorbis decoder of its own (Safari's has long been missing): the
// page's calls to decodeAudioData are refused for Ogg data, before the page loads. What the
// page sends to the speakers is tapped on its way there, on the audio thread (a worklet: it
// misses nothing however busy the page is): the loudness of each 1024 frames, by the frame.
async function refuseOggAndTapOutput(page) {
  await page.addInitScript(() => {
    const decode = BaseAudioContext.prototype.decodeAudioData;
    BaseAudioContext.prototype.decodeAudioData = function (data, ...callbacks) {
      const head = new Uint8Array(data, 0, Math.min(4, data.byteLength));
      if (String.fromCharCode(...head) !== 'OggS') return decode.call(this, data, ...callbacks);
      const error = new DOMException('this browser has no Ogg Vorbis', 'EncodingError');
      if (typeof callbacks[1] === 'function') callbacks[1](error);
      return Promise.reject(error);
    };
    window.zxHeard = { rate: 0, blocks: [] };
    const tapCode = `registerProcessor('zx-tap', class extends AudioWorkletProcessor {
      constructor() { super(); this.sum = 0; this.n = 0; }
      process(inputs, outputs) {
        const input = inputs[0], output = outputs[0];
        for (let c = 0; c < output.length; ++c) output[c].set(input[c] || input[0] || new Float32Array(128));
        const left = input[0], right = input[1] || input[0];
        for (let i = 0; i < 128; ++i) {
          const v = left ? (left[i] + right[i]) / 2 : 0;
          this.sum += v * v;
          if (++this.n === 1024) {
            this.port.postMessage([Math.floor((currentFrame + i) / 1024), Math.sqrt(this.sum / 1024)]);
            this.sum = 0;
            this.n = 0;
          }
        }
        return true;
      }
    });`;
    const connect = AudioNode.prototype.connect;
    AudioNode.prototype.connect = function (target, ...rest) {
      if (!(target instanceof AudioDestinationNode)) return connect.call(this, target, ...rest);
      const ctx = target.context;
      const into = ctx.createGain();
      connect.call(into, target);
      window.zxHeard.rate = ctx.sampleRate;
      const url = URL.createObjectURL(new Blob([tapCode], { type: 'application/javascript' }));
      ctx.audioWorklet.addModule(url).then(() => {
        const tap = new AudioWorkletNode(ctx, 'zx-tap', { outputChannelCount: [2] });
        tap.port.onmessage = (e) => window.zxHeard.blocks.push(e.data);
        into.disconnect();
        connect.call(into, tap);
        connect.call(tap, target);
      });
      return connect.call(this, into, ...rest);
    };
  });
}

// The tune's loudness in blocks as long as the tap's, from its file decoded by sox (libvorbis);
// at eight phases, since the tune starts anywhere within a block of the tap's.
const PHASES = 8;
function tuneLoudness(file, blockSeconds) {
  const out = spawnSync('sox', [path.join(dataDir, file), '-t', 'f32', '-e', 'floating-point', '-c', '1', '-r', '44100', '-'],
                        { maxBuffer: 1 << 28 });
  if (out.status !== 0) throw new Error(`sox cannot decode ${file}: ${out.stderr}`);
  const samples = new Float32Array(out.stdout.buffer, out.stdout.byteOffset, out.stdout.length >> 2);
  const phases = [];
  for (let phase = 0; phase < PHASES; ++phase) {
    const blocks = [];
    for (let k = 0; ; ++k) {
      const from = Math.round((k + phase / PHASES) * blockSeconds * 44100), to = Math.round((k + 1 + phase / PHASES) * blockSeconds * 44100);
      if (to > samples.length) break;
      let sum = 0;
      for (let i = from; i < to; ++i) sum += samples[i] ** 2;
      blocks.push(Math.sqrt(sum / (to - from)));
    }
    phases.push(blocks);
  }
  return { phases, blocks: phases[0], seconds: samples.length / 44100 };
}

// How closely heard[at...] follows tune[0...length) (Pearson's r; a block not heard counts as silence).
function likeness(heard, at, tune, length) {
  let sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
  for (let i = 0; i < length; ++i) {
    const a = heard[at + i] || 0, b = tune[i];
    sa += a; sb += b; saa += a * a; sbb += b * b; sab += a * b;
  }
  const cov = sab - sa * sb / length, va = saa - sa * sa / length, vb = sbb - sb * sb / length;
  return va > 0 && vb > 0 ? cov / Math.sqrt(va * vb) : 0;
}

// Where in heard, from block from to block to, the tune's first span blocks are best matched,
// to the eighth of a block (at, in blocks).
function findTune(heard, tune, span, from, to) {
  let best = { at: -1, r: -1, blocks: tune.blocks };
  for (let start = Math.max(0, from); start <= Math.min(to, heard.length - span); ++start)
    tune.phases.forEach((blocks, phase) => {
      const r = likeness(heard, start, blocks, span);
      if (r > best.r) best = { at: start - phase / PHASES, r, blocks };
    });
  return best;
}

// The effects are read by the page itself, in every format the game's effect check passes:
// a few samples of each, written here, come back as they were.
const WAVE_FORMATS = [
  { name: '8-bit', code: 1, bits: 8 }, { name: '16-bit', code: 1, bits: 16 }, { name: '24-bit', code: 1, bits: 24 },
  { name: '32-bit', code: 1, bits: 32 }, { name: '32-bit float', code: 3, bits: 32 },
  { name: '24-bit, extensible', code: 1, bits: 24, extensible: true }, { name: 'float, extensible', code: 3, bits: 32, extensible: true },
];
async function checkWaveFormats(page) {
  const results = await page.evaluate((formats) => formats.map((f) => {
    const samples = [0, 0.5, -0.5, 0.25, -0.75, 0.125];  // stereo: three frames
    const step = f.bits / 8, channels = 2, fmtSize = f.extensible ? 40 : 16;
    const bytes = new Uint8Array(12 + 8 + fmtSize + 8 + samples.length * step);
    const v = new DataView(bytes.buffer);
    const tag = (at, t) => { for (let i = 0; i < 4; ++i) bytes[at + i] = t.charCodeAt(i); };
    tag(0, 'RIFF'); v.setUint32(4, bytes.length - 8, true); tag(8, 'WAVE');
    tag(12, 'fmt '); v.setUint32(16, fmtSize, true);
    v.setUint16(20, f.extensible ? 0xFFFE : f.code, true); v.setUint16(22, channels, true);
    v.setUint32(24, 22050, true); v.setUint32(28, 22050 * channels * step, true);
    v.setUint16(32, channels * step, true); v.setUint16(34, f.bits, true);
    if (f.extensible) { v.setUint16(36, 22, true); v.setUint16(38, f.bits, true); v.setUint16(44, f.code, true); }
    const data = 20 + fmtSize;
    tag(data, 'data'); v.setUint32(data + 4, samples.length * step, true);
    samples.forEach((x, i) => {
      const at = data + 8 + i * step;
      if (f.code === 3) v.setFloat32(at, x, true);
      else if (f.bits === 8) v.setUint8(at, Math.round(x * 127) + 128);
      else if (f.bits === 16) v.setInt16(at, Math.round(x * 32767), true);
      else if (f.bits === 24) { const n = Math.round(x * 8388607); v.setUint16(at, n & 0xFFFF, true); v.setInt8(at + 2, n >> 16); }
      else v.setInt32(at, Math.round(x * 2147483647), true);
    });
    const buffer = ZxAudio.parseWave(bytes);
    if (!buffer) return { name: f.name, error: 'not read' };
    let far = 0;
    samples.forEach((x, i) => { far = Math.max(far, Math.abs(buffer.getChannelData(i % 2)[i >> 1] - x)); });
    return { name: f.name, far, frames: buffer.length, rate: buffer.sampleRate };
  }), WAVE_FORMATS);
  for (const r of results)
    check(!r.error && r.frames === 3 && r.rate === 22050 && r.far < 0.01,
          `a ${r.name} effect is read by the page itself (${r.error || `${r.frames} frames at ${r.rate} Hz, off by ${r.far.toFixed(5)}`})`);
}

async function scenarioNoCodec(page, url) {
  await refuseOggAndTapOutput(page);
  await page.goto(url);
  await checkTitle(page, 'title');
  await checkWaveFormats(page);
  // Area 1 plays area 0's tune, without the story before area 0.
  await page.keyboard.down('Shift');
  await tap(page, 'ArrowLeft');
  await page.keyboard.up('Shift');
  await page.waitForTimeout(500);
  await page.keyboard.type('1');
  await tap(page, 'Enter');
  if (!await waitForBackdrop(page, 'bg01.jpg', 'bg02.jpg', 'area 1 over its backdrop')) return;
  // Shift held keeps play from starting: the tune plays on, and nothing else sounds.
  await page.keyboard.down('Shift');
  const rate = await page.evaluate(() => window.zxHeard.rate);
  const blockSeconds = 1024 / rate;
  const tune = tuneLoudness('bgm1.ogg', blockSeconds);
  const span = Math.round(5 / blockSeconds);
  // Heard from its start to its end, then from its start again after the game's timer
  // (a look a second) has seen it end.
  const needSeconds = tune.seconds + 1.5 + 5 + 8;
  const blocks = await waitFor(`${needSeconds.toFixed(0)} s of the page's output`, () => page.evaluate((need) => {
    const b = window.zxHeard.blocks;
    return b.length && (b[b.length - 1][0] - b[0][0]) * 1024 / window.zxHeard.rate >= need ? b : null;
  }, needSeconds), (needSeconds + 30) * 1000);
  await page.keyboard.up('Shift');
  if (!blocks) return;
  check(await page.evaluate(async () => {
    const ogg = await (await fetch('data/bgm1.ogg')).arrayBuffer();
    return new OfflineAudioContext(1, 1, 44100).decodeAudioData(ogg).then(() => false, () => true);
  }), 'the browser\'s own decoder refuses the tune');
  const heard = [];
  for (const [k, v] of blocks) heard[k - blocks[0][0]] = v;
  const half = Math.round(tune.seconds / blockSeconds / 2);
  const first = findTune(heard, tune, span, 0, half);
  const at = Math.ceil(first.at), played = Math.min(first.blocks.length, heard.length - at);
  const whole = first.at < 0 ? 0 : likeness(heard, at, first.blocks, played);
  check(first.r > 0.9 && whole > 0.9,
        `area 0's tune is heard with Ogg refused: its first 5 s match the output at ${(first.at * blockSeconds).toFixed(2)} s (r ${first.r.toFixed(3)}), the whole tune r ${whole.toFixed(3)}`);
  let dropped = 0;
  for (let i = 1; i + 1 < played; ++i) {
    const least = Math.min(first.blocks[i - 1], first.blocks[i], first.blocks[i + 1]);
    if (least > 0.02 && !((heard[at + i] || 0) > 0.25 * least)) ++dropped;
  }
  check(dropped === 0, `no moment of the tune goes missing (${dropped} blocks of ${(blockSeconds * 1000).toFixed(1)} ms much quieter than the tune)`);
  const again = findTune(heard, tune, span, at + half, heard.length);
  const gap = (again.at - first.at) * blockSeconds - tune.seconds;
  check(again.r > 0.9 && gap >= -0.05 && gap <= 1.3,
        `and from its start again ${gap.toFixed(2)} s after its end (r ${again.r.toFixed(3)})`);
}

const scenarios = {
  play: { run: scenarioPlay },
  end: { run: scenarioEnd },
  select: { run: scenarioSelect },
  pad: { run: scenarioPad },
  phone: { run: scenarioPhone, options: PHONE },
  offline: { run: scenarioOffline },
  update: { run: scenarioUpdate },
  scale: { run: scenarioScale, options: { viewport: { width: 1280, height: 720 } } },
  replay: { run: scenarioReplay },
  nocodec: { run: scenarioNoCodec },
};

async function main() {
  const name = process.argv[2];
  if (!scenarios[name]) {
    console.error(`usage: node web_test.js ${Object.keys(scenarios).join('|')}`);
    process.exit(2);
  }
  const { server, url } = await serve();
  const { context, profile } = await launch(scenarios[name].options);
  try {
    const page = context.pages()[0] || await context.newPage();
    const errors = watchErrors(page);
    await scenarios[name].run(page, url, context);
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
