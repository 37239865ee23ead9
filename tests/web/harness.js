// What the page's test scripts share: checks that print themselves and count what failed,
// waiting for something to come true, and our own loopback server for the built page.
'use strict';
const { spawn } = require('child_process');
const path = require('path');

let failed = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failed++;
  return ok;
}
const failures = () => failed;

// Polls fn until it gives something true, which it returns; null after timeoutMs (a failure).
async function waitFor(what, fn, timeoutMs) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const v = await fn();
    if (v) {
      check(true, what);
      return v;
    }
    if (Date.now() > until) {
      check(false, `${what} within ${timeoutMs} ms`);
      return null;
    }
    await new Promise((r) => setTimeout(r, 100));
  }
}

// web/serve.py on a port the system picks.
function serve(dir) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(__dirname, '..', '..', 'web', 'serve.py'), dir, '--port', '0']);
    server.stdout.on('data', (chunk) => {
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(chunk.toString());
      if (m) resolve({ server, url: m[0] });
    });
    server.on('exit', (code) => reject(new Error(`the server stopped (${code})`)));
  });
}

module.exports = { check, failures, waitFor, serve };
