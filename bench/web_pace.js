// The web page's pace (bench/web_pace.sh builds the pages and runs this): node web_pace.js
// ROUNDS RATES PAGE_DIR [PAGE_DIR...]. Each page plays tests/replays/areas.zxr (the story,
// areas 0 to 6 with their tunes, a guardian change) in headless Chromium, at each CPU
// throttling rate (DevTools' Emulation.setCPUThrottlingRate: 6 is the usual stand-in for a
// low-end phone), turn about, round after round. Every figure is min / median / max over
// the rounds.
//
// What it measures, from inside the page:
// - the interval between the page's pictures, split by what the game waited for after the
//   picture before: play frames (the frame loop's 70 ms wait; a frame whose picture came out
//   the same is not presented, so an interval may hold two frames: it counts per frame),
//   and the screens (the story's lines, the strip wipes, the introductions);
// - how late each picture came against the game's own waits, and where the time went: the
//   game's work between its sleeps, the page drawing the picture, and the sleep's timer
//   firing late (a busy or throttled page);
// - the tunes: the time from the game opening one to its first note, each tune's decoding
//   time, and pieces of a tune scheduled after their time (music breaking up).
'use strict';
const os = require('os');
const path = require('path');

const { serve, browser, spread: spreadOf } = require('./web_browser');

const spread = (xs) => spreadOf(xs, 0);
const [roundsArg, ratesArg, ...pageDirs] = process.argv.slice(2);
const rounds = Number(roundsArg) || 3;
const rates = (ratesArg || '1,6').split(',').map(Number);
const REPLAY = path.join(__dirname, '..', 'tests', 'replays', 'areas.zxr');
const FRAME_MS = 70;

const quantile = (xs, q) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? s[Math.min(s.length - 1, Math.floor(q * s.length))] : NaN;
};
const sum = (xs) => xs.reduce((a, b) => a + b, 0);

// Injected before the page loads. The game's sleeps are its module's setTimeout calls from
// emscripten_sleep and zx_sleep (known by the callback they hand it); pictures are
// ZxPage.present calls; the tunes are the two-channel buffers started, and the decoding is
// timed from the page's request to its end (the page's own decoder, or the browser's).
function instrument() {
  const log = { sleeps: [], pictures: [], starts: [], opens: [], decodes: [], late: [] };
  window.zxPace = log;
  const timeout = window.setTimeout;
  window.setTimeout = function (fn, ms, ...rest) {
    // zx_sleep's callback is its "done"; emscripten_sleep's, safeSetTimeout's wrapper.
    const game = typeof fn === 'function' && (fn.name === 'done' || (!fn.name && String(fn).includes('callUserCallback')));
    if (!game) return timeout(fn, ms, ...rest);
    const sleep = { at: performance.now(), ms: Number(ms) || 0, woke: 0 };
    log.sleeps.push(sleep);
    return timeout(function () {
      sleep.woke = performance.now();
      return fn.apply(this, rest);
    }, ms);
  };
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (when = 0, ...rest) {
    if (this.buffer && this.buffer.numberOfChannels === 2) {
      const now = this.context.currentTime;
      if (when && when < now) log.late.push((now - when) * 1000);
      log.starts.push({ at: performance.now() + Math.max(0, when - now) * 1000, when, offset: rest[0] || 0, seconds: rest[1] === undefined ? this.buffer.duration - (rest[0] || 0) : rest[1] });
    }
    return start.call(this, when, ...rest);
  };
  const decodeAudioData = BaseAudioContext.prototype.decodeAudioData;
  BaseAudioContext.prototype.decodeAudioData = function (data, ...callbacks) {
    const t0 = performance.now();
    const promise = decodeAudioData.call(this, data, ...callbacks);
    promise.then(() => log.decodes.push({ at: t0, ms: performance.now() - t0, how: 'browser' }), () => {});
    return promise;
  };
  window.addEventListener('DOMContentLoaded', () => {
    const present = ZxPage.present;
    ZxPage.present = function (...args) {
      const t0 = performance.now();
      present.apply(this, args);
      log.pictures.push({ at: t0, drawMs: performance.now() - t0 });
    };
    const audio = ZxAudio.prototype;
    const open = audio.musicOpen;
    audio.musicOpen = function (path) {
      log.opens.push({ at: performance.now(), path });
      return open.call(this, path);
    };
    // The page's own decoder: from the request to the message that it has ended.
    if (audio.decoded) {
      const decode = audio.decode, decoded = audio.decoded, asked = new Map();
      audio.decode = function (sound) {
        const job = sound.job;
        const r = decode.call(this, sound);
        if (sound.job && sound.job !== job) asked.set(sound.job, performance.now());
        return r;
      };
      audio.decoded = function (message) {
        if (message.end !== undefined && asked.has(message.job)) {
          log.decodes.push({ at: asked.get(message.job), ms: performance.now() - asked.get(message.job), how: 'page' });
          asked.delete(message.job);
        }
        return decoded.call(this, message);
      };
    }
  });
}

