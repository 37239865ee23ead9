// The page given a large file to watch as a replay (bench/page_files.sh builds and runs this):
// node page_files.js ROUNDS PAGE_DIR [EARLIER_PAGE_DIR], with ZX_FILE_MB the sizes in MB
// (default "300 1024"). For each size, build and round, on a fresh profile: the renderer's
// resident memory (sampled every 20 ms from /proc) before the file is chosen, its peak until
// the page has answered and what it still holds 2 s later, after a garbage collection; the
// ms until the answer, and until the replay's first picture when it plays; until then (the
// file read and checked), the longest stretch in which the page could not run a 10 ms timer
// and the page's longest task (the browser's long tasks, over 50 ms; 0 when none). ZX_FILE_KIND chooses the files: "sparse" (the
// default) files that take no room on the disk and start as a replay does, so one under the
// game's limit is read and handed to the game, which finds it damaged once it has read it
// through; "replay" a replay that reads as valid (bench/large_replay.js), which the game
// reads through twice and then plays.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { sleep, serve, browser, rendererKb, memoryPeak, spread } = require('./web_browser');
const { largeReplay } = require('./large_replay');

const [roundsArg, webDir, earlierDir] = process.argv.slice(2);
const rounds = Number(roundsArg) || 3;
const sizesMb = (process.env.ZX_FILE_MB || '300 1024').split(/\s+/).filter(Boolean).map(Number);
const kind = process.env.ZX_FILE_KIND || 'sparse';
if (kind !== 'sparse' && kind !== 'replay') throw new Error(`ZX_FILE_KIND is "sparse" or "replay", not "${kind}"`);

// The page has answered: a message about the file, or the end of the run it started.
const answered = () => {
  const notice = document.getElementById('notice');
  const ended = document.getElementById('ended');
  if (notice && !notice.hidden && /large|cannot|not a/i.test(notice.textContent || '')) return notice.textContent;
  return ended && !ended.hidden ? document.getElementById('ended-text').textContent : null;
};

async function once(url, file) {
  const b = await browser();
  let crashed = false;
  try {
    const page = b.context.pages()[0] || await b.context.newPage();
    page.on('crash', () => { crashed = true; });
    await page.goto(url);
    await page.waitForFunction(() => ZxPage.frames > 0, null, { timeout: 30000 });
    await sleep(1500);
    await page.evaluate(() => {
      const w = /** @type {any} */ (window);
      w.zxGap = 0;
      /** @type {Array<[number, number]>} */
      w.zxLongTasks = [];  // each one's start and length
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) w.zxLongTasks.push([e.startTime, e.duration]);
      }).observe({ type: 'longtask' });
      // The first picture of a run begun from now on: the replay plays.
      const runs = ZxPage.starts, present = ZxPage.present;
      w.zxChosenAt = 0;
      w.zxPlaysAt = 0;
      ZxPage.present = function (...args) {
        if (ZxPage.starts > runs && !w.zxPlaysAt) w.zxPlaysAt = performance.now();
        return present.apply(this, args);
      };
      let last = performance.now();
      setInterval(() => {
        const now = performance.now();
        if (!w.zxPlaysAt || last < w.zxPlaysAt) w.zxGap = Math.max(w.zxGap, now - last);  // begun before it plays
        last = now;
      }, 10);
    });
    // Settled: a second with no long task (the title's tune decoded, say), 10 s at the most.
    for (let i = 0; i < 100; ++i) {
      await sleep(100);
      const quiet = await page.evaluate(() => {
        const w = /** @type {any} */ (window);
        return performance.now() - Math.max(0, ...w.zxLongTasks.map(([at, ms]) => at + ms)) > 1000;
      });
      if (quiet && i >= 2) break;
    }
    const before = rendererKb(b.profile);
    const peak = memoryPeak(b.profile);
    const t0 = Date.now();
    await page.evaluate(() => {
      const w = /** @type {any} */ (window);
      w.zxChosenAt = performance.now();
      w.zxGap = 0;
    });
    await page.setInputFiles('#replay-file', file);
    let text = null;
    while (!crashed && Date.now() - t0 < 120000 && !(text = await page.evaluate(answered).catch(() => null))) await sleep(50);
    const ms = Date.now() - t0;
    const top = peak.stop();
    await sleep(2000);
    // What is still referenced, not what the collector has yet to reach.
    if (!crashed) await (await b.context.newCDPSession(page)).send('HeapProfiler.collectGarbage').catch(() => {});
    await sleep(200);
    const held = rendererKb(b.profile);
    const seen = crashed ? null : await page.evaluate(() => {
      const w = /** @type {any} */ (window);
      const before = w.zxLongTasks.filter(([at]) => at >= w.zxChosenAt && (!w.zxPlaysAt || at < w.zxPlaysAt));
      return { gap: w.zxGap, longest: Math.max(0, ...before.map(([, ms]) => ms)), plays: w.zxPlaysAt ? w.zxPlaysAt - w.zxChosenAt : NaN };
    }).catch(() => null);
    return {
      before, peak: top - before, held: held - before, ms: text ? ms : NaN, text: crashed ? 'the renderer crashed' : text,
      gap: seen ? seen.gap : NaN, longest: seen ? seen.longest : NaN, plays: seen ? seen.plays : NaN,
    };
  } finally {
    await b.close();
  }
}

