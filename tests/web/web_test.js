// Plays the web version in Debian's Chromium, headless, and checks the canvas's pixels.
// Usage: node web_test.js SCENARIO  with ZX_WEB_DIR (the built page), ZX_DATA_DIR (the
// desktop build's data folder), ZX_NPM_DIR (where npm ci put the browser driver) and
// ZX_VERSION (the game's version, which the page's title carries).
// Scenarios: play (title, story, area 0, ship, sound), end (Esc on the title, a new start),
// select (the area select over the title, area 17), pad (a gamepad plays; losing the focus pauses),
// phone (touch play upright and sideways), offline (a reload without the network; the
// installability check), update (a new version replaces the kept files), scale (the picture filling a 1280 x 720 screen with crisp pixels, then at a whole factor),
// replay (a page recording checked by the simulator; a desktop replay watched in the page),
// files (files given to Replay weighed before they are read, several dropped at once, one
// that is no replay dropped during play), large (a 48 MB replay read and checked without
// holding the page, its progress shown; one damaged too), stop (data that stops the game: the message says
// what), versions (a tab open while a new version arrives), tunes (tune downloads cut short
// are fetched again).
// share (a recorded game as a link, opened in a new page; damaged links; Record again),
// mend (the sound's note, Tab and Space, the end box's keys and look, the verdict clear of
// the buttons, addresses that are not the page's), touch (a drag's steps; device pixels).
// nocodec (area 0's tune heard from the page's output, and heard again from its start, with
// the browser's decoder refusing Ogg Vorbis).
// ZX_SIM names zandorax-sim for the replay scenario.
'use strict';
const { spawnSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');

const { chromium } = require(path.join(process.env.ZX_NPM_DIR, 'node_modules', 'playwright-core'));
const webDir = process.env.ZX_WEB_DIR;
const dataDir = process.env.ZX_DATA_DIR;
const { check, failures, waitFor, serve: serveDir } = require('./harness');
const picture = require('./picture');
const { W, H, WHITE, YELLOW, GREEN, CYAN, at, same, isBlack, coloursIn, meanDiff, shipX, pauseInk } = picture;
const serve = (dir = webDir) => serveDir(dir);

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

// A band holds text of one colour on black, and nothing else.
function textBand(px, top, bottom, colour, what) {
  const [ok, found] = picture.textBand(px, top, bottom, colour);
  check(ok, `${what}: ${found}`);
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

// Where the ship is over a few looks: the place seen most often, so that a guardian's bullet
// passing through the ship's rows in one look does not move it.
async function steadyShipX(page, ref) {
  const seen = new Map();
  for (let i = 0; i < 5; ++i) {
    if (i) await page.waitForTimeout(80);
    const x = shipX(await canvasPixels(page), ref);
    seen.set(x, (seen.get(x) || 0) + 1);
  }
  return [...seen.entries()].sort((a, b) => b[1] - a[1])[0][0];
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

// Taps on the picture until area 0 shows over its backdrop (the story's pauses pass as Space).
async function tapToArea0(page, fingers, x, y) {
  const ref = await decodeInPage(page, 'bg01.jpg');
  const area = await waitFor('taps reach area 0', async () => {
    const p = await canvasPixels(page);
    if (meanDiff(p, ref, 0, 120, 256, 300) < 8) return p;
    await fingers.tap(x, y, 40);
    return null;
  }, 40000);
  return { ref, area };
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
  const { ref, area } = await tapToArea0(page, fingers, cx, cy);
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
  const still = await steadyShipX(page, ref);
  await page.waitForTimeout(300);
  const after = await steadyShipX(page, ref);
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
  await scaledBandsFollow(page);
}

// For the smooth fill the page draws only the rows that changed onto the enlarged screen: while
// the story's lines and the area's strips come part by part, the screen's copy (read in the
// same moment) stays the picture, each pixel a block of the factor's size.
async function scaledBandsFollow(page) {
  await page.setViewportSize({ width: 1280, height: 720 });
  await waitFor('the smooth fill again at 1280 x 720', () => page.evaluate(() => ZxPage.pictureCanvas() !== ZxPage.screen), 5000);
  await tap(page, 'Space');
  let looks = 0, worst = 0, changes = 0, last = '';
  for (const until = Date.now() + 6000; Date.now() < until; await page.waitForTimeout(150)) {
    const r = await page.evaluate(() => {
      const c = ZxPage.canvas, s = ZxPage.screen, k = s.width / c.width;
      const pic = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      const scr = /** @type {CanvasRenderingContext2D} */ (s.getContext('2d')).getImageData(0, 0, s.width, s.height).data;
      let wrong = 0, sum = 0;
      for (let y = 0; y < c.height; ++y)
        for (let x = 0; x < c.width; ++x) {
          const i = (y * c.width + x) * 4, j = ((y * k + (k >> 1)) * s.width + x * k + (k >> 1)) * 4;
          if (pic[i] !== scr[j] || pic[i + 1] !== scr[j + 1] || pic[i + 2] !== scr[j + 2]) ++wrong;
          sum = (sum * 31 + pic[i] + pic[i + 1] + pic[i + 2]) % 1000000007;
        }
      return { wrong, k, sum: String(sum) };
    });
    ++looks;
    worst = Math.max(worst, r.wrong);
    if (r.sum !== last) ++changes;
    last = r.sum;
  }
  check(changes >= 3 && worst === 0,
        `the enlarged screen is the picture in every one of ${looks} looks while it changed ${changes} times (at most ${worst} pixels differ)`);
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

// Records a short game in the page: from the title, into area 0, the ship steered left and
// firing, then stopped with the Record button. The saved replay's name and text, or null.
async function recordGame(page, label) {
  await page.click('#record');
  await checkTitle(page, label);
  await tap(page, 'Space');
  const area = await waitForBackdrop(page, 'bg01.jpg', 'bg02.jpg', `${label}: area 0`);
  if (!area) return null;
  // Steered and fired until the ship has gone left: play has begun.
  const before = shipX(area.px, area.ref);
  await page.keyboard.down('ArrowLeft');
  await page.keyboard.down('Space');
  await waitFor(`${label}: the ship goes left`, async () => {
    const x = shipX(await canvasPixels(page), area.ref);
    return x >= 0 && x < before - 40;
  }, 15000);
  await page.keyboard.up('Space');
  await page.keyboard.up('ArrowLeft');
  await page.waitForTimeout(500);
  await page.click('#record');
  return savedReplay(page, label);
}

// The replay a stopped recording offers to save: its name and text.
function savedReplay(page, label) {
  return waitFor(`${label}: stopping the recording offers the replay to save`, () => page.evaluate(async () => {
    const a = document.getElementById('save');
    if (document.getElementById('ended').hidden || a.hidden) return null;
    const bytes = new Uint8Array(await (await fetch(a.href)).arrayBuffer());
    return { name: a.download, text: new TextDecoder().decode(bytes) };
  }), 10000);
}

// How many of the game's polls of a key read it down, from a replay's "key" line.
function downPolls(text, vk) {
  const line = new RegExp(`^key ${vk} (.*)$`, 'm').exec(text);
  return line ? line[1].trim().split(/\s+/).map(Number).reduce((sum, n, i) => sum + (i % 2 ? n : 0), 0) : 0;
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
  const saved = await recordGame(page, 'recording');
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

// The resident memory in KB of the profile's renderer processes, as the page's benchmarks take it.
const { rendererKb } = require(path.join(__dirname, '..', '..', 'bench', 'web_browser.js'));
// A large replay that reads as valid, and one damaged, as the page's benchmark makes them.
const { largeReplay, damaged: damagedReplay } = require(path.join(__dirname, '..', '..', 'bench', 'large_replay.js'));

// A file of that many bytes that takes no room on the disk, beginning with head.
function sparseFile(dir, name, bytes, head = '') {
  const file = path.join(dir, name);
  const fd = fs.openSync(file, 'w');
  if (head) fs.writeSync(fd, head);
  fs.ftruncateSync(fd, bytes);
  fs.closeSync(fd);
  return file;
}

// Files dropped on the page, made in it from [name, text] pairs.
const dropFiles = (page, files) => page.evaluate((list) => {
  const data = new DataTransfer();
  for (const [name, text] of list) data.items.add(new File([text], name));
  window.dispatchEvent(new DragEvent('drop', { dataTransfer: data, cancelable: true, bubbles: true }));
}, files);
const noticeText = (page) => page.evaluate(() => {
  const n = document.getElementById('notice');
  return n && !n.hidden ? n.textContent : '';
});
const endedText = (page) => page.evaluate(() => !document.getElementById('ended').hidden && document.getElementById('ended-text').textContent);

// Files given to Replay are weighed and looked at before they are read: what the game cannot
// use is refused at once, in a line that leaves the game in play.
async function scenarioFiles(page, url, context, profile) {
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'zx-files-'));
  try {
    await page.goto(url);
    await checkTitle(page, 'title');
    await tap(page, 'Space');
    await waitFor('the story begins', async () => (coloursIn(await canvasPixels(page), 60, 78).get(WHITE.join(',')) || 0) > 40, 10000);
    await page.evaluate(() => { ZxPage.module.zxThisRun = true; });

    // 300 MB: refused before a byte is read, and the renderer's memory stays where it was.
    const big = sparseFile(tmp, 'big.zxr', 300 << 20, 'ZANDORAX REPLAY 1\n');
    const before = rendererKb(profile);
    let peak = before;
    const sampler = setInterval(() => { peak = Math.max(peak, rendererKb(profile)); }, 20);
    await page.setInputFiles('#replay-file', big);
    const refused = await waitFor('a 300 MB file is refused', async () => {
      const t = await noticeText(page);
      return /big\.zxr/.test(t) && /too large for a replay \(more than 64 MB\)/.test(t) ? t : null;
    }, 5000);
    await page.waitForTimeout(1000);
    clearInterval(sampler);
    peak = Math.max(peak, rendererKb(profile));
    console.log(`     "${refused}"`);
    check(peak - before < 50 * 1024, `the renderer's memory grows by less than 50 MB (${((peak - before) / 1024).toFixed(1)} MB)`);

    // Not a replay, or empty, dropped while the game plays: said, and the game goes on.
    const framesBefore = await page.evaluate(() => ZxPage.frames);
    for (const [name, text, says] of [['notes.txt', 'shopping: eggs, flour', /notes\.txt.*not a ZANDORAX replay/],
                                      ['empty.zxr', '', /empty\.zxr.*empty \(0 bytes\)/]]) {
      await dropFiles(page, [[name, text]]);
      await waitFor(`${name} dropped during play is refused`, async () => says.test(await noticeText(page)), 5000);
    }
    await tap(page, 'Space');
    await waitFor('the game goes on drawing after the drop', () => page.evaluate((n) => ZxPage.frames > n, framesBefore), 10000);
    check(await page.evaluate(() => ZxPage.module.zxThisRun === true && document.getElementById('ended').hidden),
          'the same run plays on, with no end box');

    // A large file that is allowed: its reading is shown as it goes, then the game judges it.
    const large = sparseFile(tmp, 'large.zxr', 48 << 20, 'ZANDORAX REPLAY 1\n');
    await page.setInputFiles('#replay-file', large);
    await waitFor('reading a 48 MB file is shown', async () => /Reading "large\.zxr"/.test(await noticeText(page)), 5000);
    const judged = await waitFor('the game then judges it', () => endedText(page), 60000);
    check(!!judged && /large\.zxr/.test(judged), `its message names the file ("${judged}")`);
    check(!/Reading/.test(await noticeText(page)), 'the reading line is gone');

    // Three dropped at once: the first opens, and the page says the other two were left.
    const short = fs.readFileSync(path.join(__dirname, '..', 'replays', 'short.zxr'), 'utf8');
    const expected = spawnSync(process.env.ZX_SIM, ['--replay', path.join(__dirname, '..', 'replays', 'short.zxr')], { encoding: 'utf8' });
    await dropFiles(page, [['short.zxr', short], ['second.zxr', short], ['third.txt', 'x']]);
    await waitFor('three dropped files: the page says two were left',
                  async () => /2 other files were left/.test(await noticeText(page)), 5000);
    const verdict = await waitFor('the first of them plays to its verdict', async () => {
      const t = await endedText(page);
      return t && /^replay (matches|differs|stopped)/.test(t) ? t : null;
    }, 60000);
    check(!!verdict && verdict.trim() === expected.stdout.trim(), `it was short.zxr ("${verdict && verdict.trim()}")`);
  } finally {
    fs.rmSync(tmp, { recursive: true, force: true });
  }
}

// Once the page has settled (a second with no task over 50 ms: the title's tune decoded, say),
// from now on: its tasks longer than 50 ms (the browser's long tasks) up to the first picture
// of a run begun from now on, and every text its notice line shows.
async function watchMainThread(page) {
  await page.evaluate(() => {
    const w = /** @type {any} */ (window);
    if (w.zxWatching) return;
    w.zxWatching = true;
    w.zxLongTasks = [];  // each one's start and length
    w.zxNotices = [];
    w.zxRuns = Infinity;
    const present = ZxPage.present;
    ZxPage.present = function (...args) {
      if (ZxPage.starts > w.zxRuns && !w.zxPlaysAt) w.zxPlaysAt = performance.now();
      return present.apply(this, args);
    };
    new PerformanceObserver((list) => { for (const e of list.getEntries()) w.zxLongTasks.push([e.startTime, e.duration]); })
      .observe({ type: 'longtask' });
    const notice = document.getElementById('notice');
    new MutationObserver(() => { if (!notice.hidden) w.zxNotices.push(notice.textContent); })
      .observe(notice, { childList: true, characterData: true, subtree: true, attributes: true });
  });
  await waitFor('the page has settled', () => page.evaluate(() => {
    const w = /** @type {any} */ (window);
    const ends = w.zxLongTasks.map(([at, ms]) => at + ms);
    return performance.now() - Math.max(0, ...ends) > 1000;
  }), 20000);
  await page.evaluate(() => {
    const w = /** @type {any} */ (window);
    w.zxLongTasks = [];
    w.zxNotices = [];
    w.zxPlaysAt = 0;
    w.zxRuns = ZxPage.starts;
  });
}

// The lengths of the long tasks seen since watchMainThread, up to the first picture of the run.
const longTasksToPlay = (page) => page.evaluate(() => {
  const w = /** @type {any} */ (window);
  return w.zxLongTasks.filter(([at]) => !w.zxPlaysAt || at < w.zxPlaysAt).map(([, ms]) => ms);
});

// A large replay the game allows: read, then checked by the game with the page running every
// frame's time and the check's progress shown, then played (or refused) as any other file.
// The bound on a task is far above a frame's time, for a loaded machine: in one piece, the
// check of 48 MB took 700 ms and more.
async function scenarioLarge(page, url) {
  const LONGEST_TASK_MS = 250;
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'zx-large-'));
  try {
    await page.goto(url);
    await checkTitle(page, 'title');
    const valid = largeReplay(48 << 20);
    const cases = [
      { name: 'large.zxr', bytes: valid, whole: true },
      { name: 'large-damaged.zxr', bytes: damagedReplay(valid), whole: false },
    ];
    for (const c of cases) {
      const file = path.join(tmp, c.name);
      fs.writeFileSync(file, c.bytes);
      // The simulator's verdict, the file named as the page names it.
      const sim = spawnSync(process.env.ZX_SIM, ['--replay', file], { encoding: 'utf8' });
      const expected = (sim.stdout + sim.stderr).replace(/^zandorax-sim: /gm, '').split(file).join(c.name).trim();
      await watchMainThread(page);
      await page.setInputFiles('#replay-file', file);
      const text = await waitFor(`${c.name} (${(c.bytes.length / 1048576).toFixed(0)} MB): the page's answer`,
                                 () => endedText(page), 120000);
      check(!!text && !!expected && (c.whole ? text.trim() === expected : text.includes(expected)),
            `${c.name}: the answer is the simulator's ("${text && text.trim()}" against "${expected}")`);
      const seen = await longTasksToPlay(page);
      const longest = Math.max(0, ...seen);
      check(longest < LONGEST_TASK_MS,
            `${c.name}: no task of the page's is longer than ${LONGEST_TASK_MS} ms while it is read and checked, up to its first picture (longest ${longest.toFixed(0)} ms, ${seen.length} over 50 ms)`);
      const notices = await page.evaluate(() => /** @type {any} */ (window).zxNotices.slice());
      const checking = notices.filter((t) => new RegExp(`^Checking "${c.name.replace('.', '\\.')}": \\d+ %$`).test(t));
      check(checking.length >= 3 && notices.findIndex((t) => /^Reading/.test(t)) < notices.indexOf(checking[0]),
            `${c.name}: the check's progress is shown after the reading's (${checking.length} lines, the last "${checking[checking.length - 1]}")`);
      check(!/Checking/.test(await noticeText(page)), `${c.name}: the checking line is gone at the answer`);
      // The page goes on as after any replay: "Play again" shows the title.
      await page.click('#again');
      await checkTitle(page, `${c.name}: played again`);
    }

    // Another file opened while one is checked takes its place: the check stops for good.
    const short = path.join(__dirname, '..', 'replays', 'short.zxr');
    const shortVerdict = spawnSync(process.env.ZX_SIM, ['--replay', short], { encoding: 'utf8' }).stdout.trim();
    await page.setInputFiles('#replay-file', path.join(tmp, 'large.zxr'));
    await waitFor('large.zxr is being checked', async () => /^Checking "large\.zxr"/.test(await noticeText(page)), 30000);
    await page.setInputFiles('#replay-file', short);
    const verdict = await waitFor('short.zxr opened during the check plays to its verdict', () => endedText(page), 60000);
    check(!!verdict && verdict.trim() === shortVerdict, `it was short.zxr's ("${verdict && verdict.trim()}" against "${shortVerdict}")`);
    check(!/Checking/.test(await noticeText(page)), 'no checking line is left');
    await page.click('#again');
    await checkTitle(page, 'played again after the file that took the check\'s place');
  } finally {
    fs.rmSync(tmp, { recursive: true, force: true });
  }
}

// The page's packed data rewritten: change(files, data) gives each packed file's new bytes,
// in the new order; the program's table of where each file lies follows.
function repack(dir, change) {
  const jsFile = path.join(dir, 'zandorax.js');
  const js = fs.readFileSync(jsFile, 'utf8');
  const m = /loadPackage\((\{"files":.*?\})\)\}\)\(\);/.exec(js);
  if (!m) throw new Error('zandorax.js holds no package table');
  const table = JSON.parse(m[1]);
  const data = fs.readFileSync(path.join(dir, 'zandorax.data'));
  const parts = change(table.files.map((f) => ({ ...f, bytes: data.subarray(f.start, f.end) })));
  let at = 0;
  table.files = parts.map(({ bytes, ...f }) => {
    const placed = { ...f, start: at, end: at + bytes.length };
    at += bytes.length;
    return placed;
  });
  table.remote_package_size = at;
  fs.writeFileSync(path.join(dir, 'zandorax.data'), Buffer.concat(parts.map((p) => p.bytes)));
  fs.writeFileSync(jsFile, js.replace(m[1], JSON.stringify(table)));
}

