// The page played for a long while (bench/soak_page.sh builds and runs this): node soak_page.js
// PAGE_DIR [MINUTES]. Turn about, it watches tests/replays/areas.zxr to its verdict (the story,
// areas 0 to 6 with their tunes) and records a game played for 20 s with the arrows and Space;
// every 10 s it samples the resident memory of the renderer processes. It prints a line a
// minute and, at the end, the memory at the start and at the end, its lowest and highest, and
// how many replays and recordings ran.
'use strict';
const path = require('path');
const { sleep, serve, browser, rendererKb } = require('./web_browser');

const [webDir, minutesArg] = process.argv.slice(2);
const minutes = Number(minutesArg) || 15;
const REPLAY = path.join(__dirname, '..', 'tests', 'replays', 'areas.zxr');
const mb = (kb) => `${(kb / 1024).toFixed(0)} MB`;

const ended = (page) => page.evaluate(() => !document.getElementById('ended').hidden);

async function watchReplay(page) {
  await page.setInputFiles('#replay-file', REPLAY);
  await page.waitForFunction(() => document.getElementById('ended').hidden, null, { timeout: 10000 });
  await page.waitForFunction(() => !document.getElementById('ended').hidden, null, { timeout: 300000, polling: 500 });
  const verdict = await page.textContent('#ended-text');
  if (!/replay matches/.test(verdict || '')) throw new Error(`the replay did not match: ${verdict}`);
}

async function recordGame(page) {
  await page.click('#record');
  await sleep(1500);
  const keys = ['ArrowLeft', 'ArrowRight', 'Space'];
  for (const end = Date.now() + 20000; Date.now() < end;) {
    const key = keys[Math.floor(Math.random() * keys.length)];
    await page.keyboard.down(key);
    await sleep(150 + Math.random() * 400);
    await page.keyboard.up(key);
    await page.keyboard.press('Space');  // through the story's pauses
  }
  if (!(await ended(page))) await page.click('#record');
  await page.waitForFunction(() => !document.getElementById('ended').hidden, null, { timeout: 10000 });
}

async function main() {
  const { server, url } = await serve(webDir);
  const b = await browser();
  const samples = [];
  const counts = { replays: 0, recordings: 0 };
  try {
    const page = b.context.pages()[0] || await b.context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => ZxPage.frames > 0, null, { timeout: 30000 });
    await page.mouse.click(2, 2);  // the sound unlocked, as a player's first click does
    await sleep(2000);
    const t0 = Date.now();
    let nextLine = 0;
    const sampler = setInterval(() => {
      const at = (Date.now() - t0) / 60000;
      samples.push({ at, kb: rendererKb(b.profile) });
      if (at >= nextLine) {
        console.log(`${at.toFixed(1)} min: renderer ${mb(samples[samples.length - 1].kb)}`);
        nextLine += 1;
      }
    }, 10000);
    samples.push({ at: 0, kb: rendererKb(b.profile) });
    try {
      while (Date.now() - t0 < minutes * 60000) {
        await watchReplay(page);
        counts.replays++;
        if (Date.now() - t0 >= minutes * 60000) break;
        await recordGame(page);
        counts.recordings++;
      }
    } finally {
      clearInterval(sampler);
    }
    samples.push({ at: (Date.now() - t0) / 60000, kb: rendererKb(b.profile) });
    const kbs = samples.map((s) => s.kb);
    console.log(`## The page for ${((Date.now() - t0) / 60000).toFixed(1)} min (headless Chromium, 800 x 900): ` +
                `${counts.replays} replays of areas.zxr, ${counts.recordings} recordings`);
    console.log(`renderer memory: start ${mb(kbs[0])}, end ${mb(kbs[kbs.length - 1])}; ` +
                `lowest ${mb(Math.min(...kbs))}, highest ${mb(Math.max(...kbs))}, ${kbs.length} samples`);
  } finally {
    await b.close();
    server.kill();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
