// The web page's figures (bench/web_figures.sh builds and runs this): node web_figures.js
// WEB_DIR NATIVE_BUILD ROUNDS [EARLIER_WEB_DIR]. Every timing is given as min / median / max
// over the rounds; with an earlier build of the page, it is measured in the same rounds.
'use strict';
const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');

const [webDir, nativeDir, roundsArg, earlierDir] = process.argv.slice(2);
const rounds = Number(roundsArg) || 3;
const { chromium } = require(path.join(webDir, 'npm', 'node_modules', 'playwright-core'));
const PLAY_MS = 20000;       // from Space on the title: the story, area 0's start and its play
const DISPLAY = ':1301';     // a private X server for the desktop game
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const spread = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return `${s[0].toFixed(1)} / ${s[s.length >> 1].toFixed(1)} / ${s[s.length - 1].toFixed(1)}`;
};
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
// output, and the pool that decodes the tunes.
const THREADS = { main: 'chromium', decoding: 'ThreadPoolForeg', compositor: 'Compositor', audio: 'AudioOutputDevi' };

function serve(dir) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(__dirname, '..', 'web', 'serve.py'), dir, '--port', '0']);
    server.stdout.on('data', (c) => {
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(c.toString());
      if (m) resolve({ server, url: m[0] });
    });
    server.on('exit', (code) => reject(new Error(`server stopped (${code})`)));
  });
}

async function browser() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zx-figures-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium', headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync'],
    viewport: { width: 800, height: 900 },
  });
  return { context, profile, close: async () => { await context.close(); fs.rmSync(profile, { recursive: true, force: true }); } };
}

async function pageLoad(url) {
  const b = await browser();
  try {
    const page = b.context.pages()[0] || await b.context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => ZxPage.frames > 0, null, { timeout: 30000 });
    // performance.now() counts from the start of the navigation.
    return await page.evaluate(() => ZxPage.firstFrameAt);
  } finally {
    await b.close();
  }
}

async function webPlaying(url) {
  const b = await browser();
  try {
    const page = b.context.pages()[0] || await b.context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => ZxPage.frames > 0, null, { timeout: 30000 });
    await sleep(1000);
    await page.keyboard.down('Space');
    await sleep(100);
    await page.keyboard.up('Space');
    const r0 = cpuMs(b.profile, '--type=renderer'), all0 = cpuMs(b.profile), t0 = threadMs(b.profile);
    await sleep(PLAY_MS);
    const t1 = threadMs(b.profile), threads = {};
    for (const [k, name] of Object.entries(THREADS)) threads[k] = (t1[name] || 0) - (t0[name] || 0);
    return { page: cpuMs(b.profile, '--type=renderer') - r0, browser: cpuMs(b.profile) - all0, threads };
  } finally {
    await b.close();
  }
}

async function desktopPlaying() {
  const env = { ...process.env, DISPLAY, SDL_AUDIODRIVER: 'dummy' };
  const game = spawn(path.join(nativeDir, 'zandorax'), [], { env, stdio: 'ignore' });
  try {
    await sleep(2500);
    // No window manager runs here: the window is given the keyboard directly.
    execFileSync('xdotool', ['search', '--sync', '--name', 'ZANDORAX', 'windowfocus'], { env, stdio: 'ignore' });
    execFileSync('xdotool', ['key', '--delay', '100', 'space'], { env });
    const read = () => {
      const stat = fs.readFileSync(`/proc/${game.pid}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      return (Number(f[11]) + Number(f[12])) * 1000 / TICK;
    };
    const c0 = read();
    await sleep(PLAY_MS);
    return read() - c0;
  } finally {
    game.kill();
  }
}

function sizes(dir) {
  const size = (f) => fs.statSync(path.join(dir, f)).size;
  const gz = (f) => zlib.gzipSync(fs.readFileSync(path.join(dir, f)), { level: 9 }).length;
  const code = size('zandorax.wasm') + size('zandorax.js');
  console.log(`program: zandorax.wasm ${kb(size('zandorax.wasm'))} + zandorax.js ${kb(size('zandorax.js'))} = ${kb(code)}` +
              ` (gzip -9: ${kb(gz('zandorax.wasm') + gz('zandorax.js'))}); goal <= 1536 KB`);
  const page = ['index.html', 'page.js', 'audio.js'].reduce((s, f) => s + size(f), 0);
  console.log(`page: index.html + page.js + audio.js = ${kb(page)}`);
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
  const xvfb = spawn('Xvfb', [DISPLAY, '-screen', '0', '1024x768x24', '-nolisten', 'tcp'], { stdio: 'ignore' });
  try {
    for (let i = 0; i < Math.max(rounds, 5); ++i)
      for (const b of builds) b.loads.push(await pageLoad(b.url));
    console.log('## Page load to the first title frame (loopback, fresh profile, headless Chromium)');
    for (const b of builds)
      console.log(`ms from navigation start, min / median / max of ${b.loads.length}${label(b)}: ${spread(b.loads)}; goal <= 1500`);

    await sleep(500);
    const desk = [];
    for (let i = 0; i < rounds; ++i) {
      for (const b of builds) {
        const w = await webPlaying(b.url);
        b.page.push(w.page / PLAY_MS * 100);
        b.all.push(w.browser / PLAY_MS * 100);
        b.threads.push(w.threads);
      }
      desk.push(await desktopPlaying() / PLAY_MS * 100);
    }
    console.log(`\n## Processor time while playing: ${PLAY_MS / 1000} s from Space on the title (story, area 0 with its tune), % of one core`);
    for (const b of builds) {
      console.log(`web page (renderer process)${label(b).padEnd(16)}:  ${spread(b.page)}`);
      console.log(`all of headless Chromium${label(b).padEnd(19)}:  ${spread(b.all)}`);
    }
    console.log(`desktop game (Xvfb, SDL dummy audio)${' '.repeat(7)}:  ${spread(desk)}`);
    for (const b of builds) {
      const parts = Object.keys(THREADS).map((k) => `${k} ${spread(b.threads.map((t) => t[k] / PLAY_MS * 100))}`);
      console.log(`renderer threads${label(b)}: ${parts.join('; ')}`);
    }
    for (const b of builds)
      console.log(`page / desktop, per round${label(b).padEnd(18)}:  ${spread(b.page.map((w, i) => w / Math.max(desk[i], 0.01)))}`);
  } finally {
    for (const b of builds) b.server.kill();
    xvfb.kill();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