// A copy of the page, served on its own.
async function servedCopy(change) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zx-page-'));
  fs.cpSync(webDir, dir, { recursive: true });
  if (change) change(dir);
  const served = await serve(dir);
  // The page leaves first: a request it still makes (an icon after a stop) would otherwise
  // meet the server gone, and log an error that is not the page's.
  const done = async (page) => {
    await page.goto('about:blank').catch(() => {});
    served.server.kill();
    fs.rmSync(dir, { recursive: true, force: true });
  };
  return { dir, ...served, done };
}

// A BMP header of side x side pixels and nothing after it: tiny, gigabytes once decoded.
function hugeBmp(side) {
  const b = Buffer.alloc(54);
  b.write('BM', 0);
  b.writeUInt32LE(54, 10);
  b.writeUInt32LE(40, 14);
  b.writeInt32LE(side, 18);
  b.writeInt32LE(side, 22);
  b.writeUInt16LE(1, 26);
  b.writeUInt16LE(24, 28);
  return b;
}

// A replay file sealed as the game seals one: its body, then the FNV-1a of it.
function sealedReplay(body) {
  let h = 2166136261;
  for (const byte of Buffer.from(body)) h = Math.imul(h ^ byte, 16777619) >>> 0;
  return `${body}end ${h.toString(16).padStart(8, '0')}\n`;
}

