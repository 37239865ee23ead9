// The web page's figures (bench/web_figures.sh builds and runs this): node web_figures.js
// WEB_DIR NATIVE_BUILD ROUNDS [EARLIER_WEB_DIR]. Every timing is given as min / median / max
// over the rounds; with an earlier build of the page, it is measured in the same rounds.
// The reference for the page's processor time is an empty page that runs the game's frame
// timer (a 70 ms timeout, again and again) and draws nothing, measured in the same rounds
// for as long as the replay took in that round (20 s windows of it, minutes apart on a quiet
// machine, gave anywhere from 0.6 to 2.7 % of a core).
'use strict';
const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { sleep, serve, browser, spread } = require('./web_browser');


const [webDir, nativeDir, roundsArg, earlierDir] = process.argv.slice(2);
const rounds = Number(roundsArg) || 3;
const DISPLAY = ':1301';     // a private X server for the desktop game
const kb = (n) => `${(n / 1024).toFixed(0)} KB`;
const TICK = Number(execFileSync('getconf', ['CLK_TCK']).toString()) || 100;

// utime + stime in ms of the processes whose command line contains marker (and also extra).
function cpuMs(marker, extra) {
  let ticks = 0;
  for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    let cmd;
    try {
      cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
    } catch (e) {
      continue;
    }
    if (!cmd.includes(marker) || (extra && !cmd.includes(extra))) continue;
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      ticks += Number(f[11]) + Number(f[12]);
    } catch (e) { /* gone */ }
  }
  return ticks * 1000 / TICK;
}

// The renderer's processor time in ms by thread name (its main thread shows as "chromium").
function threadMs(marker) {
  const out = {};
  for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      if (!cmd.includes(marker) || !cmd.includes('--type=renderer')) continue;
      for (const t of fs.readdirSync(`/proc/${pid}/task`)) {
        const stat = fs.readFileSync(`/proc/${pid}/task/${t}/stat`, 'utf8');
        const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
        const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
        out[name] = (out[name] || 0) + (Number(f[11]) + Number(f[12])) * 1000 / TICK;
      }
    } catch (e) { /* gone */ }
  }
  return out;
}
// The renderer's threads worth telling apart: the page's own, the compositor, the audio
// output, the pool where the browser decodes (the tunes, in a page that has the browser
// decode them), and the page's own workers (its tune decoder).
const THREADS = {
  main: 'chromium', decoding: 'ThreadPoolForeg', worker: 'DedicatedWorker', compositor: 'Compositor', audio: 'AudioOutputDevi',
};

// Bytes the page took from the server (headers and bodies; not what its service worker or
// the browser's cache gave it) until the first title frame, and ms from the navigation's
// start to that frame.
function countBytes(page) {
  const counter = { bytes: 0 };
  page.on('requestfinished', async (request) => {
    const response = await request.response();
    if (!response || response.fromServiceWorker() || response.status() === 0) return;
    const sizes = await request.sizes();
    counter.bytes += sizes.responseBodySize + sizes.responseHeadersSize;
  });
  return counter;
}
async function firstTitle(page, counter) {
  await page.waitForFunction(() => ZxPage.frames > 0, null, { timeout: 30000 });
  return { ms: await page.evaluate(() => ZxPage.firstFrameAt), bytes: counter.bytes };
}

// A first visit on a fresh profile, a revisit once the service worker keeps everything,
// and a reload with the browser offline.
async function pageLoad(url) {
  const b = await browser();
  try {
    const page = b.context.pages()[0] || await b.context.newPage();
    const counter = countBytes(page);
    const navigation = (go) => { counter.bytes = 0; return go(); };
    await navigation(() => page.goto(url));
    const first = await firstTitle(page, counter);
    // Polled by hand: waitForFunction takes the promise an async test returns as true at once,
    // and then the offline reload could come before the service worker was installed.
    const kept = () => page.evaluate(async () => !!navigator.serviceWorker.controller && !!(await caches.match('data/bgm7.ogg')));
    for (const end = Date.now() + 60000; !(await kept()); await sleep(200)) {
      if (Date.now() > end) throw new Error('the service worker did not keep the tunes within 60 s');
    }
    await navigation(() => page.reload());
    const revisit = await firstTitle(page, counter);
    await b.context.setOffline(true);
    let offline = { ms: NaN, bytes: NaN };
    try {
      await navigation(() => page.reload());
      offline = await firstTitle(page, counter);
    } catch (e) {
      console.log(`offline reload failed: ${e.message.split('\n')[0]}`);
    }
    await b.context.setOffline(false);
    return { first, revisit, offline };
  } finally {
    await b.close();
  }
}

