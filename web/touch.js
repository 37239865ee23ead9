// Touch play: a finger on the picture holds Space (so a tap is Space wherever the game waits
// for it) and its movement steers the ship by as much as the finger moved, never under the
// finger; the buttons beside or below the picture hold their keys while pressed. Every key
// goes to the game as the touch source, so a keyboard or a pad letting go never releases it.
'use strict';

class ZxTouch {
  /** @param {(vk: number, down: boolean) => void} key hands a key change to the game */
  constructor(key) {
    this.key = key;
    /** @type {Map<number, {x: number, y: number}>} pointerId -> where, in CSS pixels: the fingers on the picture */
    this.fingers = new Map();
    /** @type {number | null} the finger that steers */
    this.mover = null;
    this.pending = { x: 0, y: 0 };  // picture pixels the ship has yet to go
    /** @type {Map<number, boolean>} vk -> held by the picture's fingers */
    this.held = new Map();
    this.scale = 1;            // picture pixels per CSS pixel
    /** @type {((button: HTMLElement) => void) | null} told of each press of a button */
    this.onButton = null;
  }

  static get VK() { return { SHIFT: 16, SPACE: 32, LEFT: 37, UP: 38, RIGHT: 39, DOWN: 40 }; }
  // The ship's step per frame, and how far the finger must have gone before it takes one.
  static get STEP() { return 16; }
  static get DEAD() { return 8; }
  // A long drag is not stored up beyond this: the ship follows the finger, not its history.
  static get MAX_PENDING() { return 64; }

  /**
   * @param {HTMLElement} screen
   * @param {HTMLElement[]} buttons
   */
  attach(screen, buttons) {
    /** @param {PointerEvent} e */
    const finger = (e) => e.pointerType === 'touch' || e.pointerType === 'pen';
    screen.addEventListener('pointerdown', (e) => {
      if (!finger(e)) return;
      e.preventDefault();
      screen.setPointerCapture(e.pointerId);
      this.fingers.set(e.pointerId, { x: e.clientX, y: e.clientY });
      if (this.mover === null) this.mover = e.pointerId;
      this.hold(ZxTouch.VK.SPACE, true);
    });
    screen.addEventListener('pointermove', (e) => {
      const f = this.fingers.get(e.pointerId);
      if (!f) return;
      e.preventDefault();
      if (e.pointerId === this.mover) {
        /** @param {number} v */
        const clamp = (v) => Math.max(-ZxTouch.MAX_PENDING, Math.min(ZxTouch.MAX_PENDING, v));
        this.pending.x = clamp(this.pending.x + (e.clientX - f.x) * this.scale);
        this.pending.y = clamp(this.pending.y + (e.clientY - f.y) * this.scale);
        this.steer();
      }
      f.x = e.clientX;
      f.y = e.clientY;
    });
    /** @param {PointerEvent} e */
    const lift = (e) => {
      if (!this.fingers.delete(e.pointerId)) return;
      if (e.pointerId === this.mover) {
        // Another finger still down takes over the steering from where it is.
        const next = this.fingers.keys().next();
        this.mover = next.done ? null : next.value;
        this.pending = { x: 0, y: 0 };
        this.steer();
      }
      if (!this.fingers.size) this.hold(ZxTouch.VK.SPACE, false);
    };
    screen.addEventListener('pointerup', lift);
    screen.addEventListener('pointercancel', lift);

    for (const button of buttons) {
      const keys = (button.dataset.keys || '').split(' ').filter(Boolean).map(Number);
      const pressed = new Set();
      button.addEventListener('pointerdown', (e) => {
        e.preventDefault();
        button.setPointerCapture(e.pointerId);
        if (!pressed.size) for (const vk of keys) this.key(vk, true);
        pressed.add(e.pointerId);
        if (this.onButton) this.onButton(button);
      });
      /** @param {PointerEvent} e */
      const up = (e) => {
        if (!pressed.delete(e.pointerId) || pressed.size) return;
        for (const vk of keys.slice().reverse()) this.key(vk, false);
      };
      button.addEventListener('pointerup', up);
      button.addEventListener('pointercancel', up);
      // A button never takes the keyboard from the page.
      button.addEventListener('mousedown', (e) => e.preventDefault());
    }
  }

  /**
   * @param {number} vk
   * @param {boolean} down
   */
  hold(vk, down) {
    if (!!this.held.get(vk) === down) return;
    this.held.set(vk, down);
    this.key(vk, down);
  }

  // Holds the arrow towards where the ship has yet to go.
  steer() {
    const V = ZxTouch.VK, dead = ZxTouch.DEAD, p = this.pending;
    this.hold(V.LEFT, p.x <= -dead);
    this.hold(V.RIGHT, p.x >= dead);
    this.hold(V.UP, p.y <= -dead);
    this.hold(V.DOWN, p.y >= dead);
  }

  // After each of the game's frames: a held arrow has moved the ship a step.
  frame() {
    if (this.mover === null) return;
    const V = ZxTouch.VK, step = ZxTouch.STEP, p = this.pending;
    if (this.held.get(V.LEFT)) p.x = Math.min(0, p.x + step);
    if (this.held.get(V.RIGHT)) p.x = Math.max(0, p.x - step);
    if (this.held.get(V.UP)) p.y = Math.min(0, p.y + step);
    if (this.held.get(V.DOWN)) p.y = Math.max(0, p.y - step);
    this.steer();
  }

  // The page lost the focus: the game has let go of every key, and so do we.
  reset() {
    this.fingers.clear();
    this.mover = null;
    this.pending = { x: 0, y: 0 };
    this.held.clear();
  }
}
