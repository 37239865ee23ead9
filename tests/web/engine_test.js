// The page's main scenarios, one body each, played in every browser engine that engines.js
// drives (Chromium, Firefox ESR, WebKitGTK). Usage: node engine_test.js ENGINE SCENARIO, with
// ZX_WEB_DIR (the built page), ZX_DATA_DIR (the desktop build's data folder), ZX_NPM_DIR (the
// drivers), ZX_SIM (zandorax-sim) and ZX_VERSION; ZX_SHOTS names a folder for screenshots.
// Exit status: 0 passed, 1 failed, 77 when the engine cannot drive the scenario (the reason
// is printed; the suite shows it as skipped).
// Scenarios: keys (title, story, area 0, a held arrow, the pause), select (the area select,
// area 17), replay (tests/replays/areas.zxr opened and watched to its end, its verdict against
// the simulator's), offline (a reload with the server gone, after one visit), phone (a phone's
// conventions: the home-screen icon, no zoom or callout on the game, the safe areas, the room
// a phone's toolbar leaves, the sound unlocked by a click or a touch's end).
'use strict';
const { spawnSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { launch, Unsupported, ENGINES, sleep } = require('./engines');
const { check, failures, waitFor, serve } = require('./harness');
const P = require('./picture');

const webDir = process.env.ZX_WEB_DIR;
const dataDir = process.env.ZX_DATA_DIR;
const SKIP = 77;

const skipped = (what) => console.log(`skip ${what}`);

// The game's picture as RGBA bytes, from the canvas the page keeps it in at its own size.
async function pixels(b) {
  const b64 = await b.evaluate((src) => (0, eval)(`(${src})`)(ZxPage.pictureCanvas()), P.canvasBase64.toString());
  return Buffer.from(b64, 'base64');
}

// The engine's own decoder reads a backdrop file, for comparison with the game's.
async function decodeInPage(b, file) {
  const b64 = fs.readFileSync(path.join(dataDir, file)).toString('base64');
  const out = await b.evaluate(([data, src]) => new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => {
      const c = document.createElement('canvas');
      c.width = 256;
      c.height = 384;
      const g = c.getContext('2d');
      g.fillStyle = '#000';
      g.fillRect(0, 0, 256, 384);
      g.drawImage(image, 0, 0);
      resolve((0, eval)(`(${src})`)(c));
    };
    image.onerror = () => reject(new Error('the backdrop does not decode'));
    image.src = `data:image/jpeg;base64,${data}`;
  }), [b64, P.canvasBase64.toString()]);
  return Buffer.from(out, 'base64');
}

async function checkTitle(b, label) {
  const px = await waitFor(`${label}: the title's texts`, async () => {
    if (!await b.evaluate(() => typeof ZxPage === 'object' && ZxPage.frames)) return null;
    const p = await pixels(b);
    return P.titleDrawn(p) ? p : null;
  }, 20000);
  if (!px) return false;
  for (const band of P.TITLE_BANDS) {
    const [ok, found] = P.textBand(px, band.top, band.bottom, band.colour);
    check(ok, `${label}: ${band.what}: ${found}`);
  }
  return true;
}

// Waits for a backdrop under the field, and checks it is that one and not another.
async function waitForBackdrop(b, file, otherFile, what) {
  const ref = await decodeInPage(b, file);
  const px = await waitFor(what, async () => {
    const p = await pixels(b);
    return P.meanDiff(p, ref, 0, 120, 256, 300) < 8 ? p : null;
  }, 40000);
  if (!px) return null;
  const other = await decodeInPage(b, otherFile);
  const near = P.meanDiff(px, ref, 0, 120, 256, 300), far = P.meanDiff(px, other, 0, 120, 256, 300);
  check(far > 2 * near, `the backdrop is ${file}, not ${otherFile} (${near.toFixed(1)} against ${far.toFixed(1)})`);
  return { px, ref };
}

// The sound after the first key: running, or, where the engine could not start its sound
// output, the page says so (Firefox with no sound server, for one) and plays on silently.
async function checkSoundStarts(b) {
  const state = await waitFor('the sound starts after the first key, or the page says it cannot', () => b.evaluate(() => {
    const s = ZxPage.audio.status();
    const note = document.getElementById('notice');
    if (s.context === 'running') return 'running';
    return note && !note.hidden && /sound/i.test(note.textContent) ? `a note: "${note.textContent}"` : null;
  }), 6000);
  if (state && state !== 'running') skipped(`the sound's level: ${b.engine} has no sound output here (${state})`);
  return state === 'running';
}