// One replay at one rate: the log of the page's pictures, sleeps and tunes.
async function playOnce(url, rate) {
  const b = await browser();
  try {
    const page = b.context.pages()[0] || await b.context.newPage();
    await page.addInitScript(instrument);
    const cdp = await b.context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate });
    await page.goto(url);
    await page.waitForFunction(() => ZxPage.frames > 0, null, { timeout: 60000 });
    // A click beside the picture lets the page make sound, as a player's first touch does;
    // the tunes are kept by the service worker before the replay starts, as on a revisit.
    await page.mouse.click(2, 2);
    // (Polled by hand: waitForFunction takes the promise of an async test for true.)
    const kept = () => page.evaluate(async () => !!(await caches.match('data/bgm7.ogg')));
    for (const end = Date.now() + 60000; !(await kept());) {
      if (Date.now() > end) throw new Error('the service worker did not keep the tunes within 60 s');
      await page.waitForTimeout(500);
    }
    await page.evaluate(() => {
      for (const k of ['sleeps', 'pictures', 'starts', 'opens', 'decodes', 'late']) window.zxPace[k] = [];
    });
    await page.setInputFiles('#replay-file', REPLAY);
    await page.waitForFunction(() => !document.getElementById('ended').hidden, null, { timeout: 600000, polling: 1000 });
    const verdict = await page.textContent('#ended-text');
    if (!/replay matches/.test(verdict)) throw new Error(`the replay did not match: ${verdict}`);
    return await page.evaluate(() => window.zxPace);
  } finally {
    await b.close();
  }
}

// The intervals between pictures, each with the game's sleeps inside it.
function analyse(log) {
  const play = [], screens = [], all = [];
  let s = 0;
  for (let i = 1; i < log.pictures.length; ++i) {
    const from = log.pictures[i - 1], to = log.pictures[i];
    while (s < log.sleeps.length && log.sleeps[s].at < from.at) ++s;
    const inside = [];
    for (let k = s; k < log.sleeps.length && log.sleeps[k].at < to.at; ++k) inside.push(log.sleeps[k]);
    const interval = to.at - from.at;
    const asked = sum(inside.map((x) => x.ms));
    const slept = sum(inside.map((x) => (x.woke || to.at) - x.at));
    const timerLate = sum(inside.map((x) => Math.max(0, (x.woke || to.at) - x.at - x.ms)));
    const entry = { interval, asked, late: interval - asked, timerLate, work: interval - slept - from.drawMs, draw: from.drawMs };
    // Any picture that came while a tune was decoding.
    entry.decoding = log.decodes.some((d) => from.at < d.at + d.ms && to.at > d.at);
    all.push(entry);
    // A play frame's wait is 70 ms, in one sleep or two around the game's timer tick; an
    // interval may hold several frames (pictures that came out the same are not presented).
    const frames = Math.round(asked / FRAME_MS);
    if (frames >= 1 && frames <= 4 && Math.abs(asked - frames * FRAME_MS) <= 3 * frames) {
      for (let f = 0; f < frames; ++f) play.push({ ...entry, interval: interval / frames, late: entry.late / frames });
    } else {
      screens.push(entry);
    }
  }
  const tunes = log.opens.map((o) => {
    const first = log.starts.find((st) => st.at >= o.at);
    return first ? first.at - o.at : NaN;
  });
  return { play, screens, all, firstNote: tunes, decodes: log.decodes, late: log.late, pieces: log.starts.length };
}

