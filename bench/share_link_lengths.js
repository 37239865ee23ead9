// How long a shared link is: node bench/share_link_lengths.js [REPLAY...] (the kept bot
// replays in tests/replays/ when none is named). Each replay is packed by the page's own
// code (web/share_link.js) behind a typical address of the page, in node and, with
// ZX_NPM_DIR naming where npm put playwright-core (as for the web tests), in Debian's
// Chromium too: each engine deflates with its own zlib, and Chromium's packs a little less.
// Every link is unpacked again to check it. Sizes, not times: one run is enough.
'use strict';
const fs = require('fs');
const path = require('path');
const vm = require('vm');

const root = path.join(__dirname, '..');
vm.runInThisContext(fs.readFileSync(path.join(root, 'web', 'share_link.js'), 'utf8') + '\nglobalThis.ZxShareLink = ZxShareLink;');
const { ZxShareLink } = globalThis;
const PAGE = 'https://example.org/zandorax/';

// The link as Chromium's own CompressionStream packs it, or null without the browser driver.
async function chromiumLinks(files) {
  if (!process.env.ZX_NPM_DIR) return null;
  const { chromium } = require(path.resolve(process.env.ZX_NPM_DIR, 'node_modules', 'playwright-core'));
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu'] });
  try {
    const page = await browser.newPage();
    await page.addScriptTag({ content: fs.readFileSync(path.join(root, 'web', 'share_link.js'), 'utf8') });
    const links = [];
    for (const file of files) {
      links.push(await page.evaluate(async ([b64, at]) => {
        const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
        const link = await ZxShareLink.make(bytes, at);
        const back = link && await ZxShareLink.open(link.slice(link.indexOf('#') + 1), 64 << 20);
        return back && back.length === bytes.length && back.every((b, i) => b === bytes[i]) ? link.length : null;
      }, [fs.readFileSync(file).toString('base64'), PAGE]));
    }
    return links;
  } finally {
    await browser.close();
  }
}

async function main() {
  let files = process.argv.slice(2);
  if (!files.length) {
    const dir = path.join(root, 'tests', 'replays');
    files = fs.readdirSync(dir).filter((f) => f.endsWith('.zxr')).sort().map((f) => path.join(dir, f));
  }
  console.log(`page address: ${PAGE} (${PAGE.length} characters)`);
  const inChromium = await chromiumLinks(files);
  console.log('replay | bytes | frames | link characters (node) | per frame | link characters (Chromium)');
  for (const [i, file] of files.entries()) {
    const chromiumLength = inChromium ? inChromium[i] || 'refused' : 'not measured (no ZX_NPM_DIR)';
    const bytes = new Uint8Array(fs.readFileSync(file));
    const link = await ZxShareLink.make(bytes, PAGE);
    const frames = Number((/^frames (\d+)$/m.exec(Buffer.from(bytes).toString()) || [])[1] || 0);
    if (!link) {
      console.log(`${path.basename(file)} | ${bytes.length} | ${frames} | longer than browsers open | - | ${chromiumLength}`);
      continue;
    }
    const back = await ZxShareLink.open(link.slice(link.indexOf('#') + 1), 64 << 20);
    if (!Buffer.from(back).equals(Buffer.from(bytes))) throw new Error(`${file}: the link does not give the replay back`);
    console.log(`${path.basename(file)} | ${bytes.length} | ${frames} | ${link.length} | ${frames ? (link.length / frames).toFixed(2) : '-'} | ${chromiumLength}`);
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