async function main() {
  const builds = [{ name: 'this build', dir: webDir }];
  if (earlierDir) builds.unshift({ name: 'earlier build', dir: earlierDir });
  for (const b of builds) Object.assign(b, await serve(b.dir));
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'zx-files-'));
  try {
    for (const mb of sizesMb) {
      const file = path.join(tmp, `big-${mb}.zxr`);
      if (kind === 'replay') {
        fs.writeFileSync(file, largeReplay(mb * 1024 * 1024));
      } else {
        const fd = fs.openSync(file, 'w');
        fs.writeSync(fd, 'ZANDORAX REPLAY 1\n');  // a replay's first line, then nothing
        fs.ftruncateSync(fd, mb * 1024 * 1024);
        fs.closeSync(fd);
      }
      const results = new Map(builds.map((b) => [b, []]));
      for (let i = 0; i < rounds; ++i)
        for (const b of builds) results.get(b).push(await once(b.url, file));
      const what = kind === 'replay' ? 'replay that reads as valid' : 'file (sparse, a replay\'s first line)';
      console.log(`## A ${mb} MB ${what} chosen with Replay (headless Chromium, 800 x 900, fresh profile each round)`);
      for (const b of builds) {
        const r = results.get(b);
        const label = builds.length > 1 ? ` (${b.name})` : '';
        console.log(`renderer memory growth to its peak, MB, min / median / max of ${r.length}${label}: ${spread(r.map((x) => x.peak / 1024))}`);
        console.log(`renderer memory still held 2 s after the answer, MB${label}: ${spread(r.map((x) => x.held / 1024))}`);
        console.log(`ms from the choice to the page's answer${label}: ${spread(r.map((x) => x.ms))}`);
        console.log(`ms from the choice to the replay's first picture${label}: ${spread(r.map((x) => x.plays))}`);
        console.log(`longest stretch the page could not run a 10 ms timer, up to the replay's first picture, ms${label}: ${spread(r.map((x) => x.gap))}`);
        console.log(`the page's longest task (over 50 ms; 0: none), up to the replay's first picture, ms${label}: ${spread(r.map((x) => x.longest))}`);
        console.log(`renderer memory before the choice, MB${label}: ${spread(r.map((x) => x.before / 1024))}`);
        console.log(`the page's answer${label}: ${JSON.stringify(r[r.length - 1].text)}`);
      }
      fs.rmSync(file);
      console.log('');
    }
  } finally {
    for (const b of builds) b.server.kill();
    fs.rmSync(tmp, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