async function shoot(b, name) {
  if (process.env.ZX_SHOTS) await b.screenshot(path.join(process.env.ZX_SHOTS, `${b.engine}-${name}.png`));
}

async function scenarioKeys(b, url) {
  await b.goto(url);
  if (!await checkTitle(b, 'title')) return;
  const caption = `ZANDORAX Ver${process.env.ZX_VERSION}`;
  check(await b.title() === caption, `the page's title is "${caption}" (${await b.title()})`);
  check(await b.evaluate(() => ZxPage.audio.status().context) === 'none', 'no sound before the first key');
  await shoot(b, 'title');

  await b.tap('Space');
  const sound = await checkSoundStarts(b);
  if (sound) await waitFor('the start effect is heard', () => b.evaluate(() => ZxPage.audio.status().level > 0.01), 3000);
  await waitFor('the story\'s first line', async () => P.storyShown(await pixels(b)), 10000);
  const area = await waitForBackdrop(b, 'bg01.jpg', 'bg02.jpg', 'area 0 over its backdrop');
  if (!area) return;
  await shoot(b, 'area0');

  const before = P.shipX(area.px, area.ref);
  check(before > 100 && before < 160, `the ship starts in the middle (x ${before})`);
  // Held through "READY" and "GO!": the ship moves once play begins.
  await b.keyDown('ArrowLeft');
  let moved = before;
  await waitFor('a held Left moves the ship left', async () => {
    moved = P.shipX(await pixels(b), area.ref);
    return moved >= 0 && moved < before - 40;
  }, 10000);
  await b.keyUp('ArrowLeft');
  console.log(`     ship x ${before} -> ${moved}`);

  await b.tap('Shift');
  if (!await waitFor('Shift shows "PAUSE"', async () => P.pauseInk(await pixels(b)) > 40, 5000)) return;
  await shoot(b, 'pause');
  const paused = await pixels(b);
  await sleep(500);
  check(P.meanDiff(await pixels(b), paused, 0, 0, P.W, P.H) === 0, 'nothing moves while paused');
  await b.tap('Shift');
  await waitFor('Shift again goes on with play', async () => P.pauseInk(await pixels(b)) === 0, 5000);
}

async function scenarioSelect(b, url) {
  await b.goto(url);
  if (!await checkTitle(b, 'title')) return;
  const title = await pixels(b);
  await b.keyDown('Shift');
  await b.tap('ArrowLeft');
  await b.keyUp('Shift');
  const panel = await waitFor('Shift+Left shows the area select inside the picture', async () => {
    const p = await pixels(b);
    return P.meanDiff(p, title, 20, 150, 236, 230) > 30 ? p : null;
  }, 5000);
  if (!panel) return;
  check(P.meanDiff(panel, title, 0, 0, 256, 100) === 0, 'the picture around the panel is untouched');
  await shoot(b, 'select');
  await b.type('17');
  await b.tap('Enter');
  // Area 17 has the second guardian's backdrop; area 0 the first's.
  await waitForBackdrop(b, 'bg02.jpg', 'bg01.jpg', 'the typed 17 starts area 17 over its backdrop');
}

async function scenarioReplay(b, url) {
  await b.goto(url);
  if (!await checkTitle(b, 'title')) return;
  const file = path.join(__dirname, '..', 'replays', 'areas.zxr');
  const expected = spawnSync(process.env.ZX_SIM, ['--replay', file], { encoding: 'utf8' });
  check(expected.status === 0, `zandorax-sim plays areas.zxr (${expected.stderr.trim()})`);
  await b.pickFile('#replay-file', 'areas.zxr', fs.readFileSync(file));
  await waitFor('the replay starts again from the title', async () => b.evaluate(() => ZxPage.mode === 'replay'), 5000);
  const text = await waitFor('areas.zxr is watched to its end, and the page gives its verdict', () => b.evaluate(() =>
    !document.getElementById('ended').hidden && document.getElementById('ended-text').textContent), 150000);
  await shoot(b, 'replay-end');
  check(!!text && text.trim() === expected.stdout.trim(),
        `the verdict is the simulator's ("${text && text.trim()}" against "${expected.stdout.trim()}")`);
}

// The page's own service worker has kept every file, the tunes too.
const kept = (b) => b.evaluate(async () => {
  if (!navigator.serviceWorker.controller) return false;
  for (const f of ['./', 'zandorax.wasm', 'zandorax.data', 'data/bgm1.ogg', 'data/bgm7.ogg'])
    if (!(await caches.match(f))) return false;
  return true;
});

