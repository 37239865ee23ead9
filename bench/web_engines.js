// The web page in each browser engine, side by side in one run (bench/web_engines.sh builds
// the page and runs this): node web_engines.js WEB_DIR ROUNDS [ENGINE...]. Per engine, the
// first title frame (ms from the navigation's start, on a fresh profile from the loopback
// server) and the processor time of the engine's processes while the page plays a replay
// of the first areas (tests/replays/areas.zxr), as % of one core; min / median / max over the
// rounds, the engines turn about in each round so a busy spell falls on all of them alike.
// WebKitGTK's MiniBrowser is a window on the X server that DISPLAY names.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { launch, ENGINES, sleep } = require(path.join(__dirname, '..', 'tests', 'web', 'engines'));
const { serve, spread } = require('./web_browser');

const [webDir, roundsArg, ...asked] = process.argv.slice(2);
const rounds = Number(roundsArg) || 3;
// WebKitGTK composites with OpenGL, which a machine without a GPU runs in software (Mesa's
// llvmpipe); webkit-nogl is the same engine told to composite without it, for comparison.
const VARIANTS = { 'webkit-nogl': { engine: 'webkit', env: { WEBKIT_DISABLE_COMPOSITING_MODE: '1' } } };
const engines = asked.length ? asked : [...ENGINES, ...Object.keys(VARIANTS)];
const REPLAY = path.join(__dirname, '..', 'tests', 'replays', 'areas.zxr');
const TICK = Number(execFileSync('getconf', ['CLK_TCK']).toString()) || 100;

// utime + stime in ms of the given processes and all their descendants (a browser's
// content, network and GPU processes are its children).
function treeCpuMs(roots) {
  const parent = new Map(), ticks = new Map();
  for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parent.set(Number(pid), Number(f[1]));
      ticks.set(Number(pid), Number(f[11]) + Number(f[12]));
    } catch (e) { /* gone */ }
  }
  const inTree = (pid) => {
    for (let p = pid; p > 1; p = parent.get(p)) if (roots.includes(p)) return true;
    return false;
  };
  let sum = 0;
  for (const [pid, t] of ticks) if (inTree(pid)) sum += t;
  return sum * 1000 / TICK;
}


async function waitUntil(b, fn, ms, what) {
  for (const end = Date.now() + ms; !(await b.evaluate(fn));) {
    if (Date.now() > end) throw new Error(`${what} not within ${ms} ms`);
    await sleep(100);
  }
}

async function measure(name, url) {
  const { engine, env } = VARIANTS[name] || { engine: name };
  const b = await launch(engine, { env });
  try {
    await b.goto(url);
    await waitUntil(b, () => typeof ZxPage === 'object' && ZxPage.frames > 0, 30000, 'the title');
    const title = await b.evaluate(() => ZxPage.firstFrameAt);
    // A click on the picture lets the page make sound, as a player's first touch does.
    await b.click('#screen');
    await sleep(1000);
    const c0 = treeCpuMs(b.pids()), w0 = Date.now();
    await b.pickFile('#replay-file', 'areas.zxr', fs.readFileSync(REPLAY));
    await waitUntil(b, () => !document.getElementById('ended').hidden, 240000, 'the replay\'s end');
    const ms = Date.now() - w0, cpu = (treeCpuMs(b.pids()) - c0) / ms * 100;
    const verdict = await b.evaluate(() => document.getElementById('ended-text').textContent);
    if (!/replay matches/.test(verdict)) throw new Error(`the replay did not match in ${name}: ${verdict}`);
    return { title, cpu, s: ms / 1000, sound: await b.evaluate(() => ZxPage.audio.status().context) };
  } finally {
    await b.close();
  }
}

async function main() {
  const { server, url } = await serve(webDir);
  const load = fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
  console.log(`${rounds} rounds; engines ${engines.join(', ')}; load ${load}; ${process.env.DISPLAY ? `DISPLAY ${process.env.DISPLAY}` : 'no DISPLAY'}`);
  const got = Object.fromEntries(engines.map((e) => [e, []]));
  try {
    for (let r = 0; r < rounds; ++r) {
      for (const engine of engines) {
        try {
          const m = await measure(engine, url);
          got[engine].push(m);
          console.log(`round ${r + 1} ${engine}: title ${m.title.toFixed(0)} ms, replay ${m.s.toFixed(1)} s at ${m.cpu.toFixed(1)} % of a core (sound ${m.sound})`);
        } catch (e) {
          console.log(`round ${r + 1} ${engine}: ${e.message.split('\n')[0]}`);
        }
      }
    }
  } finally {
    server.kill();
  }
  console.log('\nengine       first title frame (ms)      CPU playing areas.zxr (% of a core)   replay (s)');
  for (const engine of engines) {
    const ms = got[engine];
    console.log(`${engine.padEnd(12)} ${spread(ms.map((m) => m.title)).padEnd(27)} ${spread(ms.map((m) => m.cpu)).padEnd(37)} ${spread(ms.map((m) => m.s))}`);
  }
  const base = got.chromium && got.chromium.length ? got.chromium : null;
  if (base) {
    const median = (xs) => xs.slice().sort((a, b) => a - b)[xs.length >> 1];
    for (const engine of engines.filter((e) => e !== 'chromium' && got[e].length)) {
      console.log(`${engine} against chromium (medians): title ${(median(got[engine].map((m) => m.title)) / median(base.map((m) => m.title))).toFixed(2)} x, CPU ${(median(got[engine].map((m) => m.cpu)) / median(base.map((m) => m.cpu))).toFixed(2)} x`);
    }
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