// The empty page, served from a folder of its own.
function emptyPage() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zx-empty-'));
  fs.writeFileSync(path.join(dir, 'index.html'), `<!doctype html><title>empty</title><body style="background:#000">
<script>const ZxPage = { frames: 1 }; (function tick() { setTimeout(tick, 70); })();</script>`);
  return dir;
}

async function emptyPlaying(url, ms) {
  const b = await browser();
  try {
    const page = b.context.pages()[0] || await b.context.newPage();
    await page.goto(url);
    await sleep(1000);
    const r0 = cpuMs(b.profile, '--type=renderer'), all0 = cpuMs(b.profile);
    await sleep(ms);
    return { page: (cpuMs(b.profile, '--type=renderer') - r0) / ms * 100, browser: (cpuMs(b.profile) - all0) / ms * 100 };
  } finally {
    await b.close();
  }
}

// Playing is a replay of the first areas (tests/replays/areas.zxr: the story, then areas 0
// to 6 with their tunes and a guardian change), the same game on the page and the desktop.
const REPLAY = path.join(__dirname, '..', 'tests', 'replays', 'areas.zxr');

async function webPlaying(url) {
  const b = await browser();
  try {
    const page = b.context.pages()[0] || await b.context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => ZxPage.frames > 0, null, { timeout: 30000 });
    // A click beside the picture lets the page make sound, as a player's first touch does.
    await page.mouse.click(2, 2);
    await sleep(1000);
    const r0 = cpuMs(b.profile, '--type=renderer'), all0 = cpuMs(b.profile), t0 = threadMs(b.profile), w0 = Date.now();
    await page.setInputFiles('#replay-file', REPLAY);
    await page.waitForFunction(() => !document.getElementById('ended').hidden, null, { timeout: 180000, polling: 500 });
    const ms = Date.now() - w0;
    const t1 = threadMs(b.profile), threads = {};
    for (const [k, name] of Object.entries(THREADS)) threads[k] = ((t1[name] || 0) - (t0[name] || 0)) / ms * 100;
    const verdict = await page.textContent('#ended-text');
    if (!/replay matches/.test(verdict)) throw new Error(`the page's replay did not match: ${verdict}`);
    return { page: (cpuMs(b.profile, '--type=renderer') - r0) / ms * 100, browser: (cpuMs(b.profile) - all0) / ms * 100, threads, ms };
  } finally {
    await b.close();
  }
}

