// One browser, driven the same way in each engine the page is tested in, so that one scenario
// runs in all of them: Chromium through playwright-core (its DevTools protocol), Firefox ESR
// through WebDriver BiDi (puppeteer-core), and WebKitGTK's MiniBrowser through WebKitWebDriver
// (selenium-webdriver, classic WebDriver) on the suite's X server. The drivers come from
// ZX_NPM_DIR (tests/web/package-lock.json pins them).
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');

const npm = (name) => require(path.join(process.env.ZX_NPM_DIR, 'node_modules', name));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// What an engine cannot do for a scenario; the scenario stops there and says why.
class Unsupported extends Error {}

// Errors the page met, kept by a script that runs before the page's own: each engine's own
// reports are not alike (WebKitWebDriver has none), so all are read from here.
function watchInPage() {
  const seen = [];
  Object.defineProperty(window, 'zxErrors', { value: seen });
  window.addEventListener('error', (e) => seen.push(`page: ${e.message}`));
  window.addEventListener('unhandledrejection', (e) => seen.push(`page: ${e.reason}`));
  const error = console.error.bind(console);
  console.error = (...args) => {
    seen.push(`console: ${args.join(' ')}`);
    error(...args);
  };
}

// A free loopback port for WebKitWebDriver.
function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.on('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

class Browser {
  constructor(engine) {
    this.engine = engine;
    this.profile = fs.mkdtempSync(path.join(os.tmpdir(), `zx-${engine}-`));
  }

  async tap(key, ms = 120) {
    await this.keyDown(key);
    await sleep(ms);
    await this.keyUp(key);
  }

  // A file handed to the page's file field, as a player picks it.
  async pickFile(selector, name, bytes) {
    const dir = fs.mkdtempSync(path.join(this.profile, 'pick-'));
    const file = path.join(dir, name);
    fs.writeFileSync(file, bytes);
    await this.setFile(selector, file);
  }

  async errors() {
    return this.evaluate(() => (window.zxErrors ? window.zxErrors.slice() : ['the error watch did not run']));
  }

  // The processes at the root of the browser's, for its processor time: the one started
  // here, or those that run on its profile.
  pids() {
    if (this.pid) return [this.pid];
    return fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d)).filter((pid) => {
      try {
        return fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes(this.profile);
      } catch (e) {
        return false;
      }
    }).map(Number);
  }

  async close() {
    try {
      await this.quit();
    } finally {
      fs.rmSync(this.profile, { recursive: true, force: true });
    }
  }
}

// playwright-core's page and puppeteer-core's are alike in what the scenarios use.
class PageBrowser extends Browser {
  async goto(url) { await this.page.goto(url); }
  async reload() { await this.page.reload(); }
  async evaluate(fn, arg) { return this.page.evaluate(fn, arg); }
  async keyDown(key) { await this.page.keyboard.down(this.keyName(key)); }
  async keyUp(key) { await this.page.keyboard.up(this.keyName(key)); }
  keyName(key) { return key; }
  async type(text) { await this.page.keyboard.type(text); }
  async click(selector) { await this.page.click(selector); }
  async screenshot(file) { await this.page.screenshot({ path: file }); }
  async title() { return this.page.title(); }
}

class ChromiumBrowser extends PageBrowser {
  async start({ viewport }) {
    const { chromium } = npm('playwright-core');
    this.context = await chromium.launchPersistentContext(this.profile, {
      executablePath: '/usr/bin/chromium',
      headless: true,
      args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
             '--disable-background-networking', '--disable-component-update', '--disable-sync'],
      viewport,
    });
    this.page = this.context.pages()[0] || await this.context.newPage();
    await this.page.addInitScript(watchInPage);
    this.cdp = await this.context.newCDPSession(this.page);
  }
  async setFile(selector, file) { await this.page.setInputFiles(selector, file); }
  async touchDown(x, y) {
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1, radiusX: 5, radiusY: 5, force: 1 }] });
  }
  async touchUp() { await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] }); }
  // A notched phone's safe areas, in CSS pixels (env(safe-area-inset-*) on the page).
  async safeArea(insets) { await this.cdp.send('Emulation.setSafeAreaInsetsOverride', { insets }); }
  async quit() { await this.context.close(); }
}

class FirefoxBrowser extends PageBrowser {
  async start({ viewport }) {
    const puppeteer = npm('puppeteer-core');
    this.browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: '/usr/bin/firefox-esr',
      headless: true,
      userDataDir: this.profile,
      defaultViewport: viewport,
    });
    this.page = (await this.browser.pages())[0] || await this.browser.newPage();
    await this.page.setViewport(viewport);
    await this.page.evaluateOnNewDocument(watchInPage);
    this.pid = this.browser.process() ? this.browser.process().pid : null;
  }
  // Its BiDi keyboard knows the space bar by its character only.
  keyName(key) { return key === 'Space' ? ' ' : key; }
  async setFile(selector, file) {
    const field = await this.page.$(selector);
    await field.uploadFile(file);
  }
  async touchDown(x, y) { await this.page.touchscreen.touchStart(x, y); }
  async touchUp() { await this.page.touchscreen.touchEnd(); }
  async quit() { await this.browser.close(); }
}