// Data that stops the game: the page's end box says what stopped it, as the desktop does. The
// last case keeps the browser from giving the game more memory (for the rest of the page's
// life), and hands it a replay whose key runs need more than it starts with.
const STOPS = [
  { what: 'a backdrop too large to decode', says: /\/data\/bg01\.jpg.*too large \(18000 x 18000 pixels/,
    file: '/data/bg01.jpg', bytes: hugeBmp(18000), go: (page) => tap(page, 'Space') },
  { what: 'a damaged glyph table', says: /glyph table/, file: '/web/glyphs.bin', bytes: Buffer.alloc(64, 0xff), atStart: true },
  { what: 'no more memory from the browser', says: /the browser gave the game no more memory/,
    init: () => { WebAssembly.Memory.prototype.grow = () => { throw new RangeError('no more memory'); }; },
    go: async (page) => {
      const runs = ' 1'.repeat(40000);
      let body = `ZANDORAX REPLAY 1\ngame ${process.env.ZX_VERSION}\nseed 1\n`;
      for (let vk = 0; vk < 256; ++vk) body += `key ${vk}${runs}\n`;
      await page.setInputFiles('#replay-file', { name: 'runs.zxr', mimeType: 'application/octet-stream',
                                                 buffer: Buffer.from(sealedReplay(body + 'frames 0\n')) });
    } },
];

async function scenarioStop(page) {
  for (const c of STOPS) {
    const copy = await servedCopy(c.file && ((dir) => repack(dir, (files) => files.map((f) => (f.filename === c.file ? { ...f, bytes: c.bytes } : f)))));
    try {
      if (c.init) await page.addInitScript(c.init);
      await page.goto(copy.url);
      if (!c.atStart) {
        await checkTitle(page, `${c.what}: title`);
        await c.go(page);
      }
      const text = await waitFor(`${c.what}: the game stops`, () => endedText(page), 30000);
      check(!!text && c.says.test(text), `${c.what}: the message says what stopped it ("${text}")`);
    } finally {
      await copy.done(page);
    }
  }
}

// A tab open while a new version replaces the old on the server: its next runs are its own
// version's program on its own data, never the old program on the new data, and it offers a
// reload, which brings the new version.
async function scenarioVersions(page) {
  const copy = await servedCopy();
  try {
    await page.goto(copy.url);
    await checkTitle(page, 'the old version');
    if (!await waitForKept(page)) return;
    // The new version packs its data in another order, as any change of a packed file does:
    // the old program's table does not fit it.
    repack(copy.dir, (files) => files.slice().reverse());
    fs.appendFileSync(path.join(copy.dir, 'page.js'), '\nZxPage.newVersion = true;\n');
    const sw = path.join(copy.dir, 'sw.js');
    fs.writeFileSync(sw, fs.readFileSync(sw, 'utf8').replace(/const VERSION = '[0-9a-f]+'/, "const VERSION = 'c0c0c0'"));
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    await waitFor('the new version takes over the open tab', () => page.evaluate(async () =>
      (await caches.keys()).join() === 'zandorax-c0c0c0' && !!navigator.serviceWorker.controller), 30000);
    await waitFor('the tab offers a reload', () => page.evaluate(() => {
      const offer = document.getElementById('update');
      return !!offer && !offer.hidden;
    }), 5000);

    const runs = [
      ['Record', async () => page.click('#record')],
      ['Replay', async () => page.setInputFiles('#replay-file', path.join(__dirname, '..', 'replays', 'short.zxr'))],
      ['Play again', async () => {
        await page.keyboard.press('Escape');
        await waitFor('Escape ends the replay', () => endedText(page), 10000);
        await page.click('#again');
      }],
    ];
    for (const [how, go] of runs) {
      await page.evaluate(() => { ZxPage.frames = 0; });
      await go();
      await checkTitle(page, `${how} in the old tab`);
      check(!await endedText(page), `${how}: the old program plays its own data (${await endedText(page)})`);
      check(await page.evaluate(() => ZxPage.newVersion === undefined), `${how}: the tab is still the version it loaded`);
    }
    await Promise.all([page.waitForNavigation(), page.click('#reload')]);
    await checkTitle(page, 'after the reload');
    check(await page.evaluate(() => ZxPage.newVersion === true), 'the reload brings the new version');
  } finally {
    await copy.done(page);
  }
}


// A server of the page's folder that can cut the tunes short or go away and come back on the
// same port, as a real one may.
class FickleServer {
  constructor(dir) {
    this.dir = dir;
    this.tunes = 'whole';  // or 'stalled': half of each tune, then nothing more
    this.sockets = new Set();
    this.server = null;
    this.port = 0;
  }
  static type(file) {
    const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.ogg': 'audio/ogg',
                    '.png': 'image/png', '.webmanifest': 'application/manifest+json' };
    return types[path.extname(file)] || 'application/octet-stream';
  }
  answer(req, res) {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/\/$/, '/index.html');
    const file = path.join(this.dir, path.normalize(name));
    if (!file.startsWith(this.dir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    const bytes = fs.readFileSync(file);
    res.writeHead(200, { 'Content-Type': FickleServer.type(file), 'Content-Length': bytes.length, 'Cache-Control': 'no-cache' });
    if (this.tunes === 'stalled' && file.endsWith('.ogg')) res.write(bytes.subarray(0, bytes.length >> 1));
    else res.end(bytes);
  }
  up() {
    return new Promise((resolve) => {
      this.server = http.createServer((req, res) => this.answer(req, res));
      this.server.on('connection', (s) => { this.sockets.add(s); s.on('close', () => this.sockets.delete(s)); });
      this.server.listen(this.port, '127.0.0.1', () => {
        this.port = this.server.address().port;
        resolve(`http://127.0.0.1:${this.port}/`);
      });
    });
  }
  down() {
    for (const s of this.sockets) s.destroy();
    return new Promise((resolve) => this.server.close(resolve));
  }
}

const keptTunes = (page) => page.evaluate(async () => {
  const names = ['data/bgm1.ogg', 'data/bgm2.ogg', 'data/bgm3.ogg', 'data/bgm4.ogg', 'data/bgm5.ogg', 'data/bgm6.ogg', 'data/bgm7.ogg'];
  let n = 0;
  for (const name of names) if (await caches.match(name)) ++n;
  return n;
});

// Tune downloads cut short are fetched again while the page is open and the server answers,
// whether the server went quiet mid-tune or away and back.
async function scenarioTunes(page) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zx-page-'));
  fs.cpSync(webDir, dir, { recursive: true });
  const server = new FickleServer(dir);
  try {
    server.tunes = 'stalled';
    const url = await server.up();
    await page.goto(url);
    await checkTitle(page, 'a server that stalls mid-tune');
    await waitFor('the page is kept by its service worker', () => page.evaluate(async () =>
      !!navigator.serviceWorker.controller && !!(await caches.match('zandorax.data'))), 30000);
    await page.waitForTimeout(2000);
    check(await keptTunes(page) === 0, 'no tune is kept from a stalled download');
    server.tunes = 'whole';
    await waitFor('once the server answers again, every tune is kept without a reload',
                  async () => await keptTunes(page) === 7, 60000);

    // Gone while the page is loaded from its worker, then back: the tunes lost meanwhile come.
    await page.evaluate(async () => { for (const t of ['data/bgm1.ogg', 'data/bgm5.ogg']) await (await caches.open((await caches.keys())[0])).delete(t); });
    await server.down();
    await page.reload();
    await checkTitle(page, 'the server gone');
    await page.waitForTimeout(2000);
    check(await keptTunes(page) === 5, 'with the server gone, the missing tunes stay missing');
    await server.up();
    await waitFor('the server back: the missing tunes are kept without a reload', async () => await keptTunes(page) === 7, 90000);
  } finally {
    await server.down().catch(() => {});
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// A shared link's fragment taken apart as the page writes it ("zxr1." and base64url of the
// replay's length, its FNV-1a and its deflated bytes), with node's own inflate.
function linkReplay(link) {
  const fragment = link.slice(link.indexOf('#') + 1);
  if (!fragment.startsWith('zxr1.')) return null;
  const data = Buffer.from(fragment.slice(5), 'base64url');
  const replay = zlib.inflateRawSync(data.subarray(8));
  return data.readUInt32BE(0) === replay.length ? replay : null;
}

// The simulator's verdict on a replay's bytes.
function simulate(bytes) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zx-link-'));
  const file = path.join(dir, 'shared.zxr');
  fs.writeFileSync(file, bytes);
  const run = spawnSync(process.env.ZX_SIM, ['--replay', file], { encoding: 'utf8' });
  fs.rmSync(dir, { recursive: true, force: true });
  return run;
}

// A link opened in a page of its own: the game plays back, says it played out as recorded
// and ends as the simulator's replay of the same bytes.
async function openSharedLink(context, link, label) {
  const expected = simulate(linkReplay(link));
  const other = await context.newPage();
  const errors = watchErrors(other);
  await other.goto(link);
  const text = await waitFor(`${label}: the link plays the game back to its end`, () => other.evaluate(() =>
    !document.getElementById('ended').hidden && document.getElementById('ended-text').textContent), 90000);
  check(expected.status === 0 && !!text && text.includes(expected.stdout.trim()) && /played out as recorded/.test(text),
        `${label}: it ends as zandorax-sim's replay of the link's bytes (status ${expected.status}; "${text}" against "${expected.stdout.trim()}")`);
  check(!(await other.evaluate(() => location.hash)), `${label}: the address keeps no fragment once it is opened`);
  check(errors.length === 0, `${label}: the page logs no errors${errors.length ? ': ' + errors.join('; ') : ''}`);
  await other.close();
}

// Links changed on their way; each is told plainly, and the title plays on.
function damagedLinks(good) {
  const [base, fragment] = good.split('#');
  const data = fragment.slice(5);
  const other = (c) => (c === 'A' ? 'B' : 'A');
  const mid = Math.floor(data.length / 2);
  const oversized = Buffer.concat([Buffer.from([4, 0, 0, 1, 0, 0, 0, 0]), zlib.deflateRawSync(Buffer.from('x'))]);
  return [
    { what: 'a character changed in the middle', fragment: `zxr1.${data.slice(0, mid)}${other(data[mid])}${data.slice(mid + 1)}`, says: /damaged/ },
    { what: 'its last character changed', fragment: `zxr1.${data.slice(0, -1)}${other(data[data.length - 1])}`, says: /damaged/ },
    { what: 'cut short', fragment: `zxr1.${data.slice(0, -7)}`, says: /damaged/ },
    { what: 'a character no link holds', fragment: `zxr1.${data.slice(0, mid)}!${data.slice(mid + 1)}`, says: /damaged/ },
    { what: 'another version\'s', fragment: `zxr2.${data}`, says: /another version/ },
    { what: 'a game larger than a replay may be', fragment: `zxr1.${oversized.toString('base64url')}`, says: /larger than a replay may be \(64 MB\)/ },
  ].map((c) => ({ ...c, link: `${base}#${c.fragment}` }));
}

async function scenarioShare(page, url, context) {
  await page.goto(url);
  await checkTitle(page, 'title');
  const saved = await recordGame(page, 'recording');
  if (!saved) return;
  check(await page.isVisible('#share'), 'a recorded game offers "Share"');
  await page.click('#share');
  const link = await waitFor('"Share" gives the link, on the clipboard or in the field', async () => {
    const field = await page.$eval('#share-field', (f) => (f.hidden ? '' : f.value));
    if (field) return field;
    const clip = await clipboardText(page).catch(() => '');
    return clip.startsWith(url + '#') ? clip : null;
  }, 10000);
  if (!link) return;
  const replay = linkReplay(link);
  check(!!replay && replay.toString() === saved.text, 'the link carries the recorded replay itself, byte for byte');
  console.log(`     link ${link.length} characters for a replay of ${saved.text.length} bytes`);
  await openSharedLink(context, link, 'the page\'s link');

  // A desktop replay made into a link by the page's own code.
  const areas = fs.readFileSync(path.join(__dirname, '..', 'replays', 'areas.zxr'));
  const areasLink = await page.evaluate(async (b64) =>
    ZxShareLink.make(Uint8Array.from(atob(b64), (c) => c.charCodeAt(0)), location.href.replace(/#.*$/, '')), areas.toString('base64'));
  console.log(`     link ${areasLink.length} characters for areas.zxr (${areas.length} bytes)`);
  check(!!areasLink && linkReplay(areasLink).equals(areas), 'areas.zxr as a link carries it byte for byte');
  // 1.6 MB that do not compress: longer than browsers open (2 MB), so no link is made.
  const tooLong = await page.evaluate(async () => {
    const bytes = new Uint8Array(1600 * 1024);
    for (let i = 0; i < bytes.length; i += 65536) crypto.getRandomValues(bytes.subarray(i, i + 65536));
    return ZxShareLink.make(bytes, location.href);
  });
  check(tooLong === null, 'a game too long for an address makes no link');

  // Record again after a finished recording: a new recorded game begins.
  await page.click('#record');
  await waitFor('Record after a finished recording starts a new one', () => page.evaluate(() =>
    document.getElementById('ended').hidden && document.getElementById('record').textContent === 'Stop' && ZxPage.live), 5000);
  await checkTitle(page, 'the new recording');

  for (const c of damagedLinks(link)) {
    const other = await context.newPage();
    await other.goto(c.link);
    const said = await waitFor(`a link ${c.what}: told`, () => other.evaluate(() =>
      !document.getElementById('notice').hidden && document.getElementById('notice').textContent), 10000);
    check(!!said && c.says.test(said), `a link ${c.what}: the message says so ("${said}")`);
    await checkTitle(other, `a link ${c.what}`);
    check(await other.evaluate(() => ZxPage.mode === 'play' && document.getElementById('ended').hidden),
          `a link ${c.what}: nothing else happens`);
    await other.close();
  }

  // Mid-game, a link put into the address, damaged or good: the recording goes on.
  await tap(page, 'Space');
  const area = await waitForBackdrop(page, 'bg01.jpg', 'bg02.jpg', 'the new recording: area 0');
  if (!area) return;
  const midGame = [
    { what: 'a damaged link', fragment: damagedLinks(link)[0].fragment, says: /damaged/ },
    { what: 'a good link', fragment: link.split('#')[1], says: /being recorded/ },
  ];
  for (const c of midGame) {
    await page.evaluate(() => {
      window.zxRun = ZxPage.module;
      document.getElementById('notice').hidden = true;
    });
    await page.evaluate((f) => { location.hash = f; }, c.fragment);
    const said = await waitFor(`${c.what} mid-recording is told`, () => page.evaluate(() =>
      !document.getElementById('notice').hidden && document.getElementById('notice').textContent), 5000);
    check(!!said && c.says.test(said), `${c.what} mid-recording: the message says so ("${said}")`);
    await page.waitForTimeout(1000);
    check(await page.evaluate(() => ZxPage.module === window.zxRun && ZxPage.live && ZxPage.mode === 'record' &&
                                     document.getElementById('ended').hidden),
          `${c.what} mid-recording: the same game goes on being played and recorded`);
  }
}

// The WCAG contrast ratio of an element's text against its own background.
async function contrastOf(page, sel) {
  return page.$eval(sel, (e) => {
    const style = getComputedStyle(e);
    const rgb = (c) => (c.match(/[\d.]+/g) || []).slice(0, 3).map(Number);
    const lum = ([r, g, b]) => [r, g, b].map((v) => {
      const c = v / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    }).reduce((s, c, i) => s + c * [0.2126, 0.7152, 0.0722][i], 0);
    const a = lum(rgb(style.color)), b = lum(rgb(style.backgroundColor));
    return (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
  });
}

// The note band over the picture's top: its blue and white pixels, none of another colour.
function noteBand(px) {
  const found = coloursIn(px, 10, 26, 10, 246);
  const blue = found.get('10,18,64') || 0, ink = found.get(WHITE.join(',')) || 0;
  return { shown: blue + ink === 16 * 236 && ink > 40, ink };
}

async function scenarioMend(page, url, context) {
  await page.goto(url);
  await checkTitle(page, 'title');

  // M and the sound button say so over the picture, as the desktop does, for a moment.
  const notes = [];
  for (const [how, press] of [['M', () => tap(page, 'KeyM')], ['the button', () => page.click('#sound')]]) {
    for (const word of ['off', 'on']) {
      await press();
      const band = await waitFor(`${how}: the sound ${word}, and its note over the picture`, async () => {
        const b = noteBand(await canvasPixels(page));
        return b.shown ? b : null;
      }, 3000);
      check(await page.textContent('#sound') === `Sound ${word}`, `${how}: the button says "Sound ${word}"`);
      notes.push(band ? band.ink : 0);
      await waitFor(`${how}: the note goes after a moment`, async () => !noteBand(await canvasPixels(page)).shown, 4000);
    }
  }
  check(notes[0] !== notes[1] && notes[0] === notes[2] && notes[1] === notes[3],
        `the notes for off and on differ, and M's are the button's (${notes} pixels of ink)`);
  // The page opened again with the sound off says so as it starts, as the desktop's --mute.
  await tap(page, 'KeyM');
  await page.reload();
  const atStart = await waitFor('opened again with the sound off: the note with the title', async () => {
    const p = await canvasPixels(page);
    return (coloursIn(p, 40, 60).get(YELLOW.join(',')) || 0) > 40 ? noteBand(p) : null;
  }, 15000);
  check(!!atStart && atStart.shown && atStart.ink === notes[0], `it is the "SOUND OFF" note (${atStart && atStart.ink} pixels of ink)`);
  await waitFor('and it goes after a while', async () => !noteBand(await canvasPixels(page)).shown, 8000);
  await checkTitle(page, 'the title under it');

  // A page button reached with Tab takes Space and Enter; the game does not.
  for (const key of ['Space', 'Enter']) {
    const before = await page.textContent('#sound');
    for (let i = 0; i < 8 && await page.evaluate(() => document.activeElement.id) !== 'sound'; ++i) await page.keyboard.press('Tab');
    await tap(page, key);
    await page.waitForTimeout(300);
    check(await page.textContent('#sound') !== before, `${key} presses the button reached with Tab (${before} -> ${await page.textContent('#sound')})`);
    const px = await canvasPixels(page);
    check((coloursIn(px, 40, 60).get(YELLOW.join(',')) || 0) > 40, `${key} on the button does not reach the game: the title stays`);
  }
  await page.evaluate(() => document.activeElement.blur());

  // The end box: "Play again" readable, and pressed by Space or Enter.
  for (const key of ['Enter', 'Space']) {
    await tap(page, 'Escape');
    await waitFor(`the end box shows (for ${key})`, () => page.evaluate(() => !document.getElementById('ended').hidden), 5000);
    const ratio = await contrastOf(page, '#again');
    check(ratio >= 4.5, `"Play again" is readable: contrast ${ratio.toFixed(1)} to 1`);
    await page.keyboard.press(key);
    await waitFor(`${key} on the end box plays again`, () => page.evaluate(() => document.getElementById('ended').hidden && ZxPage.live), 3000);
    await checkTitle(page, `after ${key}`);
  }

  // The verdict of a replay stays clear of the buttons, however long its line.
  const short = path.join(__dirname, '..', 'replays', 'short.zxr');
  if (await fileReplay(page, 'short.zxr', fs.readFileSync(short))) {
    const box = await rectOf(page, '#ended');
    for (const sel of ['#sound', '#record', '#open']) {
      const b = await rectOf(page, sel);
      check(!overlaps(box, b), `the verdict clears ${sel} (box ${Math.round(box.left)}..${Math.round(box.right)}, button ${Math.round(b.left)}..${Math.round(b.right)})`);
    }
    for (const sel of ['#again', '#save', '#share']) {
      const b = await rectOf(page, sel);
      if (b.visible && b.width) check(await contrastOf(page, sel) >= 4.5, `${sel} is readable`);
    }
  }

  // Addresses that are not the page's: the server's "not found", never the page broken.
  await waitFor('the service worker controls the page', () => page.evaluate(() => !!navigator.serviceWorker.controller), 15000);
  const probe = await context.newPage();
  for (const where of ['index.html/', 'data/', 'data/bgm1.ogg/']) {
    const response = await probe.goto(url + where);
    check(response.status() === 404, `/${where} is not found (${response.status()})`);
  }
  await probe.close();
}

// The columns of the picture as shown on the device's own pixels at a whole factor: each
// device column shows its picture column, none its neighbour's.
async function shiftedColumns(page) {
  const r = await rectOf(page, '#screen');
  const ratio = await page.evaluate(() => window.devicePixelRatio);
  const pic = await canvasPixels(page);
  const shot = await screenShot(page, { left: 0, top: 0, width: await page.evaluate(() => innerWidth), height: await page.evaluate(() => innerHeight) });
  const left = Math.round(r.left * ratio), top = Math.round(r.top * ratio);
  const k = Math.round(r.width * ratio / W);
  let columns = 0, off = 0;
  for (let X = 0; X < W * k; ++X) {
    const x = Math.floor(X / k);
    let mine = 0, theirs = 0;
    for (let y = 0; y < H; ++y) {
      const i = ((top + y * k + (k >> 1)) * shot.w + left + X) * 4;
      const c = [shot.px[i], shot.px[i + 1], shot.px[i + 2]];
      const own = at(pic, x, y);
      const near = at(pic, X % k < k / 2 ? Math.max(0, x - 1) : Math.min(W - 1, x + 1), y);
      if (same(own, near)) continue;
      if (same(c, own)) ++mine;
      else if (same(c, near)) ++theirs;
    }
    if (mine + theirs === 0) continue;
    ++columns;
    if (theirs > mine) ++off;
  }
  return { columns, off, left: r.left };
}

// Touch steering on a phone, recorded: each drag moves the ship by as much as the finger went,
// in whole steps, the rest of a step kept (the replay counts the polls that read an arrow
// down, one a step); and the picture lands on whole device pixels.
async function scenarioTouch(page, url, context) {
  const cdp = await context.newCDPSession(page);
  const fingers = new Fingers(cdp);
  await page.goto(url);
  await checkTitle(page, 'title');
  const cols = await shiftedColumns(page);
  check(cols.columns > 500 && cols.off === 0,
        `at three device pixels to one, every device column shows its own picture column (${cols.off} of ${cols.columns} show a neighbour's; left ${cols.left})`);
  await page.tap('#record');
  await checkTitle(page, 'recording');
  const [cx, cy] = centre(await rectOf(page, '#screen'));
  const { area } = await tapToArea0(page, fingers, cx, cy);
  if (!area) return;
  await page.waitForTimeout(2500);  // "READY", "GO!"
  // One arrow each, so the replay tells the drags apart; the vk is the game's code.
  const drags = [
    { how: 'upright, to the left', viewport: { width: 390, height: 844 }, dx: -40, dy: 0, vk: 37 },
    { how: 'upright, slowly to the right', viewport: { width: 390, height: 844 }, dx: 40, dy: 0, vk: 39, pause: 150 },
    { how: 'sideways, up', viewport: { width: 844, height: 390 }, dx: 0, dy: -48, vk: 38 },
  ];
  for (const d of drags) {
    await page.setViewportSize(d.viewport);
    await page.waitForTimeout(400);
    const r = await rectOf(page, '#screen');
    d.scale = await page.evaluate(() => ZxPage.touch.scale);
    // From a point away from the ship, in small moves, then held still a while.
    const [x0, y0] = [r.left + r.width * 0.7, r.top + r.height * 0.4];
    await fingers.start(1, x0, y0);
    const moves = Math.abs(d.dx + d.dy) / 4;
    for (let i = 1; i <= moves; ++i) {
      await fingers.move(1, x0 + d.dx * i / moves, y0 + d.dy * i / moves);
      await page.waitForTimeout(d.pause || 20);
    }
    await page.waitForTimeout(1000);
    await fingers.endAll();
    await page.waitForTimeout(300);
  }
  await page.tap('#record');
  const saved = await savedReplay(page, 'touch');
  if (!saved) return;
  for (const d of drags) {
    const px = Math.abs(d.dx + d.dy) * d.scale, want = Math.floor(px / 16);
    const got = downPolls(saved.text, d.vk);
    check(got === want, `${d.how}: a ${Math.abs(d.dx + d.dy)} CSS-pixel drag (${px.toFixed(1)} picture pixels) takes ${want} steps of 16 (${got})`);
  }
  const sim = simulate(saved.text);
  console.log(`     the simulator: ${sim.stdout.trim()}`);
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
  files: { run: scenarioFiles },
  large: { run: scenarioLarge },
  stop: { run: scenarioStop },
  versions: { run: scenarioVersions },
  tunes: { run: scenarioTunes },
  share: { run: scenarioShare },
  mend: { run: scenarioMend, options: { viewport: { width: 1280, height: 800 } } },
  touch: { run: scenarioTouch, options: PHONE },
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
    await scenarios[name].run(page, url, context, profile);
    check(errors.length === 0, `the page logs no errors${errors.length ? ': ' + errors.join('; ') : ''}`);
  } finally {
    await context.close();
    server.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(failures() ? `${failures()} check(s) failed` : 'all checks passed');
  process.exit(failures() ? 1 : 0);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