function report(runs) {
  const play = runs.map((r) => r.play), screens = runs.map((r) => r.screens), all = runs.map((r) => r.all);
  const q = (sets, f, p) => spread(sets.map((xs) => quantile(xs.map(f), p)));
  const over = (sets, f, limit) => spread(sets.map((xs) => xs.filter((x) => f(x) > limit).length));
  const lines = [];
  lines.push(`  all pictures: ${spread(all.map((xs) => xs.length))} intervals; p50 ${q(all, (x) => x.interval, 0.5)} ms, p90 ${q(all, (x) => x.interval, 0.9)} ms, over 100 ms: ${over(all, (x) => x.interval, 100)}`);
  lines.push(`  play frames: ${spread(play.map((xs) => xs.length))}; interval p50 ${q(play, (x) => x.interval, 0.5)} ms, p95 ${q(play, (x) => x.interval, 0.95)} ms, max ${spread(play.map((xs) => Math.max(...xs.map((x) => x.interval))))} ms, over 100 ms: ${over(play, (x) => x.interval, 100)}`);
  lines.push(`    per frame: the game's work p50 ${q(play, (x) => x.work, 0.5)} ms / p95 ${q(play, (x) => x.work, 0.95)}; drawing the picture p50 ${q(play, (x) => x.draw, 0.5)} / p95 ${q(play, (x) => x.draw, 0.95)}; the sleep's timer late p50 ${q(play, (x) => x.timerLate, 0.5)} / p95 ${q(play, (x) => x.timerLate, 0.95)}`);
  // Where the time of the frames over 100 ms went.
  const slow = play.map((xs) => xs.filter((x) => x.interval > 100));
  const share = (f) => spread(slow.map((xs) => (xs.length ? sum(xs.map(f)) / xs.length : NaN)));
  lines.push(`    the frames over 100 ms, mean: work ${share((x) => x.work)} ms, drawing ${share((x) => x.draw)} ms, timer late ${share((x) => x.timerLate)} ms`);
  lines.push(`  screens: ${spread(screens.map((xs) => xs.length))} intervals; later than the game's wait p50 ${q(screens, (x) => x.late, 0.5)} ms, p95 ${q(screens, (x) => x.late, 0.95)} ms, over 100 ms late: ${over(screens, (x) => x.late, 100)}`);
  const whileDecoding = all.map((xs) => xs.filter((x) => x.decoding));
  lines.push(`  while a tune decodes: ${spread(whileDecoding.map((xs) => xs.length))} pictures (${spread(whileDecoding.map((xs) => xs.filter((x) => Math.abs(x.asked - FRAME_MS) <= 3).length))} play frames), the latest ${spread(whileDecoding.map((xs) => Math.max(0, ...xs.map((x) => x.late))))} ms after the game's wait, the longest interval ${spread(whileDecoding.map((xs) => Math.max(0, ...xs.map((x) => x.interval))))} ms`);
  const notes = runs.map((r) => r.firstNote.filter(Number.isFinite));
  lines.push(`  tunes: first note after the game opens one, first tune ${spread(notes.map((xs) => xs[0]))} ms, all tunes p50 ${spread(notes.map((xs) => quantile(xs, 0.5)))} ms`);
  const decodes = runs.map((r) => r.decodes.map((d) => d.ms));
  const how = runs[0].decodes.length ? runs[0].decodes[0].how : 'none';
  lines.push(`  tunes: decoding (${how}'s decoder) per tune ${spread(decodes.map((xs) => quantile(xs, 0.5)))} ms median, ${spread(decodes.map((xs) => Math.max(...xs)))} ms the longest; ${spread(decodes.map((xs) => xs.length))} decoded`);
  lines.push(`  tunes: pieces started ${spread(runs.map((r) => r.pieces))}, of them after their time (a break in the music) ${spread(runs.map((r) => r.late.length))}, by at most ${spread(runs.map((r) => Math.max(0, ...r.late)))} ms`);
  return lines.join('\n');
}

async function main() {
  if (!pageDirs.length) {
    console.error('usage: node web_pace.js ROUNDS RATES PAGE_DIR [PAGE_DIR...]');
    process.exit(2);
  }
  const pages = [];
  for (const dir of pageDirs) pages.push({ dir, ...(await serve(dir)), runs: new Map(rates.map((r) => [r, []])) });
  try {
    for (let round = 0; round < rounds; ++round)
      for (const rate of rates)
        for (const p of pages) {
          const t0 = Date.now();
          p.runs.get(rate).push(analyse(await playOnce(p.url, rate)));
          console.error(`round ${round + 1}, ${rate}x, ${p.dir}: ${((Date.now() - t0) / 1000).toFixed(0)} s`);
        }
    console.log(`## The page's pace while it replays areas.zxr (headless Chromium ${rounds} rounds, min / median / max; load ${os.loadavg().map((l) => l.toFixed(2)).join(' ')})`);
    for (const rate of rates)
      for (const p of pages) {
        console.log(`${rate}x CPU throttling, ${p.dir}:`);
        console.log(report(p.runs.get(rate)));
      }
  } finally {
    for (const p of pages) p.server.kill();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