// WebKitGTK's MiniBrowser is a window on the X server that DISPLAY names (the suite's).
const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

class WebKitBrowser extends Browser {
  async start({ viewport, env }) {
    if (!process.env.DISPLAY) throw new Unsupported('WebKitGTK needs an X server: DISPLAY is not set');
    const { Builder, Key } = npm('selenium-webdriver');
    this.keys = { Space: Key.SPACE, ArrowLeft: Key.ARROW_LEFT, ArrowRight: Key.ARROW_RIGHT, ArrowUp: Key.ARROW_UP,
                  ArrowDown: Key.ARROW_DOWN, Shift: Key.SHIFT, Control: Key.CONTROL, Enter: Key.ENTER,
                  Escape: Key.ESCAPE, Backspace: Key.BACK_SPACE, KeyM: 'm' };
    const port = await freePort();
    this.driver = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'],
                        { stdio: ['ignore', 'ignore', 'inherit'], env: { ...process.env, ...env } });
    this.pid = this.driver.pid;
    const exited = new Promise((_, reject) => this.driver.on('exit', (code) => reject(new Error(`WebKitWebDriver stopped (${code})`))));
    exited.catch(() => {});
    const caps = {
      browserName: 'MiniBrowser',
      'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] },
    };
    for (let i = 0; ; ++i) {
      try {
        this.session = await Promise.race([new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities(caps).build(), exited]);
        break;
      } catch (e) {
        if (i >= 30 || /stopped/.test(e.message)) throw e;
        await sleep(200);  // the driver is not listening yet
      }
    }
    // The window holds a little more than the page: sized until the page's own viewport fits.
    const win = this.session.manage().window();
    let inner = [0, 0];
    for (let i = 0; i <= 3; ++i) {
      inner = await this.session.executeScript('return [window.innerWidth, window.innerHeight]');
      if (inner[0] === viewport.width && inner[1] === viewport.height) return;
      if (i === 3) break;
      const rect = await win.getRect();
      await win.setRect({ x: 0, y: 0, width: rect.width + viewport.width - inner[0], height: rect.height + viewport.height - inner[1] });
    }
    // MiniBrowser's window has a smallest width of its own.
    console.log(`     WebKitGTK's page is ${inner[0]} x ${inner[1]} (asked for ${viewport.width} x ${viewport.height})`);
  }
  // Classic WebDriver has no script to run before a page's own: the watch starts as the page
  // has loaded (its errors while loading show as the page not starting).
  async goto(url) {
    await this.session.get(url);
    await this.session.executeScript(`(${watchInPage})()`);
  }
  async reload() {
    await this.session.navigate().refresh();
    await this.session.executeScript(`(${watchInPage})()`);
  }
  async evaluate(fn, arg) {
    const out = await this.session.executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       Promise.resolve().then(() => (${fn})(arguments[0])).then((v) => done({ v }), (e) => done({ e: String(e && e.stack || e) }));`,
      arg === undefined ? null : arg);
    if (out && 'e' in out) throw new Error(`in the page: ${out.e}`);
    return out ? out.v : undefined;
  }
  key(name) {
    if (this.keys[name]) return this.keys[name];
    if (name.length === 1) return name;
    throw new Error(`no WebDriver key for ${name}`);
  }
  async keyDown(key) { await this.session.actions().keyDown(this.key(key)).perform(); }
  async keyUp(key) { await this.session.actions().keyUp(this.key(key)).perform(); }
  async type(text) { await this.session.actions().sendKeys(text).perform(); }
  async click(selector) {
    const { By } = npm('selenium-webdriver');
    await this.session.findElement(By.css(selector)).click();
  }
  async setFile(selector, file) {
    const { By } = npm('selenium-webdriver');
    await this.session.findElement(By.css(selector)).sendKeys(file);
  }
  // Its driver turns a touch into a mouse press, which would prove nothing of touches.
  async touchDown() { throw new Error('WebKitWebDriver turns a touch into a mouse press'); }
  async screenshot(file) { fs.writeFileSync(file, Buffer.from(await this.session.takeScreenshot(), 'base64')); }
  async title() { return this.session.getTitle(); }
  async quit() {
    try {
      if (this.session) await this.session.quit();
    } finally {
      this.driver.kill();
    }
  }
}

const ENGINES = { chromium: ChromiumBrowser, firefox: FirefoxBrowser, webkit: WebKitBrowser };

async function launch(engine, options = {}) {
  const Kind = ENGINES[engine];
  if (!Kind) throw new Error(`no engine ${engine}: one of ${Object.keys(ENGINES).join(', ')}`);
  const browser = new Kind(engine);
  try {
    await browser.start({ viewport: { width: 800, height: 900 }, ...options });
  } catch (e) {
    await browser.close().catch(() => {});
    throw e;
  }
  return browser;
}

module.exports = { launch, Unsupported, ENGINES: Object.keys(ENGINES), sleep };
