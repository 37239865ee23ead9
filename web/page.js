// The page around the game: the picture scaled by the game's fill rule, the controls beside
// or below it (touch buttons on a touch screen), the sound unlocked by the first key press,
// click or touch, replays recorded and watched, and a new start after the game has ended.
'use strict';

/**
 * One of the page's elements, of the kind index.html gives it: a page without it stops here.
 * @template {HTMLElement} T
 * @param {string} id
 * @param {{ new (): T, prototype: T }} kind
 * @returns {T}
 */
function zxElement(id, kind) {
  const element = document.getElementById(id);
  if (!(element instanceof kind)) throw new Error(`the page has no such #${id}`);
  return element;
}

/**
 * The 2D context of one of the page's canvases.
 * @param {string} id
 * @param {CanvasRenderingContext2DSettings} settings
 */
function zxContext(id, settings) {
  const context = zxElement(id, HTMLCanvasElement).getContext('2d', settings);
  if (!context) throw new Error(`#${id} cannot draw`);
  return context;
}

const ZxPage = {
  // The game's own picture, at its size, when the screen holds it enlarged.
  canvas: zxElement('canvas', HTMLCanvasElement),
  screen: zxElement('screen', HTMLCanvasElement),  // what is seen: the picture scaled to fill
  context: zxContext('canvas', { alpha: false }),
  // Desynchronized: the browser shows each new picture without a pass through the page's
  // compositor, which otherwise cost as much again as drawing it.
  screenContext: zxContext('screen', { alpha: false, desynchronized: true }),
  /** @type {ZxModule | null} */
  module: null,
  /** @type {ZxModule | null} the module the picture was last laid out for */
  laidOutFor: null,
  /** @type {Promise<WebAssembly.Module> | null} the compiled game, kept for a new start */
  program: null,
  // The game's packed data, kept with the program: every run in this tab is the version it
  // loaded, whatever a newer service worker keeps meanwhile.
  /** @type {Promise<ArrayBuffer> | null} */
  data: null,
  starts: 0,  // counts the runs begun, so that a start overtaken by another is dropped
  audio: new ZxAudio(),
  touch: new ZxTouch((name, down) => {
    const m = ZxPage.module, vk = ZxPage.keys[name];
    if (vk && m && m._zx_touch_key) m._zx_touch_key(vk, down ? 1 : 0);
  }),
  frames: 0,
  padsConnected: 0,
  firstFrameAt: 0,
  /** @type {string[]} what the game printed in this run (a replay's verdict) */
  output: [],
  lastError: '',  // the last line the game wrote to its error output in this run
  /** @type {'play' | 'record' | 'replay'} */
  mode: 'play',
  /** @type {string | null} */
  replayUrl: null,
  /** @type {Record<string, number>} the game's key codes by name, as the game tells them */
  keys: {},
  workerAsked: false,
  // Served by a service worker when loaded: a worker that takes over later is a new version.
  servedByWorker: false,
  workerChanges: 0,
  tunesAskedAfterMs: 5000,  // the wait before the tunes are asked for again, doubled each time
  soundLooked: false,
  /** @type {Set<string>} the facilities the page has said it lacks */
  noted: new Set(),
  REPLAY_FILE: 'zandorax.zxr',
  // What a replay file starts with and how large it may be: told by the game as it runs.
  /** @type {{bytes: number, start: string} | null} */
  replayRules: null,
  /** @type {Array<() => void>} opened files waiting for the game to tell them */
  rulesWaiting: [],
  readToken: 0,  // counts the files opened, so that a read overtaken by another stops
  SHOWN_FROM_BYTES: 4 << 20,  // a replay file's reading and checking are shown from this size on
  // The replay file this run checks before it plays, and the page's further line for it.
  /** @type {{name: string, aside: string} | null} */
  checking: null,
  noticeTimer: 0,
  // The run is going on (its end box not shown).
  live: false,
  /** @type {Promise<string | null> | null} the link to the game just recorded, being made */
  shareLink: null,
  /** @type {string | null | undefined} and once it is made (null: too long for a link) */
  linkMade: undefined,
  // This run plays a game opened from a link.
  fromLink: false,
  // The first run has said the sound is off, if it was.
  startNoted: false,

  start() {
    this.servedByWorker = 'serviceWorker' in navigator && !!navigator.serviceWorker.controller;
    // Sound may start only in a gesture's handler: a key, a mouse press, a click, or a
    // touch's end (a phone's browser ignores a sound started as a finger comes down).
    const unlock = () => {
      this.audio.unlock();
      this.soundStarted();
    };
    for (const type of ['keydown', 'mousedown', 'click', 'touchend']) {
      window.addEventListener(type, unlock, { capture: true, passive: true });
    }
    if (!window.AudioContext && !window.webkitAudioContext) this.note('sound', 'No sound: this browser has no Web Audio.');
    window.addEventListener('resize', () => this.layout());
    // Browsers tell of a pad once one of its buttons is pressed on the page.
    window.addEventListener('gamepadconnected', () => { this.padsConnected++; });
    window.addEventListener('gamepaddisconnected', () => { this.padsConnected = Math.max(0, this.padsConnected - 1); });
    window.addEventListener('blur', () => this.touch.reset());
    zxElement('reload', HTMLButtonElement).addEventListener('click', () => location.reload());
    const again = zxElement('again', HTMLButtonElement);
    again.addEventListener('click', () => {
      again.blur();
      this.run('play');
    });
    this.startKeys();
    this.startTouch();
    this.startSound();
    this.startReplays();
    this.startShare();
    this.layout();
    this.run('play');
    this.openLink();
  },

  // Space and Enter belong to a page button that has the keyboard (reached with Tab), not to
  // the game; on the end box they press "Play again".
  startKeys() {
    /** @param {KeyboardEvent} e */
    const key = (e) => {
      const press = e.code === 'Space' || e.code === 'Enter' || e.code === 'NumpadEnter';
      const focused = document.activeElement;
      // (A button hidden since it was pressed may keep the focus in some browsers.)
      const button = (focused instanceof HTMLButtonElement || focused instanceof HTMLAnchorElement) &&
                     focused.getClientRects().length > 0;
      if (press && button) {
        e.stopImmediatePropagation();
        return;
      }
      if (press && e.type === 'keydown' && !e.repeat && !zxElement('ended', HTMLElement).hidden &&
          !(focused instanceof HTMLInputElement)) {
        e.preventDefault();
        zxElement('again', HTMLButtonElement).click();
      }
    };
    // Ahead of the game's own handlers, which are added later on the same target.
    window.addEventListener('keydown', key, { capture: true });
    window.addEventListener('keyup', key, { capture: true });
  },

  // Touch controls show on a touch screen, or from the first touch on.
  startTouch() {
    const buttons = [...document.querySelectorAll('#controls button[data-keys]')]
      .filter((b) => b instanceof HTMLButtonElement);
    // The area select opens the phone's number keyboard: a field can take the keyboard
    // only in the handler of a touch or a click.
    this.touch.onButton = (button) => { if (button.id === 'area') this.answerField(true); };
    this.touch.attach(this.screen, buttons);
    const coarse = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
    if (coarse || navigator.maxTouchPoints > 0) {
      this.showTouch();
      if (!window.PointerEvent) this.note('touch', 'Touch play needs pointer events, which this browser lacks: play with keys or a pad.');
    }
    window.addEventListener('pointerdown', (e) => { if (e.pointerType === 'touch') this.showTouch(); }, { capture: true });

    const answer = zxElement('answer', HTMLInputElement);
    answer.addEventListener('input', () => {
      if (!this.module || !this.module._zx_dialog_replace) return;
      const text = answer.value;
      const size = text.length * 3 + 1;
      const at = this.module._malloc(size);
      this.module.stringToUTF8(text, at, size);
      this.module._zx_dialog_replace(at);
      this.module._free(at);
    });
    answer.addEventListener('keydown', (e) => {
      // Enter ("Done" on a phone's keyboard) answers; the game's own keys take the rest.
      if ((e.key === 'Enter' || e.keyCode === 13) && this.module && this.module._zx_dialog_submit) {
        this.module._zx_dialog_submit();
        e.preventDefault();
      }
    });
  },

  showTouch() {
    if (document.body.classList.contains('touch')) return;
    document.body.classList.add('touch');
    this.layout();
  },

  /**
   * The game's area select opened or closed (from the web host), or the area button pressed.
   * @param {boolean} open
   * @param {string} [text]
   */
  answerField(open, text) {
    const answer = zxElement('answer', HTMLInputElement);
    if (text !== undefined) answer.value = text;
    if (!open) {
      answer.blur();
      return;
    }
    if (document.body.classList.contains('touch') && document.activeElement !== answer) answer.focus({ preventScroll: true });
  },

  startSound() {
    const button = zxElement('sound', HTMLButtonElement);
    button.addEventListener('click', () => this.toggleSound());
    button.addEventListener('mousedown', (e) => e.preventDefault());
    let muted = false;
    try {
      muted = sessionStorage.getItem('zx-muted') === '1';
    } catch (e) { /* storage refused: remembered for this run only */ }
    this.setMuted(muted);
  },

  toggleSound() { this.setMuted(!this.audio.muted, true); },

  /** @param {number} vk an arrow the game read down */
  keyTaken(vk) {
    const name = Object.keys(this.keys).find((k) => this.keys[k] === vk);
    if (name) this.touch.taken(name);
  },

  // A sound output that never starts (a browser with no sound device) is told once.
  soundStarted() {
    const ctx = this.audio.ctx;
    if (!ctx || this.soundLooked) return;
    this.soundLooked = true;
    setTimeout(() => {
      if (ctx.state !== 'running' && this.audio.ctx === ctx) this.note('sound', 'No sound: this browser\'s sound output did not start.');
    }, 3000);
  },

  /**
   * Says once what this browser lacks, over the top of the page, for a while.
   * @param {string} what
   * @param {string} text
   */
  note(what, text) {
    if (this.noted.has(what)) return;
    this.noted.add(what);
    console.warn(text);
    this.notice(text);
  },

  /**
   * The game's own rules that the page's scripts follow: told by each run as it starts.
   * @param {{keys: Record<string, number>, shipStep: number, quietMs: number, replayBytes: number, replayStart: string}} rules
   */
  rules(rules) {
    this.keys = rules.keys;
    this.touch.step = rules.shipStep;
    this.audio.setQuietMs(rules.quietMs);
    this.replayRules = { bytes: rules.replayBytes, start: rules.replayStart };
    for (const go of this.rulesWaiting.splice(0)) go();
    // A page opened again with the sound off says so as it starts, as the desktop's --mute.
    const m = this.module;
    if (!this.startNoted && this.audio.muted && m && m._zx_sound_note) m._zx_sound_note(1, 1);
    this.startNoted = true;
  },

  /**
   * @param {boolean} muted
   * @param {boolean} [noted] the game notes it over the picture, as the desktop does
   */
  setMuted(muted, noted) {
    this.audio.setMuted(muted);
    const m = this.module;
    if (noted && this.live && m && m._zx_sound_note) m._zx_sound_note(muted ? 1 : 0, 0);
    const button = zxElement('sound', HTMLButtonElement);
    button.textContent = muted ? 'Sound off' : 'Sound on';
    button.setAttribute('aria-pressed', muted ? 'true' : 'false');
    try {
      sessionStorage.setItem('zx-muted', muted ? '1' : '0');
    } catch (e) { /* as above */ }
  },

  startReplays() {
    const record = zxElement('record', HTMLButtonElement);
    record.addEventListener('mousedown', (e) => e.preventDefault());
    record.addEventListener('click', () => {
      // While recording the button stops it, as closing the desktop's window would; after
      // the recording has ended it records a new game.
      if (this.mode === 'record' && this.live && this.module && this.module._zx_close) this.module._zx_close();
      else this.run('record');
    });
    const picker = zxElement('replay-file', HTMLInputElement);
    const open = zxElement('open', HTMLButtonElement);
    open.addEventListener('mousedown', (e) => e.preventDefault());
    open.addEventListener('click', () => picker.click());
    picker.addEventListener('change', () => {
      if (picker.files) this.openReplays([...picker.files]);
      picker.value = '';
    });
    const drop = zxElement('drop', HTMLElement);
    /**
     * @param {DragEvent} e
     * @returns {e is DragEvent & { dataTransfer: DataTransfer }}
     */
    const carriesFiles = (e) => !!e.dataTransfer && [...e.dataTransfer.types].includes('Files');
    window.addEventListener('dragover', (e) => {
      if (!carriesFiles(e)) return;
      e.preventDefault();
      e.dataTransfer.dropEffect = 'copy';
      drop.hidden = false;
    });
    window.addEventListener('dragleave', (e) => { if (!e.relatedTarget) drop.hidden = true; });
    window.addEventListener('drop', (e) => {
      drop.hidden = true;
      if (!carriesFiles(e)) return;
      e.preventDefault();
      this.openReplays([...e.dataTransfer.files]);
    });
  },

  /**
   * Files from the picker or a drop: the first is opened as a replay, the others are left, and
   * the page says so.
   * @param {File[]} files
   */
  openReplays(files) {
    if (!files.length) return;
    const left = files.length - 1;
    const aside = left ? `${left} other file${left > 1 ? 's were' : ' was'} left: a replay is opened one at a time.` : '';
    this.openReplay(files[0], aside);
  },

  /**
   * A replay file: weighed and its first bytes looked at before it is read, so a file the game
   * would refuse is refused at once and the game in play goes on; then read in slices, the
   * page running between them, and handed to a new run of the game, which checks the rest.
   * @param {File} file
   * @param {string} aside a further line for every message
   */
  async openReplay(file, aside) {
    const token = ++this.readToken;
    /** @param {string} text */
    const say = (text, sticky = false) => this.notice(aside ? `${text}\n${aside}` : text, sticky);
    // Kept in the game's memory under the file's own name, which its messages give.
    const name = file.name.replace(/[^\w.\- ]/g, '_').slice(-100) || 'replay.zxr';
    const rules = await this.gameRules();
    if (token !== this.readToken) return;
    if (!rules) {
      say(`"${name}" is not opened: the game has not started.`);
      return;
    }
    if (file.size > rules.bytes) {
      say(`"${name}" is not opened: it is too large for a replay (more than ${Math.floor(rules.bytes / 1048576)} MB).`);
      return;
    }
    const bytes = await this.readReplay(file, name, rules.start, token, say);
    if (!bytes || token !== this.readToken) return;
    this.run('replay', bytes, name);
    if (this.checking) this.checking.aside = aside;
    this.notice(aside);
  },

  /**
   * The file's bytes, or null when it is not a replay, cannot be read or another file came
   * first (each said); large files are told as they are read.
   * @param {File} file
   * @param {string} name
   * @param {string} start what a replay starts with
   * @param {number} token
   * @param {(text: string, sticky?: boolean) => void} say
   * @returns {Promise<Uint8Array<ArrayBuffer> | null>}
   */
  async readReplay(file, name, start, token, say) {
    const SLICE = 1 << 20;
    try {
      if (!file.size) {
        say(`"${name}" is empty (0 bytes); the game goes on.`);
        return null;
      }
      // A file cut within its first words goes on to the game, which says it is truncated.
      const head = String.fromCharCode(...new Uint8Array(await file.slice(0, start.length).arrayBuffer()));
      if (head !== start.slice(0, head.length)) {
        say(`"${name}" is not a ${start.split(' ')[0]} replay; the game goes on.`);
        return null;
      }
      const bytes = new Uint8Array(file.size);
      const reading = `Reading "${name}"`;
      for (let at = 0; at < file.size; at += SLICE) {
        if (token !== this.readToken) {
          // Overtaken by another file or run: its line goes, unless another has replaced it.
          if ((zxElement('notice', HTMLElement).textContent || '').startsWith(reading)) this.notice('');
          return null;
        }
        if (file.size > this.SHOWN_FROM_BYTES) say(`${reading}: ${Math.floor(at * 100 / file.size)} %`, true);
        bytes.set(new Uint8Array(await file.slice(at, at + SLICE).arrayBuffer()), at);
      }
      return bytes;
    } catch (e) {
      if (token === this.readToken) say(`"${name}" cannot be read; the game goes on.`);
      return null;
    }
  },

  /**
   * The game checking the replay file it was handed, done of total bytes read (it reads the
   * file twice): how far, for a large file, as for its reading.
   * @param {number} done
   * @param {number} total
   */
  replayChecking(done, total) {
    const c = this.checking;
    if (!c || total <= 2 * this.SHOWN_FROM_BYTES) return;  // the file is read twice
    const text = `Checking "${c.name}": ${Math.floor(done * 100 / total)} %`;
    this.notice(c.aside ? `${text}\n${c.aside}` : text, true);
  },

  // The check is over (the run shows its first picture, or has stopped): its line goes,
  // unless another has replaced it.
  replayChecked() {
    const c = this.checking;
    if (!c) return;
    this.checking = null;
    if ((zxElement('notice', HTMLElement).textContent || '').startsWith(`Checking "${c.name}"`)) this.notice(c.aside);
  },

  /**
   * The game's replay rules, once a run has told them; null when the game could not start.
   * @returns {Promise<{bytes: number, start: string} | null>}
   */
  gameRules() {
    if (this.replayRules) return Promise.resolve(this.replayRules);
    return new Promise((resolve) => this.rulesWaiting.push(() => resolve(this.replayRules)));
  },

  /**
   * A line over the page that leaves the game as it is: gone after a while unless sticky,
   * or at once with no text.
   * @param {string} text
   * @param {boolean} [sticky]
   */
  notice(text, sticky = false) {
    const box = zxElement('notice', HTMLElement);
    box.textContent = text;
    box.hidden = !text;
    clearTimeout(this.noticeTimer);
    if (text && !sticky) this.noticeTimer = window.setTimeout(() => { box.hidden = true; }, 8000);
  },

  /**
   * A fresh instance of the game: played, recorded, or watching a replay's bytes.
   * @param {'play' | 'record' | 'replay'} mode
   * @param {Uint8Array} [replay]
   * @param {string} [replayName]
   */
  run(mode, replay, replayName) {
    this.readToken++;  // a file still being read is not opened over this run
    if (this.module && this.module.quit) {
      this.module.quit();
      this.audio.musicClose();
      this.audio.effectStop();
      this.audio.gameSleeps(Infinity);
    }
    this.mode = mode;
    this.checking = mode === 'replay' ? { name: replayName || this.REPLAY_FILE, aside: '' } : null;
    this.live = true;
    this.fromLink = false;
    this.output = [];
    this.lastError = '';
    zxElement('ended', HTMLElement).hidden = true;
    zxElement('record', HTMLButtonElement).textContent = mode === 'record' ? 'Stop' : 'Record';
    const file = replayName || this.REPLAY_FILE;
    const args = mode === 'record' ? ['--record', file] : mode === 'replay' ? ['--replay', file] : [];
    /** @type {ZxModuleSettings} */
    const module = {
      page: this,
      canvas: this.canvas,
      arguments: args,
      print: (text) => { this.output.push(text); console.log(text); },
      printErr: (text) => { this.output.push(text); this.lastError = text; console.warn(text); },
      onAbort: (what) => this.stopped('The game stopped: ' + (String(what || '') || this.lastError || 'its program failed without a message')),
      // The file's bytes go to the game's memory as they are, and are let go once it has read
      // them (it removes the file).
      preRun: [(m) => {
        if (replay) m.FS.writeFile(file, replay, { canOwn: true });
        replay = undefined;
      }],
      // The program is compiled once: a new start (again, a recording, a replay) only
      // instantiates it, rather than compiling it all again while the game plays.
      instantiateWasm: (imports, receive) => {
        this.program = this.program || this.compileProgram();
        this.program.then((program) => WebAssembly.instantiate(program, imports).then((instance) => receive(instance, program)))
          .catch((e) => this.cannotStart(e));
        return {};
      },
    };
    this.module = null;
    this.program = this.program || this.compileProgram();
    this.data = this.data || this.fetchData();
    const start = ++this.starts;
    this.data.then((data) => {
      if (start !== this.starts) return;  // another run began meanwhile
      module.getPreloadedPackage = () => data;
      createZandorax(module);
      this.module = module;
    }, (e) => this.cannotStart(e));
  },

  /** @param {unknown} e */
  cannotStart(e) {
    this.program = null;
    this.data = null;
    this.stopped('The game could not start: ' + (e instanceof Error ? e.message : String(e)));
    for (const go of this.rulesWaiting.splice(0)) go();
  },

  fetchData() {
    return fetch('zandorax.data').then((r) => {
      if (!r.ok) throw new Error(`zandorax.data: ${r.status}`);
      return r.arrayBuffer();
    });
  },

  compileProgram() {
    const bytes = () => fetch('zandorax.wasm').then((r) => {
      if (!r.ok) throw new Error(`zandorax.wasm: ${r.status}`);
      return r.arrayBuffer();
    });
    // A server that gives the program another type than application/wasm still serves it.
    if (!WebAssembly.compileStreaming) return bytes().then((b) => WebAssembly.compile(b));
    return WebAssembly.compileStreaming(fetch('zandorax.wasm')).catch(() => bytes().then((b) => WebAssembly.compile(b)));
  },

  // The picture's place: the area left by the controls, filled by the game's fill rule (the
  // same rule as the desktop's window), in device pixels so the pixels stay even.
  layout() {
    const controls = zxElement('controls', HTMLElement);
    // The room a phone's toolbar and a notched screen leave (index.html's #room).
    const room = zxElement('room', HTMLElement).getBoundingClientRect();
    const upright = room.height >= room.width;
    const barH = 68, colW = 88;
    let areaW = room.width, areaH = room.height, left = room.left, top = room.top;
    Object.assign(controls.style, upright
      ? { left: left + 'px', top: top + areaH - barH + 'px', width: areaW + 'px', height: barH + 'px', flexDirection: 'row' }
      : { left: left + areaW - colW + 'px', top: top + 'px', width: colW + 'px', height: areaH + 'px', flexDirection: 'column' });
    if (upright) areaH -= barH;
    else areaW -= colW;
    const picW = this.canvas.width, picH = this.canvas.height;
    const ratio = window.devicePixelRatio || 1;
    this.placeOver(zxElement('ended', HTMLElement), left, top, areaW, areaH);
    const fill = this.fillArea(Math.floor(areaW * ratio), Math.floor(areaH * ratio), picW, picH);
    // For the smooth fill the screen holds the picture enlarged by the whole factor, and the
    // browser scales that smoothly down. A whole factor alone is left to the browser's own
    // nearest-pixel scaling: the page then hands it a picture a factor squared smaller.
    const k = fill.smooth ? fill.factor : 1;
    const w = picW * k, h = picH * k;
    if (this.screen.width !== w || this.screen.height !== h) {
      // The hidden canvas keeps the picture from now on, then the screen takes it back.
      if (this.pictureCanvas() === this.screen) this.context.drawImage(this.screen, 0, 0);
      this.screen.width = w;
      this.screen.height = h;
      this.screenContext.imageSmoothingEnabled = false;
      this.screenContext.drawImage(this.canvas, 0, 0, w, h);
    }
    this.screen.classList.toggle('sharp', !fill.smooth);
    const cssW = fill.width / ratio;
    // Whole device pixels from the corner, so an exact factor stays exact.
    left += this.devicePixelOffset(Math.floor((areaW * ratio - fill.width) / 2), ratio);
    top += this.devicePixelOffset(Math.floor((areaH * ratio - fill.height) / 2), ratio);
    // Browsers keep a box's size in sixty-fourths of a CSS pixel too: a box fill.width / ratio
    // wide would come out a little narrower than fill.width device pixels, and the columns
    // past the middle would slip onto their neighbours. The box is laid out at its size in
    // device pixels and scaled down, which is exact.
    Object.assign(this.screen.style, {
      width: fill.width + 'px', height: fill.height + 'px', left: left + 'px', top: top + 'px',
      transformOrigin: '0 0', transform: ratio === 1 ? '' : `scale(${1 / ratio})`,
    });
    this.touch.scale = picW / cssW;
  },

  /**
   * A CSS offset that lands on a device pixel at or next to `device`: browsers keep offsets in
   * sixty-fourths of a CSS pixel, so a third (device pixel ratio 3) would fall between two
   * device pixels and shift part of the picture's columns onto their neighbours.
   * @param {number} device the offset in device pixels
   * @param {number} ratio device pixels per CSS pixel
   */
  devicePixelOffset(device, ratio) {
    for (let d = 0; d < 64 * ratio; ++d) {
      for (const at of [device - d, device + d]) {
        const css = at / ratio;
        if (at >= 0 && Math.abs(css * 64 - Math.round(css * 64)) < 1e-6) return css;
      }
    }
    return Math.round(device / ratio);
  },

  /**
   * A box of the page's words kept over the picture's area, clear of the buttons, whatever
   * its text.
   * @param {HTMLElement} box
   * @param {number} left
   * @param {number} top
   * @param {number} areaW
   * @param {number} areaH
   */
  placeOver(box, left, top, areaW, areaH) {
    Object.assign(box.style, {
      left: left + areaW / 2 + 'px', top: top + areaH / 2 + 'px',
      maxWidth: Math.max(0, areaW - 16) + 'px', maxHeight: Math.max(0, areaH - 16) + 'px',
    });
  },

  /**
   * The game's fill rule, from the game itself once its program is instantiated (its memory is
   * there); before, the whole factor that fits.
   * @param {number} areaW
   * @param {number} areaH
   * @param {number} picW
   * @param {number} picH
   */
  fillArea(areaW, areaH, picW, picH) {
    const m = this.module;
    if (m && m.HEAP32) {
      const at = m._zx_fill(areaW, areaH, picW, picH) >> 2;
      const r = m.HEAP32.subarray(at, at + 4);
      return { factor: r[0], width: r[1], height: r[2], smooth: r[3] !== 0 };
    }
    const factor = Math.max(1, Math.floor(Math.min(areaW / picW, areaH / picH)));
    return { factor, width: picW * factor, height: picH * factor, smooth: false };
  },

  // The canvas holding the game's picture at its own size: the screen itself under a whole
  // factor (the browser enlarges it), else the hidden canvas that the screen is drawn from.
  pictureCanvas() {
    const c = this.canvas;
    return this.screen.width === c.width && this.screen.height === c.height ? this.screen : c;
  },

  /**
   * The game's picture, of which the rows from top on changed.
   * @param {ImageData} picture
   * @param {number} top
   * @param {number} rows
   */
  present(picture, top, rows) {
    const width = picture.width, height = picture.height;
    const resized = this.canvas.width !== width || this.canvas.height !== height;
    if (resized) {
      this.canvas.width = width;
      this.canvas.height = height;
    }
    // The first picture of a run: the game's own fill rule is there to ask from now on.
    if (resized || this.laidOutFor !== this.module) {
      this.laidOutFor = this.module;
      this.replayChecked();
      this.layout();
    }
    this.frames++;
    if (this.pictureCanvas() === this.screen) {
      this.screenContext.putImageData(picture, 0, 0, 0, top, width, rows);
    } else {
      // The screen holds the picture enlarged by a whole factor, without smoothing: the
      // changed rows are drawn over their own band.
      this.context.putImageData(picture, 0, 0, 0, top, width, rows);
      const k = this.screen.height / height;
      this.screenContext.drawImage(this.canvas, 0, top, width, rows, 0, top * k, this.screen.width, rows * k);
    }
    if (this.frames === 1) {
      this.firstFrameAt = performance.now();
      this.titleShown();
    }
  },

  /**
   * The game sleeps for this long (Infinity: it has stopped): the page's own heavier work
   * (a tune's decoded pieces) waits for a sleep with room for it.
   * @param {number} ms
   */
  gameSleeps(ms) { this.audio.gameSleeps(ms); },

  // The first picture is up: only now is the service worker asked for (on a first visit it
  // fetches the title's files again, mostly from the browser's cache), and then it fetches
  // the tunes in the background, so that everything is kept for playing offline.
  titleShown() {
    if (this.workerAsked) return;
    this.workerAsked = true;
    const offline = 'Offline play is not available in this browser.';
    if (!('serviceWorker' in navigator)) {
      this.note('offline', offline);
      return;
    }
    const workers = navigator.serviceWorker;
    workers.addEventListener('controllerchange', () => this.workerChanged());
    // Offline, the worker's update check fails: the worker already there goes on.
    workers.register('sw.js').catch((e) => { if (!workers.controller) this.note('offline', `${offline} (${e.message})`); });
    workers.ready.then(() => this.askForTunes());
  },

  // Until every tune is kept, asked again later (the server or the network may be back), each
  // wait twice the one before, up to a minute.
  askForTunes() {
    const worker = navigator.serviceWorker.controller || null;
    navigator.serviceWorker.ready.then((r) => {
      const to = r.active || worker;
      if (!to) return;
      const channel = new MessageChannel();
      channel.port1.onmessage = (e) => {
        if (e.data && e.data.kept) return;
        setTimeout(() => this.askForTunes(), this.tunesAskedAfterMs);
        this.tunesAskedAfterMs = Math.min(2 * this.tunesAskedAfterMs, 60000);
      };
      to.postMessage({ fetch: 'tunes' }, [channel.port2]);
    });
  },

  // Another worker took over: on a first visit the first one is this version's; any other is
  // a newer version. This tab goes on with the program and data it loaded, and offers a reload.
  workerChanged() {
    if (!this.servedByWorker && ++this.workerChanges === 1) return;
    zxElement('update', HTMLElement).hidden = false;
  },

  /** @param {string} message empty when the game simply ended */
  stopped(message) {
    this.live = false;
    this.replayChecked();
    this.audio.musicClose();
    this.audio.effectStop();
    this.audio.gameSleeps(Infinity);
    this.answerField(false);
    this.touch.reset();
    const save = zxElement('save', HTMLAnchorElement);
    save.hidden = true;
    if (this.replayUrl) URL.revokeObjectURL(this.replayUrl);
    this.replayUrl = null;
    this.shareOffered(null);
    let text = message || 'ZANDORAX has ended. Thank you for playing!';
    if (this.mode === 'record' && this.module && this.module.FS) {
      try {
        const bytes = this.module.FS.readFile(this.REPLAY_FILE);
        this.replayUrl = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
        save.href = this.replayUrl;
        save.hidden = false;
        this.shareOffered(bytes);
        text += '\nThe game is recorded.';
      } catch (e) {
        text += '\nThe recording could not be kept.';
      }
    } else if (this.mode === 'replay') {
      // The verdict the game printed, and whatever stopped it.
      text = [...this.output, message].filter((line) => line).join('\n') || text;
      if (this.fromLink) {
        const matched = this.output.some((line) => line.startsWith('replay matches'));
        text = (matched ? 'The shared game played out as recorded.' : 'The shared game did not play out as recorded.') + '\n' + text;
      }
    }
    zxElement('record', HTMLButtonElement).textContent = 'Record';
    zxElement('ended-text', HTMLElement).textContent = text;
    zxElement('ended', HTMLElement).hidden = false;
  },

  // "Share": the game just recorded, as a link that carries it (see share_link.js).
  startShare() {
    const share = zxElement('share', HTMLButtonElement);
    share.addEventListener('click', () => this.share());
    window.addEventListener('hashchange', () => this.openLink());
  },

  /**
   * Offers the recording as a link, made at once so that the button's press can hand it to
   * the system straight away (a share sheet or the clipboard wants the press's moment).
   * @param {Uint8Array<ArrayBuffer> | null} replay null: nothing to share
   */
  shareOffered(replay) {
    const share = zxElement('share', HTMLButtonElement);
    zxElement('share-field', HTMLInputElement).hidden = true;
    zxElement('share-said', HTMLElement).textContent = '';
    this.shareLink = null;
    this.linkMade = undefined;
    share.hidden = !replay || !ZxShareLink.supported;
    if (replay && !ZxShareLink.supported) {
      zxElement('share-said', HTMLElement).textContent = 'This browser cannot pack a game into a link (it lacks CompressionStream): save the replay instead.';
    }
    if (share.hidden || !replay) return;
    const page = location.href.replace(/#.*$/, '');
    const making = ZxShareLink.make(replay, page).catch((e) => {
      console.warn('no link: ' + (e instanceof Error ? e.message : e));
      return null;
    });
    this.shareLink = making;
    making.then((link) => { if (this.shareLink === making) this.linkMade = link; });
  },

  async share() {
    const said = zxElement('share-said', HTMLElement);
    // Handed on within the press itself when it is made (Safari lets only a press's own
    // moment open the share sheet or write the clipboard), else once it is.
    const link = this.linkMade !== undefined ? this.linkMade : this.shareLink ? await this.shareLink : null;
    if (!link) {
      said.textContent = 'This game is too long for a link: save the replay instead.';
      return;
    }
    const field = zxElement('share-field', HTMLInputElement);
    if (navigator.share) {
      try {
        await navigator.share({ title: document.title, url: link });
        return;
      } catch (e) {
        if (e instanceof DOMException && e.name === 'AbortError') return;  // the player changed their mind
      }
    }
    try {
      await navigator.clipboard.writeText(link);
      said.textContent = 'The link is copied: it carries the game itself.';
      return;
    } catch (e) { /* no clipboard here: the field below */ }
    field.value = link;
    field.hidden = false;
    field.focus();
    field.select();
    said.textContent = 'Copy this link: it carries the game itself.';
  },

  // A shared game in the address: played back once the game has told its limits; a damaged
  // or oversized link is only told, and whatever runs goes on.
  async openLink() {
    const fragment = location.hash.replace(/^#/, '');
    if (!ZxShareLink.carriesGame(fragment)) return;
    // Opened once: a reload or a new start shows the title, not the same game again.
    history.replaceState(null, '', location.href.replace(/#.*$/, ''));
    const rules = await this.gameRules();
    if (!rules) return;
    let replay;
    try {
      replay = await ZxShareLink.open(fragment, rules.bytes);
    } catch (e) {
      this.notice(e instanceof Error ? e.message : String(e));
      return;
    }
    // A recording going on is the player's own game: never thrown away for another.
    if (this.live && this.mode === 'record') {
      this.notice('A game is being recorded: stop it first, then open the link again.');
      return;
    }
    this.run('replay', replay, 'shared.zxr');
    this.fromLink = true;
  },
};
