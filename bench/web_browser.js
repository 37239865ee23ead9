// What the page's benchmarks share: the page served on the loopback by web/serve.py, a headless
// Chromium on a fresh profile, and the memory of the renderer processes of that profile.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

// The browser driver, installed beside the staged page by the scripts that run these.
const { chromium } = require(path.join(process.env.ZX_NPM_DIR || path.join(__dirname, '..', 'build-web', 'npm'),
                                       'node_modules', 'playwright-core'));

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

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

// The resident memory in KB of the renderer processes whose command line names the profile
// (the page's, and its service worker's when that runs apart).
function rendererKb(profile) {
  let kb = 0;
  for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      if (!cmd.includes(profile) || !cmd.includes('--type=renderer')) continue;
      const m = /VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'));
      if (m) kb += Number(m[1]);
    } catch (e) { /* gone */ }
  }
  return kb;
}

// Samples rendererKb every few ms until stopped: the highest figure seen.
function memoryPeak(profile, everyMs = 20) {
  let peak = rendererKb(profile);
  const timer = setInterval(() => { peak = Math.max(peak, rendererKb(profile)); }, everyMs);
  return { stop: () => { clearInterval(timer); return Math.max(peak, rendererKb(profile)); } };
}

const spread = (xs, digits = 1) => {
  const s = xs.filter((x) => Number.isFinite(x)).sort((a, b) => a - b);
  if (!s.length) return 'none';
  return `${s[0].toFixed(digits)} / ${s[s.length >> 1].toFixed(digits)} / ${s[s.length - 1].toFixed(digits)}`;
};

module.exports = { chromium, sleep, serve, browser, rendererKb, memoryPeak, spread };