async function scenarioOffline(b, url, server) {
  await b.goto(url);
  if (!await checkTitle(b, 'first visit')) return;
  if (!await b.evaluate(() => 'serviceWorker' in navigator && typeof caches === 'object')) {
    await waitFor('the page says it cannot be kept for offline play', () => b.evaluate(() =>
      /offline/i.test(document.getElementById('notice').textContent)), 5000);
    throw new Unsupported(`${b.engine} gives this page no service worker`);
  }
  if (!await waitFor('the service worker keeps the page and its tunes', () => kept(b), 40000)) return;
  // Offline for good: the server is gone.
  server.kill();
  await new Promise((r) => server.once('exit', r));
  await b.reload();
  if (!await checkTitle(b, 'offline')) return;
  await b.tap('Space');
  await waitForBackdrop(b, 'bg01.jpg', 'bg02.jpg', 'offline: area 0 over its backdrop');
}

// Effective touch-action: the element's and its ancestors' (the browser takes them all).
const noZoom = (b, selector) => b.evaluate((sel) => {
  for (let e = document.querySelector(sel); e; e = e.parentElement) {
    const t = getComputedStyle(e).touchAction;
    if (t === 'none' || t === 'manipulation') return `${t} on ${e.id || e.tagName.toLowerCase()}`;
  }
  return null;
}, selector);