async function desktopPlaying() {
  const env = { ...process.env, DISPLAY, SDL_AUDIODRIVER: 'dummy' };
  const w0 = Date.now();
  const game = spawn(path.join(nativeDir, 'zandorax'), ['--replay', REPLAY], { env, stdio: 'ignore' });
  let last = 0;
  const timer = setInterval(() => {
    try {
      const stat = fs.readFileSync(`/proc/${game.pid}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      last = (Number(f[11]) + Number(f[12])) * 1000 / TICK;
    } catch (e) { /* ended */ }
  }, 100);
  const status = await new Promise((resolve) => game.on('exit', resolve));
  clearInterval(timer);
  if (status !== 0) throw new Error(`the desktop's replay ended with status ${status}`);
  return last / (Date.now() - w0) * 100;
}

function sizes(dir) {
  const size = (f) => fs.statSync(path.join(dir, f)).size;
  const gz = (f) => zlib.gzipSync(fs.readFileSync(path.join(dir, f)), { level: 9 }).length;
  // The game's program, and the tunes' decoder beside it where the page has one.
  const programs = ['zandorax.wasm', 'zandorax.js', 'zandorax_tunes.wasm'].filter((f) => fs.existsSync(path.join(dir, f)));
  const code = programs.reduce((s, f) => s + size(f), 0);
  console.log(`program: ${programs.map((f) => `${f} ${kb(size(f))}`).join(' + ')} = ${kb(code)}` +
              ` (gzip -9: ${kb(programs.reduce((s, f) => s + gz(f), 0))}); goal <= 1536 KB`);
  const pageFiles = ['index.html', 'page.js', 'audio.js', 'touch.js', 'tune_worker.js', 'sw.js', 'manifest.webmanifest']
    .filter((f) => fs.existsSync(path.join(dir, f)));
  const page = pageFiles.reduce((s, f) => s + size(f), 0);
  console.log(`page: ${pageFiles.join(' + ')} = ${kb(page)}`);
  const tunes = fs.readdirSync(path.join(dir, 'data')).filter((f) => f.endsWith('.ogg')).map((f) => path.join('data', f));
  const tuneBytes = tunes.reduce((s, f) => s + size(f), 0);
  console.log(`data loaded before the start: zandorax.data ${kb(size('zandorax.data'))} (gzip -9: ${kb(gz('zandorax.data'))})`);
  console.log(`tunes fetched when opened: ${tunes.length} files, ${kb(tuneBytes)}`);
  console.log(`data with the tunes: ${kb(size('zandorax.data') + tuneBytes)}; goal <= 6144 KB`);
}

async function main() {
  // This build, and the earlier one when given, measured turn about in every round.
  const builds = [{ name: 'this build', dir: webDir }];
  if (earlierDir) builds.unshift({ name: 'earlier build', dir: earlierDir });
  const label = (b) => (builds.length > 1 ? ` (${b.name})` : '');
  for (const b of builds) {
    console.log(`## Download${label(b)}`);
    sizes(b.dir);
    console.log('');
  }

  for (const b of builds) Object.assign(b, await serve(b.dir), { loads: [], page: [], all: [], threads: [] });
  const emptyDir = emptyPage();
  const empty = await serve(emptyDir);
  const xvfb = spawn('Xvfb', [DISPLAY, '-screen', '0', '1024x768x24', '-nolisten', 'tcp'], { stdio: 'ignore' });
  try {
    for (let i = 0; i < Math.max(rounds, 5); ++i)
      for (const b of builds) b.loads.push(await pageLoad(b.url));
    console.log('## Page load to the first title frame (loopback, fresh profile, headless Chromium)');
    for (const b of builds) {
      const n = b.loads.length;
      for (const [k, what] of [['first', 'first visit'], ['revisit', 'revisit (service worker)'], ['offline', 'offline reload']]) {
        console.log(`${what}${label(b)}: ms from navigation start, min / median / max of ${n}: ${spread(b.loads.map((l) => l[k].ms))}; goal <= 1500`);
        console.log(`${what}${label(b)}: KB from the network before the title: ${spread(b.loads.map((l) => l[k].bytes / 1024))}`);
      }
    }

    await sleep(500);
    const desk = [], idle = [], idleAll = [];
    for (let i = 0; i < rounds; ++i) {
      let ms = 0;
      for (const b of builds) {
        const w = await webPlaying(b.url);
        b.page.push(w.page);
        b.all.push(w.browser);
        b.threads.push(w.threads);
        ms = Math.max(ms, w.ms);
      }
      const e = await emptyPlaying(empty.url, ms);
      idle.push(e.page);
      idleAll.push(e.browser);
      desk.push(await desktopPlaying());
    }
    console.log(`\n## Processor time while playing areas.zxr from the title to its end (the story, areas 0 to 6 with their tunes), % of one core`);
    for (const b of builds) {
      console.log(`web page (renderer process)${label(b).padEnd(16)}:  ${spread(b.page)}`);
      console.log(`all of headless Chromium${label(b).padEnd(19)}:  ${spread(b.all)}`);
    }
    console.log(`empty page, the same frame timer (renderer)  :  ${spread(idle)}`);
    console.log(`empty page, all of headless Chromium         :  ${spread(idleAll)}`);
    console.log(`desktop game (Xvfb, SDL dummy audio)${' '.repeat(7)}:  ${spread(desk)}`);
    for (const b of builds) {
      const parts = Object.keys(THREADS).map((k) => `${k} ${spread(b.threads.map((t) => t[k]))}`);
      console.log(`renderer threads${label(b)}: ${parts.join('; ')}`);
    }
    for (const b of builds)
      console.log(`page / desktop, per round${label(b).padEnd(18)}:  ${spread(b.page.map((w, i) => w / Math.max(desk[i], 0.01)))}`);
    for (const b of builds)
      console.log(`page / empty page, per round${label(b).padEnd(15)}:  ${spread(b.page.map((w, i) => w / Math.max(idle[i], 0.01)))}; goal <= 2`);
    for (const b of builds)
      console.log(`all Chromium / empty, per round${label(b).padEnd(12)}:  ${spread(b.all.map((w, i) => w / Math.max(idleAll[i], 0.01)))}`);
  } finally {
    for (const b of builds) b.server.kill();
    empty.server.kill();
    fs.rmSync(emptyDir, { recursive: true, force: true });
    xvfb.kill();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
