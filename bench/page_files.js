// The page given a large file to watch as a replay (bench/page_files.sh builds and runs this):
// node page_files.js ROUNDS PAGE_DIR [EARLIER_PAGE_DIR], with ZX_FILE_MB the sizes in MB
// (default "300 1024"). For each size, build and round, on a fresh profile: the renderer's
// resident memory (sampled every 20 ms from /proc) before the file is chosen, its peak until
// the page has answered and what it still holds 2 s later, after a garbage collection; the
// ms until the answer; and the longest stretch in which the page could not run a 10 ms timer
// (the game's own check of a file it is handed runs in one piece). The files are sparse: they
// take no room on the disk. Each starts as a replay does, so one under the game's limit is
// read and handed to the game, which finds it damaged.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { sleep, serve, browser, rendererKb, memoryPeak, spread } = require('./web_browser');

const [roundsArg, webDir, earlierDir] = process.argv.slice(2);
const rounds = Number(roundsArg) || 3;
const sizesMb = (process.env.ZX_FILE_MB || '300 1024').split(/\s+/).filter(Boolean).map(Number);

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
      let last = performance.now();
      setInterval(() => {
        const now = performance.now();
        w.zxGap = Math.max(w.zxGap, now - last);
        last = now;
      }, 10);
    });
    await sleep(300);
    const before = rendererKb(b.profile);
    const peak = memoryPeak(b.profile);
    const t0 = Date.now();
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
    const gap = crashed ? NaN : await page.evaluate(() => /** @type {any} */ (window).zxGap).catch(() => NaN);
    return { before, peak: top - before, held: held - before, ms: text ? ms : NaN, gap, text: crashed ? 'the renderer crashed' : text };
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
      const fd = fs.openSync(file, 'w');
      fs.writeSync(fd, 'ZANDORAX REPLAY 1\n');  // a replay's first line, then nothing
      fs.ftruncateSync(fd, mb * 1024 * 1024);
      fs.closeSync(fd);
      const results = new Map(builds.map((b) => [b, []]));
      for (let i = 0; i < rounds; ++i)
        for (const b of builds) results.get(b).push(await once(b.url, file));
      console.log(`## A ${mb} MB file chosen with Replay (headless Chromium, 800 x 900, fresh profile each round)`);
      for (const b of builds) {
        const r = results.get(b);
        const label = builds.length > 1 ? ` (${b.name})` : '';
        console.log(`renderer memory growth to its peak, MB, min / median / max of ${r.length}${label}: ${spread(r.map((x) => x.peak / 1024))}`);
        console.log(`renderer memory still held 2 s after the answer, MB${label}: ${spread(r.map((x) => x.held / 1024))}`);
        console.log(`ms from the choice to the page's answer${label}: ${spread(r.map((x) => x.ms))}`);
        console.log(`longest stretch the page could not run a 10 ms timer, ms${label}: ${spread(r.map((x) => x.gap))}`);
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
