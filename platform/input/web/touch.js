// Touch play: a finger on the picture holds Space (so a tap is Space wherever the game waits
// for it) and its movement steers the ship by as much as the finger moved, never under the
// finger: in whole steps of the ship, the rest of a step kept for the finger's next move; the buttons beside or below the picture hold their keys while pressed. Every key
// goes to the game as the touch source, so a keyboard or a pad letting go never releases it.
'use strict';

class ZxTouch {
  /**
   * @param {(name: string, down: boolean) => void} key hands a key change to the game, by the
   * key's name in the game's rules (SHIFT, SPACE, LEFT, UP, RIGHT, DOWN), which the page
   * turns into the game's key code
   */
  constructor(key) {
    this.key = key;
    /** @type {Map<number, {x: number, y: number}>} pointerId -> where, in CSS pixels: the fingers on the picture */
    this.fingers = new Map();
    /** @type {number | null} the finger that steers */
    this.mover = null;
    this.pending = { x: 0, y: 0 };  // picture pixels the ship has yet to go
    /** @type {Map<string, boolean>} key name -> held by the picture's fingers */
    this.held = new Map();
    this.scale = 1;            // picture pixels per CSS pixel
    this.step = 0;             // the ship's step per frame in picture pixels: the game's rule, told by it
    /** @type {((button: HTMLElement) => void) | null} told of each press of a button */
    this.onButton = null;
  }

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
      this.hold('SPACE', true);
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
      if (!this.fingers.size) this.hold('SPACE', false);
    };
    screen.addEventListener('pointerup', lift);
    screen.addEventListener('pointercancel', lift);

    for (const button of buttons) {
      const keys = (button.dataset.keys || '').split(' ').filter(Boolean);
      const pressed = new Set();
      button.addEventListener('pointerdown', (e) => {
        e.preventDefault();
        button.setPointerCapture(e.pointerId);
        if (!pressed.size) for (const name of keys) this.key(name, true);
        pressed.add(e.pointerId);
        if (this.onButton) this.onButton(button);
      });
      /** @param {PointerEvent} e */
      const up = (e) => {
        if (!pressed.delete(e.pointerId) || pressed.size) return;
        for (const name of keys.slice().reverse()) this.key(name, false);
      };
      button.addEventListener('pointerup', up);
      button.addEventListener('pointercancel', up);
      // A button never takes the keyboard from the page.
      button.addEventListener('mousedown', (e) => e.preventDefault());
    }
  }

  /**
   * @param {string} name
   * @param {boolean} down
   */
  hold(name, down) {
    if (!!this.held.get(name) === down) return;
    this.held.set(name, down);
    this.key(name, down);
  }

  // Holds the arrow towards where the ship has yet to go a whole step; less than a step is
  // kept until the finger has gone the rest.
  steer() {
    const step = this.step, p = this.pending;
    this.hold('LEFT', step > 0 && p.x <= -step);
    this.hold('RIGHT', step > 0 && p.x >= step);
    this.hold('UP', step > 0 && p.y <= -step);
    this.hold('DOWN', step > 0 && p.y >= step);
  }

  /**
   * The game read an arrow down: the ship has gone a step that way (or met the field's edge,
   * past which it cannot follow the finger anyway). Counted even when the finger has let go
   * of the arrow since: the game still saw its press.
   * @param {string} name
   */
  taken(name) {
    if (this.mover === null) return;
    const step = this.step, p = this.pending;
    /** @param {number} v */
    const clamp = (v) => Math.max(-ZxTouch.MAX_PENDING, Math.min(ZxTouch.MAX_PENDING, v));
    if (name === 'LEFT') p.x = clamp(p.x + step);
    else if (name === 'RIGHT') p.x = clamp(p.x - step);
    else if (name === 'UP') p.y = clamp(p.y + step);
    else if (name === 'DOWN') p.y = clamp(p.y - step);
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
