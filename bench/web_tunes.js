// Each tune's decoding in the page (bench/web_pace.sh runs this after the pace): node
// web_tunes.js ROUNDS PAGE_DIR. In headless Chromium, every tune of the page's data/ folder
// is decoded by the page's own decoder (its worker, tune_worker.js, from the file's bytes to
// its last piece handed back) and, for comparison, by the browser's decodeAudioData, turn
// about, round after round: ms, min / median / max over the rounds, and the first piece's ms.
'use strict';
const fs = require('fs');
const path = require('path');

const { serve, browser, spread } = require('./web_browser');

const [roundsArg, pageDir] = process.argv.slice(2);
const rounds = Number(roundsArg) || 3;

async function main() {
  const tunes = fs.readdirSync(path.join(pageDir, 'data')).filter((f) => f.endsWith('.ogg')).sort();
  const { server, url } = await serve(pageDir);
  const b = await browser();
  try {
    const page = b.context.pages()[0] || await b.context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => ZxPage.frames > 0, null, { timeout: 60000 });
    const own = fs.existsSync(path.join(pageDir, 'tune_worker.js'));
    const times = new Map(tunes.map((t) => [t, { own: [], first: [], browser: [] }]));
    for (let round = 0; round < rounds; ++round)
      for (const tune of tunes) {
        const t = await page.evaluate(async ({ file, own }) => {
          const bytes = await (await fetch(`data/${file}`)).arrayBuffer();
          const out = { own: NaN, first: NaN, browser: NaN };
          if (own) {
            const worker = new Worker('tune_worker.js');
            const copy = bytes.slice(0);
            const t0 = performance.now();
            await new Promise((resolve, reject) => {
              worker.onmessage = (e) => {
                if (e.data.error) reject(new Error(e.data.error));
                if (e.data.planes && Number.isNaN(out.first)) out.first = performance.now() - t0;
                if (e.data.planes) worker.postMessage({ taken: 1 });  // as the page takes each piece
                if (e.data.end !== undefined) resolve();
              };
              worker.postMessage({ job: 1, bytes: copy }, [copy]);
            });
            out.own = performance.now() - t0;
            worker.terminate();
          }
          const ctx = new OfflineAudioContext(2, 1, 44100);
          const t1 = performance.now();
          await ctx.decodeAudioData(bytes);
          out.browser = performance.now() - t1;
          return out;
        }, { file: tune, own });
        const kept = times.get(tune);
        kept.own.push(t.own);
        kept.first.push(t.first);
        kept.browser.push(t.browser);
      }
    console.log(`## Each tune's decoding in the page (headless Chromium, ${rounds} rounds, ms min / median / max)`);
    for (const tune of tunes) {
      const k = times.get(tune);
      const size = fs.statSync(path.join(pageDir, 'data', tune)).size;
      console.log(`${tune} (${(size / 1024).toFixed(0)} KB): the page's decoder ${spread(k.own, 0)} (its first piece ${spread(k.first, 0)}); the browser's ${spread(k.browser, 0)}`);
    }
  } finally {
    await b.close();
    server.kill();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
