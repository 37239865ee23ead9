// What the web page's benchmarks share: the page's own loopback server, headless Chromium on
// a fresh profile, and figures as min / median / max.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

// The browser driver, installed by the benchmark's script (bench/web_pages.sh).
const { chromium } = require(path.join(process.env.ZX_NPM_DIR, 'node_modules', 'playwright-core'));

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
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zx-bench-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium', headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync'],
    viewport: { width: 800, height: 900 },
  });
  return { context, profile, close: async () => { await context.close(); fs.rmSync(profile, { recursive: true, force: true }); } };
}

const spread = (xs, digits = 1) => {
  const s = xs.filter((x) => Number.isFinite(x)).sort((a, b) => a - b);
  if (!s.length) return 'none';
  return `${s[0].toFixed(digits)} / ${s[s.length >> 1].toFixed(digits)} / ${s[s.length - 1].toFixed(digits)}`;
};

module.exports = { serve, browser, spread };
