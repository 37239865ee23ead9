// The page's sound: one tune at a time and one effect at a time through Web Audio, as the
// desktop's music device and effect channel behave. Effects come from the game's packed
// data; tunes are fetched from the page's data/ folder when first opened. Browsers let sound start only after a
// key press or a click, so the context is made then (unlock); a tune asked for before that
// starts from its beginning once it can be heard, and its end is judged from when it started
// (behaviour.md [web]). The sound switch silences the output and nothing else, so the game's
// tunes keep their time. As on the desktop, silence costs nothing: after a while without a
// sound the context is suspended, and the next tune or effect resumes it.
'use strict';

/**
 * @typedef {object} ZxSound a file of sound, decoded once there is a context
 * @property {Uint8Array<ArrayBuffer> | null} bytes null while fetched
 * @property {AudioBuffer | null} buffer
 * @property {boolean} decoding
 * @property {boolean} failed
 * @property {boolean} [tune] fetched beside the page, and decoded only while it is the open tune
 *
 * @typedef {object} ZxMusic the open tune
 * @property {string} path
 * @property {ZxSound} sound
 * @property {boolean} wanted
 * @property {AudioBufferSourceNode | null} source
 * @property {number} endsAt
 */

class ZxAudio {
  constructor() {
    /** @type {AudioContext | null} */
    this.ctx = null;
    /** @type {GainNode | null} */
    this.out = null;
    /** @type {AnalyserNode | null} */
    this.analyser = null;
    /** @type {Map<string, ZxSound>} */
    this.sounds = new Map();
    /** @type {ZxMusic | null} */
    this.music = null;
    /** @type {AudioBufferSourceNode | null} */
    this.effect = null;
    this.effectEndsAt = 0;
    this.heardAt = 0;         // performance.now() when something last sounded
    this.quietTimer = 0;
    this.muted = false;       // the page's sound switch: everything plays on, unheard
    this.quietMs = 0;         // silence this long suspends the context: the game's rule, told by it
    /** @type {{path: string, bytes: Uint8Array<ArrayBuffer>, loop: boolean, at: number} | null} asked for before there was sound */
    this.earlyEffect = null;
  }

  /**
   * The game tells its rules once it runs; until then nothing is suspended for silence.
   * @param {number} ms
   */
  setQuietMs(ms) {
    this.quietMs = ms;
    this.quietLater();
  }

  /** @param {boolean} muted */
  setMuted(muted) {
    this.muted = muted;
    if (this.out) this.out.gain.value = muted ? 0 : 1;
  }

  // From the first key press, click or touch's end on (a finger coming down is no gesture a
  // phone's browser starts sound from); later calls are harmless.
  unlock() {
    if (!this.ctx) {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      // A buffer of 30 ms, a fraction of a game frame (70 ms): the audio thread wakes a third
      // as often as with the browser's smallest, which matters more on a busy machine.
      try {
        this.ctx = new Context({ latencyHint: ZxAudio.LATENCY_S });
      } catch (e) {
        this.ctx = new Context();
      }
      this.analyser = this.ctx.createAnalyser();
      this.analyser.fftSize = 2048;
      this.out = this.ctx.createGain();
      this.out.gain.value = this.muted ? 0 : 1;
      this.out.connect(this.analyser);
      this.analyser.connect(this.ctx.destination);
      for (const sound of this.sounds.values()) this.decode(sound);
      this.heardAt = performance.now();
      this.quietLater();
      // The effect of the press this gesture ends (a tap's start sound) is heard after all.
      const early = this.earlyEffect;
      this.earlyEffect = null;
      if (early && performance.now() - early.at < ZxAudio.EARLY_EFFECT_MS) this.effectPlay(early.path, early.bytes, early.loop);
    }
    if (this.ctx.state !== 'running') this.ctx.resume().then(() => this.startWanted(), () => {});
    this.startWanted();
  }

  /**
   * @param {string} path
   * @param {Uint8Array<ArrayBuffer>} bytes
   */
  sound(path, bytes) {
    let sound = this.sounds.get(path);
    if (!sound) {
      sound = { bytes: bytes.slice(), buffer: ZxAudio.parseWave(bytes), decoding: false, failed: false };
      this.sounds.set(path, sound);
    }
    this.decode(sound);
    return sound;
  }

