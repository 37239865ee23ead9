// The page around the game: the canvas scaled by whole factors, the sound unlocked by the
// first key press or click, and a new start after the game has ended.
'use strict';

const ZxPage = {
  canvas: null,
  context: null,
  audio: new ZxAudio(),
  frames: 0,
  padsConnected: 0,
  firstFrameAt: 0,
  errors: [],

  start() {
    this.canvas = document.getElementById('canvas');
    this.context = this.canvas.getContext('2d', { alpha: false });
    const unlock = () => this.audio.unlock();
    for (const type of ['keydown', 'mousedown', 'pointerdown', 'touchstart']) {
      window.addEventListener(type, unlock, { capture: true, passive: true });
    }
    window.addEventListener('resize', () => this.fit());
    // Browsers tell of a pad once one of its buttons is pressed on the page.
    window.addEventListener('gamepadconnected', () => { this.padsConnected++; });
    window.addEventListener('gamepaddisconnected', () => { this.padsConnected = Math.max(0, this.padsConnected - 1); });
    document.getElementById('again').addEventListener('click', (e) => {
      e.currentTarget.blur();
      this.run();
    });
    this.fit();
    this.run();
  },

  run() {
    document.getElementById('ended').hidden = true;
    createZandorax({
      page: this,
      canvas: this.canvas,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      onAbort: (what) => this.stopped(1, 'The game stopped: ' + what),
    });
  },

  // Whole-number scaling in device pixels keeps every game pixel the same square.
  fit() {
    const ratio = window.devicePixelRatio || 1;
    const w = this.canvas.width, h = this.canvas.height;
    const factor = Math.max(1, Math.floor(Math.min(window.innerWidth * ratio / w, window.innerHeight * ratio / h)));
    this.canvas.style.width = (w * factor / ratio) + 'px';
    this.canvas.style.height = (h * factor / ratio) + 'px';
  },

  present(rgba, width, height) {
    if (this.canvas.width !== width || this.canvas.height !== height) {
      this.canvas.width = width;
      this.canvas.height = height;
      this.fit();
    }
    this.context.putImageData(new ImageData(rgba, width, height), 0, 0);
    if (!this.frames++) this.firstFrameAt = performance.now();
  },

  stopped(status, message) {
    this.audio.musicClose();
    this.audio.effectStop();
    document.getElementById('ended-text').textContent =
      message || 'ZANDORAX has ended. Thank you for playing!';
    document.getElementById('ended').hidden = false;
  },
};