async function scenarioPhone(b, url) {
  await b.goto(url);
  if (!await checkTitle(b, 'title')) return;

  // The home-screen icon of an iPhone or iPad: 180 x 180, drawn at that size.
  const icon = await b.evaluate(() => new Promise((resolve) => {
    const link = document.querySelector('link[rel="apple-touch-icon"]');
    if (!link) return resolve(null);
    const image = new Image();
    image.onload = () => resolve({ sizes: link.getAttribute('sizes'), w: image.naturalWidth, h: image.naturalHeight });
    image.onerror = () => resolve({ sizes: link.getAttribute('sizes'), w: 0, h: 0 });
    image.src = link.href;
  }));
  check(!!icon && icon.sizes === '180x180' && icon.w === 180 && icon.h === 180,
        `the home-screen icon is 180 x 180 (${JSON.stringify(icon)})`);

  // Neither a double tap nor a long press does anything to the game or its buttons but play.
  for (const sel of ['#screen', '#controls button', '#ended button']) {
    const zoom = await noZoom(b, sel);
    check(!!zoom, `${sel}: no double-tap zoom (touch-action ${zoom})`);
    const style = await b.evaluate((s) => {
      const c = getComputedStyle(document.querySelector(s));
      return { select: c.userSelect || c.webkitUserSelect, callout: c.getPropertyValue('-webkit-touch-callout') };
    }, sel);
    check(style.select === 'none', `${sel}: no text selection (${style.select})`);
    if (await b.evaluate(() => CSS.supports('-webkit-touch-callout', 'none'))) check(style.callout === 'none', `${sel}: no callout (${style.callout})`);
    else skipped(`${sel}: the long-press callout: ${b.engine} has no -webkit-touch-callout`);
  }
  check(await b.evaluate(() => /viewport-fit=cover/.test(document.querySelector('meta[name=viewport]').content)),
        'the page spans a notched screen (viewport-fit=cover), and so keeps to its safe areas itself');

  // The room the page lays out in: the dynamic viewport where the engine knows it.
  const room = await b.evaluate(() => {
    const r = document.getElementById('room').getBoundingClientRect();
    const rules = [...document.styleSheets].flatMap((s) => [...s.cssRules]).map((r) => r.cssText).join('\n');
    return { top: r.top, bottom: r.bottom, inner: innerHeight, dvh: CSS.supports('height', '100dvh'), rule: /#room[^}]*100dvh/.test(rules) };
  });
  if (room.dvh) check(room.rule, 'the page\'s room is as tall as the dynamic viewport (dvh), which a phone\'s toolbar shrinks');
  else skipped(`dvh: ${b.engine} has no dynamic viewport units`);
  const buttons = await b.evaluate(() => [...document.querySelectorAll('#controls button')]
    .filter((e) => getComputedStyle(e).display !== 'none').map((e) => e.getBoundingClientRect().bottom));
  check(buttons.length > 0 && buttons.every((y) => y <= room.bottom + 0.5 && y <= room.inner + 0.5),
        `every button is inside the room and the window (bottoms ${buttons.map(Math.round)}, room ${room.top}-${room.bottom}, window ${room.inner})`);
  await shoot(b, 'phone');

  // A notch above and a home bar below: the picture and the buttons keep clear of both.
  if (b.safeArea) {
    const notch = { top: 47, bottom: 34, left: 0, right: 0 };
    await b.safeArea(notch);
    await b.evaluate(() => window.dispatchEvent(new Event('resize')));
    const laid = await b.evaluate(() => {
      const box = (e) => { const r = e.getBoundingClientRect(); return { top: r.top, bottom: r.bottom, left: r.left, right: r.right }; };
      return { screen: box(document.getElementById('screen')), inner: innerHeight,
               buttons: [...document.querySelectorAll('#controls button')].filter((e) => getComputedStyle(e).display !== 'none').map(box) };
    });
    const inside = (r) => r.top >= notch.top - 0.5 && r.bottom <= laid.inner - notch.bottom + 0.5;
    check(inside(laid.screen) && laid.buttons.every(inside),
          `with a notch (47 px) and a home bar (34 px) the picture (${Math.round(laid.screen.top)}-${Math.round(laid.screen.bottom)}) and the buttons (bottoms ${laid.buttons.map((r) => Math.round(r.bottom))}) keep clear of both in ${laid.inner} px`);
    await shoot(b, 'notch');
  } else {
    skipped(`the safe areas: ${b.engine} cannot emulate a notched screen here`);
  }

  // Sound waits for a touch's end (or a click): a finger coming down is not a gesture a
  // phone's browser lets sound start from. The events in which the page made its sound or
  // started it:
  await b.evaluate(() => {
    const during = () => (window.event ? window.event.type : 'no event');
    const started = [];
    Object.defineProperty(window, 'zxSoundStarts', { value: started });
    const resume = AudioContext.prototype.resume;
    AudioContext.prototype.resume = function () {
      started.push(during());
      return resume.call(this);
    };
    window.AudioContext = class extends AudioContext {
      constructor(options) {
        super(options);
        started.push(during());
      }
    };
  });
  const r = await b.evaluate(() => { const r = document.getElementById('screen').getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; });
  let touched = true;
  try {
    await b.touchDown(r[0], r[1]);
  } catch (e) {
    touched = false;
    skipped(`the touch unlock: ${b.engine} cannot touch here (${e.message.split('\n')[0]}); a click instead`);
  }
  if (touched) {
    await sleep(400);
    const seen = await b.evaluate(() => window.zxSoundStarts.filter((type) => type !== 'no event'));
    check(seen.length === 0, `a finger coming down on the picture starts no sound (started in ${seen})`);
    await b.touchUp();
  } else {
    check(await b.evaluate(() => ZxPage.audio.status().context) === 'none', 'no sound before a click');
    await b.click('#screen');
  }
  // The finger has started the game, whose start effect is heard once the sound is there.
  if (await checkSoundStarts(b) && touched) {
    await waitFor('the start effect of that first touch or click is heard', () => b.evaluate(() => ZxPage.audio.status().level > 0.01), 3000);
  }
  const starts = await b.evaluate(() => window.zxSoundStarts);
  check(starts.some((type) => type === 'touchend' || type === 'click' || type === 'mousedown'),
        `the sound is started in a touch's end or a click (${starts})`);
}

const scenarios = { keys: scenarioKeys, select: scenarioSelect, replay: scenarioReplay, offline: scenarioOffline, phone: scenarioPhone };
const VIEWPORTS = { phone: { width: 390, height: 844 } };

async function main() {
  const [engine, name] = process.argv.slice(2);
  if (!ENGINES.includes(engine) || !scenarios[name]) {
    console.error(`usage: node engine_test.js ${ENGINES.join('|')} ${Object.keys(scenarios).join('|')}`);
    process.exit(2);
  }
  const { server, url } = await serve(webDir);
  let b = null;
  try {
    b = await launch(engine, VIEWPORTS[name] ? { viewport: VIEWPORTS[name] } : {});
    await scenarios[name](b, url, server);
    const errors = await b.errors().catch((e) => [`the page could not be asked: ${e.message}`]);
    check(errors.length === 0, `the page logs no errors${errors.length ? ': ' + errors.join('; ') : ''}`);
  } catch (e) {
    if (!(e instanceof Unsupported)) throw e;
    console.log(`skip ${engine} ${name}: ${e.message}`);
    if (!failures()) process.exitCode = SKIP;
  } finally {
    if (b) await b.close();
    server.kill();
  }
  if (process.exitCode === SKIP) return;
  console.log(failures() ? `${failures()} check(s) failed` : 'all checks passed');
  process.exitCode = failures() ? 1 : 0;
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