  /** @param {string} path a file beside the page ("/data/x.ogg" is fetched as "data/x.ogg") */
  fetched(path) {
    let sound = this.sounds.get(path);
    // A tune whose download failed is fetched again when next opened: the server or the
    // network may be back, or the service worker may have kept it since.
    if (sound && sound.tune && sound.failed && !sound.bytes) sound = undefined;
    if (!sound) {
      /** @type {ZxSound} */
      const tune = { bytes: null, buffer: null, decoding: false, failed: false, tune: true };
      this.sounds.set(path, tune);
      fetch(path.replace(/^\/+/, '')).then((r) => {
        if (!r.ok) throw new Error(`${r.status}`);
        return r.arrayBuffer();
      }).then((data) => {
        tune.bytes = new Uint8Array(data);
        this.decode(tune);
      }, () => {
        tune.failed = true;
      });
      sound = tune;
    }
    this.decode(sound);
    return sound;
  }

  /** @param {ZxSound} sound */
  decode(sound) {
    if (sound.buffer || sound.decoding || sound.failed || !sound.bytes || !this.ctx) return;
    sound.decoding = true;
    this.ctx.decodeAudioData(sound.bytes.slice().buffer).then((buffer) => {
      sound.decoding = false;
      if (sound.tune && (!this.music || this.music.sound !== sound)) return;  // no longer wanted
      sound.buffer = buffer;
      this.startWanted();
    }, () => {
      // A file the browser cannot decode plays as silence, as a missing one does on the desktop.
      sound.failed = true;
      sound.decoding = false;
    });
  }

  /** @param {string} path */
  musicOpen(path) {
    this.musicClose();
    // A decoded tune is tens of megabytes: only the open one is kept so, the others as
    // their files, decoded again when next opened.
    for (const [other, sound] of this.sounds) if (sound.tune && other !== path) sound.buffer = null;
    this.music = { path, sound: this.fetched(path), wanted: false, source: null, endsAt: 0 };
  }

  musicPlay() {
    if (!this.music) return;
    this.stopMusicSource();
    this.music.wanted = true;
    this.startWanted();
  }

  musicStop() {
    if (!this.music) return;
    this.heard();
    this.stopMusicSource();
    this.music.wanted = false;
    this.quietLater();
  }

  musicClose() {
    this.musicStop();
    this.music = null;
  }

  // 0: nothing open, 1: stopped (or played to its end), 2: playing or about to.
  musicMode() {
    const m = this.music;
    if (!m) return 0;
    if (m.source) return m.source.context.currentTime >= m.endsAt ? 1 : 2;
    return m.wanted && !m.sound.failed ? 2 : 1;
  }

  // Something to hear now: a tune playing to its end, or an effect.
  audible() {
    if (!this.ctx) return false;
    const m = this.music;
    const now = this.ctx.currentTime;
    return !!(m && (m.source ? now < m.endsAt : m.wanted && !m.sound.failed)) || (!!this.effect && now < this.effectEndsAt);
  }

  heard() {
    if (this.audible()) this.heardAt = performance.now();
  }

  // Milliseconds until what is heard now ends (Infinity for a looping effect).
  soundLeftMs() {
    if (!this.ctx) return 0;
    const m = this.music;
    const now = this.ctx.currentTime;
    let end = now;
    if (m && m.source) end = Math.max(end, m.endsAt);
    if (this.effect) end = Math.max(end, this.effectEndsAt);
    return (end - now) * 1000;
  }

  // The next look for silence, when the page can first have been quiet for quietMs: a
  // steady tick would wake the page all through a tune. A stop or a new sound looks again.
  quietLater() {
    if (!this.ctx || !this.quietMs) return;
    clearTimeout(this.quietTimer);
    const now = performance.now();
    const quietFrom = this.audible() ? now + this.soundLeftMs() : this.heardAt;
    const wait = Math.min(Math.max(quietFrom + this.quietMs - now, this.quietMs / 5), this.quietMs * 20);
    this.quietTimer = setTimeout(() => this.quietCheck(), wait);
  }

  quietCheck() {
    if (!this.ctx) return;
    const now = performance.now();
    const audible = this.audible();
    if (audible) this.heardAt = now;
    // Once suspended, and silent, the next sound's wake looks again.
    if (!audible && this.ctx.state === 'running' && now - this.heardAt > this.quietMs) this.ctx.suspend();
    else if (audible || this.ctx.state === 'running') this.quietLater();
  }

  // A suspended context resumes for the next sound (the first one needs a key or a click).
  wake() {
    this.heardAt = performance.now();
    if (this.ctx && this.ctx.state === 'suspended') this.ctx.resume().then(() => this.startWanted(), () => {});
    this.quietLater();
  }

  startWanted() {
    const m = this.music;
    if (m && m.wanted && !m.source) this.wake();
    if (!m || !m.wanted || m.source || !m.sound.buffer) return;
    if (!this.ctx || !this.out || this.ctx.state !== 'running') return;
    m.source = this.ctx.createBufferSource();
    m.source.buffer = m.sound.buffer;
    m.source.connect(this.out);
    m.source.start();
    m.endsAt = this.ctx.currentTime + m.sound.buffer.duration;
  }

  stopMusicSource() {
    const m = this.music;
    if (!m || !m.source) return;
    m.source.stop();
    m.source.disconnect();
    m.source = null;
  }

  /**
   * @param {string} path
   * @param {Uint8Array<ArrayBuffer>} bytes
   * @param {boolean} loop
   * @returns {number} the effect's length in milliseconds (0 when it cannot play)
   */
  effectPlay(path, bytes, loop) {
    this.effectStop();
    const sound = this.sound(path, bytes);
    // Without a gesture yet there is no sound to make; the effect is a moment long anyway,
    // unless the gesture is a touch still under way (unlock plays it).
    if (!this.ctx) this.earlyEffect = { path, bytes, loop, at: performance.now() };
    if (!this.ctx || !this.out || !sound.buffer) return 0;
    const source = this.ctx.createBufferSource();
    source.buffer = sound.buffer;
    source.loop = loop;
    source.connect(this.out);
    this.wake();
    source.start();  // on a context still resuming, it plays as soon as the context runs
    this.effect = source;
    this.effectEndsAt = loop ? Infinity : this.ctx.currentTime + sound.buffer.duration;
    return sound.buffer.duration * 1000;
  }

  effectStop() {
    this.earlyEffect = null;
    if (!this.effect) return;
    this.heard();
    this.effect.stop();
    this.effect.disconnect();
    this.effect = null;
    this.quietLater();
  }

  // For the tests and the curious: what is playing and how loud the output is now.
  status() {
    let level = 0;
    if (this.analyser) {
      const samples = new Float32Array(this.analyser.fftSize);
      this.analyser.getFloatTimeDomainData(samples);
      for (const v of samples) level = Math.max(level, Math.abs(v));
    }
    const m = this.music;
    return {
      context: this.ctx ? this.ctx.state : 'none',
      music: m ? m.path : '',
      musicMode: this.musicMode(),
      musicStarted: !!(m && m.source),
      level,
    };
  }

  static get LATENCY_S() { return 0.03; }
  // How long a finger may rest before the touch's end that starts the sound (a tap is shorter).
  static get EARLY_EFFECT_MS() { return 1000; }

  // PCM WAV (8 or 16 bits) straight into a buffer: no waiting on the decoder, so an effect
  // asked for at the first key press plays at once.
  /** @param {Uint8Array} bytes */
  static parseWave(bytes) {
    if (typeof AudioBuffer === 'undefined' || bytes.length < 12) return null;
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    /** @param {number} at */
    const tag = (at) => String.fromCharCode(bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]);
    if (tag(0) !== 'RIFF' || tag(8) !== 'WAVE') return null;
    let format = null;
    for (let at = 12; at + 8 <= bytes.length;) {
      const id = tag(at);
      const size = view.getUint32(at + 4, true);
      const body = at + 8;
      if (id === 'fmt ' && size >= 16) {
        format = {
          code: view.getUint16(body, true), channels: view.getUint16(body + 2, true),
          rate: view.getUint32(body + 4, true), bits: view.getUint16(body + 14, true),
        };
      } else if (id === 'data' && format) {
        if (format.code !== 1 || (format.bits !== 8 && format.bits !== 16) || format.channels < 1) return null;
        const step = format.bits / 8;
        const frames = Math.floor(Math.min(size, bytes.length - body) / (step * format.channels));
        if (frames < 1) return null;
        let buffer;
        try {
          buffer = new AudioBuffer({ length: frames, numberOfChannels: format.channels, sampleRate: format.rate });
        } catch (e) {
          return null;
        }
        for (let c = 0; c < format.channels; ++c) {
          const out = buffer.getChannelData(c);
          for (let i = 0; i < frames; ++i) {
            const p = body + (i * format.channels + c) * step;
            out[i] = step === 2 ? view.getInt16(p, true) / 32768 : (bytes[p] - 128) / 128;
          }
        }
        return buffer;
      }
      at = body + size + (size & 1);
    }
    return null;
  }
}
